// The pair tests in which a polygon (or box) takes part, and the segment-cast
// tests of single shapes. The polygon-polygon test is reference-face
// clipping: the axis of least penetration among both polygons' edge normals,
// the most opposed edge of the other polygon clipped to the reference edge's
// side planes, and the clipped points behind the reference face.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/MathHelpers.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

// Vectors no longer than this have no usable direction and are treated as zero.
constexpr float kMinLength = 1e-5f;

Vector2 normalizeOrZero(Vector2 v) {
  const float length = v.length();
  return length > kMinLength ? v / length : Vector2();
}

/// A polygon placed by a sweep's position and angle.
struct PlacedPolygon {
  // Borrowed, so a PlacedPolygon must not outlive the shape of its sweep.
  const PhysShapePolygon* shape;
  Vector2 pos;
  float c;
  float s;

  // The cast is unchecked: the sweep's shape must be a polygon or a class derived from it. Sine
  // and cosine are taken once here, since the helpers below rotate many vectors by the same angle.
  PlacedPolygon(const PhysSweep& sweep)
      : shape(static_cast<const PhysShapePolygon*>(sweep.m_shape)),
        pos(sweep.m_pos),
        c(std::cos(sweep.m_angle)),
        s(std::sin(sweep.m_angle)) {}

  std::uint32_t count() const { return shape->getEdgeCount(); }
  Vector2 rotate(Vector2 v) const { return {c * v.x - s * v.y, s * v.x + c * v.y}; }
  // Inverse of rotate, using the transposed matrix. At 90 degrees (c = 0, s = 1) rotate takes (1,
  // 0) to (0, 1), and unrotate takes it back to (1, 0).
  Vector2 unrotate(Vector2 v) const { return {c * v.x + s * v.y, -s * v.x + c * v.y}; }
  Vector2 corner(std::uint32_t i) const { return pos + rotate(shape->getPoints()[i]); }
  Vector2 normal(std::uint32_t i) const { return rotate(shape->getNormals()[i]); }
  Vector2 direction(std::uint32_t i) const { return rotate(shape->getDirections()[i]); }
  float length(std::uint32_t i) const { return shape->getLengths()[i]; }
  Vector2 centroid() const { return pos + rotate(shape->getCentroid()); }
};

// The signed index lets callers pass e - 1 for the first edge. With n = 4, -1 gives 3 and 4 gives
// 0. n must not be zero.
std::uint32_t wrapIndex(std::int64_t i, std::uint32_t n) { return std::uint32_t(((i % n) + n) % n); }

// Signed distance from edge e of p1 to the corner of p2 that lies deepest against that edge's
// normal. A positive result means the whole of p2 is in front of the edge, so the edge separates
// the two.
float edgeSeparation(const PlacedPolygon& p1, std::uint32_t e, const PlacedPolygon& p2) {
  const Vector2 n = p1.normal(e);
  // Turning the one normal into p2's frame lets the loop compare unrotated corners; only the
  // chosen corner is then placed in the world.
  const Vector2 nInP2 = p2.unrotate(n);
  std::uint32_t best = 0;
  float bestDot = FLT_MAX;
  for (std::uint32_t i = 0; i < p2.count(); ++i) {
    const float d = nInP2.dot(p2.shape->getPoints()[i]);
    if (d < bestDot) {
      bestDot = d;
      best = i;
    }
  }
  return (p2.corner(best) - p1.corner(e)).dot(n);
}

