/*
 * Carries the hero's punches from the charge through the blow to the state that follows. The
 * prepare state counts charge levels and leaves a kind and level in combat; the release state
 * reads them on entry and sets up a punch, a drop, a launch or a dash, so they must be set before
 * the state changes. Animation events then supply the punch's shape and moments: the shape is
 * swept for targets, nearest first, and one pooled stim goes to each target not hit a moment ago.
 * The combo state extends the release state and chains queued punches. For a short time after the
 * start, a new direction can still turn the attack into another.
 */
#include "game/hero/Tav_HeroAttackStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventSuperPunchLaunch.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroAnimInputs.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLedge.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_HeroSwimming.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = kPi / 180.0f;
/// The terrain a punch sweeps (bodies) and the phantoms it reaches.
constexpr std::uint32_t kTerrainMask = 2;
constexpr std::uint32_t kPhantomMask = 30;

// Clamps at exactly 0, which lets the dash test its remaining time with == 0.0f.
float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

Vector2 actorPosition(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

}  // namespace

// The base takes its parts first. The pointers kept here refer to parts reached through the hero,
// so the state must not be used after he is gone.
void Tav_HeroAttackState::takeParts(Tav_PlayerControllerComponent& hero) {
  Tav_State::takeParts(hero);
  m_ground = &hero.ground();
  m_air = &hero.air();
  m_hang = &hero.hang();
  m_ledge = &hero.ledge();
  m_swimming = &hero.swimming();
}

// ---- StateHitBase ------------------------------------------------------------------

Vector2 Tav_PlayerControllerComponent::StateHitBase::getHitDirection() const {
  // Without an actor there is no angle to start from, so the direction falls back to the positive
  // x axis.
  if (m_actor == nullptr) return {1.0f, 0.0f};
  const float a = m_actor->getAngle();
  const bool flipped = m_actor->isFlipped();
  const float aim = combat().getAttackAimAngle() * kDegreesToRadians;
  float r = a;
  switch (combat().getAttackKind()) {
    case Tav_HeroAttackKind::ChargedPunch:
    case Tav_HeroAttackKind::Combo:
      // The aim is mirrored for a flipped hero so that it still tilts upwards. At angle 0 an aim
      // of 30 gives 30 degrees unflipped and 180 - 30 = 150 flipped; an aim of 90 gives straight
      // up on both sides.
      r = flipped ? a + kPi - aim : a + aim;
      break;
    case Tav_HeroAttackKind::DownPunch:
      // Down and up follow the actor's angle and ignore the flip, since mirroring would not change
      // them.
      r = a - kPi / 2.0f;
      break;
    case Tav_HeroAttackKind::UpPunch:
      r = a + kPi / 2.0f;
      break;
    case Tav_HeroAttackKind::ShrunkLaunch:
      // Here the aim works as a switch: above 0 the direction is straight up along his own axis,
      // whatever its size, and otherwise it is the way he faces.
      r = aim > 0.0f ? a + kPi / 2.0f : (flipped ? a + kPi : a);
      break;
    default:
      r = flipped ? a + kPi : a;
      break;
  }
  return {std::cos(r), std::sin(r)};
}

// The movement that goes on during an attack depends on the movement mode. Swimming adds nothing
// here, and a hang only follows its point, so neither reaches the turning or the air control
// below.
void Tav_PlayerControllerComponent::StateHitBase::updateCommonHit(float dt) {
  const std::int32_t mode = modes().get();
  if (mode == kModeSwim) return;
  if (mode == kModeHanging) {
    // he punches from the hang: his hands stay on it
    Vector2 point;
    float angle = 0.0f;
    if (hang().getHangPointAndAngle(point, angle)) hang().followHangPoint(dt, 0.1f, angle);
    return;
  }
  if (canTurnWhileAttacking()) {
    const std::int32_t side = input().getDirection();
    // Up, down and no direction leave his facing as it is; faceDirection is given a side only.
    if (side == kDirLeft || side == kDirRight) ground().faceDirection(side);
  }
  if (mode == kModeRope) {
    hang().updateRopeClimbing(dt);
  } else if (!isOnEdge()) {
    applyAirControlWithMagnet(air());
  }
}

// ---- StateHitPrepare ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitPrepare::onEnter() {
  Tav_State::onEnter();
  m_chargeLevel = 0;
  m_chargeTime = 0.0f;
  m_firstFrame = true;
  // a charge begun in a U-turn ends the turn; released, it is the turn punch
  m_beganInUTurn = ground().isUTurning();
  // The turn is ended after m_beganInUTurn was read; in the other order the flag would ask about a
  // turn that is already over.
  ground().endUTurn();
  if (!isOnEdge() && modes().get() == kModeNormal) air().startJumpGravityMode();
  animInputs().setPoseHoldState(kPoseHoldTimed);
}

float Tav_PlayerControllerComponent::StateHitPrepare::chargeDuration() const {
  // Level 2 and each level above it share one duration, so the level can go on rising without a
  // limit here.
  if (m_chargeLevel == 0) return tuning().m_chargeTimeLevel0;
  if (m_chargeLevel == 1) return tuning().m_chargeTimeLevel1;
  return tuning().m_chargeTimeLevel2;
}

bool Tav_PlayerControllerComponent::StateHitPrepare::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  // update() clears m_firstFrame, so a button tapped and let go at once still gets one update of
  // the charge before it is released.
  if (m_firstFrame) return false;
  const Tav_HeroInputRoad::InputBlock& block = input().getBlock();
  // On the ground the charge lasts while the button is pressed or held. In the air neither holds
  // it back: the checks fall through and the punch is released at the first check after the first
  // update.
  if (block.attackPressed == 0) {
    if (block.attackHeld == 0 && m_beganInUTurn && !isSet(hang().getHangPolyline()) &&
        !isSet(hang().getHangActor())) {
      // The result is passed on, so when the turn punch cannot start, the charge stays in this
      // state and asks again at the next check.
      return combat().startChargeRelease();
    }
    if (block.attackHeld != 0 && isOnEdge()) return false;
  } else if (isOnEdge()) {
    return false;
  }
  // released: a charge of level 0 on the ground is a combo
  std::uint32_t level = m_chargeLevel;
  Tav_HeroAttackKind kind = Tav_HeroAttackKind::ChargedPunch;
  PlayerControllerState* target = &states().hitRelease();
  const std::int32_t mode = modes().get();
  // Hanging, on a rope or on a wall run, a level 0 charge stays a charged punch; the combo is for
  // the normal and swim modes. The ground level given here is corrected by the combo's own update
  // when he is off the ground.
  if (level == 0 && (mode == kModeNormal || mode == kModeSwim)) {
    level = tuning().m_hitLevelComboGround;
    kind = Tav_HeroAttackKind::Combo;
    target = &states().punchComboMitraille();
  }
  // This comes before the state change because the entered state reads the kind and level in its
  // onEnter.
  combat().setAttackKind(kind, level);
  changeState(*target);
  return true;
}

