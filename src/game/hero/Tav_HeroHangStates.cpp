/*
 * Carries the hero from taking hold of a ledge corner, a character or a rope until he climbs up,
 * jumps, steps off or drops. The states share one pattern: events and update() set flags and keep
 * him on what he holds, and checkStateChange() reads those flags together with buffered input to
 * pick the next state. The hang part keeps the record, edge, polyline and partner across state
 * changes, so a state relies on what the one before it left there. A hang begun from standing runs
 * through StateIdleToHang into StateHanging, which then branches out; ropes are handled by
 * StateClimbing alone.
 */
#include "game/hero/Tav_HeroHangStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/events/Tav_HangEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLedge.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

/// The settle marker the hang animations carry.
bool isSettleMarker(Event* event) {
  // The cast gives null for other kinds of event, so callers can pass in whatever reaches their
  // onEvent().
  const auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
  return marker != nullptr && marker->m_name == NameId(Tav_HeroHang::kHangSettleMarker);
}

/// The angle that stands him upright against gravity.
float uprightAngle(const Tav_HeroGravity& gravity) {
  const Vector2 g = gravity.getDir();
  // Gravity (0, -1) gives atan2(0, 1) = 0, and gravity (1, 0) gives a quarter turn, pi/2.
  return std::atan2(g.x, -g.y);
}

/// From start toward end by the share t (0 to 1) of the shortest turn between them.
float turnToward(float start, float end, float t) { return start + angleDelta(start, end) * t; }

/// The hang's own angle (the wall he hangs on), or upright without a hang.
float hangAngle(const Tav_HeroGravity& gravity, const Tav_HeroHang& hang) {
  Vector2 point;
  // The upright angle is set first as the fallback, because the result of the call below is not
  // checked.
  float angle = uprightAngle(gravity);
  hang.getHangPointAndAngle(point, angle);
  return angle;
}

}  // namespace

// The accessors dereference these pointers without a check, so this has to run before the state's
// other methods use them.
void Tav_HeroHangState::takeParts(Tav_PlayerControllerComponent& hero) {
  Tav_State::takeParts(hero);
  m_hang = &hero.hang();
  m_ground = &hero.ground();
  m_air = &hero.air();
  m_ledge = &hero.ledge();
  m_effects = &hero.effects();
}

// The mode goes back to normal before the state changes. Callers return true straight after it, so
// that no later check asks for a second state.
void Tav_HeroHangState::dropToFall() {
  changeMode(Tav_PlayerControllerComponent::kModeNormal);
  changeState(states().falling());
}

// ---- StateIdleToHang ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateIdleToHang::onEnter() {
  Tav_State::onEnter();
  changeMode(kModeHanging);
  // The record must already describe the hang on entry, since this state does not search for one.
  hang().attachHang(hang().getHangRecord());
  m_elapsed = 0.0f;
  m_startAngle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  m_settled = false;
}

void Tav_PlayerControllerComponent::StateIdleToHang::onExit() {
  // he turns to face the wall he now hangs on
  if (enteringState() != &states().hanging() || m_actor == nullptr) return;
  // A hang on the start corner turns him right, one on the other corner left. Going on to a jump
  // or a fall skips this and keeps his facing.
  const bool flipped = !hang().getHangRecord().startCorner;
  if (m_actor->isFlipped() != flipped) ground().faceDirection(flipped ? kDirLeft : kDirRight);
}

bool Tav_PlayerControllerComponent::StateIdleToHang::checkStateChange(float /*dt*/) {
  // A handle that is set but no longer resolves counts as nothing held, so he drops if the actor
  // disappears.
  const bool heldActor = isSet(hang().getHangActor()) && resolveActorHandle(hang().getHangActor()) != nullptr;
  if (hang().getHangEdge() == -1 && !heldActor) {
    dropToFall();
    return true;
  }
  // The polyline matters only when he hangs on a ledge; a held actor needs none.
  if (!heldActor && resolvePolylineHandle(hang().getHangPolyline()) == nullptr) {
    dropToFall();
    return true;
  }
  // A buffered jump is taken once the animation's marker has come, without waiting for the
  // animation to end.
  if (m_settled && input().isJumpBuffered()) {
    changeState(states().of(hang().startHangJump()));
    return true;
  }
  if (!animationDone()) return false;
  changeState(states().hanging());
  return true;
}

void Tav_PlayerControllerComponent::StateIdleToHang::update(float dt) {
  // The cap makes the share end at exactly 1. With steps of 0.04 s the elapsed time runs 0.04,
  // 0.08, 0.1 and the turn stands at 40, 80 and 100 percent.
  m_elapsed = std::min(m_elapsed + dt, 0.1f);
  const float angle = turnToward(m_startAngle, hangAngle(gravity(), hang()), m_elapsed / 0.1f);
  hang().followHangPoint(dt, 0.1f, angle);
}