// Finds the edge of p1 with the largest separation by starting at a likely edge and climbing
// towards the better neighbour, instead of testing each edge. As soon as some edge gives a
// positive value the search stops, so a positive result proves a gap but need not be the largest
// one.
float findMaxSeparation(const PlacedPolygon& p1, const PlacedPolygon& p2, std::uint32_t& edge) {
  const std::uint32_t n = p1.count();
  // The first guess is the edge whose normal points most directly towards the other polygon's
  // centroid, compared in p1's own frame.
  const Vector2 d = p1.unrotate(p2.centroid() - p1.centroid());
  std::uint32_t e = 0;
  float bestDot = -FLT_MAX;
  for (std::uint32_t i = 0; i < n; ++i) {
    const float dot = p1.shape->getNormals()[i].dot(d);
    if (dot > bestDot) {
      bestDot = dot;
      e = i;
    }
  }
  const float s = edgeSeparation(p1, e, p2);
  edge = e;
  if (s > 0.0f) return s;
  const std::uint32_t prev = wrapIndex(std::int64_t(e) - 1, n), next = wrapIndex(std::int64_t(e) + 1, n);
  const float sPrev = edgeSeparation(p1, prev, p2);
  if (sPrev > 0.0f) {
    edge = prev;
    return sPrev;
  }
  const float sNext = edgeSeparation(p1, next, p2);
  if (sNext > 0.0f) {
    edge = next;
    return sNext;
  }
  std::int64_t step = 0;
  std::uint32_t best = e;
  float bestSeparation = s;
  // Picks the walking direction. With s = -3, sPrev = -2 and sNext = -5 the walk goes backwards
  // from prev; if the next candidate gives -1.5 and the one after it -4, it stops and returns
  // -1.5. Equal neighbours that both beat s lead forwards.
  if (sPrev > s && sPrev > sNext) {
    step = -1;
    best = prev;
    bestSeparation = sPrev;
  } else if (sNext > s) {
    step = 1;
    best = next;
    bestSeparation = sNext;
  } else {
    return s;
  }
  // each step strictly improves the separation, so the walk ends within n steps
  for (std::uint32_t guard = 0; guard < n; ++guard) {
    const std::uint32_t candidate = wrapIndex(std::int64_t(best) + step, n);
    const float separation = edgeSeparation(p1, candidate, p2);
    if (separation > 0.0f) {
      edge = candidate;
      return separation;
    }
    if (separation <= bestSeparation) break;
    best = candidate;
    bestSeparation = separation;
  }
  edge = best;
  return bestSeparation;
}

// Keeps the part of the segment where n.dot(p) <= offset and returns how many points were written.
// A segment with one end exactly on the line and the other outside yields a single point, which
// the caller treats as no overlap.
std::uint32_t clipSegmentToLine(const Vector2 (&in)[2], Vector2 (&out)[2], Vector2 n, float offset) {
  std::uint32_t count = 0;
  const float d0 = n.dot(in[0]) - offset, d1 = n.dot(in[1]) - offset;
  if (d0 <= 0.0f) out[count++] = in[0];
  if (d1 <= 0.0f) out[count++] = in[1];
  // Opposite signs mean one end was kept and the other dropped, so the crossing point replaces the
  // dropped end. With d0 = -1 and d1 = 3 it lies at -1 / -4 = 0.25 of the way from in[0].
  if (d0 * d1 < 0.0f && count < 2) out[count++] = in[0] + (in[1] - in[0]) * (d0 / (d0 - d1));
  return count;
}

}  // namespace

// ============================================================================
// [SECTION] Circle against polygon
// ============================================================================

