#include "game/hero/Tav_HeroAttackStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventSuperPunchLaunch.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = kPi / 180.0f;
/// The terrain a punch sweeps (bodies) and the phantoms it reaches.
constexpr std::uint32_t kTerrainMask = 2;
constexpr std::uint32_t kPhantomMask = 30;

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

Vector2 actorPosition(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

}  // namespace

// ---- StateHitBase ------------------------------------------------------------------

Vector2 Tav_PlayerControllerComponent::StateHitBase::getHitDirection() const {
  if (m_actor == nullptr) return {1.0f, 0.0f};
  const float a = m_actor->getAngle();
  const bool flipped = m_actor->isFlipped();
  const float aim = hero().combat().getAttackAimAngle() * kDegreesToRadians;
  float r = a;
  switch (hero().combat().getAttackKind()) {
    case Tav_HeroAttackKind::ChargedPunch:
    case Tav_HeroAttackKind::Combo:
      r = flipped ? a + kPi - aim : a + aim;
      break;
    case Tav_HeroAttackKind::DownPunch:
      r = a - kPi / 2.0f;
      break;
    case Tav_HeroAttackKind::UpPunch:
      r = a + kPi / 2.0f;
      break;
    case Tav_HeroAttackKind::ShrunkLaunch:
      r = aim > 0.0f ? a + kPi / 2.0f : (flipped ? a + kPi : a);
      break;
    default:
      r = flipped ? a + kPi : a;
      break;
  }
  return {std::cos(r), std::sin(r)};
}

void Tav_PlayerControllerComponent::StateHitBase::updateCommonHit(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  const std::int32_t mode = owner.modes().get();
  if (mode == kModeSwim) return;
  if (mode == kModeHanging) {
    // he punches from the hang: his hands stay on it
    Vector2 point;
    float angle = 0.0f;
    if (owner.hang().getHangPointAndAngle(point, angle)) owner.hang().followHangPoint(dt, 0.1f, angle);
    return;
  }
  if (canTurnWhileAttacking()) {
    const std::int32_t side = owner.input().getDirection();
    if (side == kDirLeft || side == kDirRight) owner.ground().faceDirection(side);
  }
  if (mode == kModeRope) {
    owner.hang().updateRopeClimbing(dt);
  } else if (!owner.isOnEdge()) {
    owner.air().applyAirControl(true);
  }
}

// ---- StateHitPrepare ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitPrepare::onEnter() {
  Tav_State::onEnter();
  Tav_PlayerControllerComponent& owner = hero();
  m_chargeLevel = 0;
  m_chargeTime = 0.0f;
  m_firstFrame = true;
  // a charge begun in a U-turn ends the turn; released, it is the turn punch
  m_beganInUTurn = owner.ground().isUTurning();
  owner.ground().endUTurn();
  if (!owner.isOnEdge() && owner.modes().get() == kModeNormal) owner.air().startJumpGravityMode();
  owner.animInputs().setPoseHoldState(kPoseHoldTimed);
}

float Tav_PlayerControllerComponent::StateHitPrepare::chargeDuration() const {
  if (m_chargeLevel == 0) return tuning().m_chargeTimeLevel0;
  if (m_chargeLevel == 1) return tuning().m_chargeTimeLevel1;
  return tuning().m_chargeTimeLevel2;
}

bool Tav_PlayerControllerComponent::StateHitPrepare::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  if (m_firstFrame) return false;
  Tav_PlayerControllerComponent& owner = hero();
  const Tav_HeroInputRoad::InputBlock& input = owner.input().getBlock();
  if (input.attackPressed == 0) {
    if (input.attackHeld == 0 && m_beganInUTurn && !isSet(owner.hang().getHangPolyline()) &&
        !isSet(owner.hang().getHangActor())) {
      return owner.combat().startChargeRelease();
    }
    if (input.attackHeld != 0 && owner.isOnEdge()) return false;
  } else if (owner.isOnEdge()) {
    return false;
  }
  // released: a charge of level 0 on the ground is a combo
  std::uint32_t level = m_chargeLevel;
  Tav_HeroAttackKind kind = Tav_HeroAttackKind::ChargedPunch;
  PlayerControllerState* target = &owner.stateHitRelease();
  const std::int32_t mode = owner.modes().get();
  if (level == 0 && (mode == kModeNormal || mode == kModeSwim)) {
    level = tuning().m_hitLevelComboGround;
    kind = Tav_HeroAttackKind::Combo;
    target = &owner.statePunchComboMitraille();
  }
  owner.combat().setAttackKind(kind, level);
  owner.changeState(target);
  return true;
}

void Tav_PlayerControllerComponent::StateHitPrepare::update(float dt) {
  updateCommonHit(dt);
  Tav_PlayerControllerComponent& owner = hero();
  m_chargeTime += dt;
  const float duration = chargeDuration();
  if (m_chargeTime >= duration) {
    m_chargeTime -= duration;
    ++m_chargeLevel;
  }
  if (owner.isOnEdge()) {
    // charging at the very end of a ledge, he steps back from it as he does standing
    owner.ledge().setEdgeEndAhead(owner.ledge().findEdgeEndAhead());
    if (owner.ledge().isEdgeEndAhead() && isStill())
      owner.ledge().stepAlongEdge(owner.ledge().getEdgeEndAhead(), owner.ledge().edgeEndStepDistance());
  }
  m_firstFrame = false;
  owner.combat().setAttackKind(Tav_HeroAttackKind::ChargedPunch, m_chargeLevel);
  if (owner.isOnEdge()) owner.animInputs().setPoseHoldState(kPoseHoldTimed);
}

void Tav_PlayerControllerComponent::StateHitPrepare::updateAnimInput() {
  const float duration = chargeDuration();
  setAnimInput(39, duration > 0.0f ? m_chargeTime / duration : 1.0f);
  setAnimInput(40, 0.0f);
}

// ---- StateHitRelease ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitRelease::onEnter() {
  Tav_State::onEnter();
  startPunch();
}

