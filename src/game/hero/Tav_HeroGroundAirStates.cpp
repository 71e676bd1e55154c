/*
 * Runs the hero on the ground and in the air through four states: standing or running, jumping,
 * hovering and falling. In each, checkStateChange goes through its tests in a fixed order, so an
 * earlier test wins over a later one, while update moves him and runs the timers those tests read.
 * Leaving the ground leads to the jump or the fall, the jump and the hover can both pass into the
 * fall, and an edge under him brings him back to the ground state. Jump profile, grace time,
 * control lock and facing live in his shared parts, so what one state leaves there shapes the
 * next.
 */
#include "game/hero/Tav_HeroGroundAirStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLedge.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroPresence.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

/// Below this ground speed the standing animation plays instead of the run.
constexpr float kWalkAnimSpeed = 0.3f;
/// The run the light component plays above that speed.
constexpr NameId kWalkAnim = NameId::fromCString("Walk");
constexpr float kPi = 3.14159265f;

/// How he lands by the input: 0 with it up, 2 with it down, else 1.
Tav_HeroLandingKind landingKindFor(std::int32_t direction) {
  if (direction == Tav_PlayerControllerComponent::kDirUp) return Tav_HeroLandingKind::Up;
  return direction == Tav_PlayerControllerComponent::kDirDown ? Tav_HeroLandingKind::Down
                                                              : Tav_HeroLandingKind::Level;
}

bool isSide(std::int32_t direction) {
  return direction == Tav_PlayerControllerComponent::kDirLeft ||
         direction == Tav_PlayerControllerComponent::kDirRight;
}

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

/// How far ahead of his body the push looks for what he leans on, and the bodies it looks at.
constexpr float kPushProbe = 0.05f;
constexpr std::uint32_t kPushBodyMask = 2;

}  // namespace

// Keeps only the addresses of the hero's parts, so they must outlive the state. The base state
// takes its own parts first.
void Tav_HeroGroundAirState::takeParts(Tav_PlayerControllerComponent& hero) {
  Tav_State::takeParts(hero);
  m_ground = &hero.ground();
  m_air = &hero.air();
  m_ledge = &hero.ledge();
  m_hang = &hero.hang();
  m_scripted = &hero.scripted();
  m_presence = &hero.presence();
  m_effects = &hero.effects();
}

// ---- StateIdle ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateIdle::onEnter() {
  // update compares the animation it wants with this one and plays only on a difference, so the
  // standing animation must be noted here as already running.
  m_playing = getAnimId();
  Tav_State::onEnter();
  ground().endUTurn();
  // landing without a direction puts sprinting off for a while
  const Vector2 move = input().getMoveInput();
  // Arriving on the ground in a wall run does not put sprinting off, even without a direction
  // held.
  const bool wallStick = m_physics != nullptr && m_physics->isWallRun();
  if (!ground().wasOnGroundLastFrame() && move.x == 0.0f && move.y == 0.0f && !wallStick)
    ground().blockSprint();
  // Set on entry and cleared at the end of the first update. Until then checkStateChange starts no
  // jump, so a press buffered in the air waits until the ground state has run once.
  m_jumped = true;
  m_maySwitchToWalk = true;
  m_mayLeaveSprint = true;
  forceMode(kModeNormal);
  ground().setSlide(false);
  ground().applyFacingRequest(air().isWallRunning());
  body().setInputLock(false);
  body().setAnimVariantBit(false);
  air().allowJumpGravityMode();
  // hanging from standing; a hang jump that never left is forgotten
  ledge().setEdgeEndAhead(0);
  hang().forgetHangJump();
  m_pushed = ObjectHandle(0u);
  m_pushTime = 0.0f;
  m_pushContactTime = 0.0f;
  m_pushCooldown = 0.0f;
  ground().setPushing(false);
}

void Tav_PlayerControllerComponent::StateIdle::onExit() {
  m_jumped = false;
  ground().resetRunBlend();
  // The speed is zeroed only when a push was under way; any other exit keeps the run's speed for
  // the jump or the fall.
  if (isSet(m_pushed)) {
    // leaving a push he stops where he leaned
    m_pushed = ObjectHandle(0u);
    m_pushCooldown = 0.0f;
    if (m_physics != nullptr) m_physics->setSpeed(Vector2());
  }
  ground().setPushing(false);
  // A power run outlives the step off an edge: the fall keeps it up to its own time limit and
  // clears it on exit. Every other next state starts without it.
  if (enteringState() != &states().falling()) ground().setPowerRun(false);
}

