/*
 * Copies three values out of the hero's controller into public fields after the engine's read-out
 * has updated. It only reads from the controller and changes nothing in it.
 */
#include "game/hero/Tav_CharacterDebuggerComponent.h"

#include "engine/actors/Actor.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

ActorComponent* Tav_CharacterDebuggerComponent_Template::createComponent() const {
  return new Tav_CharacterDebuggerComponent();
}

ClassId Tav_CharacterDebuggerComponent_Template::getComponentClassId() const {
  return Tav_CharacterDebuggerComponent::kClassId;
}

void Tav_CharacterDebuggerComponent::update(float dtSec) {
  CharacterDebuggerComponent::update(dtSec);
  if (m_actor == nullptr) return;
  ActorComponent* controller = m_actor->getPlayerControllerComponent();
  // The kind test is what makes the cast below valid. With another controller, or none, the three
  // fields keep what they last held.
  if (controller == nullptr || !controller->isKindOf(Tav_PlayerControllerComponent::kClassId)) return;
  const auto* hero = static_cast<const Tav_PlayerControllerComponent*>(controller);
  m_hangPolylineHandle = hero->hang().getHangPolyline().value();
  m_hangEdgeIndex = hero->hang().getHangEdge();
  m_groundSpeedFactor = hero->ground().getGroundSpeedFactor();
}

}  // namespace ORV
