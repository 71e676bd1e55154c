/*
 * Works out the geometry of polyline edges: which edge is next, where an edge lies partway through
 * a move, what corner two edges form and how steep an edge is against gravity.
 * adjacentPolylineEdge is the one way from an edge to its neighbour; the corner description and
 * both walks use it, so loops and linked polylines are treated alike. No state is kept between
 * calls, and larger results go to out parameters. Angles come from components and cross products
 * passed to clampedAcos, so directions have to be unit vectors.
 */
#include "engine/physics/EdgeGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathHelpers.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

// A quarter turn counterclockwise: an edge running right, (1, 0), has its normal up, (0, 1).
Vector2 leftNormal(Vector2 d) { return {-d.y, d.x}; }

// n points make n - 1 edges; the test keeps an empty polyline from wrapping the unsigned count
// round to a huge number.
std::uint32_t edgeCount(const PolyLine& polyline) {
  const std::uint32_t points = polyline.getPosCount();
  return points > 0 ? points - 1 : 0;
}

}  // namespace

// Rounding can push the product of two unit vectors just past 1, where std::acos would return NaN.
float clampedAcos(float x) {
  if (x > 1.0f) return 0.0f;
  if (x < -1.0f) return kPi;
  return std::acos(x);
}

// acos gives the size and y the sign: (0, 1) is pi/2 and (0, -1) is -pi/2. A y of zero takes the
// negative branch, so (-1, 0) is -pi.
float signedAngleOf(Vector2 direction) {
  const float a = clampedAcos(direction.x);
  return direction.y > 0.0f ? a : -a;
}

bool vectorsWithin45Degrees(Vector2 a, Vector2 b) {
  return std::fabs(angleDelta(signedAngleOf(a), signedAngleOf(b))) <= 0.7853982f;
}

bool adjacentPolylineEdge(PolyLine* polyline, std::uint32_t edge, bool forward, PolyLine*& outPolyline,
                          std::int32_t& outEdge) {
  // Cleared first, so a failed search leaves null and -1.
  outPolyline = nullptr;
  outEdge = -1;
  if (polyline == nullptr) return false;
  const std::uint32_t count = edgeCount(*polyline);
  if (forward) {
    // With four points the edges are 0 to 2: edge 1 leads to 2, and edge 2 leads to 0 on a loop or
    // to edge 0 of the next polyline otherwise. A linked polyline needs two points to have an edge
    // at all.
    if (edge + 1 < count) {
      outPolyline = polyline;
      outEdge = std::int32_t(edge + 1);
    } else if (polyline->isLoop()) {
      outPolyline = polyline;
      outEdge = 0;
    } else if (PolyLine* next = polyline->getNext(); next != nullptr && next->getPosCount() >= 2) {
      outPolyline = next;
      outEdge = 0;
    }
  } else {
    if (edge > 0) {
      outPolyline = polyline;
      outEdge = std::int32_t(edge - 1);
    } else if (polyline->isLoop() && count > 0) {
      outPolyline = polyline;
      outEdge = std::int32_t(count - 1);
    } else if (PolyLine* previous = polyline->getPrevious();
               previous != nullptr && previous->getPosCount() >= 2) {
      outPolyline = previous;
      outEdge = std::int32_t(edgeCount(*previous) - 1);
    }
  }
  return outPolyline != nullptr;
}

void edgeGeometryAt(const PolyLine& polyline, const PolyLineEdge& record, std::uint32_t edge,
                    Vector2& outStart, Vector2& outVector, Vector2& outDirection, float& outLength, float t) {
  const PhysShapePolyline* shape = polyline.getShape();
  // At t = 1, or on a shape that does not move, the record already holds the answer. Smaller t
  // blends from the previous polyline, with t = 0 giving the old position.
  if (t != 1.0f && shape != nullptr && shape->isKindOf(PhysShapeMovingPolyline::kClassId)) {
    const auto* moving = static_cast<const PhysShapeMovingPolyline*>(shape);
    const PolyLine& previous = moving->getPreviousPolyline();
    // The previous polyline may have fewer points, so the index is checked before its edge is
    // read.
    if (moving->hasChanged() && edge < previous.getPosCount()) {
      const PolyLineEdge& before = previous.getEdgeAt(edge);
      // Both end points are blended and the rest derived from them, since a blended direction
      // would not stay unit length. A start moved from (0, 0) to (4, 0) lies at (1, 0) for t =
      // 0.25.
      const Vector2 start = before.m_pos + (record.m_pos - before.m_pos) * t;
      const Vector2 beforeEnd = before.m_pos + before.m_vector;
      const Vector2 end = beforeEnd + ((record.m_pos + record.m_vector) - beforeEnd) * t;
      outStart = start;
      outVector = end - start;
      outLength = outVector.length();
      // Blended ends can meet, and the direction is then zero instead of a division by almost
      // nothing.
      outDirection = outLength > 1e-5f ? outVector / outLength : Vector2();
      return;
    }
  }
  outStart = record.m_pos;
  outVector = record.m_vector;
  outDirection = record.m_direction;
  outLength = record.m_length;
}

