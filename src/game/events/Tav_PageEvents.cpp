#include "game/events/Tav_PageEvents.h"

namespace ORV {

void Tav_EventTriggerChangePage::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeVector3("from", m_from);
  serializer.serializeVector3("via", m_via);
  serializer.serializeVector3("to", m_to);
  serializer.serializeI32("mode", m_mode);
  // the page actor's slot: written 0, discarded on reading (a handle means nothing in data)
  std::uint32_t placeholder = 0;
  serializer.serializeU32("pageActor", placeholder);
  serializer.serializeF32("speed", m_speed);
  serializer.serializeI32("flag0", m_flag0);
  serializer.serializeI32("flag1", m_flag1);
}

}  // namespace ORV