void Tav_PlayerControllerComponent::StateIdleToHang::onEvent(Event* event) {
  if (isSettleMarker(event)) m_settled = true;
}

void Tav_PlayerControllerComponent::StateIdleToHang::updateAnimInput() {
  setAnimInput(35, static_cast<float>(ledge().getEdgeEndAhead()));
}

// ---- StateHanging ------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHanging::onEnter() {
  Tav_State::onEnter();
  // An edge or an actor is already held when he comes from StateIdleToHang, which has set the mode
  // and attached him. A blend time of 1 lies past the 0.1 s limit, so update() skips the turn and
  // can settle him without the marker.
  if (hang().getHangEdge() != -1 || isSet(hang().getHangActor())) {
    // held already (from standing): no second blend
    m_blendTime = 1.0f;
    if (leavingState() == &states().idleToHang()) m_neutralInputSeen = false;
  } else {
    // A fresh catch attaches here and starts the blend at zero from his present angle. Letting go
    // with down stays blocked until the stick has been seen at rest.
    changeMode(kModeHanging);
    hang().attachHang(hang().getHangRecord());
    m_blendTime = 0.0f;
    m_startAngle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
    m_settled = false;
    m_justAttached = true;
    m_neutralInputSeen = false;
  }
  m_coopJumpRequest = false;
  m_climbUpRequest = false;
}

// The order matters. A hit comes first, then a partner's jump, then the loss of the hang, and his
// own input counts only once he has settled. What he holds is checked last, so a buffered jump or
// attack still works in the frame in which the held character refuses him or the corner turns.
bool Tav_PlayerControllerComponent::StateHanging::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  // Tested before the hang's validity, so he still jumps along if the hang has become invalid in
  // the same frame.
  if (m_coopJumpRequest) {
    changeState(states().of(hang().startHangJump()));
    return true;
  }
  if (!hang().isHangValid()) {
    dropToFall();
    return true;
  }
  const bool onCharacter = hang().isOnCharacter();
  if (m_settled) {
    // A partner hanging on him rules out the attack, but not the jump, the drop or the climb.
    const bool holdingPartner =
        hang().getCoopHangState() == Tav_HeroHang::kCoopPartnerOnHim && isSet(hang().getCoopPartner());
    if (input().isAttackBuffered() && !holdingPartner) {
      // Hanging mode is left before the attack is tried, so an attack that does not start ends in
      // a fall, not back in the hang.
      changeMode(kModeNormal);
      if (combat().tryStartAttack()) return true;
      changeState(states().falling());
      return true;
    }
    // Down held since the catch does nothing. He has to let the stick return to rest once and then
    // press down.
    if (m_neutralInputSeen && input().getDirection() == kDirDown) {
      // down lets go, sliding down the wall below when there is one; the hang may not be taken again at
      // once
      hang().startHangLeaveLock();
      if (onCharacter) {
        dropToFall();
      } else if (hang().findWallBelow()) {
        changeState(states().wallSlide());
      } else {
        dropToFall();
      }
      return true;
    }
    if (input().isJumpBuffered()) {
      changeState(states().of(hang().startHangJump()));
      return true;
    }
    // nobody climbs up onto what he hangs on
    if (m_climbUpRequest && !onCharacter && !hang().isHangTopBlocked()) {
      if (Actor* partner = holdingPartner ? resolveActorHandle(hang().getCoopPartner()) : nullptr;
          partner != nullptr && m_actor != nullptr) {
        // the partner hanging on him holds still while he climbs
        Tav_EventPlayLockAnim lock;
        lock.m_lock = 1;
        lock.m_facingRight = m_actor->isFlipped() ? 0 : 1;
        partner->onEvent(&lock);
      }
      changeState(states().hangToIdle());
      return true;
    }
  }
  if (onCharacter) {
    // held only as long as what he hangs on still lets him
    if (Actor* held = resolveActorHandle(hang().getHangActor()); held != nullptr && m_actor != nullptr) {
      // The query carries his own handle as sender, so a hero he hangs on can compare it with his
      // partner. StateHanging and StateClimbing both answer 4 to accept; any other answer drops
      // him.
      EventInteractionQuery query;
      query.setSender(m_actor->getHandle());
      held->onEvent(&query);
      if (query.m_answer != 4) {
        dropToFall();
        return true;
      }
    }
  }
  // Without a polyline there is no corner to test, and he stays in the hang.
  if (!isSet(hang().getHangPolyline())) return false;
  // the corner may have turned under his hands (a ledge on something that moves)
  switch (hang().hangCornerOutcome()) {
    case Tav_HeroHang::kCornerHolds:
      return false;
    case Tav_HeroHang::kCornerStandable:
      changeState(states().hangToStanding());
      return true;
    default:
      dropToFall();
      return true;
  }
}