// Describes the corner at one end of an edge, both edges taken at the same t. The polyline must
// not be null, as it is dereferenced even when no neighbour is found.
void describeEdgeCorner(PolyLine* polyline, const PolyLineEdge& record, std::uint32_t edge,
                        Vector2 gravityDirection, bool atStart, EdgeCorner& out, float t, float distance) {
  PolyLine* adjacent = nullptr;
  std::int32_t adjacentEdge = -1;
  adjacentPolylineEdge(polyline, edge, !atStart, adjacent, adjacentEdge);
  Vector2 p, v, d;
  float length = 0.0f;
  edgeGeometryAt(*polyline, record, edge, p, v, d, length, t);

  if (adjacent != nullptr) {
    Vector2 start, vector, direction;
    float adjacentLength = 0.0f;
    edgeGeometryAt(*adjacent, adjacent->getEdgeAt(std::uint32_t(adjacentEdge)), std::uint32_t(adjacentEdge),
                   start, vector, direction, adjacentLength, t);
    out.m_adjacentPolyline = adjacent;
    out.m_adjacentEdge = adjacentEdge;
    out.m_adjacentStart = start;
    out.m_adjacentDirection = direction;
    out.m_adjacentNormal = leftNormal(direction);
    out.m_adjacentLength = adjacentLength;
    out.m_adjacentAngle = signedAngleOf(direction);
  } else {
    // a missing neighbour is a virtual edge of length 1 along gravity; its
    // angles are those of a straight-down gravity whatever g is
    out.m_adjacentPolyline = nullptr;
    out.m_adjacentEdge = -1;
    out.m_adjacentLength = 1.0f;
    // The virtual edge keeps the polyline's running order: it rises into the start or drops from
    // the end. With gravity (0, -1) and a start at (5, 2) it runs from (5, 1) up to (5, 2).
    if (atStart) {
      out.m_adjacentDirection = -gravityDirection;
      out.m_adjacentStart = p + gravityDirection;
      out.m_adjacentAngle = kPi * 0.5f;
    } else {
      out.m_adjacentDirection = gravityDirection;
      out.m_adjacentStart = p + v;
      out.m_adjacentAngle = -kPi * 0.5f;
    }
    out.m_adjacentNormal = leftNormal(out.m_adjacentDirection);
  }

  Vector2 before, after;
  // Before and after follow the polyline's order at either end, so the sign of the cross product
  // means the same turn in both cases.
  if (atStart) {
    before = out.m_adjacentDirection;
    after = d;
    out.m_cornerPoint = p;
    out.m_distanceFromCorner = std::fabs(distance);
  } else {
    before = d;
    after = out.m_adjacentDirection;
    out.m_cornerPoint = p + v;
    // Positive once past the end: distance 5.5 on an edge of length 5 gives 0.5. At the start,
    // -0.5 gives 0.5 too.
    out.m_distanceFromCorner = distance - length;
  }
  out.m_normalBefore = leftNormal(before);
  out.m_normalAfter = leftNormal(after);
  // The cosine of the angle between the two edges as seen from the corner: -1 for a straight line,
  // 0 for a right angle, 1 for doubling back. The cross product is positive for a right turn: (1,
  // 0) then (0, -1) gives 1.
  out.m_cornerCos = std::clamp(-before.dot(after), -1.0f, 1.0f);
  out.m_cornerCross = after.x * before.y - after.y * before.x;
}

std::uint32_t edgeOrientationClass(Vector2 edgeDirection, Vector2 gravityDirection) {
  // With gravity (0, -1), an edge running right gives 1 and angle 0 (ground), a vertical one gives
  // pi/2 (wall), and one running left gives pi (ceiling). The limits are about 63.4 and 116.6
  // degrees.
  const float x = gravityDirection.x * edgeDirection.y - gravityDirection.y * edgeDirection.x;
  const float a = clampedAcos(x);
  if (a <= 1.1070623f) return 0;
  if (a <= 2.0343556f) return 1;
  return 2;
}

bool edgesWithin45Degrees(const PolyLineEdge& a, const PolyLineEdge& b) {
  return std::fabs(angleDelta(signedAngleOf(b.m_direction), signedAngleOf(a.m_direction))) <= 0.7853982f;
}

