/*
 * Stores an added Vell's double setting after the base event's fields; the picker, kind, stage
 * flag and credited answer never reach the serializer.
 */
#include "game/events/Tav_EventAddVell.h"

namespace ORV {

void Tav_EventAddVell::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("double", m_double);
}

}  // namespace ORV
