/*
 * Plays out a hit on the hero: throws him, holds him in the reaction and picks the state that
 * follows. On entry, and again for a new hit during the reaction, the received hit and the pending
 * impulse become a speed, a gravity mode or a speed multiplier. Animation markers and
 * blocked-by-edge events only set flags; update() and checkStateChange() act on them later. A hard
 * throw into an edge is passed to the crash state, which has to be given that edge before it is
 * entered and keeps physics switched off while it holds him there.
 */
#include "game/hero/Tav_HeroHitStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/events/PunchStim.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroSwimming.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;

/// The level index of the reaction tables: 0, 1, and 2 for every higher level.
std::uint32_t levelIndex(std::uint32_t level) { return std::min<std::uint32_t>(level, 2u); }

/// The template value of a level index from its three fields.
float byLevel(std::uint32_t level, float level0, float level1, float level2) {
  const std::uint32_t index = levelIndex(level);
  return index == 0 ? level0 : (index == 1 ? level1 : level2);
}

/// An edge direction's kind under gravity: ground, wall or ceiling.
/// The edge's normal (its direction turned a quarter counter-clockwise) against up.
Tav_HeroNumbers::EdgeKind edgeOrientation(Vector2 edgeDirection, Vector2 gravityDir, float groundAngleLimit) {
  // An edge running along (1, 0) has the normal (0, 1); with gravity (0, -1) up is 1 and the edge
  // is ground. An edge along (0, 1) gives up 0, which lies between -limit and limit, so it is a
  // wall.
  const Vector2 normal(-edgeDirection.y, edgeDirection.x);
  const float up = -normal.dot(gravityDir);
  const float limit = std::cos(groundAngleLimit);
  if (up >= limit) return Tav_HeroNumbers::EdgeKind::Ground;
  if (up <= -limit) return Tav_HeroNumbers::EdgeKind::Ceiling;
  return Tav_HeroNumbers::EdgeKind::Wall;
}

float angleOf(Vector2 v) { return std::atan2(v.y, v.x); }

// The shortest signed turn between two angles, within -pi to pi. From 3 to -3 the plain difference
// is -6; adding a full turn gives about 0.28.
float wrappedDelta(float from, float to) {
  float d = std::fmod(to - from, 2.0f * kPi);
  if (d > kPi) d -= 2.0f * kPi;
  if (d < -kPi) d += 2.0f * kPi;
  return d;
}

}  // namespace

// The accessors dereference these pointers without a test, so this has to run before a hit state
// is used. The parts stay the hero's; the state only points at them.
void Tav_HeroHitState::takeParts(Tav_PlayerControllerComponent& hero) {
  Tav_State::takeParts(hero);
  m_ground = &hero.ground();
  m_air = &hero.air();
  m_hang = &hero.hang();
  m_swimming = &hero.swimming();
  m_regions = &hero.regions();
}

// ---- StateHitReceive ---------------------------------------------------------------

std::uint32_t Tav_PlayerControllerComponent::StateHitReceive::getLevel() const {
  // The stored hit outlives the reaction, so its level counts only while this state is the current
  // one; otherwise the answer is 0.
  return m_owner != nullptr && currentState() == this ? combat().receivedHit().level : 0u;
}

// The flags of an earlier reaction are cleared before the new one is applied, since the state
// object is reused. A swimming hero keeps his mode, because the push and the knock-back treat him
// differently in water.
void Tav_PlayerControllerComponent::StateHitReceive::onEnter() {
  Tav_State::onEnter();
  combat().receivedHit().pending = false;
  air().endJumpGravityMode();
  if (modes().get() != kModeSwim) changeMode(kModeNormal);
  m_firstPhase = true;
  m_finish = false;
  m_crashPending = false;
  m_landed = false;
  applyHitReaction(false);
}

// Both modes are set by the reaction and would otherwise go on acting in the state that follows.
void Tav_PlayerControllerComponent::StateHitReceive::onExit() {
  gravity().clearMode(Tav_HeroGravity::kHit);
  ground().clearSpeedMultiplierMode(Tav_HeroGroundMoves::kSpeedHit);
}

