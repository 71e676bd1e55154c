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
  for (float& value : m_values) serializer.serializeF32("values", value);
  serializer.serializeU32("count", m_count);
  serializer.serializeF32("velocitySmoothing", m_velocitySmoothing);
  serializer.serializeF32("slowSpeed", m_slowSpeed);
  serializer.serializeF32("fastSpeed", m_fastSpeed);
  serializer.serializeF32("followFactorSlow", m_followFactorSlow);
  serializer.serializeF32("followFactorFast", m_followFactorFast);
}

}  // namespace ORV
