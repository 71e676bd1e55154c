/*
 * Bridges the light animation and the rest of the actor: onOwnerLoaded looks the animation up
 * once, and update then sends the event straight to the actor's onEvent.
 */
#include "engine/gameplay/RenderSimpleAnimComponent.h"

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/events/DisplayEvents.h"

namespace ORV {

ActorComponent* RenderSimpleAnimComponent_Template::createComponent() const {
  return new RenderSimpleAnimComponent();
}

ClassId RenderSimpleAnimComponent_Template::getComponentClassId() const {
  return RenderSimpleAnimComponent::kClassId;
}

void RenderSimpleAnimComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_animLight =
      m_actor != nullptr ? dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()) : nullptr;
}

void RenderSimpleAnimComponent::update(float dt) {
  if (m_animLight == nullptr || m_actor == nullptr || !m_animLight->isReady()) return;
  // The event lives on the stack, so a receiver must not keep its address after onEvent returns.
  EventAnimUpdated event;
  event.m_dt = dt;
  m_actor->onEvent(&event);
}

}  // namespace ORV