void Tav_PlayerControllerComponent::StateHanging::update(float dt) {
  // This runs before the blend advances, so settling by time comes one update after the blend is
  // full. With steps of 0.05 s the blend fills in the second update and he settles in the third,
  // unless the marker comes sooner.
  if (!m_justAttached && !m_settled && m_blendTime >= 0.1f) m_settled = true;
  if (!m_neutralInputSeen) m_neutralInputSeen = input().getDirection() == kDirNone;
  float angle = hangAngle(gravity(), hang());
  if (m_blendTime < 0.1f) {
    m_blendTime = std::min(m_blendTime + dt, 0.1f);
    angle = turnToward(m_startAngle, angle, m_blendTime / 0.1f);
  }
  hang().followHangPoint(dt, 0.1f, angle);
  // The first update after a fresh catch ends here, with the motion history reset once he has
  // followed the hang point. Climb input is read from the next update on.
  if (m_justAttached) {
    m_justAttached = false;
    if (m_physics != nullptr) m_physics->resetMotionHistory();
    return;
  }
  // up, or toward the wall he faces, climbs
  m_climbUpRequest = false;
  // The request is worked out anew in each later update, so it lasts only while the direction is
  // held. Facing left, both up and left ask for the climb. Unlike down, a direction held since the
  // catch counts as soon as he has settled.
  const std::int32_t direction = input().getDirection();
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  const std::int32_t toward = flipped ? kDirLeft : kDirRight;
  if (direction == kDirUp || direction == toward) m_climbUpRequest = true;
}

void Tav_PlayerControllerComponent::StateHanging::onEvent(Event* event) {
  if (isSettleMarker(event)) m_settled = true;
  if (dynamic_cast<Tav_EventHangCoopJump*>(event) != nullptr) {
    // the hero he hangs on jumped off: he goes with him
    m_coopJumpRequest = true;
  } else if (auto* query = dynamic_cast<EventInteractionQuery*>(event)) {
    // hanging, he may be held by one partner
    const ObjectHandle partner = hang().getCoopPartner();
    // A free hero accepts whoever asks, and one with a partner accepts that partner again. For
    // others the answer is left as it came.
    if (!isSet(partner) || query->getSender() == partner) query->m_answer = 4;
  }
}

// ---- StateHangToIdle ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHangToIdle::onEnter() {
  Tav_State::onEnter();
  m_markerReached = false;
  m_landed = false;
  m_elapsed = 0.0f;
  m_startAngle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  hang().followHangPoint(0.0f, 0.0f, m_startAngle);
}

// Called once per climb, with m_landed as the guard, from update() at the marker, from a jump or
// from onExit(). The polyline, corner and position are read while the hang is still held, and the
// hang is then released even when there is no ledge to stand on.
void Tav_PlayerControllerComponent::StateHangToIdle::finishClimb() {
  PolyLine* polyline = resolvePolylineHandle(hang().getHangPolyline());
  const std::int32_t edgeIndex = hang().getHangEdge();
  Vector2 corner;
  float angle = 0.0f;
  const bool onLedge = hang().getHangPointAndAngle(corner, angle) && polyline != nullptr;
  const float position = hang().getRopePosition();
  hang().releaseHang();
  changeMode(kModeNormal);
  if (!onLedge || m_actor == nullptr || m_physics == nullptr) return;
  // he stands on the ledge, a body's width in from its corner
  const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(edgeIndex));
  // A position of 0.5 or more means the edge's end corner, where inward runs against the edge
  // direction. With direction (1, 0), corner (10, 3), position 1 and radius 0.5 he stands at (9.5,
  // 3).
  const Vector2 inward = position >= 0.5f ? edge.m_direction * -1.0f : edge.m_direction;
  const Vector2 standing = corner + inward * m_physics->getScaledRadius();
  m_actor->setPositionAndAngleFrom(Vector3(standing.x, standing.y, m_actor->getPos().z),
                                   uprightAngle(gravity()), m_owner);
  m_physics->stickToEdge(polyline, edgeIndex);
}

void Tav_PlayerControllerComponent::StateHangToIdle::onExit() {
  // A way out before the marker still has to release the hang and leave hanging mode.
  if (!m_landed) finishClimb();
  m_landed = true;
}