bool collideCirclePolygon(const PhysSweep& a, const PhysSweep& b, PhysContactList& list) {
  const Vector2 c = a.m_pos;
  // The small margin lets a circle that just touches an edge count as a contact despite rounding.
  const float r = static_cast<const PhysShapeCircle*>(a.m_shape)->getRadius() + 1e-5f;
  const PlacedPolygon polygon(b);
  PhysContact contact;
  contact.m_center = c;
  contact.m_t = 1.0f;
  contact.m_edgeIndex = -1;
  // Without corners there is nothing to measure, so the contact is reported with a zero point and
  // a zero normal.
  if (polygon.count() == 0) {
    contact.m_point = Vector2();
    contact.m_normal = Vector2();
    if (!list.isFull()) list.append(contact);
    return true;
  }
  float best = FLT_MAX;
  bool inside = true, found = false;
  Vector2 rememberedPoint, rememberedNormal;
  for (std::uint32_t i = 0; i < polygon.count(); ++i) {
    const Vector2 w = polygon.corner(i), d = polygon.direction(i), n = polygon.normal(i);
    const float dist = (c - w).dot(n);
    // Handles an edge only if the centre lies further out from it than from the last edge handled,
    // so the remembered edge moves towards the one of least depth. For a square of half size 1 and
    // a centre at (1.3, 0), the distances -2.3, -1 and 0.3 are handled in turn, and the last
    // edge's -1 is skipped.
    if (!(-dist < best)) continue;
    // Nearest point of the edge to the centre; the clamp stops it at the corners.
    const Vector2 q = w + d * std::clamp((c - w).dot(d), 0.0f, polygon.length(i));
    if ((q - c).lengthSquared() <= r * r) {
      found = true;
      inside = false;
      rememberedPoint = q;
      rememberedNormal = n;
    } else if (inside) {
      // The nearest point is out of reach, yet the centre is not deeper than r behind this edge,
      // so it cannot be deep inside the polygon. Unless some edge is within reach, the result is a
      // miss.
      if (dist >= -r) {
        inside = false;
      } else {
        rememberedPoint = q;
        rememberedNormal = n;
      }
    }
    best = -dist;
  }
  if (found) {
    // With radius 0.5 in the example above, the point is (1, 0) and the normal (-1, 0), from the
    // centre towards the polygon. A centre lying on the point itself gives a zero normal.
    contact.m_point = rememberedPoint;
    contact.m_normal = normalizeOrZero(rememberedPoint - c);
  } else if (inside) {
    contact.m_point = rememberedPoint;
    // The centre is deeper than r behind each handled edge, so the normal is taken from the least
    // deep edge and reversed.
    contact.m_normal = -rememberedNormal;
  } else {
    return false;
  }
  // A full list drops the contact, but the touch is still reported through the return value.
  if (!list.isFull()) list.append(contact);
  return true;
}

// ============================================================================
// [SECTION] Polygon against polygon
// ============================================================================

bool collidePolygonPolygon(const PhysSweep& a, const PhysSweep& b, PhysContactList& list) {
  const PlacedPolygon pa(a), pb(b);
  if (pa.count() == 0 || pb.count() == 0) return false;
  std::uint32_t edgeA = 0, edgeB = 0;
  // Each polygon's edges must be tried, because the separating edge may belong to either one.
  const float sA = findMaxSeparation(pa, pb, edgeA);
  if (sA > 0.0f) return false;
  const float sB = findMaxSeparation(pb, pa, edgeB);
  if (sB > 0.0f) return false;

  // Favours a as the reference unless b is clearly better, so near ties do not switch the
  // reference face. With sA = -0.1 the limit is -0.097: sB = -0.098 keeps a, sB = -0.09 selects b.
  const bool flip = sB > 0.98f * sA + 0.001f;
  const PlacedPolygon& reference = flip ? pb : pa;
  const PlacedPolygon& incident = flip ? pa : pb;
  const std::uint32_t e = flip ? edgeB : edgeA;

  // Expressed in the incident polygon's frame, so its stored normals can be compared without
  // rotating each one. The smallest dot product marks the edge that faces the reference most
  // directly.
  const Vector2 referenceNormal = incident.unrotate(reference.normal(e));
  std::uint32_t incidentEdge = 0;
  float minDot = FLT_MAX;
  for (std::uint32_t i = 0; i < incident.count(); ++i) {
    const float dot = incident.shape->getNormals()[i].dot(referenceNormal);
    if (dot < minDot) {
      minDot = dot;
      incidentEdge = i;
    }
  }
  const Vector2 incidentSegment[2] = {
      incident.corner(incidentEdge),
      incident.corner(wrapIndex(std::int64_t(incidentEdge) + 1, incident.count()))};

  const Vector2 r1 = reference.corner(e),
                r2 = reference.corner(wrapIndex(std::int64_t(e) + 1, reference.count()));
  const Vector2 t = normalizeOrZero(r2 - r1);
  // Same quarter turn as the stored edge normals, so n points out of the reference polygon.
  const Vector2 n{-t.y, t.x};
  const float front = n.dot(r1);
  // The side planes keep t.dot(p) between t.dot(r1) and t.dot(r2). For a reference edge from x =
  // -1 to x = 1, an incident edge from x = 0.5 to x = 3 is cut to 0.5 to 1.
  const float side1 = -t.dot(r1);
  const float side2 = t.dot(r2);

  Vector2 clipped1[2], clipped2[2];
  if (clipSegmentToLine(incidentSegment, clipped1, -t, side1) < 2) return false;
  if (clipSegmentToLine(clipped1, clipped2, t, side2) < 2) return false;

  bool touched = false;
  for (const Vector2& p : clipped2) {
    // A clipped point in front of the reference face does not touch it; one exactly on the face
    // does. Up to two contacts can result.
    if (n.dot(p) - front > 0.0f) continue;
    PhysContact contact;
    contact.m_point = p;
    // n points out of the reference polygon. When that is b it is reversed, so the normal always
    // leads out of a.
    contact.m_normal = flip ? -n : n;
    contact.m_center = a.m_pos;
    contact.m_edgeIndex = -1;
    contact.m_t = 1.0f;
    if (!list.isFull()) list.append(contact);
    touched = true;
  }
  return touched;
}

