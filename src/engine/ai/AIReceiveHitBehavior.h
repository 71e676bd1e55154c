#pragma once
// AIReceiveHitBehavior: the behaviour an AI runs while it takes a hit. The AI
// component switches to it and then hands it the hit (receiveHit). Game
// behaviours pick and play a hit reaction; the engine's own takes the damage
// the hit's level deals (the AI component's damage table) and ends at its next
// update, which sends a simple AI back to its default behaviour (or on to its
// death behaviour when the health is gone).
//
// Template stream: the behaviour name only.

#include <cstdint>

#include "engine/ai/AIBehavior.h"

namespace ORV {

class HitStim;

class AIReceiveHitBehavior_Template : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(AIReceiveHitBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(AIReceiveHitBehavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;
};

class AIReceiveHitBehavior : public AIBehavior {
  ORV_DECLARE_CLASS(AIReceiveHitBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(AIReceiveHitBehavior)

 public:
  void activate() override { m_endPending = 0; }
  /// Ends the behaviour once a hit has been taken.
  void update(float dt) override;
  /// Takes the hit's damage from the AI component's table.
  virtual void receiveHit(const HitStim& stim);

 private:
  std::uint32_t m_endPending = 0;
};

}  // namespace ORV
