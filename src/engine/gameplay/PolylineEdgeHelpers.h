#pragma once
// Helpers that reason about polyline edges and collision contacts for actors
// that walk on polylines: how far an actor can walk along a chain of edges
// before a steep drop, how much edge length remains ahead, whether a contact
// may be stuck to (landed on), how the contacts of an attack group by
// receiver along a direction, and the direction class of an edge.
// testEdgeStick is also the character physics' edge-block test.

#include <cstdint>

#include "engine/core/PhysContact.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class GameMaterial_Template;
class PolyLine;
class PolyLineEdge;

/// The contacts of an attack on one receiver's collidable.
struct ContactGroup {
  static constexpr std::uint32_t kCapacity = 15;
  struct Entry {
    PhysContact contact;
    float offset = 0.0f;
  };
  /// The receiver: the contact's owner actor, or its polyline's owner (0 without one).
  std::uint32_t actor = 0;
  /// The contact's polyline; 0 for a contact on an actor's own collidable.
  std::uint32_t polyline = 0;
  std::uint32_t collidable = 0;
  /// Sorted by offset, equal offsets in arrival order.
  Entry entries[kCapacity];
  std::uint32_t count = 0;
};

struct ContactGroupList {
  static constexpr std::uint32_t kCapacity = 20;
  ContactGroup groups[kCapacity];
  std::uint32_t count = 0;
};

/// How far an actor at position on edge can walk (toward the edge's end, or
/// its start when backward) before a descending edge steeper than 45 degrees
/// to the ground and at least minEdgeLength long; across linked polylines,
/// stopping when a loop comes back to the starting edge, or once the run
/// reaches maxDistance (0: no limit; the starting edge always counts whole).
float measureRunAlongEdges(Vector2 position, Vector2 gravityDirection, PolyLine* polyline, std::uint32_t edge,
                           bool backward, float minEdgeLength, float maxDistance);
/// The length left on edge past fraction (0..1) in the walking direction, plus
/// every following edge until the chain ends or comes back to edge.
float remainingLengthAlongEdges(PolyLine* polyline, std::uint32_t edge, bool backward, float fraction);
/// Groups the contacts per receiver collidable, each group's entries sorted by
/// their offset along direction from the shape's minimum, the groups by their
/// first offset. shapePoints are in the actor's frame; outMin and outMax are
/// their extent along direction (0 without points). groups is not cleared
/// first; a full list or group drops further contacts.
void groupContactsAlongDirection(const Actor& actor, Vector2 direction, const Vector2* shapePoints,
                                 std::uint32_t shapePointCount, const PhysContactList& contacts,
                                 ContactGroupList& groups, float& outMin, float& outMax);
/// 1 for an edge within atan 2 of +x (ground-like), 3 within atan 2 of -x, 2 otherwise.
std::int32_t classifyDirectionSector(const PolyLineEdge& edge);

/// True when a circle of radius moving by move may stick to edgeIndex of
/// polyline, found as contact. currentPolyline and currentEdge name the edge
/// the circle sticks to now (handle value and index; -1 for none), distance
/// its place along that edge; up is minus the gravity direction; strict asks
/// that a contact beyond the edge's ends lies on this edge's side of the corner.
bool testEdgeStick(Vector2 edgeStart, Vector2 edgeDirection, const GameMaterial_Template* material,
                   PolyLine* polyline, std::uint32_t edgeIndex, const PhysContact& contact, Vector2 move,
                   std::uint32_t currentPolyline, float edgeLength, float t, float radius, float distance,
                   std::int32_t currentEdge, Vector2 up, bool strict);

}  // namespace ORV
