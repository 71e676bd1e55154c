#include "game/hero/Tav_HeroHitStates.h"

#include "game/hero/Tav_HeroStates.h"

namespace ORV {

// ---- StateHitReceive ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitReceive::onEnter() {
  Tav_State::onEnter();
  // the pending hit is taken: the next one is a new hit
  ReceivedHit& hit = hero().receivedHit();
  m_level = hit.level;
  hit.level = 0;
  hero().applyReceivedHitDamage(hit.damage != 0);
  m_firstFrame = true;
}

void Tav_PlayerControllerComponent::StateHitReceive::onExit() { m_level = 0; }

bool Tav_PlayerControllerComponent::StateHitReceive::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  if (m_firstFrame || !animationDone()) return false;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.isDeadOrDisabled()) {
    owner.changeState(&owner.stateDeath());
  } else {
    leaveByMovementMode();
  }
  return true;
}

void Tav_PlayerControllerComponent::StateHitReceive::update(float /*dt*/) { m_firstFrame = false; }

// ---- StateHitReceiveCrash ----------------------------------------------------------

bool Tav_PlayerControllerComponent::StateHitReceiveCrash::checkStateChange(float /*dt*/) {
  if (!animationDone()) return false;
  Tav_PlayerControllerComponent& owner = hero();
  owner.changeState(owner.isDeadOrDisabled() ? static_cast<PlayerControllerState*>(&owner.stateDeath())
                                             : &owner.stateFalling());
  return true;
}

}  // namespace ORV