// Hits and attacks come first. Without a usable jump he stays, lowers himself over a ledge, steps
// over a bump or starts to fall; with one, the jump profile is chosen before the state changes.
bool Tav_PlayerControllerComponent::StateIdle::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  if (combat().tryStartAttack()) return true;
  const Tav_PlayerControllerComponent_Template& data = tuning();
  // A buffered jump is passed over on the first frame and while kFlagAltShape is set. Both cases
  // still go through the edge test, so he can fall even when he may not jump.
  if (m_jumped || !input().isJumpBuffered() || (body().getFlags() & kFlagAltShape) != 0) {
    if (isOnEdge()) {
      // hanging from standing: down at a ledge's end lowers him over it
      if (input().getDirection() == kDirDown && canHangFromStanding() && tryHangFromStanding()) return true;
      if (m_jumped) return false;
      // turning on the spot against a bump: a push steps him over it
      if (ground().isUTurning() && isSide(input().getDirection()) && isStill() &&
          ground().tryStepOverBump()) {
        changeState(states().falling());
        return true;
      }
      return false;
    }
    // he left the ground: off a wall while sprinting the air is his for a moment, else a jump may
    // still start from it
    if (ground().isSprinting() && m_lastEdgeKind != EdgeKind::Ground) {
      // m_lastEdgeKind is what update noted while an edge still held him. By now the edge is gone
      // and its kind could no longer be asked for.
      air().setAirControlLock(data.m_sprintFallControlLock, false);
    } else {
      air().setFallGraceTime(data.m_airTimeAfterLeavingGround);
    }
    if (m_actor != nullptr) {
      // His own down, worked out from his angle: 0 gives (0, -1), and a quarter turn to the left
      // gives (1, 0). A product with gravity of zero or less means his feet point sideways or away
      // from the pull.
      const float angle = m_actor->getAngle();
      const Vector2 down(std::sin(angle), -std::cos(angle));
      if (down.dot(gravity().getDir()) <= 0.0f) {
        // upside down: he turns upright, facing the way he went
        m_actor->setAngle(angle + (angle > 0.0f ? -kPi : kPi));
        // Half a turn also reverses his left and right, so the flip is needed to keep him facing
        // the same way in the world. An angle of 3.0 becomes about -0.14; subtracting for positive
        // angles and adding for the rest keeps the result small.
        m_actor->setFlipped(!m_actor->isFlipped());
        ground().resetFacingRequest();
        // While this is set the fall's update applies no facing request, which would otherwise
        // undo the turn just made. The fall clears it on exit.
        ground().setFacingFresh(true);
      }
    }
    changeState(states().falling());
    return true;
  }
  const std::uint16_t flags = body().getFlags();
  // The slide's profile wins over the compact one, and the compact one counts only without a power
  // run. The profile has to be in place before the change to the jump, whose startJump scales the
  // impulse by it. When wallJump takes the press, the ordinary jump is left out.
  if ((flags & kFlagSlide) != 0) {
    air().setJumpProfile(data.m_jumpProfileSlideScaleX, data.m_jumpProfileSlideScaleY,
                         data.m_jumpProfileSlideExtra);
  } else if ((flags & kFlagCompact) != 0 && (flags & kFlagPowerRun) == 0) {
    air().setJumpProfile(data.m_jumpProfileCompactScaleX, data.m_jumpProfileCompactScaleY,
                         data.m_jumpProfileCompactExtra);
  } else if (wallJump(air(), true)) {
    return true;
  } else {
    air().setJumpProfile(1.0f, 1.0f, 0.0f);
  }
  changeState(states().jump());
  return true;
}

// Turns direction and speed into slide, power run and compact shape. v is the signed speed along
// his edge, and it is also 0 when no edge holds him, so that case goes by the rules for standing.
// The result tells update whether he is sprinting after the changes.
bool Tav_PlayerControllerComponent::StateIdle::updateMoveRules(float v) {
  const std::int32_t d = input().getDirection();
  // A snapshot from before the rules run. The changes below do not show in it, which is why the
  // facing steps at the end read the flags again.
  const std::uint16_t flags = body().getFlags();
  const bool slide = (flags & kFlagSlide) != 0;
  const bool powerRun = (flags & kFlagPowerRun) != 0;
  const bool compact = (flags & kFlagCompact) != 0;
  if (slide && animationDone() && m_animated != nullptr) ground().setSlide(false);
  const PolyLineEdge* edge = m_physics != nullptr ? m_physics->getCurrentEdge() : nullptr;
  // The speed a power run needs depends on the edge's material; without an edge the factor is 1.
  const float powerRunSpeed = ground().powerRunSpeedFor(edge != nullptr ? edgeMaterialFactor(*edge) : 1.0f);
  const float speed = std::fabs(v);
  if (v == 0.0f) {
    ground().setSlide(false);
    ground().setPowerRun(false);
    if (compact) {
      // Up ends the compact shape at a standstill whatever else is set, but a side input does so
      // only while kFlagAnimVariant is clear.
      if (d == kDirUp || (isSide(d) && (flags & kFlagAnimVariant) == 0)) ground().setCompactShape(false);
    } else if (d == kDirDown && m_maySwitchToWalk) {
      ground().setCompactShape(true);
    }
  } else if (!slide) {
    if (powerRun && d != kDirNone && d != kDirDown) {
      ground().setPowerRun(false);
      ground().setCompactShape(false);
    } else if (d == kDirDown && edge != nullptr) {
      // The same input gives two results. While m_mayLeaveSprint holds, down slides him from
      // m_runModeSpeed upward and otherwise makes him compact. Once it is lost, down above the
      // power run speed starts a power run instead.
      if (m_mayLeaveSprint) {
        if (speed >= tuning().m_runModeSpeed) {
          ground().setSlide(true);
        } else if (m_maySwitchToWalk) {
          ground().setCompactShape(true);
        }
      } else if (speed > powerRunSpeed) {
        ground().setPowerRun(true);
      } else if (m_maySwitchToWalk) {
        ground().setCompactShape(true);
      }
    } else if (d == kDirUp || isSide(d)) {
      // The compact shape is kept for the first 0.15 of a turn, so the side input that started the
      // turn does not stand him up at once.
      if (compact && (!ground().isUTurning() || ground().getUTurnElapsed() >= 0.15f))
        ground().setCompactShape(false);
    } else if (d == kDirNone && compact && speed > powerRunSpeed) {
      ground().setPowerRun(true);
    }
  } else if (d != kDirNone && d != kDirDown) {
    // a side input against the slide ends it
    const bool along = (d == kDirRight) == (v > 0.0f);
    if (!along) {
      ground().setSlide(false);
      ground().setCompactShape(false);
    }
  }
  // A slide looks where it is going. Speeds of 0.1 or less along the edge leave the facing alone,
  // so he does not flicker between sides as the slide dies out.
  if ((body().getFlags() & kFlagSlide) != 0 && m_physics != nullptr && m_actor != nullptr) {
    const float along = m_physics->getSpeed().dot(m_physics->getEdgeDirection());
    if (std::fabs(along) > 0.1f) ground().faceDirection(along > 0.0f ? kDirRight : kDirLeft);
  }
  // True only for compact without a power run. When the facing asked for differs from the way he
  // is flipped, a U-turn brings him round.
  if ((body().getFlags() & (kFlagCompact | kFlagPowerRun)) == kFlagCompact && m_actor != nullptr) {
    const std::int32_t code = ground().getFacingDirectionCode();
    if ((code == kDirLeft && !m_actor->isFlipped()) || (code == kDirRight && m_actor->isFlipped()))
      ground().startUTurn(Tav_HeroGroundMoves::kUTurnGround);
  }
  return ground().isSprinting();
}

