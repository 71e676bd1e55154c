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
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

// The clamp at 0 lets the timer tests in this code ask only whether a timer is above 0: 0.01 s
// left with a step of 0.02 s gives 0, not -0.01.
float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

/// The camera shakes of hit levels 0 to 3.
constexpr NameId kHitLevelShakes[] = {NameId(0x7c66cd3au), NameId(0xb54c0ab4u), NameId(0xe7dcde4du),
                                      NameId(0xf3348c4du)};

}  // namespace

// The air-time list is emptied on every update that finds him on an edge, not just on the one he
// lands in, so a target hit in one air time can be hit again in the next.
void Tav_HeroCombat::updateAttackTimers(float dt) {
  m_attackCooldown = decrease(m_attackCooldown, dt);
  m_airAttackCooldown = decrease(m_airAttackCooldown, dt);
  if (m_rig.onEdge()) m_airHitTargets.clear();
}

// Kind and level are stored before the aim is worked out, because updateAttackAim reads the kind
// just set.
void Tav_HeroCombat::setAttackKind(Tav_HeroAttackKind kind, std::uint32_t level) {
  m_attackKind = kind;
  m_attackLevel = level;
  updateAttackAim();
}

// Levels outside the table shake nothing, so a level of 4 or more, the deadly 100 included,
// returns before the lookup.
void Tav_HeroCombat::shakeByHitLevel(std::uint32_t level) {
  CameraControllerManager* director = CameraControllerManager::instance();
  if (director == nullptr || level >= std::size(kHitLevelShakes)) return;
  director->startShake(kHitLevelShakes[level]);
}

// The two timers run down separately: receivePunch ignores a punch while both run, but lets one
// through without damage when only the cooldown is left.
void Tav_HeroCombat::updateHitTimers(float dt) {
  m_hitCooldown = decrease(m_hitCooldown, dt);
  m_hitProtection = decrease(m_hitProtection, dt);
}

// There is room for one punch: a second one stored before the next update replaces the first.
void Tav_HeroCombat::storePendingPunch(const PunchStim& stim) {
  m_pendingPunch = stim;
  m_pendingPunch.m_shape = nullptr;
  m_pendingPunchSet = true;
}

// The flag is cleared before the punch is handled, so a punch stored during that handling waits
// for the next call. True means only that a punch was waiting; receivePunch may still have turned
// it away.
bool Tav_HeroCombat::receivePendingPunch(bool heldOutOfPlay) {
  if (!m_pendingPunchSet) return false;
  m_pendingPunchSet = false;
  receivePunch(m_pendingPunch, heldOutOfPlay);
  return true;
}

// The hit cooldown and protection are left as they are; only the waiting punch and the record go.
void Tav_HeroCombat::forgetHits() {
  m_pendingPunchSet = false;
  m_receivedHit = ReceivedHit();
}

// Needs a hitLevel of at least 1, since the stored level is unsigned. A hitLevel of 2 records
// level 1 and damage 2, the same level + 1 pairing that receivePunch writes for a hit that hurts.
void Tav_HeroCombat::takeHurtingBounce(Vector3 at, std::uint32_t hitLevel) {
  m_receivedHit.position = at;
  m_receivedHit.hitType = static_cast<std::int32_t>(PunchHitType::Push);
  // a material's hit level h counts from 1 (0 does not hurt): the hit it deals is of level h - 1
  m_receivedHit.level = hitLevel - 1;
  m_receivedHit.damage = hitLevel;
  m_receivedHit.pending = true;
}

// ---- the attack starts -------------------------------------------------------------

bool Tav_HeroCombat::tryStartAttack() {
  // A start refused by a cooldown usually leaves the buffer alone, so the same press can still
  // start the attack on a later call while it stays buffered.
  if (!m_input.isAttackBuffered()) return false;
  return m_rig.onEdge() ? startGroundAttack() : startAirAttack();
}