void Tav_PlayerControllerComponent::StateHitRelease::startPunch() {
  Tav_PlayerControllerComponent& owner = hero();
  owner.combat().setAirAttackUsed(false);
  m_sweepEachFrame = false;
  m_hitThisFrame = false;
  m_shapeFromAnimation = false;
  m_continuousShape = false;
  m_sent = false;
  m_hitDone = false;
  m_canLeave = false;
  m_lowStance = false;
  m_dashing = false;
  m_travelling = false;
  m_dashTime = 0.0f;
  m_dashElapsed = 0.0f;
  m_dropEnded = false;
  m_dropTime = 0.0f;
  m_firstFrame = true;
  const bool attached = isSet(owner.hang().getHangPolyline()) || isSet(owner.hang().getHangActor()) ||
                        isSet(owner.hang().getRopePolyline());
  const Tav_HeroAttackKind kind = owner.combat().getAttackKind();
  m_releaseTime = attached || kind == Tav_HeroAttackKind::DownPunch ? 0.0f : tuning().m_punchReleaseTime;
  owner.ground().endUTurn();
  // a launch restarted by a new direction remembers that the last one went up
  if (owner.getLeavingState() != this) owner.combat().setLaunchingUp(false);
  if (kind == Tav_HeroAttackKind::ShrunkLaunch) startLaunch();
  if (kind == Tav_HeroAttackKind::DownPunch) {
    startDownPunch();
    owner.ground().setSpeedMultiplierMode(6, tuning().m_downPunchSpeedMultiplier);
  }
  if (kind == Tav_HeroAttackKind::GroundDash) startGroundDash();
  if (owner.getPlayerIndex() == 0 &&
      (owner.isOnEdge() || (kind != Tav_HeroAttackKind::Combo && kind != Tav_HeroAttackKind::UpPunch)))
    owner.combat().airHitTargets().clear();
  if (owner.modes().get() == kModeHover) owner.modes().change(kModeNormal);
  owner.combat().setCombo(0, 1.0f);
  m_targets.clear();
  m_rehits.clear();
  m_shape.polygon.setPointsFromVector({});
  if (owner.getLeavingState() != &owner.stateHitPrepare()) {
    const std::int32_t mode = owner.modes().get();
    if ((!owner.isOnEdge() || mode == kModeWallRun) && kind != Tav_HeroAttackKind::DownPunch &&
        kind != Tav_HeroAttackKind::ShrunkLaunch && (mode == kModeNormal || mode == kModeWallRun))
      owner.air().startJumpGravityMode();
    owner.input().clearAttackBuffer();
  }
  owner.combat().setPunchCounter(g_engineFrameCounter);
  owner.animInputs().setPoseHoldState(kPoseHoldTimed);
}

void Tav_PlayerControllerComponent::StateHitRelease::onExit() {
  Tav_PlayerControllerComponent& owner = hero();
  for (const std::int32_t mode : {4, 5, 6}) owner.ground().clearSpeedMultiplierMode(mode);
  owner.gravity().clearMode(Tav_HeroGravity::kLaunch);
  owner.ground().endUTurn();
  m_sweepEachFrame = false;
  m_hitThisFrame = false;
  m_shapeFromAnimation = false;
  m_dashing = false;
  m_travelling = false;
  m_targets.clear();
}

void Tav_PlayerControllerComponent::StateHitRelease::leaveAttack() {
  Tav_PlayerControllerComponent& owner = hero();
  switch (owner.modes().get()) {
    case kModeNormal:
      if (owner.isOnEdge()) {
        owner.changeState(owner.input().isJumpBuffered()
                              ? static_cast<PlayerControllerState*>(&owner.stateJump())
                              : &owner.stateIdle());
      } else if (owner.input().isJumpBuffered() && owner.air().getFallGraceTime() > 0.0f) {
        owner.changeState(&owner.stateJump());
      } else if (owner.air().canStartHover() || owner.air().canHoverHold()) {
        owner.changeState(&owner.stateHelicopter());
      } else {
        owner.changeState(&owner.stateFalling());
      }
      break;
    case kModeHanging:
      owner.changeState(owner.hang().isHangValid()
                            ? static_cast<PlayerControllerState*>(&owner.stateHanging())
                            : &owner.stateFalling());
      break;
    case kModeRope:
      owner.changeState(&owner.stateClimbing());
      break;
    case kModeWallRun:
      owner.changeState(&owner.stateFalling());
      break;
    default:
      leaveByMovementMode();
      break;
  }
}

bool Tav_PlayerControllerComponent::StateHitRelease::keepsGroundPunch() const {
  const Tav_PlayerControllerComponent& owner = *m_hero;
  const std::int32_t d = owner.input().getDirection();
  const std::int32_t mode = owner.modes().get();
  const bool compact = (owner.body().getFlags() & kFlagCompact) != 0;
  const bool aimedUp = owner.combat().getAttackAimAngle() > 0.0f;
  bool x = d != kDirNone;
  if (mode == kModeNormal && d == kDirUp &&
      owner.combat().getAttackKind() == Tav_HeroAttackKind::ChargedPunch)
    x = !aimedUp;
  if (d == kDirNone || (mode == kModeNormal && d == kDirDown && compact) ||
      (d == kDirUp && owner.combat().getAttackKind() == Tav_HeroAttackKind::ChargedPunch && aimedUp)) {
    const bool flipped = m_actor != nullptr && m_actor->isFlipped();
    const std::int32_t side = owner.ground().getFacingDirectionCode();
    x = compact && ((side == kDirLeft && !flipped) || (side == kDirRight && flipped));
  }
  return x && mode != kModeWallRun && (mode != kModeNormal || owner.isOnEdge());
}

