// World manager: a cooked level loaded into a world and played for some
// frames, switching the active world, the hero swap, the update-pass culling.

#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "engine/fx/ParticleTestSupport.h"
#include "engine/scene/World.h"

using TavrinCook::Json;

namespace {

// Keeps the calls in order with the world each one names, so a test can compare the whole sequence
// at once.
class RecordingWorldListener final : public ORV::Interface_WorldEventsListener {
 public:
  void onActiveWorldChanged(ORV::World* world, bool activated) override {
    events.push_back({world, activated});
  }
  std::vector<std::pair<ORV::World*, bool>> events;
};

class WorldManagerTest : public ::testing::Test {
 protected:
  WorldManagerTest() {
    for (const char* name : {"nara.act", "oku.act"}) env.defineTemplate(name, true);
    for (const char* name : {"bird.act", "crate.act"}) env.defineTemplate(name, false);
    // updated only while in view
    for (const char* name : {"a.act", "b.act"}) env.defineTemplate(name, false, 0);
  }

  // Writes the description as a scene and loads it from the path that writeScene returns. The new
  // world is not made active here; a test that runs frames calls setActiveWorld with the returned
  // handle first.
  ORV::ObjectHandle loadLevel(const char* name, const Json& description) {
    ORV::SceneLoadRequest request;
    request.path = env.writeScene(name, description);
    request.requestResources = 1;
    request.noGrid = 1;
    return env.worlds.createAndLoadWorld(request);
  }

  // One whole frame in order: counter, world updates, scene loading, the timed update, then
  // drawing between its two notices. Each round updates once and draws once, so the component
  // counters can be compared with actors times frames.
  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      ORV::engineFrameCounter().advance();
      env.worlds.updateWorlds();
      env.scenes.update();
      env.worlds.update(1.0f / 60.0f);
      env.worlds.notifyBeforeDraw();
      env.worlds.drawWorlds();
      env.worlds.notifyAfterDraw();
    }
  }

  // Gives null once the world has been removed, which the tests use to see whether a world is
  // still there.
  static ORV::World* worldOf(ORV::ObjectHandle handle) { return ORV::resolveHandleAs<ORV::World>(handle); }

  static Json components(std::initializer_list<const char*> names) {
    // Starting from an explicit array keeps an empty name list an array.
    Json list = Json::array();
    for (const char* name : names) list.push_back({{"NAME", name}});
    return list;
  }

  // Two pieces, three actors and one link. Each actor lists one TestCountingComponent, so a frame
  // that updates them all adds 3 to the counter. The hero's position (12, 3) is what the hero swap
  // test expects to find again on the replacement.
  static Json level() {
    return {{"ZODUDS", {SceneTest::piece("ground", 4, false), SceneTest::piece("hill", 3, false)}},
            {"ACTORS",
             {Json{{"NAME", "Actor"},
                   {"USERFRIENDLY", "hero"},
                   {"LUA", "actors/heroes/nara.act"},
                   {"POS2D", {12, 3}},
                   {"COMPONENTS", components({"Tav_PlayerControllerComponent", "TestCountingComponent"})}},
              Json{{"NAME", "Actor"},
                   {"USERFRIENDLY", "bird"},
                   {"LUA", "actors/bird.act"},
                   {"COMPONENTS", components({"TestCountingComponent"})},
                   {"UPDATELAYER", 1},
                   {"UPDATETYPE", 1}},
              Json{{"NAME", "Actor"},
                   {"USERFRIENDLY", "crate"},
                   {"LUA", "actors/crate.act"},
                   {"COMPONENTS", components({"TestCountingComponent"})},
                   {"UPDATELAYER", 1},
                   {"UPDATETYPE", 1}}}},
            {"LINKS", {Json{{"joinPoint", {3, 1}}, {"firstPiece", "ground"}, {"secondPiece", "hill"}}}}};
  }

  SceneTest::SceneEnv env;
};

}  // namespace