// Movement comes first so that the rules see this frame's speed. The edge end is looked up after
// the rules, which may have changed his shape and speed, and the push is handled last.
void Tav_PlayerControllerComponent::StateIdle::update(float dt) {
  ground().updateGroundMovement(dt, air().isWallRunning());
  // Stays 0 unless he is stuck to an edge, which updateMoveRules takes for standing still.
  float along = 0.0f;
  if (m_physics != nullptr && m_physics->isStuck()) {
    along = m_physics->getSpeed().dot(m_physics->getEdgeDirection());
    if (const PolyLineEdge* edge = m_physics->getCurrentEdge())
      m_lastEdgeKind = edgeKind(m_physics->getEdgeOrientation(edge->m_direction));
  }
  const bool stepAsked = updateMoveRules(along);
  // hanging from standing: an edge end close by; others pass through him there rather than push him off
  ledge().setEdgeEndAhead(ledge().findEdgeEndAhead());
  if (ledge().isEdgeEndAhead() && !presence().isSoftCollisionCleared())
    presence().clearSoftCollisionPresence();
  ledge().updateLowCeilingShape();
  m_jumped = false;
  const std::int32_t d = input().getDirection();
  // The order of the next two lines matters: with no direction the flag ends up true even when he
  // is not sprinting. Holding a direction without a sprint clears it, so down can slide him only
  // out of a sprint or after the input was released.
  if (!ground().isSprinting()) m_mayLeaveSprint = false;
  if (d == kDirNone) m_mayLeaveSprint = true;
  if (d != kDirDown) m_maySwitchToWalk = true;
  // standing still at the end while the move rules want him going: a step back onto the ground
  if (stepAsked && ledge().isEdgeEndAhead() && isStill())
    ledge().stepAlongEdge(ledge().getEdgeEndAhead(), ledge().edgeEndStepDistance());
  updatePush(dt);
  // standing or running: the animated component's tree picks its own by the
  // speed; the light component is told
  if (m_animated != nullptr) return;
  const bool running = m_physics != nullptr && m_physics->getSpeed().length() > kWalkAnimSpeed;
  const NameId wanted = running ? kWalkAnim : getAnimId();
  // Playing only on a change keeps the animation from starting over every frame.
  if (wanted != m_playing) {
    m_playing = wanted;
    playAnimation(wanted);
  }
}

void Tav_PlayerControllerComponent::StateIdle::updateAnimInput() {
  setAnimInput(35, static_cast<float>(ledge().getEdgeEndAhead()));
  // the first state value tells the tree he leans on something
  setAnimInput(53, ground().isPushing() ? 1.0f : 0.0f);
  setAnimInput(45, flagInput(kFlagSlide));
  setAnimInput(46, scripted().isCarryingOnPedestal() ? 1.0f : 0.0f);
  setAnimInput(47, flagInput(kFlagInputLock));
  setAnimInput(48, flagInput(kFlagAltShape));
}

// pushing
Actor* Tav_PlayerControllerComponent::StateIdle::pushableOwner(const PhysContact& contact) const {
  const ObjectHandle handle(contact.m_ownerId);
  // The sign of the edge index tells what the owner id names: negative, it is an actor's handle;
  // otherwise it is a polyline's, and the actor has to be found through that. He himself is
  // refused in both cases.
  if (contact.m_edgeIndex < 0) {
    Actor* actor = resolveActorHandle(handle);
    return actor != m_actor ? actor : nullptr;
  }
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(handle, contact.m_edgeIndex, polyline, edge);
  if (polyline == nullptr || edge == nullptr || polyline->getOwner() == m_actor) return nullptr;
  // only a harmless surface of something that moves: the ground itself has no owner
  const Tav_GameMaterial_Template* material =
      Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
  // An edge whose game material is not found counts as not pushable, like a harmful one.
  if (material == nullptr || !material->isHarmless()) return nullptr;
  return polyline->getOwner();
}

// Forgets the target and the time spent leaning. The force is reset only if there was a target, so
// calling this without a push leaves the physics' force alone. The cooldown keeps running, so
// changing targets does not bring the next push forward.
void Tav_PlayerControllerComponent::StateIdle::dropPush() {
  if (isSet(m_pushed) && m_physics != nullptr) m_physics->setForce(Vector2());
  m_pushed = ObjectHandle(0u);
  m_pushTime = 0.0f;
}

