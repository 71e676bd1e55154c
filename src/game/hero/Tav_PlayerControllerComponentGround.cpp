// The hero on the ground: the stick's direction classes, his facing and
// U-turns, the run push along his edge with its speed factors and blend, the
// skid, the sprint, and the slide, power run and compact shape that exclude
// one another.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

namespace {

// Lengths up to this count as zero, so a resting stick or missing gravity is never divided by.
constexpr float kTiny = 1e-5f;
/// A held stick keeps its class while it stays this close to the direction it was classed with.
constexpr float kUnchangedDot = 0.98f;
/// Below this the skid is over.
constexpr float kSkidEndSpeed = 10.0f;

/// The direction class of a unit stick input (0 none, 1 up, 2 down, 3 left, 4 right). The sectors
/// overlap a little at their borders: the right sector is tested first, then up, then left.
std::int32_t classifyDirection(Vector2 unit) {
  if (unit.x == 0.0f && unit.y == 0.0f) return Tav_PlayerControllerComponent::kDirNone;
  // The arc cosine only yields 0 to pi, so the sign of y picks the half circle and negative angles
  // get a full turn added. Full left with y at 0 becomes -pi, then pi, and lands in the left
  // sector. The clamp keeps a rounding overshoot such as 1.0000001 from giving NaN.
  float t = std::acos(std::clamp(unit.x, -1.0f, 1.0f));
  if (unit.y <= 0.0f) t = -t;
  if (t < 0.0f) t += 6.2831853f;
  // Right wraps around zero, so it takes two ranges joined by "or", while the other sectors are
  // single spans. An exact up-right diagonal lies in the overlap and counts as right because this
  // test comes first.
  if (t <= 0.7854982f || t >= 5.497687f) return Tav_PlayerControllerComponent::kDirRight;
  if (t > 0.7853982f && t < 2.3561945f) return Tav_PlayerControllerComponent::kDirUp;
  if (t >= 2.3560946f && t <= 3.9270906f) return Tav_PlayerControllerComponent::kDirLeft;
  return Tav_PlayerControllerComponent::kDirDown;
}

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

bool isSide(std::int32_t direction) {
  return direction == Tav_PlayerControllerComponent::kDirLeft ||
         direction == Tav_PlayerControllerComponent::kDirRight;
}

}  // namespace

// ---- the stick -----------------------------------------------------------------------

void Tav_PlayerControllerComponent::updateInputFilters() {
  const Vector2 raw(m_input.stickX, m_input.stickY);
  const float length = raw.length();
  // The unit vector only serves the classing; the raw one keeps its length for the comparison
  // below.
  const Vector2 unit = length <= kTiny ? Vector2() : raw * (1.0f / length);
  m_inputRaw = raw;
  if (unit.x == 0.0f && unit.y == 0.0f) {
    m_inputUnchanged = false;
    m_inputReference = raw;
    m_inputDirection = kDirNone;
  } else {
    // The reference is the raw stick at its last classing, not last frame's value, so a slow drift
    // adds up until it forces a new class. At full deflection 0.98 allows about 11 degrees. Both
    // lengths enter the product: a stick held at 0.5 gives 0.25 and is classed again on each call.
    m_inputUnchanged = raw.dot(m_inputReference) > kUnchangedDot;
    if (!m_inputUnchanged) {
      m_inputReference = raw;
      m_inputDirection = classifyDirection(unit);
    }
  }
  // The x here is relative to his facing: positive is forward, negative is backward. With the
  // actor flipped, a stick at -1 becomes +1.
  m_moveInput = Vector2(m_actor != nullptr && m_actor->isFlipped() ? -raw.x : raw.x, raw.y);
  // Must come last, since it reads the raw input, the reference and the unchanged flag set above.
  turnInputWithGravity();
}

// The signed angle that turns straight down onto the gravity direction. Gravity (0, -1) gives 0,
// and gravity (1, 0) gives a positive quarter turn.
float Tav_PlayerControllerComponent::getGravityAngle() const {
  // without a direction there is nothing to stand against: upright
  if (m_gravityDir.x == 0.0f && m_gravityDir.y == 0.0f) return 0.0f;
  const float angle = std::acos(std::clamp(-m_gravityDir.y, -1.0f, 1.0f));
  return m_gravityDir.x > 0.0f ? angle : -angle;
}

