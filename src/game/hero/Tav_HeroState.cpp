#include "game/hero/Tav_HeroState.h"

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

void Tav_PlayerControllerComponent::Tav_State::setOwner(PlayerControllerComponent* owner,
                                                        AnimatedComponent* animated,
                                                        StickToPolylinePhysComponent* stickToPolyline,
                                                        ActorComponent* fxController) {
  PlayerControllerState::setOwner(owner, animated, stickToPolyline, fxController);
  m_hero = static_cast<Tav_PlayerControllerComponent*>(owner);
}

void Tav_PlayerControllerComponent::Tav_State::onEnter() { playAnimation(getAnimId()); }

void Tav_PlayerControllerComponent::Tav_State::playAnimation(NameId animation) {
  if (m_animated != nullptr) {
    m_animated->setAnim(animation, -1);
  } else if (m_actor != nullptr) {
    if (auto* light = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent())) {
      light->setAnim(animation, -1);
    }
  }
}

float Tav_PlayerControllerComponent::Tav_State::fallSpeed() const {
  return m_stickToPolyline != nullptr ? m_stickToPolyline->getSpeed().dot(hero().gravity().getDir()) : 0.0f;
}

bool Tav_PlayerControllerComponent::Tav_State::isStill() const {
  return m_stickToPolyline != nullptr && m_stickToPolyline->getSpeed().x == 0.0f &&
         m_stickToPolyline->getSpeed().y == 0.0f;
}

bool Tav_PlayerControllerComponent::Tav_State::animationDone() const {
  return m_animated == nullptr || isAnimFinished();
}

bool Tav_PlayerControllerComponent::Tav_State::checkHitAndBounce() {
  Tav_PlayerControllerComponent& owner = hero();
  Tav_HeroCombat::ReceivedHit& hit = owner.combat().receivedHit();
  if (hit.pending && hit.level >= 100) {
    hit.pending = false;
    owner.life().requestDeath(2);
    return true;
  }
  if (hit.pending) {
    owner.changeState(&owner.stateHitReceive());
    return true;
  }
  const Vector2 impulse = owner.impulses().getPendingImpulseDirection();
  if (owner.impulses().getImpulseLockTime() > 0.0f || (impulse.x == 0.0f && impulse.y == 0.0f)) return false;
  // the jump applies the impulse as it starts
  if (owner.getCurrentState() == &owner.stateJump()) {
    owner.stateJump().restart();
  } else {
    owner.changeState(&owner.stateJump());
  }
  return true;
}

void Tav_PlayerControllerComponent::Tav_State::leaveByMovementMode() {
  Tav_PlayerControllerComponent& owner = hero();
  // in water he swims on
  if (owner.modes().get() == kModeSwim) {
    owner.changeState(&owner.stateSwim());
    return;
  }
  if (owner.isOnEdge()) {
    owner.changeState(&owner.stateIdle());
    return;
  }
  switch (owner.modes().get()) {
    case kModeHanging:
      owner.changeState(&owner.stateHanging());
      break;
    case kModeRope:
      owner.changeState(&owner.stateClimbing());
      break;
    case kModeSwing:
      owner.changeState(&owner.stateSwing());
      break;
    default:
      owner.changeState(&owner.stateFalling());
      break;
  }
}

}  // namespace ORV