bool Tav_PlayerControllerComponent::StateHitRelease::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  // a down punch meeting a bounce hits what is under him as he bounces off
  if (owner.combat().getAttackKind() == Tav_HeroAttackKind::DownPunch &&
      owner.impulses().getImpulseLockTime() <= 0.0f && owner.impulses().hasPendingImpulse()) {
    hitWithBounce();
    return true;
  }
  if (checkHitAndBounce()) return true;
  const bool x = keepsGroundPunch();
  const bool y = owner.input().isJumpBuffered() || owner.input().isAttackBuffered();
  if (punchAnimationDone() || (m_canLeave && (x || y || m_lowStance))) {
    // a new attack after the punch's end starts over
    if (m_canLeave && owner.input().isAttackBuffered() && owner.combat().tryStartAttack()) return true;
    leaveAttack();
    return true;
  }
  const Tav_HeroAttackKind kind = owner.combat().getAttackKind();
  if (kind == Tav_HeroAttackKind::DownPunch &&
      (owner.air().isGeyserBlocking() || (m_hitDone && !owner.isOnEdge()))) {
    leaveAttack();
    return true;
  }
  if (owner.modes().get() == kModeSwim) return false;
  if (kind == Tav_HeroAttackKind::ShrunkLaunch && canEndDash(tuning().m_dashCancelMaxSpeed)) {
    leaveAttack();
    return true;
  }
  if (kind == Tav_HeroAttackKind::GroundDash &&
      (canEndDash(tuning().m_groundDashCancelMaxSpeed) ||
       (m_dashElapsed > tuning().m_dashCancelMinTime && owner.input().isJumpBuffered()))) {
    leaveAttack();
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateHitRelease::update(float dt) {
  updateCommonHit(dt);
  updatePunch(dt);
}

void Tav_PlayerControllerComponent::StateHitRelease::updatePunch(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  // a punch turned into another starts afresh
  if (m_releaseTime > 0.0f && owner.modes().get() != kModeSwim && updateRelease()) return;
  if (m_sweepEachFrame) sweepPunch(true);
  if (m_hitThisFrame) launchPunch();
  if (m_shapeFromAnimation && m_actor != nullptr) {
    const auto* light = dynamic_cast<const AnimLightComponent*>(
        m_animated != nullptr ? static_cast<const AnimLightComponent*>(m_animated)
                              : dynamic_cast<const AnimLightComponent*>(m_actor->getAnimLightComponent()));
    if (light != nullptr) {
      std::uint32_t countA = 0;
      std::uint32_t countB = 0;
      const Vector2* a = light->getPolylinePoints(kPunchPolylineA, &countA, nullptr);
      const Vector2* b = light->getPolylinePoints(kPunchPolylineB, &countB, nullptr);
      if (a != nullptr && b != nullptr && countA >= 2 && countB >= 2) {
        const Vector2 quad[4] = {a[0], a[1], b[1], b[0]};
        setShapeFromPoints(quad, 4);
        launchPunch();
      }
    }
  }
  // the low stance follows the down input on the ground
  if (owner.modes().get() == kModeNormal && owner.isOnEdge()) {
    m_lowStance = owner.input().getDirection() == kDirDown;
    owner.ground().setCompactShape(m_lowStance);
  }
  for (std::size_t i = 0; i < m_rehits.size();) {
    m_rehits[i].time -= dt;
    if (m_rehits[i].time < 0.0f) {
      m_rehits[i] = m_rehits.back();
      m_rehits.pop_back();
    } else {
      ++i;
    }
  }
  const Tav_HeroAttackKind kind = owner.combat().getAttackKind();
  if (kind == Tav_HeroAttackKind::DownPunch) updateDownPunch(dt);
  if (kind == Tav_HeroAttackKind::GroundDash || kind == Tav_HeroAttackKind::ShrunkLaunch) updateDash(dt);
  m_releaseTime = decrease(m_releaseTime, dt);
  if (owner.isOnEdge()) owner.animInputs().setPoseHoldState(kPoseHoldTimed);
  m_firstFrame = false;
}

bool Tav_PlayerControllerComponent::StateHitRelease::updateRelease() {
  Tav_PlayerControllerComponent& owner = hero();
  const std::int32_t d = owner.input().getDirection();
  if (d == kDirNone || owner.body().isShrunk()) return false;
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  const Tav_HeroAttackKind kind = owner.combat().getAttackKind();
  bool acted = false;
  if ((d == kDirLeft && kind != Tav_HeroAttackKind::TurnPunch && !flipped) || (d == kDirRight && flipped)) {
    // a punch turned round: the turn attack
    acted = owner.combat().startChargeRelease();
  } else if (!owner.isOnEdge() &&
             ((d == kDirUp && kind != Tav_HeroAttackKind::UpPunch) ||
              (d == kDirDown && kind != Tav_HeroAttackKind::DownPunch &&
               owner.combat().getAttackCooldown() <= 0.0f && !owner.air().isGeyserBlocking()))) {
    acted = owner.combat().startAirAttack();
  }
  if (acted) m_releaseTime = 0.0f;
  return acted;
}

void Tav_PlayerControllerComponent::StateHitRelease::setShapeFromPoints(const Vector2* points,
                                                                        std::uint32_t count) {
  if (m_actor == nullptr || points == nullptr || count < 2) return;
  buildPolygonFromPoints(m_shape, points, count, *m_actor);
}

void Tav_PlayerControllerComponent::StateHitRelease::sweepPunch(bool comboUpdate) {
  m_targets.clear();
  PhysWorld* world = PhysWorld::instance();
  Tav_PlayerControllerComponent& owner = hero();
  if (world == nullptr || m_actor == nullptr || !m_shape.polygon.isValid()) {
    if (comboUpdate) owner.combat().setCombo(0, 1.0f);
    return;
  }
  const Vector2 at = actorPosition(*m_actor);
  const float angle = m_actor->getAngle();
  const float z = m_actor->getPos().z;
  PhysContactList bodies;
  PhysContactList phantoms;
  world->collideBodies(at, at, &m_shape.polygon, kTerrainMask, bodies, angle, z);
  world->collidePhantoms(at, at, &m_shape.polygon, kPhantomMask, phantoms, angle, z);
  std::vector<PhysContact> contacts(bodies.m_contacts, bodies.m_contacts + bodies.m_count);
  contacts.insert(contacts.end(), phantoms.m_contacts, phantoms.m_contacts + phantoms.m_count);
  // nearest first: the distance from the hero to the touching point
  const auto distance = [&at](const PhysContact& c) { return (c.m_point - at).length(); };
  std::stable_sort(contacts.begin(), contacts.end(),
                   [&](const PhysContact& a, const PhysContact& b) { return distance(a) < distance(b); });
  const Vector2 direction = getHitDirection();
  const std::uint32_t self = m_actor->getHandle().value();
  const float groundDot = tuning().m_punchGroundDotThreshold;
  for (const PhysContact& contact : contacts) {
    if (contact.m_ownerId == 0 || contact.m_ownerId == self) continue;
    const PolyLine* polyline =
        contact.m_edgeIndex >= 0 ? resolvePolylineHandle(ObjectHandle(contact.m_ownerId)) : nullptr;
    if (polyline != nullptr && polyline->getOwner() == m_actor) continue;
    // the ground on his own side of the punch is not hit
    if (polyline != nullptr && contact.m_normal.dot(direction) < -groundDot) continue;
    Actor* owner_ =
        polyline != nullptr ? polyline->getOwner() : Actor::fromHandle(ObjectHandle(contact.m_ownerId));
    auto found = std::find_if(m_targets.begin(), m_targets.end(), [&](const Target& t) {
      return polyline != nullptr ? (t.polyline.value() == contact.m_ownerId && t.edge == contact.m_edgeIndex)
                                 : t.handle.value() == contact.m_ownerId;
    });
    if (found == m_targets.end()) {
      if (m_targets.size() >= kMaxTargets) continue;
      Target target;
      if (polyline != nullptr) {
        target.polyline = ObjectHandle(contact.m_ownerId);
        target.edge = contact.m_edgeIndex;
        if (static_cast<std::uint32_t>(contact.m_edgeIndex) < polyline->getPosCount())
          target.material =
              polyline->getEdgeAt(static_cast<std::uint32_t>(contact.m_edgeIndex)).m_gameMaterial;
      } else {
        target.handle = ObjectHandle(contact.m_ownerId);
      }
      target.part = contact.m_collidable;
      target.distance = distance(contact);
      target.value = m_shapeFromAnimation ? tuning().m_punchAnimShapeValue : -1.0f;
      m_targets.push_back(target);
      found = m_targets.end() - 1;
    }
    if (!found->contacts.isFull()) found->contacts.m_contacts[found->contacts.m_count++] = contact;
    // what blocks hits stops the punch beyond it
    if (owner_ != nullptr && owner_ != m_actor) {
      EventQueryBlocksHits blocks;
      blocks.setSender(m_actor->getHandle());
      blocks.m_hitData = &found->contacts;
      owner_->onEvent(&blocks);
      if (blocks.m_blocks != 0) break;
    }
  }
  if (comboUpdate) {
    if (m_targets.empty()) {
      owner.combat().setCombo(0, 1.0f);
    } else {
      owner.combat().setCombo(1, std::max(0.0f, m_targets.back().value));
    }
  }
}

void Tav_PlayerControllerComponent::StateHitRelease::fillStim(HitStim& stim) const {
  const Tav_PlayerControllerComponent& owner = *m_hero;
  const Vector3 pos = m_actor->getPos();
  stim.setSender(m_actor->getHandle());
  stim.m_depth = pos.z;
  stim.m_angleRad = m_actor->getAngle();
  stim.m_level = owner.combat().getAttackLevel();
  stim.m_direction = getHitDirection();
  stim.m_position = Vector2(pos.x, pos.y);
  stim.m_previousPosition = stim.m_position;
  stim.m_faction = static_cast<std::int32_t>(owner.getFaction());
  stim.m_hitPosition = owner.combat().getStimBonePosition(pos);
  if (auto* punch = dynamic_cast<PunchStim*>(&stim)) {
    punch->m_punchValue = tuning().m_punchStimValue;
    punch->m_hitType = static_cast<std::int32_t>(PunchStim::hitTypeForHeroAttack(
        attackKindNumber(owner.combat().getAttackKind()), owner.combat().getAttackAimAngle() == 90.0f));
    punch->m_punchId = owner.combat().getPunchCounter();
  }
}

void Tav_PlayerControllerComponent::StateHitRelease::launchPunch() {
  sweepPunch(false);
  StimsManager* stims = StimsManager::instance();
  HitStim* stim = stims != nullptr ? stims->requestPunchStim(nullptr) : nullptr;
  // an empty pool sends nothing this frame
  if (stim == nullptr) return;
  fillStim(*stim);
  sendPunchToTargets(*stim);
  stims->returnStimToPool(stim);
  Tav_EventSuperPunchLaunch launch;
  launch.setSender(m_actor->getHandle());
  launch.m_direction = getHitDirection();
  launch.m_super = 0;
  m_actor->onEvent(&launch);
}

bool Tav_PlayerControllerComponent::StateHitRelease::isRehitSpared(const Target& target) const {
  return std::any_of(m_rehits.begin(), m_rehits.end(), [&target](const Rehit& r) {
    return r.handle == target.handle && r.polyline == target.polyline && r.part == target.part;
  });
}

void Tav_PlayerControllerComponent::StateHitRelease::sendPunchToTargets(HitStim& stim) {
  if (m_targets.empty()) {
    m_continuousShape = false;
    m_sent = true;
    return;
  }
  Tav_PlayerControllerComponent& owner = hero();
  if (!m_continuousShape) {
    m_sent = true;
    const Tav_HeroAttackKind kind = owner.combat().getAttackKind();
    for (const Target& target : m_targets) {
      if (isRehitSpared(target)) continue;
      if (Actor* actor = isSet(target.handle) ? Actor::fromHandle(target.handle) : nullptr) {
        stim.m_contacts = target.contacts;
        // the compact punch's air-time list: a target hit once by it is not its prey again in the air
        if (owner.getPlayerIndex() == 0 && kind == Tav_HeroAttackKind::CompactPunch) {
          std::vector<ObjectHandle>& list = owner.combat().airHitTargets();
          if (std::find(list.begin(), list.end(), target.handle) == list.end()) {
            EventQueryIsDead dead;
            dead.setSender(m_actor->getHandle());
            actor->onEvent(&dead);
            if (dead.m_dead == 0) list.push_back(target.handle);
          }
        }
        actor->onEvent(&stim);
        stim.m_contacts.clear();
      } else if (PolyLine* polyline = resolvePolylineHandle(target.polyline)) {
        (void)polyline;
        if (auto* fx = static_cast<FXControllerComponent*>(m_actor->findFXControllerComponent()))
          fx->playFeedbackFxOnMaterial(kHitWallFx, GameMaterial_Template::findMaterial(target.material));
        if (kind == Tav_HeroAttackKind::ChargedPunch && !m_hitDone &&
            owner.combat().getAttackLevel() >= tuning().m_wallHitShakeMinLevel) {
          m_hitDone = true;
          Tav_HeroCombat::shakeByHitLevel(owner.combat().getAttackLevel());
        }
      } else {
        continue;
      }
      if (m_rehits.size() < kMaxRehits)
        m_rehits.push_back({target.handle, target.polyline, target.edge, target.part, kRehitTime});
    }
  }
  m_targets.clear();
  m_continuousShape = false;
}

void Tav_PlayerControllerComponent::StateHitRelease::startDownPunch() {
  Tav_PlayerControllerComponent& owner = hero();
  if (m_stickToPolyline != nullptr) {
    if (owner.isOnEdge()) m_stickToPolyline->unstickFromEdge(true);
    const float v = std::min(m_stickToPolyline->getSpeed().dot(owner.gravity().getDir()), 0.0f);
    const float hop = tuning().m_downPunchHopFactor * std::max(v, tuning().m_downPunchHopMin);
    m_stickToPolyline->setSpeed(owner.gravity().getDir() * -hop);
  }
  if (m_actor != nullptr) m_dropStart = m_dropLast = actorPosition(*m_actor);
  m_notMovedTime = 0.0f;
  m_stuckCount = 0;
  m_stuck = false;
  m_wasOnEdge = false;
  m_keptDrop = 0.0f;
  owner.combat().setDownPunchDelay(tuning().m_downPunchDelay);
}

void Tav_PlayerControllerComponent::StateHitRelease::updateDownPunch(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  // the hop's delay, then the push down
  owner.combat().applyDelayedDownPush(dt);
  if (m_stuck) {
    ++m_stuckCount;
    if (m_stickToPolyline != nullptr) m_stickToPolyline->setSpeed(Vector2());
  }
  bool moving = false;
  if (!m_dropEnded) {
    if (m_wasOnEdge) {
      // a second frame on an edge ends the drop; leaving it again drops on
      if (owner.isOnEdge()) {
        m_dropEnded = true;
      } else {
        m_wasOnEdge = false;
        m_notMovedTime = 0.0f;
        moving = !m_stuck;
      }
    } else if (owner.isOnEdge()) {
      m_wasOnEdge = true;
      m_notMovedTime = 0.0f;
    } else {
      moving = !m_stuck;
      m_dropTime += dt;
      std::uint32_t extra = 0;
      if (m_dropTime >= tuning().m_downPunchLevel2Time) {
        extra = 2;
      } else if (m_dropTime >= tuning().m_downPunchLevel1Time) {
        extra = 1;
      }
      owner.combat().setAttackKind(Tav_HeroAttackKind::DownPunch, tuning().m_hitLevelDown + extra);
      if (owner.combat().getDownPunchDelay() == 0.0f && m_stickToPolyline != nullptr) {
        // thrown down, he keeps falling at least as gravity would take him
        const Vector2 g = owner.gravity().getDir();
        const Vector2 speed = m_stickToPolyline->getSpeed();
        float v = speed.dot(g);
        const float kept = m_keptDrop + owner.gravity().getGravity().dot(g) * dt;
        if (m_keptDrop != 0.0f && v <= kept - 1e-5f) {
          m_stickToPolyline->setSpeed(speed - g * v + g * kept);
          m_stuckCount = 0;
          v = kept;
        }
        m_keptDrop = v;
      }
      if (m_actor != nullptr) {
        const Vector2 pos = actorPosition(*m_actor);
        if ((pos - m_dropLast).lengthSquared() < 1e-5f) {
          m_notMovedTime += dt;
          if (m_notMovedTime >= 0.05f) m_dropEnded = true;
        } else {
          m_notMovedTime = 0.0f;
          const float limit = tuning().m_downPunchMaxDrop;
          if (limit > 0.0f && (pos - m_dropStart).dot(owner.gravity().getDir()) > limit) m_dropEnded = true;
        }
      }
    }
  }
  if (m_notMovedTime == 0.0f && m_actor != nullptr) m_dropLast = actorPosition(*m_actor);
  if (!m_dropEnded) {
    if (moving) {
      m_stuckCount = 0;
    } else if (m_stuckCount >= 2) {
      m_dropEnded = true;
    }
  }
  m_stuck = false;
}

void Tav_PlayerControllerComponent::StateHitRelease::hitWithBounce() {
  Tav_PlayerControllerComponent& owner = hero();
  m_hitDone = true;
  sweepPunch(false);
  const bool hit = !m_targets.empty();
  // a bouncy edge he punched waits as his bounce; a bouncing actor answers the punch with its own
  if (!owner.impulses().hasPendingImpulse()) {
    for (const Target& target : m_targets) {
      if (!isSet(target.polyline)) continue;
      owner.air().storePolylineBounce(
          target.polyline.value(), target.edge,
          m_stickToPolyline != nullptr ? m_stickToPolyline->getSpeed() : Vector2());
      if (owner.air().hasPendingPolylineBounce()) break;
    }
  }
  StimsManager* stims = StimsManager::instance();
  if (HitStim* stim = stims != nullptr ? stims->requestPunchStim(nullptr) : nullptr) {
    fillStim(*stim);
    sendPunchToTargets(*stim);
    stims->returnStimToPool(stim);
  }
  m_targets.clear();
  if (hit) {
    owner.changeState(&owner.stateJump());
  } else if (!checkHitAndBounce()) {
    owner.changeState(&owner.stateIdle());
  }
  Tav_HeroCombat::shakeByHitLevel(owner.combat().getAttackLevel());
}

void Tav_PlayerControllerComponent::StateHitRelease::startLaunch() {
  Tav_PlayerControllerComponent& owner = hero();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  std::int32_t k = owner.input().getDirection();
  // with no direction held a launch after an upward one goes up again
  if (k == kDirNone && owner.combat().isLaunchingUp()) k = kDirUp;
  if (k != kDirUp && owner.isOnEdge()) {
    startGroundDash();
    if (owner.modes().get() != kModeSwim) playAnimation(getAnimId());
    return;
  }
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  const Vector2 facing = flipped ? owner.gravity().getSideAxis() * -1.0f : owner.gravity().getSideAxis();
  Vector2 launch;
  if (k == kDirUp) {
    launch = owner.gravity().getDir() * -data.m_launchUpSpeed;
    owner.gravity().setMode(Tav_HeroGravity::kLaunch, data.m_launchUpGravity);
    m_dashTime = data.m_launchUpTime;
    owner.combat().setAttackAimAngle(90.0f);
    owner.combat().setLaunchingUp(true);
  } else {
    Vector2 side = facing;
    if (k == kDirRight) side = owner.gravity().getSideAxis();
    if (k == kDirLeft) side = owner.gravity().getSideAxis() * -1.0f;
    launch = side * data.m_launchSideSpeed;
    m_dashTime = data.m_shrunkDashTime;
    owner.combat().setLaunchingUp(false);
  }
  // the launch speeds are in units a step
  m_dashDirection = launch * (1.0f / 60.0f);
  if (m_stickToPolyline != nullptr) {
    m_stickToPolyline->setSpeed(Vector2());
    m_stickToPolyline->setSpeed(m_dashDirection);
  }
  beginDash();
}

void Tav_PlayerControllerComponent::StateHitRelease::startGroundDash() {
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.modes().get() == kModeSwim) {
    startSwimDash();
    return;
  }
  const bool shrunk = owner.body().isShrunk();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  m_dashTime = shrunk ? data.m_shrunkDashTime : data.m_groundDashTime;
  const float speed = shrunk ? data.m_shrunkDashSpeed * (1.0f / 60.0f) : data.m_groundDashSpeed;
  // the dash glides: the ground's friction is scaled down while it runs
  if (shrunk) {
    const PolyLineEdge* edge = m_stickToPolyline != nullptr ? m_stickToPolyline->getCurrentEdge() : nullptr;
    const float material = std::clamp(edge != nullptr ? edgeMaterialFactor(*edge) : 1.0f, 0.0f, 1.0f);
    owner.ground().setSpeedMultiplierMode(
        5, data.m_shrunkDashSpeedMultiplier *
               (data.m_shrunkDashMaterialFactorMin +
                material * (data.m_shrunkDashMaterialFactorMax - data.m_shrunkDashMaterialFactorMin)));
  } else {
    owner.ground().setSpeedMultiplierMode(4, data.m_groundDashSpeedMultiplier);
  }
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  // he dashes the way he faces: along his side axis, against it when flipped
  Vector2 direction = flipped ? owner.gravity().getSideAxis() * -1.0f : owner.gravity().getSideAxis();
  if (owner.isOnEdge() && m_stickToPolyline != nullptr) {
    const Vector2 edge = m_stickToPolyline->getEdgeDirection();
    const Vector2 moving = m_stickToPolyline->getSpeed();
    // running up a wall or along a ceiling he keeps the way he goes, whatever he faces
    const bool steep = m_stickToPolyline->getEdgeOrientation(edge) != 0 && moving.lengthSquared() > 1.0f;
    const Vector2 way = steep ? moving : direction;
    direction = edge.dot(way) < 0.0f ? edge * -1.0f : edge;
  }
  m_dashDirection = direction * speed;
  if (m_stickToPolyline != nullptr && m_stickToPolyline->getSpeed().dot(direction) < speed)
    m_stickToPolyline->setSpeed(m_dashDirection);
  beginDash();
}