// ============================================================================
// [SECTION] Polyline against polygon
// ============================================================================

bool collidePolylinePolygon(const PhysSweep& a, const PhysSweep& b, PhysContactList& list) {
  const PolyLine* polyline = static_cast<const PhysShapePolyline*>(a.m_shape)->getPolyline();
  const PlacedPolygon polygon(b);
  if (polyline == nullptr || polygon.count() == 0) return false;
  const std::uint32_t points = polyline->getPosCount();
  bool touched = false;
  // Tests every polygon edge against every polyline segment, and each crossing becomes its own
  // contact. A polyline running straight through yields two, while one lying wholly inside crosses
  // nothing and yields none. The polyline's points are used as they come, without the sweep's
  // position or angle.
  for (std::uint32_t i = 0; i < polygon.count(); ++i) {
    const Vector2 p0 = polygon.corner(i),
                  p1 = polygon.corner(wrapIndex(std::int64_t(i) + 1, polygon.count()));
    for (std::uint32_t j = 0; j + 1 < points; ++j) {
      Vector2 x;
      if (!segmentIntersection(p0, p1, polyline->getPosAt(j), polyline->getPosAt(j + 1), &x, nullptr))
        continue;
      const Vector2 d = polyline->getEdgeAt(j).m_direction;
      PhysContact contact;
      contact.m_point = x;
      // The segment direction turned a quarter clockwise: a segment running along (1, 0) has the
      // normal (0, -1).
      contact.m_normal = {d.y, -d.x};
      contact.m_center = b.m_pos;
      contact.m_edgeIndex = std::int32_t(j);
      contact.m_t = 1.0f;
      if (!list.isFull()) list.append(contact);
      touched = true;
    }
  }
  return touched;
}

// ============================================================================
// [SECTION] Segment casts
// ============================================================================

