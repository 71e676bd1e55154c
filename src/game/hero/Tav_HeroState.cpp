/*
 * Gives the hero's states their shared footing: links to the controller's parts, null-tolerant
 * physics queries, and the transitions several states need. The links are pointers filled in when
 * the owner is set, so that must happen before a state is entered or asked anything. Control then
 * runs from a state's own checks into the helpers here, which read combat, impulses and movement
 * mode and pick the next state. Helpers that return true have usually already changed state or
 * requested a death, so the caller should not choose another state in the same step.
 */
#include "game/hero/Tav_HeroState.h"

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroAnimInputs.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

void Tav_PlayerControllerComponent::Tav_State::setOwner(PlayerControllerComponent* owner) {
  PlayerControllerState::setOwner(owner);
  // The cast is unchecked: the owner must be a non-null Tav_PlayerControllerComponent.
  takeParts(*static_cast<Tav_PlayerControllerComponent*>(owner));
}

void Tav_PlayerControllerComponent::Tav_State::takeParts(Tav_PlayerControllerComponent& hero) {
  m_states = &hero.states();
  m_tuning = hero.heroTemplate();
  m_modes = &hero.modes();
  m_modeChanges = &hero.modeChanges();
  m_gravity = &hero.gravity();
  m_input = &hero.input();
  m_combat = &hero.combat();
  m_impulses = &hero.impulses();
  m_life = &hero.life();
  m_animInputs = &hero.animInputs();
  m_body = &hero.body();
  m_scriptedMoves = &hero.scripted();
  // Addresses are kept here, not values, so each later read sees the controller's current magnet
  // and last position. The controller must therefore outlive the state's use of them.
  m_magnetTarget = &hero.m_magnetTarget;
  m_magnetStrength = &hero.m_magnetStrength;
  m_lastPosition = &hero.m_previousPosition;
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

// ---- his physics ---------------------------------------------------------------------

bool Tav_PlayerControllerComponent::Tav_State::isOnEdge() const {
  return m_physics != nullptr && m_physics->isStuck();
}

void Tav_PlayerControllerComponent::Tav_State::addForce(Vector2 force) const {
  if (m_physics != nullptr) m_physics->addForce(force);
}

float Tav_PlayerControllerComponent::Tav_State::fallSpeed() const {
  // The dot product projects the speed onto gravity, so it works for any gravity direction: with
  // gravity (0, -1) and speed (3, -5) the result is 5, and rising at (3, 5) gives -5.
  return m_physics != nullptr ? m_physics->getSpeed().dot(gravity().getDir()) : 0.0f;
}

void Tav_PlayerControllerComponent::Tav_State::setAnimInput(std::uint32_t input, float value) const {
  m_animInputs->write(input, value);
}

float Tav_PlayerControllerComponent::Tav_State::flagInput(std::uint16_t bit) const {
  return m_body->hasFlag(bit) ? 1.0f : 0.0f;
}

void Tav_PlayerControllerComponent::Tav_State::applyAirControlWithMagnet(Tav_HeroAirMoves& air) const {
  air.applyAirControl({*m_magnetTarget, *m_magnetStrength});
}

bool Tav_PlayerControllerComponent::Tav_State::wallJump(Tav_HeroAirMoves& air, bool onWall) const {
  const Tav_HeroAirMoves::WallJump jump = air.tryWallJump(onWall);
  if (jump == Tav_HeroAirMoves::WallJump::None) return false;
  if (jump == Tav_HeroAirMoves::WallJump::OffTheWallRun) {
    // The mode is forced and the push given before the state changes, so the jump's entry already
    // sees both.
    forceMode(kModeWallRun);
    air.pushOffTheWall();
  }
  changeState(states().jump());
  return true;
}

bool Tav_PlayerControllerComponent::Tav_State::stompEnemiesBelow(Tav_HeroAirMoves& air) const {
  const bool held = life().isDisabled() || m_scriptedMoves->isWalkingToPoint();
  Tav_HeroAirMoves::Stomp stomp;
  if (!air.beginStomp(held, *m_lastPosition, stomp)) return false;
  // each crushed actor bounces him up: the impulses take the bounce, then the air moves end it
  bool crushed = false;
  while (air.crushNext(stomp)) {
    impulses().takeStompBounce(stomp.bounceDirection, stomp.bounceSpeed, stomp.point,
                               combat().getAttackKind() == Tav_HeroAttackKind::DownPunch);
    air.endStompBounce(stomp);
    crushed = true;
  }
  // A crush during the impulse lock still returns false, although the bounce has been handed to
  // the impulses.
  return crushed && impulses().getImpulseLockTime() == 0.0f;
}

bool Tav_PlayerControllerComponent::Tav_State::isStill() const {
  return m_physics != nullptr && m_physics->getSpeed().x == 0.0f && m_physics->getSpeed().y == 0.0f;
}

// ---- what the states share -----------------------------------------------------------

bool Tav_PlayerControllerComponent::Tav_State::animationDone() const {
  // Without an animated component nothing could ever finish, so this counts as done at once and a
  // state waiting on it cannot hang.
  return m_animated == nullptr || isAnimFinished();
}

bool Tav_PlayerControllerComponent::Tav_State::checkHitAndBounce() {
  // Taken by reference, so clearing pending below changes the combat part's own record.
  Tav_HeroCombat::ReceivedHit& hit = combat().receivedHit();
  // A hit of level 100 is consumed here and becomes a death request; one of level 99 stays pending
  // as the hit reaction is entered. Hits are tested before bounces, so a hit wins when both wait.
  if (hit.pending && hit.level >= 100) {
    hit.pending = false;
    life().requestDeath(Tav_HeroLife::kDeathCrushed);
    return true;
  }
  if (hit.pending) {
    changeState(states().hitReceive());
    return true;
  }
  const Vector2 impulse = impulses().getPendingImpulseDirection();
  // During the lock the impulse is left untouched, so a later check can still take it. A zero
  // vector means no bounce is waiting.
  if (impulses().getImpulseLockTime() > 0.0f || (impulse.x == 0.0f && impulse.y == 0.0f)) return false;
  // the jump applies the impulse as it starts
  if (currentState() == &states().jump()) {
    // Already jumping, he restarts the jump in place instead of changing to the state he is in.
    states().jump().restart();
  } else {
    changeState(states().jump());
  }
  return true;
}

void Tav_PlayerControllerComponent::Tav_State::leaveByMovementMode() {
  // in water he swims on
  if (modes().get() == kModeSwim) {
    changeState(states().swim());
    return;
  }
  // The edge test comes before the mode switch, so a hero on an edge goes to idle even while his
  // mode is still rope or swing.
  if (isOnEdge()) {
    changeState(states().idle());
    return;
  }
  switch (modes().get()) {
    case kModeHanging:
      changeState(states().hanging());
      break;
    case kModeRope:
      changeState(states().climbing());
      break;
    case kModeSwing:
      changeState(states().swing());
      break;
    default:
      // Modes without a case above, wall run among them, end in falling.
      changeState(states().falling());
      break;
  }
}

}  // namespace ORV
