// The hero's movement modes, the bounce and wind-tunnel impulses the jump
// state applies, water and the soft-collision presence.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

/// The engine's fixed step, which impulses are divided by.
constexpr float kEngineStep = 1.0f / 60.0f;

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

/// Who hears a swimmer of a water polyline: its owner actor, else the terrain piece it belongs to.
Pickable* swimEventTarget(const PolyLine& water) {
  if (Actor* owner = water.getOwner()) return owner;
  return water.getOwnerZodud();
}

}  // namespace

// ---- modes -------------------------------------------------------------------------

void Tav_PlayerControllerComponent::setMovementMode(std::int32_t mode) { changeMode(mode); }

void Tav_PlayerControllerComponent::changeMode(std::int32_t mode) {
  if (mode == m_movementMode) return;
  const std::int32_t previous = m_movementMode;
  m_previousMovementMode = previous;
  m_movementMode = mode;
  m_movementModeTime = 0.0f;
  StickToPolylinePhysComponent* physics = m_stickToPolyline;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  // hover: a light, braked fall while it lasts
  if (mode == kModeHover) {
    m_effects.startHoverLoop();
    if (physics != nullptr) {
      physics->m_airFrictionScale = data->m_hoverAirFriction;
      physics->setGravityMultiplier(0.0f);
    }
  } else if (previous == kModeHover) {
    m_effects.stopHoverLoop();
    if (physics != nullptr) {
      physics->m_airFrictionScale = 0.0f;
      physics->setGravityMultiplier(1.0f);
    }
  }
  // shape bits
  if (mode != kModeNormal)
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags & ~(kFlagCompact | kFlagSlide));
  if (mode == kModeNormal && isOnEdge()) clearGravityMode(kGravityJump);
  if (mode != kModeNormal && mode != kModeSwim) m_ground.setSprinting(false);
  // water
  if (previous == kModeSwim) {
    if (physics != nullptr) {
      physics->m_airFrictionScale = 0.0f;
      physics->m_groundProbe = 1;
      physics->m_inWater = 0;
      physics->m_wallRun = data->m_wallStickSetting != 0 ? 1u : 0u;
    }
    clearGravityMode(kGravitySwim);
    if (physics != nullptr) physics->setGravityMultiplier(1.0f);
    setSwimRegion(ObjectHandle(0u));
    if (!isDeadOrDisabled()) {
      if (FXControllerComponent* fx = m_effects.fxController()) fx->playFxDefault(kSwimExitFx);
    }
  }
  if (mode == kModeSwim) {
    // every water starts without a boost
    m_swimBoostTime = 0.0f;
    if (physics != nullptr) {
      physics->m_groundProbe = 0;
      physics->m_inWater = 1;
      physics->m_wallRun = 0;
      physics->unstickFromEdge(false);
    }
    setGravityMode(kGravitySwim, 0.0f);
  }
  if (mode == kModeWallRun && physics != nullptr) physics->resetMotionHistory();
  if (previous == kModeHanging) m_hang.releaseHang();
  if (previous == kModeRope) m_hang.releaseRope();
}

void Tav_PlayerControllerComponent::forceMode(std::int32_t mode) {
  changeMode(mode);
  m_previousMovementMode = m_movementMode;
  m_effects.stopHoverLoop();
}

// ---- impulses ----------------------------------------------------------------------

void Tav_PlayerControllerComponent::clearImpulse() {
  m_impulse = Impulse();
  m_impulse.material = NameId();
}