void Tav_PlayerControllerComponent::StateHitPrepare::update(float dt) {
  updateCommonHit(dt);
  m_chargeTime += dt;
  const float duration = chargeDuration();
  // The time beyond the duration is carried into the next level: at a duration of 0.5, a time of
  // 0.52 leaves 0.02. One update raises the level by one at most, even when a long step would
  // cover two.
  if (m_chargeTime >= duration) {
    m_chargeTime -= duration;
    ++m_chargeLevel;
  }
  if (isOnEdge()) {
    // charging at the very end of a ledge, he steps back from it as he does standing
    ledge().setEdgeEndAhead(ledge().findEdgeEndAhead());
    // He steps back only while standing still, so a hero moving towards the end of the edge is not
    // pulled away from it.
    if (ledge().isEdgeEndAhead() && isStill())
      ledge().stepAlongEdge(ledge().getEdgeEndAhead(), ledge().edgeEndStepDistance());
  }
  m_firstFrame = false;
  combat().setAttackKind(Tav_HeroAttackKind::ChargedPunch, m_chargeLevel);
  // Each update on the ground starts the hold's time again, so it only begins to run out once the
  // charge is over.
  if (isOnEdge()) animInputs().setPoseHoldState(kPoseHoldTimed);
}

void Tav_PlayerControllerComponent::StateHitPrepare::updateAnimInput() {
  const float duration = chargeDuration();
  // Shows how far the current level has come, for example 0.1 of 0.4 seconds as 0.25. A duration
  // of 0 shows as full instead of dividing by zero.
  setAnimInput(39, duration > 0.0f ? m_chargeTime / duration : 1.0f);
  setAnimInput(40, 0.0f);
}

// ---- StateHitRelease ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitRelease::onEnter() {
  Tav_State::onEnter();
  startPunch();
}

// The flags are cleared before the attack kinds set themselves up below. A launch or a ground dash
// turns some of them on again through beginDash(), and clearing afterwards would cancel its hit
// and its motion.
void Tav_PlayerControllerComponent::StateHitRelease::startPunch() {
  combat().setAirAttackUsed(false);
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
  // Held by a hang or a rope, or punching down, he gets no release time, and with it no chance to
  // turn the punch by a new direction.
  const bool attached =
      isSet(hang().getHangPolyline()) || isSet(hang().getHangActor()) || isSet(hang().getRopePolyline());
  const Tav_HeroAttackKind kind = combat().getAttackKind();
  m_releaseTime = attached || kind == Tav_HeroAttackKind::DownPunch ? 0.0f : tuning().m_punchReleaseTime;
  ground().endUTurn();
  // a launch restarted by a new direction remembers that the last one went up
  if (leavingState() != this) combat().setLaunchingUp(false);
  if (kind == Tav_HeroAttackKind::ShrunkLaunch) startLaunch();
  if (kind == Tav_HeroAttackKind::DownPunch) {
    startDownPunch();
    ground().setSpeedMultiplierMode(Tav_HeroGroundMoves::kSpeedDownPunch,
                                    tuning().m_downPunchSpeedMultiplier);
  }
  if (kind == Tav_HeroAttackKind::GroundDash) startGroundDash();
  // For player 0 the list of actors struck by the compact punch is emptied by any attack on the
  // ground. In the air a combo or an up punch leaves it as it is.
  if (m_owner->getPlayerIndex() == 0 &&
      (isOnEdge() || (kind != Tav_HeroAttackKind::Combo && kind != Tav_HeroAttackKind::UpPunch)))
    combat().airHitTargets().clear();
  if (modes().get() == kModeHover) changeMode(kModeNormal);
  combat().setCombo(Tav_HeroCombat::ComboPhase::None, 1.0f);
  m_targets.clear();
  m_rehits.clear();
  // The last punch's outline is emptied, so a sweep that comes before the animation has sent a new
  // one does not strike with old points.
  m_shape.polygon.setPointsFromVector({});
  // Coming from the charge, the light gravity was already started when the charge began. Entered
  // directly, the punch starts it here and uses up the buffered press, which would otherwise count
  // as a second attack.
  if (leavingState() != &states().hitPrepare()) {
    const std::int32_t mode = modes().get();
    if ((!isOnEdge() || mode == kModeWallRun) && kind != Tav_HeroAttackKind::DownPunch &&
        kind != Tav_HeroAttackKind::ShrunkLaunch && (mode == kModeNormal || mode == kModeWallRun))
      air().startJumpGravityMode();
    input().clearAttackBuffer();
  }
  // The frame number serves as the punch's id: fillStim() copies it into each punch stim, so all
  // blows of this punch carry the same one.
  combat().setPunchCounter(engineFrame());
  animInputs().setPoseHoldState(kPoseHoldTimed);
}

// Gravity and the ground speed factors live outside this state, so they are undone here; left on,
// they would go on acting after the punch.
void Tav_PlayerControllerComponent::StateHitRelease::onExit() {
  for (const std::int32_t mode :
       {Tav_HeroGroundMoves::kSpeedGroundDash, Tav_HeroGroundMoves::kSpeedShrunkDash,
        Tav_HeroGroundMoves::kSpeedDownPunch})
    ground().clearSpeedMultiplierMode(mode);
  gravity().clearMode(Tav_HeroGravity::kLaunch);
  ground().endUTurn();
  m_sweepEachFrame = false;
  m_hitThisFrame = false;
  m_shapeFromAnimation = false;
  m_dashing = false;
  m_travelling = false;
  m_targets.clear();
}

void Tav_PlayerControllerComponent::StateHitRelease::leaveAttack() {
  switch (modes().get()) {
    case kModeNormal:
      // On the ground a buffered jump wins over standing. In the air it needs the fall grace as
      // well, then comes the hover, and falling is what remains.
      if (isOnEdge()) {
        changeState(input().isJumpBuffered() ? static_cast<PlayerControllerState&>(states().jump())
                                             : states().idle());
      } else if (input().isJumpBuffered() && air().getFallGraceTime() > 0.0f) {
        changeState(states().jump());
      } else if (air().canStartHover() || air().canHoverHold()) {
        changeState(states().helicopter());
      } else {
        changeState(states().falling());
      }
      break;
    case kModeHanging:
      changeState(hang().isHangValid() ? static_cast<PlayerControllerState&>(states().hanging())
                                       : states().falling());
      break;
    case kModeRope:
      changeState(states().climbing());
      break;
    case kModeWallRun:
      changeState(states().falling());
      break;
    default:
      leaveByMovementMode();
      break;
  }
}

