#include "game/hero/Tav_PowerUpDisplay.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

void Tav_PowerUpDisplay_Template::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeNameId("powerUpId", m_powerUpId);
}

}  // namespace ORV
