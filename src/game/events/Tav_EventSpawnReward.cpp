/*
 * Stores reward requests, clears their placement and turns random draws into throw velocities.
 */
#include "game/events/Tav_EventSpawnReward.h"

#include "engine/core/EngineRandom.h"

namespace ORV {

void Tav_EventSpawnReward::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("count", m_count);
  serializer.serializeI32("giveToReceiver", m_giveToReceiver);
  serializer.serializeF32("speedVariation", m_speedVariation);
  serializer.serializeAngle("angleVariation", m_angleVariationRad);
  serializer.serializeF32("ejectionTime", m_ejectionTimeSec);
  serializer.serializeF32("speed", m_speed);
  serializer.serializeAngle("gravityAngle", m_gravityAngleRad);
}

// The direction is not cleared, so a reused copy keeps its last one until the sender sets another.
void Tav_EventSpawnReward::resetPlacement() {
  m_spawnedActors.clear();
  m_receiver = ObjectHandle(0u);
  m_scene = nullptr;
  m_position = Vector3(0.0f, 0.0f, 0.0f);
}

// With speed 200 and variation 100, r1 = 0 gives 100 and r1 = 0.5 gives 200; r2 = 0.5 leaves the
// direction unturned. The direction is not normalized here, so its length scales the speed.
Vector2 Tav_EventSpawnReward::ejectionVelocity(float r1, float r2) const {
  const float speed = m_speed + (2.0f * r1 - 1.0f) * m_speedVariation;
  const float angle = (2.0f * r2 - 1.0f) * m_angleVariationRad;
  return m_direction.rotated(angle) * speed;
}

Vector2 Tav_EventSpawnReward::drawEjectionVelocity() const {
  // the speed's draw first: reward, AI and hero code share the generator, so the order matters
  const float r1 = nextEngineRandomFloat();
  // Separate locals fix the order, since C++ does not specify in which order function arguments
  // are evaluated.
  const float r2 = nextEngineRandomFloat();
  return ejectionVelocity(r1, r2);
}

void Tav_EventSpawnRewardVell::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Tav_EventSpawnReward::serializeFields(serializer, flags);
  serializer.serializeI32("vellKind", m_vellKind);
}

}  // namespace ORV