void Tav_PlayerControllerComponent::StateHitRelease::startSwimDash() {
  Tav_PlayerControllerComponent& owner = hero();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  const bool sprint = owner.ground().isSprinting();
  m_dashTime = sprint ? data.m_swimSprintDashTime : data.m_swimDashTime;
  float speed = sprint ? data.m_swimSprintDashSpeed : data.m_swimDashSpeed;
  // a boost that has (almost) run out gives a weaker dash
  if (owner.swimming().getSwimBoost() <= data.m_swimDashBoostLimit)
    speed *= sprint ? data.m_swimSprintDashBoostFactor : data.m_swimDashBoostFactor;
  // the way he last steered; before he ever did, the way he faces
  Vector2 direction = owner.swimming().getSwimDirection();
  const float length = direction.length();
  if (length > 1e-5f) {
    direction = direction * (1.0f / length);
  } else {
    const bool flipped = m_actor != nullptr && m_actor->isFlipped();
    direction = flipped ? owner.gravity().getSideAxis() * -1.0f : owner.gravity().getSideAxis();
  }
  m_dashDirection = direction * speed;
  if (m_stickToPolyline != nullptr && m_stickToPolyline->getSpeed().dot(direction) < speed)
    m_stickToPolyline->setSpeed(m_dashDirection);
  beginDash();
}

