// The hero controller's attacks and the hits he receives: which attack starts
// from where he is and what he does (its kind and hit level), the cooldowns
// between attacks, and the punches of others: filtered, turned into a hit
// reaction, and paid for with a hit point.

#include "game/hero/Tav_HeroCombat.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/EventManager.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/events/Tav_RewardNotificationEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

/// The camera shakes of hit levels 0 to 3.
constexpr NameId kHitLevelShakes[] = {NameId(0x7c66cd3au), NameId(0xb54c0ab4u), NameId(0xe7dcde4du),
                                      NameId(0xf3348c4du)};

}  // namespace

void Tav_HeroCombat::updateAttackTimers(float dt) {
  m_attackCooldown = decrease(m_attackCooldown, dt);
  m_airAttackCooldown = decrease(m_airAttackCooldown, dt);
  if (m_hero.isOnEdge()) m_airHitTargets.clear();
}

void Tav_HeroCombat::setAttackKind(Tav_HeroAttackKind kind, std::uint32_t level) {
  m_attackKind = kind;
  m_attackLevel = level;
  updateAttackAim();
}

void Tav_HeroCombat::shakeByHitLevel(std::uint32_t level) {
  CameraControllerManager* director = CameraControllerManager::instance();
  if (director == nullptr || level >= std::size(kHitLevelShakes)) return;
  director->startShake(kHitLevelShakes[level]);
}

void Tav_HeroCombat::updateHitTimers(float dt) {
  m_hitCooldown = decrease(m_hitCooldown, dt);
  m_hitProtection = decrease(m_hitProtection, dt);
}

void Tav_HeroCombat::storePendingPunch(const PunchStim& stim) {
  m_pendingPunch = stim;
  m_pendingPunch.m_shape = nullptr;
  m_pendingPunchSet = true;
}

bool Tav_HeroCombat::receivePendingPunch() {
  if (!m_pendingPunchSet) return false;
  m_pendingPunchSet = false;
  receivePunch(m_pendingPunch);
  return true;
}

void Tav_HeroCombat::forgetHits() {
  m_pendingPunchSet = false;
  m_receivedHit = ReceivedHit();
}

// ---- the attack starts -------------------------------------------------------------

bool Tav_HeroCombat::tryStartAttack() {
  if (!m_hero.input().isAttackBuffered()) return false;
  return m_hero.isOnEdge() ? startGroundAttack() : startAirAttack();
}

bool Tav_HeroCombat::startGroundAttack() {
  const Tav_PlayerControllerComponent_Template& data = *m_hero.heroTemplate();
  m_hero.ground().applyFacingRequest(m_hero.air().isWallRunning());
  if (m_hero.ground().isUTurnCompleted()) m_hero.ground().endUTurn();
  const bool shrunk = m_hero.body().isShrunk();
  const auto release = [this](Tav_HeroAttackKind kind, std::uint32_t level) {
    m_hero.input().clearAttackBuffer();
    setAttackKind(kind, level);
    m_hero.changeState(&m_hero.stateHitRelease());
    return true;
  };
  // on a wall or a ceiling (a wall run) the punch dashes along it
  if (m_hero.modes().get() == Tav_PlayerControllerComponent::kModeWallRun) {
    if (m_attackCooldown > 0.0f) return false;
    return shrunk ? release(Tav_HeroAttackKind::ShrunkLaunch, data.m_hitLevelShrunk)
                  : release(Tav_HeroAttackKind::GroundDash, data.m_hitLevelGround);
  }
  if (!shrunk) {
    if (m_hero.ground().isUTurning()) return startPunchCharge();
    if ((m_hero.body().getFlags() & Tav_PlayerControllerComponent::kFlagSlide) != 0)
      return release(Tav_HeroAttackKind::SlidePunch, data.m_hitLevelSlide);
    if ((m_hero.body().getFlags() &
         (Tav_PlayerControllerComponent::kFlagCompact | Tav_PlayerControllerComponent::kFlagAltShape)) != 0)
      return release(Tav_HeroAttackKind::CompactPunch, data.m_hitLevelCompact);
    if (!m_hero.ground().canSprint()) return startPunchCharge();
    if (m_attackCooldown > 0.0f) return false;
    return release(Tav_HeroAttackKind::GroundDash, data.m_hitLevelGround);
  }
  if (m_hero.input().getDirection() == Tav_PlayerControllerComponent::kDirDown && !m_chargedAttack) {
    // a shrunk hero attacking downward hops first: the down punch follows in the air
    if (m_airAttackCooldown > 0.0f) return false;
    m_hero.input().clearAttackBuffer();
    m_hero.changeState(&m_hero.stateJump());
    return false;
  }
  if (m_attackCooldown > 0.0f ||
      (m_hero.input().getDirection() == Tav_PlayerControllerComponent::kDirUp && m_airAttackUsed))
    return false;
  return release(Tav_HeroAttackKind::ShrunkLaunch, data.m_hitLevelShrunk);
}

