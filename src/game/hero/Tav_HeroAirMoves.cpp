// The hero in the air and on walls: the jump impulse by movement mode and its
// air-control lock, air control, the jump gravity, the hover's movement, the
// wall run that sticks him to walls while he sprints (and tells the front end
// which way he runs), the wall jump, the search for a wall to slide down, and
// the bouncy edges he touches, which wait as an impulse the jump applies.

#include "game/hero/Tav_HeroAirMoves.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCarrier.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

namespace {

/// Bodies: the terrain and the platforms.
constexpr std::uint32_t kBodyMask = 2u;
/// A jump from wall-run mode reports its direction when its kept side speed is beyond this.
constexpr float kWallJumpReportSpeed = 10.0f;
/// A run up a wall reports its direction when its speed x is beyond this.
constexpr float kWallRunReportSpeed = 2.0f;

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

// Turns an edge's direction a quarter turn to get its outward normal: a wall edge running (0, 1)
// gives (-1, 0), so that wall faces left.
Vector2 leftNormal(Vector2 e) { return {-e.y, e.x}; }

using Hero = Tav_HeroNumbers;
constexpr std::int32_t kDirDown = Hero::kDirDown;
constexpr std::int32_t kDirLeft = Hero::kDirLeft;
constexpr std::int32_t kDirRight = Hero::kDirRight;
constexpr std::int32_t kModeNormal = Hero::kModeNormal;
constexpr std::int32_t kModeSwim = Hero::kModeSwim;
constexpr std::int32_t kModeWallRun = Hero::kModeWallRun;

}  // namespace

void Tav_HeroAirMoves::reportRunDirection(float speedX) {
  Tav_GameManager* game = Tav_GameManager::instance();
  Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr;
  // a second player's hero does not steer the run
  if (host == nullptr || m_rig.playerIndex() > 0) return;
  // A speed of 0 would count as left, so the callers here pass on a speed only after testing that
  // it is not 0 or is beyond a threshold.
  host->setRunDirection(speedX > 0.0f ? Tav_GameFlowHost::kRunRight : Tav_GameFlowHost::kRunLeft,
                        Tav_GameFlowHost::kMoveDirectionHoldMs, Tav_GameFlowHost::kFromMove);
}

// ---- the jump ------------------------------------------------------------------------

void Tav_HeroAirMoves::setJumpProfile(float scaleX, float scaleY, float extra) {
  m_jumpProfile = Vector2(scaleX, scaleY);
  m_jumpProfileExtra = extra;
}

// Starts a lock on steering. A full lock ignores the stick until it has run out; a partial one
// lets control grow back as the time runs down. The floor returns to 0 here, so a caller that
// wants another floor must set it after this call.
void Tav_HeroAirMoves::setAirControlLock(float duration, bool partial) {
  m_airControlLockDuration = duration;
  m_airControlLockRemaining = duration;
  m_airControlLockPartial = partial;
  m_airControlLockFloor = 0.0f;
}

// Works out a jump in three cases: off a wall run, in wall-run mode, or plain. The result goes
// into jump, and launchJump later turns it into speed and force. It returns false, with jump
// untouched, when there is no body or actor.
bool Tav_HeroAirMoves::beginJump(Jump& jump) {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return false;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  m_ground.setNearlyStopped(false);
  const Vector2 side = m_gravity.getSideAxis();
  const Vector2 speed = m_rig.physics()->getSpeed();
  jump.side = side;
  // The previous mode counts too, so a jump made just after wall-run mode has ended still reports
  // its direction in launchJump.
  jump.fromWallMode = m_modes.get() == kModeWallRun || m_modes.getPrevious() == kModeWallRun;
  // away from the wall: the wall edge's outward normal along the side axis
  const float away = leftNormal(m_wallDirection).dot(side) >= 0.0f ? 1.0f : -1.0f;
  Vector2& kept = jump.kept;
  Vector2& impulse = jump.impulse;
  float& lock = jump.lock;
  kept = Vector2();
  impulse = Vector2();
  lock = 0.0f;
  m_weakAirControl = false;
  if (m_wallRunJump) {
    const PolyLineEdge* edge = m_rig.physics()->getCurrentEdge();
    if (edge != nullptr &&
        Hero::edgeKind(m_rig.physics()->getEdgeOrientation(edge->m_direction)) == Hero::EdgeKind::Ceiling) {
      // Under a ceiling he keeps part of his side speed and is pushed off along gravity: a side
      // speed of 6 with a keep ratio of 0.5 leaves 3.
      kept = side * (side.dot(speed) * data->m_wallRunJumpKeepRatio);
      impulse = m_gravity.getDir() * data->m_wallRunJumpImpulse;
    } else {
      // Off a wall, or with no current edge, the roles are swapped: he keeps part of his speed
      // along gravity and is pushed sideways, away from the wall.
      kept = m_gravity.getDir() * (m_gravity.getDir().dot(speed) * data->m_wallRunJumpKeepRatio);
      // For a wall edge (0, 1) and side axis (1, 0), the normal (-1, 0) makes away -1, so the push
      // goes left.
      impulse = side * (away * data->m_wallRunJumpImpulse);
    }
    lock = data->m_wallRunJumpControlLock;
  } else if (m_modes.get() == kModeWallRun) {
    kept = side * side.dot(speed);
    impulse = side * (away * data->m_wallRunModeJumpImpulse);
    lock = data->m_wallRunModeJumpControlLock;
    // Makes applyAirControl use m_airControlPush instead of m_airControlPushAfterJump until the
    // next beginJump clears it.
    m_weakAirControl = true;
    // Lets go of the wall before the launch, so that the impulse does not act on a hero who is
    // still stuck to the edge.
    m_rig.physics()->unstickFromEdge(false);
  } else {
    kept = side * side.dot(speed);
  }
  jump.up = data->m_jumpImpulse;
  return true;
}

// Scales the push on the world's x and y and the upward part by the profile's y; the kept speed
// stays as it is. A profile of (0.5, 2) turns a push of (100, 0) and an up of 300 into (50, 0) and
// 600.
void Tav_HeroAirMoves::scaleJumpByProfile(Jump& jump) const {
  jump.impulse = Vector2(jump.impulse.x * m_jumpProfile.x, jump.impulse.y * m_jumpProfile.y);
  jump.up *= m_jumpProfile.y;
}