TEST_F(WorldManagerTest, aCookedLevelLoadsAndItsActorsUpdateAndDrawEveryFrame) {
  const ORV::ObjectHandle handle = loadLevel("level.isc", level());
  ASSERT_NE(handle.value(), 0u);
  env.worlds.setActiveWorld(handle);
  ORV::World* world = worldOf(handle);
  ASSERT_NE(world, nullptr);
  ORV::Scene* scene = world->getFirstScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->isLoadedAll());
  EXPECT_TRUE(scene->isActive());
  EXPECT_EQ(scene->getZoduds().size(), 2u);
  EXPECT_EQ(scene->getActors().size(), 3u);
  EXPECT_EQ(scene->getLinks().size(), 1u);
  ASSERT_NE(scene->getPlayerActor(), nullptr);
  EXPECT_STREQ(scene->getPlayerActor()->getName().cStr(), "hero");

  runFrames(5);
  // The two pieces count as well as the three actors.
  EXPECT_EQ(world->getCurrentActiveSet().size(), 5u);
  // The counters are static and compared as absolute values, so they must stand at zero when a
  // test begins.
  EXPECT_EQ(SceneTest::CountingComponent::s_updates, 3 * 5);
  EXPECT_EQ(SceneTest::CountingComponent::s_draws, 3 * 5);
}

TEST_F(WorldManagerTest, aPausedObjectIsDeactivatedAtTheNextFrame) {
  const ORV::ObjectHandle handle = loadLevel("level.isc", level());
  env.worlds.setActiveWorld(handle);
  // One frame has to pass first: the bird becomes active through the update, and the check after
  // the pause means something only if it was active before.
  runFrames(1);
  ORV::Pickable* bird = worldOf(handle)->getFirstScene()->findPickableByName("bird");
  ASSERT_TRUE(bird->isActive());
  // The pause itself is not expected to deactivate at once; the test looks only after the next
  // frame has run.
  bird->pause();
  runFrames(1);
  EXPECT_FALSE(bird->isActive());
}

TEST_F(WorldManagerTest, switchingWorldsNotifiesDeactivatesAndRemovesThePreviousOne) {
  RecordingWorldListener listener;
  env.worlds.addListener(&listener);
  const ORV::ObjectHandle a = env.worlds.createEmptyWorld(true);
  const ORV::ObjectHandle b = env.worlds.createEmptyWorld(true);
  env.worlds.setActiveWorld(a);
  listener.events.clear();
  // Choosing the world that is already active must not send any notice.
  env.worlds.setActiveWorld(a);
  EXPECT_TRUE(listener.events.empty());

  env.worlds.setActiveWorld(b);
  ORV::World* worldB = worldOf(b);
  // Both notices name the new world, the one for deactivation too, so a listener cannot learn from
  // them which world was left.
  EXPECT_EQ(listener.events, (std::vector<std::pair<ORV::World*, bool>>{{worldB, false}, {worldB, true}}));
  // Removal on switch is in force without having been set here, so the old handle no longer
  // resolves.
  EXPECT_EQ(worldOf(a), nullptr);
  EXPECT_TRUE(worldB->isActive());
  EXPECT_TRUE(worldB->getFirstScene()->isActive());

  // From here on the world that is left stays in the list, inactive, and its handle keeps
  // resolving: b and c make the two worlds counted below.
  env.worlds.setRemovePreviousOnSwitch(false);
  const ORV::ObjectHandle c = env.worlds.createEmptyWorld(true);
  env.worlds.setActiveWorld(c);
  ASSERT_NE(worldOf(b), nullptr);
  EXPECT_FALSE(worldOf(b)->isActive());
  EXPECT_EQ(env.worlds.getWorlds().size(), 2u);
  // The listener lives on this function's stack while the manager belongs to the fixture and
  // outlives it, so it has to be taken out before the function ends.
  env.worlds.removeListener(&listener);
}

