/*
 * Derives speed from the change in the actor's position between updates, so it works whatever
 * moves the actor. onActivated sets the starting position, update takes the difference, and
 * publish hands each value to the actor first and then to its children.
 */
#include "engine/gameplay/SpeedInputProviderComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/DisplayEvents.h"
#include "engine/gameplay/LinkComponent.h"

namespace ORV {

void SpeedInputProviderComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("speedInput", m_speedInput);
  s.serializeNameId("speedXInput", m_speedXInput);
  s.serializeNameId("speedYInput", m_speedYInput);
  s.serializeNameId("speedZInput", m_speedZInput);
}

ActorComponent* SpeedInputProviderComponent_Template::createComponent() const {
  return new SpeedInputProviderComponent();
}

ClassId SpeedInputProviderComponent_Template::getComponentClassId() const {
  return SpeedInputProviderComponent::kClassId;
}

void SpeedInputProviderComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_link = m_actor != nullptr ? dynamic_cast<LinkComponent*>(m_actor->getLinkComponent()) : nullptr;
}

// Without this, the first update would count the way from an old position as movement.
void SpeedInputProviderComponent::onActivated() {
  if (m_actor != nullptr) m_previousPosition = m_actor->getPos();
}

// Relies on update having checked m_actor.
void SpeedInputProviderComponent::publish(NameId input, float value) {
  if (!input.isValid()) return;
  EventSetFloatInput event;
  event.setSender(ObjectHandle(0u));
  event.m_input = input;
  event.m_value = value;
  m_actor->onEvent(&event);
  if (m_link != nullptr) m_link->sendEventToChildren(&event, false);
}

void SpeedInputProviderComponent::update(float dt) {
  const auto* t = dynamic_cast<const SpeedInputProviderComponent_Template*>(m_template);
  if (m_actor == nullptr || t == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  const Vector3 d{pos.x - m_previousPosition.x, pos.y - m_previousPosition.y, pos.z - m_previousPosition.z};
  // Stored before the dt test, so movement during an update without time is dropped rather than
  // added to the next one.
  m_previousPosition = pos;
  // no time passed: no speed to tell (the inputs keep their last values)
  if (dt <= 0.0f) return;
  // A move of (3, 4, 0) in 0.5 seconds gives speed 10, x 6, y 8 and z 0; the parts keep their
  // sign, the speed has none.
  m_speed = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / dt;
  publish(t->m_speedInput, m_speed);
  publish(t->m_speedXInput, d.x / dt);
  publish(t->m_speedYInput, d.y / dt);
  publish(t->m_speedZInput, d.z / dt);
}

}  // namespace ORV
