/*
 * Stores an AI order after its generic event part; the kind has no labels, so it is a plain
 * number.
 */
#include "game/events/Tav_AIOrderEvents.h"

namespace ORV {

void Tav_EventAIOrder::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventGeneric::serializeFields(serializer, flags);
  serializer.serializeF32("delay", m_delaySec);
  serializer.serializeF32("duration", m_durationSec);
  serializer.serializeEnumBegin("kind", m_kind);
  serializer.serializeEnumEnd();
}

}  // namespace ORV
