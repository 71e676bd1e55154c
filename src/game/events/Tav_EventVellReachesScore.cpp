/*
 * Stores a Vell arrival after the base event's fields; the reserved word is passed through like
 * the others, without a check.
 */
#include "game/events/Tav_EventVellReachesScore.h"

namespace ORV {

void Tav_EventVellReachesScore::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("reserved", m_reserved);
  serializer.serializeU32("count", m_count);
  serializer.serializeU32("playerIndex", m_playerIndex);
}

}  // namespace ORV
