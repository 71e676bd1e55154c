// Spawning: the timed spawner's schedule over frames (a table of waves,
// limits and delays), the keep-alive component waiting for what still plays,
// and the spawn component's list: placement per descriptor, delayed spawning
// and getting rid of the spawned actors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/ActorSpawnComponent.h"
#include "engine/gameplay/KeepAliveComponent.h"
#include "engine/gameplay/TimedSpawner.h"

using ComponentTest::kStep;

namespace {

/// Answers isPlaying as the test says.
class PlayingComponent final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(PlayingComponent, "TestPlayingComponent", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(PlayingComponent)

 public:
  // The component asks for neither updates nor drawing, so it adds nothing to a frame and matters
  // only through isPlaying.
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  bool isPlaying() const override { return m_playing; }
  // Changed by the tests between frames. It starts as false, so a mortal.act actor that is left
  // alone has nothing to wait for when it dies.
  bool m_playing = false;
};

class PlayingComponent_Template final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(PlayingComponent_Template, "TestPlayingComponent_Template",
                          ORV::TemplateActorComponent)
  ORV_DECLARE_CREATABLE(PlayingComponent_Template)

 public:
  // Has to make the same class whose id the next method returns. The caller takes ownership of the
  // new object.
  ORV::ActorComponent* createComponent() const override { return new PlayingComponent(); }
  ORV::ClassId getComponentClassId() const override { return PlayingComponent::kClassId; }
};

class SpawnTest : public ComponentTest::ComponentFixture {
 protected:
  // mortal.act combines the switchable player, the keep-alive component and the log, so a test can
  // hold up the death and also count the death events. The class is registered first so that the
  // factory knows it.
  SpawnTest() {
    ORV::registerClass<PlayingComponent>(*engine.factoryMaps().components);
    declare("plain.act", {&m_logTemplate});
    declare("mortal.act", {&m_playingTemplate, &m_keepAlive, &m_logTemplate});
  }

  /// Spawns of a request-only spawner over updates: the 1-based updates that spawned, and the one that
  /// finished.
  std::string schedule(ORV::TimedSpawnerData data, int updates, float dt) {
    // Each call gets its own owner and spawner, so no timer or count carries over from one case to
    // the next.
    ORV::Actor* owner = spawn("plain.act");
    ORV::TimedSpawner spawner;
    // The spawner only raises a request that the loop can read, so no spawnable has to be
    // registered.
    spawner.m_requestOnly = 1;
    // The spawner is given the address of the parameter. That holds because data lives until the
    // function returns, after the spawner is gone.
    spawner.init(owner, &data, nullptr);
    spawner.setEnabled(true, true);
    std::string out;
    for (int i = 1; i <= updates; ++i) {
      spawner.update(dt);
      // Read before the finish check, so an update that both spawns and finishes shows up twice,
      // as in "45 finished at 45".
      if (spawner.isSpawnRequested()) out += std::to_string(i) + " ";
      if (spawner.isFinished()) {
        EXPECT_FALSE(spawner.isEnabled());
        return out + "finished at " + std::to_string(i);
      }
    }
    return out + "running";
  }

  PlayingComponent_Template m_playingTemplate;
  ORV::KeepAliveComponent_Template m_keepAlive;
  ORV::ActorSpawnComponent_Template m_spawner;
};

}  // namespace

