#pragma once
// AIDestroyAction: takes its actor out of the level. With "wait for FX" set
// and effects still playing, every component but the effect, sound and AI
// ones is paused and the actor's binds released; the actor then stays until
// its effects end, at most kFxTimeout seconds. A level actor is paused, an
// actor spawned at run time is destroyed. Plays no animation and applies no
// root motion.
//
// Template stream: the AIAction_Template fields, then waitForFx i32.

#include <cstdint>

#include "engine/ai/AIAction.h"

namespace ORV {

class AIDestroyAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AIDestroyAction_Template, 0x70126893u, AIAction_Template)
  ORV_DECLARE_CREATABLE(AIDestroyAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  std::int32_t m_waitForFx = 0;
};

class AIDestroyAction : public AIAction {
  ORV_DECLARE_CLASS_WITH_ID(AIDestroyAction, 0x363a1459u, AIAction)
  ORV_DECLARE_CREATABLE(AIDestroyAction)

 public:
  /// The longest wait for the actor's effects, in seconds.
  static constexpr float kFxTimeout = 5.0f;

  void activate() override;
  void update(float dt) override;

  float getFxTimeout() const { return m_fxTimeout; }

 private:
  bool effectsPlaying() const;

  float m_fxTimeout = 0.0f;
};

}  // namespace ORV