void Tav_PlayerControllerComponent::setImpulse(std::uint32_t hitLevel, Tav_HeroImpulseKind kind,
                                               NameId material, Vector2 direction, Vector2 speed) {
  if (kind == Tav_HeroImpulseKind::None) return;
  clearImpulse();
  if (hitLevel > 0) {
    // a bounce that hurts: the hit states take it, the impulse waits for them
    const Vector2 at = m_actor != nullptr ? position2D(*m_actor) : Vector2();
    m_combat.receivedHit().position = Vector3(at.x, at.y, m_actor != nullptr ? m_actor->getPos().z : 0.0f);
    m_combat.receivedHit().hitType = static_cast<std::int32_t>(PunchHitType::Push);
    // a material's hit level h counts from 1 (0 does not hurt): the hit it deals is of level h - 1
    m_combat.receivedHit().level = hitLevel - 1;
    m_combat.receivedHit().damage = hitLevel;
    m_combat.receivedHit().pending = true;
    m_impulse.hitLevel = hitLevel;
    m_impulse.kind = kind;
    m_impulse.direction = direction;
    m_impulse.material = material;
    m_impulse.speed = speed;
    return;
  }
  const bool jumpBuffered = isJumpBuffered();
  m_impulse.direction = direction;
  m_impulse.kind = kind;
  m_impulse.material = material;
  m_impulse.jumpWindow = jumpBuffered ? heroTemplate()->m_impulseJumpWindow : 0.0f;
  m_impulse.speed = speed;
  if (m_currentState == m_stateHitRelease && m_combat.getAttackKind() == Tav_HeroAttackKind::DownPunch) {
    m_impulse.strength = 3;
  } else if (!jumpBuffered) {
    m_impulse.strength = 1;
    m_impulse.attackWindow = heroTemplate()->m_bounceAttackWindow;
  } else {
    m_impulse.strength = 2;
  }
  m_jumpBufferTime = 0.0f;
  if (m_impulse.strength >= 2) m_impulse.attackWindow = 0.0f;
}

Tav_PlayerControllerComponent::ImpulseTuning Tav_PlayerControllerComponent::getImpulseTuning() const {
  const Tav_PlayerControllerComponent_Template& d = *heroTemplate();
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
      return {heights[s], 0.0f};
    }
    case Tav_HeroImpulseKind::UpwardPolylineBounce:
      return {m_impulse.strength == 3 ? d.m_bounceHeightKind4Alt : d.m_bounceHeightKind4, 0.0f};
    default:
      return {};
  }
}

void Tav_PlayerControllerComponent::applyPendingImpulse() {
  if (m_impulse.kind == Tav_HeroImpulseKind::WindTunnel) {
    applyWindTunnelImpulse();
  } else {
    applyBounceImpulse();
  }
  m_impulseLockTime = heroTemplate()->m_impulseControlLockTime;
  m_impulse.factor = 1.0f;
  m_impulse.direction = Vector2();
  forceMode(m_movementMode);
}

