/*
 * Passes the stored fields of both HUD events through the serializer, after those of the base
 * Event.
 */
#include "game/events/Tav_HUDEvents.h"

namespace ORV {

void Tav_EventHUDDisplayElem::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // Base fields go first, ahead of element and show.
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("element", m_element);
  serializer.serializeI32("show", m_show);
}

void Tav_EventHUDSetText::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNarrowString("text", m_text);
  serializer.serializeNarrowString("text2", m_text2);
}

}  // namespace ORV
