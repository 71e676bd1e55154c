#pragma once
// Tav_HeartShield_Template: the heart shield's data. While the player's hit
// points are full, a heart actor flies along with the hero at an offset; a hit
// sends it off with its "lost" behaviour.
//
// The heart follows its target (the hero's position plus the offset) by a
// fraction of the distance each update: the target's velocity is eased by the
// smoothing factor, its speed mapped to [0, 1] between the slow and fast
// speeds, and the fraction interpolated between the two follow factors.
//
// Template stream (big-endian), after the power-up id: actorPath FilePath,
// lostBehaviour NameId, offset Vector2, velocitySmoothing, slowSpeed,
// fastSpeed, followFactorSlow, followFactorFast (f32 each).

#include <cstdint>

#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "game/hero/Tav_PowerUpDisplay.h"

namespace ORV {

class Tav_HeartShield_Template : public Tav_PowerUpDisplay_Template {
  ORV_DECLARE_CLASS(Tav_HeartShield_Template, Tav_PowerUpDisplay_Template)
  ORV_DECLARE_CREATABLE(Tav_HeartShield_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// The heart actor's template; empty: no heart is shown.
  FilePath m_actorPath;
  /// The behaviour the heart is switched to when it is sent off.
  NameId m_lostBehaviour;
  /// From the hero's position, x mirrored when he faces left, scaled by his scale.
  Vector2 m_offset;
  float m_velocitySmoothing = 1.0f;
  /// Target speeds (metres a second) between which the follow factor goes from slow to fast.
  float m_slowSpeed = 0.0f;
  float m_fastSpeed = 1.0f;
  float m_followFactorSlow = 0.0f;
  float m_followFactorFast = 1.0f;
};

}  // namespace ORV
