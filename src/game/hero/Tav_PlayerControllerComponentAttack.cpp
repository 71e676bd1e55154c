// The hero controller's attacks and the hits he receives: which attack starts
// from where he is and what he does (its kind and hit level), the cooldowns
// between attacks, and the punches of others: filtered, turned into a hit
// reaction, and paid for with a hit point.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/EventManager.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/Tav_RewardNotificationEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

// Turns a buffered attack press into an attack state and an incoming punch into a hit reaction.
// tryStartAttack picks the ground or the air rules; these spend the buffer, record kind and level
// and then change the state. receivePunch fills m_receivedHit before it enters the hit state, and
// applyReceivedHitDamage reads that record for the effect, takes the hit point and starts the two
// hit timers that receivePunch tests on the next punch. The attack cooldowns are counted down and
// tested here, but not started.
float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

/// The camera shakes of hit levels 0 to 3.
constexpr NameId kHitLevelShakes[] = {NameId(0x7c66cd3au), NameId(0xb54c0ab4u), NameId(0xe7dcde4du),
                                      NameId(0xf3348c4du)};

}  // namespace

void Tav_PlayerControllerComponent::updateAttackTimers(float dt) {
  // Both timers stop at zero, which is why the attack starts need only test for more than zero:
  // 0.1 left with a step of 0.25 gives 0, not -0.15.
  m_attackCooldown = decrease(m_attackCooldown, dt);
  m_airAttackCooldown = decrease(m_airAttackCooldown, dt);
  // The targets remembered for his air hits last for one stay in the air; touching an edge forgets
  // them.
  if (isOnEdge()) m_airHitTargets.clear();
}

// The aim is updated last, when kind and level already describe the new attack.
void Tav_PlayerControllerComponent::setAttackKind(std::int32_t kind, std::uint32_t level) {
  m_attackKind = kind;
  m_attackLevel = level;
  updateAttackAim();
}

void Tav_PlayerControllerComponent::shakeByHitLevel(std::uint32_t level) {
  CameraControllerManager* director = CameraControllerManager::instance();
  // Levels beyond the table, such as the 100 and more of a killing hit, shake nothing.
  if (director == nullptr || level >= std::size(kHitLevelShakes)) return;
  director->startShake(kHitLevelShakes[level]);
}

// ---- the attack starts -------------------------------------------------------------

bool Tav_PlayerControllerComponent::tryStartAttack() {
  // The buffer is not cleared here: a start refused by a cooldown in the two functions below
  // leaves the press buffered for another try.
  if (!isAttackBuffered()) return false;
  return isOnEdge() ? startGroundAttack() : startAirAttack();
}

// The order of the tests is the priority: wall run, then the full-size cases (turn, slide,
// compact, charge, sprint), then the shrunk ones. True means that an attack or its charge has
// begun.
bool Tav_PlayerControllerComponent::startGroundAttack() {
  const Tav_PlayerControllerComponent_Template& data = *heroTemplate();
  applyFacingRequest();
  if (isUTurnCompleted()) endUTurn();
  const bool shrunk = isShrunk();
  // Kind and level are set before the state changes, so that the state can read them as it is
  // entered.
  const auto release = [this](std::int32_t kind, std::uint32_t level) {
    clearAttackBuffer();
    setAttackKind(kind, level);
    changeState(m_stateHitRelease);
    return true;
  };
  // on a wall or a ceiling (a wall run) the punch dashes along it
  if (m_movementMode == kModeWallRun) {
    if (m_attackCooldown > 0.0f) return false;
    return shrunk ? release(11, data.m_hitLevelShrunk) : release(3, data.m_hitLevelGround);
  }
  if (!shrunk) {
    if (isUTurning()) return startPunchCharge();
    // Slide and compact attacks do not look at the cooldown; the sprint attack further down does.
    if ((m_stateFlags & kFlagSlide) != 0) return release(5, data.m_hitLevelSlide);
    if ((m_stateFlags & (kFlagCompact | kFlagAltShape)) != 0) return release(2, data.m_hitLevelCompact);
    if (!canSprint()) return startPunchCharge();
    if (m_attackCooldown > 0.0f) return false;
    return release(3, data.m_hitLevelGround);
  }
  if (m_inputDirection == kDirDown && !m_chargedAttack) {
    // a shrunk hero attacking downward hops first: the down punch follows in the air
    if (m_airAttackCooldown > 0.0f) return false;
    clearAttackBuffer();
    changeState(m_stateJump);
    // The press is spent and he is now in the jump state, but no attack has begun, hence false.
    return false;
  }
  // An upward attack is also refused while m_airAttackUsed is set, even when the cooldown has run
  // out.
  if (m_attackCooldown > 0.0f || (m_inputDirection == kDirUp && m_airAttackUsed)) return false;
  return release(11, data.m_hitLevelShrunk);
}

