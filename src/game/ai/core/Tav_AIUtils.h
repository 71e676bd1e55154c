#pragma once
// Free helpers shared by the game's AI components and behaviours: a ground
// probe that finds the terrain edge around an actor (moving platforms swept
// between frames), a soft repulsion from a point, the six-way snap of a
// direction, the swept hit shape of an animation polyline, the swim
// polyline changes of a swimming behaviour and the test for actors running an
// excluded behaviour. They keep no state; probes use fixed
// contact lists on the stack.

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class AnimLightComponent;
class PhysShapePolygon;
class PolyLineEdge;

/// The first terrain edge a circle of radius at the actor touches that the
/// actor could stand on: solid (or the accepted edge, as the edge index of the
/// actor's current polyline), not excluded from ground probes, on a polyline
/// that is not the actor's own and whose owner lets it stick. A moving
/// polyline counts when the edge swept through the actor's centre since the
/// last frame or lies within the radius; the skip handle's moving polyline is
/// ignored. Null when none; an owner refusing the stick ends the probe.
const PolyLineEdge* findGroundEdgeAround(const Actor& actor, ObjectHandle skipPolyline,
                                         const PolyLineEdge* acceptedEdge, float radius);

/// The ground probe of findGroundEdgeAround keeping only an edge that presses
/// on the actor against the ground edge it stands on (the accepted edge; none
/// when airborne): the edge's face looks at the actor's centre, which lies across
/// from the edge and not past its ends (a moving edge may also have swept
/// through the centre), and turns against the ground's. The crush tests use it:
/// the back of an edge, a step's free corner and a step up pass into a
/// character and never crush it. The edge's polyline and index go to the
/// outputs given.
const PolyLineEdge* findEdgePressingOn(const Actor& actor, ObjectHandle skipPolyline,
                                       const PolyLineEdge* ground, float radius,
                                       ObjectHandle* polylineOut = nullptr,
                                       std::int32_t* edgeIndexOut = nullptr);

/// The push that moves the actor away from a point: along the way out,
/// fading with distance inside its AI radius plus extraRadius, and fading to
/// nothing for an actor already moving away at referenceSpeed. (0, 0) without
/// physics, without an AI radius or outside the reach.
Vector2 computeAIRepulsion(const Actor& actor, Vector2 fromPoint, float extraRadius, float referenceSpeed,
                           float strength);

/// The unit direction from `from` to `to` snapped to one of six sectors:
/// right, up-right, up-left, left, down-left, down-right (straight up and down
/// fall into the diagonals; the zero vector gives right).
Vector2 snapDirectionToSectors(Vector2 from, Vector2 to);

/// Rebuilds polygon as the area the animation polyline swept since the last
/// call (in the actor's frame, the same winding flipped or not). False on the
/// first call (it only remembers the points), without two points, or when
/// the point count changed (the remembered points restart).
bool buildSweptPolylineShape(const Actor& actor, const AnimLightComponent& light, NameId polyline,
                             PhysShapePolygon& polygon, std::vector<Vector2>& scratch,
                             std::vector<Vector2>& previous);

/// True when the actor's AI owns a behaviour named 0x6980a81f.
bool hasExcludedBehavior(const Actor& actor);

class PolyLine;

/// What a swimming AI behaviour keeps of the water it swims in: the swim
/// polyline (0: none), the speed-limit factor it gave the physics, whether it
/// applies the water's material, and its template's gravity multiplier in water.
struct AISwimState {
  ObjectHandle polyline{0u};
  float speedLimitFactor = 0.0f;
  bool applyMaterial = false;
  float swimGravityMultiplier = 1.0f;
};

/// The swimmer moves into another swim polyline (0: out of the water): the
/// old water's event target hears it leave, then the new one's hears it
/// enter, and the new water's material applies when the state asks for it.
/// Nothing when the polyline is the one it is in.
void changeSwimPolyline(Actor& actor, AISwimState& swim, ObjectHandle polyline);
/// In water (polyline not null): the physics takes the material's speed-limit
/// factor (1 without a material) and the swim gravity, and stops sticking to
/// edges. Out of it: no speed limit, the physics template's gravity, sticking again.
void applySwimMaterial(Actor& actor, AISwimState& swim, const PolyLine* polyline);

}  // namespace ORV

namespace ORV {

class AnimatedComponent;

/// Writes the value into the animated component's input of that name; nothing
/// without the component or the input.
void setAnimInputU32(AnimatedComponent* animated, NameId input, std::uint32_t value);
void setAnimInputFloat(AnimatedComponent* animated, NameId input, float value);

}  // namespace ORV
