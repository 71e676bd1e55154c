// Scene: queued additions and removals applied at the flush (removals first),
// removals queued by destructors, activation, the player search, lookups.

#include <gtest/gtest.h>

#include <map>

#include "SceneTestEnv.h"
#include "support/AssertCatcher.h"

namespace {

/// An actor-type object that removes another object of its scene when deleted.
class ChainedObject final : public ORV::Pickable {
 public:
  // A bare Pickable without this type is refused by addPickable with an assertion, as
  // queuingTwiceAndForeignObjectsAreFatal shows.
  ChainedObject() { setObjectType(ORV::ObjectType::Actor); }
  ~ChainedObject() override {
    // Runs while the scene is deleting this object, so it queues a removal in the middle of a
    // flush. m_scene is used only when m_next is set, so a test must set both or neither.
    if (m_next != nullptr) m_scene->removePickable(m_next, true);
  }
  ORV::Scene* m_scene = nullptr;
  ORV::Pickable* m_next = nullptr;
};

// The player flag adds the component carrying the player controller's class id, which is what sets
// the hero apart from a crate in the player search.
ORV::Actor* newActor(const char* name, const char* templatePath, bool player = false) {
  auto* actor = new ORV::Actor();
  actor->setName(name);
  actor->setTemplatePath(ORV::FilePath::fromCString(templatePath));
  if (player) actor->addComponent(new SceneTest::PlayerController());
  return actor;
}

class SceneTest_ : public ::testing::Test {
 protected:
  // Declared before the scene, so it is built first and destroyed last: the engine objects are
  // there for the scene's whole life.
  SceneTest::SceneEnv env;
  ORV::Scene scene;
};

}  // namespace

TEST_F(SceneTest_, additionsWaitForTheFlushAndAnAddThenRemoveInOneFrameKeepsTheObject) {
  ORV::Actor* actor = newActor("a", "x/a.act");
  scene.addPickable(actor);
  EXPECT_TRUE(scene.getActors().isEmpty());
  // removal is applied first, finds nothing yet; then the addition
  scene.removePickable(actor, false);
  scene.flushPending(false);
  ASSERT_EQ(scene.getActors().size(), 1u);
  EXPECT_EQ(scene.getPickables()[0], actor);
  // Joining the scene also writes the scene's handle into the object; a removal sets it back to 0.
  EXPECT_EQ(actor->getSceneHandle(), scene.getHandle());
}

TEST_F(SceneTest_, removalsWithDestroyDeleteAndThoseWithoutHandTheObjectBack) {
  ORV::Actor* kept = newActor("kept", "x/k.act");
  ORV::Actor* doomed = newActor("doomed", "x/d.act");
  ORV::Zodud* ground = new ORV::Zodud();
  scene.addPickable(kept);
  scene.addPickable(doomed);
  scene.addPickable(ground);
  scene.flushPending(false);
  // Kept because the pointer is dead after the flush; the handle then resolves to null, which
  // proves the deletion.
  const ORV::ObjectHandle doomedHandle = doomed->getHandle();

  scene.removePickable(doomed, true);
  // The mark is set as soon as the removal is queued, while the object itself lives on until the
  // flush.
  EXPECT_TRUE(doomed->isMarkedForDeletion());
  scene.removePickable(kept, false);
  scene.removePickable(ground, true);
  scene.flushPending(false);
  EXPECT_TRUE(scene.getPickables().isEmpty());
  EXPECT_EQ(doomedHandle.getObject(), nullptr);
  // The object handed back is alive but detached: its scene handle is 0 and the lookup by unique
  // id no longer finds it. It belongs to the test now, which deletes it.
  EXPECT_EQ(kept->getSceneHandle().value(), 0u);
  EXPECT_EQ(scene.findByUniqueId(kept->getUniqueId()), nullptr);
  delete kept;
}

TEST_F(SceneTest_, aRemovalQueuedByADestructorIsAppliedInTheSameFlush) {
  auto* first = new ChainedObject();
  auto* second = new ChainedObject();
  first->m_scene = &scene;
  first->m_next = second;
  scene.addPickable(first);
  scene.addPickable(second);
  scene.flushPending(false);
  const ORV::ObjectHandle secondHandle = second->getHandle();
  // Only the first object is queued here. The flush deletes it, its destructor queues the second,
  // and the same flush must pick that up; a single pass over the removals present at the start
  // would leave the second in the scene.
  scene.removePickable(first, true);
  scene.flushPending(false);
  EXPECT_TRUE(scene.getActors().isEmpty());
  EXPECT_EQ(secondHandle.getObject(), nullptr);
}

TEST_F(SceneTest_, queuingTwiceAndForeignObjectsAreFatal) {
  ORV::Actor* actor = newActor("a", "x/a.act");
  scene.addPickable(actor);
  scene.flushPending(false);
  // While it lives, a failed engine assertion arrives as an exception that EXPECT_THROW can catch.
  TestSupport::AssertCatcher catcher;
  scene.removePickable(actor, false);
  // The call above already queued this actor, so queuing it again before a flush is fatal; the
  // first removal stays in the queue.
  EXPECT_THROW(scene.removePickable(actor, false), TestSupport::AssertionFired);
  ORV::Pickable plain;
  EXPECT_THROW(scene.addPickable(&plain), TestSupport::AssertionFired);
  EXPECT_THROW(scene.addPickable(nullptr), TestSupport::AssertionFired);
  // removed without destroy: handed back to the caller
  scene.flushPending(false);
  delete actor;
}

