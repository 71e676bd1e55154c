#pragma once
// CharacterPhysics: what a player controller may ask of and tell the character
// physics (StickToPolylinePhysComponent) it drives, one named call each. The
// controller sees no fields: the settings a controller writes (the wall run,
// the held fall, the water, the friction and speed scales, the ground probe)
// are calls here, and the rest of the physics stays the physics' own.
//
// Units: positions and lengths in world units, times in seconds, speeds in
// units a second, forces in units a second squared (the physics weighs every
// body 1: a force f held for one step of dt changes the speed by f * dt),
// angles in radians. "This step" is the physics' next update, which takes the
// pending force once and empties it.
//
// A controller holds one of these for the physics of its actor (the engine's
// PlayerControllerComponent binds it when the actor loads); a controller
// without a character physics has none.

#include <cstdint>

#include "engine/core/PhysContact.h"
#include "engine/core/Vector2.h"

namespace ORV {

class PolyLine;
class PolyLineEdge;
class StickToPolylinePhysComponent;

class CharacterPhysics final {
 public:
  explicit CharacterPhysics(StickToPolylinePhysComponent& body) : m_body(body) {}
  CharacterPhysics(const CharacterPhysics&) = delete;
  CharacterPhysics& operator=(const CharacterPhysics&) = delete;

  // ---- motion
  /// The speed (units a second).
  Vector2 getSpeed() const;
  void setSpeed(Vector2 speed);
  /// The force pending for this step (units a second squared).
  Vector2 getForce() const;
  void setForce(Vector2 force);
  /// Adds to the pending force.
  void addForce(Vector2 force);
  /// How far the last update moved the actor (units).
  Vector2 getLastMove() const;
  /// The speed and angle-rate histories start again (their averages read the new motion only).
  void resetMotionHistory();
  /// The actor's angle follows its edge at once, not eased.
  void resetAngleSmoothing();
  /// The world's gravity at the actor before the multiplier (units a second squared).
  Vector2 getRawGravity() const;
  /// The share of the world's gravity that pulls the body (1 the whole, 0 none).
  float getGravityMultiplier() const;
  void setGravityMultiplier(float multiplier);
  /// The share of the force fields' push that reaches the body (1 the whole).
  void setForceFieldMultiplier(float multiplier);
  /// The speed limits (units a second): stuck to an edge, and in the air across and along gravity.
  void setSpeedLimits(float stuckLimit, float airLimitAcross, float airLimitAlong);
  void clearSpeedLimits();
  /// The speed is scaled by this every update (1, 1: kept).
  void setSpeedScale(Vector2 scale);
  /// The edge's friction is scaled by this (1: the edge's own).
  void setFrictionScale(float scale);
  /// The template's air friction is scaled by this (0: no air friction).
  void setAirFrictionScale(float scale);
  /// The body's radius (units) and weight, both with the actor's scale.
  float getScaledRadius() const;
  float getScaledWeight() const;
  /// The radius is the template's times this factor (and the actor's scale).
  void setRadiusFactor(float factor);
  /// The part of the forces that presses the body into its edge (units a second squared).
  float getNormalForce() const;

  // ---- the edge it is stuck to
  bool isStuck() const;
  /// The polyline and edge it is stuck to (null, 0 and -1 in the air).
  PolyLine* getCurrentPolyline() const;
  const PolyLineEdge* getCurrentEdge() const;
  std::uint32_t getPolylineHandle() const;
  std::int32_t getEdgeIndex() const;
  /// The current edge's unit direction, as last updated, and eased over the last updates.
  Vector2 getEdgeDirection() const;
  Vector2 getSmoothedEdgeDirection() const;
  /// Its place along the current edge from the edge's start (units), and the same counting the arc of a
  /// corner it rolls around (below 0 or past the edge's length there).
  float getDistance() const;
  float getDistanceAlongEdge() const;
  /// What an edge of that unit direction is under this gravity: 0 ground, 1 wall, 2 ceiling.
  std::uint32_t getEdgeOrientation(Vector2 edgeDirection) const;
  /// The steepest ground (radians from level): a steeper edge is a wall.
  float getGroundAngleLimit() const;
  /// The contacts of the last move against the world.
  const PhysContactList& getContacts() const;
  /// Lets go of its edge (force: even while the edge would keep it).
  void unstickFromEdge(bool force);
  void stickToEdge(PolyLine* polyline, std::int32_t edgeIndex);
  /// Moves along the current edge by distance (units; negative: backward).
  void moveAlongEdge(float distance);
  /// Puts the body onto the ground under it, when there is ground close below.
  void snapToGround();

  // ---- on and off
  /// A disabled body does not move the actor. unstickNow lets go of the edge at once; clearLists
  /// forgets the edges it ignores and passes through.
  void setDisabled(bool disabled);
  void setDisabled(bool disabled, bool unstickNow, bool clearLists);
  bool isDisabled() const;
  /// Off: it moves through the world without colliding.
  void setCollide(bool on);
  /// On: it sticks to no edge, and a reload does not snap it to the ground.
  void setNoStick(bool on);
  bool isNoStick() const;

  // ---- the wall run
  /// On: it sticks to walls and ceilings as to ground, and runs along them.
  void setWallRun(bool on);
  bool isWallRun() const;
  /// On: a wall run lets go at a convex corner that turns down.
  void setWallRunLeavesOnConvexDown(bool on);
  /// On: gravity pulls it along a wall it runs on; off, a wall holds it still.
  void setWallRunGravity(bool on);
  /// The way a wall run takes a wall it meets (its x: the side; zero: either).
  void setWallRunDirection(Vector2 direction);

  // ---- the controller's own marks, kept with the body (the physics does not read them)
  /// The fall is held (after a hover or a stomp, until its delay ends): no wall slide meanwhile.
  void setFallHold(bool on);
  bool isFallHeld() const;
  /// It is in water.
  void setInWater(bool on);
  /// It may look for ground under it (off in water and for a soul).
  void setGroundProbe(bool on);

 private:
  StickToPolylinePhysComponent& m_body;
};

}  // namespace ORV
