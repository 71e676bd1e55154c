#pragma once
// SimpleAIComponent: an AI with three behaviours from its template: a default
// one, a receive-hit one (an AIReceiveHitBehavior) entered when a stim of a
// faction it reacts to hits the actor, and a death one entered at the first
// update that finds the health gone. When the receive-hit behaviour ends the
// default one resumes. The death behaviour is never left by the component
// itself; an EventReset or a checkpoint load goes back to the default one
// (the health is not restored by them).
//
// Hits are ignored while the receive-hit or death behaviour runs, when the
// stim comes from the actor itself, and when the faction table says the
// actor does not react to the stim's faction (a stim whose sender no longer
// resolves has no faction to test and is ignored too). The component takes
// no damage itself: the receive-hit behaviour does.
//
// Template stream: the generic AI fields, then receiveHitBehavior and
// deathBehavior (each a polymorphic behaviour template group).

#include <cstdint>

#include "engine/ai/GenericAIComponent.h"

namespace ORV {

class AIReceiveHitBehavior;
class HitStim;

class SimpleAIComponent_Template : public GenericAIComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(SimpleAIComponent_Template, 0x290e3bf3u, GenericAIComponent_Template)
  ORV_DECLARE_CREATABLE(SimpleAIComponent_Template)

 public:
  SimpleAIComponent_Template() = default;
  ~SimpleAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_receiveHitBehavior = nullptr;
  TemplateAIBehavior* m_deathBehavior = nullptr;
};

class SimpleAIComponent : public GenericAIComponent {
  ORV_DECLARE_CLASS_WITH_ID(SimpleAIComponent, 0x3016e8d6u, GenericAIComponent)
  ORV_DECLARE_CREATABLE(SimpleAIComponent)

 public:
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;
  void onCurrentBehaviorEnded() override;
  virtual void onHitStim(const HitStim& stim);

  AIReceiveHitBehavior* getReceiveHitBehavior() const { return m_receiveHitBehavior; }
  AIBehavior* getDeathBehavior() const { return m_deathBehavior; }

 protected:
  AIReceiveHitBehavior* m_receiveHitBehavior = nullptr;
  AIBehavior* m_deathBehavior = nullptr;
};

}  // namespace ORV
