/*
 * Resets stims between deliveries and stores a hit's own fields after its base's.
 */
#include "engine/events/EventStim.h"

namespace ORV {

void EventStim::reset() {
  m_contacts.clear();
  m_stopDelivery = 0;
}

void HitStim::reset() {
  m_level = 0;
  m_direction = Vector2(0.0f, 0.0f);
  m_hitPosition = Vector3(0.0f, 0.0f, 0.0f);
  m_faction = -1;
  m_hitter = ObjectHandle(0u);
  // The base part clears only contacts and stop flag; shape, positions, angle and depth keep their
  // values.
  EventStim::reset();
}

void HitStim::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventStim::serializeFields(serializer, flags);
  serializer.serializeU32("level", m_level);
  serializer.serializeVector2("direction", m_direction);
  serializer.serializeI32("faction", m_faction);
}

}  // namespace ORV
