#include "engine/events/Event.h"

namespace ORV {

void Event::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("Event", 0)) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void Event::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // The word carries nothing; readers discard it so that the sender survives.
  std::uint32_t placeholder = 0;
  serializer.serializeU32("sender", placeholder);
}

}  // namespace ORV
