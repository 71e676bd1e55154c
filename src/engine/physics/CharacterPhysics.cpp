/*
 * Forwards every call to the one StickToPolylinePhysComponent held by reference, so that a
 * controller can drive the body without seeing its fields. Nothing is kept here: a getter asks the
 * body at the time of the call, and a setter hands its value on at once. Some calls go to a method
 * of the body, while the scales, the wall run switches and the controller's marks are written
 * straight into its members. The body has to outlive this object, which does not own it.
 */
#include "engine/physics/CharacterPhysics.h"

#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

// ---- motion ------------------------------------------------------------------------

Vector2 CharacterPhysics::getSpeed() const { return m_body.getSpeed(); }
void CharacterPhysics::setSpeed(Vector2 speed) { m_body.setSpeed(speed); }
Vector2 CharacterPhysics::getForce() const { return m_body.getForce(); }
// Replaces the whole pending force, including what others added for this step; addForce keeps it.
void CharacterPhysics::setForce(Vector2 force) { m_body.setForce(force); }
// Reads the pending force and writes back the sum: (0, -10) pending plus (3, 0) leaves (3, -10).
// As the physics empties it after a step, a lasting push has to be added again each step.
void CharacterPhysics::addForce(Vector2 force) { m_body.setForce(m_body.getForce() + force); }
Vector2 CharacterPhysics::getLastMove() const { return m_body.getLastMove(); }
void CharacterPhysics::resetMotionHistory() { m_body.resetMotionHistory(); }
void CharacterPhysics::resetAngleSmoothing() { m_body.resetAngleSmoothing(); }
Vector2 CharacterPhysics::getRawGravity() const { return m_body.getRawGravity(); }
float CharacterPhysics::getGravityMultiplier() const { return m_body.getGravityMultiplier(); }
void CharacterPhysics::setGravityMultiplier(float multiplier) { m_body.setGravityMultiplier(multiplier); }
void CharacterPhysics::setForceFieldMultiplier(float multiplier) {
  m_body.setForceFieldMultiplier(multiplier);
}

// All three are floats, so arguments in the wrong order still compile: stuck first, then across
// gravity, then along it.
void CharacterPhysics::setSpeedLimits(float stuckLimit, float airLimitAcross, float airLimitAlong) {
  m_body.setSpeedLimits(stuckLimit, airLimitAcross, airLimitAlong);
}

void CharacterPhysics::clearSpeedLimits() { m_body.clearSpeedLimits(); }
// Stored without a range check. It applies at every update and so compounds: 0.5 leaves a quarter
// of the speed after two updates.
void CharacterPhysics::setSpeedScale(Vector2 scale) { m_body.m_speedScale = scale; }
void CharacterPhysics::setFrictionScale(float scale) { m_body.m_frictionScale = scale; }
void CharacterPhysics::setAirFrictionScale(float scale) { m_body.m_airFrictionScale = scale; }
float CharacterPhysics::getScaledRadius() const { return m_body.getScaledRadius(); }
float CharacterPhysics::getScaledWeight() const { return m_body.getScaledWeight(); }
// The factor applies to the template's radius, not the current one, so repeated calls do not
// multiply up.
void CharacterPhysics::setRadiusFactor(float factor) { m_body.setRadiusFactor(factor); }
float CharacterPhysics::getNormalForce() const { return m_body.getNormalForce(); }

// ---- the edge it is stuck to -------------------------------------------------------

bool CharacterPhysics::isStuck() const { return m_body.isStuck(); }
// The pointer is null in the air, so test it or isStuck() before using it.
PolyLine* CharacterPhysics::getCurrentPolyline() const { return m_body.getCurrentPolyline(); }
const PolyLineEdge* CharacterPhysics::getCurrentEdge() const { return m_body.getCurrentEdge(); }
std::uint32_t CharacterPhysics::getPolylineHandle() const { return m_body.getPolylineHandle(); }
std::int32_t CharacterPhysics::getEdgeIndex() const { return m_body.getEdgeIndex(); }
Vector2 CharacterPhysics::getEdgeDirection() const { return m_body.getEdgeDirection(); }
Vector2 CharacterPhysics::getSmoothedEdgeDirection() const { return m_body.getSmoothedEdgeDirection(); }
float CharacterPhysics::getDistance() const { return m_body.getDistance(); }
float CharacterPhysics::getDistanceAlongEdge() const { return m_body.getDistanceAlongEdge(); }