// Applies what beginJump worked out. It uses the body and the actor without testing them, so it
// may only follow a beginJump that returned true.
void Tav_HeroAirMoves::launchJump(const Jump& jump) {
  const Vector2 side = jump.side;
  const Vector2 kept = jump.kept;
  const float lock = jump.lock;
  const float up = jump.up;
  const bool fromWallMode = jump.fromWallMode;
  Vector2 impulse = jump.impulse;
  // Joined after any profile scaling, so the carrier's boost is added whole. It goes into a local
  // copy, and jump itself stays unchanged.
  impulse = impulse + m_carrier.jumpBoost();
  setAirControlLock(lock, false);
  // Replaces the speed instead of adding to it. Any fall speed that is not part of kept is lost,
  // so the jump does not depend on how fast he was falling.
  m_rig.physics()->setSpeed(kept);
  // Gravity's direction times -up points against gravity, so the jump goes the right way also
  // where gravity is turned.
  m_rig.addForce(m_gravity.getDir() * -up + impulse);
  m_rig.physics()->resetAngleSmoothing();
  m_input.clearJumpBuffer();
  setFallGraceTime(0.0f);
  // A jump off a wall run keeps the wall run and its remaining time, as onStickOnPolylineUpdate
  // also does while he is in the jump state. Other jumps end it here.
  if (!m_wallRunJump) {
    m_rig.physics()->setWallRun(false);
    m_rig.physics()->setFallHold(false);
    m_wallRunTime = 0.0f;
  }
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->markSubjectJumped(m_rig.actor()->getHandle());
  // the front end runs the way a jump off a wall sends him
  if (m_wallRunJump) {
    const float launch = (kept + Tav_HeroStep::perStep(impulse)).dot(side);
    // launch is measured along the side axis, which may point left. Multiplying by side.x brings
    // it back to the world's x: a launch of 5 along (-1, 0) gives -5 and reports a run to the
    // left.
    if (launch != 0.0f) reportRunDirection(launch * side.x >= 0.0f ? 1.0f : -1.0f);
  } else if (fromWallMode) {
    const float horizontal = kept.dot(side) * (side.x >= 0.0f ? 1.0f : -1.0f);
    if (horizontal < -kWallJumpReportSpeed || horizontal > kWallJumpReportSpeed)
      reportRunDirection(horizontal);
  }
}

void Tav_HeroAirMoves::applyAirControl() { applyAirControl(MagnetPull()); }

// Adds two forces: a pull toward the magnet's target, which no lock stops, and a steering push
// along the side axis. Only the steering push is kept in m_airControlPush.
void Tav_HeroAirMoves::applyAirControl(MagnetPull magnet) {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  Vector2 pull;
  if (Hero::isSet(magnet.target)) {
    if (const Actor* target = Actor::fromHandle(magnet.target)) {
      // The pull grows with the distance: a target 3 units away with a strength of 10 pulls with
      // 30. A target that no longer exists gives no pull.
      pull = (Vector2(target->getPos().x, target->getPos().y) -
              Vector2(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y)) *
             magnet.strength;
    }
  }
  const Vector2 side = m_gravity.getSideAxis();
  const float input = m_input.getRaw().dot(side);
  const bool hasSide = m_input.getDirection() == kDirLeft || m_input.getDirection() == kDirRight;
  const std::int32_t facing = m_rig.actor()->isFlipped() ? kDirLeft : kDirRight;
  const bool turning = hasSide && m_input.getDirection() != facing;
  // Under a full lock the stick cannot push him, but in a jump or the helicopter it may still turn
  // him round. The stored push is cleared so that no older one stays behind.
  if (m_airControlLockRemaining > 0.0f && !m_airControlLockPartial) {
    if (turning && (m_rig.inState(Tav_HeroStateId::Jump) || m_rig.inState(Tav_HeroStateId::Helicopter)) &&
        !isFallLanding() && !m_ground.isUTurning()) {
      m_ground.startUTurn(Tav_HeroGroundMoves::kUTurnAir);
    }
    m_airControlPush = Vector2();
    m_rig.addForce(pull);
    return;
  }
  float control = 1.0f;
  if (m_airControlLockRemaining > 0.0f && m_airControlLockDuration > 0.0f) {
    // Control grows from the floor to 1 as the lock runs down. With a duration of 0.5, 0.125 left
    // and a floor of 0.2, the share is 0.75 and control becomes 0.2 + 0.75 * 0.8 = 0.8.
    control = 1.0f - m_airControlLockRemaining / m_airControlLockDuration;
    control = m_airControlLockFloor + control * (1.0f - m_airControlLockFloor);
  }
  const Vector2 speed = m_rig.physics()->getSpeed();
  const float sideSpeed = speed.dot(side);
  Vector2 push;
  if (hasSide && input != 0.0f) {
    const float sign = input > 0.0f ? 1.0f : -1.0f;
    // a contact on that side already blocks him
    bool blocked = false;
    const PhysContactList& contacts = m_rig.physics()->getContacts();
    const Vector2 at(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y);
    // One contact point on the pressed side is enough to drop the push, even if it lies mostly
    // above or below him.
    for (std::uint32_t i = 0; i < contacts.m_count && !blocked; ++i)
      blocked = (contacts.m_contacts[i].m_point - at).dot(side) * sign > 0.0f;
    if (!blocked) {
      float strength =
          control * (m_weakAirControl ? data->m_airControlPush : data->m_airControlPushAfterJump);
      // The push fades only while he already moves the way he steers: at speed 6 under a cap of 8
      // a quarter is left, and from 8 on nothing. Steering against his movement gets the full
      // push. A cap of 0 turns the fading off and keeps the division from being reached.
      if (sideSpeed * sign > 0.0f && data->m_airControlSpeedCap > 0.0f) {
        strength *=
            1.0f - std::min(std::fabs(sideSpeed), data->m_airControlSpeedCap) / data->m_airControlSpeedCap;
      }
      push = side * (strength * sign);
    }
    // Outside the blocked test on purpose: he turns to face the pressed side even when a contact
    // stops the push.
    if (turning && !m_ground.isUTurning()) m_ground.startUTurn(Tav_HeroGroundMoves::kUTurnAir);
  } else if (m_ground.isNearlyStopped()) {
    // With no steering, a hero marked as nearly stopped is braked in proportion to his side speed:
    // speed 2 and a factor of 5 push back with 10.
    push = side * (-sideSpeed * data->m_airBrakeFactor);
  }
  m_airControlPush = push;
  m_rig.addForce(push + pull);
}

// Adds a force against gravity while he rises slowly, its factor interpolated between two rise
// speeds. On an edge it does nothing, except in wall-run mode.
void Tav_HeroAirMoves::dampJumpRise() {
  if (m_rig.physics() == nullptr) return;
  if (m_rig.onEdge() && m_modes.get() != kModeWallRun) return;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  const float rise = -m_rig.physics()->getSpeed().dot(m_gravity.getDir());
  // Falling, standing still and rising at or beyond the upper speed are left alone.
  if (rise <= 0.0f || rise >= data->m_riseDampSpeedMax) return;
  const float span = data->m_riseDampSpeedMax - data->m_riseDampSpeedMin;
  // An empty span would divide by zero, so it takes the factor at the lower speed. For speeds 2 to
  // 6 a rise of 3 gives t = 0.25; factors 0.8 and 0 then give 0.6. A rise below 2 is held at t =
  // 0.
  const float t = span <= 0.0f ? 0.0f
                               : (std::clamp(rise, data->m_riseDampSpeedMin, data->m_riseDampSpeedMax) -
                                  data->m_riseDampSpeedMin) /
                                     span;
  const float factor =
      data->m_riseDampFactorAtMin + (data->m_riseDampFactorAtMax - data->m_riseDampFactorAtMin) * t;
  m_rig.addForce(m_gravity.getGravity() * -factor);
}

// Starts the jump's own gravity for a set time. The permission is used up by the start, so it
// cannot begin again until m_allowJumpGravity is set anew.
void Tav_HeroAirMoves::startJumpGravityMode() {
  if (!m_allowJumpGravity || m_jumpGravityTimer > 0.0f) return;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  m_jumpGravityTimer = data->m_jumpGravityTime;
  m_gravity.setMode(Tav_HeroGravity::kJump, data->m_jumpGravityValue);
  m_allowJumpGravity = false;
}

