#include "game/hero/Tav_HeartShield.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

void Tav_HeartShield_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Tav_PowerUpDisplay_Template::serializeFields(serializer, flags);
  serializer.serializeFilePath("actorPath", m_actorPath);
  serializer.serializeNameId("lostBehaviour", m_lostBehaviour);
  serializer.serializeVector2("offset", m_offset);
  serializer.serializeF32("velocitySmoothing", m_velocitySmoothing);
  serializer.serializeF32("slowSpeed", m_slowSpeed);
  serializer.serializeF32("fastSpeed", m_fastSpeed);
  serializer.serializeF32("followFactorSlow", m_followFactorSlow);
  serializer.serializeF32("followFactorFast", m_followFactorFast);
}

}  // namespace ORV
