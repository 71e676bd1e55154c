// The ready-made behaviours driven by a generic AI component: actions played
// in order (and EventReset during the first), the death behaviour's pause,
// removal and physics switches, roaming to and fro on a platform without
// walking off it, and the copy of a parent's animation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/ActorBinding.h"
#include "engine/ai/AIDeathBehavior.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIMoveAction.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/ai/AIPlayAnimAction.h"
#include "engine/ai/AIReplicateParentAnimBehavior.h"
#include "engine/ai/AIRoamingBehavior.h"
#include "engine/ai/GenericAIComponent.h"
#include "engine/ai/OneActionAI.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace {

using ORV::NameId;

/// A generic AI that counts the times its behaviour reports its end.
class CountingAI final : public ORV::GenericAIComponent {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  void onCurrentBehaviorEnded() override {
    ++m_ended;
    GenericAIComponent::onCurrentBehaviorEnded();
  }
  int m_ended = 0;
};

class CountingAI_Template final : public ORV::GenericAIComponent_Template {
 public:
  ORV::ActorComponent* createComponent() const override { return new CountingAI(); }
};

/// An idle action of a fixed duration playing `anim`.
ORV::AIIdleAction_Template* idleFor(float seconds, const char* anim = "idle") {
  auto* t = new ORV::AIIdleAction_Template();
  t->m_minDuration = seconds;
  t->m_maxDuration = seconds;
  t->m_animation = NameId::fromCString(anim);
  return t;
}

/// Records the animations asked of it.
class RecordingAnimLight final : public ORV::AnimLightComponent {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  void setAnim(NameId name, std::int32_t) override { m_requests.push_back(name); }
  std::vector<NameId> m_requests;
};

class RecordingAnimLight_Template final : public ORV::AnimLightComponent_Template {
 public:
  ORV::ActorComponent* createComponent() const override { return new RecordingAnimLight(); }
};

class AIGenericBehaviorsTest : public ComponentTest::ComponentFixture {
 protected:
  CountingAI& start(ORV::TemplateAIBehavior* behavior,
                    std::vector<const ORV::TemplateActorComponent*> extra = {}, const char* path = "ai.act",
                    ORV::Vector3 pos = {}) {
    // One AI template per start: each owns its behaviour template, and the actors made
    // from the earlier ones still point into theirs.
    CountingAI_Template& ai = m_ais.emplace_back();
    ai.m_behavior = behavior;
    std::vector<const ORV::TemplateActorComponent*> components{&ai};
    components.insert(components.end(), extra.begin(), extra.end());
    declare(path, std::move(components));
    m_actor = spawn(path, pos);
    return component<CountingAI>(*m_actor);
  }
  void run(float seconds) {
    for (float t = 0.0f; t < seconds; t += ComponentTest::kStep) frame();
  }

  // templates outlive the scene's actors
  std::deque<CountingAI_Template> m_ais;
  ORV::StickToPolylinePhysComponent_Template m_physics;
  RecordingAnimLight_Template m_anim;
  AITest::OneActionAI_Template m_parentAI;
  ORV::AIPlayAnimAction_Template m_walk;
  ORV::PolyLine m_platform;
  ORV::Actor* m_actor = nullptr;
};

TEST_F(AIGenericBehaviorsTest, playActionsRunsTheListInOrderAndEndsOnceAResetRestartsAfterTheRunningAction) {
  auto* t = new ORV::AIPlayActionsBehavior_Template();
  t->m_actions = {idleFor(0.2f, "a"), idleFor(0.2f, "b"), idleFor(0.2f, "c")};
  CountingAI& ai = start(t);
  auto* behavior = dynamic_cast<ORV::AIPlayActionsBehavior*>(ai.getCurrentBehavior());
  ASSERT_NE(behavior, nullptr);
  ASSERT_EQ(behavior->getActions().size(), 3u);
  const auto playing = [&] { return behavior->getCurrentAction()->getTemplate()->m_animation; };
  EXPECT_EQ(playing(), NameId::fromCString("a"));

  run(0.1f);
  ORV::EventReset reset;
  m_actor->onEvent(&reset);
  EXPECT_EQ(playing(), NameId::fromCString("a"));  // the running action goes on
  run(0.15f);
  EXPECT_EQ(playing(), NameId::fromCString("b"));  // and the list goes on after it
  run(0.2f);
  EXPECT_EQ(playing(), NameId::fromCString("c"));
  EXPECT_EQ(ai.m_ended, 0);
  run(0.5f);
  EXPECT_EQ(ai.m_ended, 1);
  EXPECT_EQ(behavior->getIndex(), 3);

  // a new activation starts from the first action again
  ai.switchBehavior(behavior, 1);
  EXPECT_EQ(playing(), NameId::fromCString("a"));
}