void Tav_HeroAirMoves::endJumpGravityMode() {
  // Tested first so that a call made while another gravity mode rules does not take that mode
  // away.
  if (m_gravity.getMode() != Tav_HeroGravity::kJump) return;
  m_jumpGravityTimer = 0.0f;
  m_gravity.clearMode(Tav_HeroGravity::kJump);
}

void Tav_HeroAirMoves::setAirSpeedLimits(bool on) {
  if (m_rig.physics() == nullptr) return;
  if (on) {
    const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
    m_rig.physics()->setSpeedLimits(data->m_edgeSpeedLimit, data->m_airSideSpeedLimit,
                                    data->m_airGravitySpeedLimit);
  } else {
    m_rig.physics()->clearSpeedLimits();
  }
}

// ---- timers --------------------------------------------------------------------------------

void Tav_HeroAirMoves::runDownAirControlLock(float dt) {
  m_airControlLockRemaining = std::max(0.0f, m_airControlLockRemaining - dt);
}

// Runs the timers down once per step. Those that do something when they end are tested for being
// above 0 first, so their ending acts in one update and is not repeated while they rest at 0.
void Tav_HeroAirMoves::updateTimers(const Tav_HeroStep& step) {
  const float dt = step.dt;
  CharacterPhysics* physics = step.motion;
  m_wallKickTimer = decrease(m_wallKickTimer, dt);
  m_wallLeaveLock = decrease(m_wallLeaveLock, dt);
  if (m_jumpGravityTimer > 0.0f) {
    m_jumpGravityTimer = decrease(m_jumpGravityTimer, dt);
    if (m_jumpGravityTimer == 0.0f) endJumpGravityMode();
  }
  if (m_fallDelay > 0.0f) {
    m_fallDelay = decrease(m_fallDelay, dt);
    if (m_fallDelay == 0.0f) {
      if (physics != nullptr) physics->setFallHold(false);
      // startFallDelay set this to -1 to keep the second timer out of the way; now that the delay
      // is over it goes back to 0.
      m_hoverFallTimer = 0.0f;
    }
  }
  // The old state has to be read before the countdown. m_hoverCooldownEnded is then true in just
  // the update where the cooldown reaches 0, and canStartHover relies on that.
  const bool hoverCooling = m_hoverCooldown > 0.0f;
  m_hoverCooldown = decrease(m_hoverCooldown, dt);
  m_hoverCooldownEnded = hoverCooling && m_hoverCooldown == 0.0f;
  // the hang's timers count the lock down: its last frame is the one it reached 0 in
  m_airControlLockEnded = m_airControlLockLast > 0.0f && m_airControlLockRemaining == 0.0f;
  // Remembered for the next update, so m_airControlLockEnded holds for one update: with 0.01
  // remembered and 0 left it is true, and then the remembered value is 0 as well.
  m_airControlLockLast = m_airControlLockRemaining;
  // A value of -1 from startFallDelay is skipped here, so this timer cannot release a fall hold
  // that the delay still needs.
  if (m_hoverFallTimer > 0.0f) {
    m_hoverFallTimer = decrease(m_hoverFallTimer, dt);
    if (m_hoverFallTimer == 0.0f && physics != nullptr) physics->setFallHold(false);
  }
}

// ---- the fall's grace, the landing and the acrobatic window -------------------------------

void Tav_HeroAirMoves::runDownFallGrace(float dt) { m_fallGraceTime = decrease(m_fallGraceTime, dt); }

void Tav_HeroAirMoves::startFallLanding() {
  m_landingTime = m_rig.tuning().m_compactShapeTime;
  // A template time of 0 starts no landing at all. Otherwise the flag would stay set, since
  // runDownLanding returns early at 0.
  m_fallLanding = m_landingTime > 0.0f;
}

void Tav_HeroAirMoves::runDownLanding(float dt) {
  if (m_landingTime <= 0.0f) return;
  m_landingTime = decrease(m_landingTime, dt);
  if (m_landingTime == 0.0f) m_fallLanding = false;
}

void Tav_HeroAirMoves::startAcrobaticWindow() {
  // Counts the windows opened in a row. updateAcrobaticWindow sets the count back to 0 once the
  // window runs out, so moves add up only while each starts before the last window has closed.
  ++m_acrobaticCounter;
  m_acrobaticWindow = m_rig.tuning().m_acrobaticWindowTime;
}

void Tav_HeroAirMoves::updateAcrobaticWindow(float dt) {
  // it stays open through a jump, a slide, a power run and a U-turn
  if (m_rig.inState(Tav_HeroStateId::Jump) || m_body.hasFlag(Hero::kFlagSlide | Hero::kFlagPowerRun) ||
      m_ground.isUTurning())
    return;
  m_acrobaticWindow = decrease(m_acrobaticWindow, dt);
  if (m_acrobaticWindow == 0.0f) m_acrobaticCounter = 0;
}

// ---- the hover ---------------------------------------------------------------------------

bool Tav_HeroAirMoves::canStartHover() const {
  if (m_rig.onEdge() || m_modes.get() == kModeSwim || m_hoverCooldown > 0.0f ||
      !m_rig.isPowerUpActive(Tav_PowerUpManager::kFly))
    return false;
  // A fresh press starts the hover at any allowed time. A button held down counts only in the one
  // update where the cooldown or the air-control lock ends, so a player who holds on through
  // either need not press again.
  return m_input.getBlock().hoverPressed != 0 ||
         (m_input.getBlock().hoverHeld != 0 && (m_hoverCooldownEnded || m_airControlLockEnded));
}

bool Tav_HeroAirMoves::canHoverHold() const {
  // Going on with a hover asks only for the held button, not for a press or an ended timer. The
  // comparison with exactly 0 works because decrease stops there.
  return !m_rig.onEdge() && m_modes.get() != kModeSwim && m_hoverCooldown == 0.0f &&
         m_rig.isPowerUpActive(Tav_PowerUpManager::kFly) && m_input.getBlock().hoverHeld != 0;
}

void Tav_HeroAirMoves::startHoverLift() { m_hoverLiftTimer = m_rig.tuning().m_hoverLiftTime; }

void Tav_HeroAirMoves::startFallDelay() {
  m_fallDelay = m_rig.tuning().m_fallDelayTime;
  // The hold is released by updateTimers when m_fallDelay reaches 0. A delay of 0 from the
  // template would not get there, as updateTimers acts only on a running delay.
  if (m_rig.physics() != nullptr) m_rig.physics()->setFallHold(true);
  m_hoverFallTimer = -1.0f;
}

