#pragma once
// Tav_SuperPunchGauge: the super-punch gauge display. The hero holds one with
// himself but never sets it up, lists or updates it: it shows nothing.
//
// Tav_SuperPunchGauge_Template: its data. The hero's template carries two of
// them; nothing reads them, but the fields are read and written back in their
// order so that the template keeps its layout.
//
// Template stream (big-endian), after the power-up id: nameA, nameB NameId;
// actorPath FilePath; offset, offsetB Vector2; values four f32; count u32;
// velocitySmoothing, slowSpeed, fastSpeed, followFactorSlow, followFactorFast
// (f32 each, the heart shield's follow values).

#include <cstdint>

#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "game/hero/Tav_PowerUpDisplay.h"

namespace ORV {

class Tav_SuperPunchGauge_Template : public Tav_PowerUpDisplay_Template {
  ORV_DECLARE_CLASS(Tav_SuperPunchGauge_Template, Tav_PowerUpDisplay_Template)
  ORV_DECLARE_CREATABLE(Tav_SuperPunchGauge_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  NameId m_nameA;
  NameId m_nameB;
  FilePath m_actorPath;
  Vector2 m_offset;
  Vector2 m_offsetB;
  float m_values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t m_count = 3;
  FollowBySpeed m_follow;
};

class Tav_SuperPunchGauge final : public Tav_PowerUpDisplay {
  ORV_DECLARE_CLASS(Tav_SuperPunchGauge, Tav_PowerUpDisplay)
  ORV_DECLARE_CREATABLE(Tav_SuperPunchGauge)
};

}  // namespace ORV
