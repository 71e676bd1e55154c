/*
 * Finds the contacts between two shape sweeps. The dispatcher picks a test by shape kind and puts
 * the circle first where one is involved; polylines are then tested edge by edge, with the swept
 * circle against a still edge or against the area a moving edge has covered. Contacts are appended
 * to the caller's list with the circle's centre at the touch, the touched point, a normal from the
 * centre toward that point and the fraction t of the circle's path. A normal is zero when centre
 * and point coincide.
 */
#include "engine/physics/PhysCollide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathHelpers.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

// Vectors no longer than this are treated as having no direction.
constexpr float kMinLength = 1e-5f;
// Added to the radius against polylines, so that a circle resting exactly on an edge still touches
// it despite rounding.
constexpr float kWiden = 1e-5f;

Vector2 normalizeOrZero(Vector2 v) {
  const float length = v.length();
  return length > kMinLength ? v / length : Vector2();
}

/// The point of the edge nearest p (projection clamped to the edge).
Vector2 nearestOnEdge(Vector2 p, Vector2 start, Vector2 direction, float length) {
  return start + direction * std::clamp((p - start).dot(direction), 0.0f, length);
}

void appendIfRoom(PhysContactList& list, const PhysContact& contact) {
  // A contact that finds the list full is dropped silently.
  if (!list.isFull()) list.append(contact);
}

float radiusOf(const PhysSweep& sweep) {
  // The cast is unchecked: the caller must already know that the shape is a circle.
  return static_cast<const PhysShapeCircle*>(sweep.m_shape)->getRadius();
}

PolyLine* polylineOf(const PhysSweep& sweep) {
  return static_cast<const PhysShapePolyline*>(sweep.m_shape)->getPolyline();
}

}  // namespace

// ============================================================================
// [SECTION] Sweeps and the dispatcher
// ============================================================================

void makeShapeSweep(Vector2 from, Vector2 to, PhysShape* shape, PhysSweep& sweep, float angleRad) {
  sweep.m_pos = to;
  sweep.m_angle = angleRad;
  sweep.m_shape = shape;
  sweep.m_moved = 0;
  // Only circles are swept. Any other shape is placed at its destination as unmoved, and the
  // start, delta, length and direction in the record keep their former values.
  if (shape == nullptr || !shape->isKindOf(PhysShapeCircle::kClassId)) return;
  sweep.m_prevPos = from;
  sweep.m_delta = to - from;
  sweep.m_length = sweep.m_delta.length();
  if (sweep.m_delta.x != 0.0f || sweep.m_delta.y != 0.0f) {
    sweep.m_direction = normalizeOrZero(sweep.m_delta);
    sweep.m_moved = 1;
  } else {
    sweep.m_direction = Vector2();
  }
}

bool collideShapes(const PhysSweep& a, const PhysSweep& b, PhysContactList& list) {
  if (a.m_shape == nullptr || b.m_shape == nullptr) return false;
  const PhysShape& sa = *a.m_shape;
  const PhysShape& sb = *b.m_shape;
  // A moving polyline is also a polyline, so its test has to come before the plain one or it would
  // never be reached.
  if (sa.isKindOf(PhysShapeCircle::kClassId)) {
    if (sb.isKindOf(PhysShapeCircle::kClassId)) return collideCircleCircle(a, b, list);
    if (sb.isKindOf(PhysShapeMovingPolyline::kClassId)) return collideCircleMovingPolyline(a, b, list);
    if (sb.isKindOf(PhysShapePolyline::kClassId)) return collideCirclePolyline(a, b, list);
    if (sb.isKindOf(PhysShapePolygon::kClassId)) return collideCirclePolygon(a, b, list);
    return false;
  }
  if (sa.isKindOf(PhysShapePolyline::kClassId)) {
    // The arguments are swapped to put the circle first, so the normal points from b toward a.
    if (sb.isKindOf(PhysShapeCircle::kClassId)) return collideCirclePolyline(b, a, list);
    if (sb.isKindOf(PhysShapePolygon::kClassId)) return collidePolylinePolygon(a, b, list);
    return false;
  }
  if (sa.isKindOf(PhysShapePolygon::kClassId)) {
    if (sb.isKindOf(PhysShapePolygon::kClassId)) return collidePolygonPolygon(a, b, list);
    if (sb.isKindOf(PhysShapeCircle::kClassId)) return collideCirclePolygon(b, a, list);
    if (sb.isKindOf(PhysShapePolyline::kClassId)) return collidePolylinePolygon(b, a, list);
  }
  return false;
}

