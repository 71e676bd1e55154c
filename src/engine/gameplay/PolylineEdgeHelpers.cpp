#include "engine/gameplay/PolylineEdgeHelpers.h"

#include <cmath>

#include "engine/core/MathHelpers.h"
#include "engine/core/ObjectHandle.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/GameMaterial_Template.h"
#include "engine/physics/PhysContact.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

Vector2 leftNormal(Vector2 d) { return {-d.y, d.x}; }

/// The corner angle acos(c) of a corner, pi below -1; false when c is above 1.
bool cornerAngle(const EdgeCorner& corner, Vector2 edgeNormal, float& angle) {
  const float c = corner.m_adjacentNormal.dot(edgeNormal);
  if (c > 1.0f) return false;
  angle = c < -1.0f ? kPi : std::acos(c);
  return true;
}

/// Angle between the direction from the corner to centre and the adjacent normal.
float sideAngle(const EdgeCorner& corner, Vector2 center) {
  const Vector2 toCenter = center - corner.m_cornerPoint;
  const float length = toCenter.length();
  const Vector2 unit = length > 0.00001f ? toCenter / length : Vector2();
  return clampedAcos(unit.dot(corner.m_adjacentNormal));
}

}  // namespace

bool testEdgeStick(Vector2 edgeStart, Vector2 edgeDirection, const GameMaterial_Template* material,
                   PolyLine* polyline, std::uint32_t edgeIndex, const PhysContact& contact, Vector2 move,
                   std::uint32_t currentPolyline, float edgeLength, float t, float radius, float distance,
                   std::int32_t currentEdge, Vector2 up, bool strict) {
  // 1. the edge the circle already sticks to
  if (contact.m_edgeIndex == currentEdge && contact.m_ownerId == currentPolyline) return false;
  // 2. the contact must push against the edge's walkable side
  if (edgeDirection.cross(contact.m_normal) >= -0.00001f) return false;
  // 3. grazing contacts outside the radius
  const float dist2 = (contact.m_center - contact.m_point).lengthSquared();
  const float limit = radius * radius - 0.001f;
  const bool still = move.x == 0.0f && move.y == 0.0f;
  if (still) {
    if (dist2 >= limit) return false;
  } else if (dist2 >= limit) {
    if (contact.m_t <= 0.005f) {
      if (contact.m_normal.dot(move) < 0.02f) return false;
    } else if (contact.m_t >= 0.99f) {
      return false;
    }
  }
  // 4. a one-way material is only landed on from its walkable side
  if (material != nullptr && material->m_solid == 0) {
    if (still || edgeDirection.cross(move) >= -0.2f) return false;
  }
  const Vector2 gravity = -up;
  const Vector2 edgeNormal = leftNormal(edgeDirection);
  // 5. a centre beyond the edge's ends, in the neighbour's half of the corner
  const float u = (contact.m_center - edgeStart).dot(edgeDirection);
  if (polyline != nullptr && edgeIndex + 1 < polyline->getPosCount() && (u <= 0.0f || u >= edgeLength)) {
    const bool atStart = u < edgeLength * 0.5f;
    EdgeCorner corner;
    describeEdgeCorner(polyline, polyline->getEdgeAt(edgeIndex), edgeIndex, gravity, atStart, corner, t, distance);
    float angle = 0.0f;
    if (cornerAngle(corner, edgeNormal, angle) && angle != 0.0f) {
      const float g = sideAngle(corner, contact.m_center);
      if (atStart ? g < angle * 0.5f : g > angle * 0.5f) return false;
    }
  }
  // 6. the contact's edge simply continues the current one
  PolyLine* current = nullptr;
  const PolyLineEdge* currentRecord = nullptr;
  resolvePolylineEdge(ObjectHandle(currentPolyline), currentEdge, current, currentRecord);
  if (current != nullptr && currentRecord != nullptr) {
    const bool atStart = currentRecord->m_length * 0.5f > distance;
    EdgeCorner corner;
    describeEdgeCorner(current, *currentRecord, std::uint32_t(currentEdge), gravity, atStart, corner, t, distance);
    const float turn = currentRecord->m_direction.cross(corner.m_adjacentDirection);
    if (corner.m_adjacentPolyline == polyline && corner.m_adjacentEdge == contact.m_edgeIndex && turn >= 0.0f) {
      return false;
    }
  }
  // 7.
  if (!strict) return true;
  // 8. strict: beyond the ends only on this edge's side of a convex corner
  const float c = (contact.m_center - edgeStart).dot(edgeDirection);
  if (c >= 0.0f && c <= edgeLength) return true;
  if (polyline == nullptr || edgeIndex + 1 >= polyline->getPosCount()) return true;
  const bool atStart = c < 0.0f;
  EdgeCorner corner;
  describeEdgeCorner(polyline, polyline->getEdgeAt(edgeIndex), edgeIndex, gravity, atStart, corner, t, distance);
  const float turn = edgeDirection.cross(corner.m_adjacentDirection);
  float angle = 0.0f;
  if (turn <= 0.0f || corner.m_adjacentPolyline == nullptr || !cornerAngle(corner, edgeNormal, angle) ||
      angle == 0.0f) {
    return true;
  }
  const float g = sideAngle(corner, contact.m_center);
  return atStart ? !(g < angle * 0.5f) : !(g > angle * 0.5f);
}

}  // namespace ORV
