/*
 * Reads and writes the gauge's data, the base's power-up id first, in the fixed order of the
 * template stream.
 */
#include "game/hero/Tav_SuperPunchGauge.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

void Tav_SuperPunchGauge_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Tav_PowerUpDisplay_Template::serializeFields(serializer, flags);
  serializer.serializeNameId("nameA", m_nameA);
  serializer.serializeNameId("nameB", m_nameB);
  serializer.serializeFilePath("actorPath", m_actorPath);
  serializer.serializeVector2("offset", m_offset);
  serializer.serializeVector2("offsetB", m_offsetB);
  // Four consecutive floats under one name: only their position tells them apart.
  for (float& value : m_values) serializer.serializeF32("values", value);
  serializer.serializeU32("count", m_count);
  serializeFollowBySpeed(serializer, m_follow);
}

}  // namespace ORV
