/*
 * Serializes the shooter events that add stored fields directly to Event, base fields first.
 */
#include "game/events/Tav_ShooterEvents.h"

namespace ORV {

void Tav_EventShooterInvulnerableActor::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("invulnerable", m_invulnerable);
}

void Tav_EventShooterBossDataSet::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // value0 is an integer and value1 a float, so each needs its own call.
  serializer.serializeI32("value0", m_value0);
  serializer.serializeF32("value1", m_value1);
}

}  // namespace ORV