bool Tav_HeroCombat::startAirAttack() {
  const Tav_PlayerControllerComponent_Template& data = *m_hero.heroTemplate();
  const auto release = [this](Tav_HeroAttackKind kind, std::uint32_t level, PlayerControllerState* state) {
    m_hero.input().clearAttackBuffer();
    setAttackKind(kind, level);
    m_hero.changeState(state);
    return true;
  };
  if (m_hero.input().getDirection() == Tav_PlayerControllerComponent::kDirDown &&
      !m_hero.air().isGeyserBlocking()) {
    if (m_airAttackCooldown > 0.0f) return false;
    m_hero.air().endJumpGravityMode();
    return release(Tav_HeroAttackKind::DownPunch, data.m_hitLevelDown, &m_hero.stateHitRelease());
  }
  if (m_hero.body().isShrunk()) {
    if (m_attackCooldown > 0.0f ||
        (m_hero.input().getDirection() == Tav_PlayerControllerComponent::kDirUp && m_airAttackUsed))
      return false;
    return release(Tav_HeroAttackKind::ShrunkLaunch, data.m_hitLevelShrunk, &m_hero.stateHitRelease());
  }
  if (m_hero.input().getDirection() == Tav_PlayerControllerComponent::kDirUp)
    return release(Tav_HeroAttackKind::UpPunch, data.m_hitLevelUp, &m_hero.stateHitRelease());
  if (m_hero.modes().get() != Tav_PlayerControllerComponent::kModeHover && m_hero.ground().isUTurning()) {
    if (m_hero.ground().isUTurnCompleted()) m_hero.ground().endUTurn();
    return release(Tav_HeroAttackKind::TurnPunch, data.m_hitLevelTurn, &m_hero.stateHitRelease());
  }
  return release(Tav_HeroAttackKind::Combo, data.m_hitLevelComboAir, &m_hero.statePunchComboMitraille());
}

bool Tav_HeroCombat::startPunchCharge() {
  m_hero.input().clearAttackBuffer();
  if (!m_hero.body().isShrunk()) {
    m_hero.changeState(&m_hero.stateHitPrepare());
    return true;
  }
  if (m_attackCooldown > 0.0f) return false;
  m_hero.ground().endUTurn();
  if (m_hero.input().getMoveInput().x < 0.0f)
    m_hero.ground().faceDirection(m_hero.getActor() != nullptr && m_hero.getActor()->isFlipped()
                                      ? Tav_PlayerControllerComponent::kDirRight
                                      : Tav_PlayerControllerComponent::kDirLeft);
  m_hero.hang().releaseHang();
  m_hero.hang().releaseRope();
  m_hero.modes().change(Tav_PlayerControllerComponent::kModeNormal);
  setAttackKind(Tav_HeroAttackKind::ShrunkLaunch, m_hero.heroTemplate()->m_hitLevelShrunk);
  m_hero.changeState(&m_hero.stateHitRelease());
  return true;
}

bool Tav_HeroCombat::startSprintAttack() {
  if (m_attackCooldown > 0.0f) return false;
  if (m_hero.ground().isUTurnCompleted()) m_hero.ground().endUTurn();
  m_hero.input().clearAttackBuffer();
  setAttackKind(Tav_HeroAttackKind::GroundDash, m_hero.heroTemplate()->m_hitLevelGround);
  m_hero.changeState(&m_hero.stateHitRelease());
  return true;
}

