#pragma once
// AIDeathBehavior: plays its actions in order like AIPlayActionsBehavior; on
// activation it can switch off the actor's character physics (stop physics)
// or shrink its radius to nothing, and after the last action it can pause the
// AI component, pause the actor, or remove it (a level actor is paused, a
// spawned one destroyed).
//
// Template stream: the play-actions fields, then pauseAIComponent i32 (0),
// pauseActor i32 (1), removeActor i32 (0), stopPhysics i32 (0),
// noPhysicsRadius i32 (0).

#include <cstdint>

#include "engine/ai/AIPlayActionsBehavior.h"

namespace ORV {

class AIDeathBehavior_Template : public AIPlayActionsBehavior_Template {
  ORV_DECLARE_CLASS_WITH_ID(AIDeathBehavior_Template, 0x961ab13cu, AIPlayActionsBehavior_Template)
  ORV_DECLARE_CREATABLE(AIDeathBehavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  std::int32_t m_pauseAIComponent = 0;
  std::int32_t m_pauseActor = 1;
  std::int32_t m_removeActor = 0;
  std::int32_t m_stopPhysics = 0;
  std::int32_t m_noPhysicsRadius = 0;
};

class AIDeathBehavior : public AIPlayActionsBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AIDeathBehavior, 0xbe9a6d49u, AIPlayActionsBehavior)
  ORV_DECLARE_CREATABLE(AIDeathBehavior)

 public:
  void activate() override;
  void onActionDone() override;
};

}  // namespace ORV