bool Tav_PlayerControllerComponent::StateHangToIdle::checkStateChange(float /*dt*/) {
  if (input().isJumpBuffered()) {
    // The climb is finished first, so the jump begins in normal mode and without the hang.
    if (!m_landed) finishClimb();
    m_landed = true;
    changeState(states().jump());
    return true;
  }
  // The climb goes on until the animation ends, or until an attack is buffered after the marker,
  // which cuts it short into idle. Once he has landed the hang is already released, so its
  // validity no longer counts.
  if (!animationDone() && (!m_markerReached || !input().isAttackBuffered())) {
    if (m_landed || hang().isHangValid()) return false;
    dropToFall();
    return true;
  }
  changeState(states().idle());
  return true;
}

void Tav_PlayerControllerComponent::StateHangToIdle::update(float dt) {
  // The flag is set in the same update that places him, so ground movement takes over at once and
  // the hang point is not followed again.
  if (m_markerReached && !m_landed) {
    m_landed = true;
    finishClimb();
  }
  if (m_landed) {
    ground().updateGroundMovement(dt, air().isWallRunning());
  } else {
    // Elapsed time grows after its use, so the first update has a share of 0; at 0.1 s he is
    // halfway upright.
    const float t = std::min(m_elapsed / 0.2f, 1.0f);
    hang().followHangPoint(dt, 0.1f, turnToward(m_startAngle, uprightAngle(gravity()), t));
  }
  m_elapsed += dt;
}

void Tav_PlayerControllerComponent::StateHangToIdle::onEvent(Event* event) {
  if (isSettleMarker(event)) m_markerReached = true;
}

// ---- StateHangToJump ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHangToJump::onEnter() {
  Tav_State::onEnter();
  m_time = 0.0f;
}

bool Tav_PlayerControllerComponent::StateHangToJump::checkStateChange(float /*dt*/) {
  if (m_time < kJumpDelay) return false;
  changeMode(kModeNormal);
  changeState(states().jump());
  return true;
}

void Tav_PlayerControllerComponent::StateHangToJump::update(float dt) {
  // Capping at kJumpDelay lets the test in checkStateChange() pass once the delay has run and
  // keeps the turn's share within 1.
  m_time = std::min(m_time + dt, kJumpDelay);
  // The wall's angle is read afresh in each update, so the turn starts from where the wall is now
  // if it moves.
  const float from = hangAngle(gravity(), hang());
  hang().followHangPoint(dt, 0.1f, turnToward(from, uprightAngle(gravity()), m_time / kJumpDelay));
}

// ---- StateHangToStanding -----------------------------------------------------------

void Tav_PlayerControllerComponent::StateHangToStanding::onEnter() {
  Tav_State::onEnter();
  m_markerReached = false;
}

bool Tav_PlayerControllerComponent::StateHangToStanding::checkStateChange(float /*dt*/) {
  const bool asked =
      input().isAttackBuffered() || input().isJumpBuffered() || input().getDirection() != kDirNone;
  // Input shortens the step only after the marker; without input he waits for the animation's end.
  if (!(m_markerReached && asked) && !animationDone()) return false;
  changeMode(kModeNormal);
  // He is snapped to the ground before isOnEdge() is asked, as that answer decides between idle
  // and falling. The cast gives both branches of the choice a common type.
  if (m_physics != nullptr) m_physics->snapToGround();
  changeState(isOnEdge() ? static_cast<PlayerControllerState&>(states().idle()) : states().falling());
  return true;
}

void Tav_PlayerControllerComponent::StateHangToStanding::update(float dt) {
  hang().followHangPoint(dt, 0.1f, hangAngle(gravity(), hang()));
}

void Tav_PlayerControllerComponent::StateHangToStanding::onEvent(Event* event) {
  if (isSettleMarker(event)) m_markerReached = true;
}

// ---- StateClimbing -----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateClimbing::onEnter() {
  Tav_State::onEnter();
  // Down already held on entry does not count as a new press, so it cannot drop him off the rope
  // he has just taken.
  m_downHeld = input().getDirection() == kDirDown;
  // In rope mode he is on the rope already and must not be attached a second time.
  if (modes().get() == kModeRope) {
    m_markerReached = true;
    return;
  }
  hang().attachRope(hang().getHangRecord());
  m_markerReached = false;
}