// Works without a state change, so onEnter() and onExit() do not run and their resets are repeated
// here as far as needed. m_landed is kept on purpose: the lift reads it to tell whether he already
// lies on the ground.
void Tav_PlayerControllerComponent::StateHitReceive::restartHit() {
  combat().receivedHit().pending = false;
  if (isDeadOrDisabled()) {
    life().requestDeath(Tav_HeroLife::kDeathCrushed);
    return;
  }
  m_finish = false;
  // the reaction's animation starts again: its first frame is held as on entry
  m_firstPhase = true;
  applyHitReaction(true);
}

void Tav_PlayerControllerComponent::StateHitReceive::applyHitReaction(bool again) {
  const Tav_HeroCombat::ReceivedHit& hit = combat().receivedHit();
  const Tav_PlayerControllerComponent_Template& t = tuning();
  combat().applyReceivedHitDamage(hit.damage != 0);
  // Markers that the former animation has set must not open the exit or stop the slide of the
  // reaction that starts now.
  m_canLeave = false;
  m_stopSlide = false;
  m_slide = false;
  CharacterPhysics* physics = m_physics;
  const Vector2 up = gravity().getDir() * -1.0f;
  const bool swimming = modes().get() == kModeSwim;
  const std::uint32_t level = hit.level;
  // On entry the state brings its own animation; only a restart has to ask for it again.
  const auto restartAnimation = [&] {
    if (again) playAnimation(getAnimId());
  };
  switch (static_cast<PunchHitType>(hit.hitType)) {
    case PunchHitType::Uppercut:
    case PunchHitType::Lift: {
      // A level 0 lift that hits him again does not throw him a second time unless fallSpeed() is
      // above 1. He keeps his present flight, and only if he had landed does the animation start
      // over.
      if (again && level == 0 && fallSpeed() <= 1.0f) {
        if (m_landed) playAnimation(getAnimId());
        break;
      }
      // The old speed goes first, so the height of the lift depends on the level alone and not on
      // how he was moving.
      if (physics != nullptr) physics->setSpeed(Vector2());
      addForce(up *
               byLevel(level, t.m_hitLiftImpulseLevel0, t.m_hitLiftImpulseLevel1, t.m_hitLiftImpulseLevel2));
      gravity().setMode(Tav_HeroGravity::kHit,
                        byLevel(level, t.m_hitLiftTimeLevel0, t.m_hitLiftTimeLevel1, t.m_hitLiftTimeLevel2));
      m_landed = false;
      if (CameraControllerManager* director = CameraControllerManager::instance(); director && m_actor)
        director->markSubjectHit(m_actor->getHandle());
      break;
    }
    case PunchHitType::Push: {
      if (physics != nullptr) physics->setSpeed(Vector2());
      // The push takes its direction from the impulse, not from the hit, so it has to be read
      // before clearImpulse() at the end.
      const Vector2 d = impulses().getImpulse().direction;
      const float along =
          byLevel(level, t.m_hitPushAlongLevel0, t.m_hitPushAlongLevel1, t.m_hitPushAlongLevel2);
      if (swimming) {
        addForce(d * (along *
                      byLevel(level, t.m_hitPushSwimFactorLevel0, t.m_hitPushSwimFactorLevel1,
                              t.m_hitPushSwimFactorLevel2) *
                      impulses().getImpulse().factor));
      } else if (d.x != 0.0f || d.y != 0.0f) {
        // the push direction read as an edge: along a wall it pushes along the ground, on the ground up
        const float limit = physics != nullptr ? physics->getGroundAngleLimit() : 1.1070623f;
        // Turning (d.y, -d.x) by a quarter gives d back, so it is d itself that is measured
        // against up. With gravity (0, -1), a sideways d of (1, 0) counts as wall and a d of (0,
        // 1) as ground. A d of (0, -1) counts as ceiling and adds no force.
        const EdgeKind orientation = edgeOrientation(Vector2(d.y, -d.x), gravity().getDir(), limit);
        if (orientation == EdgeKind::Wall) {
          Vector2 u(1.0f, 0.0f);
          if (physics != nullptr && isOnEdge()) u = physics->getEdgeDirection();
          // The edge's direction may run against the push, so the sign picks the side. With u (1,
          // 0) and d (-1, 0), s is -1 and he is pushed to negative x.
          const float s = u.dot(d) < 0.0f ? -1.0f : 1.0f;
          addForce(u * (s * along));
          ground().setSpeedMultiplierMode(
              Tav_HeroGroundMoves::kSpeedHit,
              byLevel(level, t.m_hitPushTimeLevel0, t.m_hitPushTimeLevel1, t.m_hitPushTimeLevel2));
        } else if (orientation == EdgeKind::Ground) {
          addForce(up * byLevel(level, t.m_hitPushUpLevel0, t.m_hitPushUpLevel1, t.m_hitPushUpLevel2));
        }
      }
      restartAnimation();
      break;
    }
    case PunchHitType::Blast:
      if (physics != nullptr) physics->setSpeed(Vector2());
      // Standing on an edge he is only stopped; the blast lifts him when he is already in the air.
      if (!isOnEdge()) {
        addForce(up * byLevel(level, t.m_hitBlastImpulseLevel0, t.m_hitBlastImpulseLevel1,
                              t.m_hitBlastImpulseLevel2));
      }
      restartAnimation();
      break;
    default: {
      Vector2 d = hit.direction;
      if (!swimming && m_actor != nullptr) {
        // he faces the hit and is thrown backwards
        const Vector2 look = lookDirectionFromAngle(m_actor->isFlipped(), m_actor->getAngle());
        // A positive product means he looks the way the hit travels, so it came from behind.
        // Looking along (1, 0) with a hit along (1, 0), he is turned to (-1, 0) and thrown along
        // (1, 0), backwards for his new facing. With a hit along (-1, 0) he keeps his facing and
        // is thrown along (-1, 0).
        if (look.dot(hit.direction) > 0.0f) {
          m_actor->setFlipped(!m_actor->isFlipped());
          ground().resetFacingRequest();
          d = look;
        } else {
          d = look * -1.0f;
        }
      }
      if (physics != nullptr) physics->setSpeed(Vector2());
      addForce(d * byLevel(level, t.m_hitKnockbackSpeedLevel0, t.m_hitKnockbackSpeedLevel1,
                           t.m_hitKnockbackSpeedLevel2));
      ground().setSpeedMultiplierMode(
          Tav_HeroGroundMoves::kSpeedHit,
          byLevel(level, t.m_hitKnockbackTimeLevel0, t.m_hitKnockbackTimeLevel1, t.m_hitKnockbackTimeLevel2));
      restartAnimation();
      break;
    }
  }
  // The impulse is used up by whichever reaction ran, so it cannot be applied a second time by a
  // later state.
  impulses().clearImpulse();
}

