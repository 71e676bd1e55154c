#include "game/events/Tav_WorldMapEvents.h"

#include "engine/core/SerializeContainers.h"

namespace ORV {

void Tav_EventGoToWorldMap::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("value0", m_value0);
  serializer.serializeI32("value1", m_value1);
}

void Tav_EventWorldMapUnlock::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // the count is checked against the bytes left before the list grows
  serializePlainList(serializer, "unlocks", m_unlocks);
  serializer.serializeI32("value0", m_value0);
  serializer.serializeNameId("id", m_id);
  serializer.serializeI32("value1", m_value1);
}

}  // namespace ORV
