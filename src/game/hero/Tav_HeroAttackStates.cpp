#include "game/hero/Tav_HeroAttackStates.h"

#include "engine/actors/Actor.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

Vector2 Tav_PlayerControllerComponent::StateHitBase::getHitDirection() const {
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  const Vector2 side = hero().getSideAxis();
  const Vector2 facing = side.x == 0.0f && side.y == 0.0f ? Vector2(1.0f, 0.0f) : side * -1.0f;
  return flipped ? facing * -1.0f : facing;
}

// ---- StateHitPrepare ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitPrepare::onEnter() {
  Tav_State::onEnter();
  m_chargeTime = 0.0f;
  hero().setPoseHoldState(kPoseHoldTimed);
}

bool Tav_PlayerControllerComponent::StateHitPrepare::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.getInput().attackHeld != 0) return false;
  owner.changeState(&owner.stateHitRelease());
  return true;
}

void Tav_PlayerControllerComponent::StateHitPrepare::update(float dt) {
  m_chargeTime += dt;
  if (hero().isOnEdge()) hero().updateGroundMovement(dt);
}

void Tav_PlayerControllerComponent::StateHitPrepare::updateAnimInput() {
  const float duration = tuning().m_chargeTimeLevel0;
  setAnimInput(39, duration > 0.0f ? m_chargeTime / duration : 1.0f);
  setAnimInput(40, 0.0f);
}

// ---- StateHitRelease ---------------------------------------------------------------

void Tav_PlayerControllerComponent::StateHitRelease::onEnter() {
  Tav_State::onEnter();
  m_firstFrame = true;
  hero().setPoseHoldState(kPoseHoldTimed);
}

void Tav_PlayerControllerComponent::StateHitRelease::onExit() {}

bool Tav_PlayerControllerComponent::StateHitRelease::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  // a new attack during the punch starts over
  if (!m_firstFrame && hero().tryStartAttack()) return true;
  if (m_firstFrame || !animationDone()) return false;
  leaveByMovementMode();
  return true;
}

void Tav_PlayerControllerComponent::StateHitRelease::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.isOnEdge()) {
    owner.updateGroundMovement(dt);
  } else {
    owner.applyAirControl();
  }
  m_firstFrame = false;
}

}  // namespace ORV