// Moves the hovering hero: a side push under a speed cap, then a fall slowed by lowering gravity's
// multiplier, and last the wind. It sets the multiplier anew at each call, and onModeChanged puts
// it back to 1 when the hover mode ends.
void Tav_HeroAirMoves::updateHoverMovement(float dt) {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  const Vector2 x = m_gravity.getSideAxis();
  // A full lock takes the stick away entirely; a partial one leaves it in and scales the resulting
  // push further down.
  const bool lockFree = m_airControlLockRemaining == 0.0f || m_airControlLockPartial;
  const Vector2 p = lockFree ? m_input.getRaw() : Vector2();
  const float i = p.dot(x);
  const Vector2 speed = m_rig.physics()->getSpeed();
  const float w = speed.dot(x);
  const float cap = data->m_hoverSideSpeedCap;
  // The brake works only on the speed above the cap and points against the movement: at side speed
  // 7 with a cap of 5 and a brake of 10 it is -20.
  const float brake =
      std::fabs(w) > cap ? (std::fabs(w) - cap) * data->m_hoverSideBrake * (w > 0.0f ? -1.0f : 1.0f) : 0.0f;
  float m = 0.0f;
  // Steering along his movement, or not at all, fades the push toward the cap: at speed 2 of 5 a
  // full stick with a push of 100 gives 60, and above the cap only the brake is left. Steering
  // against it gets the whole push plus any brake.
  if ((x * i).dot(speed) >= 0.0f) {
    m = std::fabs(w) > cap ? brake : i * (1.0f - std::fabs(w) / cap) * data->m_hoverSidePush;
  } else {
    m = i * data->m_hoverSidePush + brake;
  }
  const std::int32_t facing = m_rig.actor()->isFlipped() ? kDirLeft : kDirRight;
  if (!m_ground.isUTurning() && (m_input.getDirection() == kDirLeft || m_input.getDirection() == kDirRight) &&
      m_input.getDirection() != facing)
    m_ground.startUTurn(Tav_HeroGroundMoves::kUTurnAir);
  if (m_airControlLockPartial && m_airControlLockDuration > 0.0f &&
      m_airControlLockRemaining < m_airControlLockDuration) {
    // The share scales the brake as well as the push. With a floor of 0.2 and half of the lock run
    // down it is 0.2 + 0.5 * 0.8 = 0.6.
    m *= m_airControlLockFloor +
         (1.0f - m_airControlLockRemaining / m_airControlLockDuration) * (1.0f - m_airControlLockFloor);
  }
  m_ground.setRunPush(x * m);
  Vector2 force = m_ground.getRunPush();
  // the fall: slowed toward the reference speed while he comes down, full gravity while he rises
  const float r = speed.dot(m_gravity.getDir());
  if (r >= 0.0f) {
    // While the lift lasts, an extra force takes off a share of the fall speed, so the hover
    // catches a falling hero faster at its start.
    if (m_hoverLiftTimer > 0.0f)
      force = force - m_gravity.getDir() * Tav_HeroStep::perSecond(r * data->m_hoverLift);
    // At or above the reference speed gravity is switched off and a tenth of the excess is taken
    // away: falling at 5 with a reference of 3 takes off 0.2.
    if (r >= data->m_hoverFallSpeedRef) {
      m_rig.physics()->setGravityMultiplier(0.0f);
      force = force - m_gravity.getDir() * Tav_HeroStep::perSecond((r - data->m_hoverFallSpeedRef) * 0.1f);
    } else {
      // Below the reference, gravity returns bit by bit: a fall of 1 with a reference of 4 and a
      // factor of 0.8 gives 0.75 * 0.8 = 0.6. It fades to 0 near the reference, where the branch
      // above takes over.
      m_rig.physics()->setGravityMultiplier(data->m_hoverFallSpeedRef > 0.0f
                                                ? (1.0f - r / data->m_hoverFallSpeedRef) *
                                                      data->m_hoverGravityFactor
                                                : 0.0f);
    }
  } else {
    m_rig.physics()->setGravityMultiplier(1.0f);
  }
  m_rig.addForce(force);
  if (!m_ground.isUTurning()) m_ground.faceDirection(m_input.getDirection());
  // Counted down after its use above, so the last, shorter stretch of the lift still gets its
  // force.
  m_hoverLiftTimer = std::max(0.0f, m_hoverLiftTimer - dt);
  applyHoverWind();
}

// ---- the wind on the hover ---------------------------------------------------------------

void Tav_HeroAirMoves::applyHoverWind() {
  // Treats each force field in two ways: one blowing nearly against gravity adds lift, and one
  // blowing nearly sideways scales his speed. Depending on the angle limits, a slanting field may
  // do both or neither.
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  const Vector2 g = m_gravity.getDir();
  const Vector2 speed = m_rig.physics()->getSpeed();
  // Once he rises at the limit or faster, no field adds lift, which keeps a strong updraft from
  // speeding him up without end.
  const bool risingFast = -speed.dot(g) >= d.m_hoverMaxRiseSpeed;
  Vector2 lift;
  Vector2 scale(1.0f, 1.0f);
  for (std::uint32_t i = 0; i < m_regions.getForceFields().m_count; ++i) {
    const PhysForceFieldHit& hit = m_regions.getForceFields().m_hits[i];
    // a field he carries himself does not blow on him
    if (Actor* owner = Actor::fromHandle(ObjectHandle(hit.m_ownerKey));
        owner != nullptr &&
        (owner == m_rig.actor() || owner->getAttachedList().getParent() == m_rig.actor()->getHandle()))
      continue;
    const float strength = hit.m_force.length();
    // A field with next to no force gets a zero direction, which avoids dividing by zero. Its
    // angle then comes out as a quarter turn in both tests below.
    const Vector2 u = strength < 1e-5f ? Vector2() : hit.m_force / strength;
    // The angle between the wind and straight up: 0 for an exact updraft. The clamp keeps a
    // rounding error just beyond 1 from making acos return NaN.
    if (!risingFast && std::acos(std::clamp(-u.dot(g), -1.0f, 1.0f)) <= d.m_hoverWindUpAngle)
      lift = lift + hit.m_force * d.m_hoverWindFactor;
    // The cross product's size is 1 for wind square to gravity, so its acos is the angle away from
    // sideways: gravity (0, -1) and wind (1, 0) give 1 and an angle of 0.
    if (std::acos(std::clamp(std::fabs(g.x * u.y - g.y * u.x), 0.0f, 1.0f)) <= d.m_hoverWindSideAngle) {
      // Scales of several fields multiply: 1.2 and then 1.5 make 1.8.
      scale.x *= d.m_hoverWindSpeedScale.x * hit.m_multipliers.x;
      scale.y *= d.m_hoverWindSpeedScale.y * hit.m_multipliers.y;
    }
  }
  if (lift.x != 0.0f || lift.y != 0.0f) m_rig.addForce(lift);
  // Leaves the speed alone when no field changed it and it is within the limit, so that still air
  // does not write the speed back.
  if (scale.x == 1.0f && scale.y == 1.0f && speed.y <= d.m_hoverMaxRiseSpeed) return;
  Vector2 carried(speed.x * scale.x, speed.y * scale.y);
  // Too fast a rise is eased by a tenth per call, not cut off at the limit: 10 becomes 9, then 8.1
  // if nothing adds to it.
  if (carried.y > d.m_hoverMaxRiseSpeed) carried.y *= 0.9f;
  m_rig.physics()->setSpeed(carried);
}

// ---- the stomp ----------------------------------------------------------------------------

bool Tav_HeroAirMoves::beginStomp(bool held, Vector2 from, Stomp& stomp) const {
  // Checks that a stomp may start and gathers what he passed through into stomp.contacts, which
  // crushNext then walks. The call changes nothing about the hero himself.
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_rig.actor() == nullptr || m_rig.physics() == nullptr ||
      m_body.getQueryShape() == nullptr)
    return false;
  if (held) return false;
  // On an edge he is not falling onto anything; the wall slide is the exception, as he moves down
  // while touching the wall.
  if (m_rig.onEdge() && !m_rig.inState(Tav_HeroStateId::WallSlide)) return false;
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  if (m_rig.physics()->getSpeed().dot(m_gravity.getDir()) < d.m_stompMinFallSpeed) return false;
  stomp.at = m_rig.actor()->getPos();
  const Vector2 at(stomp.at.x, stomp.at.y);
  // Sweeps from the earlier position to the present one, so a target he passed through within one
  // fast step is still found.
  world->collidePhantoms(from, at, m_body.queryShape(), kStompPhantomMask, stomp.contacts,
                         m_rig.actor()->getAngle(), stomp.at.z);
  return true;
}