TEST_F(WorldManagerTest, theSelectedHeroReplacesAPlayerOfAnotherTemplate) {
  // the game's table of six heroes, read at the selected index when a level loads
  const std::vector<ORV::FilePath> heroTable = {ORV::FilePath::fromCString("actors/heroes/nara.act"),
                                                ORV::FilePath::fromCString("actors/heroes/oku.act"),
                                                ORV::FilePath::fromCString("actors/heroes/tam.act"),
                                                ORV::FilePath::fromCString("actors/heroes/vel.act"),
                                                ORV::FilePath::fromCString("actors/heroes/ris.act"),
                                                ORV::FilePath::fromCString("actors/heroes/zan.act")};
  int selectedHeroIndex = 0;
  // The lambda holds references to the table and the index, so changing the index is enough to
  // change the answer at the next load. Both locals must outlive every load that asks for the
  // hero.
  env.worlds.setSelectedHeroProvider([&] { return heroTable[std::size_t(selectedHeroIndex)]; });
  struct Case {
    const char* name;
    int selected;
    bool swapped;
  };
  // The level's hero uses the template at index 0: choosing 0 keeps it, choosing 1 asks for
  // oku.act and forces the swap.
  const Case cases[] = {{"same hero", 0, false}, {"other hero", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int spawned = 0;
    selectedHeroIndex = c.selected;
    // Set again in each round because it captures that round's own counter by reference; the one
    // from the round before would refer to a variable that is gone.
    env.worlds.setHeroSpawner(
        [&spawned](ORV::Scene& scene, const ORV::FilePath& path, const ORV::Vector3& pos) {
          ++spawned;
          auto* hero = new ORV::Actor();
          // A name other than "hero" lets the lookup by name below tell the replacement from the
          // original.
          hero->setName("spawned");
          hero->setTemplatePath(path);
          // The controller component goes in before the actor is added and loaded; the scene is
          // then expected to return this actor as its player.
          hero->addComponent(new SceneTest::PlayerController());
          // The position arrives as one vector but is stored in two parts, x and y here and z as
          // the depth.
          hero->setInitialPos({pos.x, pos.y});
          hero->setInitialDepth(pos.z);
          scene.addPickable(hero);
          hero->onLoaded(ORV::LoadMode::First);
          return hero;
        });
    const ORV::ObjectHandle handle = loadLevel("level.isc", level());
    ORV::Scene* scene = worldOf(handle)->getFirstScene();
    auto* player = static_cast<ORV::Actor*>(scene->getPlayerActor());
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->getTemplatePath().name(), c.swapped ? "oku.act" : "nara.act");
    EXPECT_EQ(spawned, c.swapped ? 1 : 0);
    // After a swap the original must be gone from the scene, not merely passed over as the player.
    EXPECT_EQ(scene->findPickableByName("hero") == nullptr, c.swapped);
    EXPECT_EQ(player->getInitialPos().x, 12.0f);
    EXPECT_EQ(player->getInitialPos().y, 3.0f);
    // Each round loads the same level again, so the world of this round is removed first.
    env.worlds.removeWorld(worldOf(handle));
  }
}

// The second actor covers 104 to 106, just 4 units past the view's edge at 100. A margin of 10
// would let it update, so the count shows that this kind of object gets none.
TEST_F(WorldManagerTest, objectsUpdatedOnlyInViewAreSkippedOutsideTheCameraWithoutMargin) {
  const Json box = {{"MIN", {-1, -1}}, {"MAX", {1, 1}}};
  Json description = {{"ACTORS",
                       {Json{{"NAME", "Actor"},
                             {"USERFRIENDLY", "inView"},
                             {"LUA", "a/a.act"},
                             {"POS2D", {0, 0}},
                             {"RELATIVEBOUNDINGBOX", box},
                             {"COMPONENTS", components({"TestCountingComponent"})}},
                        Json{{"NAME", "Actor"},
                             {"USERFRIENDLY", "nearby"},
                             {"LUA", "a/b.act"},
                             {"POS2D", {105, 0}},
                             {"RELATIVEBOUNDINGBOX", box},
                             {"COMPONENTS", components({"TestCountingComponent"})}}}}};
  const ORV::ObjectHandle handle = loadLevel("cull.isc", description);
  env.worlds.setActiveWorld(handle);
  env.worlds.setMainCameraRectangle({{-100, -100}, {100, 100}});
  runFrames(2);
  env.worlds.setMainCameraRectangle(ORV::WorldManager::unboundedRectangle());
  // One actor in view times two frames; the nearby one adds nothing.
  EXPECT_EQ(SceneTest::CountingComponent::s_updates, 2);
}

