// The hero on the ground: his facing and U-turns, the run push along his edge
// with its speed factors and blend, the skid, the sprint, and the slide, power
// run and compact shape that exclude one another.

#include "game/hero/Tav_HeroGroundMoves.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PolyLine.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;
constexpr std::int32_t kDirDown = Hero::kDirDown;
constexpr std::int32_t kDirLeft = Hero::kDirLeft;
constexpr std::int32_t kDirRight = Hero::kDirRight;
constexpr std::int32_t kModeHanging = Hero::kModeHanging;
constexpr std::int32_t kModeNormal = Hero::kModeNormal;
constexpr std::int32_t kModeRope = Hero::kModeRope;
constexpr std::int32_t kModeSwim = Hero::kModeSwim;
constexpr std::uint16_t kFlagCompact = Hero::kFlagCompact;
constexpr std::uint16_t kFlagPedestal = Hero::kFlagPedestal;
constexpr std::uint16_t kFlagPowerRun = Hero::kFlagPowerRun;
constexpr std::uint16_t kFlagSlide = Hero::kFlagSlide;
constexpr std::uint16_t kFlagSprint = Hero::kFlagSprint;

// Gravity no longer than this counts as none, so computeGroundSpeedFactor takes full grip instead
// of dividing by almost nothing.
constexpr float kTiny = 1e-5f;
/// Below this the skid is over.
constexpr float kSkidEndSpeed = 10.0f;

// Stops at exactly 0, which updateUTurnTimer relies on when it compares the timer with 0.
float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

bool isSide(std::int32_t direction) { return direction == kDirLeft || direction == kDirRight; }

