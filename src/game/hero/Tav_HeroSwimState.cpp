#include "game/hero/Tav_HeroSwimState.h"

#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

void Tav_PlayerControllerComponent::StateSwim::onEnter() {
  Tav_PlayerControllerComponent& owner = hero();
  owner.ground().endUTurn();
  owner.ground().setSlide(false);
  owner.ground().setPowerRun(false);
  if (owner.modes().get() != kModeSwim && owner.swimming().checkWaterRegion(false))
    owner.modes().change(kModeSwim);
  // he swims along the bottom and the banks without sticking to them
  if (m_stickToPolyline != nullptr) {
    m_noStickBefore = m_stickToPolyline->m_noStick;
    m_stickToPolyline->m_noStick = 1;
    m_stickToPolyline->unstickFromEdge(true);
  }
  Tav_State::onEnter();
}

void Tav_PlayerControllerComponent::StateSwim::onExit() {
  if (m_stickToPolyline != nullptr) m_stickToPolyline->m_noStick = m_noStickBefore;
}

bool Tav_PlayerControllerComponent::StateSwim::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  if (owner.modes().get() != kModeSwim) {
    // out of the water
    leaveByMovementMode();
    return true;
  }
  if (owner.combat().tryStartAttack()) return true;
  if (owner.input().isJumpBuffered() && owner.swimming().isAtSwimSurface()) {
    owner.air().setJumpProfile(1.0f, 1.0f, 0.0f);
    owner.changeState(&owner.stateJump());
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateSwim::update(float dt) { hero().swimming().updateSwimMovement(dt); }

}  // namespace ORV
