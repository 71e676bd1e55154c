/*
 * Streams one value for each of four vacuum events, after the base Event's own fields. The base
 * call comes first in each method, and the data depends on that order.
 */
#include "game/events/Tav_VacuumEvents.h"

namespace ORV {

void Tav_EventCanBeVacuum::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("canBeVacuumed", m_canBeVacuumed);
}

void Tav_EventQueryHasBeenVacuumed::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // m_word0 is not streamed, so reading an event leaves it as it was.
  serializer.serializeI32("vacuumed", m_vacuumed);
}

void Tav_EventIsInfluencedByVacuum::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("influenced", m_influenced);
}

void Tav_EventShooterVacuumBhvChangeState::serializeFields(CSerializerObject& serializer,
                                                           std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("state", m_state);
}

}  // namespace ORV