// When this is true, checkStateChange() may cut the punch short once the animation has given the
// can-leave marker. A held direction usually suffices; up does not when a charged punch is already
// aimed up.
bool Tav_PlayerControllerComponent::StateHitRelease::keepsGroundPunch() const {
  const std::int32_t d = input().getDirection();
  const std::int32_t mode = modes().get();
  const bool compact = (body().getFlags() & kFlagCompact) != 0;
  const bool aimedUp = combat().getAttackAimAngle() > 0.0f;
  bool x = d != kDirNone;
  if (mode == kModeNormal && d == kDirUp && combat().getAttackKind() == Tav_HeroAttackKind::ChargedPunch)
    x = !aimedUp;
  // These directions ask for nothing new. A compact hero may still leave when his facing code and
  // his flip disagree, as with left while he is not flipped: he means to face the other way.
  if (d == kDirNone || (mode == kModeNormal && d == kDirDown && compact) ||
      (d == kDirUp && combat().getAttackKind() == Tav_HeroAttackKind::ChargedPunch && aimedUp)) {
    const bool flipped = m_actor != nullptr && m_actor->isFlipped();
    const std::int32_t side = ground().getFacingDirectionCode();
    x = compact && ((side == kDirLeft && !flipped) || (side == kDirRight && flipped));
  }
  // In the normal mode he must also stand on an edge; a wall run refuses outright, and the
  // remaining modes need no ground.
  return x && mode != kModeWallRun && (mode != kModeNormal || isOnEdge());
}

bool Tav_PlayerControllerComponent::StateHitRelease::checkStateChange(float /*dt*/) {
  // a down punch meeting a bounce hits what is under him as he bounces off
  if (combat().getAttackKind() == Tav_HeroAttackKind::DownPunch && impulses().getImpulseLockTime() <= 0.0f &&
      impulses().hasPendingImpulse()) {
    hitWithBounce();
    return true;
  }
  if (checkHitAndBounce()) return true;
  const bool x = keepsGroundPunch();
  // A buffered jump or attack, a wanted direction or the low stance ends the punch early, but only
  // after the can-leave marker. The end of the animation needs none of them.
  const bool y = input().isJumpBuffered() || input().isAttackBuffered();
  if (punchAnimationDone() || (m_canLeave && (x || y || m_lowStance))) {
    // a new attack after the punch's end starts over
    if (m_canLeave && input().isAttackBuffered() && combat().tryStartAttack()) return true;
    leaveAttack();
    return true;
  }
  const Tav_HeroAttackKind kind = combat().getAttackKind();
  // m_hitDone ends a down punch only in the air; on an edge the punch plays on to the end of its
  // animation.
  if (kind == Tav_HeroAttackKind::DownPunch && (air().isGeyserBlocking() || (m_hitDone && !isOnEdge()))) {
    leaveAttack();
    return true;
  }
  // In water the dash cannot be cancelled by the tests below; it ends with its animation or
  // through the can-leave marker.
  if (modes().get() == kModeSwim) return false;
  if (kind == Tav_HeroAttackKind::ShrunkLaunch && canEndDash(tuning().m_dashCancelMaxSpeed)) {
    leaveAttack();
    return true;
  }
  if (kind == Tav_HeroAttackKind::GroundDash &&
      (canEndDash(tuning().m_groundDashCancelMaxSpeed) ||
       (m_dashElapsed > tuning().m_dashCancelMinTime && input().isJumpBuffered()))) {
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
  // a punch turned into another starts afresh
  if (m_releaseTime > 0.0f && modes().get() != kModeSwim && updateRelease()) return;
  if (m_sweepEachFrame) sweepPunch(true);
  // launchPunch() does not clear this flag, so the blow is repeated each update until an animation
  // marker turns it off. The rehit list keeps that from striking one target every frame.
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
        // The corners run along A and back along B, so the outline goes round the area. Taking
        // b[0] before b[1] would make it cross itself.
        const Vector2 quad[4] = {a[0], a[1], b[1], b[0]};
        setShapeFromPoints(quad, 4);
        launchPunch();
      }
    }
  }
  // the low stance follows the down input on the ground
  if (modes().get() == kModeNormal && isOnEdge()) {
    m_lowStance = input().getDirection() == kDirDown;
    ground().setCompactShape(m_lowStance);
  }
  // An expired entry is overwritten by the last one and the list shortened. The index stays where
  // it is then, because the entry moved in has not been counted down yet.
  for (std::size_t i = 0; i < m_rehits.size();) {
    m_rehits[i].time -= dt;
    if (m_rehits[i].time < 0.0f) {
      m_rehits[i] = m_rehits.back();
      m_rehits.pop_back();
    } else {
      ++i;
    }
  }
  const Tav_HeroAttackKind kind = combat().getAttackKind();
  if (kind == Tav_HeroAttackKind::DownPunch) updateDownPunch(dt);
  if (kind == Tav_HeroAttackKind::GroundDash || kind == Tav_HeroAttackKind::ShrunkLaunch) updateDash(dt);
  // Runs down after updateDash(), which still needs this update's value to decide whether a new
  // direction may turn the dash.
  m_releaseTime = decrease(m_releaseTime, dt);
  if (isOnEdge()) animInputs().setPoseHoldState(kPoseHoldTimed);
  m_firstFrame = false;
}

// True means another attack has taken over, and updatePunch() stops there so the old punch neither
// sweeps nor moves him again. A shrunk hero is left to updateDash(), which has its own way of
// turning a launch.
bool Tav_PlayerControllerComponent::StateHitRelease::updateRelease() {
  const std::int32_t d = input().getDirection();
  if (d == kDirNone || body().isShrunk()) return false;
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  const Tav_HeroAttackKind kind = combat().getAttackKind();
  bool acted = false;
  if ((d == kDirLeft && kind != Tav_HeroAttackKind::TurnPunch && !flipped) || (d == kDirRight && flipped)) {
    // a punch turned round: the turn attack
    acted = combat().startChargeRelease();
  } else if (!isOnEdge() && ((d == kDirUp && kind != Tav_HeroAttackKind::UpPunch) ||
                             (d == kDirDown && kind != Tav_HeroAttackKind::DownPunch &&
                              combat().getAttackCooldown() <= 0.0f && !air().isGeyserBlocking()))) {
    acted = combat().startAirAttack();
  }
  // The chance is used up only when the new attack did start; refused, he may try again until the
  // release time is over.
  if (acted) m_releaseTime = 0.0f;
  return acted;
}

void Tav_PlayerControllerComponent::StateHitRelease::setShapeFromPoints(const Vector2* points,
                                                                        std::uint32_t count) {
  // Fewer than two points make no shape, and the one from before is kept.
  if (m_actor == nullptr || points == nullptr || count < 2) return;
  buildPolygonFromPoints(m_shape, points, count, *m_actor);
}