void Tav_PlayerControllerComponent::StateHitRelease::beginDash() {
  Tav_PlayerControllerComponent& owner = hero();
  m_startDirection = owner.input().getDirection();
  m_dashing = true;
  m_dashElapsed = 0.0f;
  m_hitThisFrame = true;
  Tav_EventSuperPunchLaunch launch;
  launch.setSender(m_actor->getHandle());
  launch.m_direction = getHitDirection();
  launch.m_super = owner.combat().getAttackKind() == Tav_HeroAttackKind::ShrunkLaunch ? 1 : 0;
  m_actor->onEvent(&launch);
}

void Tav_PlayerControllerComponent::StateHitRelease::updateDash(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  // a dash stopped before it got going (by a wall, the water, a hit) is given its speed again
  if (!m_travelling && m_dashing && m_stickToPolyline != nullptr &&
      m_stickToPolyline->getSpeed().lengthSquared() < 1.0f)
    m_stickToPolyline->setSpeed(m_dashDirection);
  float cooldown = owner.body().isShrunk() ? tuning().m_shrunkDashCooldown : tuning().m_groundDashCooldown;
  if (owner.combat().getAttackKind() == Tav_HeroAttackKind::ShrunkLaunch && owner.combat().isLaunchingUp())
    cooldown = tuning().m_launchUpCooldown;
  if (owner.modes().get() == kModeSwim) cooldown = tuning().m_swimDashCooldown;
  // a dash inside a combo leaves the next attack free
  if (isComboActive()) cooldown = 0.0f;
  owner.combat().setAttackCooldown(cooldown);
  m_dashTime = decrease(m_dashTime, dt);
  m_dashElapsed += dt;
  m_travelling = m_dashing;
  if (m_dashTime == 0.0f) m_dashing = false;
  // a new direction early in the dash sets it off again
  const std::int32_t direction = owner.input().getDirection();
  if (m_releaseTime <= 0.0f || direction == m_startDirection) return;
  if (owner.modes().get() == kModeSwim) {
    // in water it turns the dash the new way, his body along it
    owner.swimming().steerSwimDirection();
    startSwimDash();
    if (m_actor != nullptr) {
      // his front points the way he dashes (his back, when he is flipped)
      const Vector2 way = m_actor->isFlipped() ? m_dashDirection * -1.0f : m_dashDirection;
      m_actor->setAngle(std::atan2(way.y, way.x));
    }
    m_releaseTime = 0.0f;
  } else if (owner.body().isShrunk()) {
    // a shrunk hero launches again, but not up while he is already launching up
    if (direction == kDirUp && owner.combat().isLaunchingUp()) return;
    startLaunch();
    m_releaseTime = 0.0f;
  } else if (direction == kDirLeft || direction == kDirRight) {
    startGroundDash();
    m_releaseTime = 0.0f;
  }
}