bool Tav_HeroCombat::startGroundAttack() {
  const Tav_PlayerControllerComponent_Template& data = m_rig.tuning();
  // The facing request and the end of a completed U-turn come before the choice, because
  // isUTurning is asked further down. startAirAttack asks in the other order, so there a completed
  // turn can still give a turn punch.
  m_ground.applyFacingRequest(m_air.isWallRunning());
  if (m_ground.isUTurnCompleted()) m_ground.endUTurn();
  const bool shrunk = m_body.isShrunk();
  // The kind, level and aim are set before the state is entered, so they are in place when the
  // state begins.
  const auto release = [this](Tav_HeroAttackKind kind, std::uint32_t level) {
    m_input.clearAttackBuffer();
    setAttackKind(kind, level);
    m_rig.enter(Tav_HeroStateId::HitRelease);
    return true;
  };
  // on a wall or a ceiling (a wall run) the punch dashes along it
  if (m_modes.get() == Tav_HeroNumbers::kModeWallRun) {
    if (m_attackCooldown > 0.0f) return false;
    return shrunk ? release(Tav_HeroAttackKind::ShrunkLaunch, data.m_hitLevelShrunk)
                  : release(Tav_HeroAttackKind::GroundDash, data.m_hitLevelGround);
  }
  // The order decides when several cases hold: a U-turn beats a slide, a slide beats the compact
  // shape, and the dash is what remains when he can sprint. Only the dash waits for the attack
  // cooldown here; the charge, slide and compact punches start while it runs.
  if (!shrunk) {
    if (m_ground.isUTurning()) return startPunchCharge();
    if ((m_body.getFlags() & Tav_HeroNumbers::kFlagSlide) != 0)
      return release(Tav_HeroAttackKind::SlidePunch, data.m_hitLevelSlide);
    if ((m_body.getFlags() & (Tav_HeroNumbers::kFlagCompact | Tav_HeroNumbers::kFlagAltShape)) != 0)
      return release(Tav_HeroAttackKind::CompactPunch, data.m_hitLevelCompact);
    if (!m_ground.canSprint()) return startPunchCharge();
    if (m_attackCooldown > 0.0f) return false;
    return release(Tav_HeroAttackKind::GroundDash, data.m_hitLevelGround);
  }
  // The air cooldown is asked although he stands on the ground, because the hop leads to an air
  // attack. A charged attack skips the hop and goes on to the launch below.
  if (m_input.getDirection() == Tav_HeroNumbers::kDirDown && !m_chargedAttack) {
    // a shrunk hero attacking downward hops first: the down punch follows in the air
    if (m_airAttackCooldown > 0.0f) return false;
    // The press is spent on the hop, and false is returned although the state has changed: no
    // attack has started yet.
    m_input.clearAttackBuffer();
    m_rig.enter(Tav_HeroStateId::Jump);
    return false;
  }
  // An upward launch is also refused once the air attack is used; launches in other directions
  // depend on the cooldown alone.
  if (m_attackCooldown > 0.0f || (m_input.getDirection() == Tav_HeroNumbers::kDirUp && m_airAttackUsed))
    return false;
  return release(Tav_HeroAttackKind::ShrunkLaunch, data.m_hitLevelShrunk);
}

