/*
 * Decides whether a moving circle may take hold of a polyline edge, measures the edge length ahead
 * of a walker, and sorts attack contacts by receiver and distance. The functions keep no state
 * between calls. The stick test is a row of rejections that asks describeEdgeCorner about the
 * neighbour where a corner matters, while the two length functions hop from edge to edge with
 * adjacentPolylineEdge. An edge index is valid only while index + 1 is below getPosCount, because
 * an edge needs a point at each end.
 */
#include "engine/gameplay/PolylineEdgeHelpers.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/PhysContact.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

namespace {

// Quarter turn counter-clockwise with the length kept: (1, 0) gives (0, 1).
Vector2 leftNormal(Vector2 d) { return {-d.y, d.x}; }

/// The corner angle acos(c) of a corner, pi below -1; false when c is above 1.
bool cornerAngle(const EdgeCorner& corner, Vector2 edgeNormal, float& angle) {
  // For unit normals the dot product is the cosine of the angle between them. Rounding can push it
  // past 1 for parallel normals, where acos would give NaN; the caller then skips its corner test,
  // as it does for an angle of 0.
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
    // Outside the limit, a contact with m_t up to 0.005 needs a move of at least 0.02 along its
    // normal, and values between the two bounds pass. With normal (0, -1), a move of (1, -0.01)
    // gives 0.01 and fails, while (1, -0.05) gives 0.05 and passes.
    if (contact.m_t <= 0.005f) {
      if (contact.m_normal.dot(move) < 0.02f) return false;
    } else if (contact.m_t >= 0.99f) {
      return false;
    }
  }
  // 4. a one-way material is only landed on from its walkable side
  if (material != nullptr && material->m_solid == 0) {
    // For an edge along +x the cross product is simply move.y, so the circle must move down by
    // more than 0.2: -0.3 passes, while -0.1 or a jump from below does not.
    if (still || edgeDirection.cross(move) >= -0.2f) return false;
  }
  const Vector2 gravity = -up;
  const Vector2 edgeNormal = leftNormal(edgeDirection);
  // 5. a centre beyond the edge's ends, in the neighbour's half of the corner
  const float u = (contact.m_center - edgeStart).dot(edgeDirection);
  // With edgeLength 4, a projection u of -0.5 leads to the start corner and 4.5 to the end corner,
  // while 2 skips the test.
  if (polyline != nullptr && edgeIndex + 1 < polyline->getPosCount() && (u <= 0.0f || u >= edgeLength)) {
    const bool atStart = u < edgeLength * 0.5f;
    EdgeCorner corner;
    describeEdgeCorner(polyline, polyline->getEdgeAt(edgeIndex), edgeIndex, gravity, atStart, corner, t,
                       distance);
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
    // Only the corner on the circle's half of the current edge is compared: with length 4,
    // distance 1 takes the start and 3 the end.
    const bool atStart = currentRecord->m_length * 0.5f > distance;
    EdgeCorner corner;
    describeEdgeCorner(current, *currentRecord, std::uint32_t(currentEdge), gravity, atStart, corner, t,
                       distance);
    // Positive when the neighbour's direction is turned counter-clockwise from the current one, 0
    // when parallel. For (1, 0) and (0.6, 0.8) it is 0.8, so that neighbour is refused; (0.6,
    // -0.8) gives -0.8 and goes on.
    const float turn = currentRecord->m_direction.cross(corner.m_adjacentDirection);
    if (corner.m_adjacentPolyline == polyline && corner.m_adjacentEdge == contact.m_edgeIndex &&
        turn >= 0.0f) {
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
  describeEdgeCorner(polyline, polyline->getEdgeAt(edgeIndex), edgeIndex, gravity, atStart, corner, t,
                     distance);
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

namespace ORV {

// ---- runs along edges ---------------------------------------------------------

float measureRunAlongEdges(Vector2 position, Vector2 gravityDirection, PolyLine* polyline, std::uint32_t edge,
                           bool backward, float minEdgeLength, float maxDistance) {
  if (polyline == nullptr || edge + 1 >= polyline->getPosCount()) return 0.0f;
  const PolyLineEdge& start = polyline->getEdgeAt(edge);
  float p = (position - start.m_pos).dot(start.m_direction);
  // A position past either end is pulled onto that end. At 3 on an edge of length 10, the run
  // starts with 7 forward or 3 backward.
  p = p < 0.0f ? 0.0f : (p > start.m_length ? start.m_length : p);
  float run = backward ? p : start.m_length - p;
  const Vector2 g = gravityDirection;
  PolyLine* current = nullptr;
  std::int32_t index = -1;
  adjacentPolylineEdge(polyline, edge, !backward, current, index);
  while (current != nullptr && index >= 0) {
    if (std::uint32_t(index) + 1 >= current->getPosCount()) break;
    // Tested before a whole edge is added, so the result may exceed maxDistance: limit 5, 3
    // measured so far and a next edge of 4 return 7.
    if (maxDistance != 0.0f && run >= maxDistance) break;
    const PolyLineEdge& record = current->getEdgeAt(std::uint32_t(index));
    const Vector2 d = record.m_direction;
    // With gravity (0, -1) this is acos(d.x), the edge's tilt from +x. For d = (0.6, -0.8) it is
    // about 0.927, above pi / 4, and down is 0.8, so a forward walk ends here if the edge is long
    // enough.
    const float w = clampedAcos(g.x * d.y - g.y * d.x);
    const float down = g.dot(d);
    // Walking backward goes against the edge's direction, so the sign that means downhill flips.
    const bool descends = backward ? down < 0.0f : down >= 0.0f;
    if (descends && w > 0.7853982f && record.m_length >= minEdgeLength) break;
    run += record.m_length;
    PolyLine* nextPolyline = nullptr;
    std::int32_t nextIndex = -1;
    adjacentPolylineEdge(current, std::uint32_t(index), !backward, nextPolyline, nextIndex);
    // On a closed chain without a maxDistance, nothing else might end the walk.
    if (nextPolyline == polyline && nextIndex == std::int32_t(edge)) break;
    current = nextPolyline;
    index = nextIndex;
  }
  return run;
}

float remainingLengthAlongEdges(PolyLine* polyline, std::uint32_t edge, bool backward, float fraction) {
  if (polyline == nullptr || edge + 1 >= polyline->getPosCount()) return 0.0f;
  const float length = polyline->getEdgeAt(edge).m_length;
  // The fraction counts from the edge's start: 0.25 of length 10 leaves 7.5 forward and 2.5
  // backward.
  float remaining = length * (backward ? fraction : 1.0f - fraction);
  PolyLine* current = nullptr;
  std::int32_t index = -1;
  adjacentPolylineEdge(polyline, edge, !backward, current, index);
  while (current != nullptr && index >= 0 && std::uint32_t(index) + 1 < current->getPosCount()) {
    // Checked before adding, so in a loop the starting edge contributes its remaining part only.
    // Slope plays no role here, unlike in measureRunAlongEdges.
    if (current == polyline && index == std::int32_t(edge)) break;
    remaining += current->getEdgeAt(std::uint32_t(index)).m_length;
    PolyLine* nextPolyline = nullptr;
    std::int32_t nextIndex = -1;
    adjacentPolylineEdge(current, std::uint32_t(index), !backward, nextPolyline, nextIndex);
    current = nextPolyline;
    index = nextIndex;
  }
  return remaining;
}

// ---- attack contacts ----------------------------------------------------------

namespace {

/// A group's first offset is "before" offset for ordering: strictly greater
/// comes after; within 0.00001 a group on a body (not a phantom) comes after too.
bool groupGoesAfter(const ContactGroup& group, float offset) {
  const float first = group.entries[0].offset;
  if (first > offset) return true;
  // At a tie the new group goes behind phantom groups and ahead of body groups; a collidable that
  // no longer resolves counts as a body.
  if (std::fabs(first - offset) > 0.00001f) return false;
  BaseObject* collidable = resolveLiveObject(ObjectHandle(group.collidable));
  return collidable == nullptr || !collidable->isKindOf(PhysPhantom::kClassId);
}

}  // namespace

void groupContactsAlongDirection(const Actor& actor, Vector2 direction, const Vector2* shapePoints,
                                 std::uint32_t shapePointCount, const PhysContactList& contacts,
                                 ContactGroupList& groups, float& outMin, float& outMax) {
  outMin = 0.0f;
  outMax = 0.0f;
  // The first point seeds both bounds. Starting from 0 would give a wrong minimum for projections
  // such as 2 and 5.
  for (std::uint32_t i = 0; i < shapePointCount; ++i) {
    const float along = direction.dot(shapePoints[i]);
    if (i == 0 || along < outMin) outMin = along;
    if (i == 0 || along > outMax) outMax = along;
  }
  const std::uint32_t self = actor.getHandle().value();
  const Vector3 pos = actor.getPos();
  const float c = std::cos(actor.getAngle());
  const float s = std::sin(actor.getAngle());
  const std::uint32_t count =
      contacts.m_count < PhysContactList::kCapacity ? contacts.m_count : PhysContactList::kCapacity;
  for (std::uint32_t i = 0; i < count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_ownerId == self) continue;
    if (resolveLiveObject(ObjectHandle(contact.m_collidable)) == nullptr) continue;
    BaseObject* owner = resolveLiveObject(ObjectHandle(contact.m_ownerId));
    if (owner == nullptr) continue;
    std::uint32_t receiver = 0;
    std::uint32_t polylineHandle = 0;
    if (owner->isKindOf(PolyLine::kClassId)) {
      PolyLine* polyline = static_cast<PolyLine*>(owner);
      // The sign is tested before the cast: -1 would become the largest unsigned value, wrap to 0
      // after + 1 and slip through the bounds test.
      if (contact.m_edgeIndex < 0 || std::uint32_t(contact.m_edgeIndex) + 1 >= polyline->getPosCount())
        continue;
      receiver = polyline->getOwner() != nullptr ? polyline->getOwner()->getHandle().value() : 0u;
      polylineHandle = polyline->getHandle().value();
    } else if (owner->isKindOf(Actor::kClassId)) {
      receiver = owner->getHandle().value();
    } else {
      continue;
    }
    const float dx = contact.m_point.x - pos.x;
    const float dy = contact.m_point.y - pos.y;
    // Undoes the actor's position and rotation, because direction and shapePoints are in its
    // frame. At a quarter turn c is 0 and s is 1, so a contact at (0, 2) from the actor becomes
    // (2, 0).
    const Vector2 local(dx * c + dy * s, dy * c - dx * s);
    const float offset = direction.dot(local) - outMin;

    ContactGroup* group = nullptr;
    for (std::uint32_t g = 0; g < groups.count; ++g) {
      if (groups.groups[g].actor == receiver && groups.groups[g].collidable == contact.m_collidable) {
        group = &groups.groups[g];
        break;
      }
    }
    if (group != nullptr) {
      if (group->count >= ContactGroup::kCapacity) continue;
      std::uint32_t at = 0;
      while (at < group->count && !(group->entries[at].offset > offset)) ++at;
      // Shifts from the back so that no entry is overwritten before it is copied. With offsets 1
      // and 3 held, a new 1 lands at index 1, behind its equal.
      for (std::uint32_t k = group->count; k > at; --k) group->entries[k] = group->entries[k - 1];
      group->entries[at] = {contact, offset};
      ++group->count;
      continue;
    }
    if (groups.count >= ContactGroupList::kCapacity) continue;
    std::uint32_t at = 0;
    while (at < groups.count && !groupGoesAfter(groups.groups[at], offset)) ++at;
    for (std::uint32_t k = groups.count; k > at; --k) groups.groups[k] = groups.groups[k - 1];
    ContactGroup& created = groups.groups[at];
    // The slot may still hold a copy of the group just shifted up, so it is reset before being
    // filled.
    created = ContactGroup();
    created.actor = receiver;
    created.polyline = polylineHandle;
    created.collidable = contact.m_collidable;
    created.entries[0] = {contact, offset};
    created.count = 1;
    ++groups.count;
  }
}

std::int32_t classifyDirectionSector(const PolyLineEdge& edge) {
  // Dropping the sign treats rising and falling edges alike: (0.6, 0.8) and (0.6, -0.8) both give
  // about 0.927 and class 1, (0, 1) gives 1.571 and class 2, (-1, 0) gives pi and class 3.
  const float a = std::fabs(normalizeAngle(signedAngleBetween(edge.m_direction, Vector2(1.0f, 0.0f))));
  if (a < 1.1071488f) return 1;
  if (a < 2.0344439f) return 2;
  return 3;
}

}  // namespace ORV