// Looks for something to lean on, keeps the lean alive through short gaps in contact, and sends a
// push event once he has leaned for m_pushDelay. Needs both physics and actor; without them only
// the timers run and the pushing flag is cleared.
void Tav_PlayerControllerComponent::StateIdle::updatePush(float dt) {
  const bool wasPushing = ground().isPushing();
  m_pushContactTime = decrease(m_pushContactTime, dt);
  m_pushCooldown = decrease(m_pushCooldown, dt);
  ground().setPushing(false);
  if (m_physics == nullptr || m_actor == nullptr) return;
  if (ground().isUTurning() && isSet(m_pushed)) m_physics->setForce(Vector2());
  const Tav_PlayerControllerComponent_Template& data = tuning();
  const std::int32_t d = input().getDirection();
  Actor* found = nullptr;
  // motionless: no speed, or held where he stands (a run pushing him against it moves him nowhere)
  const Vector2 speed = m_physics->getSpeed();
  const bool still = (speed.x == 0.0f && speed.y == 0.0f) || m_physics->getLastMove().length() < 1e-3f;
  // A push starts only from standing still, but one already going on may continue while he moves,
  // since what he pushes can give way and let him walk after it.
  if (isSide(d) && (still || wasPushing)) {
    const float angle = m_actor->getAngle();
    // His own right axis, turned round for a left input. At angle 0, left gives (-1, 0); on a
    // slope the direction follows his tilt.
    const Vector2 push = Vector2(std::cos(angle), std::sin(angle)) * (d == kDirRight ? 1.0f : -1.0f);
    const Vector2 at(m_actor->getPos().x, m_actor->getPos().y);
    // what his body touches a hair ahead: held against it, the physics' own sweep has gone nowhere
    PhysContactList contacts = m_physics->getContacts();
    if (PhysWorld* world = PhysWorld::instance()) {
      PhysShapeCircle body(m_physics->getScaledRadius());
      const Vector2 ahead = at + push * kPushProbe;
      PhysContactList touched;
      // Start and end are the same point, so this tests one place and not a path.
      world->collideBodies(ahead, ahead, &body, kPushBodyMask, touched, angle, m_actor->getPos().z);
      // The physics' own contacts come first in the list. The ones found ahead only fill the room
      // that is left, and are dropped once it is full.
      for (std::uint32_t i = 0; i < touched.m_count && !contacts.isFull(); ++i)
        contacts.append(touched.m_contacts[i]);
    }
    for (std::uint32_t i = 0; i < contacts.m_count && found == nullptr; ++i) {
      const PhysContact& contact = contacts.m_contacts[i];
      // not behind him, nor what he stands on
      if ((contact.m_point - at).dot(push) <= 0.0f) continue;
      if (contact.m_edgeIndex >= 0 && contact.m_ownerId == m_physics->getPolylineHandle()) continue;
      // The angle between the lean and the contact normal, which points from him into the other
      // body; head on it is 0. Leaning along (1, 0) on a normal of (0.8, 0.6) gives acos(0.8),
      // about 0.64 radians. The clamp guards acos against rounding.
      const float between = std::acos(std::clamp(contact.m_normal.dot(push), -1.0f, 1.0f));
      if (between > data.m_pushMaxAngle) continue;
      found = pushableOwner(contact);
    }
  }
  if (found != nullptr) {
    ground().setPushing(true);
    // Three steps of grace: contact lost for a frame or two does not reset the time he has been
    // leaning.
    m_pushContactTime = Tav_HeroStep::stepsTime(3.0f);
    // A different target starts the lean from zero. dropPush clears the old handle too, so the new
    // one must be stored after it.
    if (found->getHandle() != m_pushed) {
      dropPush();
      m_pushed = found->getHandle();
    }
  } else if (m_pushContactTime == 0.0f || !isSet(m_pushed)) {
    dropPush();
    return;
  }
  // leaning long enough: a push toward where he faces, then a wait before the next
  m_pushTime = std::min(m_pushTime + dt, data.m_pushDelay);
  // The handle is resolved anew each time, since the target may have gone while he leaned. The
  // lean time is capped at m_pushDelay and stays full after a push, so from then on only the
  // cooldown spaces the pushes: with a delay of 0.5 and a repeat of 0.3, the first comes after 0.5
  // and the next ones 0.3 apart.
  Actor* target = resolveActorHandle(m_pushed);
  if (target == nullptr || m_pushTime < data.m_pushDelay || m_pushCooldown > 0.0f) return;
  EventPushForce event;
  event.setSender(m_actor->getHandle());
  const float facing = m_actor->isFlipped() ? -1.0f : 1.0f;
  const float angle = m_actor->getAngle();
  event.m_force = Vector2(std::cos(angle), std::sin(angle)) * (facing * data.m_pushForce);
  target->onEvent(&event);
  if (found != nullptr) m_pushCooldown = data.m_pushRepeatDelay;
}

// hanging from standing
bool Tav_PlayerControllerComponent::StateIdle::canHangFromStanding() const {
  // Without physics his speed counts as 0 and does not stand in the way of the hang.
  const float speed = m_physics != nullptr ? m_physics->getSpeed().length() : 0.0f;
  return ledge().isEdgeEndAhead() && speed < tuning().m_hangFromStandingMaxSpeed &&
         (body().getFlags() & (kFlagSprint | kFlagPowerRun | kFlagSlide)) == 0;
}

// Nothing is changed until a spot has been found, so on failure he simply goes on standing. The
// record is stored before the change of state, so that it is there for the state that follows.
bool Tav_PlayerControllerComponent::StateIdle::tryHangFromStanding() {
  Tav_HeroHang::HangRecord record;
  if (!ledge().findHangFromStanding(life().isOutsideCameraLimiter(), record)) return false;
  hang().setHangRecord(record);
  ground().endUTurn();
  ledge().setEdgeEndAhead(ledge().findEdgeEndAhead());
  changeState(states().idleToHang());
  return true;
}

