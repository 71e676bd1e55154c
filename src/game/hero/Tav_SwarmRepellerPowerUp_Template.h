#pragma once
// Tav_SwarmRepellerPowerUp_Template: the data of the swarm repeller display,
// carried by the hero's template. Nothing in the game shows it; its fields are
// read and written back in their order (the heart shield's layout without the
// lost behaviour).
//
// Template stream (big-endian), after the power-up id: actorPath FilePath,
// offset Vector2, velocitySmoothing, slowSpeed, fastSpeed, followFactorSlow,
// followFactorFast (f32 each).

#include <cstdint>

#include "engine/core/FilePath.h"
#include "engine/core/Vector2.h"
#include "game/hero/Tav_PowerUpDisplay.h"

namespace ORV {

class Tav_SwarmRepellerPowerUp_Template : public Tav_PowerUpDisplay_Template {
  ORV_DECLARE_CLASS(Tav_SwarmRepellerPowerUp_Template, Tav_PowerUpDisplay_Template)
  ORV_DECLARE_CREATABLE(Tav_SwarmRepellerPowerUp_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  FilePath m_actorPath;
  Vector2 m_offset;
  FollowBySpeed m_follow;
};

}  // namespace ORV
