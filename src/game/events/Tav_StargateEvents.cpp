/*
 * Serializes the stargate trigger's position, then its duration in seconds, after the base Event's
 * fields.
 */
#include "game/events/Tav_StargateEvents.h"

namespace ORV {

void Tav_EventTriggerStargate::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeVector3("position", m_position);
  serializer.serializeF32("duration", m_durationSec);
}

}  // namespace ORV