bool Tav_HeroCombat::startChargeRelease() {
  m_hero.input().clearAttackBuffer();
  setAttackKind(Tav_HeroAttackKind::TurnPunch, m_hero.heroTemplate()->m_hitLevelTurnCharged);
  m_hero.changeState(&m_hero.stateHitRelease());
  return true;
}

Vector3 Tav_HeroCombat::getStimBonePosition(Vector3 fallback) const {
  if (m_hero.getActor() == nullptr) return fallback;
  const AnimLightComponent* light = m_hero.animated();
  if (light == nullptr)
    light = dynamic_cast<const AnimLightComponent*>(m_hero.getActor()->getAnimLightComponent());
  if (light == nullptr || !m_hero.heroTemplate()->m_punchFxBone.isValid()) return fallback;
  if (m_punchBoneIndex == 0xFFFFFFFFu) {
    const std::int32_t index = light->getBoneIndex(m_hero.heroTemplate()->m_punchFxBone);
    if (index < 0) return fallback;
    m_punchBoneIndex = static_cast<std::uint32_t>(index);
  }
  Vector3 out;
  if (!light->getBonePosition3D(static_cast<std::int32_t>(m_punchBoneIndex), out, true)) return fallback;
  out.z = m_hero.getActor()->getPos().z;
  return out;
}

// ---- hits received -----------------------------------------------------------------

void Tav_HeroCombat::receivePunch(const PunchStim& stim) {
  if (m_hero.getActor() == nullptr || stim.getSender() == m_hero.getActor()->getHandle() ||
      m_hero.life().isDisabled() || m_hero.life().isInSequence() || m_hero.scripted().isWalkingToPoint() ||
      m_hero.isDeadOrDisabled())
    return;
  if (m_hitCooldown > 0.0f && m_hitProtection > 0.0f) return;
  // the notice goes out before the factions are asked: listeners count every punch that reached him
  if (EventManager* events = EventManager::instance()) {
    EventHurtNotification hurt;
    hurt.setSender(ObjectHandle(0u));
    hurt.m_attacker = stim.getSender();
    hurt.m_victim = m_hero.getActor()->getHandle();
    hurt.m_level = static_cast<std::int32_t>(stim.m_level);
    events->broadcast(&hurt);
  }
  std::uint32_t hurts = 0;
  if (!queryStimFactionHitBits(stim, static_cast<std::int32_t>(m_hero.getFaction()), &hurts)) return;
  // while the cooldown runs a hit still knocks him back but takes no hit point
  if (m_hitCooldown > 0.0f) hurts = 0;
  if (hurts != 0 && m_hero.getPlayerIndex() == 0) {
    if (Tav_GameManager* game = Tav_GameManager::instance()) game->getPlayer().m_deadSoul = 1;
  }
  const Vector3 pos = m_hero.getActor()->getPos();
  m_receivedHit.attacker =
      Tav_PlayerControllerComponent::isSet(stim.m_hitter) ? stim.m_hitter : stim.getSender();
  m_receivedHit.level = stim.m_level;
  m_receivedHit.damage = hurts != 0 ? stim.m_level + 1 : 0;
  m_receivedHit.direction = stim.getDirection();
  m_receivedHit.hitType = stim.m_hitType;
  m_receivedHit.attackerPosition = Vector2();
  if (const Actor* attacker = Actor::fromHandle(stim.getSender())) {
    m_receivedHit.attackerPosition = Vector2(attacker->getPos().x, attacker->getPos().y);
  }
  if (stim.m_level >= 100) {
    // the next update kills him (cause 1): the hit test of the states never sees this hit
    m_hero.requestInstantKill();
    return;
  }
  if (stim.m_contacts.m_count == 0) {
    m_receivedHit.position = Vector3(stim.m_position.x, stim.m_position.y, stim.m_depth);
  } else {
    Vector2 sum;
    for (std::uint32_t i = 0; i < stim.m_contacts.m_count; ++i)
      sum = sum + stim.m_contacts.m_contacts[i].m_point;
    sum = sum * (1.0f / static_cast<float>(stim.m_contacts.m_count));
    m_receivedHit.position = Vector3(sum.x, sum.y, pos.z);
  }
  if (stim.m_hitType == static_cast<std::int32_t>(PunchHitType::Push)) {
    // a push throws him away from the stim, or along its direction: the reaction reads the impulse
    m_hero.impulses().clearImpulse();
    m_hero.impulses().impulse().sender = stim.getSender();
    m_hero.impulses().impulse().direction =
        stim.m_radialDirection != 0 ? stim.getDirectionFor(Vector2(pos.x, pos.y)) : stim.getDirection();
    m_hero.impulses().impulse().kind = Tav_HeroImpulseKind::UpBounce;
    m_hero.impulses().impulse().speed =
        m_hero.physics() != nullptr ? m_hero.physics()->getSpeed() : Vector2();
    m_hero.impulses().impulse().target = Vector2(m_receivedHit.position.x, m_receivedHit.position.y);
    m_hero.impulses().impulse().hitLevel = stim.m_level;
    m_hero.impulses().impulse().factor = stim.m_factor;
  }
  if (m_hero.getCurrentState() == &m_hero.stateHitReceive()) {
    m_hero.stateHitReceive().restartHit();
  } else {
    m_hero.changeState(&m_hero.stateHitReceive());
  }
  if (Actor* attacker = Actor::fromHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_hero.getActor()->getHandle());
    success.m_word0 = 1;
    success.m_word1 = m_hero.isDeadOrDisabled() ? 1u : 0u;
    attacker->onEvent(&success);
  }
}