// ============================================================================
// [SECTION] Circle against circle
// ============================================================================

bool collideCircleCircle(const PhysSweep& a, const PhysSweep& b, PhysContactList& list) {
  const float ra = radiusOf(a), rb = radiusOf(b);
  PhysContact contact;
  if (a.m_moved != 0) {
    Vector2 ca, cb;
    // Compares the two whole paths, not the positions at one shared moment, so circles whose paths
    // cross at different times still touch.
    segmentClosestPoints(a.m_prevPos, a.m_pos, b.m_prevPos, b.m_pos, &ca, &cb);
    const Vector2 between = cb - ca;
    if (between.lengthSquared() > (ra + rb) * (ra + rb) + 1e-5f) return false;
    const Vector2 n = normalizeOrZero(between);
    const float d = between.length();
    // The point on b's rim facing a: with rb 2 and centres 2.5 apart it lies 0.5 from a's centre.
    contact.m_point = ca + n * (d - rb);
    contact.m_center = ca;
    contact.m_normal = n;
    contact.m_t = a.m_length > 0.0f ? (ca - a.m_prevPos).length() / a.m_length : 0.0f;
  } else {
    // An unmoved circle is tested against the place where b began its step.
    const Vector2 v = b.m_prevPos - a.m_pos;
    if (v.lengthSquared() > (ra + rb) * (ra + rb)) return false;
    const Vector2 n = normalizeOrZero(v);
    contact.m_point = a.m_pos + n * (v.length() - rb);
    contact.m_center = a.m_pos;
    contact.m_normal = n;
    contact.m_t = 0.0f;
  }
  appendIfRoom(list, contact);
  return true;
}

// ============================================================================
// [SECTION] Circle against one edge
// ============================================================================

bool circleSegment(Vector2 center, float r, Vector2 edgeStart, Vector2 edgeDirection, float edgeLength,
                   PhysContact& out) {
  const Vector2 q = nearestOnEdge(center, edgeStart, edgeDirection, edgeLength);
  // Exact contact counts as touching, since only a distance above r is rejected.
  if ((center - q).lengthSquared() > r * r) return false;
  out.m_point = q;
  out.m_normal = normalizeOrZero(q - center);
  out.m_center = center;
  out.m_t = 0.0f;
  return true;
}

namespace {

/// Places the moving circle touching point k; false when k is out of reach.
bool sweepCircleToPoint(Vector2 c0, Vector2 v, float l, float r, Vector2 k, PhysContact& out) {
  // Clamping to the path finds the closest the centre comes to k, which decides whether the circle
  // reaches it at all.
  const Vector2 onSweep = c0 + v * std::clamp((k - c0).dot(v), 0.0f, l);
  if ((k - onSweep).lengthSquared() > r * r) return false;
  const Vector2 f = c0 + v * (k - c0).dot(v);
  // Half the chord that the path cuts through a circle of radius r around k; the first touch lies
  // that far before the foot f. With r 5 and k 3 from the path, b is 4. The max absorbs a slightly
  // negative value from rounding.
  const float b = std::sqrt(std::max(r * r - (k - f).lengthSquared(), 0.0f));
  out.m_center = f - v * b;
  out.m_point = k;
  out.m_t = l > 0.0f ? (out.m_center - c0).length() / l : 0.0f;
  out.m_normal = normalizeOrZero(k - out.m_center);
  return true;
}

}  // namespace