// ---- StateJump ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateJump::onEnter() {
  Tav_State::onEnter();
  m_rising = true;
  m_extraTimer = 0.0f;
  // During a U-turn the facing request is still needed to finish the turn, so it is kept.
  if (!ground().isUTurning()) ground().resetFacingRequest();
  m_released = false;
  startJump();
  // Comes after startJump on purpose: whether this jump gets extra time is decided by the
  // allowance as it stood on entry, not by the one given here.
  air().allowJumpGravityMode();
  changeMode(kModeNormal);
  // For one frame the edge test is off. He may still be touching the ground he jumps from, and
  // would otherwise land at once.
  m_justStarted = true;
  m_landingKind = Tav_HeroLandingKind::Level;
  m_minHoldTimer = tuning().m_jumpMinHoldTime;
  m_timeRising = 0.0f;
}

// Throws him, either by an impulse that was waiting or by the jump itself. Both onEnter and
// restart use it, so it sets back the released and just-started flags on its own.
void Tav_PlayerControllerComponent::StateJump::startJump() {
  const std::uint16_t flags = body().getFlags();
  const Vector2 impulse = impulses().getPendingImpulseDirection();
  const bool pending = impulse.x != 0.0f || impulse.y != 0.0f;
  // The acrobatic counter goes back only for a plain jump: window run out, no turn, no slide or
  // power run, and no impulse direction waiting. Any one of these opens the window again and keeps
  // the count.
  if (air().getAcrobaticWindow() == 0.0f && !ground().isUTurning() &&
      (flags & (kFlagSlide | kFlagPowerRun)) == 0 && !pending) {
    air().resetAcrobaticCounter();
  } else {
    air().startAcrobaticWindow();
  }
  if (ground().isUTurning() && ground().getUTurnKind() == Tav_HeroGroundMoves::kUTurnNone)
    ground().endUTurn();
  m_released = false;
  m_justStarted = true;
  effects().playJumpFx();
  if (impulses().hasPendingImpulse()) {
    // a bounce or a wind tunnel waiting for the jump launches him in its place
    m_rising = false;
    // He counts as already released and no longer rising, so the hold rules cannot stretch the
    // flight and the hover test need not wait for the buttons. Returning early also leaves out the
    // jump's impulse and its extra time.
    m_released = true;
    impulses().applyPendingImpulse();
    m_bounceStarted = true;
    m_bounceElapsed = 0.0f;
    return;
  }
  m_bounceStarted = false;
  // Holds for one throw only: it is used up here, and onExit clears it if an impulse took the
  // jump's place.
  if (m_skipImpulse) {
    m_skipImpulse = false;
  } else {
    // the air moves make the jump, the ledge shapes one from a hang, the air moves throw him
    if (Tav_HeroAirMoves::Jump jump; air().beginJump(jump)) {
      // A jump out of a hang gets its shape from the ledge; the slide or compact profile scales it
      // only when the ledge does not take it.
      if (!ledge().applyHangJumpHorizontal(jump.impulse, jump.up)) air().scaleJumpByProfile(jump);
      air().launchJump(jump);
    }
    const float extra = tuning().m_jumpExtraTime;
    if (air().isJumpGravityAllowed() && extra > 0.0f) {
      // the jump's extra time bounds how long the state holds once the rise is over; gravity stays
      m_extraTimer = extra;
      gravity().setMode(Tav_HeroGravity::kJumpExtra, 1.0f);
    }
  }
}

void Tav_PlayerControllerComponent::StateJump::onExit() {
  // Back to neutral, so the profile of a slide or compact jump does not scale a later one.
  air().setJumpProfile(1.0f, 1.0f, 0.0f);
  effects().forgetJumpFx();
  PlayerControllerState* next = enteringState();
  if (next == &states().idle()) {
    ground().setCompactShape(false);
    air().startFallLanding();
  }
  // A turn begun in the air carries on only into the two hit states; everywhere else it ends with
  // the jump.
  if (next != &states().hitRelease() && next != &states().hitPrepare()) ground().endUTurn();
  if (m_bounceStarted) endBounceMotion();
  air().clearWallRunJump();
  m_justStarted = false;
  m_skipImpulse = false;
  // Not zero means this jump was given extra time, used up or not. The allowance goes with it, and
  // a later jump has none until a state's entry gives it back.
  if (m_extraTimer != 0.0f) {
    air().clearJumpGravityAllowance();
    m_extraTimer = 0.0f;
  }
  // Does nothing if another gravity mode has taken over in the meantime.
  gravity().clearMode(Tav_HeroGravity::kJumpExtra);
}

// Begins a new jump without leaving the state, so onExit and onEnter do not run and their resets
// are repeated here. The animation has to be started by hand for the same reason.
void Tav_PlayerControllerComponent::StateJump::restart() {
  m_rising = true;
  m_minHoldTimer = tuning().m_jumpMinHoldTime;
  m_timeRising = 0.0f;
  air().setJumpProfile(1.0f, 1.0f, 0.0f);
  startJump();
  playAnimation(getAnimId());
}