bool Tav_PlayerControllerComponent::startAirAttack() {
  const Tav_PlayerControllerComponent_Template& data = *heroTemplate();
  const auto release = [this](std::int32_t kind, std::uint32_t level, PlayerControllerState* state) {
    clearAttackBuffer();
    setAttackKind(kind, level);
    changeState(state);
    return true;
  };
  // While a geyser blocks, a downward press is no down attack and falls through to the cases
  // below: a full-size hero who is not turning then gets kind 4.
  if (m_inputDirection == kDirDown && !isGeyserBlocking()) {
    if (m_airAttackCooldown > 0.0f) return false;
    endJumpGravityMode();
    return release(1, data.m_hitLevelDown, m_stateHitRelease);
  }
  if (isShrunk()) {
    if (m_attackCooldown > 0.0f || (m_inputDirection == kDirUp && m_airAttackUsed)) return false;
    return release(11, data.m_hitLevelShrunk, m_stateHitRelease);
  }
  if (m_inputDirection == kDirUp) return release(9, data.m_hitLevelUp, m_stateHitRelease);
  // A completed turn is closed before the attack, one still running is left as it is; both give
  // kind 7. In hover mode a turn is passed over and the combo follows.
  if (m_movementMode != kModeHover && isUTurning()) {
    if (isUTurnCompleted()) endUTurn();
    return release(7, data.m_hitLevelTurn, m_stateHitRelease);
  }
  return release(4, data.m_hitLevelComboAir, m_statePunchComboMitraille);
}

bool Tav_PlayerControllerComponent::startPunchCharge() {
  // The press is spent whatever follows, also when the cooldown then refuses a shrunk hero.
  clearAttackBuffer();
  if (!isShrunk()) {
    changeState(m_stateHitPrepare);
    return true;
  }
  if (m_attackCooldown > 0.0f) return false;
  endUTurn();
  // A negative x turns him round from the way he faces: flipped he goes to the right, otherwise to
  // the left.
  if (m_moveInput.x < 0.0f) faceDirection(m_actor != nullptr && m_actor->isFlipped() ? kDirRight : kDirLeft);
  // A shrunk hero has no charge: he lets go of hang and rope and is back in normal mode before the
  // release state begins.
  releaseHang();
  releaseRope();
  changeMode(kModeNormal);
  setAttackKind(11, heroTemplate()->m_hitLevelShrunk);
  changeState(m_stateHitRelease);
  return true;
}

bool Tav_PlayerControllerComponent::startSprintAttack() {
  if (m_attackCooldown > 0.0f) return false;
  if (isUTurnCompleted()) endUTurn();
  clearAttackBuffer();
  setAttackKind(3, heroTemplate()->m_hitLevelGround);
  changeState(m_stateHitRelease);
  return true;
}

// The charged form of the turn attack: kind 7 as in the air, but with its own hit level and no
// cooldown test.
bool Tav_PlayerControllerComponent::startChargeRelease() {
  clearAttackBuffer();
  setAttackKind(7, heroTemplate()->m_hitLevelTurnCharged);
  changeState(m_stateHitRelease);
  return true;
}

Vector3 Tav_PlayerControllerComponent::getStimBonePosition(Vector3 fallback) const {
  if (m_actor == nullptr) return fallback;
  const AnimLightComponent* light = m_animated;
  if (light == nullptr) light = dynamic_cast<const AnimLightComponent*>(m_actor->getAnimLightComponent());
  if (light == nullptr || !heroTemplate()->m_punchFxBone.isValid()) return fallback;
  // All bits set means that the bone has not been looked up yet. Only a found index is kept, so a
  // failed lookup is tried again on the next call.
  if (m_punchBoneIndex == 0xFFFFFFFFu) {
    const std::int32_t index = light->getBoneIndex(heroTemplate()->m_punchFxBone);
    if (index < 0) return fallback;
    m_punchBoneIndex = static_cast<std::uint32_t>(index);
  }
  Vector3 out;
  if (!light->getBonePosition3D(static_cast<std::int32_t>(m_punchBoneIndex), out, true)) return fallback;
  // The bone gives x and y only; the depth stays that of his actor.
  out.z = m_actor->getPos().z;
  return out;
}

// ---- hits received -----------------------------------------------------------------

