#include "game/hero/Tav_HeroDeathStates.h"

#include "engine/actors/Actor.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

namespace {

void stopPhysics(StickToPolylinePhysComponent* physics, bool stop) {
  if (physics == nullptr) return;
  if (stop) physics->setSpeed(Vector2());
  physics->setDisabled(stop, false, false);
}

}  // namespace

// ---- StateDeath --------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateDeath::onEnter() {
  Tav_State::onEnter();
  stopPhysics(m_stickToPolyline, true);
}

void Tav_PlayerControllerComponent::StateDeath::onExit() {
  // the soul keeps the body where it fell
  if (hero().getEnteringState() != &hero().stateDeadSoul()) stopPhysics(m_stickToPolyline, false);
}

bool Tav_PlayerControllerComponent::StateDeath::checkStateChange(float /*dt*/) {
  // with no animated component the death holds until the level restarts
  if (m_animated == nullptr || !isAnimFinished()) return false;
  hero().changeState(&hero().stateDeadSoul());
  return true;
}

// ---- StateDeadSoul -----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateDeadSoul::onEnter() {
  Tav_State::onEnter();
  stopPhysics(m_stickToPolyline, true);
}

void Tav_PlayerControllerComponent::StateDeadSoul::onExit() { stopPhysics(m_stickToPolyline, false); }

bool Tav_PlayerControllerComponent::StateDeadSoul::checkStateChange(float /*dt*/) {
  if (!isSet(hero().getReviver())) return false;
  hero().changeState(&hero().stateRevive());
  return true;
}

// ---- StateRevive -------------------------------------------------------------------

bool Tav_PlayerControllerComponent::StateRevive::checkStateChange(float /*dt*/) {
  hero().changeState(&hero().stateFalling());
  return true;
}

}  // namespace ORV