bool sweepCircleSegment(Vector2 c0, Vector2 v, float l, float r, Vector2 edgeStart, Vector2 edgeDirection,
                        float edgeLength, PhysContact& out) {
  // 1. already touching at the start
  const Vector2 q = nearestOnEdge(c0, edgeStart, edgeDirection, edgeLength);
  // Handling this first also lets the later steps assume that the circle starts clear of the edge,
  // so a touch of an end point cannot lie behind c0.
  if ((q - c0).lengthSquared() <= r * r) {
    out.m_t = 0.0f;
    out.m_center = c0;
    out.m_point = q;
    out.m_normal = normalizeOrZero(q - c0);
    return true;
  }
  // 2. the face of the edge
  Vector2 x;
  if (lineIntersectionPointDir(c0, v, edgeStart, edgeDirection, &x)) {
    const Vector2 projection = edgeStart + edgeDirection * (c0 - edgeStart).dot(edgeDirection);
    const float h = (c0 - projection).length();
    // Similar triangles give how far the centre stops before the line: from height 4 with 5 units
    // of path to x, radius 2 backs off 2.5, where the height is 2. When the start is on the line
    // itself there is no height to divide by, and the centre backs off by r.
    const Vector2 c = h <= kMinLength ? x - v * r : x - v * (r * ((c0 - x).length() / h));
    const float travel = (c - c0).dot(v);
    const float u = (c - edgeStart).dot(edgeDirection);
    // A negative travel means the line was met behind the start, and u outside the edge means the
    // circle passes its face; both leave the end points to decide. The small slack admits a touch
    // right at the start.
    if (travel >= -1e-5f && travel <= l && u >= 0.0f && u <= edgeLength) {
      out.m_center = c;
      out.m_point = edgeStart + edgeDirection * u;
      out.m_t = l > 0.0f ? (c - c0).length() / l : 0.0f;
      out.m_normal = normalizeOrZero(out.m_point - c);
      return true;
    }
  }
  // 3. the end points: the one the sweep touches first, which need not be the nearer one (a
  // sweep passing close by the far end meets it before the near one); on a tie the nearer, and
  // the edge's end when both are as near
  const Vector2 edgeEnd = edgeStart + edgeDirection * edgeLength;
  const bool startFirst = (edgeStart - c0).lengthSquared() < (edgeEnd - c0).lengthSquared();
  PhysContact atFirst;
  PhysContact atSecond;
  const bool first = sweepCircleToPoint(c0, v, l, r, startFirst ? edgeStart : edgeEnd, atFirst);
  const bool second = sweepCircleToPoint(c0, v, l, r, startFirst ? edgeEnd : edgeStart, atSecond);
  if (!first && !second) return false;
  const bool secondEarlier =
      second && (!first || (atSecond.m_center - c0).dot(v) < (atFirst.m_center - c0).dot(v));
  const PhysContact& touched = secondEarlier ? atSecond : atFirst;
  // Only these four fields are written, so the edge index in out stays as the caller left it.
  out.m_center = touched.m_center;
  out.m_point = touched.m_point;
  out.m_t = touched.m_t;
  out.m_normal = touched.m_normal;
  return true;
}

// ============================================================================
// [SECTION] Circle against polylines
// ============================================================================

bool collideCirclePolyline(const PhysSweep& a, const PhysSweep& b, PhysContactList& list) {
  const PolyLine* polyline = polylineOf(b);
  if (polyline == nullptr) return false;
  const float r = radiusOf(a) + kWiden;
  const std::uint32_t count = polyline->getPosCount();
  bool touched = false;
  // Adding 1 to i rather than subtracting from count keeps an empty polyline from wrapping the
  // unsigned limit.
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    // Once the list is full the remaining edges are skipped; a list that is full on entry yields
    // false.
    if (list.isFull()) break;
    const PolyLineEdge& edge = polyline->getEdgeAt(i);
    PhysContact contact;
    const bool hit = a.m_moved != 0
                         ? sweepCircleSegment(a.m_prevPos, a.m_direction, a.m_length, r, edge.m_pos,
                                              edge.m_direction, edge.m_length, contact)
                         : circleSegment(a.m_pos, r, edge.m_pos, edge.m_direction, edge.m_length, contact);
    if (!hit) continue;
    // Each touched edge gets its own contact, so a circle in a corner can report two.
    contact.m_edgeIndex = std::int32_t(i);
    list.append(contact);
    touched = true;
  }
  return touched;
}