// Crushes at most one actor per call and returns true for it; stomp.next remembers where to go on.
// Repeated calls work through the contacts until false says that none are left. It needs a stomp
// that beginStomp has accepted.
bool Tav_HeroAirMoves::crushNext(Stomp& stomp) const {
  const Vector3 pos = stomp.at;
  const std::uint32_t self = m_rig.actor()->getHandle().value();
  while (stomp.next < stomp.contacts.m_count) {
    const PhysContact& contact = stomp.contacts.m_contacts[stomp.next++];
    const std::uint32_t handle = contact.m_ownerId;
    // each actor once, however many of its shapes he touches
    if (handle == 0 || handle == self ||
        std::find(stomp.asked, stomp.asked + stomp.askedCount, handle) != stomp.asked + stomp.askedCount)
      continue;
    // Noted before the actor is resolved or asked, so one that is gone or refuses is not tried
    // again through another of its shapes.
    stomp.asked[stomp.askedCount++] = handle;
    Actor* target = resolveActorHandle(ObjectHandle(handle));
    if (target == nullptr) continue;
    EventInteractionQuery query;
    query.setSender(m_rig.actor()->getHandle());
    target->onEvent(&query);
    // The actor must agree with exactly 1; any other answer leaves it unharmed and the search goes
    // on.
    if (query.m_answer != 1) continue;
    EventCrushed crush;
    crush.setSender(m_rig.actor()->getHandle());
    crush.m_words[0] = m_body.isShrunk() ? 0u : 1u;
    // The words are unsigned integers, so the floats go in bit for bit. A plain conversion would
    // lose fractions and signs; the receiver has to turn the bits back into floats.
    crush.m_words[1] = std::bit_cast<std::uint32_t>(m_gravity.getDir().x);
    crush.m_words[2] = std::bit_cast<std::uint32_t>(m_gravity.getDir().y);
    crush.m_words[3] = std::bit_cast<std::uint32_t>(contact.m_point.x);
    crush.m_words[4] = std::bit_cast<std::uint32_t>(contact.m_point.y);
    crush.m_words[5] = std::bit_cast<std::uint32_t>(pos.z);
    target->onEvent(&crush);
    // he bounces up off it, drawn over it
    stomp.target = target;
    stomp.bounceDirection = m_gravity.getDir() * -1.0f;
    // Read after the actor has handled the crush, so any change its handler made to the hero's
    // speed is included.
    stomp.bounceSpeed = m_rig.physics()->getSpeed();
    stomp.point = contact.m_point;
    return true;
  }
  return false;
}

// Uses stomp.target without testing it, so it may only follow a crushNext that returned true,
// while that actor still exists.
void Tav_HeroAirMoves::endStompBounce(const Stomp& stomp) {
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  if (d.m_stompHoverFallTime != 0.0f) {
    // Holds the fall for this time after the bounce; updateTimers releases it when the timer
    // reaches 0. A time of 0 must not set the hold, because nothing there would then release it.
    m_hoverFallTimer = d.m_stompHoverFallTime;
    m_rig.physics()->setFallHold(true);
  }
  if (m_rig.playerIndex() == 0) {
    EventQueryIsDead dead;
    dead.setSender(m_rig.actor()->getHandle());
    stomp.target->onEvent(&dead);
  }
}

// ---- walls -----------------------------------------------------------------------------

bool Tav_HeroAirMoves::isGeyserBlocking() const {
  for (std::uint32_t i = 0; i < m_regions.getForceFields().m_count; ++i) {
    Actor* owner = Actor::fromHandle(ObjectHandle(m_regions.getForceFields().m_hits[i].m_ownerKey));
    if (owner == nullptr || owner == m_rig.actor()) continue;
    // A new query for each owner, so that one owner's answer cannot be taken for the next one's.
    Tav_EventQueryGeyserBehavior query;
    query.setSender(m_rig.actor()->getHandle());
    owner->onEvent(&query);
    if (query.m_behavior != 0) return true;
  }
  return false;
}

bool Tav_HeroAirMoves::isWallJumpEdge(const PolyLine& polyline, std::int32_t edge, bool& lowWall) const {
  lowWall = false;
  // A polyline of n points has n - 1 edges here: with 4 points, edge 2 passes and edge 3 is
  // refused.
  if (edge < 0 || std::uint32_t(edge) + 1 >= polyline.getPosCount() || m_rig.physics() == nullptr)
    return false;
  const PolyLineEdge& record = polyline.getEdgeAt(std::uint32_t(edge));
  if (const GameMaterial* material = GameMaterial::findMaterial(record.m_gameMaterial);
      material != nullptr && material->m_noWallStick != 0)
    return false;
  if (Hero::edgeKind(m_rig.physics()->getEdgeOrientation(record.m_direction)) != Hero::EdgeKind::Wall)
    return false;
  // Steering away from the wall skips the low-wall test and leaves lowWall false: an edge (0, -1)
  // has the normal (1, 0), so pressing right leads off it.
  if ((m_input.getDirection() == kDirRight && record.m_direction.y < 0.0f) ||
      (m_input.getDirection() == kDirLeft && record.m_direction.y > 0.0f))
    return true;
  // a wall that ends in ground close ahead is a low wall: a plain jump
  PolyLine* found = nullptr;
  std::int32_t foundEdge = -1;
  const Vector2 at(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y);
  const float reach = m_rig.tuning().m_lowWallCheckDistance * m_rig.actor()->getScale().y;
  // The walk along the polyline must go up the wall, so an edge that runs with gravity is followed
  // backward.
  const bool backward = record.m_direction.dot(m_gravity.getDir()) > 0.0f;
  lowWall = findEdgeAheadInAngleRange(at, const_cast<PolyLine*>(&polyline), std::uint32_t(edge), backward,
                                      m_gravity.getDir() * -1.0f, &found, &foundEdge, reach, 0.0f,
                                      m_rig.physics()->getGroundAngleLimit());
  return true;
}

