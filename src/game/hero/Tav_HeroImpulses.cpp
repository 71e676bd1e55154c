// The impulses that throw the hero: the bounce's height and lock by kind and
// strength, the wind tunnel's launch onto its axis, and the lock after them.

#include "game/hero/Tav_HeroImpulses.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

namespace {

constexpr std::int32_t kDirLeft = Tav_HeroNumbers::kDirLeft;
constexpr std::int32_t kDirRight = Tav_HeroNumbers::kDirRight;

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

}  // namespace

// Stops at zero: 0.05 left with a step of 0.1 gives 0, not -0.05. The hit states compare this time
// with zero to learn whether the lock still runs.
void Tav_HeroImpulses::runDownImpulseLock(float dt) {
  m_impulseLockTime = std::max(0.0f, m_impulseLockTime - dt);
}

// The setters begin here, so a new impulse inherits no target, window or strength from the one
// before.
void Tav_HeroImpulses::clearImpulse() {
  m_impulse = Impulse();
  m_impulse.material = NameId();
}

void Tav_HeroImpulses::takeStompBounce(Vector2 direction, Vector2 speed, Vector2 point, bool downPunch) {
  setImpulse(0, Tav_HeroImpulseKind::UpBounce, NameId(), direction, speed, downPunch);
  // Has to follow setImpulse(), which clears the whole impulse and would wipe the target. The
  // level passed is 0, so there is no hurting bounce to hand on.
  m_impulse.target = point;
}

// Fills the impulse directly instead of through setImpulse(), so a buffered jump is left alone and
// no strength is worked out. The push reaction of the hit state reads the direction and the factor
// from it.
void Tav_HeroImpulses::takePushingHit(ObjectHandle sender, Vector2 direction, Vector2 speed, Vector2 target,
                                      std::uint32_t hitLevel, float factor) {
  clearImpulse();
  m_impulse.sender = sender;
  m_impulse.direction = direction;
  m_impulse.kind = Tav_HeroImpulseKind::UpBounce;
  m_impulse.speed = speed;
  m_impulse.target = target;
  m_impulse.hitLevel = hitLevel;
  m_impulse.factor = factor;
}

// Stores an impulse for applyPendingImpulse() and works out its strength. The result is filled
// only for a bounce that hurts; the caller has to pass that on. With kind None it returns before
// clearing, so an impulse already waiting survives.
Tav_HeroImpulses::HurtingBounce Tav_HeroImpulses::setImpulse(std::uint32_t hitLevel, Tav_HeroImpulseKind kind,
                                                             NameId material, Vector2 direction,
                                                             Vector2 speed, bool downPunch) {
  if (kind == Tav_HeroImpulseKind::None) return {};
  clearImpulse();
  if (hitLevel > 0) {
    // a bounce that hurts: the hit states take it (his caller hands it on), the impulse waits for them
    const Vector2 at = m_rig.actor() != nullptr ? position2D(*m_rig.actor()) : Vector2();
    // Without an actor the position is zero. This path returns before strength and windows are
    // chosen, and it leaves the buffered jump in place.
    const HurtingBounce hurt{
        true, Vector3(at.x, at.y, m_rig.actor() != nullptr ? m_rig.actor()->getPos().z : 0.0f), hitLevel};
    m_impulse.hitLevel = hitLevel;
    m_impulse.kind = kind;
    m_impulse.direction = direction;
    m_impulse.material = material;
    m_impulse.speed = speed;
    return hurt;
  }
  // Read once up front, because the buffer is cleared below and both the jump window and the
  // strength depend on it.
  const bool jumpBuffered = m_input.isJumpBuffered();
  m_impulse.direction = direction;
  m_impulse.kind = kind;
  m_impulse.material = material;
  m_impulse.jumpWindow = jumpBuffered ? m_rig.tuning().m_impulseJumpWindow : 0.0f;
  m_impulse.speed = speed;
  // The down punch outranks a buffered jump: with both, the strength is 3. Without it a buffered
  // jump gives 2 and no jump gives 1, and only 1 opens the attack window.
  if (m_rig.inState(Tav_HeroStateId::HitRelease) && downPunch) {
    m_impulse.strength = 3;
  } else if (!jumpBuffered) {
    m_impulse.strength = 1;
    m_impulse.attackWindow = m_rig.tuning().m_bounceAttackWindow;
  } else {
    m_impulse.strength = 2;
  }
  // The jump has been spent on the stronger bounce; left in the buffer, it could set off a second
  // jump.
  m_input.clearJumpBuffer();
  if (m_impulse.strength >= 2) m_impulse.attackWindow = 0.0f;
  return {};
}