void Tav_HeroCombat::applyReceivedHitDamage(bool loseHitPoint) {
  if (m_hero.getActor() != nullptr) {
    if (auto* fx = static_cast<FXControllerComponent*>(m_hero.getActor()->findFXControllerComponent())) {
      // the attacker's side of the pair is the punch of the recorded level and type
      PunchStim punch;
      punch.m_level = m_receivedHit.level;
      punch.m_hitType = m_receivedHit.hitType;
      punch.setSender(m_receivedHit.attacker);
      const NameId effect = punch.getFeedbackId();
      const ObjectHandle self = m_hero.getActor()->getHandle();
      const std::uint32_t row =
          fx->playFeedbackFxBetweenActors(&m_receivedHit.attacker, &effect, &self, nullptr);
      if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, m_receivedHit.position);
    }
  }
  if (m_hitCooldown > 0.0f || !loseHitPoint) return;
  // the one player record is the first player's
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr || m_hero.getPlayerIndex() != 0 || game->getPlayer().isDead()) return;
  game->getPlayer().changeHitPoints(-1, false, false);
  m_hitCooldown = m_hero.heroTemplate()->m_hitInvulnerableTime;
  m_hitProtection = m_hero.heroTemplate()->m_hitProtectionTime;
}

void Tav_HeroCombat::updateAttackAim() {
  m_attackAimAngle = 0.0f;
  if (m_hero.modes().get() == Tav_PlayerControllerComponent::kModeNormal && m_hero.isOnEdge() &&
      (m_attackKind == Tav_HeroAttackKind::ChargedPunch || m_attackKind == Tav_HeroAttackKind::Combo) &&
      m_hero.input().getMoveInput().y > 0.5f)
    m_attackAimAngle = 90.0f;
}

void Tav_HeroCombat::applyDelayedDownPush(float dt) {
  if (m_downPunchDelay <= 0.0f || m_hero.physics() == nullptr) return;
  m_downPunchDelay = std::max(0.0f, m_downPunchDelay - dt);
  const Vector2 speed = m_hero.physics()->getSpeed();
  const float along = speed.dot(m_hero.gravity().getDir());
  // the hop ends at once when he already comes down
  if (m_downPunchDelay > 0.0f && along <= 0.0f) return;
  m_downPunchDelay = 0.0f;
  m_hero.physics()->setSpeed(speed - m_hero.gravity().getDir() * along);
  m_hero.addForce(m_hero.gravity().getDir() * m_hero.heroTemplate()->m_delayedDownPush);
}

}  // namespace ORV
