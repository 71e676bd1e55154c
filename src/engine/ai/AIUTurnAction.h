#pragma once
// AIUTurnAction: plays its turn animation and ends when it has finished, not
// before its second update; without an animation it ends on its second
// update. The turn itself belongs to the animation or to the behaviour.
// No template fields of its own.

#include <cstdint>

#include "engine/ai/AIAction.h"

namespace ORV {

class AIUTurnAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AIUTurnAction_Template, 0x6afcddd0u, AIAction_Template)
  ORV_DECLARE_CREATABLE(AIUTurnAction_Template)

 public:
  AIUTurnAction_Template();
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;
};

class AIUTurnAction : public AIAction {
  ORV_DECLARE_CLASS_WITH_ID(AIUTurnAction, 0x0d9c2c9fu, AIAction)
  ORV_DECLARE_CREATABLE(AIUTurnAction)

 public:
  void activate() override;
  /// No root motion here.
  void update(float dt) override;

 private:
  std::uint32_t m_firstUpdate = 1;
};

}  // namespace ORV