TEST_F(WorldManagerTest, offScreenHoldingOfAlwaysUpdatedObjectsWaitsForTheCullingCountdown) {
  const Json box = {{"MIN", {-1, -1}}, {"MAX", {1, 1}}};
  Json description = {{"ACTORS",
                       {Json{{"NAME", "Actor"},
                             {"USERFRIENDLY", "far"},
                             {"LUA", "actors/bird.act"},
                             {"POS2D", {130, 0}},
                             {"RELATIVEBOUNDINGBOX", box}},
                        Json{{"NAME", "Actor"},
                             {"USERFRIENDLY", "edge"},
                             {"LUA", "actors/bird.act"},
                             {"POS2D", {108, 0}},
                             {"RELATIVEBOUNDINGBOX", box}}}}};
  const ORV::ObjectHandle handle = loadLevel("countdown.isc", description);
  env.worlds.setActiveWorld(handle);
  ORV::Scene* scene = worldOf(handle)->getFirstScene();
  // Both actors get the same setting, so only their distance from the view can make them differ:
  // far covers 129 to 131, edge covers 107 to 109, and the view with its margin ends at 110.
  for (const char* name : {"far", "edge"}) scene->findPickableByName(name)->setReducedOffscreenUpdate(1);
  env.worlds.setMainCameraRectangle({{-100, -100}, {100, 100}});
  // four update passes per frame; group 1 is the second: 30 is first negative there in frame 9
  env.worlds.holdCullingFor(30);
  // Group 1 runs in passes 2, 6, 10 and so on. In frame 8 that is pass 30, where the countdown has
  // reached 0 at the lowest; in frame 9 it is pass 34, below zero.
  runFrames(8);
  EXPECT_EQ(SceneTest::CountingComponent::s_updates, 2 * 8);
  // then the far one is held out of view; the one within the 10-unit margin still updates
  runFrames(1);
  EXPECT_EQ(SceneTest::CountingComponent::s_updates, 2 * 8 + 1);
  env.worlds.setMainCameraRectangle(ORV::WorldManager::unboundedRectangle());
}

namespace {

// The adapter and texture come first: the world's generators hold vertex buffers of the adapter.
class WorldParticlesTest : public ::testing::Test {
 protected:
  ParticleTest::GeneratorScope particles{ParticleTest::GeneratorScope::Pool::kTheRuntimes};
  // Members are destroyed in reverse order, so the worlds go first, while the adapter their
  // buffers belong to still exists. Swapping the two lines would break that.
  SceneTest::SceneEnv env;
};

TEST_F(WorldParticlesTest, aWorldsOwnGeneratorsRunAndDrawWithItOnlyWhileItUpdates) {
  env.writeScene("level.isc", {{"ACTORS", Json::array()}});
  ORV::Scene* scene = env.loadLevel("level.isc");
  ASSERT_NE(scene, nullptr);
  ORV::World* world = scene->findWorld();
  ASSERT_NE(world, nullptr);
  const auto t = ParticleTest::makeTemplate(20, 0.05f, 5.0f);
  ORV::ParticleGenerator& generator = world->getParticleGenerator(ORV::World::kParticleGeneratorCount - 1);
  // The generator receives a plain pointer while t keeps the ownership, so t has to live through
  // all the frames run below.
  generator.setTemplate(t.get());
  generator.m_params.m_texture = ORV::ResourceHandle(&particles.texture);

  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // Draining the list at the start of each round leaves only what the last round queued: the
      // test finds one mesh after six frames, and none once the world has stopped.
      particles.adapter.drawPrimitiveList();
      env.worlds.update(1.0f / 60.0f);
      env.worlds.drawWorlds();
    }
  };
  frames(6);
  // Six steps of 1/60 s make 0.1 s, time for two particles at 0.05 s each; the tolerance covers
  // the rounding of the repeated sum.
  EXPECT_NEAR(generator.getTime(), 6.0f / 60.0f, 1e-4f);
  EXPECT_EQ(generator.getActiveCount(), 2u) << "one particle every 0.05 s";
  EXPECT_EQ(particles.adapter.getMainList().getCount(), 1u) << "its mesh is queued with the world's draw";

  // drawWorlds is still called afterwards, so an empty list shows that a world that is not
  // updating queues no particles either.
  world->setUpdateEnabled(false);
  frames(6);
  EXPECT_NEAR(generator.getTime(), 6.0f / 60.0f, 1e-4f) << "a world that does not update holds its particles";
  EXPECT_EQ(particles.adapter.getMainList().getCount(), 0u);
}

}  // namespace