// Down is asked first, so it wins over the shrunk launch, and the shrunk launch wins over the up
// punch. With no direction case or U-turn left, the combo starts, the one attack here that enters
// its own state instead of HitRelease.
bool Tav_HeroCombat::startAirAttack() {
  const Tav_PlayerControllerComponent_Template& data = m_rig.tuning();
  const auto release = [this](Tav_HeroAttackKind kind, std::uint32_t level, Tav_HeroStateId state) {
    m_input.clearAttackBuffer();
    setAttackKind(kind, level);
    m_rig.enter(state);
    return true;
  };
  // While a geyser blocks, a downward press falls through to the cases below: at normal size, with
  // no U-turn, it becomes a combo.
  if (m_input.getDirection() == Tav_HeroNumbers::kDirDown && !m_air.isGeyserBlocking()) {
    if (m_airAttackCooldown > 0.0f) return false;
    m_air.endJumpGravityMode();
    return release(Tav_HeroAttackKind::DownPunch, data.m_hitLevelDown, Tav_HeroStateId::HitRelease);
  }
  if (m_body.isShrunk()) {
    if (m_attackCooldown > 0.0f || (m_input.getDirection() == Tav_HeroNumbers::kDirUp && m_airAttackUsed))
      return false;
    return release(Tav_HeroAttackKind::ShrunkLaunch, data.m_hitLevelShrunk, Tav_HeroStateId::HitRelease);
  }
  if (m_input.getDirection() == Tav_HeroNumbers::kDirUp)
    return release(Tav_HeroAttackKind::UpPunch, data.m_hitLevelUp, Tav_HeroStateId::HitRelease);
  // In hover mode a U-turn gives no turn punch, and the combo starts instead.
  if (m_modes.get() != Tav_HeroNumbers::kModeHover && m_ground.isUTurning()) {
    if (m_ground.isUTurnCompleted()) m_ground.endUTurn();
    return release(Tav_HeroAttackKind::TurnPunch, data.m_hitLevelTurn, Tav_HeroStateId::HitRelease);
  }
  return release(Tav_HeroAttackKind::Combo, data.m_hitLevelComboAir, Tav_HeroStateId::PunchComboMitraille);
}

// At normal size the attack kind is not set here and no cooldown is asked; he only enters the
// preparing state. The buffer is cleared before the size is looked at, so the press is spent even
// when the cooldown then holds a shrunk hero back.
bool Tav_HeroCombat::startPunchCharge() {
  m_input.clearAttackBuffer();
  if (!m_body.isShrunk()) {
    m_rig.enter(Tav_HeroStateId::HitPrepare);
    return true;
  }
  if (m_attackCooldown > 0.0f) return false;
  m_ground.endUTurn();
  // A negative x turns him round: a flipped actor is faced right, any other left.
  if (m_input.getMoveInput().x < 0.0f)
    m_ground.faceDirection(m_rig.actor() != nullptr && m_rig.actor()->isFlipped()
                               ? Tav_HeroNumbers::kDirRight
                               : Tav_HeroNumbers::kDirLeft);
  // He lets go of the ledge and the rope and returns to the normal mode before the launch, so that
  // no hold is kept into the punch.
  m_hang.releaseHang();
  m_hang.releaseRope();
  m_modeChanges.changeMode(Tav_HeroNumbers::kModeNormal);
  setAttackKind(Tav_HeroAttackKind::ShrunkLaunch, m_rig.tuning().m_hitLevelShrunk);
  m_rig.enter(Tav_HeroStateId::HitRelease);
  return true;
}

// The same dash as in startGroundAttack, but without asking for size, slide or sprint. The
// cooldown is tested before the buffer is cleared, so a refused press stays buffered.
bool Tav_HeroCombat::startSprintAttack() {
  if (m_attackCooldown > 0.0f) return false;
  if (m_ground.isUTurnCompleted()) m_ground.endUTurn();
  m_input.clearAttackBuffer();
  setAttackKind(Tav_HeroAttackKind::GroundDash, m_rig.tuning().m_hitLevelGround);
  m_rig.enter(Tav_HeroStateId::HitRelease);
  return true;
}

// No cooldown is asked. The kind is that of the air turn punch, but the level comes from the
// charged tuning value.
bool Tav_HeroCombat::startChargeRelease() {
  m_input.clearAttackBuffer();
  setAttackKind(Tav_HeroAttackKind::TurnPunch, m_rig.tuning().m_hitLevelTurnCharged);
  m_rig.enter(Tav_HeroStateId::HitRelease);
  return true;
}