// The order sets the priority: a finished death or a death region first, then a bounce or a
// further hit, then the end that belongs to the hit's type, and last the early exit by input. A
// dead hero skips the second and the last.
bool Tav_PlayerControllerComponent::StateHitReceive::checkStateChange(float /*dt*/) {
  const bool inDeathRegion = !life().isDisabled() && regions().isInDeathRegion();
  if (m_finish || inDeathRegion) {
    m_finish = false;
    finishHit();
    return true;
  }
  if (!isDeadOrDisabled() && checkHitAndBounce()) return true;
  if (testHitType()) return true;
  return !isDeadOrDisabled() && m_canLeave && leaveHitByInput();
}

bool Tav_PlayerControllerComponent::StateHitReceive::testHitType() {
  const auto finish = [this] {
    finishHit();
    return true;
  };
  switch (static_cast<PunchHitType>(combat().receivedHit().hitType)) {
    case PunchHitType::Uppercut:
    case PunchHitType::Lift:
      // The lift tests the crash even in its first phase, while the knock-back below waits for one
      // update. Push and blast do not test it, so they end with their animation alone.
      if (enterCrash()) return true;
      if (m_firstPhase) return false;
      // When dead he does not wait for the ground or the animation: finishHit() asks for the death
      // as soon as the first phase is over.
      if (isDeadOrDisabled() || (isOnEdge() && animationDone())) return finish();
      if (m_canLeave && !input().isIdle(impulses().getImpulseLockTime() > 0.0f)) return finish();
      return false;
    case PunchHitType::Push:
    case PunchHitType::Blast:
      return animationDone() ? finish() : false;
    default:
      if (m_firstPhase) return false;
      if (enterCrash()) return true;
      if (animationDone()) return finish();
      if (!isDeadOrDisabled() && m_canLeave && !input().isIdle(impulses().getImpulseLockTime() > 0.0f))
        return finish();
      return false;
  }
}