void Tav_PlayerControllerComponent::StateClimbing::jumpOffRope() {
  hang().startHangLeaveLock();
  changeMode(kModeNormal);
  if (m_physics != nullptr && m_actor != nullptr) {
    const Vector2 push = tuning().m_climbJumpOffImpulse;
    const float facing = m_actor->isFlipped() ? -1.0f : 1.0f;
    // The push replaces his speed. With a push of (3, 5), side axis (1, 0), gravity (0, -1) and a
    // facing to the left, the speed becomes (-3, 5).
    m_physics->setSpeed(gravity().getSideAxis() * (push.x * facing) - gravity().getDir() * push.y);
  }
  changeState(states().falling());
}

bool Tav_PlayerControllerComponent::StateClimbing::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  // climbing along a rope tells the front end which way he goes
  if (m_physics != nullptr) {
    // Speeds from -2 to 2 report nothing, so slow movement does not switch the direction: 3
    // reports right, 1.5 leaves it alone.
    const float sideways = m_physics->getSpeed().x;
    Tav_GameManager* game = Tav_GameManager::instance();
    Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr;
    if (host != nullptr && sideways > 2.0f)
      host->setRunDirection(Tav_GameFlowHost::kRunRight, Tav_GameFlowHost::kMoveDirectionHoldMs,
                            Tav_GameFlowHost::kFromMove);
    if (host != nullptr && sideways < -2.0f)
      host->setRunDirection(Tav_GameFlowHost::kRunLeft, Tav_GameFlowHost::kMoveDirectionHoldMs,
                            Tav_GameFlowHost::kFromMove);
  }
  const PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!hang().getRopeEdge(polyline, edge)) {
    dropToFall();
    return true;
  }
  // The flag stays set until update() has run once on the rope, so a jump buffered at the catch is
  // held back until then.
  if (!hang().isRopeJustAttached() && input().isJumpBuffered()) {
    changeState(states().of(hang().startHangJump()));
    return true;
  }
  // Reaching the end of a sliding rope throws him off without input, with a grace time set for the
  // fall.
  if (hang().isRopeSlide() && hang().isRopeAtEnd()) {
    air().setFallGraceTime(tuning().m_airTimeAfterLeavingGround);
    jumpOffRope();
    return true;
  }
  const bool down = input().getDirection() == kDirDown;
  // Down must go from released to held between two checks. Holding it gives one press, not one in
  // each frame.
  const bool newPress = down && !m_downHeld;
  m_downHeld = down;
  if (newPress) {
    // down at a vertical rope's end, once he has let go of the stick there, drops him
    const bool towardEnd = edge->m_direction.dot(gravity().getDir()) > 0.0f;
    // On a vertical rope the edge must also point along gravity: direction (0, -1) under gravity
    // (0, -1) gives 1 and passes. On other ropes it is enough that down has been released.
    if (hang().isRopeVertical() ? hang().isRopeDropAllowed() && towardEnd : hang().isRopeDownReleased()) {
      jumpOffRope();
      return true;
    }
  }
  // An attack waits until the impulse lock has run out. As in the ledge hang, one that does not
  // start ends in a fall.
  if (input().isAttackBuffered() && impulses().getImpulseLockTime() == 0.0f) {
    changeMode(kModeNormal);
    if (combat().tryStartAttack()) return true;
    changeState(states().falling());
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateClimbing::update(float dt) {
  hang().updateRopeClimbing(dt);
  // Cleared after the climbing step, so that step still sees a fresh catch.
  hang().clearRopeJustAttached();
}

void Tav_PlayerControllerComponent::StateClimbing::onExit() {
  Tav_State::onExit();
  // The turn is started by an animation marker and may still be running when he leaves, so it is
  // ended here for each way out.
  ground().endUTurn();
  effects().forgetLianaFx();
}

void Tav_PlayerControllerComponent::StateClimbing::onEvent(Event* event) {
  if (isSettleMarker(event)) m_markerReached = true;
  if (const auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    if (marker->m_name == NameId(Tav_HeroHang::kRopeTurnMarker))
      ground().startUTurn(Tav_HeroGroundMoves::kUTurnRope);
    if (marker->m_name == NameId(Tav_HeroHang::kRopeSwingMarker)) hang().sendRopeSwingImpulse();
  } else if (auto* query = dynamic_cast<EventInteractionQuery*>(event);
             query != nullptr && hang().isRopeLowEndReached()) {
    // with the rope's end in reach below him, someone may hang on him
    const ObjectHandle partner = hang().getCoopPartner();
    if (!isSet(partner) || query->getSender() == partner) query->m_answer = 4;
  }
}

void Tav_PlayerControllerComponent::StateClimbing::updateAnimInput() {
  setAnimInput(35, hang().isRopeAtEnd() ? 1.0f : 0.0f);
}

}  // namespace ORV