void Tav_PlayerControllerComponent::StateHitRelease::sweepPunch(bool comboUpdate) {
  // Emptied before the early return, so without a world or a valid shape the sender finds no
  // targets rather than those of the last sweep.
  m_targets.clear();
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_actor == nullptr || !m_shape.polygon.isValid()) {
    if (comboUpdate) combat().setCombo(Tav_HeroCombat::ComboPhase::None, 1.0f);
    return;
  }
  const Vector2 at = actorPosition(*m_actor);
  const float angle = m_actor->getAngle();
  const float z = m_actor->getPos().z;
  PhysContactList bodies;
  PhysContactList phantoms;
  // Start and end are the same point: the test is for what the shape overlaps where he stands now,
  // not for what it passed on the way.
  world->collideBodies(at, at, &m_shape.polygon, kTerrainMask, bodies, angle, z);
  world->collidePhantoms(at, at, &m_shape.polygon, kPhantomMask, phantoms, angle, z);
  std::vector<PhysContact> contacts(bodies.m_contacts, bodies.m_contacts + bodies.m_count);
  contacts.insert(contacts.end(), phantoms.m_contacts, phantoms.m_contacts + phantoms.m_count);
  // nearest first: the distance from the hero to the touching point
  const auto distance = [&at](const PhysContact& c) { return (c.m_point - at).length(); };
  // The order matters to the loop below, which stops at the first target that blocks hits.
  // Contacts at equal distance keep their order, bodies before phantoms.
  std::stable_sort(contacts.begin(), contacts.end(),
                   [&](const PhysContact& a, const PhysContact& b) { return distance(a) < distance(b); });
  const Vector2 direction = getHitDirection();
  const std::uint32_t self = m_actor->getHandle().value();
  const float groundDot = tuning().m_punchGroundDotThreshold;
  for (const PhysContact& contact : contacts) {
    if (contact.m_ownerId == 0 || contact.m_ownerId == self) continue;
    // An edge index of 0 or more marks the owner id as a polyline's handle; below 0 the same field
    // is an actor's handle.
    const PolyLine* polyline =
        contact.m_edgeIndex >= 0 ? resolvePolylineHandle(ObjectHandle(contact.m_ownerId)) : nullptr;
    if (polyline != nullptr && polyline->getOwner() == m_actor) continue;
    // the ground on his own side of the punch is not hit
    if (polyline != nullptr && contact.m_normal.dot(direction) < -groundDot) continue;
    Actor* owner_ =
        polyline != nullptr ? polyline->getOwner() : Actor::fromHandle(ObjectHandle(contact.m_ownerId));
    // Contacts are gathered by actor, or by polyline and edge. Two shapes of one actor make one
    // target with two contacts, while two edges of one polyline make two targets. Part and
    // distance come from the first contact, which is the nearest.
    auto found = std::find_if(m_targets.begin(), m_targets.end(), [&](const Target& t) {
      return polyline != nullptr ? (t.polyline.value() == contact.m_ownerId && t.edge == contact.m_edgeIndex)
                                 : t.handle.value() == contact.m_ownerId;
    });
    if (found == m_targets.end()) {
      // A full list takes no new target, yet the loop goes on, so targets already in it can still
      // collect contacts.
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
      // Taken again because push_back may move the vector's storage, which would leave the old
      // iterator pointing nowhere.
      found = m_targets.end() - 1;
    }
    if (!found->contacts.isFull()) found->contacts.m_contacts[found->contacts.m_count++] = contact;
    // what blocks hits stops the punch beyond it
    if (owner_ != nullptr && owner_ != m_actor) {
      EventQueryBlocksHits blocks;
      blocks.setSender(m_actor->getHandle());
      // Points into m_targets, whose storage may move when the next target is added, so it is good
      // for the length of this call only.
      blocks.m_hitData = &found->contacts;
      owner_->onEvent(&blocks);
      // The blocking target itself is already in the list and is still hit. With contacts at 0.5,
      // 1 and 2 and the one at 1 blocking, the first two remain targets.
      if (blocks.m_blocks != 0) break;
    }
  }
  // Only a combo sweep reports to combat; the sweep before a blow leaves the combo phase alone.
  // The value comes from the farthest target, and its default of -1 becomes 0.
  if (comboUpdate) {
    if (m_targets.empty()) {
      combat().setCombo(Tav_HeroCombat::ComboPhase::None, 1.0f);
    } else {
      combat().setCombo(Tav_HeroCombat::ComboPhase::OnTarget, std::max(0.0f, m_targets.back().value));
    }
  }
}