// True when he is still rising and what he touches lies ahead of his sideways motion. A sideways
// speed of 2 with summed normals of 0.5 along the same axis gives 1, so he is blocked; normals of
// -0.5 lie behind him and give false. Without sideways speed nothing can push him back.
bool Tav_PlayerControllerComponent::StateJump::isPushedBack() const {
  if (m_physics == nullptr || fallSpeed() >= 0.0f) return false;
  const Vector2 side = gravity().getSideAxis();
  const float way = m_physics->getSpeed().dot(side);
  if (way == 0.0f) return false;
  Vector2 sum;
  const PhysContactList& contacts = m_physics->getContacts();
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) sum = sum + contacts.m_contacts[i].m_normal;
  // the contact normals point from him into what he touches
  return sum.dot(side) * way > 0.0f;
}

// The hang is tested before the edge and the wall slide, so a spot to hold wins over both. A jump
// pressed again or off a wall is handled inside this state and returns false, since the state does
// not change.
bool Tav_PlayerControllerComponent::StateJump::checkStateChange(float dt) {
  if (checkHitAndBounce()) return true;
  if (combat().tryStartAttack()) return true;
  if (Tav_HeroHang::HangRecord spot; hang().findHangSpot(life().isOutsideCameraLimiter(), spot)) {
    changeState(states().of(hang().startHang(spot)));
    return true;
  }
  if (!m_justStarted) {
    if (input().isJumpBuffered() && air().getFallGraceTime() > 0.0f) {
      // jumped again just after leaving the ground: the jump starts over in place
      restart();
      return false;
    }
    if (input().isJumpBuffered() && wallJump(air(), false)) {
      m_released = false;
      return false;
    }
    if (isOnEdge()) {
      changeState(states().idle());
      return true;
    }
  }
  const float lock = air().getAirControlLock();
  // Hovering needs the buttons to have been let go since the last throw, a control lock that is
  // over or only partial, and a rise that has ended.
  if (m_released && (lock == 0.0f || air().isAirControlLockPartial()) && fallSpeed() >= 0.0f &&
      (air().canStartHover() || air().canHoverHold())) {
    changeState(states().helicopter());
    return true;
  }
  if (!m_justStarted && air().findWallForSlide()) {
    changeState(states().wallSlide());
    return true;
  }
  // he holds the jump while he rises, turns or plays its animation
  const bool holds = m_rising || (ground().isUTurning() && !ground().isUTurnCompleted()) ||
                     (m_animated != nullptr && !animationDone());
  // While he holds the jump, the extra time runs only once the rise is over. With 0.1 left and
  // steps of 0.04 it goes to 0.06, 0.02 and then below zero, and the third step lets the fall test
  // through. Being pushed back skips the wait.
  if (holds && !isPushedBack()) {
    if (m_rising || m_extraTimer == 0.0f) return false;
    m_extraTimer -= dt;
    if (m_extraTimer > 0.0f) return false;
  }
  // the fall takes over once he comes down
  if (fallSpeed() <= 0.0f && !isPushedBack()) return false;
  changeState(states().falling());
  // Handed over after the change, since the fall's onEnter sets its own m_released to false.
  states().falling().setReleased(m_released);
  return true;
}

void Tav_PlayerControllerComponent::StateJump::update(float dt) {
  // A wall jump throws him anew, so the rest of this frame's steering and hold timing is left out.
  if (input().isJumpBuffered() && !m_justStarted && wallJump(air(), false)) return;
  air().applyAirControl();
  const Tav_HeroInputRoad::InputBlock& block = input().getBlock();
  // Stays true once both buttons have been up together; only a new throw sets it back.
  if (!m_released) m_released = block.jumpHeld == 0 && block.hoverHeld == 0;
  if (m_rising) {
    const Tav_PlayerControllerComponent_Template& data = tuning();
    // The rise ends when he starts to come down, or on a release between the shortest and the
    // longest hold. With 0.1 and 0.4, letting go at 0.05 takes effect once 0.1 has passed, while
    // letting go at 0.5 changes nothing and the rise runs out by itself.
    if (fallSpeed() > 0.0f ||
        (m_released && m_minHoldTimer == 0.0f && m_timeRising < data.m_jumpMaxHoldTime)) {
      m_rising = false;
    } else {
      m_minHoldTimer = decrease(m_minHoldTimer, dt);
      m_timeRising += dt;
      air().dampJumpRise();
    }
  }
  if (!m_justStarted) stompEnemiesBelow(air());
  if (!ground().isUTurning() || ground().isUTurnCompleted())
    m_landingKind = landingKindFor(input().getDirection());
  m_justStarted = false;
  if (m_bounceStarted) updateBounceMotion(dt);
}

// Carries him through a bounce or wind tunnel flight by moving his position directly. With no
// offset to cover, only the wind tunnel's time is counted down.
void Tav_PlayerControllerComponent::StateJump::updateBounceMotion(float dt) {
  Tav_HeroImpulses::Impulse& impulse = impulses().impulse();
  const Vector2 offset = impulse.targetOffset;
  if (offset.x == 0.0f && offset.y == 0.0f) {
    // no way to steer: a wind tunnel's flight without offset counts down its time
    impulse.windTunnelFlightTime = decrease(impulse.windTunnelFlightTime, dt);
    if (impulse.windTunnelFlightTime == 0.0f) endBounceMotion();
    return;
  }
  // A flight time of 0 makes t and both shares 0, so he is not moved and the motion ends in the
  // same call.
  const float total = impulse.flightTime;
  const float t = total > 0.0f ? std::min(m_bounceElapsed + dt, total) : 0.0f;
  // a quadratic ease over the flight: the displacement still owed shrinks as (1 - t / T)^2
  const float before = total > 0.0f ? 1.0f - m_bounceElapsed / total : 0.0f;
  const float after = total > 0.0f ? 1.0f - t / total : 0.0f;
  // The steps add up to exactly the whole offset, whatever the frame times. With a flight of 1, at
  // 0.5 and a step of 0.1, the shares are 0.5 and 0.4, and he moves 0.25 - 0.16 = 0.09 of the
  // offset.
  const Vector2 step = offset * (before * before - after * after);
  if (m_actor != nullptr) {
    const Vector3 at = m_actor->getPos();
    m_actor->setPos(Vector3(at.x + step.x, at.y + step.y, at.z));
  }
  m_bounceElapsed = t;
  if (t >= total) {
    // Cleared so that the displacement just completed is not applied again.
    impulse.targetOffset = Vector2();
    impulse.windTunnelFlightTime = 0.0f;
    endBounceMotion();
  }
}

