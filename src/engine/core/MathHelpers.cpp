#include "engine/core/MathHelpers.h"

#include <algorithm>
#include <cmath>

namespace ORV {

// ---- angles -----------------------------------------------------------------

namespace {

/// x wrapped into [0, 2 pi).
float wrapPositive(float x) {
  float r = std::fmod(x, kTwoPi);
  if (r < 0.0f) r += kTwoPi;
  return r;
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

float normalizeAngle(float angleRad) {
  if (angleRad > -kPi && angleRad < kPi) return angleRad;
  float r = wrapPositive(angleRad);
  if (r > kPi) r -= kTwoPi;
  return r;
}

float roundToNearest(float x) { return std::floor(x + 0.5f); }

float angleDelta(float aRad, float bRad) {
  return normalizeAngle(normalizeAngle(bRad) - normalizeAngle(aRad));
}

float clampAngleToArc(float angleRad, float arcStartRad, float arcEndRad) {
  const float s = wrapPositive(arcStartRad);
  const float e = wrapPositive(arcEndRad);
  float arcLength = e - s;
  if (!(s < e)) arcLength += kTwoPi;
  const float x = wrapPositive(angleRad - s);
  const bool onArc = arcLength > 0.0f ? (x >= 0.0f && x < arcLength) : (x >= arcLength && x <= 0.0f);
  if (onArc) return angleRad;
  const float toStart = std::fabs(angleDelta(arcStartRad, angleRad));
  const float toEnd = std::fabs(angleDelta(arcEndRad, angleRad));
  return toStart < toEnd ? arcStartRad : arcEndRad;
}

// ---- segments and lines -------------------------------------------------------

namespace {

// Parameters of the crossing of a0 + t d and b0 + u f; false when parallel.
bool crossingParams(Vector2 a0, Vector2 d, Vector2 b0, Vector2 f, float& t, float& u) {
  const float denominator = f.y * d.x - f.x * d.y;
  if (denominator == 0.0f) return false;
  const Vector2 r = a0 - b0;
  t = (f.x * r.y - f.y * r.x) / denominator;
  u = (d.x * r.y - d.y * r.x) / denominator;
  return true;
}

}  // namespace

bool segmentIntersection(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, Vector2* point, float* t) {
  float ta = 0.0f;
  float ub = 0.0f;
  const Vector2 d = a1 - a0;
  if (!crossingParams(a0, d, b0, b1 - b0, ta, ub)) return false;
  if (ub < 0.0f || ub > 1.0f) return false;
  if (ta < 0.0f || ta > 1.0f) return false;
  if (point != nullptr) *point = a0 + d * ta;
  if (t != nullptr) *t = ta;
  return true;
}

bool lineIntersectionPoint(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, Vector2* point) {
  float ta = 0.0f;
  float ub = 0.0f;
  const Vector2 d = a1 - a0;
  if (!crossingParams(a0, d, b0, b1 - b0, ta, ub)) return false;
  if (point != nullptr) *point = a0 + d * ta;
  return true;
}

bool lineIntersectionParam(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, float* t) {
  float ta = 0.0f;
  float ub = 0.0f;
  if (!crossingParams(a0, a1 - a0, b0, b1 - b0, ta, ub)) return false;
  if (t != nullptr) *t = ta;
  return true;
}

bool lineIntersectionPointDir(Vector2 a, Vector2 d, Vector2 b, Vector2 e, Vector2* point) {
  float s = 0.0f;
  float u = 0.0f;
  if (!crossingParams(a, d, b, e, s, u)) return false;
  if (point != nullptr) *point = a + d * s;
  return true;
}

float segmentClosestPoints(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, Vector2* pa, Vector2* pb) {
  constexpr float kEpsilon = 1e-7f;
  const Vector2 d1 = a1 - a0;
  const Vector2 d2 = b1 - b0;
  const Vector2 r = a0 - b0;
  const float lenA = d1.dot(d1);
  const float lenE = d2.dot(d2);
  const float f = d2.dot(r);
  float s = 0.0f;
  float t = 0.0f;
  if (lenA <= kEpsilon && lenE <= kEpsilon) {
    s = 0.0f;
    t = 0.0f;
  } else if (lenA <= kEpsilon) {
    s = 0.0f;
    t = clamp01(f / lenE);
  } else {
    const float c = d1.dot(r);
    if (lenE <= kEpsilon) {
      t = 0.0f;
      s = clamp01(-c / lenA);
    } else {
      const float b = d1.dot(d2);
      const float denominator = lenA * lenE - b * b;
      s = denominator != 0.0f ? clamp01((b * f - c * lenE) / denominator) : 0.0f;
      t = (b * s + f) / lenE;
      if (t < 0.0f) {
        t = 0.0f;
        s = clamp01(-c / lenA);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = clamp01((b - c) / lenA);
      }
    }
  }
  const Vector2 closestA = a0 + d1 * s;
  const Vector2 closestB = b0 + d2 * t;
  if (pa != nullptr) *pa = closestA;
  if (pb != nullptr) *pb = closestB;
  return (closestA - closestB).lengthSquared();
}

// ---- boxes ------------------------------------------------------------------

void rotateBoundingBox2(BoundingBox2& box, float angleRad) {
  const Vector2 corners[4] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
  BoundingBox2 result = BoundingBox2::empty();
  for (const Vector2& corner : corners) result.addPoint(corner.rotated(angleRad));
  box = result;
}

void rotateBoundingBox2About(BoundingBox2& box, Vector2 pivot, float angleRad) {
  box = box.translated(-pivot);
  rotateBoundingBox2(box, angleRad);
  box = box.translated(pivot);
}

// ---- triangulation ------------------------------------------------------------

namespace {

struct Edge {
  std::uint16_t from;
  std::uint16_t to;
};

constexpr float kSideTolerance = 5e-4f;

float crossAbout(Vector2 origin, Vector2 p, Vector2 q) { return (p - origin).cross(q - origin); }

// Both of x and y lie strictly on one side of the line p-q, by more than the tolerance.
bool sameSide(Vector2 p, Vector2 q, Vector2 x, Vector2 y) {
  const float cx = crossAbout(p, q, x);
  const float cy = crossAbout(p, q, y);
  return (cx > kSideTolerance && cy > kSideTolerance) || (cx < -kSideTolerance && cy < -kSideTolerance);
}

struct EarClipper {
  const Vector2* points;
  bool clockwise;
  Edge edges[2 * kTriangulateMaxPoints];
  std::uint32_t edgeCount = 0;

  bool outward(float cross) const { return clockwise ? cross >= 0.0f : cross <= 0.0f; }

  // The diagonal b-a crosses or touches an edge that does not end on b or a.
  bool diagonalMeetsEdge(std::uint32_t ia, std::uint32_t ib) const {
    const Vector2 a = points[ia];
    const Vector2 b = points[ib];
    for (std::uint32_t i = 0; i < edgeCount; ++i) {
      const Vector2 p = points[edges[i].from];
      const Vector2 q = points[edges[i].to];
      if (p == a || p == b || q == a || q == b) continue;
      if (sameSide(p, q, b, a) || sameSide(b, a, p, q)) continue;
      if (collinearApart(a, b, p, q)) continue;
      return true;
    }
    return false;
  }

  // p-q lies on the line of a-b but beyond its ends. The side tests cannot tell
  // such an edge from an overlapping one, and a ground whose edges come back to
  // one height after a bump has many of them.
  static bool collinearApart(Vector2 a, Vector2 b, Vector2 p, Vector2 q) {
    if (std::fabs(crossAbout(b, a, p)) > kSideTolerance || std::fabs(crossAbout(b, a, q)) > kSideTolerance)
      return false;
    const Vector2 line = a - b;
    const float length2 = line.dot(line);
    if (length2 <= 0.0f) return false;
    const float tp = (p - b).dot(line) / length2;
    const float tq = (q - b).dot(line) / length2;
    return std::max(tp, tq) < 0.0f || std::min(tp, tq) > 1.0f;
  }

  bool insideTriangle(Vector2 a, Vector2 c, Vector2 b, Vector2 d) const {
    const float c1 = (d.y - a.y) * (b.x - a.x) - (d.x - a.x) * (b.y - a.y);
    const float c2 = (a.x - c.x) * (d.y - c.y) - (d.x - c.x) * (a.y - c.y);
    const float c3 = (d.y - b.y) * (c.x - b.x) - (d.x - b.x) * (c.y - b.y);
    return outward(c1) && outward(c2) && outward(c3);
  }

  bool isEar(std::uint32_t ia, std::uint32_t ic, std::uint32_t ib, std::uint32_t id) const {
    const Vector2 a = points[ia];
    const Vector2 c = points[ic];
    const Vector2 b = points[ib];
    const float cross = (b.y - c.y) * (a.x - c.x) - (b.x - c.x) * (a.y - c.y);
    if (!outward(cross)) return false;
    if (diagonalMeetsEdge(ia, ib)) return false;
    return !insideTriangle(a, c, b, points[id]);
  }
};

// The plain ear clipper the fast one falls back on: walks the ring of corners still
// there and cuts off a convex corner whose triangle holds no other corner, inside or on
// its sides; a corner on the line of its neighbours (no area) is cut off only when no
// convex one can be. Slower (every cut tests every corner left), but it finds an ear in
// every simple outline, where the fast clipper's ear test can reject them all (an
// outline with many corners on one line under its bumps). An outline that crosses
// itself has none. Triangles come out clockwise.
// Two edges of the outline that are not neighbours cross (each has its ends strictly on
// both sides of the other's line).
bool crossesItself(const Vector2* points, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const Vector2 a = points[i];
    const Vector2 b = points[(i + 1) % n];
    for (std::uint32_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const Vector2 p = points[j];
      const Vector2 q = points[(j + 1) % n];
      if (crossAbout(a, b, p) * crossAbout(a, b, q) < 0.0f &&
          crossAbout(p, q, a) * crossAbout(p, q, b) < 0.0f)
        return true;
    }
  }
  return false;
}

std::uint32_t clipEarsPlainly(const Vector2* points, std::uint32_t n, std::uint16_t* outIndices) {
  if (crossesItself(points, n)) return 0;
  float twiceArea = 0.0f;
  for (std::uint32_t i = 0; i < n; ++i) twiceArea += points[i].cross(points[(i + 1) % n]);
  const float turn = twiceArea >= 0.0f ? 1.0f : -1.0f;
  std::uint16_t next[kTriangulateMaxPoints];
  std::uint16_t previous[kTriangulateMaxPoints];
  for (std::uint32_t i = 0; i < n; ++i) {
    next[i] = std::uint16_t((i + 1) % n);
    previous[i] = std::uint16_t((i + n - 1) % n);
  }
  auto holdsCorner = [&](std::uint32_t ia, std::uint32_t ib, std::uint32_t ic) {
    const Vector2 a = points[ia];
    const Vector2 b = points[ib];
    const Vector2 c = points[ic];
    for (std::uint32_t v = next[ic]; v != ia; v = next[v]) {
      const Vector2 p = points[v];
      if (p == a || p == b || p == c) continue;
      if (turn * crossAbout(a, b, p) >= 0.0f && turn * crossAbout(b, c, p) >= 0.0f &&
          turn * crossAbout(c, a, p) >= 0.0f)
        return true;
    }
    return false;
  };
  std::uint16_t* out = outIndices;
  std::uint32_t left = n;
  std::uint32_t b = 0;
  while (left > 3) {
    bool cut = false;
    for (int flat = 0; flat < 2 && !cut; ++flat) {
      std::uint32_t corner = b;
      for (std::uint32_t k = 0; k < left; ++k, corner = next[corner]) {
        const std::uint32_t a = previous[corner];
        const std::uint32_t c = next[corner];
        const float cross = turn * crossAbout(points[a], points[corner], points[c]);
        if (flat == 0 ? cross <= 0.0f : std::fabs(cross) > kSideTolerance) continue;
        if (holdsCorner(a, corner, c)) continue;
        *out++ = std::uint16_t(corner);
        *out++ = std::uint16_t(turn > 0.0f ? a : c);
        *out++ = std::uint16_t(turn > 0.0f ? c : a);
        next[a] = std::uint16_t(c);
        previous[c] = std::uint16_t(a);
        b = c;
        --left;
        cut = true;
        break;
      }
    }
    if (!cut) return 0;
  }
  const std::uint32_t a = previous[b];
  const std::uint32_t c = next[b];
  *out++ = std::uint16_t(b);
  *out++ = std::uint16_t(turn > 0.0f ? a : c);
  *out++ = std::uint16_t(turn > 0.0f ? c : a);
  return n - 2;
}

}  // namespace

std::uint32_t triangulatePolygon(const Vector2* points, std::uint32_t count, std::uint16_t* outIndices) {
  if (count < 3 || count > kTriangulateMaxPoints) return 0;
  const std::uint32_t n = count;

  float area = 0.0f;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Vector2 p = points[i == 0 ? n - 1 : i - 1];
    const Vector2 q = points[i];
    area += (p.x - q.x) * (q.y + p.y);
  }
  area *= 0.5f;

