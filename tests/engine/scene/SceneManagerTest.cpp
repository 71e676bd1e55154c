// Scene manager: scene names, registration and deletion, immediate loads, the
// deferred queue, and the time-sliced loader against a fake clock.

#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "engine/scene/SceneEventsListener.h"
#include "engine/scene/World.h"

namespace {

/// A placed object that counts its queued loads.
class LoadCounter final : public ORV::Pickable {
 public:
  // The Actor type makes the loader treat these objects as actors, which it steps through before
  // the terrain pieces.
  LoadCounter() { setObjectType(ORV::ObjectType::Actor); }
  bool loadFromQueue(ORV::LoadMode mode) override {
    ++s_loads;
    return false;
  }
  // One count shared by all instances, so a test that reads it has to zero it before the loads it
  // wants to measure.
  static inline int s_loads = 0;
};

// Turns each callback into one string, in call order, so a test can compare the whole sequence at
// once.
class RecordingListener final : public ORV::Interface_SceneEventsListener {
 public:
  void onSceneBeingCleared(ORV::Scene&) override { events.push_back("being cleared"); }
  void onSceneCleared(ORV::Scene&) override { events.push_back("cleared"); }
  void onPickableAdded(ORV::Scene&, ORV::Pickable& p) override {
    events.push_back(std::string("added ") + p.getName().cStr());
  }
  void onPickableRemoved(ORV::Scene&, ORV::Pickable& p, bool deleted) override {
    // The name is read inside the callback, so the object must still exist when a removal is
    // announced, even one that deletes it.
    events.push_back(std::string("removed ") + p.getName().cStr() + (deleted ? " deleted" : ""));
  }
  void onSceneActiveChanged(ORV::Scene&, bool active) override {
    events.push_back(active ? "active" : "inactive");
  }
  std::vector<std::string> events;
};

// Sets the path alone; the other fields keep their defaults, which SceneLoadRequestTest checks to
// be zero.
ORV::SceneLoadRequest requestFor(const char* path) {
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString(path);
  return request;
}

class SceneManagerTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for every test, so the scene numbering, listeners, clock and
  // loader state start afresh each time.
  SceneTest::SceneEnv env;
};

}  // namespace

TEST_F(SceneManagerTest, scenesAreNamedFromTheirPathWithARunningNumberInLowerCase) {
  ORV::Scene* first = env.scenes.createScene(requestFor("vesk/final/accueil.isc"), true, ORV::ObjectHandle());
  ORV::Scene* second =
      env.scenes.createScene(requestFor("vesk/final/accueil.isc"), true, ORV::ObjectHandle());
  // The folder is dropped at a backslash too, and the file name is cut at its first dot, so
  // "Jungle.Night.isc" gives "jungle". The number runs over all scenes, not per name: this third
  // scene gets 3 although its name is new.
  ORV::Scene* upper =
      env.scenes.createScene(requestFor("Levels\\Jungle.Night.isc"), true, ORV::ObjectHandle());
  EXPECT_EQ(first->getName(), ORV::WideString::fromCString("accueil_1"));
  EXPECT_EQ(second->getName(), ORV::WideString::fromCString("accueil_2"));
  EXPECT_EQ(upper->getName(), ORV::WideString::fromCString("jungle_3"));
}

TEST_F(SceneManagerTest, onlyRegisteredScenesAreDestroyedByTheManager) {
  ORV::Scene* loose = env.scenes.createScene(requestFor("a/loose.isc"), false, ORV::ObjectHandle());
  // The false passed to createScene left this scene unregistered, so the manager refuses it and
  // the test has to delete it itself.
  EXPECT_FALSE(env.scenes.destroyScene(loose));
  EXPECT_TRUE(loose->isAlive());
  ORV::Scene* owned = env.scenes.createScene(requestFor("a/owned.isc"), true, ORV::ObjectHandle());
  // Taken before the destruction, because the raw pointer must not be used afterwards, while the
  // handle can still be asked and then resolves to null.
  const ORV::ObjectHandle handle = owned->getHandle();
  EXPECT_TRUE(env.scenes.destroyScene(owned));
  EXPECT_EQ(handle.getObject(), nullptr);
  delete loose;
}

TEST_F(SceneManagerTest, anEmptyPathGivesAnEmptySceneWithoutReadingAFile) {
  testing::internal::CaptureStdout();
  ORV::Scene* scene = env.scenes.loadScene(ORV::SceneLoadRequest(), true, true, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->getPickables().isEmpty());
  EXPECT_TRUE(env.scenes.isRegistered(scene));
}

TEST_F(SceneManagerTest, aMissingFileStillGivesAScene) {
  testing::internal::CaptureStdout();
  ORV::Scene* scene = env.scenes.loadScene(requestFor("levels/none.isc"), true, true, true);
  // Ends the capture without checking the text; GoogleTest allows just one stdout capture at a
  // time.
  testing::internal::GetCapturedStdout();
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->getPickables().isEmpty());
}

