/*
 * Streams the wave event's four values after the base Event's fields; their order and types form
 * the data layout.
 */
#include "game/events/Tav_WaveEvents.h"

namespace ORV {

void Tav_EventSpawnWave::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("value0", m_value0);
  serializer.serializeF32("value1", m_value1);
  serializer.serializeF32("value2", m_value2);
  serializer.serializeI32("value3", m_value3);
}

}  // namespace ORV