Vector3 Tav_HeroCombat::getStimBonePosition(Vector3 fallback) const {
  if (m_rig.actor() == nullptr) return fallback;
  const AnimLightComponent* light = m_rig.animated();
  if (light == nullptr)
    light = dynamic_cast<const AnimLightComponent*>(m_rig.actor()->getAnimLightComponent());
  if (light == nullptr || !m_rig.tuning().m_punchFxBone.isValid()) return fallback;
  // The bone is looked up by name once and its index kept, so the index holds for one skeleton and
  // one bone name. A failed lookup is not kept: that call returns fallback and the next one tries
  // again.
  if (m_punchBoneIndex == 0xFFFFFFFFu) {
    const std::int32_t index = light->getBoneIndex(m_rig.tuning().m_punchFxBone);
    if (index < 0) return fallback;
    m_punchBoneIndex = static_cast<std::uint32_t>(index);
  }
  Vector3 out;
  if (!light->getBonePosition3D(static_cast<std::int32_t>(m_punchBoneIndex), out, true)) return fallback;
  // Only x and y come from the bone; the depth is the actor's own, so the punch stays in his
  // plane.
  out.z = m_rig.actor()->getPos().z;
  return out;
}

// ---- hits received -----------------------------------------------------------------

void Tav_HeroCombat::receivePunch(const PunchStim& stim, bool heldOutOfPlay) {
  if (m_rig.actor() == nullptr || stim.getSender() == m_rig.actor()->getHandle() || heldOutOfPlay ||
      m_rig.isDeadOrDisabled())
    return;
  // Both timers must run to turn the punch away. With a cooldown of 2 s and a protection of 0.5 s,
  // punches are ignored for the first 0.5 s, then knock him back without damage until 2 s.
  if (m_hitCooldown > 0.0f && m_hitProtection > 0.0f) return;
  // the notice goes out before the factions are asked: listeners count every punch that reached him
  if (EventManager* events = EventManager::instance()) {
    EventHurtNotification hurt;
    hurt.setSender(ObjectHandle(0u));
    hurt.m_attacker = stim.getSender();
    hurt.m_victim = m_rig.actor()->getHandle();
    hurt.m_level = static_cast<std::int32_t>(stim.m_level);
    events->broadcast(&hurt);
  }
  std::uint32_t hurts = 0;
  // A false answer ends it here, before the received-hit record is touched.
  if (!queryStimFactionHitBits(stim, static_cast<std::int32_t>(m_rig.faction()), &hurts)) return;
  // while the cooldown runs a hit still knocks him back but takes no hit point
  if (m_hitCooldown > 0.0f) hurts = 0;
  if (hurts != 0 && m_rig.playerIndex() == 0) {
    if (Tav_GameManager* game = Tav_GameManager::instance()) game->getPlayer().m_deadSoul = 1;
  }
  const Vector3 pos = m_rig.actor()->getPos();
  // The recorded attacker is the hitter when the stim names one, while the position below and the
  // success event go by the sender; the two can be different actors.
  m_receivedHit.attacker = Tav_HeroNumbers::isSet(stim.m_hitter) ? stim.m_hitter : stim.getSender();
  m_receivedHit.level = stim.m_level;
  m_receivedHit.damage = hurts != 0 ? stim.m_level + 1 : 0;
  m_receivedHit.direction = stim.getDirection();
  m_receivedHit.hitType = stim.m_hitType;
  m_receivedHit.attackerPosition = Vector2();
  if (const Actor* attacker = Actor::fromHandle(stim.getSender())) {
    m_receivedHit.attackerPosition = Vector2(attacker->getPos().x, attacker->getPos().y);
  }
  // Attacker, level, damage and direction are already recorded at this point, but the strike
  // position, the push, the reaction and the sender's success event are skipped.
  if (stim.m_level >= 100) {
    // the next update kills him (cause 1): the hit test of the states never sees this hit
    m_listener.onDeadlyHit();
    return;
  }
  // Without contacts the stim's own position and depth are used, which also keeps the division
  // below away from 0. Otherwise the contacts are averaged at his depth: (0, 0) and (2, 4) give
  // (1, 2).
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
    m_listener.onPushingHit(
        stim.getSender(),
        stim.m_radialDirection != 0 ? stim.getDirectionFor(Vector2(pos.x, pos.y)) : stim.getDirection(),
        m_rig.physics() != nullptr ? m_rig.physics()->getSpeed() : Vector2(),
        Vector2(m_receivedHit.position.x, m_receivedHit.position.y), stim.m_level, stim.m_factor);
  }
  // A hit during a running reaction starts that reaction over through the machine; from other
  // states he enters it. The push is handed over before either, so its impulse is there for the
  // reaction to read.
  if (m_rig.inState(Tav_HeroStateId::HitReceive)) {
    m_rig.machine().restartHitReaction();
  } else {
    m_rig.enter(Tav_HeroStateId::HitReceive);
  }
  // The sender is told last, so the dead-or-disabled word reflects him after the reaction has
  // started.
  if (Actor* attacker = Actor::fromHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_rig.actor()->getHandle());
    success.m_word0 = 1;
    success.m_word1 = m_rig.isDeadOrDisabled() ? 1u : 0u;
    attacker->onEvent(&success);
  }
}