Tav_HeroImpulses::ImpulseTuning Tav_HeroImpulses::getImpulseTuning() const {
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  // Turns strength 1 to 3 into an index from 0 to 2 and keeps any other value inside the tables: 0
  // reads the first entry, 3 the last.
  const std::int32_t s = std::clamp(m_impulse.strength, 1, 3) - 1;
  switch (m_impulse.kind) {
    case Tav_HeroImpulseKind::UpBounce: {
      const float heights[] = {d.m_bounceHeightKind1Level1, d.m_bounceHeightKind1Level2,
                               d.m_bounceHeightKind1Level3};
      const float locks[] = {d.m_bounceValueKind1Level1, d.m_bounceValueKind1Level2,
                             d.m_bounceValueKind1Level3};
      return {heights[s], locks[s]};
    }
    case Tav_HeroImpulseKind::SideBounce: {
      const float heights[] = {d.m_bounceHeightKind2Level1, d.m_bounceHeightKind2Level2,
                               d.m_bounceHeightKind2Level3};
      const float locks[] = {d.m_bounceValueKind2Level1, d.m_bounceValueKind2Level2,
                             d.m_bounceValueKind2Level3};
      return {heights[s], locks[s]};
    }
    case Tav_HeroImpulseKind::KeepSpeedBounce: {
      const float heights[] = {d.m_bounceHeightKind6Level1, d.m_bounceHeightKind6Level2,
                               d.m_bounceHeightKind6Level3};
      const float locks[] = {d.m_bounceValueKind6Level1, d.m_bounceValueKind6Level2,
                             d.m_bounceValueKind6Level3};
      return {heights[s], locks[s]};
    }
    case Tav_HeroImpulseKind::PolylineBounce: {
      const float heights[] = {d.m_bounceHeightKind3Level1, d.m_bounceHeightKind3Level2,
                               d.m_bounceHeightKind3Level3};
      // The polyline bounces have no lock of their own, so applyBounceImpulse() passes 0 to the
      // air control.
      return {heights[s], 0.0f};
    }
    case Tav_HeroImpulseKind::UpwardPolylineBounce:
      return {m_impulse.strength == 3 ? d.m_bounceHeightKind4Alt : d.m_bounceHeightKind4, 0.0f};
    default:
      return {};
  }
}

// Turns the waiting impulse into motion. The control lock is set even if the chosen branch
// returned early. Direction and factor are reset only afterwards, since both branches still need
// the direction and the bounce needs the factor.
void Tav_HeroImpulses::applyPendingImpulse() {
  if (m_impulse.kind == Tav_HeroImpulseKind::WindTunnel) {
    applyWindTunnelImpulse();
  } else {
    applyBounceImpulse();
  }
  m_impulseLockTime = m_rig.tuning().m_impulseControlLockTime;
  m_impulse.factor = 1.0f;
  m_impulse.direction = Vector2();
  m_modeChanges.forceMode(m_modes.get());
}

void Tav_HeroImpulses::applyBounceImpulse() {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  // Taken before setSpeed() below replaces it; the polyline and the up bounce work out what he
  // keeps from this value.
  const Vector2 speed = m_rig.physics()->getSpeed();
  const Vector2 side = m_gravity.getSideAxis();
  const Vector2 direction = m_impulse.direction;
  // the speed kept from before the bounce: the part across gravity (or across the bounce)
  Vector2 kept;
  if (m_impulse.kind == Tav_HeroImpulseKind::KeepSpeedBounce) {
    // This kind uses the speed stored with the impulse rather than his present one, so a loss of
    // speed at the contact does not count.
    kept = side * (m_impulse.speed.dot(side) * d.m_bounceSpeedRatio);
  } else if (m_impulse.kind == Tav_HeroImpulseKind::PolylineBounce) {
    const Vector2 across(-direction.y, direction.x);
    // For a bounce along (0, 1), across is (-1, 0). A speed of (4, -9) gives a part of -4 and
    // keeps (4, 0) if the limit is at least 4; the fall is dropped.
    float part = speed.dot(across);
    part = std::clamp(part, -d.m_bounceSpeedMaxKind3, d.m_bounceSpeedMaxKind3);
    kept = across * part;
  } else if (m_impulse.kind == Tav_HeroImpulseKind::UpBounce) {
    kept = side * (speed.dot(side) * d.m_bounceSpeedRatio);
  }
  if (m_impulse.material.isValid()) {
    if (FXControllerComponent* fx = m_effects.fxController())
      fx->playFeedbackFxOnMaterial(kImpulseFx, GameMaterial_Template::findMaterial(m_impulse.material));
  }
  // He is released from the edge before the new speed is set, so the throw begins in free air.
  m_rig.physics()->unstickFromEdge(false);
  m_rig.physics()->setSpeed(kept);
  const ImpulseTuning tuning = getImpulseTuning();
  // a side bounce against his facing turns him round
  if (m_impulse.kind == Tav_HeroImpulseKind::SideBounce) {
    const float facing = m_rig.actor()->isFlipped() ? -1.0f : 1.0f;
    const float across = direction.dot(side);
    // Facing is 1 or -1, so a negative product means the bounce goes behind him. With facing 1 and
    // across -0.8 he turns left; with across 0 he keeps his side.
    if (across * facing < 0.0f) m_ground.faceDirection(across < 0.0f ? kDirLeft : kDirRight);
  }
  // The speed that just reaches the height against gravity, from v * v = 2 * g * h: gravity 20 and
  // height 2.5 give 10 before the conversion. The factor then scales this speed, not the height.
  const float v = Tav_HeroStep::perSecond(std::sqrt(2.0f * m_gravity.getGravity().length() * tuning.height));
  m_rig.addForce(direction * (v * m_impulse.factor));
  if (m_rig.animated() != nullptr) m_rig.animated()->setAnim(m_rig.animated()->getLastRequestedAnim(), -1);
  m_air.lockAirControl(tuning.lock);
  // A target of exactly (0, 0) counts as no target, and a hurting bounce is not guided to one.
  // Otherwise the way to the target is stored as an offset from where he is now.
  if (m_impulse.hitLevel == 0 && (m_impulse.target.x != 0.0f || m_impulse.target.y != 0.0f)) {
    m_impulse.targetOffset = m_impulse.target - position2D(*m_rig.actor());
    m_impulse.flightTime = d.m_bounceTargetTime;
  }
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->markSubjectLaunched(m_rig.actor()->getHandle());
}