// Fills m_gravityInput with the stick turned by the gravity angle. With gravity (1, 0) a stick
// held right, (1, 0), turns into (0, 1) and is classed as up.
void Tav_PlayerControllerComponent::turnInputWithGravity() {
  const float angle = getGravityAngle();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const auto turn = [c, s](Vector2 v) { return Vector2(v.x * c - v.y * s, v.x * s + v.y * c); };
  const float length = m_inputRaw.length();
  m_gravityInput.raw = turn(m_inputRaw);
  m_gravityInput.unit = length <= kTiny ? Vector2() : turn(m_inputRaw * (1.0f / length));
  m_gravityInput.reference = turn(m_inputReference);
  m_gravityInput.unchanged = m_inputUnchanged;
  // the class of the direction the stick was last classed with, turned
  const float referenceLength = m_inputReference.length();
  // Classing the turned reference instead of the current stick keeps this class as steady as
  // m_inputDirection while the stick is held. A centred stick has a zero reference and gives none.
  m_gravityInput.direction = referenceLength <= kTiny
                                 ? kDirNone
                                 : classifyDirection(m_gravityInput.reference * (1.0f / referenceLength));
}

bool Tav_PlayerControllerComponent::hasMoveInput() const {
  switch (m_movementMode) {
    case kModeNormal:
      // On an edge only the sideways part can move him, so a stick held straight up or down is no
      // move input there; off the edge either axis counts.
      return isOnEdge() ? m_inputRaw.x != 0.0f : (m_inputRaw.x != 0.0f || m_inputRaw.y != 0.0f);
    case kModeSwim:
      return isSide(m_inputDirection);
    case kModeHanging:
      return m_currentState == m_stateHanging && isSide(m_inputDirection);
    default:
      return m_inputRaw.x != 0.0f || m_inputRaw.y != 0.0f;
  }
}

void Tav_PlayerControllerComponent::updateRunSpeedFactor(float dt) {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const float ramp = m_movementMode == kModeSwim ? data->m_swimRunRampTime : data->m_runRampTime;
  // A turn holds the run ramp at zero until he has been flipped, unless he is in a wall run jump.
  const bool turnFree = !isUTurning() || m_uTurnCompleted || m_wallRunJump;
  if (turnFree && !m_skidding && (hasMoveInput() || isSprinting())) {
    // The cap is applied again on each call, so a change to a mode with a shorter ramp cannot
    // leave the time beyond its end.
    m_runRampTime = std::min(m_runRampTime + dt, ramp);
  } else {
    m_runRampTime = 0.0f;
  }
  // Linear from the minimum to the maximum factor over the ramp. With 0.4, 1.0 and a ramp of 0.5
  // s, 0.25 s of running gives 0.7. A zero ramp goes straight to the maximum, which also avoids
  // the division.
  m_runSpeedFactor = ramp == 0.0f
                         ? data->m_runSpeedFactorMax
                         : data->m_runSpeedFactorMin +
                               (data->m_runSpeedFactorMax - data->m_runSpeedFactorMin) * m_runRampTime / ramp;
  // the sprint clock: on landing it starts where the speed already is
  const bool turnAllowsSprint =
      !isUTurning() || (m_uTurnCompleted && isOnEdge()) ||
      (m_wallRunJump && m_stickToPolyline != nullptr && m_stickToPolyline->m_wallRun);
  if (!turnAllowsSprint || m_skidding || m_stickToPolyline == nullptr) {
    m_sprintClock = 0.0f;
    return;
  }
  const float full = data->m_groundSpeedFactorCap * data->m_sprintSpeedFactor;
  if (isOnEdge() && !m_onGroundLastFrame && canSprint()) {
    const Vector2 speed = m_stickToPolyline->getSpeed();
    // The cross product with gravity leaves only the speed across it, so the falling part of a
    // landing does not count. With gravity (0, -1) and speed (300, -500) this is 300; against a
    // full sprint speed of 600 the clock starts at half its ramp.
    const float tangential = std::fabs(m_gravityDir.x * speed.y - m_gravityDir.y * speed.x);
    m_sprintClock =
        full <= 0.0f ? 0.0f : std::min(data->m_sprintRampTime * tangential / full, data->m_sprintRampTime);
  } else if (isSprinting()) {
    m_sprintClock = std::min(m_sprintClock + dt, data->m_sprintRampTime);
  } else {
    // The clock runs back down instead of dropping to zero, so the raised speed cap in
    // computeGroundSpeedFactor fades out after a sprint.
    m_sprintClock = decrease(m_sprintClock, dt);
  }
}

// ---- facing and U-turns -------------------------------------------------------------

void Tav_PlayerControllerComponent::updateFacingRequest() {
  // An unchanged stick makes no new request, so one that was reset is not raised again just
  // because the stick is still held.
  if (m_movementMode == kModeHanging || m_currentState == m_stateWallSlide || isUTurning() || m_wallRunFlag ||
      m_inputUnchanged) {
    return;
  }
  if (isSide(m_inputDirection)) m_facingRequest = m_inputDirection;
}

