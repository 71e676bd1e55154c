/*
 * Keeps one record of the AvoidanceManager in step with its actor. Loading takes the active flag
 * from the template, activation fetches the record under the actor's handle and fills it, and
 * updates rewrite flag and position. The record pointer doubles as the sign of being enrolled: it
 * is null before activation and after leaving.
 */
#include "game/ai/core/Tav_AvoidanceComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "game/rules/AvoidanceManager.h"

namespace ORV {

void Tav_AvoidanceComponent_Template::serializeFields(CSerializerObject& serializer,
                                                      std::uint32_t /*flags*/) {
  serializer.serializeI32("active", m_active);
  serializer.serializeF32("value1", m_value1);
  serializer.serializeF32("value2", m_value2);
  serializer.serializeF32("value3", m_value3);
}

ActorComponent* Tav_AvoidanceComponent_Template::createComponent() const {
  return new Tav_AvoidanceComponent();
}

ClassId Tav_AvoidanceComponent_Template::getComponentClassId() const {
  return Tav_AvoidanceComponent::kClassId;
}

Tav_AvoidanceComponent::~Tav_AvoidanceComponent() { leaveRegistry(); }

const Tav_AvoidanceComponent_Template* Tav_AvoidanceComponent::avoidanceTemplate() const {
  return dynamic_cast<const Tav_AvoidanceComponent_Template*>(m_template);
}

void Tav_AvoidanceComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const Tav_AvoidanceComponent_Template* settings = avoidanceTemplate();
  // Kept in the component because the record is fetched only at activation; a later
  // setRecordActive therefore outlasts a deactivation, until the next load.
  m_recordActive = settings != nullptr ? std::uint32_t(settings->m_active) : 0u;
}

void Tav_AvoidanceComponent::onActivated() {
  AvoidanceManager* registry = AvoidanceManager::instance();
  if (registry == nullptr || m_actor == nullptr) return;
  // The pointer is held across frames, so the record must keep its address until removeRecord.
  m_record = &registry->getOrCreateRecord(std::int32_t(m_actor->getHandle().value()));
  m_record->active = m_recordActive;
  if (const Tav_AvoidanceComponent_Template* settings = avoidanceTemplate()) {
    m_record->value1 = settings->m_value1;
    m_record->value2 = settings->m_value2;
  }
  writePosition();
}

void Tav_AvoidanceComponent::update(float /*dt*/) {
  if (m_record == nullptr) return;
  // A flag changed through setRecordActive reaches the record here, not at the call.
  m_record->active = m_recordActive;
  writePosition();
  m_record->updated = 1;
}

void Tav_AvoidanceComponent::onDeactivated() { leaveRegistry(); }

// Needs m_record and m_actor set; onActivated checks the actor before it sets the record.
void Tav_AvoidanceComponent::writePosition() {
  const Vector3 position = m_actor->getPos();
  m_record->position = Vector2(position.x, position.y);
  m_record->lastPosition = m_record->position;
}

void Tav_AvoidanceComponent::leaveRegistry() {
  if (m_record == nullptr) return;
  // the registry goes after the worlds at shut-down, but a component may outlive an engine in tests
  if (AvoidanceManager* registry = AvoidanceManager::instance()) registry->removeRecord(m_record->key);
  // Cleared even without a manager, so a second call, such as destruction after deactivation, does
  // nothing.
  m_record = nullptr;
}

}  // namespace ORV