bool Tav_PlayerControllerComponent::StateHitRelease::canEndDash(float speedLimit) const {
  if (m_dashTime == 0.0f) return true;
  const Tav_PlayerControllerComponent& owner = *m_hero;
  if (owner.input().isJumpBuffered()) return true;
  const float speed = m_stickToPolyline != nullptr ? m_stickToPolyline->getSpeed().length() : 0.0f;
  return speed <= speedLimit && owner.input().isAttackBuffered();
}

void Tav_PlayerControllerComponent::StateHitRelease::onEvent(Event* event) {
  Tav_PlayerControllerComponent& owner = hero();
  if (auto* polyline = dynamic_cast<AnimPolylineEvent*>(event)) {
    const NameId name = polyline->m_name;
    const auto shape = [&]() { setShapeFromPoints(polyline->m_points, polyline->m_pointCount); };
    if (name == kShapeFollowMarker) {
      m_shapeFromAnimation = true;
      m_sweepEachFrame = false;
      m_hitThisFrame = true;
    } else if (name == kHitContinuousMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      m_hitThisFrame = true;
      shape();
      launchPunch();
    } else if (name == kSweepEachFrameMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = true;
      m_hitThisFrame = false;
      m_continuousShape = true;
      shape();
      sweepPunch(true);
    } else if (name == kShapeStopMarker || name == kHitEndMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      m_hitThisFrame = false;
      if (name == kHitEndMarker) m_rehits.clear();
    } else if (name == kHitOnceMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      m_rehits.clear();
      shape();
      launchPunch();
      m_hitThisFrame = false;
    } else if (name == kComboSweepMarker) {
      m_shapeFromAnimation = false;
      m_hitThisFrame = false;
      shape();
      sweepPunch(true);
      m_sweepEachFrame = false;
    } else if (name == kBounceHitMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      m_hitThisFrame = true;
      shape();
      hitWithBounce();
      m_hitThisFrame = false;
    }
  } else if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    const NameId name = marker->m_name;
    if (name == kHitContinuousMarker) {
      m_sweepEachFrame = false;
      m_shapeFromAnimation = false;
      m_hitThisFrame = true;
      launchPunch();
    } else if (name == kCanLeaveMarker) {
      m_canLeave = true;
    } else if (name == kHitOnceMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      launchPunch();
      m_hitThisFrame = false;
      m_rehits.clear();
    } else if (name == kHitEndMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      m_hitThisFrame = false;
      m_rehits.clear();
    }
  } else if (auto* query = dynamic_cast<Tav_EventQueryHitType*>(event)) {
    query->m_hitType = attackKindNumber(owner.combat().getAttackKind());
  } else if (owner.combat().getAttackKind() == Tav_HeroAttackKind::DownPunch) {
    std::uint32_t polylineId = 0;
    std::int32_t edge = -1;
    if (auto* stick = dynamic_cast<EventStickOnPolylineUpdate*>(event)) {
      polylineId = stick->m_polyline;
      edge = stick->m_edge;
    } else if (auto* blocked = dynamic_cast<EventBlockedByPolyline*>(event)) {
      polylineId = blocked->m_polyline;
      edge = blocked->m_edge;
    }
    // ground that neither bounces nor takes the hit stops the down punch
    const PolyLine* polyline = polylineId != 0 ? resolvePolylineHandle(ObjectHandle(polylineId)) : nullptr;
    if (polyline != nullptr && edge >= 0 && static_cast<std::uint32_t>(edge) < polyline->getPosCount()) {
      const Tav_GameMaterial_Template* material = Tav_GameMaterial_Template::findGameMaterial(
          polyline->getEdgeAt(static_cast<std::uint32_t>(edge)).m_gameMaterial);
      if (material == nullptr || (material->m_bounce == 0 && material->m_hitWall == 0)) m_stuck = true;
    }
  }
}