void Tav_PlayerControllerComponent::applyBounceImpulse() {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template& d = *heroTemplate();
  const Vector2 speed = m_stickToPolyline->getSpeed();
  const Vector2 side = getSideAxis();
  const Vector2 direction = m_impulse.direction;
  // the speed kept from before the bounce: the part across gravity (or across the bounce)
  Vector2 kept;
  if (m_impulse.kind == Tav_HeroImpulseKind::KeepSpeedBounce) {
    kept = side * (m_impulse.speed.dot(side) * d.m_bounceSpeedRatio);
  } else if (m_impulse.kind == Tav_HeroImpulseKind::PolylineBounce) {
    const Vector2 across(-direction.y, direction.x);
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
  m_stickToPolyline->unstickFromEdge(false);
  m_stickToPolyline->setSpeed(kept);
  const ImpulseTuning tuning = getImpulseTuning();
  // a side bounce against his facing turns him round
  if (m_impulse.kind == Tav_HeroImpulseKind::SideBounce) {
    const float facing = m_actor->isFlipped() ? -1.0f : 1.0f;
    const float across = direction.dot(side);
    if (across * facing < 0.0f) m_ground.faceDirection(across < 0.0f ? kDirLeft : kDirRight);
  }
  const float v = std::sqrt(2.0f * m_gravity.length() * tuning.height) / kEngineStep;
  addForce(direction * (v * m_impulse.factor));
  if (m_animated != nullptr) m_animated->setAnim(m_animated->getLastRequestedAnim(), -1);
  m_air.lockAirControl(tuning.lock);
  if (m_impulse.hitLevel == 0 && (m_impulse.target.x != 0.0f || m_impulse.target.y != 0.0f)) {
    m_impulse.targetOffset = m_impulse.target - position2D(*m_actor);
    m_impulse.flightTime = d.m_bounceTargetTime;
  }
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->markSubjectLaunched(m_actor->getHandle());
}

void Tav_PlayerControllerComponent::applyWindTunnelImpulse() {
  Actor* sender = isSet(m_impulse.sender) ? resolveActorHandle(m_impulse.sender) : nullptr;
  if (sender == nullptr || m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template& d = *heroTemplate();
  Tav_EventQueryWindTunnelInfo query;
  query.setSender(m_actor->getHandle());
  sender->onEvent(&query);
  const float c = query.m_kind == 0   ? d.m_windTunnelSpeed0
                  : query.m_kind == 1 ? d.m_windTunnelSpeed1
                                      : d.m_windTunnelSpeed2;
  const Vector2 axis = m_impulse.direction;
  const Vector2 w = axis * c;
  const Vector2 p = position2D(*m_actor);
  const float s = (p - query.m_start).dot(axis);
  const float length = (query.m_end - query.m_start).length();
  Vector2 launch = w;
  float flight = 0.0f;
  if (s < length) {
    const Vector2 onAxis = query.m_start + axis * s;
    const float dx = query.m_end.x - onAxis.x;
    const float dy = query.m_end.y - onAxis.y;
    const float g = m_stickToPolyline->getRawGravity().y;
    if (std::fabs(dy) <= 1e-5f) {
      m_stickToPolyline->setGravityMultiplier(0.0f);
      flight = w.x != 0.0f ? dx / w.x : 0.0f;
      launch = Vector2(w.x, 0.0f);
    } else {
      const float disc = w.y * w.y - 2.0f * g * std::fabs(dy);
      if (disc > 0.0f && dy >= 0.0f && g != 0.0f) {
        flight = std::fabs((w.y - std::sqrt(disc)) / g);
        launch = Vector2(flight != 0.0f ? dx / flight : 0.0f, std::sqrt(disc));
      } else {
        const float lowered = w.y * w.y / (2.0f * std::fabs(dy));
        if (g != 0.0f) m_stickToPolyline->setGravityMultiplier(lowered / std::fabs(g));
        flight = lowered != 0.0f ? std::fabs(w.y / lowered) : 0.0f;
        launch = Vector2(flight != 0.0f ? dx / flight : 0.0f, 0.0f);
      }
    }
    m_impulse.targetOffset = onAxis - p;
    m_impulse.windTunnelSpeeds = w;
    m_impulse.flightTime = flight;
    m_impulse.windTunnelFlightTime =
        (m_impulse.targetOffset.x == 0.0f && m_impulse.targetOffset.y == 0.0f) ? flight : 0.0f;
    m_stickToPolyline->clearSpeedLimits();
  }
  m_stickToPolyline->setSpeed(launch);
  m_air.lockAirControl(flight);
}

// ---- water -------------------------------------------------------------------------

bool Tav_PlayerControllerComponent::checkWaterRegion(bool whenRising) {
  if (whenRising && m_stickToPolyline != nullptr && m_stickToPolyline->getSpeed().dot(m_gravityDir) < 0.0f)
    return false;
  for (const RegionEntry& region : m_regions) {
    if (region.type != NameId(kWaterRegion) || resolvePolylineHandle(region.polyline) == nullptr) continue;
    setSwimRegion(region.polyline);
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::setSwimRegion(ObjectHandle polyline) {
  if (m_actor == nullptr) return;
  if (polyline.value() == m_waterRegion.value() && isSet(polyline)) return;
  if (const PolyLine* previous = isSet(m_waterRegion) ? resolvePolylineHandle(m_waterRegion) : nullptr) {
    if (Pickable* target = swimEventTarget(*previous)) {
      EventSwiming leave;
      leave.setSender(m_actor->getHandle());
      leave.m_word0 = m_actor->getHandle().value();
      leave.m_flag = 0;
      leave.m_value0 = 0.0f;
      target->onEvent(&leave);
    }
  }
  const PolyLine* region = isSet(polyline) ? resolvePolylineHandle(polyline) : nullptr;
  if (region == nullptr) {
    m_waterRegion = ObjectHandle(0u);
    m_waterDensity = 0.0f;
    changeMode(kModeNormal);
    return;
  }
  m_waterRegion = polyline;
  m_waterDensity = 0.0f;
  if (region->getPosCount() > 0) {
    // the water's density is its material's seventh value
    if (const GameMaterial* material = GameMaterial::findMaterial(region->getEdgeAt(0).m_gameMaterial)) {
      m_waterDensity = material->m_decelerationFactor;
    }
  }
  if (Pickable* target = swimEventTarget(*region)) {
    EventSwiming enter;
    enter.setSender(m_actor->getHandle());
    enter.m_word0 = m_actor->getHandle().value();
    enter.m_flag = 1;
    if (m_stickToPolyline != nullptr) {
      enter.m_position = m_stickToPolyline->getSpeed() + m_stickToPolyline->getForce() * kEngineStep;
      enter.m_value0 = m_stickToPolyline->getScaledRadius();
      enter.m_weight = m_stickToPolyline->getScaledWeight();
    }
    target->onEvent(&enter);
  }
}

bool Tav_PlayerControllerComponent::isPointInWaterRegion(Vector2 point) const {
  if (m_actor == nullptr || RegionsManager::instance() == nullptr) return false;
  RegionHitList hits;
  collectRegionsAt(std::floor(m_actor->getPos().z + 0.5f), point, hits);
  for (std::uint32_t i = 0; i < hits.count; ++i) {
    if (hits.hits[i].type == NameId(kWaterRegion)) return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::updateWater() {
  if (m_actor == nullptr) return;
  if (m_movementMode == kModeSwim) {
    // out of the water he swims no more
    const bool stillIn = std::any_of(m_regions.begin(), m_regions.end(), [this](const RegionEntry& region) {
      return region.type == NameId(kWaterRegion) && region.polyline.value() == m_waterRegion.value();
    });
    if (!stillIn && !checkWaterRegion(false)) setSwimRegion(ObjectHandle(0u));
    takeToSwimState();
    return;
  }
  if (isDeadOrDisabled() || m_currentState == m_stateHitReceive) return;
  if (checkWaterRegion(true)) {
    changeMode(kModeSwim);
    takeToSwimState();
  }
}

void Tav_PlayerControllerComponent::takeToSwimState() {
  if (m_movementMode != kModeSwim || isDeadOrDisabled()) return;
  // the states that carry his own moves hand him to the swim; hits, attacks and the scripted ones keep him
  const PlayerControllerState* moves[] = {m_stateIdle, m_stateJump, m_stateFalling, m_stateHelicopter,
                                          m_stateWallSlide};
  if (std::find(std::begin(moves), std::end(moves), m_currentState) != std::end(moves))
    changeState(m_stateSwim);
}

// ---- soft-collision presence ---------------------------------------------------------

void Tav_PlayerControllerComponent::restoreSoftCollisionPresence() {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  m_softCollisionRadiusFactor = data->m_softCollisionRadiusFactor;
  m_softCollisionDelay = data->m_softCollisionDelay + data->m_softCollisionBlendTime;
  m_softCollisionWeight = m_softCollisionDelay > 0.0f ? 0.0f : 1.0f;
  m_softCollisionCleared = false;
}

void Tav_PlayerControllerComponent::clearSoftCollisionPresence() {
  m_softCollisionRadiusFactor = 0.0f;
  m_softCollisionCleared = true;
}

}  // namespace ORV