// Looks for a wall to jump from: the edge he is on when onWall, else one near him. None means no
// wall was found, Plain an ordinary jump, and OffTheWallRun a push away from the wall, for which
// m_wallDirection has been set.
Tav_HeroAirMoves::WallJump Tav_HeroAirMoves::tryWallJump(bool onWall) {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return WallJump::None;
  // A jump already made off a wall run with the wall run still on must not count as a new wall
  // jump.
  if (m_wallRunJump && m_rig.physics()->isWallRun() && m_rig.inState(Tav_HeroStateId::Jump))
    return WallJump::None;
  PolyLine* wall = nullptr;
  std::int32_t wallEdge = -1;
  bool lowWall = false;
  if (onWall) {
    PolyLine* current = m_rig.physics()->getCurrentPolyline();
    const PolyLineEdge* edge = m_rig.physics()->getCurrentEdge();
    if (current == nullptr || edge == nullptr) return WallJump::None;
    const std::int32_t index = m_rig.physics()->getEdgeIndex();
    // A ceiling is accepted here as well, but only while he is on it; the search from the air
    // below takes walls alone.
    if (isWallJumpEdge(*current, index, lowWall) ||
        Hero::edgeKind(m_rig.physics()->getEdgeOrientation(edge->m_direction)) == Hero::EdgeKind::Ceiling) {
      wall = current;
      wallEdge = index;
      m_effects.playWallJumpFx(*edge);
    }
  } else if (PhysWorld* world = PhysWorld::instance()) {
    const Vector2 at(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y);
    PhysShapeCircle circle(m_rig.physics()->getScaledRadius() +
                           m_rig.actor()->getScale().y * m_rig.tuning().m_wallJumpSearchRadius);
    PhysContactList contacts;
    // Start and end are the same point, so this finds what overlaps the enlarged circle and does
    // not sweep.
    world->collideBodies(at, at, &circle, kBodyMask, contacts, m_rig.actor()->getAngle(),
                         m_rig.actor()->getPos().z);
    const Vector2 facing =
        m_rig.actor()->isFlipped() ? m_gravity.getSideAxis() * -1.0f : m_gravity.getSideAxis();
    const Vector2 speed = m_rig.physics()->getSpeed();
    for (std::uint32_t i = 0; i < contacts.m_count && wall == nullptr; ++i) {
      const PhysContact& contact = contacts.m_contacts[i];
      PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
      if (polyline == nullptr || !isWallJumpEdge(*polyline, contact.m_edgeIndex, lowWall)) continue;
      const Vector2 toWall = contact.m_point - at;
      // The wall must lie in front of him and he must not be moving away from it: facing (1, 0)
      // with the wall at (0.4, 0), a speed of (-1, 0) gives -0.4 and is passed over.
      if (toWall.dot(facing) <= 0.0f || speed.dot(toWall) < 0.0f) continue;
      wall = polyline;
      wallEdge = contact.m_edgeIndex;
      m_effects.playWallJumpFx(polyline->getEdgeAt(std::uint32_t(wallEdge)));
    }
  }
  if (wall == nullptr) return WallJump::None;
  // Sent before the kind of jump is decided, so the wall's owner hears of a plain jump too.
  EventWallJump event;
  event.setSender(m_rig.actor()->getHandle());
  if (Actor* owner = wall->getOwner()) owner->onEvent(&event);
  if (m_wallKickTimer > 0.0f || lowWall) {
    m_ground.endUTurn();
    setJumpProfile(1.0f, 1.0f, 0.0f);
    return WallJump::Plain;
  }
  m_ground.endUTurn();
  // beginJump reads this direction to know which way is away from the wall, so it has to be set
  // before the jump begins.
  m_wallDirection = wall->getEdgeAt(std::uint32_t(wallEdge)).m_direction;
  // he turns his back to the wall as he leaves it
  const bool wallOnRight = leftNormal(m_wallDirection).dot(m_gravity.getSideAxis()) > 0.0f;
  // The two flags are equal when he faces the wall. For an edge (0, 1) the normal is (-1, 0) and
  // the dot product with (1, 0) is -1, giving false; an unflipped hero looks right, into that
  // wall, and turns.
  if (wallOnRight == m_rig.actor()->isFlipped()) m_ground.startUTurn(Tav_HeroGroundMoves::kUTurnGround);
  return WallJump::OffTheWallRun;
}

// Prepares the jump off the wall. It must run before beginJump, which picks its case by
// m_wallRunJump, and it needs a body.
void Tav_HeroAirMoves::pushOffTheWall() {
  m_rig.physics()->resetMotionHistory();
  setJumpProfile(1.0f, 1.0f, 0.0f);
  m_wallRunJump = m_rig.physics()->isWallRun();
}

// Sets up the body for the mode he enters and undoes what the hover changed when he leaves it.
// Without the undoing he would keep the hover's friction and whatever gravity its last update had
// set.
void Tav_HeroAirMoves::onModeChanged(std::int32_t previous, std::int32_t mode) {
  CharacterPhysics* body = m_rig.physics();
  // hover: a light, braked fall while it lasts
  if (mode == Tav_HeroNumbers::kModeHover) {
    if (body != nullptr) {
      body->setAirFrictionScale(m_rig.tuning().m_hoverAirFriction);
      body->setGravityMultiplier(0.0f);
    }
  } else if (previous == Tav_HeroNumbers::kModeHover) {
    if (body != nullptr) {
      body->setAirFrictionScale(0.0f);
      body->setGravityMultiplier(1.0f);
    }
  }
  if (mode == Tav_HeroNumbers::kModeNormal && m_rig.onEdge()) m_gravity.clearMode(Tav_HeroGravity::kJump);
  // a wall run starts from a fresh motion history
  if (mode == Tav_HeroNumbers::kModeWallRun && body != nullptr) body->resetMotionHistory();
}

// Keeps the wall run's timer, passes its state to the body and decides what touching a wall does.
// It returns true when he should go into a wall slide, with the edge already stored.
bool Tav_HeroAirMoves::updateWallRun(const Tav_HeroStep& step) {
  const float dt = step.dt;
  if (step.motion == nullptr || m_rig.actor() == nullptr) return false;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  // While these conditions hold the timer is filled up again at each update; after that it runs
  // down, so the wall run outlasts the sprint or the contact by up to m_wallRunTime.
  if (m_ground.isSprinting() && m_modes.get() == kModeNormal && (m_rig.onEdge() || m_wallRunJump) &&
      m_rig.isPowerUpActive(Tav_PowerUpManager::kWallRun) && !m_wallRunUsed) {
    m_wallRunTime = data->m_wallRunTime;
  } else {
    m_wallRunTime = std::max(0.0f, m_wallRunTime - dt);
  }
  // During a wall slide the body's wall-run settings are left alone, so the running timer cannot
  // switch them back on.
  if (!m_rig.inState(Tav_HeroStateId::WallSlide)) {
    step.motion->setWallRun(m_wallRunTime != 0.0f);
    step.motion->setWallRunLeavesOnConvexDown(true);
    step.motion->setWallRunGravity(true);
    step.motion->setWallRunDirection(Vector2(m_input.getRaw().x, 0.0f));
  }
  const PolyLineEdge* edge = step.motion->getCurrentEdge();
  // Having no edge counts as ground, the kind for which nothing below happens.
  const Hero::EdgeKind kind = edge != nullptr
                                  ? Hero::edgeKind(step.motion->getEdgeOrientation(edge->m_direction))
                                  : Hero::EdgeKind::Ground;
  bool slides = false;
  if (m_wallRunTime != 0.0f && edge != nullptr && kind != Hero::EdgeKind::Ground) {
    const Vector2 speed = step.motion->getSpeed();
    // Two ways onto a wall: running up from the ground, which goes on as it is, or arriving from
    // the air, where the fall speed decides.
    if (m_ground.wasOnGroundLastFrame()) {
      if (kind == Hero::EdgeKind::Ceiling && m_input.getDirection() == kDirDown) {
        // Pressing down lets him drop from a ceiling. The time is cleared along with the body's
        // flag, or the next update would switch the wall run on again.
        m_wallRunTime = 0.0f;
        step.motion->setWallRun(false);
        step.motion->unstickFromEdge(false);
      } else {
        m_wallRunFlag = true;
        if (speed.x > kWallRunReportSpeed || speed.x < -kWallRunReportSpeed) reportRunDirection(speed.x);
      }
    } else {
      m_ground.setCompactShape(false);
      const float fall = speed.dot(m_gravity.getDir());
      if (kind == Hero::EdgeKind::Wall && fall > 0.0f) {
        // A fast fall along the wall becomes a slide. A slower one is turned round into a run up
        // the wall.
        if (fall > data->m_wallSlideMinFallSpeed) {
          setWallSlideEdge(ObjectHandle(step.motion->getPolylineHandle()), step.motion->getEdgeIndex());
          slides = true;
        } else {
          Vector2 reversed = speed * -1.0f;
          const float length = reversed.length();
          // A weak start is raised to the least speed with its direction kept: falling at (0, -2)
          // with a minimum of 5 turns into (0, 2) and then (0, 5).
          if (length > 0.0f && length < data->m_wallRunMinSpeed)
            reversed = reversed * (data->m_wallRunMinSpeed / length);
          step.motion->setSpeed(reversed);
          // The speed along the side axis, corrected by that axis's sign, tells left from right in
          // the world; a speed of exactly 0 faces him right.
          m_ground.faceDirection(reversed.dot(m_gravity.getSideAxis()) *
                                             (m_gravity.getSideAxis().x >= 0.0f ? 1.0f : -1.0f) <
                                         0.0f
                                     ? kDirLeft
                                     : kDirRight);
        }
      }
    }
  }
  // the wall slide he goes into keeps no wall run
  const bool keeps = !slides && m_input.isUnchanged() && m_input.getBlock().sprintHeld != 0 &&
                     (m_rig.inState(Tav_HeroStateId::Idle) || m_rig.inState(Tav_HeroStateId::Jump) ||
                      m_rig.inState(Tav_HeroStateId::HitRelease) || m_rig.inState(Tav_HeroStateId::Falling));
  if (!keeps) m_wallRunFlag = false;
  return slides;
}

