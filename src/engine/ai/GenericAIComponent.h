#pragma once
// GenericAIComponent: an AI component whose one behaviour comes from its
// template; it starts that behaviour when the actor loads.
//
// Template stream: the AI component fields, then behavior (a group holding
// "NAME", the behaviour template's class id or invalid for none, then its data).

#include <cstdint>

#include "engine/ai/AIComponent.h"

namespace ORV {

class GenericAIComponent_Template : public AIComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(GenericAIComponent_Template, 0xcc485ad9u, AIComponent_Template)
  ORV_DECLARE_CREATABLE(GenericAIComponent_Template)

 public:
  GenericAIComponent_Template() = default;
  ~GenericAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_behavior = nullptr;
};

class GenericAIComponent : public AIComponent {
  ORV_DECLARE_CLASS_WITH_ID(GenericAIComponent, 0xc3ae459eu, AIComponent)
  ORV_DECLARE_CREATABLE(GenericAIComponent)

 public:
  /// The default behaviour added, the AI component's load, then the default behaviour started.
  void onOwnerLoaded(LoadMode mode) override;

  AIBehavior* getDefaultBehavior() const { return m_defaultBehavior; }

 protected:
  AIBehavior* m_defaultBehavior = nullptr;
};

}  // namespace ORV
