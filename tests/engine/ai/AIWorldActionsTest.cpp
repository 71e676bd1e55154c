// The actions that act on the world: spawning through the spawn pool (fan of
// angles, events handed to the spawned actors in order), sending an event to
// chosen receivers and over a virtual link, and destroying the actor once its
// effects are over or after the timeout.

#include <gtest/gtest.h>

#include <vector>

#include "OneActionAI.h"
#include "engine/ai/AIDestroyAction.h"
#include "engine/ai/AISendEventAction.h"
#include "engine/ai/AISpawnAction.h"
#include "engine/ai/VirtualLinkComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/scene/Scene.h"

namespace {

using AITest::AIActionFixture;
using AITest::OneActionAI;

/// Stands in for the effect controller: only its class id and its playing state matter here.
class FakeFxController final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(FakeFxController, 0x8d4fffb6u, ORV::ActorComponent)

 public:
  ORV::IRTTIObject* createNew() const override { return new FakeFxController(); }
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  bool isPlaying() const override { return m_playing; }
  bool m_playing = true;
};

class FakeFxController_Template final : public ORV::TemplateActorComponent {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  ORV::ActorComponent* createComponent() const override { return new FakeFxController(); }
  ORV::ClassId getComponentClassId() const override { return FakeFxController::kClassId; }
};

class AIWorldActionsTest : public AIActionFixture {
 protected:
  /// The actors of the scene made from template path, in the scene's order.
  std::vector<ORV::Actor*> actorsOf(const char* path) {
    m_scene->flushPending(false);
    std::vector<ORV::Actor*> found;
    const ORV::FilePath wanted = ORV::FilePath::fromCString(path);
    const auto& actors = m_scene->getActors();
    for (std::uint32_t i = 0; i < actors.size(); ++i) {
      auto* actor = dynamic_cast<ORV::Actor*>(actors[i]);
      if (actor != nullptr && actor->getTemplatePath() == wanted) found.push_back(actor);
    }
    return found;
  }
};

TEST_F(AIWorldActionsTest, spawnFansActorsOutAndHandsThemTheEventThenTheOriginalSender) {
  declare("shot.act", {&m_logTemplate});
  ORV::AISpawnAction_Template t;
  t.m_actorFile = ORV::FilePath::fromCString("shot.act");
  t.m_event.reset(new ORV::EventGeneric());
  t.m_count = 3;
  t.m_firstAngle = 0.5f;
  t.m_angleStep = 0.25f;
  OneActionAI& ai = start(t);
  EXPECT_EQ(done(ai), 1);
  std::vector<ORV::Actor*> shots = actorsOf("shot.act");
  ASSERT_EQ(shots.size(), 3u);
  const float angles[] = {0.5f, 0.75f, 1.0f};
  for (std::size_t i = 0; i < shots.size(); ++i) {
    EXPECT_FLOAT_EQ(shots[i]->getAngle(), angles[i]);
    EXPECT_EQ(shots[i]->getPos(), m_actor->getPos());
    ASSERT_EQ(log(*shots[i]).m_events.size(), 1u);
    EXPECT_EQ(log(*shots[i]).m_events[0].classId, ORV::EventGeneric::kClassId);
    EXPECT_EQ(log(*shots[i]).m_events[0].sender, m_actor->getHandle());
  }

  // once the actor knows the original sender of its chain, it passes it on after the event
  ORV::EventSetOriginalSender original;
  original.m_originalSender = 77u;
  m_actor->onEvent(&original);
  t.m_count = 1;
  ai.m_behavior->switchAction(ai.m_behavior->m_action, 1);
  shots = actorsOf("shot.act");
  ASSERT_EQ(shots.size(), 4u);
  const std::vector<ComponentTest::LoggedEvent>& events = log(*shots.back()).m_events;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].classId, ORV::EventGeneric::kClassId);
  EXPECT_EQ(events[1].classId, ORV::EventSetOriginalSender::kClassId);

  // count 0 spawns nothing and still ends at once
  t.m_count = 0;
  ai.m_behavior->switchAction(ai.m_behavior->m_action, 1);
  EXPECT_EQ(done(ai), 3);
  EXPECT_EQ(actorsOf("shot.act").size(), 4u);
}

TEST_F(AIWorldActionsTest, sendEventReachesItsTargetsAndItsVirtualLinkThenEndsAtOnce) {
  ORV::VirtualLinkComponent_Template listener;
  listener.m_channel = ORV::NameId::fromCString("gate");
  declare("listener.act", {&listener, &m_logTemplate});
  ORV::Actor* child = spawn("listener.act");

  ORV::AISendEventAction_Template t;
  t.m_event.reset(new ORV::EventGeneric());
  t.m_virtualLink = ORV::NameId::fromCString("gate");
  OneActionAI& ai = start(t, {&m_logTemplate});
  EXPECT_EQ(done(ai), 1);
  EXPECT_EQ(log(*m_actor).count(ORV::EventGeneric::kClassId), 1);
  EXPECT_EQ(log(*child).count(ORV::EventGeneric::kClassId), 1);
  EXPECT_EQ(log(*child).m_events.back().sender, m_actor->getHandle());

  // every target off and no virtual link: nothing is sent, the action still ends
  t.m_sendToSelf = 0;
  t.m_sendToLinkedChildren = 0;
  t.m_virtualLink = ORV::NameId();
  ai.m_behavior->switchAction(ai.m_behavior->m_action, 1);
  EXPECT_EQ(done(ai), 2);
  EXPECT_EQ(log(*m_actor).count(ORV::EventGeneric::kClassId), 1);
  EXPECT_EQ(log(*child).count(ORV::EventGeneric::kClassId), 1);
}

TEST_F(AIWorldActionsTest, destroyWaitsForEffectsAtMostTheTimeoutThenPausesOrDestroys) {
  struct Case {
    const char* name;
    const char* path;
    bool spawned;
    bool effectsStop;
  };
  const Case cases[] = {
      {"a level actor whose effects stop is paused", "level.act", false, true},
      {"a spawned actor whose effects never stop is destroyed after the timeout", "spawned.act", true, false},
  };
  FakeFxController_Template fx;
  ORV::AIDestroyAction_Template t;
  t.m_waitForFx = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneActionAI& ai = start(t, {&fx, &m_logTemplate}, c.path);
    m_actor->setSpawned(c.spawned);
    ai.m_behavior->switchAction(ai.m_behavior->m_action, 1);
    // everything but the effects and the AI is paused while the effects play
    EXPECT_TRUE(log(*m_actor).isPaused());
    EXPECT_FALSE(component<FakeFxController>(*m_actor).isPaused());
    EXPECT_FALSE(ai.isPaused());

    ai.update(4.0f);
    EXPECT_EQ(done(ai), 0);
    if (c.effectsStop) component<FakeFxController>(*m_actor).m_playing = false;
    ai.update(c.effectsStop ? 0.1f : 0.9f);
    EXPECT_EQ(done(ai), c.effectsStop ? 1 : 0);
    if (!c.effectsStop) {
      ai.update(0.2f);
      EXPECT_EQ(done(ai), 1);
    }
    EXPECT_EQ(m_actor->isDestroyRequested(), c.spawned);
    if (!c.spawned) {
      EXPECT_FALSE(m_actor->isRunning());
    }
  }
}

}  // namespace