namespace {

bool rayCastCircle(Vector2 p, Vector2 q, float r, Vector2 c, PhysRayHitList& list) {
  const Vector2 d = q - p;
  const Vector2 dir = normalizeOrZero(d);
  // Rejects lines passing more than r to one side of the centre before any root is computed.
  // Misses on the other side are caught by the negative discriminant below.
  if (dir.x * (p.y - c.y) - dir.y * (p.x - c.x) > r) return false;
  const float qa = d.dot(d);
  // A segment of zero length is a miss even inside the circle, and qa is a divisor further down.
  if (qa <= 0.0f) return false;
  const Vector2 m = p - c;
  // Solves |m + s * d| = r for the fraction s along the segment. From (-4, 0) to (4, 0) with
  // radius 2 at the origin, qa = 64, qb = -64 and qc = 12, giving s1 = 0.25 and s2 = 0.75.
  const float qb = 2.0f * d.dot(m);
  const float qc = m.dot(m) - r * r;
  const float disc = qb * qb - 4.0f * qa * qc;
  if (disc < 0.0f) return false;
  const float root = std::sqrt(disc);
  const float s1 = (-qb - root) / (2.0f * qa), s2 = (-qb + root) / (2.0f * qa);
  // Both roots beyond the same end mean the circle lies wholly before or after the segment. Roots
  // on either side of the range mean the segment is inside, and the clamps then report 0 to 1.
  if ((s1 < 0.0f && s2 < 0.0f) || (s1 > 1.0f && s2 > 1.0f)) return false;
  PhysRayHit hit;
  hit.m_tEnter = std::clamp(s1, 0.0f, 1.0f);
  hit.m_tExit = std::clamp(s2, 0.0f, 1.0f);
  list.append(hit);
  return true;
}

bool rayCastPolygon(Vector2 p, Vector2 q, const PhysShapePolygon& polygon, Vector2 pos, float angleRad,
                    PhysRayHitList& list) {
  const std::uint32_t n = polygon.getEdgeCount();
  if (n < 2) return false;
  const float c = std::cos(angleRad), s = std::sin(angleRad);
  auto toLocal = [&](Vector2 v) {
    const Vector2 d = v - pos;
    return Vector2{c * d.x + s * d.y, -s * d.x + c * d.y};
  };
  // Moving the two end points into the polygon's frame is cheaper than placing each corner, and
  // fractions along the segment are unchanged by it.
  const Vector2 lp = toLocal(p), lq = toLocal(q);
  const Vector2 segment = lq - lp;
  const std::vector<Vector2>& points = polygon.getPoints();
  bool any = false, facing = false;
  float sMin = 0.0f, sMax = 0.0f;
  for (std::uint32_t i = 0; i < n; ++i) {
    float fraction = 0.0f;
    if (!segmentIntersection(lp, lq, points[i], points[i + 1 < n ? i + 1 : 0], nullptr, &fraction)) continue;
    // True when the segment runs along the edge's outward normal, which means it leaves the
    // polygon there.
    const bool edgeFacing = polygon.getNormals()[i].dot(segment) >= 0.0f;
    if (!any) {
      any = true;
      sMin = sMax = fraction;
      facing = edgeFacing;
    } else if (fraction < sMin) {
      sMin = fraction;
      facing = edgeFacing;
    } else if (fraction > sMax) {
      sMax = fraction;
    }
  }
  if (!any) return false;
  PhysRayHit hit;
  // If the earliest crossing is a way out, the segment started inside and enters at 0. A single
  // way in means it ends inside, so the exit becomes 1: entering at 0.3 gives 0.3 to 1, leaving at
  // 0.6 gives 0 to 0.6. A segment wholly inside crosses no edge and has already returned false.
  hit.m_tEnter = facing ? 0.0f : sMin;
  hit.m_tExit = (sMin == sMax && !facing) ? 1.0f : sMax;
  list.append(hit);
  return true;
}

bool rayCastPolyline(Vector2 p, Vector2 q, const PolyLine& polyline, PhysRayHitList& list) {
  bool any = false;
  PhysRayHit hit;
  for (std::uint32_t j = 0; j + 1 < polyline.getPosCount(); ++j) {
    float fraction = 0.0f;
    if (!segmentIntersection(p, q, polyline.getPosAt(j), polyline.getPosAt(j + 1), nullptr, &fraction))
      continue;
    // One hit covers the whole polyline, from the earliest to the latest crossing, with the edge
    // of each. On equal fractions the lower edge index stays.
    if (!any || fraction < hit.m_tEnter) {
      hit.m_tEnter = fraction;
      hit.m_firstEdge = std::int32_t(j);
    }
    if (!any || fraction > hit.m_tExit) {
      hit.m_tExit = fraction;
      hit.m_lastEdge = std::int32_t(j);
    }
    // Set only after both comparisons, so that the first crossing fills the enter and the exit
    // values alike.
    any = true;
  }
  if (any) list.append(hit);
  return any;
}

}  // namespace

// Chooses the test by the shape's kind. The angle matters only to polygons, and a polyline ignores
// the position too, since its own points are used. Other kinds are never hit.
bool rayCastShape(Vector2 from, Vector2 to, const PhysShape& shape, Vector2 position, PhysRayHitList& list,
                  float angleRad) {
  if (shape.isKindOf(PhysShapeCircle::kClassId)) {
    return rayCastCircle(from, to, static_cast<const PhysShapeCircle&>(shape).getRadius(), position, list);
  }
  if (shape.isKindOf(PhysShapePolyline::kClassId)) {
    const PolyLine* polyline = static_cast<const PhysShapePolyline&>(shape).getPolyline();
    return polyline != nullptr && rayCastPolyline(from, to, *polyline, list);
  }
  if (shape.isKindOf(PhysShapePolygon::kClassId)) {
    return rayCastPolygon(from, to, static_cast<const PhysShapePolygon&>(shape), position, angleRad, list);
  }
  return false;
}

}  // namespace ORV
