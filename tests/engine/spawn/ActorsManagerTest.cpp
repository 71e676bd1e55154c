// The actors manager: run-time actor creation and checkpoint records.

#include <gtest/gtest.h>

#include <vector>

#include "SpawnTestEnv.h"
#include "support/AssertCatcher.h"

using namespace SpawnTest;

namespace {

// Exercises the actors manager against a one-actor level: when a checkpoint record appears, is
// retaken and goes away, what a save and a restore carry, and which actors spawned at run time get
// a record. Snapshots are compared as byte copies, so a comparison does not depend on the archive
// it was taken from staying unchanged. The fixture loads the level and finds its actor, and its
// tests reach the manager through the environment. The last test uses no fixture and watches a
// manager come and go over the global service table.
std::vector<std::uint8_t> bytesOf(const ORV::MemoryArchive& archive) {
  return std::vector<std::uint8_t>(archive.getData(), archive.getData() + archive.getSize());
}

class ActorsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.writeScene("level.isc", {{"ACTORS", {thing("hero", 1.0f, 2.0f)}}});
    scene = env.loadLevel("level.isc");
    // A fatal failure here makes GoogleTest skip the test body, so the tests use scene and hero
    // without checking them again.
    ASSERT_NE(scene, nullptr);
    hero = static_cast<ORV::Actor*>(scene->findPickableByName("hero"));
    ASSERT_NE(hero, nullptr);
  }

  SpawnEnv env;
  ORV::Scene* scene = nullptr;
  ORV::Actor* hero = nullptr;
};

TEST_F(ActorsManagerTest, anActorEnteringItsSceneGetsOneSnapshotAndARefreshRetakesIt) {
  ASSERT_TRUE(env.actors.hasRecord(*hero));
  const ORV::ActorCheckpointRecord* record = env.actors.findRecord(*hero);
  ASSERT_NE(record->snapshot, nullptr);
  const std::vector<std::uint8_t> first = bytesOf(*record->snapshot);

  // Registering twice must neither replace the record nor retake its snapshot.
  env.actors.registerActor(*hero);
  EXPECT_EQ(env.actors.findRecord(*hero), record);
  EXPECT_EQ(bytesOf(*env.actors.findRecord(*hero)->snapshot), first);

  // The level placed the hero at (1, 2), so a snapshot retaken with (7, 7) has to differ from the
  // first bytes.
  hero->setInitialPos({7.0f, 7.0f});
  hero->refreshCheckpointRegistration();
  ASSERT_TRUE(env.actors.hasRecord(*hero));
  EXPECT_NE(bytesOf(*env.actors.findRecord(*hero)->snapshot), first);

  // leaving the scene frees the record
  const std::size_t before = env.actors.getRecordCount();
  hero->requestDestroy();
  scene->flushPending(false);
  EXPECT_EQ(env.actors.getRecordCount(), before - 1);
}

TEST_F(ActorsManagerTest, aRestoreReadsTheLastSavedState) {
  hero->setUpdateAllowed(7);
  hero->saveCheckpointState();
  hero->setUpdateAllowed(9);
  hero->saveCheckpointState();
  // This 1 is not saved, so the restore must bring back 9: the second save replaced the 7 of the
  // first.
  hero->setUpdateAllowed(1);
  hero->restoreCheckpointState();
  EXPECT_EQ(hero->getUpdateAllowed(), 9u);
}

TEST_F(ActorsManagerTest, spawnedActorsArePlacedAndKeptOutOfTheRecords) {
  ORV::Actor* spawned = env.actors.spawnActor({4.0f, 5.0f, 0.0f}, scene,
                                              ORV::FilePath::fromCString("actors/thing.act"), true, nullptr);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->getSceneHandle(), scene->getHandle());
  EXPECT_FALSE(spawned->isDataError());
  EXPECT_FLOAT_EQ(spawned->getPos().x, 4.0f);
  EXPECT_FLOAT_EQ(spawned->getInitialPos().y, 5.0f);
  EXPECT_EQ(spawned->isRestorable(), 0u);
  EXPECT_FALSE(env.actors.hasRecord(*spawned));
  // An explicit save must not create a record for an actor that has none.
  spawned->saveCheckpointState();
  EXPECT_FALSE(env.actors.hasRecord(*spawned));

  // a restorable request gets its snapshot as it enters the scene
  ORV::SpawnRequest request;
  request.templatePath = ORV::FilePath::fromCString("actors/thing.act");
  request.scene = scene;
  request.restorable = 1;
  ORV::Actor* kept = env.actors.createActor(request);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(env.actors.hasRecord(*kept));
}

TEST_F(ActorsManagerTest, anEmptyTemplatePathMakesAnActorOnlyWithoutLoading) {
  EXPECT_EQ(env.actors.spawnActor({}, scene, ORV::FilePath(), true, nullptr), nullptr);
  // This actor joins no scene, so the test has to own it.
  std::unique_ptr<ORV::Actor> bare(
      env.actors.spawnActor({1.0f, 1.0f, 0.0f}, nullptr, ORV::FilePath(), false, nullptr));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getTemplate(), nullptr);
  EXPECT_FLOAT_EQ(bare->getPos().x, 1.0f);
}

TEST_F(ActorsManagerTest, registeringASpawnedRestorableActorStopsTheProgram) {
  ORV::Actor actor;
  actor.setSpawned(true);
  // While the catcher lives, a failed engine assertion arrives as an exception the test can
  // expect.
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(env.actors.registerActor(actor), TestSupport::AssertionFired);
}

TEST(ActorsManagerRegistryTest, installsItsServicesOnlyWhereNoneIsThere) {
  ORV::ActorServices& services = ORV::actorServices();
  ORV::ClassFactoryMap otherComponents;
  // With this slot taken beforehand, the manager may fill only the other two, and on destruction
  // may clear only those.
  services.componentFactory = &otherComponents;
  {
    ORV::ActorsManager manager;
    EXPECT_EQ(services.registry, &manager);
    EXPECT_EQ(services.componentFactory, &otherComponents);
    EXPECT_EQ(services.eventFactory, &manager.getEventFactory());
  }
  EXPECT_EQ(services.registry, nullptr);
  EXPECT_EQ(services.componentFactory, &otherComponents);
  EXPECT_EQ(services.eventFactory, nullptr);
  // The map is a local variable, so the global pointer to it has to go before the test returns.
  services.componentFactory = nullptr;
}

}  // namespace