namespace {

/// Inside a clockwise triangle (edges included).
bool pointInTriangle(const Vector2 (&tri)[3], Vector2 c) {
  for (int k = 0; k < 3; ++k) {
    const Vector2 a = tri[k], b = tri[(k + 1) % 3];
    // The interior lies to the right of each edge when the corners run clockwise; the opposite
    // winding would reject interior points.
    if ((c - a).cross(b - a) < 0.0f) return false;
  }
  return true;
}

/// Whether the edge p0-p1 passes through the strip 0 <= x <= length, -r <= y <= r.
bool segmentCrossesStrip(Vector2 p0, Vector2 p1, float length, float r) {
  const float dx = p1.x - p0.x;
  if (dx == 0.0f) return false;
  const float slope = (p1.y - p0.y) / dx;
  const float y0 = p0.y + slope * (0.0f - p0.x);
  const float y1 = p0.y + slope * (length - p0.x);
  const float edgeLow = std::min(p0.y, p1.y), edgeHigh = std::max(p0.y, p1.y);
  // The heights at both ends of the window are limited to those the edge really has. For an edge
  // from (5, 0) to (6, 1) and length 2, the line gives -5 and -3, both clamp to 0, and the empty
  // range rejects it.
  const float low = std::clamp(std::min(y0, y1), edgeLow, edgeHigh);
  const float high = std::clamp(std::max(y0, y1), edgeLow, edgeHigh);
  if (low >= high) return false;
  // any overlap with the band counts: an edge that enters the band and leaves
  // through the window's end still passes through the rectangle
  return low <= r && high >= -r;
}

// A strip lying wholly inside the triangle has no test here; sweepCircleTriangle has returned by
// then, because c0 would be inside too.
bool triangleOverlapsStrip(const Vector2 (&tri)[3], float length, float r) {
  bool allLeft = true, allRight = true, allAbove = true, allBelow = true;
  for (const Vector2& p : tri) {
    allLeft = allLeft && p.x < 0.0f;
    allRight = allRight && p.x > length;
    allAbove = allAbove && p.y > r;
    allBelow = allBelow && p.y < -r;
  }
  // All corners beyond the same side rule out any overlap.
  if (allLeft || allRight || allAbove || allBelow) return false;
  for (const Vector2& p : tri) {
    if (p.x > 0.0f && p.x < length && p.y > -r && p.y < r) return true;
  }
  return segmentCrossesStrip(tri[0], tri[1], length, r) || segmentCrossesStrip(tri[1], tri[2], length, r) ||
         segmentCrossesStrip(tri[2], tri[0], length, r);
}

}  // namespace

