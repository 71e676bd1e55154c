#pragma once
// AISimplePlayAnimBehavior: plays one animation action; when it ends the AI
// component is told that the behaviour has ended.
//
// Template stream after the behaviour name: action (a group holding "NAME",
// the class id of an AIPlayAnimAction_Template kind or invalid for none, then
// the template's own data).

#include <cstdint>

#include "engine/ai/AIBehavior.h"

namespace ORV {

class AIPlayAnimAction_Template;

class AISimplePlayAnimBehavior_Template : public TemplateAIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AISimplePlayAnimBehavior_Template, 0xe1df1c45u, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(AISimplePlayAnimBehavior_Template)

 public:
  AISimplePlayAnimBehavior_Template() = default;
  ~AISimplePlayAnimBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIPlayAnimAction_Template* m_action = nullptr;
};

class AISimplePlayAnimBehavior : public AIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AISimplePlayAnimBehavior, 0xf89d56a9u, AIBehavior)
  ORV_DECLARE_CREATABLE(AISimplePlayAnimBehavior)

 public:
  void finishSetup() override;
  void activate() override;
  void onActionDone() override;

  AIAction* getAction() const { return m_action; }

 private:
  AIAction* m_action = nullptr;
};

}  // namespace ORV
