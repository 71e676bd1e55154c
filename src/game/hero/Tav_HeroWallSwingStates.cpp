#include "game/hero/Tav_HeroWallSwingStates.h"

#include "engine/actors/Actor.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

// ---- StateWallSlide ----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateWallSlide::onEnter() {
  Tav_State::onEnter();
  hero().setPoseHoldState(kPoseHoldTimed);
}

void Tav_PlayerControllerComponent::StateWallSlide::onExit() {}

bool Tav_PlayerControllerComponent::StateWallSlide::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.tryStartAttack()) return true;
  owner.changeState(owner.isOnEdge() ? static_cast<PlayerControllerState*>(&owner.stateIdle())
                                     : &owner.stateFalling());
  return true;
}

void Tav_PlayerControllerComponent::StateWallSlide::update(float /*dt*/) { hero().applyAirControl(); }

// ---- StateSwing --------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateSwing::onEnter() {
  Tav_State::onEnter();
  hero().setMovementMode(kModeSwing);
}

void Tav_PlayerControllerComponent::StateSwing::onExit() {
  hero().setMovementMode(kModeNormal);
  hero().releaseAllAttachments();
}

bool Tav_PlayerControllerComponent::StateSwing::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  if (isSet(owner.getSwingActor()) && Actor::fromHandle(owner.getSwingActor()) != nullptr &&
      !owner.isOnEdge()) {
    return false;
  }
  owner.changeState(&owner.stateFalling());
  return true;
}

}  // namespace ORV