TEST_F(SceneTest_, deactivatingTheSceneDeactivatesItsCurrentObjects) {
  ORV::Actor* a = newActor("a", "x/a.act");
  ORV::Actor* b = newActor("b", "x/b.act");
  scene.addPickable(a);
  scene.addPickable(b);
  // Activation applies the queued additions itself: both objects are listed afterwards without a
  // call to flushPending.
  scene.setActive(true);
  EXPECT_EQ(scene.getPickables().size(), 2u);
  // Only a is activated and put in the active set, so the deactivation below meets one active
  // object and one that never was.
  a->onActivated();
  scene.addToActiveSet(a->getHandle());
  scene.setActive(false);
  EXPECT_FALSE(a->isActive());
  EXPECT_TRUE(scene.getActiveSet().isEmpty());
  EXPECT_FALSE(scene.isActive());
}

TEST_F(SceneTest_, thePlayerSearchCachesAFoundPlayerAndSearchesAgainWhileThereIsNone) {
  scene.addPickable(newActor("crate", "x/crate.act"));
  scene.flushPending(false);
  // This failed search must not be remembered, or the hero added next would not be found.
  EXPECT_EQ(scene.getPlayerActor(), nullptr);
  ORV::Actor* hero = newActor("hero", "x/hero.act", true);
  scene.addPickable(hero);
  scene.flushPending(false);
  EXPECT_EQ(scene.getPlayerActor(), hero);
  // a removed player is forgotten
  scene.removePickable(hero, true);
  scene.flushPending(false);
  EXPECT_EQ(scene.getPlayerActor(), nullptr);
}

TEST_F(SceneTest_, lookupsByNameIgnoreCaseAndSkipUnnamedObjects) {
  ORV::Zodud* unnamed = new ORV::Zodud();
  scene.addPickable(unnamed);
  scene.addPickable(newActor("Door", "x/door.act"));
  scene.flushPending(false);
  ASSERT_NE(scene.findPickableByName("dOOR"), nullptr);
  // The unnamed piece has an empty name that would equal this search text, so null shows that such
  // objects are passed over.
  EXPECT_EQ(scene.findPickableByName(""), nullptr);
  EXPECT_EQ(scene.findPickableByName("window"), nullptr);
}

namespace {

/// Checkpoint records kept by actor handle, counting registrations.
class CountingRegistry final : public ORV::IActorRegistry {
 public:
  ~CountingRegistry() override {
    // The registry owns the saved states: those still held are freed here, the others when their
    // actor is unregistered.
    for (auto& [handle, record] : m_records) delete record.checkpointState;
  }
  void registerActor(ORV::Actor& actor) override {
    // Creates an empty record for a new handle and leaves an existing one alone, so registering
    // again keeps a saved state.
    m_records[actor.getHandle().value()];
    ++m_registrations[actor.getHandle().value()];
  }
  void unregisterActor(ORV::Actor& actor) override {
    // A handle without a record gets an empty one here, whose null state is harmless to delete,
    // and the erase then drops it.
    delete m_records[actor.getHandle().value()].checkpointState;
    m_records.erase(actor.getHandle().value());
  }
  ORV::ActorCheckpointRecord* findRecord(const ORV::Actor& actor) override {
    // Uses find, since operator[] would create a record for an actor that was never registered.
    // The pointer stays valid until that record is erased, because map nodes do not move.
    auto it = m_records.find(actor.getHandle().value());
    return it == m_records.end() ? nullptr : &it->second;
  }
  std::map<std::uint32_t, ORV::ActorCheckpointRecord> m_records;
  // Not reduced when an actor is unregistered, so it counts every registration ever made for a
  // handle.
  std::map<std::uint32_t, int> m_registrations;
};

}  // namespace

TEST_F(SceneTest_, checkpointSavesRestoresAndRegistrationsReachEveryActorOfTheScene) {
  CountingRegistry registry;
  // Set before the actors are added, because joining the scene already registers them through this
  // pointer.
  ORV::actorServices().registry = &registry;
  ORV::Actor* first = newActor("first", "a.act");
  ORV::Actor* second = newActor("second", "b.act");
  scene.addPickable(first);
  scene.addPickable(second);
  scene.flushPending(false);
  // joining the scene registered them once
  std::map<std::uint32_t, int> before = registry.m_registrations;

  // Each call registers every actor once more, hence the count of before plus 2, and no state is
  // saved yet.
  scene.refreshCheckpointRegistrations();
  scene.refreshCheckpointRegistrations();
  for (ORV::Actor* actor : {first, second}) {
    SCOPED_TRACE(actor->getName().cStr());
    const std::uint32_t handle = actor->getHandle().value();
    EXPECT_EQ(registry.m_registrations[handle], before[handle] + 2);
    ASSERT_NE(registry.findRecord(*actor), nullptr);
    EXPECT_EQ(registry.findRecord(*actor)->checkpointState, nullptr);
  }
  // The two actors get opposite values, which are swapped after the save. A restore that reached
  // only one of them, or gave both the same value, would fail a check.
  first->setUpdateAllowed(1);
  second->setUpdateAllowed(0);
  scene.saveCheckpointStates();
  for (ORV::Actor* actor : {first, second}) EXPECT_NE(registry.findRecord(*actor)->checkpointState, nullptr);
  // what changed after the save comes back as it was saved, for every actor
  first->setUpdateAllowed(0);
  second->setUpdateAllowed(1);
  scene.restoreCheckpointStates();
  EXPECT_EQ(first->getUpdateAllowed(), 1u);
  EXPECT_EQ(second->getUpdateAllowed(), 0u);
  scene.removePickable(first, true);
  scene.removePickable(second, true);
  scene.flushPending(false);
  // The registry is a local, so the global pointer is cleared before it goes away, and only after
  // the actors have been deleted.
  ORV::actorServices().registry = nullptr;
}