bool circleTriangle(const Vector2 (&triangle)[3], Vector2 center, float r) {
  // Needs clockwise corners; the edge distances below then catch a centre outside but within r.
  if (pointInTriangle(triangle, center)) return true;
  for (int k = 0; k < 3; ++k) {
    const Vector2 a = triangle[k], b = triangle[(k + 1) % 3];
    const Vector2 ab = b - a;
    const float lengthSquared = ab.lengthSquared();
    // Two equal corners make an edge of no length, which is treated as a point instead of dividing
    // by zero.
    const float s =
        lengthSquared > 0.0f ? std::clamp((center - a).dot(ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    if ((center - (a + ab * s)).lengthSquared() <= r * r) return true;
  }
  return false;
}

float sweepCircleTriangle(const Vector2 (&triangle)[3], Vector2 c0, Vector2 c1, float r) {
  // The result is a coarse time: 0 for a touch at the start, 1 at the end, 0.5 for one found only
  // in between, and -1 for none. The end is tested before the middle, so 1 does not mean that the
  // path was clear until then.
  if (circleTriangle(triangle, c0, r)) return 0.0f;
  if (circleTriangle(triangle, c1, r)) return 1.0f;
  const Vector2 u = normalizeOrZero(c1 - c0);
  Vector2 local[3];
  for (int k = 0; k < 3; ++k) {
    const Vector2 p = triangle[k];
    // Coordinates along the path and to its left, with c0 as origin: for a path from (1, 1) to (1,
    // 5), the point (0, 3) becomes (2, 1). A path too short to have a direction collapses all
    // corners to the origin and ends as no hit.
    local[k] = {u.dot(p - c0), u.x * (p.y - c0.y) - u.y * (p.x - c0.x)};
  }
  return triangleOverlapsStrip(local, (c1 - c0).length(), r) ? 0.5f : -1.0f;
}

namespace {

void makeClockwise(Vector2 (&tri)[3]) {
  const Vector2 e1 = normalizeOrZero(tri[1] - tri[0]);
  const Vector2 e2 = normalizeOrZero(tri[2] - tri[1]);
  // A positive cross product means a left turn, as in (0, 0), (1, 0), (0, 1); swapping two corners
  // reverses it.
  if (e1.x * e2.y - e1.y * e2.x > 0.0f) std::swap(tri[0], tri[2]);
}

}  // namespace

bool collideCircleMovingPolyline(const PhysSweep& a, const PhysSweep& b, PhysContactList& list) {
  const auto* shape = static_cast<const PhysShapeMovingPolyline*>(b.m_shape);
  // With no change since the previous shape there is no covered area, and the exact test against
  // still edges applies.
  if (!shape->hasChanged()) return collideCirclePolyline(a, b, list);
  const PolyLine* now = shape->getPolyline();
  if (now == nullptr) return false;
  const PolyLine& before = shape->getPreviousPolyline();
  const float r = radiusOf(a);
  const Vector2 c0 = a.m_prevPos, c1 = a.m_pos;
  // The two shapes may differ in point count, so only edges present in both are paired.
  const std::uint32_t count = std::min(now->getPosCount(), before.getPosCount());
  bool touched = false;
  for (std::uint32_t j = 0; j + 1 < count; ++j) {
    const Vector2 a0 = before.getPosAt(j), a1 = before.getPosAt(j + 1);
    const Vector2 b0 = now->getPosAt(j), b1 = now->getPosAt(j + 1);
    Vector2 triangles[2][3];
    int triangleCount = 2;
    Vector2 x;
    float s = 0.0f;
    // Crossing old and new edges cover two triangles that meet at x: (0, 0)-(2, 2) turning into
    // (0, 2)-(2, 0) meets at (1, 1). A crossing at an end, s 0 or 1, would leave one of them flat,
    // so a single triangle is used.
    if (segmentIntersection(a0, a1, b0, b1, &x, &s)) {
      if (s == 0.0f) {
        triangles[0][0] = a0, triangles[0][1] = b1, triangles[0][2] = a1;
        triangleCount = 1;
      } else if (s == 1.0f) {
        triangles[0][0] = a0, triangles[0][1] = b1, triangles[0][2] = b0;
        triangleCount = 1;
      } else {
        triangles[0][0] = a0, triangles[0][1] = x, triangles[0][2] = b0;
        triangles[1][0] = x, triangles[1][1] = a1, triangles[1][2] = b1;
      }
    } else {
      // Without a crossing the covered area is a four-sided shape, split along the diagonal from
      // a1 to b0.
      triangles[0][0] = a0, triangles[0][1] = a1, triangles[0][2] = b0;
      triangles[1][0] = a1, triangles[1][1] = b1, triangles[1][2] = b0;
    }
    float t = -1.0f;
    // Stops at the first triangle hit, so t belongs to that one and need not be the smaller of the
    // two.
    for (int k = 0; k < triangleCount && t < 0.0f; ++k) {
      makeClockwise(triangles[k]);
      t = sweepCircleTriangle(triangles[k], c0, c1, r);
    }
    if (t < 0.0f) continue;
    const PolyLineEdge& edge = now->getEdgeAt(j);
    PhysContact contact;
    // With t limited to 0, 0.5 or 1, the centre is the start, middle or end of the circle's path.
    const Vector2 c = a.m_prevPos + a.m_delta * t;
    // The contact is placed on the edge's current position, not where it was when met, so the
    // point can be farther than r from the centre.
    const float u = std::clamp((c - b0).dot(edge.m_direction), 0.0f, edge.m_length);
    contact.m_point = b0 + edge.m_direction * u;
    contact.m_center = c;
    contact.m_normal = normalizeOrZero(contact.m_point - c);
    contact.m_edgeIndex = std::int32_t(j);
    contact.m_t = t;
    appendIfRoom(list, contact);
    // Set even when the full list has dropped the contact, so the result still tells that
    // something was touched.
    touched = true;
  }
  return touched;
}

}  // namespace ORV
