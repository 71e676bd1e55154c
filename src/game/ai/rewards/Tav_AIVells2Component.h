#pragma once
// Tav_AIVells2Component: the AI of a collectible Vell: a fixed AI (its one
// behaviour is the Vell's) that also remembers whether the Vell was collected
// and saves that with checkpoints, so a Vell taken before a checkpoint stays
// taken when play returns to it. The template adds no field.

#include <cstdint>

#include "game/ai/core/Tav_FixedAIComponent.h"

namespace ORV {

class Tav_AIVells2Component_Template final : public Tav_FixedAIComponent_Template {
  ORV_DECLARE_CLASS(Tav_AIVells2Component_Template, Tav_FixedAIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_AIVells2Component_Template)

 public:
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class Tav_AIVells2Component final : public Tav_FixedAIComponent {
  ORV_DECLARE_CLASS(Tav_AIVells2Component, Tav_FixedAIComponent)
  ORV_DECLARE_CREATABLE(Tav_AIVells2Component)

 public:
  /// The fixed component's fields, then (checkpoints only) the collected flag.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::uint32_t m_collected = 0;
};

}  // namespace ORV
