#include "game/events/Tav_DoorEvents.h"

namespace ORV {

void Tav_EventTriggerEnterDoor::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // the door's slot: written 0, discarded on reading (a handle means nothing in data)
  std::uint32_t placeholder = 0;
  serializer.serializeU32("door", placeholder);
}

}  // namespace ORV