// The effect is played before the cooldown and loseHitPoint are asked, so a hit that takes no hit
// point is still shown.
void Tav_HeroCombat::applyReceivedHitDamage(bool loseHitPoint) {
  if (m_rig.actor() != nullptr) {
    if (auto* fx = static_cast<FXControllerComponent*>(m_rig.actor()->findFXControllerComponent())) {
      // the attacker's side of the pair is the punch of the recorded level and type
      PunchStim punch;
      punch.m_level = m_receivedHit.level;
      punch.m_hitType = m_receivedHit.hitType;
      punch.setSender(m_receivedHit.attacker);
      const NameId effect = punch.getFeedbackId();
      const ObjectHandle self = m_rig.actor()->getHandle();
      const std::uint32_t row =
          fx->playFeedbackFxBetweenActors(&m_receivedHit.attacker, &effect, &self, nullptr);
      if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, m_receivedHit.position);
    }
  }
  if (m_hitCooldown > 0.0f || !loseHitPoint) return;
  // the one player record is the first player's
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr || m_rig.playerIndex() != 0 || game->getPlayer().isDead()) return;
  // The timers start only once a point is taken. Starting them earlier would make the cooldown
  // test above refuse this very hit.
  game->getPlayer().changeHitPoints(-1, false, false);
  m_hitCooldown = m_rig.tuning().m_hitInvulnerableTime;
  m_hitProtection = m_rig.tuning().m_hitProtectionTime;
}

void Tav_HeroCombat::updateAttackAim() {
  m_attackAimAngle = 0.0f;
  if (m_modes.get() == Tav_HeroNumbers::kModeNormal && m_rig.onEdge() &&
      (m_attackKind == Tav_HeroAttackKind::ChargedPunch || m_attackKind == Tav_HeroAttackKind::Combo) &&
      m_input.getMoveInput().y > 0.5f)
    m_attackAimAngle = 90.0f;
}

void Tav_HeroCombat::applyDelayedDownPush(float dt) {
  if (m_downPunchDelay <= 0.0f || m_rig.physics() == nullptr) return;
  m_downPunchDelay = std::max(0.0f, m_downPunchDelay - dt);
  const Vector2 speed = m_rig.physics()->getSpeed();
  // The part of his speed along gravity: above 0 he falls, at 0 or below he rises or hangs still.
  const float along = speed.dot(m_gravity.getDir());
  // the hop ends at once when he already comes down
  if (m_downPunchDelay > 0.0f && along <= 0.0f) return;
  m_downPunchDelay = 0.0f;
  // Taking that part out makes the push start from the same speed whether he was rising or
  // falling. With gravity (0, -1) and speed (3, -2), along is 2 and (3, 0) remains.
  m_rig.physics()->setSpeed(speed - m_gravity.getDir() * along);
  m_rig.addForce(m_gravity.getDir() * m_rig.tuning().m_delayedDownPush);
}

}  // namespace ORV