void Tav_PlayerControllerComponent::applyFacingRequest() {
  if (m_wallRunFlag || isUTurning() || m_actor == nullptr) return;
  const bool flipped = m_actor->isFlipped();
  // A request that matches his facing does nothing, so this can be called repeatedly. The turn is
  // of kind 1 on an edge and kind 2 off it.
  if ((m_facingRequest == kDirLeft && !flipped) || (m_facingRequest == kDirRight && flipped))
    startUTurn(isOnEdge() ? 1 : 2);
}

// Sets the request to the side he already faces, which leaves applyFacingRequest nothing to do.
void Tav_PlayerControllerComponent::resetFacingRequest() {
  if (m_actor != nullptr) m_facingRequest = m_actor->isFlipped() ? kDirLeft : kDirRight;
}

// Flips him at once, without a turn. Directions other than left and right keep his facing but
// still drop a pending request.
void Tav_PlayerControllerComponent::faceDirection(std::int32_t direction) {
  if (m_actor == nullptr) return;
  if (direction == kDirLeft && !m_actor->isFlipped()) m_actor->setFlipped(true);
  if (direction == kDirRight && m_actor->isFlipped()) m_actor->setFlipped(false);
  resetFacingRequest();
}

std::int32_t Tav_PlayerControllerComponent::getFacingDirectionCode() const {
  if (m_movementMode == kModeNormal && (m_stateFlags & kFlagCompact) != 0) {
    // In compact shape the side is measured across gravity instead of along x. With gravity (0,
    // -1) a stick at (1, 0) gives +1, which is right; values within 0.3 of zero fall through to
    // the stick's class and then his facing.
    const float across = m_gravityDir.x * m_inputRaw.y - m_gravityDir.y * m_inputRaw.x;
    if (std::fabs(across) > 0.3f) return across > 0.0f ? kDirRight : kDirLeft;
  }
  if (isSide(m_inputDirection)) return m_inputDirection;
  return m_actor != nullptr && m_actor->isFlipped() ? kDirLeft : kDirRight;
}

void Tav_PlayerControllerComponent::startUTurn(std::int32_t kind) {
  // A running turn is never restarted from here. To reverse one, callers must call endUTurn first,
  // as updateGroundMovement does.
  if (isUTurning() || kind == 0) return;
  if (m_animated != nullptr && m_movementMode != kModeRope) m_animated->restart();
  setPowerRun(false);
  setSlide(false);
  m_uTurnKind = kind;
  m_uTurnCompleted = false;
  m_uTurnEndRequest = false;
  m_uTurnTimer = heroTemplate()->m_uTurnTime;
  m_uTurnElapsed = 0.0f;
  // The request is set to the side he is turning toward, the opposite of his present facing.
  m_facingRequest = m_actor != nullptr && m_actor->isFlipped() ? kDirRight : kDirLeft;
}

void Tav_PlayerControllerComponent::endUTurn() {
  if (!isUTurning()) return;
  if (m_moveInput.x != 0.0f && (m_stateFlags & kFlagCompact) != 0 && isSprinting()) setCompactShape(false);
  m_uTurnKind = 0;
  m_uTurnEndRequest = false;
  // A turn that ends before its flip is flipped here, so ending one early still leaves him facing
  // the new side. After a completed turn this is skipped, or he would be turned back.
  if (!m_uTurnCompleted && m_actor != nullptr) m_actor->setFlipped(!m_actor->isFlipped());
  m_uTurnFlipRequest = false;
}

void Tav_PlayerControllerComponent::onAnimGameplayEvent(NameId event) {
  if (event == NameId(kLandingOverMarker)) {
    m_fallLanding = false;
    resetFacingRequest();
  } else if (event == NameId(0x0de8bc77u)) {
    // The flip is only noted here and carried out when the end marker arrives or the turn's time
    // runs out.
    m_uTurnFlipRequest = true;
  } else if (event == NameId(0xaf4900bcu)) {
    m_uTurnEndRequest = true;
    if (m_uTurnFlipRequest) applyUTurnRequests();
  }
}

// The flip has to come before the end: it marks the turn as completed, which stops endUTurn from
// flipping him a second time.
void Tav_PlayerControllerComponent::applyUTurnRequests() {
  if (m_uTurnFlipRequest && m_actor != nullptr) {
    m_actor->setFlipped(!m_actor->isFlipped());
    if (isUTurning()) m_uTurnCompleted = true;
    m_uTurnFlipRequest = false;
  }
  if (m_uTurnEndRequest) endUTurn();
}

