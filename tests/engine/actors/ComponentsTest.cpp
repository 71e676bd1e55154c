// Components: pausing, physics component events, graphic component fades and boxes.

#include <gtest/gtest.h>

#include "ActorTestSupport.h"
#include "engine/actors/PhysComponent.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"

using namespace ActorTest;

class ComponentTest : public ActorFixture {};

namespace {
class ActivationCounter final : public RecordingComponent {
  ORV_DECLARE_CLASS(ActivationCounter, ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(ActivationCounter)
 public:
  void onActivated() override { ++m_activations; }
  void onDeactivated() override { ++m_deactivations; }
  int m_activations = 0;
  int m_deactivations = 0;
};
}  // namespace

TEST_F(ComponentTest, pauseTellsOnlyAnActiveActorOnce) {
  ORV::Actor actor;
  auto* component = new ActivationCounter();
  actor.addComponent(component);
  component->pause();
  EXPECT_TRUE(component->isPaused());
  EXPECT_EQ(component->m_deactivations, 0);
  component->unpause();
  actor.onActivated();
  EXPECT_EQ(component->m_activations, 1);
  component->pause();
  component->pause();
  EXPECT_EQ(component->m_deactivations, 1);
}

TEST_F(ComponentTest, physComponentAnswersQueriesAndAddsForces) {
  ORV::registerClass<ORV::PhysComponent>(m_components);
  ORV::PhysComponent_Template physTemplate;
  physTemplate.m_radius = 0.5f;
  physTemplate.m_weight = 3.0f;
  physTemplate.m_forceMultiplier = 2.0f;
  m_templates.add("p.act", {&physTemplate});
  auto actor = makeActor("p.act");
  actor->setScale(ORV::Vector2(1.0f, 2.0f));
  ORV::PhysComponent* phys = actor->getPhysComponent();
  ASSERT_NE(phys, nullptr);
  phys->setSpeed(ORV::Vector2(1.0f, 0.0f));

  ORV::EventQueryPhysicsData query;
  actor->onEvent(&query);
  EXPECT_EQ(query.m_radius, 1.0f);
  EXPECT_EQ(query.m_weight, 6.0f);
  EXPECT_EQ(query.m_speed, ORV::Vector2(1.0f, 0.0f));
  EXPECT_EQ(actor->getPhysRadius(), 1.0f);

  struct Case {
    std::uint32_t mode;
    ORV::Vector2 expected;
  } cases[] = {{1, {4.0f, 0.0f}}, {0, {2.0f, 0.0f}}};
  for (const Case& c : cases) {
    phys->setForce(ORV::Vector2());
    ORV::EventAddForce force;
    force.m_force = ORV::Vector2(2.0f, 0.0f);
    force.m_scaled = c.mode;
    phys->onEvent(&force);
    EXPECT_EQ(phys->getForce(), c.expected);
  }
  ORV::EventSequenceActorActivate activate;
  activate.m_activate = 0;
  phys->onEvent(&activate);
  EXPECT_EQ(phys->getPhysState(), 0u);
  EXPECT_EQ(phys->getForce(), ORV::Vector2());
  actor->onTeleport();
  EXPECT_EQ(phys->getSpeed(), ORV::Vector2());
}