// Launches him so that he reaches the tunnel's end, by choosing a start speed or changing his
// gravity. Without a sender, physics or actor nothing is launched.
void Tav_HeroImpulses::applyWindTunnelImpulse() {
  Actor* sender = Tav_HeroNumbers::isSet(m_impulse.sender) ? resolveActorHandle(m_impulse.sender) : nullptr;
  if (sender == nullptr || m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  Tav_EventQueryWindTunnelInfo query;
  query.setSender(m_rig.actor()->getHandle());
  // The sender fills the query during this call, so its kind, start and end can be read directly
  // afterwards.
  sender->onEvent(&query);
  const float c = query.m_kind == 0   ? d.m_windTunnelSpeed0
                  : query.m_kind == 1 ? d.m_windTunnelSpeed1
                                      : d.m_windTunnelSpeed2;
  const Vector2 axis = m_impulse.direction;
  const Vector2 w = axis * c;
  const Vector2 p = position2D(*m_rig.actor());
  // How far along the axis he already is. With the start at (0, 0), the axis (0, 1) and him at (1,
  // 4), s is 4, his point on the axis is (0, 4) and the offset to it is (-1, 0).
  const float s = (p - query.m_start).dot(axis);
  const float length = (query.m_end - query.m_start).length();
  // Kept when he is already at or past the end: he gets the plain tunnel speed and no flight time.
  Vector2 launch = w;
  float flight = 0.0f;
  if (s < length) {
    const Vector2 onAxis = query.m_start + axis * s;
    const float dx = query.m_end.x - onAxis.x;
    const float dy = query.m_end.y - onAxis.y;
    const float g = m_rig.physics()->getRawGravity().y;
    // The end is level with him, so gravity is switched off and he flies straight. The flight is
    // the distance over the speed: 6 at 12 takes 0.5.
    if (std::fabs(dy) <= 1e-5f) {
      m_rig.physics()->setGravityMultiplier(0.0f);
      flight = w.x != 0.0f ? dx / w.x : 0.0f;
      launch = Vector2(w.x, 0.0f);
    } else {
      // The squared start speed that still leaves w.y at the end of the climb. With g -10, w.y 5
      // and dy 3.75, disc is 100: he starts at 10, slows to 5 and needs 0.5, an average of 7.5
      // over 3.75.
      const float disc = w.y * w.y - 2.0f * g * std::fabs(dy);
      if (disc > 0.0f && dy >= 0.0f && g != 0.0f) {
        flight = std::fabs((w.y - std::sqrt(disc)) / g);
        launch = Vector2(flight != 0.0f ? dx / flight : 0.0f, std::sqrt(disc));
      } else {
        // Used mainly when the end lies below: he starts with no vertical speed, and gravity is
        // changed so that he has gained w.y on arrival. With dy -5 and w.y -10 the gravity needed
        // is 10 and the flight takes 1; if g is -20 the multiplier is 0.5.
        const float lowered = w.y * w.y / (2.0f * std::fabs(dy));
        if (g != 0.0f) m_rig.physics()->setGravityMultiplier(lowered / std::fabs(g));
        flight = lowered != 0.0f ? std::fabs(w.y / lowered) : 0.0f;
        launch = Vector2(flight != 0.0f ? dx / flight : 0.0f, 0.0f);
      }
    }
    m_impulse.targetOffset = onAxis - p;
    m_impulse.windTunnelSpeeds = w;
    m_impulse.flightTime = flight;
    // The tunnel's own flight time starts at once only if he is already exactly on the axis;
    // otherwise it stays 0 while there is an offset to make up.
    m_impulse.windTunnelFlightTime =
        (m_impulse.targetOffset.x == 0.0f && m_impulse.targetOffset.y == 0.0f) ? flight : 0.0f;
    // Lifted before the launch speed is set, so that earlier limits do not cut it down.
    m_rig.physics()->clearSpeedLimits();
  }
  m_rig.physics()->setSpeed(launch);
  // He cannot steer for as long as the computed flight lasts, since steering would spoil the path
  // to the end.
  m_air.lockAirControl(flight);
}

}  // namespace ORV