void Tav_PlayerControllerComponent::receivePunch(const PunchStim& stim) {
  if (m_actor == nullptr || stim.getSender() == m_actor->getHandle() || m_disabled || m_inSequence ||
      m_scripted.isWalkingToPoint() || isDeadOrDisabled())
    return;
  // Both timers must be running to drop the punch here. With only the cooldown left it goes on,
  // and its damage is cleared below.
  if (m_hitCooldown > 0.0f && m_hitProtection > 0.0f) return;
  // the notice goes out before the factions are asked: listeners count every punch that reached him
  if (EventManager* events = EventManager::instance()) {
    EventHurtNotification hurt;
    hurt.setSender(ObjectHandle(0u));
    hurt.m_attacker = stim.getSender();
    hurt.m_victim = m_actor->getHandle();
    hurt.m_level = static_cast<std::int32_t>(stim.m_level);
    events->broadcast(&hurt);
  }
  std::uint32_t hurts = 0;
  if (!queryStimFactionHitBits(stim, static_cast<std::int32_t>(m_faction), &hurts)) return;
  // while the cooldown runs a hit still knocks him back but takes no hit point
  if (m_hitCooldown > 0.0f) hurts = 0;
  if (hurts != 0 && m_playerIndex == 0) {
    if (Tav_GameManager* game = Tav_GameManager::instance()) game->getPlayer().m_deadSoul = 1;
  }
  const Vector3 pos = m_actor->getPos();
  // The handle prefers the hitter named in the stim, while the position below is the sender's, so
  // the two may belong to different actors.
  m_receivedHit.attacker = isSet(stim.m_hitter) ? stim.m_hitter : stim.getSender();
  m_receivedHit.level = stim.m_level;
  // A level 2 punch that hurts records 3; one that does not hurt records 0 but still gets its
  // reaction.
  m_receivedHit.damage = hurts != 0 ? stim.m_level + 1 : 0;
  m_receivedHit.direction = stim.getDirection();
  m_receivedHit.hitType = stim.m_hitType;
  m_receivedHit.attackerPosition = Vector2();
  if (const Actor* attacker = Actor::fromHandle(stim.getSender())) {
    m_receivedHit.attackerPosition = Vector2(attacker->getPos().x, attacker->getPos().y);
  }
  if (stim.m_level >= 100) {
    // the next update kills him (cause 1): the hit test of the states never sees this hit
    m_instantKill = true;
    return;
  }
  if (stim.m_contacts.m_count == 0) {
    m_receivedHit.position = Vector3(stim.m_position.x, stim.m_position.y, stim.m_depth);
  } else {
    Vector2 sum;
    // The hit lies at the mean of the contacts, at his own depth: (2, 0) and (4, 2) give (3, 1).
    for (std::uint32_t i = 0; i < stim.m_contacts.m_count; ++i)
      sum = sum + stim.m_contacts.m_contacts[i].m_point;
    sum = sum * (1.0f / static_cast<float>(stim.m_contacts.m_count));
    m_receivedHit.position = Vector3(sum.x, sum.y, pos.z);
  }
  if (stim.m_hitType == static_cast<std::int32_t>(PunchHitType::Push)) {
    // a push throws him away from the stim, or along its direction: the reaction reads the impulse
    clearImpulse();
    m_impulse.sender = stim.getSender();
    m_impulse.direction =
        stim.m_radialDirection != 0 ? stim.getDirectionFor(Vector2(pos.x, pos.y)) : stim.getDirection();
    m_impulse.kind = 1;
    m_impulse.speed = m_stickToPolyline != nullptr ? m_stickToPolyline->getSpeed() : Vector2();
    m_impulse.target = Vector2(m_receivedHit.position.x, m_receivedHit.position.y);
    m_impulse.hitLevel = stim.m_level;
    m_impulse.factor = stim.m_factor;
  }
  // A hit during the reaction restarts it instead of entering the same state again.
  if (m_currentState == m_stateHitReceive) {
    m_stateHitReceive->restartHit();
  } else {
    changeState(m_stateHitReceive);
  }
  if (Actor* attacker = Actor::fromHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    success.m_word0 = 1;
    // Read after the state change, so the attacker learns how the hit left him.
    success.m_word1 = isDeadOrDisabled() ? 1u : 0u;
    attacker->onEvent(&success);
  }
}

void Tav_PlayerControllerComponent::applyReceivedHitDamage(bool loseHitPoint) {
  if (m_actor != nullptr) {
    if (auto* fx = static_cast<FXControllerComponent*>(m_actor->findFXControllerComponent())) {
      // the attacker's side of the pair is the punch of the recorded level and type
      PunchStim punch;
      punch.m_level = m_receivedHit.level;
      punch.m_hitType = m_receivedHit.hitType;
      punch.setSender(m_receivedHit.attacker);
      const NameId effect = punch.getFeedbackId();
      const ObjectHandle self = m_actor->getHandle();
      const std::uint32_t row =
          fx->playFeedbackFxBetweenActors(&m_receivedHit.attacker, &effect, &self, nullptr);
      if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, m_receivedHit.position);
    }
  }
  // The effect above has played by now even if no hit point is lost.
  if (m_hitCooldown > 0.0f || !loseHitPoint) return;
  // the one player record is the first player's
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr || m_playerIndex != 0 || game->getPlayer().isDead()) return;
  // One point whatever the recorded damage: a level 2 hit stores 3 and still costs 1. The timers
  // start only after a point was taken.
  game->getPlayer().changeHitPoints(-1, false, false);
  m_hitCooldown = heroTemplate()->m_hitInvulnerableTime;
  m_hitProtection = heroTemplate()->m_hitProtectionTime;
}

}  // namespace ORV