// The request is used up even when the crash cannot start. The polyline may have gone since the
// event stored its handle, so handle and index are checked again, and on failure the reaction
// simply continues.
bool Tav_PlayerControllerComponent::StateHitReceive::enterCrash() {
  if (!m_crashPending) return false;
  m_crashPending = false;
  const PolyLine* polyline = resolvePolylineHandle(m_crashPolyline);
  if (polyline == nullptr || m_crashEdge < 0 ||
      static_cast<std::uint32_t>(m_crashEdge) >= polyline->getPosCount())
    return false;
  // The edge goes in before the change, because the crash state's onEnter() measures his place
  // along it.
  states().hitReceiveCrash().setCrashEdge(m_crashPolyline, m_crashEdge);
  changeState(states().hitReceiveCrash());
  return true;
}

// Picks the state after the reaction, from the most urgent to the plainest: death, a move he has
// asked for, swimming, and at last idle on an edge or falling off one.
void Tav_PlayerControllerComponent::StateHitReceive::finishHit() {
  if (isDeadOrDisabled()) {
    life().requestDeath(Tav_HeroLife::kDeathCrushed);
    return;
  }
  if (leaveHitByInput()) return;
  if (modes().get() == kModeSwim) {
    // he swims on while his water still holds him
    if (!swimming().isPointInWaterRegion(Vector2(m_actor->getPos().x, m_actor->getPos().y))) {
      changeState(states().falling());
    } else {
      changeState(states().swim());
    }
    return;
  }
  // water under him: he swims there
  if (swimming().checkWaterRegion(false)) {
    // The mode is switched before the state, so that swim is entered with the swim mode already in
    // force.
    changeMode(kModeSwim);
    changeState(states().swim());
    return;
  }
  // The two states have different types, and the conditional needs one common type, hence the cast
  // to the base.
  changeState(isOnEdge() ? static_cast<PlayerControllerState&>(states().idle()) : states().falling());
}

