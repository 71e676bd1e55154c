#include "game/hero/Tav_HeroHangStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/Tav_HangEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

/// The settle marker the hang animations carry.
bool isSettleMarker(Event* event) {
  const auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
  return marker != nullptr && marker->m_name == NameId(Tav_HeroHang::kHangSettleMarker);
}

/// The angle that stands him upright against gravity.
float uprightAngle(const Tav_PlayerControllerComponent& hero) {
  const Vector2 g = hero.gravity().getDir();
  return std::atan2(g.x, -g.y);
}

/// From start toward end by the share t (0 to 1) of the shortest turn between them.
float turnToward(float start, float end, float t) { return start + angleDelta(start, end) * t; }

/// The hang's own angle (the wall he hangs on), or upright without a hang.
float hangAngle(const Tav_PlayerControllerComponent& hero) {
  Vector2 point;
  float angle = uprightAngle(hero);
  hero.hang().getHangPointAndAngle(point, angle);
  return angle;
}

/// The hero lets go of what he holds and falls.
void dropToFall(Tav_PlayerControllerComponent& hero) {
  hero.modes().change(Tav_PlayerControllerComponent::kModeNormal);
  hero.changeState(&hero.stateFalling());
}

}  // namespace

// ---- StateIdleToHang ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateIdleToHang::onEnter() {
  Tav_State::onEnter();
  Tav_PlayerControllerComponent& owner = hero();
  owner.modes().change(kModeHanging);
  owner.hang().attachHang(owner.hang().getHangRecord());
  m_elapsed = 0.0f;
  m_startAngle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  m_settled = false;
}

void Tav_PlayerControllerComponent::StateIdleToHang::onExit() {
  // he turns to face the wall he now hangs on
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.getEnteringState() != &owner.stateHanging() || m_actor == nullptr) return;
  const bool flipped = !owner.hang().getHangRecord().startCorner;
  if (m_actor->isFlipped() != flipped) owner.ground().faceDirection(flipped ? kDirLeft : kDirRight);
}

bool Tav_PlayerControllerComponent::StateIdleToHang::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  const bool heldActor =
      isSet(owner.hang().getHangActor()) && resolveActorHandle(owner.hang().getHangActor()) != nullptr;
  if (owner.hang().getHangEdge() == -1 && !heldActor) {
    dropToFall(owner);
    return true;
  }
  if (!heldActor && resolvePolylineHandle(owner.hang().getHangPolyline()) == nullptr) {
    dropToFall(owner);
    return true;
  }
  if (m_settled && owner.input().isJumpBuffered()) {
    owner.hang().startHangJump();
    return true;
  }
  if (!animationDone()) return false;
  owner.changeState(&owner.stateHanging());
  return true;
}

void Tav_PlayerControllerComponent::StateIdleToHang::update(float dt) {
  m_elapsed = std::min(m_elapsed + dt, 0.1f);
  const float angle = turnToward(m_startAngle, hangAngle(hero()), m_elapsed / 0.1f);
  hero().hang().followHangPoint(dt, 0.1f, angle);
}

void Tav_PlayerControllerComponent::StateIdleToHang::onEvent(Event* event) {
  if (isSettleMarker(event)) m_settled = true;
}

void Tav_PlayerControllerComponent::StateIdleToHang::updateAnimInput() {
  setAnimInput(35, static_cast<float>(hero().ledge().getEdgeEndAhead()));
}

// ---- StateHanging ------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHanging::onEnter() {
  Tav_State::onEnter();
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.hang().getHangEdge() != -1 || isSet(owner.hang().getHangActor())) {
    // held already (from standing): no second blend
    m_blendTime = 1.0f;
    if (owner.getLeavingState() == &owner.stateIdleToHang()) m_neutralInputSeen = false;
  } else {
    owner.modes().change(kModeHanging);
    owner.hang().attachHang(owner.hang().getHangRecord());
    m_blendTime = 0.0f;
    m_startAngle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
    m_settled = false;
    m_justAttached = true;
    m_neutralInputSeen = false;
  }
  m_coopJumpRequest = false;
  m_climbUpRequest = false;
}