TEST_F(SpawnTest, timedSpawnerRunsWavesOnSchedule) {
  struct Case {
    const char* name;
    // In order: the first delay, the interval, the spawns per wave, the number of waves and the
    // pause between waves. As the cases show, -1 lifts a limit.
    ORV::TimedSpawnerData data;
    int updates;
    // In the first case the delay of 2.0 takes 16 updates of 0.125 and the spawn comes on the
    // next, 17. An interval of 0.5 takes 4 updates plus the one that spawns, giving 22 and 27. The
    // pause of 1.0 takes 8 updates with none added: 27 + 8 = 35.
    const char* expected;
  };
  // dt 1/8 s keeps every sum exact
  const Case cases[] = {
      {"two waves of three: first after the delay, then every interval; the next wave starts at once",
       {2.0f, 0.5f, 3, 2, 1.0f},
       100,
       "17 22 27 35 40 45 finished at 45"},
      {"no limits: one spawn per interval forever", {0.0f, 0.5f, -1, -1, 0.0f}, 20, "1 6 11 16 running"},
      {"no per-wave limit and wave count 1: finished at once, one spawn",
       {0.0f, 0.5f, -1, 1, 0.0f},
       20,
       "1 finished at 1"},
      {"no per-wave limit and wave count 0: the same", {0.0f, 0.5f, -1, 0, 0.0f}, 20, "1 finished at 1"},
      {"no per-wave limit, finished before the first delay: no spawn",
       {1.0f, 0.5f, -1, 0, 0.0f},
       20,
       "finished at 1"},
      {"wave count 0 is a single wave", {0.0f, 0.5f, 3, 0, 0.0f}, 40, "1 6 11 finished at 11"},
      {"wave count 1 is a single wave", {0.0f, 0.5f, 3, 1, 0.0f}, 40, "1 6 11 finished at 11"},
      {"endless waves", {0.0f, 0.5f, 2, -1, 0.25f}, 24, "1 6 8 13 15 20 22 running"},
  };
  for (const Case& c : cases) {
    // Puts the case's name into any failure message. A failed case does not end the loop, so the
    // others still run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(schedule(c.data, c.updates, 0.125f), c.expected);
  }
}

TEST_F(SpawnTest, timedSpawnerWithoutOwnerOrPrototypeSpawnsNothing) {
  ORV::TimedSpawnerData data;
  ORV::TimedSpawner spawner;
  spawner.setEnabled(true, true);  // no owner: ignored
  EXPECT_FALSE(spawner.isEnabled());
  int calls = 0;
  // The callback captures nothing, so it reaches the counter through a static pointer, which is
  // set to this run's local before use.
  static int* s_calls = nullptr;
  s_calls = &calls;
  ORV::Actor* owner = spawn("plain.act");
  spawner.m_spawnCallback = [](ORV::Actor*, ORV::Actor*) { ++*s_calls; };
  // From here on there is an owner, so enabling takes effect, but there is still nothing
  // registered to spawn.
  spawner.init(owner, &data, nullptr);
  spawner.registerSpawnable(ORV::FilePath());  // empty path: nothing registered
  spawner.setEnabled(true, true);
  for (int i = 0; i < 200; ++i) spawner.update(kStep);
  EXPECT_EQ(spawner.getLastSpawned(), nullptr);
  EXPECT_EQ(calls, 0);
  EXPECT_GT(spawner.getSpawnedInWave(), 2u);  // the schedule still counts
}

TEST_F(SpawnTest, keepAliveWaitsForWhatStillPlaysThenRequestsDestructionOnce) {
  ORV::Actor* actor = spawn("mortal.act");
  auto& playing = component<PlayingComponent>(*actor);
  // Set before the death is sent; otherwise the first frame would find nothing playing and request
  // the destruction at once.
  playing.m_playing = true;
  ORV::EventDie die;
  actor->onEvent(&die);
  // Two frames, so that the count below also shows that the second dying update does not send the
  // death again.
  frame();
  frame();
  EXPECT_FALSE(actor->isDestroyRequested());
  EXPECT_TRUE(component<ORV::KeepAliveComponent>(*actor).isDying());
  // the other components heard the death twice: from the sender, then from the first dying update
  EXPECT_EQ(log(*actor).count(ORV::EventDie::kClassId), 2);
  playing.m_playing = false;
  // One frame after the playing stops the destruction is requested, and the component leaves its
  // dying state so that it does not ask again.
  frame();
  EXPECT_TRUE(actor->isDestroyRequested());
  EXPECT_FALSE(component<ORV::KeepAliveComponent>(*actor).isDying());
}

TEST_F(SpawnTest, keepAliveDiesOnActivationWhenAsked) {
  m_keepAlive.m_dieOnActivation = 1;
  ORV::Actor* actor = spawn("mortal.act");
  auto& keepAlive = component<ORV::KeepAliveComponent>(*actor);
  EXPECT_FALSE(keepAlive.isDying());
  // Spawning alone did not start the dying; the activation call does. Nothing is playing, so the
  // single frame below is enough to request the destruction.
  keepAlive.onActivated();
  EXPECT_TRUE(keepAlive.isDying());
  frame();
  EXPECT_TRUE(actor->isDestroyRequested());
}

