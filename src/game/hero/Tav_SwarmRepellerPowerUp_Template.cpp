/*
 * Reads and writes the swarm repeller's data: the inherited power-up id, then path, offset and the
 * shared follow values, in stream order.
 */
#include "game/hero/Tav_SwarmRepellerPowerUp_Template.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

void Tav_SwarmRepellerPowerUp_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Tav_PowerUpDisplay_Template::serializeFields(serializer, flags);
  serializer.serializeFilePath("actorPath", m_actorPath);
  serializer.serializeVector2("offset", m_offset);
  serializeFollowBySpeed(serializer, m_follow);
}

}  // namespace ORV