void Tav_HeroAirMoves::setWallSlideEdge(ObjectHandle polyline, std::int32_t edge) {
  m_wallSlidePolyline = polyline;
  m_wallSlideEdgeIndex = edge;
}

// Tells whether an edge may be slid down: it must exist, be a wall and have no harmful material.
// Unless skipLowGroundTest is set, there must also be no ground close by along the polyline.
bool Tav_HeroAirMoves::isWallEdgeUsable(ObjectHandle polylineHandle, std::int32_t edge,
                                        bool skipLowGroundTest) const {
  PolyLine* polyline = resolvePolylineHandle(polylineHandle);
  if (polyline == nullptr || edge < 0 || std::uint32_t(edge) + 1 >= polyline->getPosCount() ||
      m_rig.physics() == nullptr || m_rig.actor() == nullptr)
    return false;
  const PolyLineEdge& record = polyline->getEdgeAt(std::uint32_t(edge));
  if (Hero::edgeKind(m_rig.physics()->getEdgeOrientation(record.m_direction)) != Hero::EdgeKind::Wall)
    return false;
  if (const Tav_GameMaterial_Template* material =
          Tav_GameMaterial_Template::findGameMaterial(record.m_gameMaterial);
      material != nullptr && !material->isHarmless())
    return false;
  if (skipLowGroundTest) return true;
  const Vector2 at(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y);
  const float reach = m_rig.tuning().m_wallSlideLowGroundDistance;
  // Both ways along the polyline are tried, so ground near the foot or the top of the wall rules
  // it out.
  for (const bool backward : {false, true}) {
    PolyLine* found = nullptr;
    std::int32_t foundEdge = -1;
    if (findEdgeAheadInAngleRange(at, polyline, std::uint32_t(edge), backward, m_gravity.getDir() * -1.0f,
                                  &found, &foundEdge, reach, 0.0f, m_rig.physics()->getGroundAngleLimit()))
      return false;
  }
  return true;
}

// Finds the lowest usable wall near him and falls back on the stored one when the contacts give
// none. An early return may leave a wall in the outputs, so they count only when the result is
// true.
bool Tav_HeroAirMoves::searchSlideWall(ObjectHandle storedPolyline, std::int32_t storedEdge,
                                       bool skipLowGroundTest, bool approachTest, ObjectHandle& wallPolyline,
                                       std::int32_t& wallEdge, bool& groundContact) const {
  wallPolyline = ObjectHandle(0u);
  wallEdge = -1;
  groundContact = false;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_rig.physics() == nullptr || m_rig.actor() == nullptr) return false;
  const Vector2 at(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y);
  PhysShapeCircle circle(m_rig.physics()->getScaledRadius() + m_rig.tuning().m_wallSlideSearchRadius);
  PhysContactList contacts;
  world->collideBodies(at, at, &circle, kBodyMask, contacts, m_rig.actor()->getAngle(),
                       m_rig.actor()->getPos().z);
  bool flipped = m_rig.actor()->isFlipped();
  // During an unfinished U-turn the flag is inverted, so the facing test below uses the side
  // opposite to the one the actor shows.
  if (m_ground.isUTurning() && !m_ground.isUTurnCompleted()) flipped = !flipped;
  const Vector2 facing = flipped ? m_gravity.getSideAxis() * -1.0f : m_gravity.getSideAxis();
  // Being blocked may already have taken his speed, so the speed noted by onBlockedByPolyline goes
  // first if there is one.
  const Vector2 approach =
      m_blockedSpeed.x != 0.0f || m_blockedSpeed.y != 0.0f ? m_blockedSpeed : m_rig.physics()->getSpeed();
  float lowest = 0.0f;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
    if (polyline == nullptr || contact.m_edgeIndex < 0 ||
        std::uint32_t(contact.m_edgeIndex) + 1 >= polyline->getPosCount())
      continue;
    if (Actor* owner = polyline->getOwner()) {
      EventQueryCanStickOrCollide query;
      query.setSender(m_rig.actor()->getHandle());
      owner->onEvent(&query);
      // One owner that forbids sticking ends the whole search, even if an earlier contact had
      // already given a wall.
      if (query.m_canStick == 0) return false;
    }
    const PolyLineEdge& record = polyline->getEdgeAt(std::uint32_t(contact.m_edgeIndex));
    const Vector2 e = record.m_direction;
    // How far along the edge he stands. On an edge of length 4 a value of 5 is past its end, and
    // such a contact counts only if its point is within his own radius, not merely within the
    // enlarged circle.
    const float t = (at - record.m_pos).dot(e);
    if ((t < 0.0f || t > record.m_length) &&
        (contact.m_point - at).length() > m_rig.physics()->getScaledRadius())
      continue;
    if (Hero::edgeKind(m_rig.physics()->getEdgeOrientation(e)) == Hero::EdgeKind::Ground)
      groundContact = true;
    const Vector2 n = contact.m_normal;
    // Keeps contacts whose normal points against the edge's outward one: for an edge (0, 1), a
    // normal (1, 0) gives -1 and stays, while (-1, 0) gives 1 and is skipped.
    if (e.x * n.y - e.y * n.x > 0.0f) continue;
    if (!isWallEdgeUsable(polyline->getHandle(), contact.m_edgeIndex, skipLowGroundTest)) continue;
    if (approachTest) {
      // Moving into the wall faster than 0.5: an edge (0, 1) and a speed of (3, 0) give -3.
      // Running into it, steering at it or facing it is each enough alone.
      const bool runsInto = e.x * approach.y - e.y * approach.x < -0.5f;
      const bool steers =
          m_airControlLockRemaining == 0.0f && ((m_input.getDirection() == kDirLeft && e.y < 0.0f) ||
                                                (m_input.getDirection() == kDirRight && e.y > 0.0f));
      const bool faces = facing.dot(leftNormal(e)) < 0.0f;
      if (!runsInto && !steers && !faces) continue;
    }
    const float depth = (contact.m_point - at).dot(m_gravity.getDir());
    // Depth is measured along gravity, so the larger value lies lower: 0.2 wins over -0.3. On a
    // tie the first one found stays.
    if (wallEdge < 0 || depth > lowest) {
      lowest = depth;
      wallPolyline = polyline->getHandle();
      wallEdge = contact.m_edgeIndex;
    }
  }
  if (wallEdge < 0 && Hero::isSet(storedPolyline) &&
      isWallEdgeUsable(storedPolyline, storedEdge, skipLowGroundTest)) {
    wallPolyline = storedPolyline;
    wallEdge = storedEdge;
  }
  return wallEdge >= 0;
}

