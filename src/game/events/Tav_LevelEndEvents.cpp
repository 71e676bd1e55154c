/*
 * Serializes what the end-sequence and screen-effect events store, base Event fields first.
 */
#include "game/events/Tav_LevelEndEvents.h"

namespace ORV {

void Tav_EventEndSequence::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("value", m_value);
}

void Tav_EventFxScreen::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // Unsigned here, while Tav_EventEndSequence stores its own "value" as signed.
  serializer.serializeU32("value", m_value);
  serializer.serializeNameId("fx", m_fx);
}

}  // namespace ORV