void Tav_PlayerControllerComponent::updateUTurnTimer(float dt) {
  if (!isUTurning()) return;
  m_uTurnElapsed += dt;
  // A turn started with a time of zero is not ended by this timer; only its elapsed time is
  // counted.
  if (m_uTurnTimer <= 0.0f) return;
  m_uTurnTimer = decrease(m_uTurnTimer, dt);
  // his turn animation carries no markers: the turn's time flips him and ends it
  if (m_uTurnTimer == 0.0f) {
    // After a flip that has already happened, only the end is requested.
    if (!m_uTurnCompleted) m_uTurnFlipRequest = true;
    m_uTurnEndRequest = true;
    applyUTurnRequests();
  }
}

// ---- sprint, slide, power run, compact shape ----------------------------------------

bool Tav_PlayerControllerComponent::canSprint() const {
  return m_input.sprintHeld != 0 && (m_stateFlags & (kFlagPedestal | kFlagPowerRun)) == 0 &&
         !isDeadOrDisabled();
}

void Tav_PlayerControllerComponent::setSprinting(bool on) {
  if (on == isSprinting()) return;
  if (on) {
    // The flag is set before the other shapes are dropped. Leaving the sprint does not bring the
    // compact shape or the power run back.
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags | kFlagSprint);
    setCompactShape(false);
    setPowerRun(false);
  } else {
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags & ~kFlagSprint);
  }
}

// Stops the sprint now and keeps updateSprint from starting it again until a direction is given or
// the block time is no longer above 0.
void Tav_PlayerControllerComponent::blockSprint() {
  m_sprintBlockTime = heroTemplate()->m_sprintBlockTime;
  setSprinting(false);
}

void Tav_PlayerControllerComponent::updateSprint() {
  if (m_movementMode == kModeSwim) {
    // in water he sprints while a swim boost runs
    setSprinting(m_swimBoostTime > 0.0f);
    return;
  }
  if (m_movementMode != kModeNormal) {
    setSprinting(false);
    return;
  }
  if (m_sprintBlockTime > 0.0f) {
    // a direction ends the block at once; without one sprinting stays off
    if (m_moveInput.x != 0.0f) {
      // Clearing the block here lets the same call go on to canSprint, so he can sprint without
      // waiting another frame.
      m_sprintBlockTime = 0.0f;
    } else {
      setSprinting(false);
      return;
    }
  }
  setSprinting(canSprint());
}

void Tav_PlayerControllerComponent::setPowerRun(bool on) {
  // Returning when nothing changes starts and stops the effects once per change, and it ends the
  // mutual calls between setPowerRun and setSlide.
  if (on == ((m_stateFlags & kFlagPowerRun) != 0)) return;
  if (on) {
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags | kFlagPowerRun);
    m_effects.startSurfaceFx();
    // Mode 2 must be taken before the slide is dropped. setSlide then tries to clear mode 1, finds
    // that it no longer owns the multiplier and leaves the power run's friction in place.
    setSpeedMultiplierMode(2, heroTemplate()->m_powerRunSpeedMultiplier);
    setCompactShape(true);
    setSlide(false);
  } else {
    // The compact shape is not dropped here; updateCompactShape releases it once nothing holds it.
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags & ~kFlagPowerRun);
    m_effects.stopSurfaceFx();
    clearSpeedMultiplierMode(2);
  }
}

// The counterpart of setPowerRun, with multiplier mode 1. Here too the new mode is set before the
// other move is ended, so that its clearing has no effect on the new friction.
void Tav_PlayerControllerComponent::setSlide(bool on) {
  if (on == ((m_stateFlags & kFlagSlide) != 0)) return;
  if (on) {
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags | kFlagSlide);
    setSpeedMultiplierMode(1, heroTemplate()->m_slideSpeedMultiplier);
    setCompactShape(true);
    setPowerRun(false);
  } else {
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags & ~kFlagSlide);
    clearSpeedMultiplierMode(1);
  }
}

