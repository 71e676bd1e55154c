#pragma once
// An AI component running one behaviour that plays one action, for the action
// tests: the fixture starts an actor whose AI activates the action at once and
// counts the times the action reports done.

#include <vector>

#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/gameplay/ComponentTestSupport.h"

namespace AITest {

/// Runs its one action and counts the times it reports done.
class OneActionBehavior final : public ORV::AIBehavior {
 public:
  explicit OneActionBehavior(const ORV::AIAction_Template* action) : m_actionTemplate(action) {}
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  void finishSetup() override { m_action = createActionFromTemplate(m_actionTemplate); }
  void activate() override { switchAction(m_action); }
  void onActionDone() override { ++m_done; }

  const ORV::AIAction_Template* m_actionTemplate;
  ORV::AIAction* m_action = nullptr;
  int m_done = 0;
};

class OneActionBehavior_Template final : public ORV::TemplateAIBehavior {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  ORV::AIBehavior* createBehavior() const override { return new OneActionBehavior(m_action); }
  const ORV::AIAction_Template* m_action = nullptr;
};

class OneActionAI final : public ORV::AIComponent {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  void onOwnerLoaded(ORV::LoadMode mode) override {
    m_behavior = static_cast<OneActionBehavior*>(addBehaviorFromTemplate(m_behaviorTemplate));
    AIComponent::onOwnerLoaded(mode);
  }
  const ORV::TemplateAIBehavior* m_behaviorTemplate = nullptr;
  OneActionBehavior* m_behavior = nullptr;
};

class OneActionAI_Template final : public ORV::AIComponent_Template {
 public:
  ORV::ActorComponent* createComponent() const override {
    auto* component = new OneActionAI();
    component->m_behaviorTemplate = &m_behavior;
    return component;
  }
  OneActionBehavior_Template m_behavior;
};

class AIActionFixture : public ComponentTest::ComponentFixture {
 protected:
  /// An actor whose AI runs the action of template t, started; extra components join the AI and physics.
  OneActionAI& start(const ORV::AIAction_Template& t,
                     std::vector<const ORV::TemplateActorComponent*> extra = {},
                     const char* path = "ai.act") {
    m_ai.m_behavior.m_action = &t;
    std::vector<const ORV::TemplateActorComponent*> components{&m_ai, &m_phys};
    components.insert(components.end(), extra.begin(), extra.end());
    declare(path, std::move(components));
    m_actor = spawn(path);
    OneActionAI& ai = component<OneActionAI>(*m_actor);
    ai.switchBehavior(ai.m_behavior);
    return ai;
  }
  static int done(OneActionAI& ai) { return ai.m_behavior->m_done; }

  OneActionAI_Template m_ai;
  ORV::PhysComponent_Template m_phys;
  ORV::Actor* m_actor = nullptr;
};

}  // namespace AITest