void Tav_PlayerControllerComponent::StateHitRelease::updateAnimInput() {
  setAnimInput(41, m_dropTime);
  setAnimInput(42, m_dropEnded ? 1.0f : 0.0f);
  setAnimInput(43, static_cast<float>(hero().combat().getComboPhase()));
  setAnimInput(44, hero().combat().getComboScale());
}

// ---- StatePunchComboMitraille ------------------------------------------------------

void Tav_PlayerControllerComponent::StatePunchComboMitraille::onEnter() {
  Tav_PlayerControllerComponent& owner = hero();
  owner.combat().setAttackKind(Tav_HeroAttackKind::Combo, owner.combat().getAttackLevel());
  StateHitRelease::onEnter();
  m_comboActive = true;
  m_punchRunning = true;
  m_comboMarker = false;
  m_punchCount = 1;
  m_variant = 0;
  owner.combat().setQueuedPunches(0);
}

Vector2 Tav_PlayerControllerComponent::StatePunchComboMitraille::getHitDirection() const {
  if (hero().ground().getUTurnKind() == 0 || m_actor == nullptr) return StateHitRelease::getHitDirection();
  const float r = m_actor->getAngle() + kPi + (m_actor->isFlipped() ? kPi : 0.0f);
  return {std::cos(r), std::sin(r)};
}