// Runs when the flight is complete and also from onExit when something cuts it short. An exit
// speed of zero means none was given, and his present speed and gravity multiplier stay. The air
// speed limits come back in either case.
void Tav_PlayerControllerComponent::StateJump::endBounceMotion() {
  const Vector2 exit = impulses().impulse().windTunnelSpeeds;
  if (m_physics != nullptr && (exit.x != 0.0f || exit.y != 0.0f)) {
    m_physics->setSpeed(exit);
    m_physics->setGravityMultiplier(1.0f);
  }
  impulses().impulse().windTunnelSpeeds = Vector2();
  air().setAirSpeedLimits(true);
  m_bounceStarted = false;
  m_bounceElapsed = 0.0f;
}

void Tav_PlayerControllerComponent::StateJump::updateAnimInput() {
  setAnimInput(49, static_cast<float>(air().getAcrobaticCounter()));
  setAnimInput(36, static_cast<float>(static_cast<std::int32_t>(m_landingKind)));
  setAnimInput(50, m_extraTimer > 0.0f ? 1.0f : 0.0f);
  setAnimInput(46, scripted().isCarryingOnPedestal() ? 1.0f : 0.0f);
}

// ---- StateHelicopter ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHelicopter::onEnter() {
  air().allowJumpGravityMode();
  Tav_State::onEnter();
  // Keeps the wall jump and release tests out of the first check, before any update has read the
  // hover input.
  m_firstFrame = true;
  m_hoverStarted = false;
  m_hoverTime = 0.0f;
  air().endJumpGravityMode();
  air().setAirControlLock(0.0f, false);
  changeMode(kModeHover);
  air().startHoverLift();
}

bool Tav_PlayerControllerComponent::StateHelicopter::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  if (!m_firstFrame) {
    if (input().isJumpBuffered() && wallJump(air(), false)) return true;
    // m_hoverStarted is set while the input is not held, so this pair means he has let go and the
    // time allowed for it has run out. The cooldown is set before the fall begins, as the fall
    // tests for a hover too.
    if (m_hoverStarted && m_hoverTime == 0.0f) {
      // let go: he falls, and cannot hover again for a moment
      air().setHoverCooldown(tuning().m_hoverCooldownTime);
      changeMode(kModeNormal);
      changeState(states().falling());
      return true;
    }
  }
  if (combat().tryStartAttack()) return true;
  if (isOnEdge()) {
    changeMode(kModeNormal);
    changeState(states().idle());
    return true;
  }
  if (Tav_HeroHang::HangRecord spot; hang().findHangSpot(life().isOutsideCameraLimiter(), spot)) {
    changeState(states().of(hang().startHang(spot)));
    return true;
  }
  return stompEnemiesBelow(air());
}

void Tav_PlayerControllerComponent::StateHelicopter::update(float dt) {
  air().updateHoverMovement(dt);
  // Holding again cancels the countdown. After letting go, the full release time is set first and
  // counted down from the next update: 0.2 with steps of 0.1 reads 0.2, 0.1, 0, and then the check
  // ends the hover. A short slip off the button does not drop him.
  if (input().isHoverHeld()) {
    m_hoverStarted = false;
  } else if (m_hoverStarted) {
    m_hoverTime = decrease(m_hoverTime, dt);
  } else {
    m_hoverStarted = true;
    m_hoverTime = tuning().m_hoverReleaseTime;
  }
  m_firstFrame = false;
}

// ---- StateFalling ------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateFalling::onEnter() {
  Tav_State::onEnter();
  PlayerControllerState* previous = leavingState();
  changeMode(kModeNormal);
  if (m_physics != nullptr) {
    m_physics->setWallRun(false);
    m_physics->setWallRunLeavesOnConvexDown(true);
  }
  // Holds for one entry: a turn in progress is carried into the fall instead of being ended.
  if (m_skipFirstEffects) {
    m_skipFirstEffects = false;
  } else {
    ground().endUTurn();
  }
  m_firstFrame = true;
  m_landingKind = Tav_HeroLandingKind::Level;
  m_timeInState = 0.0f;
  // The tilt he starts with, against which updateAnimInput measures how far he has come upright.
  m_initialAngle = angleToGravity();
  // Unless he comes from a jump or from swimming, the first update leaves the landing kind alone
  // and does not take it from the input.
  m_holdMove = modes().getPrevious() != kModeSwim && previous != &states().jump();
  m_released = false;
}

void Tav_PlayerControllerComponent::StateFalling::onExit() {
  if (enteringState() == &states().idle()) air().startFallLanding();
  // Only a timed gravity ends with the fall; a different mode in force is not touched.
  gravity().clearMode(Tav_HeroGravity::kTimed);
  ground().setPowerRun(false);
  ground().setFacingFresh(false);
}