TEST_F(AIGenericBehaviorsTest, deathPausesOrRemovesTheActorAfterItsLastAction) {
  struct Case {
    const char* name;
    std::int32_t pauseAI, pauseActor, removeActor;
    bool spawned;
    bool paused, destroyed, aiPaused;
  };
  const Case cases[] = {
      {"defaults pause the actor", 0, 1, 0, false, true, false, false},
      {"a removed spawned actor is destroyed", 0, 0, 1, true, false, true, false},
      {"a removed level actor is paused", 0, 0, 1, false, true, false, false},
      {"only the AI component paused", 1, 0, 0, false, false, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* t = new ORV::AIDeathBehavior_Template();
    t->m_actions = {idleFor(0.1f)};
    t->m_pauseAIComponent = c.pauseAI;
    t->m_pauseActor = c.pauseActor;
    t->m_removeActor = c.removeActor;
    const std::string path = "death" + std::to_string(n++) + ".act";
    CountingAI& ai = start(t, {}, path.c_str());
    m_actor->setSpawned(c.spawned);
    run(0.05f);
    EXPECT_TRUE(m_actor->isRunning());
    run(0.2f);
    EXPECT_EQ(ai.m_ended, 1);
    if (!c.destroyed) {
      EXPECT_EQ(!m_actor->isRunning(), c.paused);
    }
    EXPECT_EQ(m_actor->isDestroyRequested(), c.destroyed);
    EXPECT_EQ(ai.isPaused(), c.aiPaused);
  }
}

TEST_F(AIGenericBehaviorsTest, deathCanSwitchOffTheCharacterPhysicsAndItsRadius) {
  auto* t = new ORV::AIDeathBehavior_Template();
  t->m_actions = {idleFor(1.0f)};
  t->m_stopPhysics = 1;
  t->m_noPhysicsRadius = 1;
  start(t, {&m_physics});
  auto& stick = component<ORV::StickToPolylinePhysComponent>(*m_actor);
  EXPECT_TRUE(stick.isDisabled());
  EXPECT_EQ(stick.m_collide, 0u);
  EXPECT_EQ(stick.getRadiusFactor(), 0.0f);
}

TEST_F(AIGenericBehaviorsTest, roamingWalksToAndFroAndTurnsBeforeEachDrop) {
  // a platform from x = -4 to 4 with sheer sides
  PhysicsTest::setPoints(m_platform, {{-4.0f, -3.0f}, {-4.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, -3.0f}});
  m_platform.createBody(false);
  m_platform.activateCollision();

  m_physics.m_radius = 0.5f;
  auto* move = new ORV::AIMoveAction_Template();
  move->m_speed = 1.5f;
  auto* t = new ORV::AIRoamingBehavior_Template();
  t->m_idle = idleFor(0.25f);
  t->m_move = move;
  CountingAI& ai = start(t, {&m_physics}, "roamer.act", {1.0f, 0.6f, 0.0f});
  auto* roaming = dynamic_cast<ORV::AIRoamingBehavior*>(ai.getCurrentBehavior());
  ASSERT_NE(roaming, nullptr);
  ASSERT_NE(roaming->getMoveAction(), nullptr);
  auto& stick = component<ORV::StickToPolylinePhysComponent>(*m_actor);
  EXPECT_EQ(roaming->getCurrentAction(), roaming->getIdleAction());

  float minX = 1e9f, maxX = -1e9f;
  int walks = 0;
  std::vector<std::uint32_t> directions;
  const ORV::AIAction* previous = roaming->getCurrentAction();
  float x = m_actor->getPos().x;
  for (int i = 0; i < 60 * 24; ++i) {
    engine.physics().step(ComponentTest::kStep);
    frame();
    const float dx = m_actor->getPos().x - x;
    x = m_actor->getPos().x;
    if (i < 60) continue;  // landing
    ASSERT_TRUE(stick.isStuck()) << "fell off at frame " << i;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    const bool walking = roaming->getCurrentAction() == roaming->getMoveAction();
    if (walking && roaming->getCurrentAction() != previous) {
      ++walks;
      directions.push_back(roaming->getMoveAction()->isBackward());
    }
    // backward walks to the start of the top edge, on the left, facing that way
    if (walking && std::abs(dx) > 0.001f) {
      EXPECT_EQ(dx < 0.0f, roaming->getMoveAction()->isBackward() != 0) << "frame " << i;
      EXPECT_EQ(m_actor->isFlipped(), dx < 0.0f) << "frame " << i;
    }
    previous = roaming->getCurrentAction();
  }
  // it reached both sides, stopping its speed's one-second reach before the drops
  EXPECT_LT(minX, -2.0f);
  EXPECT_GT(minX, -3.5f);
  EXPECT_GT(maxX, 2.0f);
  EXPECT_LT(maxX, 3.5f);
  ASSERT_GE(walks, 3);
  for (std::size_t i = 1; i < directions.size(); ++i) EXPECT_NE(directions[i], directions[i - 1]);
  EXPECT_EQ(directions.front(), 1u);  // the first walk toggles the template's forward flag
}

TEST_F(AIGenericBehaviorsTest, replicateParentPlaysTheFallbackForAReplacedAnimationOnce) {
  // the parent: an AI playing "walk"
  ORV::AIPlayAnimAction_Template& walk = m_walk;
  walk.m_animation = NameId::fromCString("walk");
  m_parentAI.m_behavior.m_action = &walk;
  declare("parent.act", {&m_parentAI});
  ORV::Actor* parent = spawn("parent.act");
  auto& parentComponent = component<AITest::OneActionAI>(*parent);
  parentComponent.switchBehavior(parentComponent.m_behavior);

  auto* t = new ORV::AIReplicateParentAnimBehavior_Template();
  t->m_useBindParent = 1;
  t->m_fallbackAnim = NameId::fromCString("idle");
  t->m_replacedAnims = {NameId::fromCString("walk")};
  start(t, {&m_anim}, "child.act");
  auto bind = std::make_unique<ORV::ActorBindData>();
  bind->m_parent = parent->getHandle();
  m_actor->setBindData(std::move(bind));
  auto& recorded = component<RecordingAnimLight>(*m_actor).m_requests;
  recorded.clear();

  frame();
  EXPECT_EQ(recorded, std::vector<NameId>{NameId::fromCString("idle")});
  frame();
  EXPECT_EQ(recorded.size(), 1u);  // the same parent animation changes nothing

  // released from its parent, the child keeps what it plays
  m_actor->getBindData()->m_released = 1;
  walk.m_animation = NameId::fromCString("run");
  frame();
  EXPECT_EQ(recorded.size(), 1u);
}

}  // namespace