namespace {

std::uint16_t withBit(std::uint16_t flags, std::uint16_t bit, bool on) {
  // The bit operations work on int, so the result is cast back to 16 bits.
  return static_cast<std::uint16_t>(on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

void Tav_PlayerControllerComponent::setCompactShape(bool on) {
  if (on == ((m_stateFlags & kFlagCompact) != 0)) return;
  m_stateFlags = withBit(m_stateFlags, kFlagCompact, on);
  // The flag has to be stored first, because refreshPhantomShape chooses the shape from the flags.
  refreshPhantomShape();
}

void Tav_PlayerControllerComponent::setAltShapeBit(bool on) {
  if (on == ((m_stateFlags & kFlagAltShape) != 0)) return;
  m_stateFlags = withBit(m_stateFlags, kFlagAltShape, on);
  refreshPhantomShape();
}

void Tav_PlayerControllerComponent::setInputLock(bool on) {
  if (on == ((m_stateFlags & kFlagInputLock) != 0)) return;
  m_stateFlags = withBit(m_stateFlags, kFlagInputLock, on);
  // Taking the lock also drops the move input already filtered, so a direction from before it does
  // not carry on.
  if (on) m_moveInput = Vector2();
}

void Tav_PlayerControllerComponent::setAnimVariantBit(bool on) {
  m_stateFlags = withBit(m_stateFlags, kFlagAnimVariant, on);
}

void Tav_PlayerControllerComponent::refreshPhantomShape() {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const PhysShape* shape = data->m_phantomShape;
  // The swim shape goes before the compact one. Without a swim shape the choice falls through to
  // the compact test, and without a compact shape to the normal one.
  if (m_movementMode == kModeSwim && data->m_swimPhantomShape != nullptr) {
    shape = data->m_swimPhantomShape;
  } else if ((m_stateFlags & (kFlagCompact | kFlagAltShape)) != 0 && data->m_compactPhantomShape != nullptr) {
    shape = data->m_compactPhantomShape;
  }
  if (shape != nullptr && m_actor != nullptr) setPhantomShape(shape);
}

void Tav_PlayerControllerComponent::updateCompactShape(float dt) {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  if ((m_stateFlags & kFlagCompact) == 0) {
    // Counts how long he has been out of the compact shape, up to the template's time. It is held
    // at 0 while he is compact, including the call that releases him.
    m_compactClock = std::min(m_compactClock + dt, data->m_compactShapeTime);
    return;
  }
  // A slide or power run holds the shape regardless of the stick; otherwise he needs to hold down
  // or a side. A centred stick or one held up lets him out.
  const bool holds = (m_stateFlags & (kFlagSlide | kFlagPowerRun)) != 0 || m_inputDirection == kDirDown ||
                     isSide(m_inputDirection);
  if (!holds) setCompactShape(false);
  m_compactClock = 0.0f;
}

// Blends between the two factors by the edge factor, limited to 0 to 1. With a base of 100 and
// factors of 0.5 and 1.5, an edge factor of 0.25 gives 75.
float Tav_PlayerControllerComponent::powerRunSpeedFor(float edgeFactor) const {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  return data->m_powerRunSpeedBase *
         (data->m_powerRunSpeedAtZero +
          std::clamp(edgeFactor, 0.0f, 1.0f) * (data->m_powerRunSpeedAtOne - data->m_powerRunSpeedAtZero));
}

void Tav_PlayerControllerComponent::setSpeedMultiplierMode(std::int32_t mode, float value) {
  // Only one mode owns the friction scale at a time, and a later one simply replaces it.
  m_speedMultiplierMode = mode;
  // the multiplier scales the edge's friction: a slide and a power run glide, a slope slide brakes
  if (m_stickToPolyline != nullptr) m_stickToPolyline->m_frictionScale = value;
}

void Tav_PlayerControllerComponent::clearSpeedMultiplierMode(std::int32_t mode) {
  // Only the owning mode may clear the scale, so a move that ends late cannot remove the friction
  // of the one that replaced it.
  if (mode != m_speedMultiplierMode) return;
  m_speedMultiplierMode = 0;
  if (m_stickToPolyline != nullptr) m_stickToPolyline->m_frictionScale = 1.0f;
}

// ---- the run ---------------------------------------------------------------------------

void Tav_PlayerControllerComponent::computeGroundSpeedFactor() {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const float speed = m_stickToPolyline->getSpeed().length();
  const float gravity = m_gravity.length();
  // the traction is the part of the forces pressing the hero into his edge
  const float traction = std::max(0.0f, m_stickToPolyline->getNormalForce());
  // Grip is the pressing force relative to gravity, at most 1. Without gravity it counts as full.
  const float grip = gravity <= kTiny ? 1.0f : std::min(traction / gravity, 1.0f);
  float cap = data->m_groundSpeedFactorCap;
  if (m_sprintClock != 0.0f && data->m_sprintRampTime != 0.0f) {
    // The cap grows with the sprint clock: at half the ramp and a sprint factor of 1.5 it is 1.25
    // times as high.
    cap *= 1.0f + m_sprintClock / data->m_sprintRampTime * (data->m_sprintSpeedFactor - 1.0f);
  }
  float k = cap <= 0.0f ? 0.0f : (1.0f - std::min(speed, cap) / cap) * grip;
  // A sprint leaves the slope out, so the steepness factors below only affect the normal run.
  if (isSprinting()) {
    m_groundSpeedFactor = k;
    return;
  }
  // the angle between gravity and the actor's down
  const float angle = m_actor->getAngle();
  // An actor angle of 0 gives (0, -1). The slope is then the angle between this and gravity, 0
  // when he stands upright against it.
  const Vector2 down(std::sin(angle), -std::cos(angle));
  const float slope = std::acos(std::clamp(down.dot(m_gravityDir), -1.0f, 1.0f));
  const float span = data->m_runSlopeAngleMax - data->m_runSlopeAngleMin;
  const float t = span <= 0.0f ? 0.0f
                               : (std::clamp(slope, data->m_runSlopeAngleMin, data->m_runSlopeAngleMax) -
                                  data->m_runSlopeAngleMin) /
                                     span;
  k *= data->m_runSlopeFactorAtMin + (data->m_runSlopeFactorAtMax - data->m_runSlopeFactorAtMin) * t;
  m_groundSpeedFactor = k;
}

// Puts the blend at its start value at rest and holds the target there for half a second, counted
// down in updateRunBlendTarget.
void Tav_PlayerControllerComponent::resetRunBlend() {
  m_runBlend = heroTemplate()->m_groundSpeedBlendStart;
  m_runBlendTarget = m_runBlend;
  m_runBlendVelocity = 0.0f;
  m_runBlendDelay = 0.5f;
}

void Tav_PlayerControllerComponent::updateGroundMovement(float dt) {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  // Must run before the push is built, which is scaled by this factor.
  computeGroundSpeedFactor();
  const Vector2 edge = m_stickToPolyline->getSmoothedEdgeDirection();
  const PolyLineEdge* current = m_stickToPolyline->getCurrentEdge();
  const bool onGroundEdge =
      current != nullptr && m_stickToPolyline->getEdgeOrientation(current->m_direction) == 0;
  std::int32_t direction = m_inputDirection;
  bool fresh = !m_inputUnchanged;
  float strength = m_inputRaw.x != 0.0f || m_inputRaw.y != 0.0f ? 1.0f : 0.0f;
  if ((current != nullptr && !onGroundEdge) || m_wallRunFlag) {
    // on a wall or a ceiling he keeps running the way he goes
    const float along = m_stickToPolyline->getSpeed().dot(edge);
    // Right stands for forward along the edge. Standing still, he takes the way from his facing.
    const bool forward = along != 0.0f ? along > 0.0f : !m_actor->isFlipped();
    direction = forward ? kDirRight : kDirLeft;
    // Treating the input as new makes the facing check below run even while the stick is held.
    fresh = true;
    strength = 1.0f;
  }
  if (!isSide(direction) || (m_stateFlags & kFlagPowerRun) != 0) {
    resetRunBlend();
    // only a skid pushes him without a side input: the last run push does not linger
    m_runPush = Vector2();
    // Comes after the push is cleared, because a running skid writes its own push into m_runPush.
    updateSkid();
    m_moveInput.x = 0.0f;
    addForce(m_runPush);
    return;
  }
  Vector2 push;
  if (isOnEdge()) {
    // The push stays zero off the edge, so the steps below then add no run force.
    push = edge * ((direction == kDirRight ? 1.0f : -1.0f) * strength * data->m_runPushStrength);
    const std::int32_t facing = m_actor->isFlipped() ? kDirLeft : kDirRight;
    if (fresh) {
      if (isUTurning() && m_uTurnCompleted) {
        // He has already been flipped, so the old turn ends without another flip and a new one
        // starts toward the stick.
        if (direction != facing) {
          endUTurn();
          startUTurn(1);
        }
      } else if (isUTurning()) {
        // back to the way he faced: the turn starts over toward it
        if (direction == facing) {
          // Ending the unfinished turn flips him to its far side, and the new one brings him back.
          // Facing right and turning left, a stick moved right first sets him left and then starts
          // a turn to the right.
          endUTurn();
          startUTurn(1);
        }
      } else if (direction != facing) {
        // Reversing out of a sprint gives no run push on this call.
        if (isSprinting()) m_runSpeedFactor = 0.0f;
        startUTurn(1);
      }
    }
  }
  updateRunBlendTarget(dt);
  // A damped spring pulls the blend toward its target; the velocity is updated first and then used
  // for the step. With a spring of 100, a gap of 1, no velocity and a dt of 0.01, the velocity
  // becomes 1 and the blend moves by 0.01.
  m_runBlendVelocity += ((m_runBlendTarget - m_runBlend) * data->m_groundSpeedBlendSpring -
                         m_runBlendVelocity * data->m_groundSpeedBlendDamping) *
                        dt;
  m_runBlend += m_runBlendVelocity * dt;
  m_runPush = push * (m_runSpeedFactor * m_groundSpeedFactor);
  if (isSprinting()) {
    m_runPush = m_runPush * data->m_sprintPushFactor;
  } else if ((m_stateFlags & kFlagPedestal) != 0) {
    m_runPush = m_runPush * data->m_pedestalPushFactor;
  }
  // Must stand between building the push and applying it, so a running skid can replace the run
  // push.
  updateSkid();
  addForce(m_runPush);
  m_moveInput.x = strength;
  if (isUTurning()) {
    m_inputUnchanged = false;
  } else {
    // Without a turn he is flipped at once, as happens off the edge, where no turn is started
    // above.
    faceDirection(direction);
  }
  // Remembers the last run push as the speed and direction of a later skid. The call that starts a
  // skid no longer stores, so a push zeroed by a sprint reversal does not wipe out the remembered
  // speed.
  if (!m_skidding && m_onGroundLastFrame) {
    m_skidSpeed = std::min(m_runPush.length(), data->m_skidMaxSpeed);
    m_skidSign = m_runPush.dot(m_stickToPolyline->getEdgeDirection()) > 0.0f ? 1.0f : -1.0f;
  }
}

void Tav_PlayerControllerComponent::updateRunBlendTarget(float dt) {
  if (isUTurning()) {
    resetRunBlend();
    return;
  }
  if (m_runBlendDelay > 0.0f) {
    m_runBlendDelay = decrease(m_runBlendDelay, dt);
    // The call on which the delay reaches 0 still leaves the target alone; the next one computes
    // it.
    return;
  }
  const float cap = heroTemplate()->m_groundSpeedFactorCap;
  if (cap <= 0.0f) return;
  const Vector2 edge = m_stickToPolyline->getSmoothedEdgeDirection();
  const float along = edge.dot(m_stickToPolyline->getSpeed());
  // the input's way along the edge, the look direction without one
  float way = m_inputRaw.x != 0.0f ? m_inputRaw.x : (m_actor->isFlipped() ? -1.0f : 1.0f);
  // Speed along the input's way counts as negative and speed against it as positive, so h is the
  // speed still missing.
  const float s = along * way > 0.0f ? -std::fabs(along) : std::fabs(along);
  const float h = (m_moveInput.x != 0.0f ? cap * m_runSpeedFactor : 0.0f) + s;
  // The target is 1 at the wanted speed, below it when he is slower and up to 2 when faster. With
  // a cap of 800 and a full run factor, 600 gives 0.75 and 1000 gives 1.25; running 300 against
  // the input gives 0.
  m_runBlendTarget =
      h > 0.0f ? std::min(std::max(1.0f - h / cap, 0.0f), 1.0f) : std::min(1.0f + std::fabs(h / cap), 2.0f);
}

void Tav_PlayerControllerComponent::updateSkid() {
  const bool sideDirection = isSide(m_inputDirection);
  if (m_skidding) {
    // The decay is applied once per call: with 0.9, a speed of 100 goes to 90 and then 81. The
    // skid also ends when he has almost stopped, for example against an obstacle.
    m_skidSpeed *= heroTemplate()->m_skidDecay;
    const Vector2 speed = m_stickToPolyline->getSpeed();
    if (m_skidSpeed <= kSkidEndSpeed || (std::fabs(speed.x) < 0.1f && std::fabs(speed.y) < 0.1f)) {
      m_skidding = false;
      m_skidSpeed = 0.0f;
    } else {
      m_runPush = m_stickToPolyline->getEdgeDirection() * (m_skidSpeed * m_skidSign);
      // Holding the clock at 0 keeps the sprint's raised speed cap from building up during the
      // skid.
      m_sprintClock = 0.0f;
    }
  } else if (m_onGroundLastFrame && isOnEdge() && m_sprintingWithDirection &&
             (m_stateFlags & kFlagPowerRun) == 0 && ((isUTurning() && !m_uTurnCompleted) || !sideDirection)) {
    const PolyLineEdge* current = m_stickToPolyline->getCurrentEdge();
    if (current != nullptr && m_stickToPolyline->getEdgeOrientation(current->m_direction) == 0)
      m_skidding = true;
  }
  // Written last, because the test above needs the value from the previous call.
  m_sprintingWithDirection = isSprinting() && !isUTurning() && sideDirection;
}

// ---- timers --------------------------------------------------------------------------------

void Tav_PlayerControllerComponent::updateMoveTimers(float dt) {
  updateUTurnTimer(dt);
  m_wallKickTimer = decrease(m_wallKickTimer, dt);
  m_wallLeaveLock = decrease(m_wallLeaveLock, dt);
  // The outer test lets the end of the jump gravity run once, on the call where the timer reaches
  // 0.
  if (m_jumpGravityTimer > 0.0f) {
    m_jumpGravityTimer = decrease(m_jumpGravityTimer, dt);
    if (m_jumpGravityTimer == 0.0f) endJumpGravityMode();
  }
  if (!isOnEdge()) m_skidding = false;
  if (m_fallDelay > 0.0f) {
    m_fallDelay = decrease(m_fallDelay, dt);
    if (m_fallDelay == 0.0f) {
      if (m_stickToPolyline != nullptr) m_stickToPolyline->m_fallHold = 0;
      // The fall hold is already released, so the hover timer is cleared to keep the check at the
      // end from releasing it again.
      m_hoverFallTimer = 0.0f;
    }
  }
  // Noted before the countdown, so the ended flag is true for just the call on which the cooldown
  // runs out.
  const bool hoverCooling = m_hoverCooldown > 0.0f;
  m_hoverCooldown = decrease(m_hoverCooldown, dt);
  m_hoverCooldownEnded = hoverCooling && m_hoverCooldown == 0.0f;
  // the hang's timers count the lock down: its last frame is the one it reached 0 in
  m_airControlLockEnded = m_airControlLockLast > 0.0f && m_airControlLockRemaining == 0.0f;
  // Stored after the comparison; stored before it, both values would be the same and the end would
  // never be seen.
  m_airControlLockLast = m_airControlLockRemaining;
  if (m_hoverFallTimer > 0.0f) {
    m_hoverFallTimer = decrease(m_hoverFallTimer, dt);
    if (m_hoverFallTimer == 0.0f && m_stickToPolyline != nullptr) m_stickToPolyline->m_fallHold = 0;
  }
}

// ---- bumps and slopes ------------------------------------------------------------------

bool Tav_PlayerControllerComponent::tryStepOverBump() {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return false;
  const PhysContactList& contacts = m_stickToPolyline->getContacts();
  if (contacts.m_count <= 2) return false;
  const Vector2 feet =
      Vector2(m_actor->getPos().x, m_actor->getPos().y) + m_gravityDir * m_stickToPolyline->getScaledRadius();
  const float reach = heroTemplate()->m_stepOverMaxHeight * m_actor->getScale().y;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    // The edge he stands on is no bump, so its own contact is skipped.
    if (contact.m_ownerId == m_stickToPolyline->getPolylineHandle() &&
        contact.m_edgeIndex == m_stickToPolyline->getEdgeIndex())
      continue;
    // a bump: a slanted face low in front of his feet
    const float slant = std::fabs(contact.m_normal.dot(m_gravityDir));
    // The value is 1 for a floor and 0 for an upright wall. The range 0.3 to 0.6 keeps faces
    // tilted about 53 to 73 degrees from level.
    if (slant < 0.3f || slant > 0.6f) continue;
    // The height of the contact above his feet, measured against gravity, must stay below the
    // reach, which grows with the actor's scale.
    if ((contact.m_point - feet).dot(m_gravityDir * -1.0f) >= reach) continue;
    addForce(m_gravityDir * -heroTemplate()->m_stepOverPush);
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::updateSlopeSlide() {
  // Its own mode 7 is cleared first and decided anew on each call, so the brake goes away as soon
  // as a condition fails. A slide or power run owns the multiplier and is left alone.
  if (m_speedMultiplierMode == 7) {
    clearSpeedMultiplierMode(7);
  } else if (m_speedMultiplierMode != 0) {
    return;
  }
  if (m_stickToPolyline == nullptr || !isOnEdge() || m_moveInput.x == 0.0f || m_currentState != m_stateIdle ||
      (m_stateFlags & kFlagCompact) != 0)
    return;
  const PolyLineEdge* edge = m_stickToPolyline->getCurrentEdge();
  if (edge == nullptr) return;
  const float factor = edgeMaterialFactor(*edge);
  if (factor >= 1.0f) return;
  if (m_stickToPolyline->m_wallRun != 0 && m_stickToPolyline->getEdgeOrientation(edge->m_direction) != 0)
    return;
  // only a run against the way he slides brakes
  const float along = edge->m_direction.dot(m_stickToPolyline->getSpeed());
  if ((m_inputDirection == kDirRight && along > 0.0f) || (m_inputDirection != kDirRight && along <= 0.0f))
    return;
  const float f = std::max(factor, 0.1f);
  // Maps the material factor onto the brake: 1 gives no change and 0.1 or less the full brake
  // factor. With a brake factor of 3, a material factor of 0.55 gives 0.45 / 0.9 = 0.5 and a scale
  // of 2.
  setSpeedMultiplierMode(7, (1.0f - f) / 0.9f * (heroTemplate()->m_slopeBrakeFactor - 1.0f) + 1.0f);
}

}  // namespace ORV