// Tries the ways out in a fixed order and stops at the first that starts: wall jump, hang, attack,
// hover. A try that fails falls through to the next, so a buffered jump with no wall can still end
// in a hang. Only the wall jump is barred in the first phase.
bool Tav_PlayerControllerComponent::StateHitReceive::leaveHitByInput() {
  if (input().isJumpBuffered() && !m_firstPhase && wallJump(air(), false)) return true;
  Tav_HeroHang::HangRecord spot;
  if (hang().findHangSpot(life().isOutsideCameraLimiter(), spot)) {
    changeState(states().of(hang().startHang(spot)));
    return true;
  }
  if (input().isAttackBuffered()) {
    bool started = false;
    // The attack has to suit where he is: the sprint attack in water, the ground attack on an
    // edge, the air attack elsewhere.
    if (modes().get() == kModeSwim) {
      started = combat().startSprintAttack();
    } else {
      started = isOnEdge() ? combat().startGroundAttack() : combat().startAirAttack();
    }
    if (started) return true;
  }
  if (air().canHoverHold()) {
    changeState(states().helicopter());
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateHitReceive::update(float /*dt*/) {
  switch (static_cast<PunchHitType>(combat().receivedHit().hitType)) {
    case PunchHitType::Uppercut:
    case PunchHitType::Lift:
      if (m_stopSlide) {
        // the lift's landing: the speed along gravity goes, a slide back stays
        const Vector2 g = gravity().getDir();
        // The axis across gravity: for gravity (0, -1) it is (1, 0). A speed of (-3, -5) then
        // gives h = -3 and leaves (-3, 0).
        const Vector2 p(-g.y, g.x);
        if (m_physics != nullptr) {
          const float h = m_physics->getSpeed().dot(p);
          if (h < 0.0f) m_physics->setSpeed(p * h);
        }
        gravity().setMode(Tav_HeroGravity::kHit, 0.0f);
        m_stopSlide = false;
        // Remembered so that another light lift replays the animation in applyHitReaction().
        m_landed = true;
      }
      // The slide marker gives him back his usual gravity and ends the landed phase, so a light
      // lift after it no longer replays the animation.
      if (m_slide) {
        gravity().clearMode(Tav_HeroGravity::kHit);
        m_slide = false;
        m_landed = false;
      }
      break;
    case PunchHitType::Push:
      // Steering is allowed only in free air here; on an edge or in water the push alone moves
      // him.
      if (!isOnEdge() && modes().get() != kModeSwim) air().applyAirControl();
      break;
    case PunchHitType::Blast:
      break;
    default:
      if (!isOnEdge()) applyAirControlWithMagnet(air());
      break;
  }
  // water: he swims in it, and comes out of it under a light gravity
  if (swimming().checkWaterRegion(false)) {
    changeMode(kModeSwim);
  } else if (modes().get() == kModeSwim) {
    changeMode(kModeNormal);
    gravity().setMode(Tav_HeroGravity::kHit, tuning().m_hitSwimExitTime);
  }
  // Cleared at the end, so a full update has run before checkStateChange() trusts the end of the
  // animation for a lift or a knock-back.
  m_firstPhase = false;
  if (m_physics != nullptr) m_lastSpeed = m_physics->getSpeed();
}

// Only records what happened. The state is not changed from inside an event; that is left to
// checkStateChange().
void Tav_PlayerControllerComponent::StateHitReceive::onEvent(Event* event) {
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    if (marker->m_name == kFinishMarker) {
      // For a living hero this marker does nothing; his reaction ends through testHitType() or an
      // input.
      m_finish = isDeadOrDisabled();
    } else if (marker->m_name == kStopSlideMarker) {
      m_stopSlide = true;
    } else if (marker->m_name == kCanLeaveMarker) {
      m_canLeave = true;
    } else if (marker->m_name == kSlideMarker) {
      m_slide = true;
    }
  } else if (auto* blocked = dynamic_cast<EventBlockedByPolyline*>(event);
             blocked != nullptr && !m_crashPending) {
    const PolyLine* polyline = resolvePolylineHandle(ObjectHandle(blocked->m_polyline));
    if (polyline == nullptr || blocked->m_edge < 0 ||
        static_cast<std::uint32_t>(blocked->m_edge) >= polyline->getPosCount())
      return;
    const Vector2 u = polyline->getEdgeAt(static_cast<std::uint32_t>(blocked->m_edge)).m_direction;
    // The normal points away from the solid side, so moving into the edge gives a negative
    // product. For an edge along (1, 0) the normal is (0, 1): a speed of (0, -5) gives -5 and
    // crashes, (0, -0.5) does not.
    const Vector2 normal(-u.y, u.x);
    // thrown into the edge faster than 1
    if (normal.dot(blocked->m_vector0) < -1.0f) {
      m_crashPending = true;
      m_crashPolyline = ObjectHandle(blocked->m_polyline);
      m_crashEdge = blocked->m_edge;
    }
  }
}

void Tav_PlayerControllerComponent::StateHitReceive::updateAnimInput() {
  const auto type = static_cast<PunchHitType>(combat().receivedHit().hitType);
  if ((type == PunchHitType::Uppercut || type == PunchHitType::Lift) && isOnEdge())
    setAnimInput(2, m_lastSpeed.y);
}

// ---- StateHitReceiveCrash ----------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitReceiveCrash::onEnter() {
  Tav_State::onEnter();
  m_firstFrame = true;
  m_dead = false;
  if (m_actor == nullptr) return;
  m_lastPosition = Vector2(m_actor->getPos().x, m_actor->getPos().y);
  // Physics is off from here to onExit(), because update() places him itself and the two would
  // pull against each other.
  if (m_physics != nullptr) m_physics->setDisabled(true, true, false);
  const PolyLine* polyline = resolvePolylineHandle(m_crashPolyline);
  if (polyline == nullptr || m_crashEdge < 0 ||
      static_cast<std::uint32_t>(m_crashEdge) >= polyline->getPosCount())
    return;
  const PolyLineEdge& edge = polyline->getEdgeAt(static_cast<std::uint32_t>(m_crashEdge));
  const Vector2 u = edge.m_direction;
  const Vector2 n(-u.y, u.x);
  // His place is stored as a length along the edge, not as a point, so he follows the edge if it
  // moves. With the edge starting at (2, 0) along (1, 0) and him at (5, 1), it is 3, and update()
  // puts him at (5, 0).
  m_distance = (m_lastPosition - edge.m_pos).dot(u);
  if (n.y <= -0.95f) {
    // a ceiling: he stays upright under it
    m_targetAngle = angleOf(u * -1.0f);
  } else {
    // His body may lie along the normal either way round. The angle nearer to his present one
    // wins, so he turns as little as possible.
    const float a = angleOf(n);
    const float b = a + kPi;
    const float current = m_actor->getAngle();
    m_targetAngle = std::fabs(wrappedDelta(current, a)) <= std::fabs(wrappedDelta(current, b)) ? a : b;
    const Vector2 facing(std::cos(m_targetAngle), std::sin(m_targetAngle));
    // The flip makes up for the angle chosen. On a wall with normal (-1, 0) and his angle at 0,
    // the nearer choice is a full turn, facing (1, 0), against the normal, so he is not flipped.
    m_actor->setFlipped(!(facing.dot(n) < 0.0f));
  }
}

