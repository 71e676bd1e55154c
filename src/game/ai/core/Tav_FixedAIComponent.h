#pragma once
// Tav_FixedAIComponent: the game AI of actors that run one behaviour all
// their life (collectibles, the score counter's actor, some enemies): the
// template names the behaviour; it becomes current at load and again at every
// checkpoint reload. A template without one leaves only Tav_AIComponent's work.
//
// Template stream after Tav_AIComponent's fields: behavior (a behaviour
// template group).

#include "game/ai/core/Tav_AIComponent.h"

namespace ORV {

class Tav_FixedAIComponent_Template : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_FixedAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_FixedAIComponent_Template)

 public:
  Tav_FixedAIComponent_Template() = default;
  ~Tav_FixedAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_behavior = nullptr;
};

class Tav_FixedAIComponent : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_FixedAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_FixedAIComponent)

 public:
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;

  AIBehavior* getFixedBehavior() const { return m_fixedBehavior; }

 protected:
  AIBehavior* m_fixedBehavior = nullptr;
};

}  // namespace ORV
