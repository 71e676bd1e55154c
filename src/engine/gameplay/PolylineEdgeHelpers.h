#pragma once
// Helpers that reason about polyline edges and collision contacts for actors
// that walk on polylines. testEdgeStick decides whether a moving circle that
// found a contact may stick to (land on) the contact's edge; the character
// physics also uses it as its blocking test.

#include <cstdint>

#include "engine/core/Vector2.h"

namespace ORV {

class GameMaterial_Template;
class PolyLine;
struct PhysContact;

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
