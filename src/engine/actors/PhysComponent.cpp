/*
 * Takes three factors from the template at load, listens for three kinds of actor event and
 * answers them. A physics query is filled with the speed and the scaled radius and weight, a force
 * is added to a running sum, and a sequence message switches the state and the disabled flag. The
 * summed force is only collected and cleared here; no code in these methods turns it into
 * movement.
 */
#include "engine/actors/PhysComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"

namespace ORV {

void PhysComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TemplateActorComponent::serializeFields(serializer, flags);
  serializer.serializeF32("radius", m_radius);
  serializer.serializeF32("weight", m_weight);
  for (float& factor : m_factors) serializer.serializeF32("factor", factor);
  serializer.serializeF32("timeStep", m_timeStep);
  serializer.serializeF32("value20", m_value20);
  serializer.serializeF32("value15", m_value15);
  serializer.serializeF32("forceMultiplier", m_forceMultiplier);
}

ActorComponent* PhysComponent_Template::createComponent() const { return new PhysComponent(); }

ClassId PhysComponent_Template::getComponentClassId() const { return PhysComponent::kClassId; }

const PhysComponent_Template* PhysComponent::getPhysTemplate() const {
  // Null when there is no template or it is of another type; callers then fall back to 1 or to the
  // defaults.
  return dynamic_cast<const PhysComponent_Template*>(m_template);
}

void PhysComponent::onOwnerLoaded(LoadMode mode) {
  if (const PhysComponent_Template* physTemplate = getPhysTemplate()) {
    for (int i = 0; i < 3; ++i) m_factors[i] = physTemplate->m_factors[i];
  }
  if (m_actor != nullptr) {
    // onEvent handles exactly these three types, so a new branch there needs its own registration
    // here.
    m_actor->registerEventListener(EventQueryPhysicsData::kClassId, this);
    m_actor->registerEventListener(EventAddForce::kClassId, this);
    m_actor->registerEventListener(EventSequenceActorActivate::kClassId, this);
  }
}

void PhysComponent::onCheckpointLoaded() {
  // Goes through the virtual setter so that a subclass keeping its own speed is reset too.
  setSpeed(Vector2());
  m_force = Vector2();
}

void PhysComponent::onEvent(Event* event) {
  if (auto* query = dynamic_cast<EventQueryPhysicsData*>(event)) {
    fillPhysicsData(*query);
  } else if (auto* force = dynamic_cast<EventAddForce*>(event)) {
    const PhysComponent_Template* physTemplate = getPhysTemplate();
    // A force of (2, 0) with a multiplier of 1.5 adds (3, 0) when m_scaled is 1, and (2, 0)
    // otherwise.
    const float multiplier =
        force->m_scaled == 1 && physTemplate != nullptr ? physTemplate->m_forceMultiplier : 1.0f;
    m_force += force->m_force * multiplier;
  } else if (auto* activate = dynamic_cast<EventSequenceActorActivate*>(event)) {
    setPhysState(static_cast<std::uint32_t>(activate->m_activate));
    // a sequence that takes the actor (flag set) stops its physics; handing it back resumes it
    setDisabled(activate->m_activate != 0);
    // Cleared in both directions, so forces gathered earlier do not act once physics resumes.
    m_force = Vector2();
  }
}

void PhysComponent::fillPhysicsData(EventQueryPhysicsData& query) const {
  query.m_speed = m_speed;
  query.m_radius = getScaledRadius();
  query.m_weight = getScaledWeight();
}

float PhysComponent::getScaledRadius() const {
  const PhysComponent_Template* physTemplate = getPhysTemplate();
  const float radius = physTemplate != nullptr ? physTemplate->m_radius : 1.0f;
  const float scaleY = m_actor != nullptr ? m_actor->getScale().y : 1.0f;
  // Only the y scale counts: radius 0.5, scale y 2 and factor 1.5 give 1.5, whatever the x scale.
  return radius * scaleY * m_radiusFactor;
}

float PhysComponent::getScaledWeight() const {
  const PhysComponent_Template* physTemplate = getPhysTemplate();
  const float weight = physTemplate != nullptr ? physTemplate->m_weight : 1.0f;
  const float scaleY = m_actor != nullptr ? m_actor->getScale().y : 1.0f;
  return weight * scaleY * m_weightFactor;
}

}  // namespace ORV
