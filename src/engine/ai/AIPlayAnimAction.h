#pragma once
// AIPlayAnimAction: plays its animation and ends when a non-looping animation
// has finished (or at the end marker). No template fields of its own.

#include "engine/ai/AIAction.h"

namespace ORV {

class AIPlayAnimAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AIPlayAnimAction_Template, 0xb3d3a4b1u, AIAction_Template)
  ORV_DECLARE_CREATABLE(AIPlayAnimAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;
};

class AIPlayAnimAction : public AIAction {
  ORV_DECLARE_CLASS_WITH_ID(AIPlayAnimAction, 0x2e46a7b1u, AIAction)
  ORV_DECLARE_CREATABLE(AIPlayAnimAction)

 public:
  void update(float dt) override;
};

}  // namespace ORV
