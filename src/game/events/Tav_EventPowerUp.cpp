/*
 * Stores which power-up to change and the value to give it, after the base event's fields.
 */
#include "game/events/Tav_EventPowerUp.h"

namespace ORV {

void Tav_EventPowerUp::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("powerUpId", m_powerUpId);
  serializer.serializeI32("value", m_value);
}

}  // namespace ORV
