/*
 * Stores a reached node's trigger fields, then its camera settings. Depth and offset each have
 * their own duration, so one can move at once while the other glides.
 */
#include "game/events/Tav_EventNodeReached.h"

#include "engine/core/SerializeContainers.h"

namespace ORV {

void Tav_EventNodeReached::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventTrigger::serializeFields(serializer, flags);
  serializer.serializeI32("cameraOn", m_cameraOn);
  serializer.serializeI32("cameraOff", m_cameraOff);
  serializer.serializeF32("depth", m_depth);
  serializer.serializeVector2("offset", m_offset);
  serializer.serializeF32("depthDuration", m_depthDurationSec);
  serializer.serializeF32("offsetDuration", m_offsetDurationSec);
  // Each array goes through the shared helper as one named group of four.
  serializeFloat4Group(serializer, "curve0", m_curve0);
  serializeFloat4Group(serializer, "curve1", m_curve1);
}

}  // namespace ORV