bool Tav_HeroAirMoves::findWallForSlide() {
  // a wall he just let go of stays let go for the leave lock
  if (m_rig.physics() == nullptr || m_rig.physics()->isFallHeld() || m_wallLeaveLock > 0.0f ||
      isGeyserBlocking())
    return false;
  ObjectHandle polyline(0u);
  std::int32_t edge = -1;
  bool ground = false;
  // Ground touched during the search rules the slide out even when a wall was found, since he is
  // about to stand.
  if (!searchSlideWall(ObjectHandle(0u), -1, false, true, polyline, edge, ground) || ground) return false;
  setWallSlideEdge(polyline, edge);
  return true;
}

// ---- bouncy polylines ------------------------------------------------------------------

void Tav_HeroAirMoves::storePolylineBounce(std::uint32_t polyline, std::int32_t edge, Vector2 speed) {
  // Notes a bouncy edge for later; the impulse itself is given when the pending bounce is asked
  // for. Edges whose material does not bounce leave the waiting one as it is, and a new bouncy one
  // replaces it.
  const PolyLine* line = resolvePolylineHandle(ObjectHandle(polyline));
  if (line == nullptr || edge < 0 || std::uint32_t(edge) + 1 >= line->getPosCount()) return;
  const PolyLineEdge& record = line->getEdgeAt(std::uint32_t(edge));
  const Tav_GameMaterial_Template* material =
      Tav_GameMaterial_Template::findGameMaterial(record.m_gameMaterial);
  if (material == nullptr || material->m_bounce == 0) return;
  m_polylineBounce.edgeDirection = record.m_direction;
  m_polylineBounce.hitLevel = static_cast<std::int32_t>(material->m_damageLevel);
  m_polylineBounce.polyline = ObjectHandle(polyline);
  m_polylineBounce.edge = edge;
  m_polylineBounce.material = record.m_gameMaterial;
  m_polylineBounce.speed = speed;
}

void Tav_HeroAirMoves::onStickOnPolylineUpdate(const EventStickOnPolylineUpdate& event) {
  if (event.m_polyline == 0) {
    // off every polyline: the wall run ends unless he jumped from it
    if (!(m_rig.inState(Tav_HeroStateId::Jump) && m_wallRunJump) && m_rig.physics() != nullptr) {
      m_rig.physics()->setWallRun(false);
      m_rig.physics()->setWallRunLeavesOnConvexDown(true);
      m_rig.physics()->setWallRunGravity(true);
      m_wallRunTime = 0.0f;
    }
    return;
  }
  // The polyline he last bounced off is passed over, so that touching it again right away does not
  // start a second bounce.
  if (ObjectHandle(event.m_polyline) == m_lastBouncedPolyline) return;
  storePolylineBounce(event.m_polyline, event.m_edge, event.m_speed);
}

void Tav_HeroAirMoves::onBlockedByPolyline(const EventBlockedByPolyline& event, bool impulsePending) {
  if (!impulsePending && ObjectHandle(event.m_polyline) != m_lastBouncedPolyline) {
    storePolylineBounce(event.m_polyline, event.m_edge, event.m_vector0);
    // With no bounce waiting, the speed he was blocked at is kept for searchSlideWall, which uses
    // it to tell that he ran into the wall.
    if (m_polylineBounce.hitLevel < 0 &&
        (m_rig.inState(Tav_HeroStateId::Jump) || m_rig.inState(Tav_HeroStateId::Falling)) &&
        m_rig.physics() != nullptr)
      m_blockedSpeed = m_rig.physics()->getSpeed();
  }
  // This part also runs when a bounce was stored or an impulse is pending: being blocked on a wall
  // or ceiling ends the wall run and lets him fall.
  if (m_rig.physics() == nullptr || !m_rig.physics()->isWallRun()) return;
  const PolyLineEdge* edge = m_rig.physics()->getCurrentEdge();
  if (edge != nullptr &&
      Hero::edgeKind(m_rig.physics()->getEdgeOrientation(edge->m_direction)) != Hero::EdgeKind::Ground) {
    m_ground.setSprinting(false);
    m_rig.physics()->setWallRun(false);
    m_rig.physics()->setWallRunLeavesOnConvexDown(true);
    m_wallRunTime = 0.0f;
    m_rig.physics()->unstickFromEdge(false);
  }
}

Tav_HeroAirMoves::PolylineBounceImpulse Tav_HeroAirMoves::pendingPolylineBounceImpulse(
    bool impulsePending) const {
  PolylineBounceImpulse impulse;
  // A negative level means that no bounce is waiting. The returned impulse then has asked left
  // unset, which tells endPolylineBounce that nothing was offered.
  if (m_polylineBounce.hitLevel < 0 || impulsePending) return impulse;
  impulse.asked = true;
  // The edge's outward normal: an edge (1, 0) bounces him along (0, 1). A material marked upward
  // replaces it with the way against gravity.
  Vector2 direction(-m_polylineBounce.edgeDirection.y, m_polylineBounce.edgeDirection.x);
  if (const Tav_GameMaterial_Template* material =
          Tav_GameMaterial_Template::findGameMaterial(m_polylineBounce.material)) {
    if (material->m_upward != 0) {
      impulse.kind = Tav_HeroImpulseKind::UpwardPolylineBounce;
      direction = m_gravity.getDir() * -1.0f;
    } else {
      impulse.kind = impulseKindOf(material->getBounceKind());
    }
  }
  impulse.polyline = m_polylineBounce.polyline;
  impulse.hitLevel = std::uint32_t(m_polylineBounce.hitLevel);
  impulse.material = m_polylineBounce.material;
  impulse.direction = direction;
  impulse.speed = m_polylineBounce.speed;
  return impulse;
}

void Tav_HeroAirMoves::endPolylineBounce(const PolylineBounceImpulse& impulse, bool took) {
  if (impulse.asked) {
    // Remembered also when the impulse was not taken, so a refused bounce is not offered again
    // from the same polyline.
    m_lastBouncedPolyline = impulse.polyline;
    if (took) {
      if (const PolyLine* line = resolvePolylineHandle(impulse.polyline)) {
        if (Actor* owner = line->getOwner()) {
          // Takes the edge from the waiting bounce, which is why that may be cleared only at the
          // end.
          EventBouncedOnPolyline event(impulse.polyline.value(), m_polylineBounce.edge, impulse.direction);
          event.setSender(m_rig.actor()->getHandle());
          owner->onEvent(&event);
        }
      }
    }
  }
  // Cleared whether or not it was offered, so a bounce held back by another pending impulse is
  // dropped and does not go off late.
  m_polylineBounce = PolylineBounce();
}

}  // namespace ORV