// Needs an actor, since position, angle and sender come from him. The previous position is set to
// the present one, so the stim shows no movement of its own.
void Tav_PlayerControllerComponent::StateHitRelease::fillStim(HitStim& stim) const {
  const Vector3 pos = m_actor->getPos();
  stim.setSender(m_actor->getHandle());
  stim.m_depth = pos.z;
  stim.m_angleRad = m_actor->getAngle();
  stim.m_level = combat().getAttackLevel();
  stim.m_direction = getHitDirection();
  stim.m_position = Vector2(pos.x, pos.y);
  stim.m_previousPosition = stim.m_position;
  stim.m_faction = static_cast<std::int32_t>(m_owner->getFaction());
  stim.m_hitPosition = combat().getStimBonePosition(pos);
  // The punch fields exist only on a PunchStim, so another kind of stim goes out with the common
  // fields alone.
  if (auto* punch = dynamic_cast<PunchStim*>(&stim)) {
    punch->m_punchValue = tuning().m_punchStimValue;
    punch->m_hitType = static_cast<std::int32_t>(PunchStim::hitTypeForHeroAttack(
        attackKindNumber(combat().getAttackKind()), combat().getAttackAimAngle() == 90.0f));
    punch->m_punchId = combat().getPunchCounter();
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
  // The stim came from a pool and goes back once all targets have had it, so nobody may keep a
  // pointer to it after its event.
  stims->returnStimToPool(stim);
  Tav_EventSuperPunchLaunch launch;
  launch.setSender(m_actor->getHandle());
  launch.m_direction = getHitDirection();
  launch.m_super = 0;
  m_actor->onEvent(&launch);
}

bool Tav_PlayerControllerComponent::StateHitRelease::isRehitSpared(const Target& target) const {
  return std::any_of(m_rehits.begin(), m_rehits.end(), [&target](const Rehit& r) {
    // The edge is not compared, so a blow on one edge of a polyline also spares its other edges of
    // the same part until the entry runs out.
    return r.handle == target.handle && r.polyline == target.polyline && r.part == target.part;
  });
}

void Tav_PlayerControllerComponent::StateHitRelease::sendPunchToTargets(HitStim& stim) {
  if (m_targets.empty()) {
    m_continuousShape = false;
    m_sent = true;
    return;
  }
  // The flag set with the sweep-each-frame marker holds back one sending: this call drops the
  // targets and clears the flag, and the next one strikes.
  if (!m_continuousShape) {
    m_sent = true;
    const Tav_HeroAttackKind kind = combat().getAttackKind();
    for (const Target& target : m_targets) {
      if (isRehitSpared(target)) continue;
      // The handle is looked up again for each target, because an actor found by the sweep may be
      // gone by now, for instance through an earlier blow of this loop.
      if (Actor* actor = isSet(target.handle) ? Actor::fromHandle(target.handle) : nullptr) {
        stim.m_contacts = target.contacts;
        // the compact punch's air-time list: a target hit once by it is not its prey again in the air
        if (m_owner->getPlayerIndex() == 0 && kind == Tav_HeroAttackKind::CompactPunch) {
          std::vector<ObjectHandle>& list = combat().airHitTargets();
          if (std::find(list.begin(), list.end(), target.handle) == list.end()) {
            EventQueryIsDead dead;
            dead.setSender(m_actor->getHandle());
            actor->onEvent(&dead);
            // Asked before the stim is sent, so an actor killed by this very punch still enters
            // the list, while one already dead does not.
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
            combat().getAttackLevel() >= tuning().m_wallHitShakeMinLevel) {
          // Limits the shake to one per punch, however many walls and frames the blow meets;
          // startPunch() clears it.
          m_hitDone = true;
          Tav_HeroCombat::shakeByHitLevel(combat().getAttackLevel());
        }
      } else {
        // A target that is neither an actor nor a polyline any more gets no rehit entry, since
        // nothing was struck.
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
  if (m_physics != nullptr) {
    // He is taken off the edge before the speed is set, so the hop starts in the air.
    if (isOnEdge()) m_physics->unstickFromEdge(true);
    // Falling counts as 0 and rising as negative, with m_downPunchHopMin as the floor. With a
    // floor of -4, a rise of 10 gives -10 and then max(-10, -4) = -4, which the factor scales. The
    // new speed lies along gravity only, so sideways speed is lost.
    const float v = std::min(m_physics->getSpeed().dot(gravity().getDir()), 0.0f);
    const float hop = tuning().m_downPunchHopFactor * std::max(v, tuning().m_downPunchHopMin);
    m_physics->setSpeed(gravity().getDir() * -hop);
  }
  if (m_actor != nullptr) m_dropStart = m_dropLast = actorPosition(*m_actor);
  m_notMovedTime = 0.0f;
  m_stuckCount = 0;
  m_stuck = false;
  m_wasOnEdge = false;
  m_keptDrop = 0.0f;
  combat().setDownPunchDelay(tuning().m_downPunchDelay);
}

void Tav_PlayerControllerComponent::StateHitRelease::updateDownPunch(float dt) {
  // the hop's delay, then the push down
  combat().applyDelayedDownPush(dt);
  // m_stuck is set by onEvent() when he meets solid ground. It holds him in place for this update
  // and is cleared at the end, so each further update needs a new contact.
  if (m_stuck) {
    ++m_stuckCount;
    if (m_physics != nullptr) m_physics->setSpeed(Vector2());
  }
  bool moving = false;
  if (!m_dropEnded) {
    // One update on an edge is not enough to end the drop: a brief touch is forgiven when he is
    // off it again in the next update.
    if (m_wasOnEdge) {
      // a second frame on an edge ends the drop; leaving it again drops on
      if (isOnEdge()) {
        m_dropEnded = true;
      } else {
        m_wasOnEdge = false;
        m_notMovedTime = 0.0f;
        moving = !m_stuck;
      }
    } else if (isOnEdge()) {
      m_wasOnEdge = true;
      m_notMovedTime = 0.0f;
    } else {
      moving = !m_stuck;
      m_dropTime += dt;
      std::uint32_t extra = 0;
      // The longer time is tested first. With limits of 0.3 and 0.6 seconds, a drop of 0.7 adds 2
      // levels and one of 0.4 adds 1; the level is written again each update, so a later hit is
      // harder.
      if (m_dropTime >= tuning().m_downPunchLevel2Time) {
        extra = 2;
      } else if (m_dropTime >= tuning().m_downPunchLevel1Time) {
        extra = 1;
      }
      combat().setAttackKind(Tav_HeroAttackKind::DownPunch, tuning().m_hitLevelDown + extra);
      if (combat().getDownPunchDelay() == 0.0f && m_physics != nullptr) {
        // thrown down, he keeps falling at least as gravity would take him
        const Vector2 g = gravity().getDir();
        const Vector2 speed = m_physics->getSpeed();
        float v = speed.dot(g);
        // What his fall should be by now: last update's speed along gravity plus one step of
        // gravity. With 10 kept, a gravity of 20 and a step of 0.05 that is 11, and a measured 9
        // is put back to 11. Only the part along gravity is replaced, so sideways speed stays. A
        // kept value of 0 means there is nothing to compare with yet.
        const float kept = m_keptDrop + gravity().getGravity().dot(g) * dt;
        if (m_keptDrop != 0.0f && v <= kept - 1e-5f) {
          m_physics->setSpeed(speed - g * v + g * kept);
          m_stuckCount = 0;
          v = kept;
        }
        m_keptDrop = v;
      }
      if (m_actor != nullptr) {
        const Vector2 pos = actorPosition(*m_actor);
        // The distance is squared, so less than about 0.003 units counts as not moving. After 0.05
        // seconds of that the drop is over.
        if ((pos - m_dropLast).lengthSquared() < 1e-5f) {
          m_notMovedTime += dt;
          if (m_notMovedTime >= 0.05f) m_dropEnded = true;
        } else {
          m_notMovedTime = 0.0f;
          const float limit = tuning().m_downPunchMaxDrop;
          // A limit of 0 or less means no limit. The way is measured along gravity from where the
          // punch began, so drifting sideways does not use it up.
          if (limit > 0.0f && (pos - m_dropStart).dot(gravity().getDir()) > limit) m_dropEnded = true;
        }
      }
    }
  }
  // The point he is compared with stays put while he seems not to move, so slow creeping adds up.
  // At 0.001 units an update, the fourth makes 0.004, whose square of 0.000016 passes the limit
  // and counts as movement.
  if (m_notMovedTime == 0.0f && m_actor != nullptr) m_dropLast = actorPosition(*m_actor);
  if (!m_dropEnded) {
    // Two updates held by solid ground without a free one between them end the drop; one moving
    // update starts the count again.
    if (moving) {
      m_stuckCount = 0;
    } else if (m_stuckCount >= 2) {
      m_dropEnded = true;
    }
  }
  m_stuck = false;
}

void Tav_PlayerControllerComponent::StateHitRelease::hitWithBounce() {
  // Set before the blow is sent, so sendPunchToTargets() does not shake for a wall as well; the
  // one shake comes at the end of this method.
  m_hitDone = true;
  sweepPunch(false);
  // Noted now, because sending the punch empties the target list.
  const bool hit = !m_targets.empty();
  // a bouncy edge he punched waits as his bounce; a bouncing actor answers the punch with its own
  if (!impulses().hasPendingImpulse()) {
    // A plain edge leaves no bounce waiting, so the loop goes on to the next target until a bouncy
    // one is found, the nearest first.
    for (const Target& target : m_targets) {
      if (!isSet(target.polyline)) continue;
      air().storePolylineBounce(target.polyline.value(), target.edge,
                                m_physics != nullptr ? m_physics->getSpeed() : Vector2());
      if (air().hasPendingPolylineBounce()) break;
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
    changeState(states().jump());
  } else if (!checkHitAndBounce()) {
    changeState(states().idle());
  }
  Tav_HeroCombat::shakeByHitLevel(combat().getAttackLevel());
}

void Tav_PlayerControllerComponent::StateHitRelease::startLaunch() {
  const Tav_PlayerControllerComponent_Template& data = tuning();
  std::int32_t k = input().getDirection();
  // with no direction held a launch after an upward one goes up again
  if (k == kDirNone && combat().isLaunchingUp()) k = kDirUp;
  // On the ground only a launch upwards leaves the edge. Any other direction becomes a dash along
  // it, and the animation is started again to match.
  if (k != kDirUp && isOnEdge()) {
    startGroundDash();
    if (modes().get() != kModeSwim) playAnimation(getAnimId());
    return;
  }
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  const Vector2 facing = flipped ? gravity().getSideAxis() * -1.0f : gravity().getSideAxis();
  Vector2 launch;
  if (k == kDirUp) {
    launch = gravity().getDir() * -data.m_launchUpSpeed;
    gravity().setMode(Tav_HeroGravity::kLaunch, data.m_launchUpGravity);
    m_dashTime = data.m_launchUpTime;
    // Set before beginDash(), which asks getHitDirection(): an aim above 0 is what makes a launch
    // strike upwards.
    combat().setAttackAimAngle(90.0f);
    combat().setLaunchingUp(true);
  } else {
    Vector2 side = facing;
    if (k == kDirRight) side = gravity().getSideAxis();
    if (k == kDirLeft) side = gravity().getSideAxis() * -1.0f;
    launch = side * data.m_launchSideSpeed;
    m_dashTime = data.m_shrunkDashTime;
    combat().setLaunchingUp(false);
  }
  // the launch speeds are in units a step
  m_dashDirection = Tav_HeroStep::perStep(launch);
  // m_dashDirection is a velocity, not a unit vector. It is kept because updateDash() gives it to
  // him again when he is stopped at the start.
  if (m_physics != nullptr) {
    m_physics->setSpeed(Vector2());
    m_physics->setSpeed(m_dashDirection);
  }
  beginDash();
}

void Tav_PlayerControllerComponent::StateHitRelease::startGroundDash() {
  if (modes().get() == kModeSwim) {
    startSwimDash();
    return;
  }
  const bool shrunk = body().isShrunk();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  m_dashTime = shrunk ? data.m_shrunkDashTime : data.m_groundDashTime;
  const float speed = shrunk ? Tav_HeroStep::perStep(data.m_shrunkDashSpeed) : data.m_groundDashSpeed;
  // the dash glides: the ground's friction is scaled down while it runs
  if (shrunk) {
    const PolyLineEdge* edge = m_physics != nullptr ? m_physics->getCurrentEdge() : nullptr;
    const float material = std::clamp(edge != nullptr ? edgeMaterialFactor(*edge) : 1.0f, 0.0f, 1.0f);
    // The material, held to 0..1, slides between the two factors. With factors 0.5 and 1, a
    // material of 0.5 gives 0.75, and a multiplier of 0.4 then makes 0.3. Without an edge the
    // material counts as 1.
    ground().setSpeedMultiplierMode(
        Tav_HeroGroundMoves::kSpeedShrunkDash,
        data.m_shrunkDashSpeedMultiplier *
            (data.m_shrunkDashMaterialFactorMin +
             material * (data.m_shrunkDashMaterialFactorMax - data.m_shrunkDashMaterialFactorMin)));
  } else {
    ground().setSpeedMultiplierMode(Tav_HeroGroundMoves::kSpeedGroundDash, data.m_groundDashSpeedMultiplier);
  }
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  // he dashes the way he faces: along his side axis, against it when flipped
  Vector2 direction = flipped ? gravity().getSideAxis() * -1.0f : gravity().getSideAxis();
  if (isOnEdge() && m_physics != nullptr) {
    const Vector2 edge = m_physics->getEdgeDirection();
    const Vector2 moving = m_physics->getSpeed();
    // running up a wall or along a ceiling he keeps the way he goes, whatever he faces
    const bool steep =
        edgeKind(m_physics->getEdgeOrientation(edge)) != EdgeKind::Ground && moving.lengthSquared() > 1.0f;
    // The edge may run against him, so it is turned to agree with the way he is going: edge (1, 0)
    // and facing (-1, 0) have a dot product of -1, and he dashes along (-1, 0).
    const Vector2 way = steep ? moving : direction;
    direction = edge.dot(way) < 0.0f ? edge * -1.0f : edge;
  }
  m_dashDirection = direction * speed;
  // The dash raises his speed but does not lower it: already going 10 along the direction, he
  // keeps it when the dash gives 8.
  if (m_physics != nullptr && m_physics->getSpeed().dot(direction) < speed)
    m_physics->setSpeed(m_dashDirection);
  beginDash();
}

void Tav_PlayerControllerComponent::StateHitRelease::startSwimDash() {
  const Tav_PlayerControllerComponent_Template& data = tuning();
  const bool sprint = ground().isSprinting();
  m_dashTime = sprint ? data.m_swimSprintDashTime : data.m_swimDashTime;
  float speed = sprint ? data.m_swimSprintDashSpeed : data.m_swimDashSpeed;
  // a boost that has (almost) run out gives a weaker dash
  if (swimming().getSwimBoost() <= data.m_swimDashBoostLimit)
    speed *= sprint ? data.m_swimSprintDashBoostFactor : data.m_swimDashBoostFactor;
  // the way he last steered; before he ever did, the way he faces
  Vector2 direction = swimming().getSwimDirection();
  const float length = direction.length();
  // Guards the division: a direction of no length cannot be scaled to 1.
  if (length > 1e-5f) {
    direction = direction * (1.0f / length);
  } else {
    const bool flipped = m_actor != nullptr && m_actor->isFlipped();
    direction = flipped ? gravity().getSideAxis() * -1.0f : gravity().getSideAxis();
  }
  m_dashDirection = direction * speed;
  if (m_physics != nullptr && m_physics->getSpeed().dot(direction) < speed)
    m_physics->setSpeed(m_dashDirection);
  beginDash();
}

void Tav_PlayerControllerComponent::StateHitRelease::beginDash() {
  // Remembered so that updateDash() reacts to a change of direction only; a key held since the
  // start does not set the dash off again.
  m_startDirection = input().getDirection();
  m_dashing = true;
  m_dashElapsed = 0.0f;
  m_hitThisFrame = true;
  Tav_EventSuperPunchLaunch launch;
  launch.setSender(m_actor->getHandle());
  launch.m_direction = getHitDirection();
  launch.m_super = combat().getAttackKind() == Tav_HeroAttackKind::ShrunkLaunch ? 1 : 0;
  m_actor->onEvent(&launch);
}

void Tav_PlayerControllerComponent::StateHitRelease::updateDash(float dt) {
  // a dash stopped before it got going (by a wall, the water, a hit) is given its speed again
  if (!m_travelling && m_dashing && m_physics != nullptr && m_physics->getSpeed().lengthSquared() < 1.0f)
    m_physics->setSpeed(m_dashDirection);
  // The later choices win: an upward launch over the body size, swimming over both, and an active
  // combo over all. It is written again each update of the dash, so the full cooldown is still
  // ahead when the dash state ends.
  float cooldown = body().isShrunk() ? tuning().m_shrunkDashCooldown : tuning().m_groundDashCooldown;
  if (combat().getAttackKind() == Tav_HeroAttackKind::ShrunkLaunch && combat().isLaunchingUp())
    cooldown = tuning().m_launchUpCooldown;
  if (modes().get() == kModeSwim) cooldown = tuning().m_swimDashCooldown;
  // a dash inside a combo leaves the next attack free
  if (isComboActive()) cooldown = 0.0f;
  combat().setAttackCooldown(cooldown);
  m_dashTime = decrease(m_dashTime, dt);
  m_dashElapsed += dt;
  // Takes the dashing flag before it may be cleared below, so the update that uses up the dash
  // time still counts as travelling.
  m_travelling = m_dashing;
  if (m_dashTime == 0.0f) m_dashing = false;
  // a new direction early in the dash sets it off again
  const std::int32_t direction = input().getDirection();
  if (m_releaseTime <= 0.0f || direction == m_startDirection) return;
  if (modes().get() == kModeSwim) {
    // in water it turns the dash the new way, his body along it
    swimming().steerSwimDirection();
    // Steering comes first, because startSwimDash() reads the swim direction it has just turned.
    startSwimDash();
    if (m_actor != nullptr) {
      // his front points the way he dashes (his back, when he is flipped)
      const Vector2 way = m_actor->isFlipped() ? m_dashDirection * -1.0f : m_dashDirection;
      m_actor->setAngle(std::atan2(way.y, way.x));
    }
    // Ends the chance to turn: one change of direction is allowed for each punch.
    m_releaseTime = 0.0f;
  } else if (body().isShrunk()) {
    // a shrunk hero launches again, but not up while he is already launching up
    if (direction == kDirUp && combat().isLaunchingUp()) return;
    startLaunch();
    m_releaseTime = 0.0f;
  } else if (direction == kDirLeft || direction == kDirRight) {
    startGroundDash();
    m_releaseTime = 0.0f;
  }
}

// The end of its time or a buffered jump ends a dash at any speed. A buffered attack must wait
// until he has slowed to the limit, so the next punch does not cut off a fast dash.
bool Tav_PlayerControllerComponent::StateHitRelease::canEndDash(float speedLimit) const {
  if (m_dashTime == 0.0f) return true;
  if (input().isJumpBuffered()) return true;
  const float speed = m_physics != nullptr ? m_physics->getSpeed().length() : 0.0f;
  return speed <= speedLimit && input().isAttackBuffered();
}

void Tav_PlayerControllerComponent::StateHitRelease::onEvent(Event* event) {
  if (auto* polyline = dynamic_cast<AnimPolylineEvent*>(event)) {
    const NameId name = polyline->m_name;
    // The points belong to the event, so a marker that brings a shape builds it at once, before
    // the sweep or blow that uses it.
    const auto shape = [&]() { setShapeFromPoints(polyline->m_points, polyline->m_pointCount); };
    if (name == kShapeFollowMarker) {
      // The outline is not taken from this event: updatePunch() reads it from the animation each
      // frame from now on, so the punch follows the moving limb.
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
      // Stopping the shape keeps the rehit times running, so a shape that starts again soon spares
      // the same targets. The end of the hit frees them.
      if (name == kHitEndMarker) m_rehits.clear();
    } else if (name == kHitOnceMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      // Cleared before the blow, so it reaches even a target struck a moment ago.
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
    // These events carry no points, so the blow uses the shape set last.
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
      // Cleared after the blow here: targets still on the list are spared by this blow and free
      // for the next.
      m_rehits.clear();
    } else if (name == kHitEndMarker) {
      m_shapeFromAnimation = false;
      m_sweepEachFrame = false;
      m_hitThisFrame = false;
      m_rehits.clear();
    }
  } else if (auto* query = dynamic_cast<Tav_EventQueryHitType*>(event)) {
    query->m_hitType = attackKindNumber(combat().getAttackKind());
  } else if (combat().getAttackKind() == Tav_HeroAttackKind::DownPunch) {
    // Both physics events name a polyline and an edge, so they are brought to one form and judged
    // together. Only a down punch looks at them.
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
    // The handle may no longer resolve and the edge may lie outside the polyline, so both are
    // checked before its material is read.
    if (polyline != nullptr && edge >= 0 && static_cast<std::uint32_t>(edge) < polyline->getPosCount()) {
      const Tav_GameMaterial_Template* material = Tav_GameMaterial_Template::findGameMaterial(
          polyline->getEdgeAt(static_cast<std::uint32_t>(edge)).m_gameMaterial);
      // An edge without a known material counts as solid. The flag takes effect in the next
      // updateDownPunch().
      if (material == nullptr || (material->m_bounce == 0 && material->m_hitWall == 0)) m_stuck = true;
    }
  }
}

void Tav_PlayerControllerComponent::StateHitRelease::updateAnimInput() {
  setAnimInput(41, m_dropTime);
  // Tells the animation that the drop is over, whether by ground, by distance or because he no
  // longer moves.
  setAnimInput(42, m_dropEnded ? 1.0f : 0.0f);
  setAnimInput(43, static_cast<float>(combat().getComboPhase()));
  setAnimInput(44, combat().getComboScale());
}

// ---- StatePunchComboMitraille ------------------------------------------------------

void Tav_PlayerControllerComponent::StatePunchComboMitraille::onEnter() {
  // The kind is fixed before the base's onEnter, which chooses its setup by it; the level given by
  // the state before is kept.
  combat().setAttackKind(Tav_HeroAttackKind::Combo, combat().getAttackLevel());
  StateHitRelease::onEnter();
  m_comboActive = true;
  m_punchRunning = true;
  m_comboMarker = false;
  // The punch that starts with the state is the first of the series, so counting begins at 1.
  m_punchCount = 1;
  m_variant = 0;
  combat().setQueuedPunches(0);
}

Vector2 Tav_PlayerControllerComponent::StatePunchComboMitraille::getHitDirection() const {
  if (ground().getUTurnKind() == Tav_HeroGroundMoves::kUTurnNone || m_actor == nullptr)
    return StateHitRelease::getHitDirection();
  // During a U-turn the blow goes behind his drawn side: at angle 0 it is (-1, 0) unflipped and
  // (1, 0) flipped, the reverse of the ordinary punch.
  const float r = m_actor->getAngle() + kPi + (m_actor->isFlipped() ? kPi : 0.0f);
  return {std::cos(r), std::sin(r)};
}

void Tav_PlayerControllerComponent::StatePunchComboMitraille::nextPunch() {
  const bool ground = isOnEdge();
  ++m_punchCount;
  const std::uint32_t variants =
      ground ? tuning().m_comboGroundVariantCount : tuning().m_comboAirVariantCount;
  // The variants repeat in turn: with three of them, punches 1 to 4 use 0, 1, 2 and 0. With none
  // set, the count itself is used, which avoids dividing by zero.
  m_variant = variants == 0 ? m_punchCount - 1 : (m_punchCount - 1) % variants;
  // Takes one punch from the queue, so a caller must make sure there is one. The two markers are
  // then cleared to wait for the new animation's own.
  combat().setQueuedPunches(combat().getQueuedPunches() - 1);
  m_comboMarker = false;
  m_canLeave = false;
  m_targets.clear();
  m_rehits.clear();
  combat().setCombo(Tav_HeroCombat::ComboPhase::None, 1.0f);
  m_punchRunning = true;
  playAnimation(getAnimId());
}

void Tav_PlayerControllerComponent::StatePunchComboMitraille::update(float dt) {
  // Chosen anew each update, since he may land or leave the ground in the middle of a series.
  const std::uint32_t level = isOnEdge() ? tuning().m_hitLevelComboGround : tuning().m_hitLevelComboAir;
  combat().setAttackKind(Tav_HeroAttackKind::Combo, level);
  updateCommonHit(dt);
  updatePunch(dt);
  // updatePunch() can lead into another state; the queue and the animation then belong to that one
  // and must not be touched.
  if (currentState() != this) return;
  if (input().isAttackBuffered()) {
    if (!m_punchRunning) {
      // the series starts again
      combat().setQueuedPunches(0);
      // The count goes to 0 and one punch is queued, so nextPunch() brings them to 1 and 0: the
      // series begins again with variant 0.
      m_punchCount = 0;
      combat().setQueuedPunches(1);
      nextPunch();
    } else {
      combat().setQueuedPunches(std::min(combat().getQueuedPunches() + 1, tuning().m_comboMaxQueuedPunches));
    }
    // Clearing the press makes each one count for a single punch; left in the buffer, it would
    // fill the queue within a few frames.
    input().clearAttackBuffer();
  }
  if (m_canLeave) {
    m_punchRunning = false;
    // The limit holds on the ground only. Once it is reached, a further queued punch becomes the
    // final blow in checkStateChange() instead of another link.
    const bool roomOnGround =
        !isOnEdge() || static_cast<float>(m_punchCount) < tuning().m_comboGroundPunchCount;
    if (combat().getQueuedPunches() > 0 && m_comboMarker && roomOnGround) nextPunch();
  }
}

bool Tav_PlayerControllerComponent::StatePunchComboMitraille::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  // While the combo is closing, neither the final blow nor a change to another punch may start.
  if (combat().getComboPhase() != Tav_HeroCombat::ComboPhase::Closing) {
    if (isOnEdge() && static_cast<float>(m_punchCount) >= tuning().m_comboGroundPunchCount && m_comboMarker &&
        combat().getQueuedPunches() > 0) {
      // the final blow
      combat().setQueuedPunches(0);
      combat().setAttackKind(Tav_HeroAttackKind::ChargedPunch, tuning().m_comboFinalHitLevel);
      changeState(states().hitRelease());
      return true;
    }
    // Looks for a press that update() removes from the buffer, so this check has to run before the
    // update to see it.
    if (input().isAttackBuffered()) {
      const std::int32_t d = input().getDirection();
      if (d == kDirDown && isOnEdge()) {
        combat().setAttackKind(Tav_HeroAttackKind::CompactPunch, tuning().m_hitLevelCompact);
        changeState(states().hitRelease());
        return true;
      }
      if (d == kDirDown && !isOnEdge() && combat().getAttackCooldown() <= 0.0f && !air().isGeyserBlocking()) {
        combat().setAttackKind(Tav_HeroAttackKind::DownPunch, tuning().m_hitLevelDown);
        // The light jump gravity would slow the drop, so it ends before the down punch starts.
        air().endJumpGravityMode();
        changeState(states().hitRelease());
        return true;
      }
      if (d == kDirUp && !isOnEdge()) {
        combat().setAttackKind(Tav_HeroAttackKind::UpPunch, tuning().m_hitLevelUp);
        changeState(states().hitRelease());
        return true;
      }
    }
  }
  if (!isOnEdge() && m_canLeave && m_actor != nullptr) {
    const bool flipped = m_actor->isFlipped();
    const std::int32_t side = ground().getFacingDirectionCode();
    // His facing code and his flip disagree, so he wants to turn; in the air that ends the series
    // even with punches queued.
    if ((side == kDirLeft && !flipped) || (side == kDirRight && flipped)) {
      leaveAttack();
      return true;
    }
  }
  // Queued punches keep the state alive, so the ways out below are open only once the series has
  // run dry.
  if (combat().getQueuedPunches() > 0) return false;
  const bool wantsOut = (isOnEdge() && keepsGroundPunch()) || input().isJumpBuffered() || m_lowStance;
  if (!punchAnimationDone() && (!m_canLeave || !wantsOut)) return false;
  leaveAttack();
  return true;
}

void Tav_PlayerControllerComponent::StatePunchComboMitraille::onEvent(Event* event) {
  // The base handles shapes, blows and the can-leave marker first; the combo marker is an extra
  // one, and the next punch needs both it and the can-leave marker.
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