TEST_F(SpawnTest, spawnListPlacesEachActorWithItsOwnOffsetEveryFrame) {
  m_spawner.m_spawnList.resize(3);
  m_spawner.m_spawnList[0].actorPath = ORV::FilePath::fromCString("plain.act");
  m_spawner.m_spawnList[0].offset = {1.0f, 0.0f, 0.5f};
  m_spawner.m_spawnList[1].actorPath = ORV::FilePath::fromCString("mortal.act");
  m_spawner.m_spawnList[1].offset = {0.0f, 2.0f, 0.0f};
  // This entry does not take over the owner's angle, so it stays at 0 where the first one shows
  // 0.25.
  m_spawner.m_spawnList[1].orient = 0;
  // an empty path spawns nothing
  declare("owner.act", {&m_spawner});
  ORV::Actor* owner = spawn("owner.act", {10.0f, 5.0f, 1.0f});
  auto& spawner = component<ORV::ActorSpawnComponent>(*owner);
  owner->setAngle(0.25f);
  frame();
  ASSERT_TRUE(spawner.hasSpawned());
  const auto& records = spawner.getRecords();
  // The third entry spawned nothing but keeps its place with a zero handle, so records and list
  // entries share their indices.
  ASSERT_EQ(records.size(), 3u);
  // Both pointers are taken now because the records are emptied further down, and the actors could
  // not be found through them afterwards.
  ORV::Actor* first = ORV::Actor::fromHandle(records[0].actor);
  ORV::Actor* second = ORV::Actor::fromHandle(records[1].actor);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(records[2].actor.value(), 0u);
  EXPECT_TRUE(first->isSpawned());
  EXPECT_EQ(first->getAttachedList().getParent(), owner->getHandle());

  // The owner is changed after the spawn, so the values below show placement being repeated per
  // frame.
  owner->setPos({20.0f, 0.0f, 1.0f});
  owner->setScale({2.0f, 2.0f});
  owner->setFlipped(true);
  frame();
  // 20 + 1 = 21: the offset is added as it is, neither doubled by the scale, mirrored by the flip
  // nor turned by the angle. Likewise z is 1 + 0.5 = 1.5, and the second actor's y is 0 + 2 = 2.
  EXPECT_FLOAT_EQ(first->getPos().x, 21.0f);
  EXPECT_FLOAT_EQ(first->getPos().z, 1.5f);
  EXPECT_FLOAT_EQ(first->getAngle(), 0.25f);
  EXPECT_FLOAT_EQ(second->getPos().y, 2.0f);
  EXPECT_FLOAT_EQ(second->getAngle(), 0.0f);
  EXPECT_FLOAT_EQ(second->getScale().x, 2.0f);
  EXPECT_TRUE(second->isFlipped());

  // without force: the keep-alive actor is told to die and let go, the other destroyed
  spawner.destroySpawnedActors(false);
  EXPECT_TRUE(first->isDestroyRequested());
  EXPECT_FALSE(second->isDestroyRequested());
  EXPECT_EQ(log(*second).count(ORV::EventDie::kClassId), 1);
  EXPECT_TRUE(spawner.getRecords().empty());
  EXPECT_FALSE(spawner.hasSpawned());
}

TEST_F(SpawnTest, delayedSpawnWaitsForTheUndelayEvent) {
  m_spawner.m_delayedSpawn = 1;
  m_spawner.m_spawnList.resize(1);
  m_spawner.m_spawnList[0].actorPath = ORV::FilePath::fromCString("mortal.act");
  declare("owner.act", {&m_spawner});
  ORV::Actor* owner = spawn("owner.act");
  auto& spawner = component<ORV::ActorSpawnComponent>(*owner);
  // Neither the activation nor a frame gets past the delay.
  spawner.onActivated();
  frame();
  EXPECT_FALSE(spawner.hasSpawned());
  ORV::EventUndelaySpawn undelay;
  // The event only lifts the delay; the spawning itself waits for the next frame, hence the two
  // checks around frame().
  owner->onEvent(&undelay);
  EXPECT_FALSE(spawner.hasSpawned());
  frame();
  ASSERT_TRUE(spawner.hasSpawned());
  ORV::Actor* spawned = ORV::Actor::fromHandle(spawner.getRecords()[0].actor);
  ASSERT_NE(spawned, nullptr);
  // forced: destroyed at once even with a keep-alive component
  spawner.destroySpawnedActors(true);
  EXPECT_TRUE(spawned->isDestroyRequested());
}