bool Tav_PlayerControllerComponent::StateHanging::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (m_coopJumpRequest) {
    owner.hang().startHangJump();
    return true;
  }
  if (!owner.hang().isHangValid()) {
    dropToFall(owner);
    return true;
  }
  const bool onCharacter = owner.hang().getCoopHangState() == 2 || owner.hang().getCoopHangState() == 3;
  if (m_settled) {
    const bool holdingPartner = owner.hang().getCoopHangState() == 1 && isSet(owner.hang().getCoopPartner());
    if (owner.input().isAttackBuffered() && !holdingPartner) {
      owner.modes().change(kModeNormal);
      if (owner.combat().tryStartAttack()) return true;
      owner.changeState(&owner.stateFalling());
      return true;
    }
    if (m_neutralInputSeen && owner.input().getDirection() == kDirDown) {
      // down lets go, sliding down the wall below when there is one; the hang may not be taken again at
      // once
      owner.hang().startHangLeaveLock();
      if (onCharacter) {
        dropToFall(owner);
      } else if (owner.hang().findWallBelow()) {
        owner.changeState(&owner.stateWallSlide());
      } else {
        dropToFall(owner);
      }
      return true;
    }
    if (owner.input().isJumpBuffered()) {
      owner.hang().startHangJump();
      return true;
    }
    // nobody climbs up onto what he hangs on
    if (m_climbUpRequest && !onCharacter && !owner.hang().isHangTopBlocked()) {
      if (Actor* partner = holdingPartner ? resolveActorHandle(owner.hang().getCoopPartner()) : nullptr;
          partner != nullptr && m_actor != nullptr) {
        // the partner hanging on him holds still while he climbs
        Tav_EventPlayLockAnim lock;
        lock.m_lock = 1;
        lock.m_facingRight = m_actor->isFlipped() ? 0 : 1;
        partner->onEvent(&lock);
      }
      owner.changeState(&owner.stateHangToIdle());
      return true;
    }
  }
  if (onCharacter) {
    // held only as long as what he hangs on still lets him
    if (Actor* held = resolveActorHandle(owner.hang().getHangActor());
        held != nullptr && m_actor != nullptr) {
      EventInteractionQuery query;
      query.setSender(m_actor->getHandle());
      held->onEvent(&query);
      if (query.m_answer != 4) {
        dropToFall(owner);
        return true;
      }
    }
  }
  if (!isSet(owner.hang().getHangPolyline())) return false;
  // the corner may have turned under his hands (a ledge on something that moves)
  switch (owner.hang().hangCornerOutcome()) {
    case Tav_HeroHang::kCornerHolds:
      return false;
    case Tav_HeroHang::kCornerStandable:
      owner.changeState(&owner.stateHangToStanding());
      return true;
    default:
      dropToFall(owner);
      return true;
  }
}

void Tav_PlayerControllerComponent::StateHanging::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  if (!m_justAttached && !m_settled && m_blendTime >= 0.1f) m_settled = true;
  if (!m_neutralInputSeen) m_neutralInputSeen = owner.input().getDirection() == kDirNone;
  float angle = hangAngle(owner);
  if (m_blendTime < 0.1f) {
    m_blendTime = std::min(m_blendTime + dt, 0.1f);
    angle = turnToward(m_startAngle, angle, m_blendTime / 0.1f);
  }
  owner.hang().followHangPoint(dt, 0.1f, angle);
  if (m_justAttached) {
    m_justAttached = false;
    if (m_stickToPolyline != nullptr) m_stickToPolyline->resetMotionHistory();
    return;
  }
  // up, or toward the wall he faces, climbs
  m_climbUpRequest = false;
  const std::int32_t direction = owner.input().getDirection();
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
    const ObjectHandle partner = hero().hang().getCoopPartner();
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
  hero().hang().followHangPoint(0.0f, 0.0f, m_startAngle);
}