void Tav_PlayerControllerComponent::StateHitReceiveCrash::onExit() {
  if (m_physics != nullptr) m_physics->setDisabled(false, false, false);
}

bool Tav_PlayerControllerComponent::StateHitReceiveCrash::checkStateChange(float /*dt*/) {
  // The marker lets a dead hero die before the animation has run out; without it the end of the
  // animation asks for the same death.
  if (m_dead) {
    m_dead = false;
    if (isDeadOrDisabled()) life().requestDeath(Tav_HeroLife::kDeathCrushed);
    return isDeadOrDisabled();
  }
  if (!animationDone()) return false;
  if (isDeadOrDisabled()) {
    life().requestDeath(Tav_HeroLife::kDeathCrushed);
    return true;
  }
  changeState(states().falling());
  return true;
}

void Tav_PlayerControllerComponent::StateHitReceiveCrash::update(float /*dt*/) {
  if (m_actor == nullptr) return;
  // The first update only turns him; from the second on he is set onto the edge.
  if (m_firstFrame) {
    m_firstFrame = false;
  } else if (const PolyLine* polyline = resolvePolylineHandle(m_crashPolyline);
             polyline != nullptr && m_crashEdge >= 0 &&
             static_cast<std::uint32_t>(m_crashEdge) < polyline->getPosCount()) {
    // he slides to his foot on the edge's line
    const PolyLineEdge& edge = polyline->getEdgeAt(static_cast<std::uint32_t>(m_crashEdge));
    const Vector2 target = edge.m_pos + edge.m_direction * m_distance;
    const Vector3 pos = m_actor->getPos();
    m_actor->setPos(Vector3(target.x, target.y, pos.z));
  } else {
    // The edge is gone, so it is forgotten and he stays where he last was until the animation
    // ends.
    m_crashPolyline = ObjectHandle(0u);
    m_crashEdge = -1;
  }
  m_actor->setAngle(m_targetAngle);
  m_lastPosition = Vector2(m_actor->getPos().x, m_actor->getPos().y);
}

void Tav_PlayerControllerComponent::StateHitReceiveCrash::onEvent(Event* event) {
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
      marker != nullptr && marker->m_name == kDeadMarker)
    m_dead = isDeadOrDisabled();
}

}  // namespace ORV