  EarClipper clipper{points, area < 0.0f, {}, 0};
  for (std::uint32_t i = 0; i < n; ++i) {
    clipper.edges[clipper.edgeCount++] = {std::uint16_t(i), std::uint16_t(i == 0 ? n - 1 : i - 1)};
  }

  bool removed[kTriangulateMaxPoints] = {};
  std::uint32_t a = n - 2;
  std::uint32_t c = n - 1;
  std::uint32_t b = 0;
  std::uint32_t d = 1 % n;
  std::uint32_t steps = 0;
  std::uint32_t passes = 0;
  std::uint32_t clips = 0;
  std::uint16_t* out = outIndices;

  while (clips < n - 3) {
    if (removed[b]) {
      b = d;
    } else {
      // early passes try every eighth corner so the ears spread around the outline
      const bool tryEar = passes > 2 || steps % 8 == 0;
      if (tryEar && clipper.isEar(a, c, b, d)) {
        *out++ = std::uint16_t(b);
        *out++ = std::uint16_t(clipper.clockwise ? a : c);
        *out++ = std::uint16_t(clipper.clockwise ? c : a);
        clipper.edges[clipper.edgeCount++] = {std::uint16_t(c), std::uint16_t(a)};
        removed[c] = true;
        c = b;
        b = d;
        steps = 0;
        passes = 0;
        ++clips;
      } else {
        a = c;
        c = b;
        b = d;
        ++steps;
      }
    }
    if (++d == n) {
      d = 0;
      if (++passes > 5) return clipEarsPlainly(points, n, outIndices);
    }
  }

  std::uint32_t rest[3];
  std::uint32_t restCount = 0;
  for (std::uint32_t i = 0; i < n && restCount < 3; ++i) {
    if (!removed[i]) rest[restCount++] = i;
  }
  const std::uint32_t lo = rest[0];
  const std::uint32_t mid = rest[1];
  const std::uint32_t hi = rest[2];
  *out++ = std::uint16_t(hi);
  *out++ = std::uint16_t(clipper.clockwise ? lo : mid);
  *out++ = std::uint16_t(clipper.clockwise ? mid : lo);
  return n - 2;
}

}  // namespace ORV