std::uint16_t withBit(std::uint16_t flags, std::uint16_t bit, bool on) {
  return static_cast<std::uint16_t>(on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

// Runs two clocks. The run clock drops to zero as soon as he skids, turns or has neither move
// input nor sprint; the sprint clock also counts back down, so losing the sprint lowers his top
// speed gradually. The results are read by updateGroundMovement and computeGroundSpeedFactor.
void Tav_HeroGroundMoves::updateRunSpeedFactor(const Tav_HeroStep& step, bool wallRunJump) {
  const float dt = step.dt;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  const float ramp = m_modes.get() == kModeSwim ? data->m_swimRunRampTime : data->m_runRampTime;
  const bool turnFree = !isUTurning() || m_uTurnCompleted || wallRunJump;
  if (turnFree && !m_skidding && (m_input.hasMoveInput() || isSprinting())) {
    m_runRampTime = std::min(m_runRampTime + dt, ramp);
  } else {
    m_runRampTime = 0.0f;
  }
  // Linear from min to max over the ramp: 0.25 s into a 0.5 s ramp gives the middle of the two. A
  // zero ramp skips the division and gives the maximum at once.
  m_runSpeedFactor = ramp == 0.0f
                         ? data->m_runSpeedFactorMax
                         : data->m_runSpeedFactorMin +
                               (data->m_runSpeedFactorMax - data->m_runSpeedFactorMin) * m_runRampTime / ramp;
  // the sprint clock: on landing it starts where the speed already is
  const bool turnAllowsSprint = !isUTurning() || (m_uTurnCompleted && m_rig.onEdge()) ||
                                (wallRunJump && step.motion != nullptr && step.motion->isWallRun());
  if (!turnAllowsSprint || m_skidding || step.motion == nullptr) {
    m_sprintClock = 0.0f;
    return;
  }
  const float full = data->m_groundSpeedFactorCap * data->m_sprintSpeedFactor;
  if (m_rig.onEdge() && !wasOnGroundLastFrame() && canSprint()) {
    const Vector2 speed = step.motion->getSpeed();
    // The cross product with the gravity direction leaves the part of his speed across gravity, so
    // the speed of the fall itself adds nothing to the sprint.
    const float tangential = std::fabs(m_gravity.getDir().x * speed.y - m_gravity.getDir().y * speed.x);
    // The clock starts at the share of full sprint speed he lands with. For a full speed of 15, a
    // landing at 7.5 and a ramp of 2 s, it starts at 1 s; faster landings stop at the ramp's end.
    m_sprintClock =
        full <= 0.0f ? 0.0f : std::min(data->m_sprintRampTime * tangential / full, data->m_sprintRampTime);
  } else if (isSprinting()) {
    m_sprintClock = std::min(m_sprintClock + dt, data->m_sprintRampTime);
  } else {
    m_sprintClock = decrease(m_sprintClock, dt);
  }
}

// Records the wanted side without turning him; applyFacingRequest compares it with his real facing
// and starts the turn.
void Tav_HeroGroundMoves::updateFacingRequest(const Tav_HeroStep& step, bool wallRunning) {
  if (m_modes.get() == kModeHanging || m_rig.inState(Tav_HeroStateId::WallSlide) || isUTurning() ||
      wallRunning || step.input.isUnchanged()) {
    return;
  }
  if (isSide(step.input.getDirection())) m_facingRequest = step.input.getDirection();
}

// A flipped actor faces left. A request that already matches his facing does nothing, so calling
// this repeatedly is harmless.
void Tav_HeroGroundMoves::applyFacingRequest(bool wallRunning) {
  if (wallRunning || isUTurning() || m_rig.actor() == nullptr) return;
  const bool flipped = m_rig.actor()->isFlipped();
  if ((m_facingRequest == kDirLeft && !flipped) || (m_facingRequest == kDirRight && flipped))
    startUTurn(m_rig.onEdge() ? kUTurnGround : kUTurnAir);
}

void Tav_HeroGroundMoves::resetFacingRequest() {
  if (m_rig.actor() != nullptr) m_facingRequest = m_rig.actor()->isFlipped() ? kDirLeft : kDirRight;
}

// Turns him at once, without a U-turn. The request is then matched to the new facing, or
// applyFacingRequest would start a turn back.
void Tav_HeroGroundMoves::faceDirection(std::int32_t direction) {
  if (m_rig.actor() == nullptr) return;
  if (direction == kDirLeft && !m_rig.actor()->isFlipped()) m_rig.actor()->setFlipped(true);
  if (direction == kDirRight && m_rig.actor()->isFlipped()) m_rig.actor()->setFlipped(false);
  resetFacingRequest();
}

std::int32_t Tav_HeroGroundMoves::getFacingDirectionCode() const {
  if (m_modes.get() == kModeNormal && (m_body.getFlags() & kFlagCompact) != 0) {
    // The part of the raw stick across gravity. With gravity (0, -1) this is the stick's x, so
    // (0.5, -0.8) gives 0.5 and means right. Within 0.3 either way the stick counts as neutral and
    // the ordinary direction decides.
    const float across =
        m_gravity.getDir().x * m_input.getRaw().y - m_gravity.getDir().y * m_input.getRaw().x;
    if (std::fabs(across) > 0.3f) return across > 0.0f ? kDirRight : kDirLeft;
  }
  if (isSide(m_input.getDirection())) return m_input.getDirection();
  return m_rig.actor() != nullptr && m_rig.actor()->isFlipped() ? kDirLeft : kDirRight;
}

// Begins a turn but leaves the actor's flip alone: that comes later from applyUTurnRequests, or
// from endUTurn if the turn is cut short. A call during a running turn is ignored, so a caller
// that wants to restart must call endUTurn first.
void Tav_HeroGroundMoves::startUTurn(std::int32_t kind) {
  if (isUTurning() || kind == kUTurnNone) return;
  if (m_rig.animated() != nullptr && m_modes.get() != kModeRope) m_rig.animated()->restart();
  setPowerRun(false);
  setSlide(false);
  m_uTurnKind = kind;
  m_uTurnCompleted = false;
  m_uTurnEndRequest = false;
  // With a turn time of zero updateUTurnTimer leaves the turn alone, and it lasts until a marker
  // or a direct endUTurn ends it.
  m_uTurnTimer = m_rig.tuning().m_uTurnTime;
  m_uTurnElapsed = 0.0f;
  // Asks for the side he will face after the flip, so that applyFacingRequest finds nothing left
  // to do when the turn is over.
  m_facingRequest = m_rig.actor() != nullptr && m_rig.actor()->isFlipped() ? kDirRight : kDirLeft;
}

void Tav_HeroGroundMoves::endUTurn() {
  if (!isUTurning()) return;
  if (m_input.getMoveInput().x != 0.0f && (m_body.getFlags() & kFlagCompact) != 0 && isSprinting())
    setCompactShape(false);
  m_uTurnKind = kUTurnNone;
  m_uTurnEndRequest = false;
  // A turn ended before its flip is flipped here, so he comes out facing the new way however the
  // turn ends. m_uTurnCompleted keeps its value afterwards; it means something only together with
  // isUTurning().
  if (!m_uTurnCompleted && m_rig.actor() != nullptr) m_rig.actor()->setFlipped(!m_rig.actor()->isFlipped());
  // A flip still pending would otherwise turn him back at the next applyUTurnRequests.
  m_uTurnFlipRequest = false;
}

void Tav_HeroGroundMoves::applyUTurnRequests() {
  // The flip is handled before the end: it sets m_uTurnCompleted, which keeps endUTurn from
  // flipping him a second time.
  if (m_uTurnFlipRequest && m_rig.actor() != nullptr) {
    m_rig.actor()->setFlipped(!m_rig.actor()->isFlipped());
    if (isUTurning()) m_uTurnCompleted = true;
    m_uTurnFlipRequest = false;
  }
  if (m_uTurnEndRequest) endUTurn();
}

void Tav_HeroGroundMoves::updateUTurnTimer(float dt) {
  if (!isUTurning()) return;
  m_uTurnElapsed += dt;
  if (m_uTurnTimer <= 0.0f) return;
  m_uTurnTimer = decrease(m_uTurnTimer, dt);
  // his turn animation carries no markers: the turn's time flips him and ends it
  if (m_uTurnTimer == 0.0f) {
    // A marker may have flipped him already; then the timer just ends the turn.
    if (!m_uTurnCompleted) m_uTurnFlipRequest = true;
    m_uTurnEndRequest = true;
    applyUTurnRequests();
  }
}

// A power run or the pedestal rules out sprinting even with the input held, so updateSprint also
// ends a running sprint when either begins.
bool Tav_HeroGroundMoves::canSprint() const {
  return m_input.getBlock().sprintHeld != 0 && (m_body.getFlags() & (kFlagPedestal | kFlagPowerRun)) == 0 &&
         !m_rig.isDeadOrDisabled();
}

void Tav_HeroGroundMoves::onModeChanged(std::int32_t /*previous*/, std::int32_t mode) {
  if (mode != Tav_HeroNumbers::kModeNormal) {
    m_body.setFlags(static_cast<std::uint16_t>(
        m_body.getFlags() & ~(Tav_HeroNumbers::kFlagCompact | Tav_HeroNumbers::kFlagSlide)));
  }
  // A sprint may carry over between normal and swim mode, the two modes in which updateSprint can
  // switch it on.
  if (mode != Tav_HeroNumbers::kModeNormal && mode != Tav_HeroNumbers::kModeSwim) setSprinting(false);
}

void Tav_HeroGroundMoves::setSprinting(bool on) {
  // Repeated calls with the same value stop here, so the shape and power run are touched just when
  // the sprint really starts.
  if (on == isSprinting()) return;
  if (on) {
    m_body.setFlags(static_cast<std::uint16_t>(m_body.getFlags() | kFlagSprint));
    setCompactShape(false);
    setPowerRun(false);
  } else {
    m_body.setFlags(static_cast<std::uint16_t>(m_body.getFlags() & ~kFlagSprint));
  }
}

// Ends the sprint now and keeps updateSprint from starting it again until updateTimers has run the
// block down or a move input cancels it.
void Tav_HeroGroundMoves::blockSprint() {
  m_sprintBlockTime = m_rig.tuning().m_sprintBlockTime;
  setSprinting(false);
}

void Tav_HeroGroundMoves::updateSprint(const Tav_HeroStep& step, float swimBoost) {
  if (m_modes.get() == kModeSwim) {
    // in water he sprints while a swim boost runs
    setSprinting(swimBoost > 0.0f);
    return;
  }
  if (m_modes.get() != kModeNormal) {
    setSprinting(false);
    return;
  }
  if (m_sprintBlockTime > 0.0f) {
    // a direction ends the block at once; without one sprinting stays off
    if (step.input.getMoveInput().x != 0.0f) {
      m_sprintBlockTime = 0.0f;
    } else {
      setSprinting(false);
      return;
    }
  }
  setSprinting(canSprint());
}

void Tav_HeroGroundMoves::setPowerRun(bool on) {
  if (on == ((m_body.getFlags() & kFlagPowerRun) != 0)) return;
  if (on) {
    m_body.setFlags(static_cast<std::uint16_t>(m_body.getFlags() | kFlagPowerRun));
    m_effects.startSurfaceFx();
    // Taking over the multiplier before setSlide(false) matters: the slide's
    // clearSpeedMultiplierMode then finds a mode that is not its own and leaves the power run's
    // friction in place.
    setSpeedMultiplierMode(kSpeedPowerRun, m_rig.tuning().m_powerRunSpeedMultiplier);
    setCompactShape(true);
    setSlide(false);
  } else {
    // Switching off leaves the compact shape on; updateCompactShape drops it once the input no
    // longer holds it.
    m_body.setFlags(static_cast<std::uint16_t>(m_body.getFlags() & ~kFlagPowerRun));
    m_effects.stopSurfaceFx();
    clearSpeedMultiplierMode(kSpeedPowerRun);
  }
}

void Tav_HeroGroundMoves::setSlide(bool on) {
  if (on == ((m_body.getFlags() & kFlagSlide) != 0)) return;
  if (on) {
    m_body.setFlags(static_cast<std::uint16_t>(m_body.getFlags() | kFlagSlide));
    setSpeedMultiplierMode(kSpeedSlide, m_rig.tuning().m_slideSpeedMultiplier);
    // Same order as in setPowerRun: the slide already owns the multiplier when the power run is
    // switched off, so its friction survives.
    setCompactShape(true);
    setPowerRun(false);
  } else {
    m_body.setFlags(static_cast<std::uint16_t>(m_body.getFlags() & ~kFlagSlide));
    clearSpeedMultiplierMode(kSpeedSlide);
  }
}

void Tav_HeroGroundMoves::setCompactShape(bool on) {
  if (on == ((m_body.getFlags() & kFlagCompact) != 0)) return;
  m_body.setFlags(withBit(m_body.getFlags(), kFlagCompact, on));
  m_body.refreshPhantomShape();
}

// The clock measures how long he has been out of the compact shape, up to m_compactShapeTime, and
// stays at zero while he is in it. Slide, power run, or a down or side direction hold the shape;
// otherwise it is dropped here.
void Tav_HeroGroundMoves::updateCompactShape(const Tav_HeroStep& step) {
  const float dt = step.dt;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  if ((m_body.getFlags() & kFlagCompact) == 0) {
    m_compactClock = std::min(m_compactClock + dt, data->m_compactShapeTime);
    return;
  }
  const bool holds = (m_body.getFlags() & (kFlagSlide | kFlagPowerRun)) != 0 ||
                     m_input.getDirection() == kDirDown || isSide(m_input.getDirection());
  if (!holds) setCompactShape(false);
  m_compactClock = 0.0f;
}

// Interpolates between the speeds at factor 0 and 1, clamping the factor. With base 10, 0.5 at
// zero and 1.5 at one, a factor of 0.25 gives 10 * (0.5 + 0.25) = 7.5.
float Tav_HeroGroundMoves::powerRunSpeedFor(float edgeFactor) const {
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  return data->m_powerRunSpeedBase *
         (data->m_powerRunSpeedAtZero +
          std::clamp(edgeFactor, 0.0f, 1.0f) * (data->m_powerRunSpeedAtOne - data->m_powerRunSpeedAtZero));
}

// There is one slot for the multiplier: the latest mode set replaces the one before, and its value
// becomes the friction scale.
void Tav_HeroGroundMoves::setSpeedMultiplierMode(std::int32_t mode, float value) {
  m_speedMultiplierMode = mode;
  // the multiplier scales the edge's friction: a slide and a power run glide, a slope slide brakes
  if (m_rig.physics() != nullptr) m_rig.physics()->setFrictionScale(value);
}

void Tav_HeroGroundMoves::clearSpeedMultiplierMode(std::int32_t mode) {
  // A mode may reset the friction only while it still owns the slot; a late clear from a replaced
  // mode does nothing.
  if (mode != m_speedMultiplierMode) return;
  m_speedMultiplierMode = kSpeedNone;
  if (m_rig.physics() != nullptr) m_rig.physics()->setFrictionScale(1.0f);
}

// Works out how much of the run push gets through: less the nearer he is to his top speed, the
// weaker his grip and, unless sprinting, by the slope. It needs physics and an actor, which
// updateGroundMovement checks before calling.
void Tav_HeroGroundMoves::computeGroundSpeedFactor() {
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  const float speed = m_rig.physics()->getSpeed().length();
  const float gravity = m_gravity.getGravity().length();
  // the traction is the part of the forces pressing the hero into his edge
  const float traction = std::max(0.0f, m_rig.physics()->getNormalForce());
  const float grip = gravity <= kTiny ? 1.0f : std::min(traction / gravity, 1.0f);
  float cap = data->m_groundSpeedFactorCap;
  if (m_sprintClock != 0.0f && data->m_sprintRampTime != 0.0f) {
    // The top speed grows with the sprint clock: halfway through the ramp, a sprint factor of 1.5
    // raises the cap by 1.25.
    cap *= 1.0f + m_sprintClock / data->m_sprintRampTime * (data->m_sprintSpeedFactor - 1.0f);
  }
  // At speed 6 with cap 10 and grip 0.5 this is 0.4 * 0.5 = 0.2. At or above the cap it is 0, so
  // the push stops accelerating him but does not brake him.
  float k = cap <= 0.0f ? 0.0f : (1.0f - std::min(speed, cap) / cap) * grip;
  if (isSprinting()) {
    m_groundSpeedFactor = k;
    return;
  }
  // the angle between gravity and the actor's down
  const float angle = m_rig.actor()->getAngle();
  const Vector2 down(std::sin(angle), -std::cos(angle));
  // The clamp guards acos: rounding can push the dot product of two unit vectors slightly past 1,
  // which would give NaN.
  const float slope = std::acos(std::clamp(down.dot(m_gravity.getDir()), -1.0f, 1.0f));
  const float span = data->m_runSlopeAngleMax - data->m_runSlopeAngleMin;
  // Where the slope lies between the two tuned angles, 0 to 1. Flatter slopes count as the
  // minimum, steeper ones as the maximum, and an empty span gives 0 rather than a division by
  // zero.
  const float t = span <= 0.0f ? 0.0f
                               : (std::clamp(slope, data->m_runSlopeAngleMin, data->m_runSlopeAngleMax) -
                                  data->m_runSlopeAngleMin) /
                                     span;
  k *= data->m_runSlopeFactorAtMin + (data->m_runSlopeFactorAtMax - data->m_runSlopeFactorAtMin) * t;
  m_groundSpeedFactor = k;
}

void Tav_HeroGroundMoves::resetRunBlend() {
  m_runBlend = m_rig.tuning().m_groundSpeedBlendStart;
  m_runBlendTarget = m_runBlend;
  m_runBlendVelocity = 0.0f;
  // For this half second updateRunBlendTarget only counts down and leaves the target at the start
  // value.
  m_runBlendDelay = 0.5f;
}

// Turns the input into a force along the edge. It picks a direction, starts or restarts a U-turn
// if that direction is new, scales the push, lets updateSkid replace it, and only then applies it.
// Without a side direction, or in a power run, just a skid can push him.
void Tav_HeroGroundMoves::updateGroundMovement(float dt, bool wallRunning) {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  computeGroundSpeedFactor();
  const Vector2 edge = m_rig.physics()->getSmoothedEdgeDirection();
  const PolyLineEdge* current = m_rig.physics()->getCurrentEdge();
  const bool onGroundEdge =
      current != nullptr &&
      Hero::edgeKind(m_rig.physics()->getEdgeOrientation(current->m_direction)) == Hero::EdgeKind::Ground;
  std::int32_t direction = m_input.getDirection();
  bool fresh = !m_input.isUnchanged();
  // Any tilt of the stick counts as full strength; how far it is tilted does not change the push.
  float strength = m_input.getRaw().x != 0.0f || m_input.getRaw().y != 0.0f ? 1.0f : 0.0f;
  if ((current != nullptr && !onGroundEdge) || wallRunning) {
    // on a wall or a ceiling he keeps running the way he goes
    const float along = m_rig.physics()->getSpeed().dot(edge);
    // With no speed along the edge he goes the way he looks.
    const bool forward = along != 0.0f ? along > 0.0f : !m_rig.actor()->isFlipped();
    direction = forward ? kDirRight : kDirLeft;
    fresh = true;
    strength = 1.0f;
  }
  if (!isSide(direction) || (m_body.getFlags() & kFlagPowerRun) != 0) {
    resetRunBlend();
    // only a skid pushes him without a side input: the last run push does not linger
    m_runPush = Vector2();
    updateSkid();
    m_input.moveInput().x = 0.0f;
    m_rig.addForce(m_runPush);
    return;
  }
  // Stays zero off an edge, so this method adds no run force in the air.
  Vector2 push;
  if (m_rig.onEdge()) {
    push = edge * ((direction == kDirRight ? 1.0f : -1.0f) * strength * data->m_runPushStrength);
    const std::int32_t facing = m_rig.actor()->isFlipped() ? kDirLeft : kDirRight;
    if (fresh) {
      // The flip is done, so he already faces the new way; a press the other way needs a second
      // turn.
      if (isUTurning() && m_uTurnCompleted) {
        if (direction != facing) {
          endUTurn();
          startUTurn(kUTurnGround);
        }
      } else if (isUTurning()) {
        // back to the way he faced: the turn starts over toward it
        if (direction == facing) {
          // Facing right and turning left, he presses right: endUTurn flips him to the left early,
          // and startUTurn then heads for the right again.
          endUTurn();
          startUTurn(kUTurnGround);
        }
      } else if (direction != facing) {
        // Reversing out of a sprint gives no run push this time; updateRunSpeedFactor sets the
        // factor anew at its next call.
        if (isSprinting()) m_runSpeedFactor = 0.0f;
        startUTurn(kUTurnGround);
      }
    }
  }
  updateRunBlendTarget(dt);
  // A damped spring pulls the blend toward its target. The velocity is updated first and then
  // moves the blend, so the target must already be current.
  m_runBlendVelocity += ((m_runBlendTarget - m_runBlend) * data->m_groundSpeedBlendSpring -
                         m_runBlendVelocity * data->m_groundSpeedBlendDamping) *
                        dt;
  m_runBlend += m_runBlendVelocity * dt;
  m_runPush = push * (m_runSpeedFactor * m_groundSpeedFactor);
  if (isSprinting()) {
    m_runPush = m_runPush * data->m_sprintPushFactor;
  } else if ((m_body.getFlags() & kFlagPedestal) != 0) {
    m_runPush = m_runPush * data->m_pedestalPushFactor;
  }
  updateSkid();
  m_rig.addForce(m_runPush);
  m_input.moveInput().x = strength;
  if (isUTurning()) {
    // Keeps the input fresh during the turn, so a held direction is still checked against his
    // facing and can restart it.
    m_input.markChanged();
  } else {
    faceDirection(direction);
  }
  if (!m_skidding && wasOnGroundLastFrame()) {
    // Remembers the last ordinary push as the starting strength and side of a skid. This is
    // skipped while skidding, or the decay in updateSkid would be overwritten.
    m_skidSpeed = std::min(m_runPush.length(), data->m_skidMaxSpeed);
    m_skidSign = m_runPush.dot(m_rig.physics()->getEdgeDirection()) > 0.0f ? 1.0f : -1.0f;
  }
}

void Tav_HeroGroundMoves::updateRunBlendTarget(float dt) {
  if (isUTurning()) {
    resetRunBlend();
    return;
  }
  if (m_runBlendDelay > 0.0f) {
    m_runBlendDelay = decrease(m_runBlendDelay, dt);
    return;
  }
  const float cap = m_rig.tuning().m_groundSpeedFactorCap;
  if (cap <= 0.0f) return;
  const Vector2 edge = m_rig.physics()->getSmoothedEdgeDirection();
  const float along = edge.dot(m_rig.physics()->getSpeed());
  // the input's way along the edge, the look direction without one
  float way = m_input.getRaw().x != 0.0f ? m_input.getRaw().x : (m_rig.actor()->isFlipped() ? -1.0f : 1.0f);
  // Speed the wanted way counts negative and speed against it positive, so h below is the wanted
  // speed minus the speed he has.
  const float s = along * way > 0.0f ? -std::fabs(along) : std::fabs(along);
  const float h = (m_input.getMoveInput().x != 0.0f ? cap * m_runSpeedFactor : 0.0f) + s;
  // 1 means he has the speed he wants, less that he is too slow, more that he is too fast, up to
  // 2. With cap 10 and a full run factor, moving at 4 gives h = 6 and 0.4; moving at 12 gives h =
  // -2 and 1.2.
  m_runBlendTarget =
      h > 0.0f ? std::min(std::max(1.0f - h / cap, 0.0f), 1.0f) : std::min(1.0f + std::fabs(h / cap), 2.0f);
}

void Tav_HeroGroundMoves::updateSkid() {
  const bool sideDirection = isSide(m_input.getDirection());
  if (m_skidding) {
    // The decay applies per call, not per second, so the skid's length depends on how often this
    // runs.
    m_skidSpeed *= m_rig.tuning().m_skidDecay;
    const Vector2 speed = m_rig.physics()->getSpeed();
    if (m_skidSpeed <= kSkidEndSpeed || (std::fabs(speed.x) < 0.1f && std::fabs(speed.y) < 0.1f)) {
      m_skidding = false;
      m_skidSpeed = 0.0f;
    } else {
      // Replaces the push the caller prepared. When the skid ends in the branch above, the
      // caller's push stands instead.
      m_runPush = m_rig.physics()->getEdgeDirection() * (m_skidSpeed * m_skidSign);
      m_sprintClock = 0.0f;
    }
  } else if (wasOnGroundLastFrame() && m_rig.onEdge() && m_sprintingWithDirection &&
             (m_body.getFlags() & kFlagPowerRun) == 0 &&
             ((isUTurning() && !m_uTurnCompleted) || !sideDirection)) {
    // A skid starts on ground edges alone, from a sprint that turns or loses its side direction.
    // The first skid push comes at the next call, with the strength saved in m_skidSpeed.
    const PolyLineEdge* current = m_rig.physics()->getCurrentEdge();
    if (current != nullptr &&
        Hero::edgeKind(m_rig.physics()->getEdgeOrientation(current->m_direction)) == Hero::EdgeKind::Ground)
      m_skidding = true;
  }
  // Must stay last: the start condition above needs the value from the previous call, before the
  // turn or release.
  m_sprintingWithDirection = isSprinting() && !isUTurning() && sideDirection;
}

// Gives one push against gravity for the first contact that looks like a low bump, then stops
// looking. With two contacts or fewer it does not search.
bool Tav_HeroGroundMoves::tryStepOverBump() {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return false;
  const PhysContactList& contacts = m_rig.physics()->getContacts();
  if (contacts.m_count <= 2) return false;
  const Vector2 feet = Vector2(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y) +
                       m_gravity.getDir() * m_rig.physics()->getScaledRadius();
  const float reach = m_rig.tuning().m_stepOverMaxHeight * m_rig.actor()->getScale().y;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    // The edge he stands on is no bump.
    if (contact.m_ownerId == m_rig.physics()->getPolylineHandle() &&
        contact.m_edgeIndex == m_rig.physics()->getEdgeIndex())
      continue;
    // a bump: a slanted face low in front of his feet
    const float slant = std::fabs(contact.m_normal.dot(m_gravity.getDir()));
    if (slant < 0.3f || slant > 0.6f) continue;
    // The contact's height above his feet, measured against gravity; points below the feet come
    // out negative and pass.
    if ((contact.m_point - feet).dot(m_gravity.getDir() * -1.0f) >= reach) continue;
    m_rig.addForce(m_gravity.getDir() * -m_rig.tuning().m_stepOverPush);
    return true;
  }
  return false;
}

void Tav_HeroGroundMoves::updateSlopeSlide(const Tav_HeroStep& step) {
  // Its own brake is lifted and decided anew at each call, so it ends as soon as a condition below
  // fails. A slide or power run keeps its multiplier untouched.
  if (m_speedMultiplierMode == kSpeedSlopeSlide) {
    clearSpeedMultiplierMode(kSpeedSlopeSlide);
  } else if (m_speedMultiplierMode != kSpeedNone) {
    return;
  }
  if (step.motion == nullptr || !m_rig.onEdge() || step.input.getMoveInput().x == 0.0f ||
      !m_rig.inState(Tav_HeroStateId::Idle) || (m_body.getFlags() & kFlagCompact) != 0)
    return;
  const PolyLineEdge* edge = step.motion->getCurrentEdge();
  if (edge == nullptr) return;
  const float factor = edgeMaterialFactor(*edge);
  if (factor >= 1.0f) return;
  if (step.motion->isWallRun() &&
      Hero::edgeKind(step.motion->getEdgeOrientation(edge->m_direction)) != Hero::EdgeKind::Ground)
    return;
  // only a run against the way he slides brakes
  const float along = edge->m_direction.dot(step.motion->getSpeed());
  // Input and movement agree along the edge, so there is nothing to brake.
  if ((m_input.getDirection() == kDirRight && along > 0.0f) ||
      (m_input.getDirection() != kDirRight && along <= 0.0f))
    return;
  // The floor of 0.1 matches the 0.9 below: factor 1 gives a multiplier of 1, and 0.1 or less the
  // full m_slopeBrakeFactor. With a brake factor of 4, an edge factor of 0.55 gives 0.5 * 3 + 1 =
  // 2.5.
  const float f = std::max(factor, 0.1f);
  setSpeedMultiplierMode(kSpeedSlopeSlide,
                         (1.0f - f) / 0.9f * (m_rig.tuning().m_slopeBrakeFactor - 1.0f) + 1.0f);
}

bool Tav_HeroGroundMoves::isSprinting() const { return (m_body.getFlags() & kFlagSprint) != 0; }

void Tav_HeroGroundMoves::onTurnMarker(NameId event) {
  if (event == NameId(0x0de8bc77u)) {
    m_uTurnFlipRequest = true;
  } else if (event == NameId(0xaf4900bcu)) {
    m_uTurnEndRequest = true;
    // With a flip pending, both requests are carried out now, flip first. Otherwise the end waits
    // for the next applyUTurnRequests.
    if (m_uTurnFlipRequest) applyUTurnRequests();
  }
}

void Tav_HeroGroundMoves::updateTimers(const Tav_HeroStep& step) {
  const float dt = step.dt;
  m_sprintBlockTime = decrease(m_sprintBlockTime, dt);
  updateUTurnTimer(dt);
  // Leaving the edge ends a skid, so it does not resume when he lands.
  if (!m_rig.onEdge()) m_skidding = false;
}

}  // namespace ORV