bool Tav_PlayerControllerComponent::StateFalling::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  if (combat().tryStartAttack()) return true;
  // On the first frame only hits, attacks, wall slides and stomps are tested. The edge he has just
  // left can therefore not send him straight back to the ground.
  if (!m_firstFrame) {
    if (isOnEdge()) {
      changeState(states().idle());
      return true;
    }
    // Three ways to jump in the air, in this order: off something that allows it, within the grace
    // time after leaving the ground, and off a wall. The first two put the profile back to
    // neutral.
    if (input().isJumpBuffered()) {
      if (m_landingKind == Tav_HeroLandingKind::OverJumpable) {
        air().setJumpProfile(1.0f, 1.0f, 0.0f);
        changeState(states().jump());
        air().startFallDelay();
        return true;
      }
      if (air().getFallGraceTime() > 0.0f) {
        air().setJumpProfile(1.0f, 1.0f, 0.0f);
        // The turn starts before the change, so that startJump finds him turning and keeps the
        // acrobatic count.
        if (modes().getPrevious() == kModeWallRun) ground().startUTurn(Tav_HeroGroundMoves::kUTurnGround);
        changeState(states().jump());
        return true;
      }
      if (wallJump(air(), false)) return true;
    }
    // Only hovering by a held button needs an earlier release; canStartHover is enough by itself.
    if (fallSpeed() >= 0.0f && (air().canStartHover() || (m_released && air().canHoverHold()))) {
      changeState(states().helicopter());
      return true;
    }
    if (Tav_HeroHang::HangRecord spot; hang().findHangSpot(life().isOutsideCameraLimiter(), spot)) {
      changeState(states().of(hang().startHang(spot)));
      return true;
    }
  }
  if (air().findWallForSlide()) {
    changeState(states().wallSlide());
    return true;
  }
  return stompEnemiesBelow(air());
}

void Tav_PlayerControllerComponent::StateFalling::update(float dt) {
  if (!ground().isFacingFresh()) ground().applyFacingRequest(air().isWallRunning());
  air().applyAirControl();
  if (m_holdMove && !m_firstFrame) m_holdMove = false;
  m_timeInState += dt;
  if (m_timeInState >= tuning().m_fallPowerRunTime) ground().setPowerRun(false);
  // What he touches is looked at first and wins: the input picks the landing kind only if the
  // contacts gave neither OverJumpable nor Pressed, and not in the middle of a turn.
  updateLandingKind();
  if (m_landingKind != Tav_HeroLandingKind::OverJumpable && m_landingKind != Tav_HeroLandingKind::Pressed &&
      (!ground().isUTurning() || ground().isUTurnCompleted()) && !m_holdMove) {
    m_landingKind = landingKindFor(input().getDirection());
  }
  const Tav_HeroInputRoad::InputBlock& block = input().getBlock();
  if (!m_released) m_released = block.jumpHeld == 0 && block.hoverHeld == 0;
  m_firstFrame = false;
}

// Sets the landing kind from his contacts. An owner that answers the query with a yes ends the
// search at once and wins over the ground pressing from below.
void Tav_PlayerControllerComponent::StateFalling::updateLandingKind() {
  if (m_physics == nullptr || m_actor == nullptr) return;
  const PhysContactList& contacts = m_physics->getContacts();
  const Vector2 down = gravity().getDir();
  // fallSpeed is negative on the way up, so -3 against a threshold of 1 counts as rising. Contacts
  // below him then do not count as pressing, though an owner can still allow a jump.
  const bool rising = -fallSpeed() > tuning().m_fallLandingCheckSpeed;
  bool pushed = false;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    const PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
    Actor* owner = polyline != nullptr ? polyline->getOwner() : nullptr;
    if (owner == m_actor) continue;
    if (owner != nullptr) {
      Tav_EventQueryCanJumpFromCurrent query;
      query.setSender(m_actor->getHandle());
      query.m_position = Vector2(m_actor->getPos().x, m_actor->getPos().y);
      owner->onEvent(&query);
      if (query.m_canJump != 0) {
        m_landingKind = Tav_HeroLandingKind::OverJumpable;
        return;
      }
    }
    // the contact normal points from him into the ground below
    if (!rising && contact.m_normal.dot(down) > 0.0f) pushed = true;
  }
  if (pushed) {
    m_landingKind = Tav_HeroLandingKind::Pressed;
  } else if (m_landingKind == Tav_HeroLandingKind::OverJumpable ||
             m_landingKind == Tav_HeroLandingKind::Pressed) {
    m_landingKind = Tav_HeroLandingKind::Level;
  }
}

// The unsigned angle between his feet and gravity's pull: 0 upright, about 3.14 upside down.
// Without a direction of gravity he counts as upright.
float Tav_PlayerControllerComponent::StateFalling::angleToGravity() const {
  const float angle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  const Vector2 down(std::sin(angle), -std::cos(angle));
  const Vector2 g = gravity().getDir();
  if (g.x == 0.0f && g.y == 0.0f) return 0.0f;
  return std::acos(std::clamp(down.dot(g), -1.0f, 1.0f));
}

// The progress is the part of the starting tilt already removed: from 2.0 down to 0.5 it is 1 -
// 0.25 = 0.75. A fall begun upright sends 1 directly, which also avoids dividing by zero.
void Tav_PlayerControllerComponent::StateFalling::updateAnimInput() {
  // 1 once he has turned upright again
  setAnimInput(37, m_initialAngle == 0.0f ? 1.0f : 1.0f - angleToGravity() / m_initialAngle);
  setAnimInput(36, static_cast<float>(static_cast<std::int32_t>(m_landingKind)));
}

}  // namespace ORV