float edgeMaterialFactor(const PolyLineEdge& record) {
  const GameMaterial* material = GameMaterial::findMaterial(record.m_gameMaterial);
  // An edge whose material is not found gets the neutral factor 1.
  return material != nullptr ? material->m_friction : 1.0f;
}

bool findEdgeAheadInAngleRange(Vector2 point, PolyLine* polyline, std::uint32_t edge, bool backward,
                               Vector2 reference, PolyLine** outPolyline, std::int32_t* outEdge,
                               float distance, float minAngle, float maxAngle) {
  // A false result has two forms: the starting edge stays in the outputs when the distance runs
  // out, and null and -1 replace it when the line ends. The starting edge's own angle is not
  // tested.
  if (outPolyline != nullptr) *outPolyline = polyline;
  if (outEdge != nullptr) *outEdge = std::int32_t(edge);
  if (polyline == nullptr || edge + 1 >= polyline->getPosCount()) return false;
  const PolyLineEdge& start = polyline->getEdgeAt(edge);
  const float s = std::clamp((point - start.m_pos).dot(start.m_direction), 0.0f, start.m_length);
  // Counts what is left of the starting edge: at 4 on a length of 10, 6 forward or 4 backward.
  float walked = backward ? s : start.m_length - s;
  PolyLine* current = polyline;
  std::uint32_t currentEdge = edge;
  // a loop is walked at most once around
  std::uint32_t guard = 0;
  const std::uint32_t maxSteps = 1u << 16;
  // walked reaches to the near corner of the next edge, so an edge that begins within distance
  // counts even if it extends beyond. The step cap ends the walk even if edges of zero length add
  // nothing.
  while (walked < distance && guard++ < maxSteps) {
    PolyLine* next = nullptr;
    std::int32_t nextEdge = -1;
    if (!adjacentPolylineEdge(current, currentEdge, !backward, next, nextEdge)) {
      if (outPolyline != nullptr) *outPolyline = nullptr;
      if (outEdge != nullptr) *outEdge = -1;
      return false;
    }
    const PolyLineEdge& record = next->getEdgeAt(std::uint32_t(nextEdge));
    const Vector2 d = record.m_direction;
    // The absolute value folds opposite directions together, so the angle lies between 0 and pi/2.
    const float o = clampedAcos(std::fabs(reference.x * d.y - reference.y * d.x));
    if (minAngle <= o && o <= maxAngle) {
      if (outPolyline != nullptr) *outPolyline = next;
      if (outEdge != nullptr) *outEdge = nextEdge;
      return true;
    }
    walked += record.m_length;
    current = next;
    currentEdge = std::uint32_t(nextEdge);
  }
  return false;
}

bool measureNonGroundRun(bool backward, Vector2 point, PolyLine* polyline, std::uint32_t edge,
                         Vector2 gravityDirection, float& outDistance, Vector2& outPoint, float limit) {
  // About 65 degrees, slightly above the ground limit of edgeOrientationClass, so an edge at 64
  // degrees is a wall there but starts no run here.
  constexpr float kSteep = 1.134464f;
  if (polyline == nullptr || edge + 1 >= polyline->getPosCount()) return false;
  const Vector2 g = gravityDirection;
  auto steepness = [g](Vector2 d) { return clampedAcos(g.x * d.y - g.y * d.x); };
  const PolyLineEdge& first = polyline->getEdgeAt(edge);
  // On a false return the outputs are left untouched.
  if (!(steepness(first.m_direction) > kSteep)) return false;
  const float s = std::clamp((point - first.m_pos).dot(first.m_direction), 0.0f, first.m_length);
  float h = backward ? s : first.m_length - s;
  PolyLine* current = polyline;
  std::uint32_t currentEdge = edge;
  std::uint32_t guard = 0;
  const std::uint32_t maxSteps = 1u << 16;
  // The limit is tested before an edge is added, so the result may exceed it: 2 left on the first
  // edge, then edges of 3 and 4 with a limit of 4, gives 5.
  while (h < limit && guard++ < maxSteps) {
    PolyLine* next = nullptr;
    std::int32_t nextEdge = -1;
    if (!adjacentPolylineEdge(current, currentEdge, !backward, next, nextEdge)) break;
    const PolyLineEdge& record = next->getEdgeAt(std::uint32_t(nextEdge));
    if (steepness(record.m_direction) < kSteep) break;
    current = next;
    currentEdge = std::uint32_t(nextEdge);
    h += record.m_length;
  }
  outDistance = h;
  const PolyLineEdge& last = current->getEdgeAt(currentEdge);
  // The far end of the last edge in the walking direction, which may lie on another polyline than
  // the one passed in.
  outPoint = backward ? last.m_pos : last.m_pos + last.m_vector;
  return true;
}

}  // namespace ORV
