#pragma once
// Small stateless helpers shared by the gameplay components, the gameplay
// managers and the game's own classes: resolving handles to actors and
// polylines, an actor's facing direction and its inverse, keeping an actor in
// its scene's always-active list, the collision switch event, animation end
// tests, matching an event against a model event, fitting an actor's box to
// its linked children, building a collision polygon from points or from an
// animation polyline, and two comparisons.
//
// Handles that designate no live object (the none handle, a stale generation,
// an empty slot, a slot beyond the id server's table) resolve to null here:
// these helpers never stop the program on a handle.
//
// Event copies by serialization and cooked NameId lists are the core's
// copyObjectBySerialization and serializeNameIdVector
// (engine/core/SerializeContainers.h).

#include <cstdint>
#include <vector>

#include "engine/core/IdServer.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PolylineHandles.h"

namespace ORV {

class Actor;
class AnimLightComponent;
class AnimatedComponent;
class Event;
class LinkComponent;
class Pickable;
class PolyLine;
class PolyLineEdge;

// ---- handles ------------------------------------------------------------------

// resolveLiveObject is the id server's (engine/core/IdServer.h), the polyline
// handles' resolvers the physics' (engine/physics/PolylineHandles.h).

/// The actor of handle, or null (see resolveLiveObject).
Actor* resolveActorHandle(ObjectHandle handle);

// ---- facing -------------------------------------------------------------------

/// (cos angle, sin angle), negated when flipped.
Vector2 lookDirectionFromAngle(bool flipped, float angleRad);
/// The actor's facing: lookDirectionFromAngle(its flip flag, its angle).
Vector2 lookDirection(const Actor& actor);
/// The inverse of lookDirectionFromAngle for a unit direction: flipped when
/// x < 0 (the direction is then negated), angle in [-pi/2, pi/2]. A direction
/// that is not of unit length gives a wrong angle: nothing is normalised.
void angleAndFlipFromDirection(Vector2 direction, float& outAngleRad, bool& outFlipped);
/// The actor's position moved by its physics radius along angle - pi/2.
Vector2 actorFootPoint(const Actor& actor);

// ---- scene and events ---------------------------------------------------------

/// Puts the pickable in its scene's always-active list (on) or takes it out;
/// nothing for null, without a scene, or when it is already as asked.
void setAlwaysActiveInScene(Pickable* pickable, bool on);
/// Sends the actor an EventDisableCollision (sender 0) carrying value.
void sendDisableCollisionEvent(Actor& actor, std::int32_t value);
/// With an animated component (its finished test) or else a light one (any
/// playing animation at its end); false with neither.
bool isAnimationFinished(const AnimLightComponent* light, const AnimatedComponent* animated);
/// False for a null model. Otherwise the event must be kind of the model's
/// class; a trigger model also asks for the same activated flag, a generic
/// model the same name, a stick-on-polyline model the same stored value.
bool eventMatchesModel(const Event* model, const Event& event);

// ---- bounds and shapes --------------------------------------------------------

/// Grows the link component owner's box to hold the world boxes of every
/// child that resolves from it (each child's world box is refreshed on the way).
void fitBoundingBoxToLinkedChildren(LinkComponent& link);

/// Where buildPolygonFromPoints writes: a scratch list and the polygon.
struct PolygonBuildTarget {
  std::vector<Vector2> scratch;
  PhysShapePolygon polygon;
};
/// With at least 2 points: the points in the actor's frame (reversed when the
/// actor is flipped) become the polygon's points, unflipped, edges rebuilt.
/// Fewer points leave the target unchanged.
void buildPolygonFromPoints(PolygonBuildTarget& target, const Vector2* worldPoints, std::uint32_t count,
                            const Actor& actor);
/// buildPolygonFromPoints with the posed world points of the animation
/// polyline named polyline; a polyline the animation lacks changes nothing.
void buildPolygonFromAnimPolyline(PolygonBuildTarget& target, NameId polyline,
                                  const AnimLightComponent& light, const Actor& actor);

// ---- comparisons --------------------------------------------------------------

/// 0 when a > b, 2 when a < b, 1 otherwise (equal or unordered). The 45-degree
/// test of two directions is the edge geometry's vectorsWithin45Degrees.
std::int32_t compareFloats3(float a, float b);

}  // namespace ORV
