#include "game/hero/Tav_HeroGroundAirStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

namespace {

/// Below this ground speed the standing animation plays instead of the run.
constexpr float kWalkAnimSpeed = 0.3f;
/// The run the light component plays above that speed.
constexpr NameId kWalkAnim = NameId::fromCString("Walk");

/// How he lands by the input: 0 with it up, 2 with it down, else 1.
std::int32_t landingKindFor(std::int32_t direction) {
  if (direction == Tav_PlayerControllerComponent::kDirUp) return 0;
  return direction == Tav_PlayerControllerComponent::kDirDown ? 2 : 1;
}

}  // namespace

// ---- StateIdle ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateIdle::onEnter() {
  m_playing = getAnimId();
  Tav_State::onEnter();
  Tav_PlayerControllerComponent& owner = hero();
  // landing without a direction puts sprinting off for a while
  const Vector2 move = owner.getMoveInput();
  if (!owner.wasOnGroundLastFrame() && move.x == 0.0f && move.y == 0.0f) owner.blockSprint();
  m_jumped = true;
}

bool Tav_PlayerControllerComponent::StateIdle::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.tryStartAttack()) return true;
  if (m_jumped || !owner.isJumpBuffered()) {
    if (owner.isOnEdge()) return false;
    // the hero left the ground: a jump may still start from it for a moment
    owner.setFallGraceTime(tuning().m_airTimeAfterLeavingGround);
    owner.changeState(&owner.stateFalling());
    return true;
  }
  owner.changeState(&owner.stateJump());
  return true;
}

void Tav_PlayerControllerComponent::StateIdle::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  owner.updateGroundMovement(dt);
  m_jumped = false;
  // standing or running: the animated component's tree picks its own by the
  // speed; the light component is told
  if (m_animated != nullptr) return;
  const bool running =
      m_stickToPolyline != nullptr && m_stickToPolyline->getSpeed().length() > kWalkAnimSpeed;
  const NameId wanted = running ? kWalkAnim : getAnimId();
  if (wanted != m_playing) {
    m_playing = wanted;
    playAnimation(wanted);
  }
}

void Tav_PlayerControllerComponent::StateIdle::updateAnimInput() {
  setAnimInput(35, hero().isEdgeEndAhead() ? 1.0f : 0.0f);
  setAnimInput(45, flagInput(kFlagSlide));
  setAnimInput(47, flagInput(kFlagInputLock));
  setAnimInput(48, flagInput(kFlagAltShape));
}

// ---- StateJump ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateJump::onEnter() {
  Tav_State::onEnter();
  m_rising = true;
  startJump();
  m_minHoldTimer = tuning().m_jumpMinHoldTime;
  m_timeRising = 0.0f;
  m_landingKind = 1;
}

void Tav_PlayerControllerComponent::StateJump::startJump() {
  m_released = false;
  m_justStarted = true;
  // a bounce or a wind tunnel waiting for the jump launches him in its place
  if (hero().hasPendingImpulse()) {
    hero().applyPendingImpulse();
    return;
  }
  hero().performJump();
}

void Tav_PlayerControllerComponent::StateJump::restart() {
  m_rising = true;
  m_minHoldTimer = tuning().m_jumpMinHoldTime;
  m_timeRising = 0.0f;
  startJump();
  playAnimation(getAnimId());
}

bool Tav_PlayerControllerComponent::StateJump::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.tryStartAttack()) return true;
  if (HangRecord spot; owner.findHangSpot(spot)) {
    owner.startHang(spot);
    return true;
  }
  if (!m_justStarted) {
    if (owner.isJumpBuffered() && owner.getFallGraceTime() > 0.0f) {
      // jumped again just after leaving the ground: the jump starts over in place
      restart();
      return false;
    }
    if (owner.isOnEdge()) {
      owner.changeState(&owner.stateIdle());
      return true;
    }
  }
  // the rise is over once the hero comes down
  if (!m_justStarted && !m_rising && fallSpeed() > 0.0f) {
    owner.changeState(&owner.stateFalling());
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateJump::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  owner.applyAirControl();
  if (!m_released) m_released = owner.getInput().jumpHeld == 0 && owner.getInput().hoverHeld == 0;
  if (m_rising) {
    const Tav_PlayerControllerComponent_Template& data = tuning();
    if (fallSpeed() > 0.0f ||
        (m_released && m_minHoldTimer == 0.0f && m_timeRising < data.m_jumpMaxHoldTime)) {
      m_rising = false;
    } else {
      m_minHoldTimer = m_minHoldTimer > dt ? m_minHoldTimer - dt : 0.0f;
      m_timeRising += dt;
      owner.dampJumpRise();
    }
  }
  m_landingKind = landingKindFor(owner.getInputDirection());
  m_justStarted = false;
}

void Tav_PlayerControllerComponent::StateJump::updateAnimInput() {
  setAnimInput(36, static_cast<float>(m_landingKind));
  setAnimInput(49, static_cast<float>(hero().getAcrobaticCounter()));
}

// ---- StateHelicopter ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHelicopter::onEnter() {
  Tav_State::onEnter();
  hero().setMovementMode(kModeHover);
}

bool Tav_PlayerControllerComponent::StateHelicopter::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.tryStartAttack()) return true;
  owner.setMovementMode(kModeNormal);
  owner.changeState(owner.isOnEdge() ? static_cast<PlayerControllerState*>(&owner.stateIdle())
                                     : &owner.stateFalling());
  return true;
}

void Tav_PlayerControllerComponent::StateHelicopter::update(float /*dt*/) { hero().applyAirControl(); }

// ---- StateFalling ------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateFalling::onEnter() {
  Tav_State::onEnter();
  m_landingKind = 1;
  m_initialAngle = angleToGravity();
  if (m_stickToPolyline != nullptr) m_stickToPolyline->m_fallHold = 1;
  m_firstFrame = true;
}

bool Tav_PlayerControllerComponent::StateFalling::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.tryStartAttack()) return true;
  if (m_firstFrame) return false;
  if (owner.isOnEdge()) {
    owner.changeState(&owner.stateIdle());
    return true;
  }
  if (owner.isJumpBuffered() && owner.getFallGraceTime() > 0.0f) {
    owner.changeState(&owner.stateJump());
    return true;
  }
  if (HangRecord spot; owner.findHangSpot(spot)) {
    owner.startHang(spot);
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateFalling::onExit() {
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.getEnteringState() == &owner.stateIdle()) owner.startFallLanding();
}

void Tav_PlayerControllerComponent::StateFalling::update(float /*dt*/) {
  hero().applyAirControl();
  m_landingKind = landingKindFor(hero().getInputDirection());
  m_firstFrame = false;
}

float Tav_PlayerControllerComponent::StateFalling::angleToGravity() const {
  const float angle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  const Vector2 down(std::sin(angle), -std::cos(angle));
  const Vector2 gravity = hero().getGravityDir();
  if (gravity.x == 0.0f && gravity.y == 0.0f) return 0.0f;
  return std::acos(std::clamp(down.dot(gravity), -1.0f, 1.0f));
}

void Tav_PlayerControllerComponent::StateFalling::updateAnimInput() {
  // 1 once he has turned upright again
  setAnimInput(37, m_initialAngle == 0.0f ? 1.0f : 1.0f - angleToGravity() / m_initialAngle);
  setAnimInput(36, static_cast<float>(m_landingKind));
}

}  // namespace ORV
