#pragma once
// AIPlayActionsBehavior: plays the actions of its template one after the
// other, in list order, rewinding the animations before each; after the last
// one it tells the AI component that it has ended. Every activation starts
// again from the first action; an EventReset makes the list restart after the
// running action (which goes on). An action that goes on reporting its end
// after the last one changes nothing: the behaviour ends once.
//
// Template stream after the behaviour name: actions (u32 count, then per
// element a group holding "NAME" and the action template's own data).
// Entries of unregistered classes are dropped.

#include <cstdint>
#include <vector>

#include "engine/ai/AIBehavior.h"

namespace ORV {

class AIPlayActionsBehavior_Template : public TemplateAIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AIPlayActionsBehavior_Template, 0xc4941695u, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(AIPlayActionsBehavior_Template)

 public:
  AIPlayActionsBehavior_Template() = default;
  /// Deletes the action templates.
  ~AIPlayActionsBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; never null.
  std::vector<AIAction_Template*> m_actions;
};

class AIPlayActionsBehavior : public AIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AIPlayActionsBehavior, 0x659ecf21u, AIBehavior)
  ORV_DECLARE_CREATABLE(AIPlayActionsBehavior)

 public:
  void finishSetup() override;
  void activate() override;
  void onActionDone() override;
  void onEvent(Event* event) override;

  std::int32_t getIndex() const { return m_index; }
  /// Every action has been played (and the end reported).
  bool isFinished() const { return m_index >= 0 && static_cast<std::size_t>(m_index) >= m_actions.size(); }

 protected:
  /// Rewinds the animations and starts the action at the index.
  void startActionAtIndex();

  std::int32_t m_index = -1;
};

}  // namespace ORV