void Tav_PlayerControllerComponent::StateHangToIdle::finishClimb() {
  Tav_PlayerControllerComponent& owner = hero();
  PolyLine* polyline = resolvePolylineHandle(owner.hang().getHangPolyline());
  const std::int32_t edgeIndex = owner.hang().getHangEdge();
  Vector2 corner;
  float angle = 0.0f;
  const bool onLedge = owner.hang().getHangPointAndAngle(corner, angle) && polyline != nullptr;
  const float position = owner.hang().getRopePosition();
  owner.hang().releaseHang();
  owner.modes().change(kModeNormal);
  if (!onLedge || m_actor == nullptr || m_stickToPolyline == nullptr) return;
  // he stands on the ledge, a body's width in from its corner
  const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(edgeIndex));
  const Vector2 inward = position >= 0.5f ? edge.m_direction * -1.0f : edge.m_direction;
  const Vector2 standing = corner + inward * m_stickToPolyline->getScaledRadius();
  m_actor->setPositionAndAngleFrom(Vector3(standing.x, standing.y, m_actor->getPos().z), uprightAngle(owner),
                                   &owner);
  m_stickToPolyline->stickToEdge(polyline, edgeIndex);
}

void Tav_PlayerControllerComponent::StateHangToIdle::onExit() {
  if (!m_landed) finishClimb();
  m_landed = true;
}

bool Tav_PlayerControllerComponent::StateHangToIdle::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.input().isJumpBuffered()) {
    if (!m_landed) finishClimb();
    m_landed = true;
    owner.changeState(&owner.stateJump());
    return true;
  }
  if (!animationDone() && (!m_markerReached || !owner.input().isAttackBuffered())) {
    if (m_landed || owner.hang().isHangValid()) return false;
    dropToFall(owner);
    return true;
  }
  owner.changeState(&owner.stateIdle());
  return true;
}

void Tav_PlayerControllerComponent::StateHangToIdle::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  if (m_markerReached && !m_landed) {
    m_landed = true;
    finishClimb();
  }
  if (m_landed) {
    owner.ground().updateGroundMovement(dt);
  } else {
    const float t = std::min(m_elapsed / 0.2f, 1.0f);
    owner.hang().followHangPoint(dt, 0.1f, turnToward(m_startAngle, uprightAngle(owner), t));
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
  Tav_PlayerControllerComponent& owner = hero();
  owner.modes().change(kModeNormal);
  owner.changeState(&owner.stateJump());
  return true;
}

void Tav_PlayerControllerComponent::StateHangToJump::update(float dt) {
  m_time = std::min(m_time + dt, kJumpDelay);
  Tav_PlayerControllerComponent& owner = hero();
  const float from = hangAngle(owner);
  owner.hang().followHangPoint(dt, 0.1f, turnToward(from, uprightAngle(owner), m_time / kJumpDelay));
}

// ---- StateHangToStanding -----------------------------------------------------------

void Tav_PlayerControllerComponent::StateHangToStanding::onEnter() {
  Tav_State::onEnter();
  m_markerReached = false;
}

bool Tav_PlayerControllerComponent::StateHangToStanding::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  const bool asked = owner.input().isAttackBuffered() || owner.input().isJumpBuffered() ||
                     owner.input().getDirection() != kDirNone;
  if (!(m_markerReached && asked) && !animationDone()) return false;
  owner.modes().change(kModeNormal);
  if (m_stickToPolyline != nullptr) m_stickToPolyline->snapToGround();
  owner.changeState(owner.isOnEdge() ? static_cast<PlayerControllerState*>(&owner.stateIdle())
                                     : &owner.stateFalling());
  return true;
}

void Tav_PlayerControllerComponent::StateHangToStanding::update(float dt) {
  hero().hang().followHangPoint(dt, 0.1f, hangAngle(hero()));
}

void Tav_PlayerControllerComponent::StateHangToStanding::onEvent(Event* event) {
  if (isSettleMarker(event)) m_markerReached = true;
}

// ---- StateClimbing -----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateClimbing::onEnter() {
  Tav_State::onEnter();
  Tav_PlayerControllerComponent& owner = hero();
  m_downHeld = owner.input().getDirection() == kDirDown;
  if (owner.modes().get() == kModeRope) {
    m_markerReached = true;
    return;
  }
  owner.hang().attachRope(owner.hang().getHangRecord());
  m_markerReached = false;
}