TEST_F(SceneManagerTest, listenersHearAdditionsRemovalsActivationAndClearing) {
  RecordingListener listener;
  env.scenes.addListener(&listener);
  // Adding the same listener again has no effect: every event below is expected once, and a single
  // removeListener is enough.
  env.scenes.addListener(&listener);
  ORV::Scene* scene = env.scenes.createScene(requestFor("a/s.isc"), true, ORV::ObjectHandle());
  auto* actor = new ORV::Actor();
  actor->setName("crate");
  scene->addPickable(actor);
  // No flush is called between the addition and this activation, yet "added crate" is expected
  // ahead of "active".
  scene->setActive(true);
  scene->removePickable(actor, true);
  scene->flushPending(false);
  // The scene is still active here, but destroying it reports only the two clearing events and no
  // "inactive".
  env.scenes.destroyScene(scene);
  // The listener is a local while the manager lives in the fixture and outlasts it, so it is taken
  // off before the test body ends.
  env.scenes.removeListener(&listener);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"added crate", "active", "removed crate deleted",
                                                       "being cleared", "cleared"}));
}

TEST_F(SceneManagerTest, theLoaderSpendsTenMillisecondsOfActorsAndAHundredTerrainPiecesPerStep) {
  double now = 0.0;
  // every reading of the clock moves it 6 ms on: two actors fit in one step
  env.scenes.setClock([&now] {
    // Hands out the time before the advance, so the first reading is 0 and the next ones are 6 ms
    // and 12 ms.
    const double t = now;
    now += 0.006;
    return t;
  });
  const ORV::ObjectHandle worldHandle = env.worlds.createWorld();
  auto* world = ORV::resolveHandleAs<ORV::World>(worldHandle);
  // Created unregistered; the last check of the test shows that the loader registers it when it
  // finishes.
  ORV::Scene* scene = env.scenes.createScene(requestFor("a/batch.isc"), false, worldHandle);
  for (int i = 0; i < 5; ++i) scene->addPickable(new LoadCounter());
  for (int i = 0; i < 150; ++i) {
    auto* piece = new ORV::Zodud();
    piece->pointList().insertPoint({0, 0});
    piece->pointList().insertPoint({1, 0});
    scene->addPickable(piece);
  }
  // Moves the queued objects into the scene's lists before the loader starts on them.
  scene->flushPending(false);
  scene->setRequestResources(true);
  scene->setLoading(true);
  LoadCounter::s_loads = 0;

  env.scenes.addToLoaderBatch(scene);
  env.scenes.update();
  EXPECT_EQ(env.scenes.getLoaderState(), ORV::SceneManager::LoaderState::Loading);
  EXPECT_EQ(world->getFirstScene(), scene);
  // With a reading at the start and one after each actor, a step stands at 6 ms after the first
  // and 12 ms after the second, past its ten. Five actors therefore take three steps: 2, 4, and
  // the one left over makes 5.
  const int expectedActors[] = {2, 4, 5};
  for (int expected : expectedActors) {
    env.scenes.update();
    EXPECT_EQ(LoadCounter::s_loads, expected);
  }
  auto pendingPieces = [&] {
    int pending = 0;
    for (ORV::Zodud* piece : scene->getZoduds()) pending += piece->isLoadPending() ? 1 : 0;
    return pending;
  };
  // The third actor step loaded only one object and still touched no terrain, so the pieces begin
  // in an update of their own.
  EXPECT_EQ(pendingPieces(), 150);
  env.scenes.update();
  // 150 pieces less the hundred of one step leaves 50. The next update takes those and moves on to
  // Finishing at once.
  EXPECT_EQ(pendingPieces(), 50);
  env.scenes.update();
  EXPECT_EQ(pendingPieces(), 0);
  EXPECT_EQ(env.scenes.getLoaderState(), ORV::SceneManager::LoaderState::Finishing);
  // Finishing takes one more update, which clears the loading flag, registers the scene and
  // returns the loader to Idle.
  env.scenes.update();
  EXPECT_EQ(env.scenes.getLoaderState(), ORV::SceneManager::LoaderState::Idle);
  EXPECT_FALSE(scene->isLoading());
  EXPECT_TRUE(env.scenes.isRegistered(scene));
}

TEST_F(SceneManagerTest, aDeferredLoadQueuesANamedRequestAndMakesItsSceneOnTheNextUpdate) {
  // The name is settled when the request is queued, before its scene exists, so the caller can
  // already use it.
  const ORV::WideString name = env.scenes.queueLoad(requestFor("levels/Later.isc"));
  EXPECT_EQ(name, ORV::WideString::fromCString("later_1"));
  ASSERT_EQ(env.scenes.getRequestQueue().size(), 1u);
  env.scenes.update();
  EXPECT_TRUE(env.scenes.getRequestQueue().empty());
}

TEST(SceneLoadRequestTest, aNewRequestHasAnEmptyPathAndEveryOtherFieldZero) {
  const ORV::SceneLoadRequest request;
  EXPECT_TRUE(request.path.isEmpty());
  EXPECT_TRUE(request.name.isEmpty());
  // The world handle goes in as its number so that all the fields fit one list of the same type.
  for (std::uint32_t field : {request.requestResources, request.noGrid, request.deferred, request.freshScene,
                              request.reserved, request.worldHandle.value()}) {
    EXPECT_EQ(field, 0u);
  }
}
