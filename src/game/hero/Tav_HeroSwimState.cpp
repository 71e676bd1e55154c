/*
 * The swim state connects the hero's swimming part to the state machine: it sets the body up for
 * water on entry, passes each update to the swimming part, and decides when he leaves. The
 * movement mode is the signal for being in water, so a mode other than swim sends him out.
 */
#include "game/hero/Tav_HeroSwimState.h"

#include "engine/physics/CharacterPhysics.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroSwimming.h"

namespace ORV {

void Tav_PlayerControllerComponent::StateSwim::takeParts(Tav_PlayerControllerComponent& hero) {
  Tav_State::takeParts(hero);
  m_swimming = &hero.swimming();
  m_ground = &hero.ground();
  m_air = &hero.air();
}

void Tav_PlayerControllerComponent::StateSwim::onEnter() {
  ground().endUTurn();
  ground().setSlide(false);
  ground().setPowerRun(false);
  // checkWaterRegion takes him into the water's region before the mode changes. With no region
  // found the mode stays as it was, and checkStateChange then takes him out.
  if (modes().get() != kModeSwim && swimming().checkWaterRegion(false)) changeMode(kModeSwim);
  // he swims along the bottom and the banks without sticking to them
  if (m_physics != nullptr) {
    m_noStickBefore = m_physics->isNoStick();
    m_physics->setNoStick(true);
    m_physics->unstickFromEdge(true);
  }
  Tav_State::onEnter();
}

void Tav_PlayerControllerComponent::StateSwim::onExit() {
  // Puts back the setting saved on entry, which may itself have been true.
  if (m_physics != nullptr) m_physics->setNoStick(m_noStickBefore);
}

bool Tav_PlayerControllerComponent::StateSwim::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  if (modes().get() != kModeSwim) {
    // out of the water
    leaveByMovementMode();
    return true;
  }
  if (combat().tryStartAttack()) return true;
  if (input().isJumpBuffered() && swimming().isAtSwimSurface()) {
    air().setJumpProfile(1.0f, 1.0f, 0.0f);
    changeState(states().jump());
    return true;
  }
  return false;
}

void Tav_PlayerControllerComponent::StateSwim::update(float dt) { swimming().updateSwimMovement(dt); }

}  // namespace ORV