void Tav_PlayerControllerComponent::StateClimbing::jumpOffRope() {
  Tav_PlayerControllerComponent& owner = hero();
  owner.hang().startHangLeaveLock();
  owner.modes().change(kModeNormal);
  if (m_stickToPolyline != nullptr && m_actor != nullptr) {
    const Vector2 push = tuning().m_climbJumpOffImpulse;
    const float facing = m_actor->isFlipped() ? -1.0f : 1.0f;
    m_stickToPolyline->setSpeed(owner.gravity().getSideAxis() * (push.x * facing) -
                                owner.gravity().getDir() * push.y);
  }
  owner.changeState(&owner.stateFalling());
}

bool Tav_PlayerControllerComponent::StateClimbing::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  // climbing along a rope tells the front end which way he goes
  if (m_stickToPolyline != nullptr) {
    const float sideways = m_stickToPolyline->getSpeed().x;
    Tav_GameManager* game = Tav_GameManager::instance();
    Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr;
    if (host != nullptr && sideways > 2.0f) host->setRunDirection(2, 800, 1);
    if (host != nullptr && sideways < -2.0f) host->setRunDirection(4, 800, 1);
  }
  const PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!owner.hang().getRopeEdge(polyline, edge)) {
    dropToFall(owner);
    return true;
  }
  if (!owner.hang().isRopeJustAttached() && owner.input().isJumpBuffered()) {
    owner.hang().startHangJump();
    return true;
  }
  if (owner.hang().isRopeSlide() && owner.hang().isRopeAtEnd()) {
    owner.air().setFallGraceTime(tuning().m_airTimeAfterLeavingGround);
    jumpOffRope();
    return true;
  }
  const bool down = owner.input().getDirection() == kDirDown;
  const bool newPress = down && !m_downHeld;
  m_downHeld = down;
  if (newPress) {
    // down at a vertical rope's end, once he has let go of the stick there, drops him
    const bool towardEnd = edge->m_direction.dot(owner.gravity().getDir()) > 0.0f;
    if (owner.hang().isRopeVertical() ? owner.hang().isRopeDropAllowed() && towardEnd
                                      : owner.hang().isRopeDownReleased()) {
      jumpOffRope();
      return true;
    }
  }
  if (owner.input().isAttackBuffered() && owner.impulses().getImpulseLockTime() == 0.0f) {
    owner.modes().change(kModeNormal);
    if (owner.combat().tryStartAttack()) return true;
    owner.changeState(&owner.stateFalling());
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateClimbing::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  owner.hang().updateRopeClimbing(dt);
  owner.hang().clearRopeJustAttached();
}

void Tav_PlayerControllerComponent::StateClimbing::onExit() {
  Tav_State::onExit();
  hero().ground().endUTurn();
  hero().effects().forgetLianaFx();
}

void Tav_PlayerControllerComponent::StateClimbing::onEvent(Event* event) {
  if (isSettleMarker(event)) m_markerReached = true;
  Tav_PlayerControllerComponent& owner = hero();
  if (const auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    if (marker->m_name == NameId(Tav_HeroHang::kRopeTurnMarker)) owner.ground().startUTurn(5);
    if (marker->m_name == NameId(Tav_HeroHang::kRopeSwingMarker)) owner.hang().sendRopeSwingImpulse();
  } else if (auto* query = dynamic_cast<EventInteractionQuery*>(event);
             query != nullptr && owner.hang().isRopeLowEndReached()) {
    // with the rope's end in reach below him, someone may hang on him
    const ObjectHandle partner = owner.hang().getCoopPartner();
    if (!isSet(partner) || query->getSender() == partner) query->m_answer = 4;
  }
}

void Tav_PlayerControllerComponent::StateClimbing::updateAnimInput() {
  setAnimInput(35, hero().hang().isRopeAtEnd() ? 1.0f : 0.0f);
}

}  // namespace ORV
