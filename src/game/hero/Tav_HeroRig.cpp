/*
 * Answers the hero's parts by passing their questions on to the engine's player controller, the
 * power-up and game managers or the state machine. Actor and physics are fetched anew on each
 * call, so a caller must expect null and should not assume an earlier answer still holds. Only the
 * tuning pointer is kept here, and both the constructor and setTuning make sure it is never null.
 */
#include "game/hero/Tav_HeroRig.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

namespace {

/// The tuning of a hero without a template of his own.
const Tav_PlayerControllerComponent_Template& defaultTuning() {
  // Built on the first call and kept until the program ends, so a rig may hold its address; rigs
  // without a template share this one object.
  static const Tav_PlayerControllerComponent_Template defaults;
  return defaults;
}

}  // namespace

Tav_HeroRig::Tav_HeroRig(PlayerControllerComponent& controller, Tav_HeroMachine& machine)
    : m_controller(controller), m_machine(machine), m_tuning(&defaultTuning()) {}

Actor* Tav_HeroRig::actor() const { return m_controller.getActor(); }
CharacterPhysics* Tav_HeroRig::physics() const { return m_controller.physics(); }
AnimatedComponent* Tav_HeroRig::animated() const { return m_controller.animated(); }

FXControllerComponent* Tav_HeroRig::fx() const {
  // Null both when there is no FX controller and when the one found is of another class.
  return dynamic_cast<FXControllerComponent*>(m_controller.fxController());
}

void Tav_HeroRig::setTuning(const Tav_PlayerControllerComponent_Template* tuning) {
  // The template is pointed to, not copied, so it must outlive its use here.
  m_tuning = tuning != nullptr ? tuning : &defaultTuning();
}

std::int32_t Tav_HeroRig::playerIndex() const { return m_controller.getPlayerIndex(); }
std::uint32_t Tav_HeroRig::faction() const { return m_controller.getFaction(); }

bool Tav_HeroRig::isPowerUpActive(NameId id) const {
  const Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance();
  if (powerUps == nullptr) return true;
  // an ability flag answers its value, a power-up whether it is on for this player; an unknown one is allowed
  if (powerUps->hasFlag(id)) return powerUps->getFlag(id) != 0;
  // Flags are asked first, so an id known as both follows its flag, which is not kept per player.
  if (powerUps->hasPowerUp(id)) return powerUps->isPowerUpEnabled(id, m_controller.getPlayerIndex()) != 0;
  return true;
}

bool Tav_HeroRig::isDeadOrDisabled() const {
  // the one player record is the first player's
  if (Tav_GameManager* manager = Tav_GameManager::instance(); manager != nullptr && playerIndex() == 0) {
    if (manager->getPlayer().isDead()) return true;
  }
  // Revive is not among these states: a reviving hero counts as dead only while the player record
  // says so.
  return inState(Tav_HeroStateId::Death) || inState(Tav_HeroStateId::DeadSoul);
}

bool Tav_HeroRig::onEdge() const {
  const CharacterPhysics* body = physics();
  return body != nullptr && body->isStuck();
}

void Tav_HeroRig::addForce(Vector2 force) const {
  if (CharacterPhysics* body = physics()) body->addForce(force);
}

float Tav_HeroRig::edgeAngle() const {
  const CharacterPhysics* body = physics();
  // 0 is also the angle of an edge along +x, so a caller that must tell the two apart asks onEdge.
  if (body == nullptr || !body->isStuck()) return 0.0f;
  const Vector2 contact = body->getEdgeDirection();
  // The clamp keeps a rounded 1.0000001 from giving NaN. acos only covers 0 to pi, so the sign
  // comes from y: (0, -1) gives -pi/2, and (-1, 0) gives -pi because y = 0 takes the negative
  // side.
  float a = std::acos(std::clamp(contact.x, -1.0f, 1.0f));
  if (contact.y <= 0.0f) a = -a;
  return a;
}

void Tav_HeroRig::setPhantomShape(const PhysShape* shape) const { m_controller.setPhantomShape(shape); }
void Tav_HeroRig::setPhantomEnabled(bool enabled) const { m_controller.setPhantomEnabled(enabled); }
PhysPhantom* Tav_HeroRig::phantom() const { return m_controller.getPhantom(); }
const ActorComponent* Tav_HeroRig::component() const { return &m_controller; }
void Tav_HeroRig::registerPresence() const { m_controller.registerPresence(); }
void Tav_HeroRig::unregisterPresence() const { m_controller.unregisterPresence(); }

}  // namespace ORV