void Tav_PlayerControllerComponent::StatePunchComboMitraille::nextPunch() {
  Tav_PlayerControllerComponent& owner = hero();
  const bool ground = owner.isOnEdge();
  ++m_punchCount;
  const std::uint32_t variants =
      ground ? tuning().m_comboGroundVariantCount : tuning().m_comboAirVariantCount;
  m_variant = variants == 0 ? m_punchCount - 1 : (m_punchCount - 1) % variants;
  owner.combat().setQueuedPunches(owner.combat().getQueuedPunches() - 1);
  m_comboMarker = false;
  m_canLeave = false;
  m_targets.clear();
  m_rehits.clear();
  owner.combat().setCombo(0, 1.0f);
  m_punchRunning = true;
  playAnimation(getAnimId());
}

void Tav_PlayerControllerComponent::StatePunchComboMitraille::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  const std::uint32_t level = owner.isOnEdge() ? tuning().m_hitLevelComboGround : tuning().m_hitLevelComboAir;
  owner.combat().setAttackKind(Tav_HeroAttackKind::Combo, level);
  updateCommonHit(dt);
  updatePunch(dt);
  if (owner.getCurrentState() != this) return;
  if (owner.input().isAttackBuffered()) {
    if (!m_punchRunning) {
      // the series starts again
      owner.combat().setQueuedPunches(0);
      m_punchCount = 0;
      owner.combat().setQueuedPunches(1);
      nextPunch();
    } else {
      owner.combat().setQueuedPunches(
          std::min(owner.combat().getQueuedPunches() + 1, tuning().m_comboMaxQueuedPunches));
    }
    owner.input().clearAttackBuffer();
  }
  if (m_canLeave) {
    m_punchRunning = false;
    const bool roomOnGround =
        !owner.isOnEdge() || static_cast<float>(m_punchCount) < tuning().m_comboGroundPunchCount;
    if (owner.combat().getQueuedPunches() > 0 && m_comboMarker && roomOnGround) nextPunch();
  }
}

bool Tav_PlayerControllerComponent::StatePunchComboMitraille::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.combat().getComboPhase() != 2) {
    if (owner.isOnEdge() && static_cast<float>(m_punchCount) >= tuning().m_comboGroundPunchCount &&
        m_comboMarker && owner.combat().getQueuedPunches() > 0) {
      // the final blow
      owner.combat().setQueuedPunches(0);
      owner.combat().setAttackKind(Tav_HeroAttackKind::ChargedPunch, tuning().m_comboFinalHitLevel);
      owner.changeState(&owner.stateHitRelease());
      return true;
    }
    if (owner.input().isAttackBuffered()) {
      const std::int32_t d = owner.input().getDirection();
      if (d == kDirDown && owner.isOnEdge()) {
        owner.combat().setAttackKind(Tav_HeroAttackKind::CompactPunch, tuning().m_hitLevelCompact);
        owner.changeState(&owner.stateHitRelease());
        return true;
      }
      if (d == kDirDown && !owner.isOnEdge() && owner.combat().getAttackCooldown() <= 0.0f &&
          !owner.air().isGeyserBlocking()) {
        owner.combat().setAttackKind(Tav_HeroAttackKind::DownPunch, tuning().m_hitLevelDown);
        owner.air().endJumpGravityMode();
        owner.changeState(&owner.stateHitRelease());
        return true;
      }
      if (d == kDirUp && !owner.isOnEdge()) {
        owner.combat().setAttackKind(Tav_HeroAttackKind::UpPunch, tuning().m_hitLevelUp);
        owner.changeState(&owner.stateHitRelease());
        return true;
      }
    }
  }
  if (!owner.isOnEdge() && m_canLeave && m_actor != nullptr) {
    const bool flipped = m_actor->isFlipped();
    const std::int32_t side = owner.ground().getFacingDirectionCode();
    if ((side == kDirLeft && !flipped) || (side == kDirRight && flipped)) {
      leaveAttack();
      return true;
    }
  }
  if (owner.combat().getQueuedPunches() > 0) return false;
  const bool wantsOut =
      (owner.isOnEdge() && keepsGroundPunch()) || owner.input().isJumpBuffered() || m_lowStance;
  if (!punchAnimationDone() && (!m_canLeave || !wantsOut)) return false;
  leaveAttack();
  return true;
}

void Tav_PlayerControllerComponent::StatePunchComboMitraille::onEvent(Event* event) {
  StateHitRelease::onEvent(event);
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
      marker != nullptr && marker->m_name == kComboMarker)
    m_comboMarker = true;
}

void Tav_PlayerControllerComponent::StatePunchComboMitraille::updateAnimInput() {
  StateHitRelease::updateAnimInput();
  setAnimInput(51, static_cast<float>(m_variant));
}

}  // namespace ORV