// Takes any unit direction, not just that of the current edge, so an edge ahead can be classed
// before the body reaches it.
std::uint32_t CharacterPhysics::getEdgeOrientation(Vector2 edgeDirection) const {
  return m_body.getEdgeOrientation(edgeDirection);
}

float CharacterPhysics::getGroundAngleLimit() const { return m_body.getGroundAngleLimit(); }
// This is a reference to the body's own list, not a copy; copy the contacts that must outlast its
// next update.
const PhysContactList& CharacterPhysics::getContacts() const { return m_body.getContacts(); }
// Without force the edge may keep the body, so check isStuck() afterwards if the release matters.
void CharacterPhysics::unstickFromEdge(bool force) { m_body.unstickFromEdge(force); }

void CharacterPhysics::stickToEdge(PolyLine* polyline, std::int32_t edgeIndex) {
  m_body.stickToEdge(polyline, edgeIndex);
}

void CharacterPhysics::moveAlongEdge(float distance) { m_body.moveAlongEdge(distance); }
void CharacterPhysics::snapToGround() { m_body.snapToGround(); }

// ---- on and off --------------------------------------------------------------------

void CharacterPhysics::setDisabled(bool disabled) { m_body.setDisabled(disabled); }

// The short form leaves the choice about the edge and the lists to the body; this one makes the
// caller state it.
void CharacterPhysics::setDisabled(bool disabled, bool unstickNow, bool clearLists) {
  m_body.setDisabled(disabled, unstickNow, clearLists);
}

bool CharacterPhysics::isDisabled() const { return m_body.isDisabled(); }
// The body holds its switches as integers, so a bool is stored as 1 or 0 and read back by
// comparing with 0.
void CharacterPhysics::setCollide(bool on) { m_body.m_collide = on ? 1u : 0u; }
void CharacterPhysics::setNoStick(bool on) { m_body.m_noStick = on ? 1u : 0u; }
bool CharacterPhysics::isNoStick() const { return m_body.m_noStick != 0; }

// ---- the wall run ------------------------------------------------------------------

void CharacterPhysics::setWallRun(bool on) { m_body.m_wallRun = on ? 1u : 0u; }
bool CharacterPhysics::isWallRun() const { return m_body.m_wallRun != 0; }
// Sets this switch alone and does not start a wall run; setWallRun does that.
void CharacterPhysics::setWallRunLeavesOnConvexDown(bool on) {
  m_body.m_wallRunLeaveOnConvexDown = on ? 1u : 0u;
}
void CharacterPhysics::setWallRunGravity(bool on) { m_body.m_wallRunGravity = on ? 1u : 0u; }
// Stored as given, not normalized. Zero is a valid value, so a caller that normalizes has to let
// it through.
void CharacterPhysics::setWallRunDirection(Vector2 direction) { m_body.m_wallRunDirection = direction; }

// ---- the controller's own marks ------------------------------------------------------

void CharacterPhysics::setFallHold(bool on) { m_body.m_fallHold = on ? 1u : 0u; }
bool CharacterPhysics::isFallHeld() const { return m_body.m_fallHold != 0; }
// This mark and the ground probe have no getter here, unlike the fall hold.
void CharacterPhysics::setInWater(bool on) { m_body.m_inWater = on ? 1u : 0u; }
void CharacterPhysics::setGroundProbe(bool on) { m_body.m_groundProbe = on ? 1u : 0u; }

}  // namespace ORV
