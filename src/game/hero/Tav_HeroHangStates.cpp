#include "game/hero/Tav_HeroHangStates.h"

#include "game/hero/Tav_HeroStates.h"

namespace ORV {

namespace {

bool hangLost(Tav_PlayerControllerComponent& hero) {
  return !Tav_PlayerControllerComponent::isSet(hero.getHangPolyline());
}

}  // namespace

// ---- StateHanging ------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHanging::onEnter() {
  Tav_State::onEnter();
  hero().setMovementMode(kModeHanging);
}

bool Tav_PlayerControllerComponent::StateHanging::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (!hangLost(owner)) return false;
  owner.setMovementMode(kModeNormal);
  owner.changeState(&owner.stateFalling());
  return true;
}

// ---- StateIdleToHang ---------------------------------------------------------------

bool Tav_PlayerControllerComponent::StateIdleToHang::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  if (hangLost(owner)) {
    owner.changeState(&owner.stateFalling());
    return true;
  }
  if (!animationDone()) return false;
  owner.changeState(&owner.stateHanging());
  return true;
}

// ---- StateHangToIdle ---------------------------------------------------------------

bool Tav_PlayerControllerComponent::StateHangToIdle::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.isJumpBuffered()) {
    owner.changeState(&owner.stateJump());
    return true;
  }
  if (animationDone()) {
    owner.changeState(&owner.stateIdle());
    return true;
  }
  if (!hangLost(owner)) return false;
  owner.changeState(&owner.stateFalling());
  return true;
}

// ---- StateHangToJump ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHangToJump::onEnter() {
  Tav_State::onEnter();
  m_time = 0.0f;
}

bool Tav_PlayerControllerComponent::StateHangToJump::checkStateChange(float /*dt*/) {
  if (m_time < kJumpDelay) return false;
  hero().changeState(&hero().stateJump());
  return true;
}

void Tav_PlayerControllerComponent::StateHangToJump::update(float dt) { m_time += dt; }

// ---- StateHangToStanding -----------------------------------------------------------

bool Tav_PlayerControllerComponent::StateHangToStanding::checkStateChange(float /*dt*/) {
  if (!animationDone()) return false;
  Tav_PlayerControllerComponent& owner = hero();
  owner.setMovementMode(kModeNormal);
  owner.changeState(owner.isOnEdge() ? static_cast<PlayerControllerState*>(&owner.stateIdle())
                                     : &owner.stateFalling());
  return true;
}

// ---- StateClimbing -----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateClimbing::onEnter() {
  Tav_State::onEnter();
  hero().setMovementMode(kModeRope);
}

bool Tav_PlayerControllerComponent::StateClimbing::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (isSet(owner.getRopePolyline())) return false;
  owner.setMovementMode(kModeNormal);
  owner.changeState(&owner.stateFalling());
  return true;
}

}  // namespace ORV
