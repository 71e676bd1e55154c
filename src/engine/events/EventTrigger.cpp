/*
 * Stores the trigger family's fields, each class calling its base first, so a derived class's
 * fields follow the activated word and the placeholder.
 */
#include "engine/events/EventTrigger.h"

namespace ORV {

void EventTrigger::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("activated", m_activated);
  // the activator's slot: written 0, discarded on reading
  std::uint32_t placeholder = 0;
  // A local takes the word, so reading leaves m_activator as it was; the slot keeps later fields
  // aligned.
  serializer.serializeU32("activator", placeholder);
}

void EventZoneTrigger::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventTrigger::serializeFields(serializer, flags);
  serializer.serializeNameId("zone", m_zone);
  serializer.serializeF32("value", m_value);
}

void EventPlayerModeChanged::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventTrigger::serializeFields(serializer, flags);
  serializer.serializeU32("mode", m_mode);
}

}  // namespace ORV
