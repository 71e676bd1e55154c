/*
 * Stores a magnet trigger as the EventTrigger fields followed by its strength, unchecked.
 */
#include "game/events/Tav_EventMagnetTrigger.h"

namespace ORV {

void Tav_EventMagnetTrigger::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventTrigger::serializeFields(serializer, flags);
  serializer.serializeF32("strength", m_strength);
}

}  // namespace ORV
