// Placed objects: update type lock, transform setters and the dirty-box list,
// owner-relative transforms, visibility marking, stored fields.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ActorTestSupport.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"

using namespace ActorTest;
using ORV::Actor;
using ORV::Pickable;
using ORV::Vector2;
using ORV::Vector3;

namespace {

/// A world that takes box changes, records visible-list additions and owns the scene of every object.
class FakeHost final : public ORV::IPickableHost {
 public:
  // The fixed yes answers here and below keep world, camera and scene state out of the tests, so
  // what the counters show comes from Pickable's own decisions.
  bool isInActiveWorld(const Pickable&) override { return true; }
  bool worldTakesBoxChanges(const Pickable&) override { return true; }
  // Only a running total is kept and nothing resets it, so the checks after each flush compare
  // against the sum of all flushes so far.
  void registerInWorldCells(Pickable& object) override { ++m_cellRegistrations; }
  void unregisterFromWorldCells(Pickable&) override {}
  void addToSceneVisibleList(Pickable& object) override { m_visible.push_back(&object); }
  void addToDrawList(Pickable&, std::uint32_t) override {}
  bool isBoxVisibleInCamera(const ORV::BoundingBox2&, float) override { return true; }
  void queueForDestruction(Pickable&) override {}
  void registerDraw2DActor(Actor&) override {}
  void queueDeactivation(Actor&) override {}
  ORV::BaseObject* resolveScenePath(const ORV::ScenePath&, Actor&) override { return nullptr; }
  // Gives the same owner for whichever object asks, and none until a test sets m_owner. The
  // pointer is borrowed: the test that sets it clears it again before its owner goes away.
  Actor* findSceneOwner(const Pickable&) override { return m_owner; }
  void addToSceneAndFlush(ORV::BaseObject&, Pickable&) override {}
  bool isSceneActive(const Pickable&) override { return true; }
  void requestLinkRebuild(const Pickable&) override {}
  bool isIn2DPass() override { return false; }

  Actor* m_owner = nullptr;
  int m_cellRegistrations = 0;
  // Additions are appended without looking for duplicates, so an object listed twice shows up as a
  // larger size.
  std::vector<Pickable*> m_visible;
};

/// An actor that counts the scale events it is sent.
class ScaleWatcher final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event* event) override {
    // The kind check counts as 0 or 1, so events of other classes leave the total as it was.
    m_scaleEvents += event->isKindOf(ORV::EventScaleChanged::kClassId);
  }
  int m_scaleEvents = 0;
};

}  // namespace

class PickableTest : public ActorFixture {
 protected:
  // The dirty-box list is static and outlives each test. Entries left by an earlier test would
  // upset the size checks, so it is emptied before the test as well as after it.
  PickableTest() {
    ORV::actorServices().host = &m_host;
    Pickable::dirtyBoxList().clear();
  }
  ~PickableTest() override { Pickable::dirtyBoxList().clear(); }

  /// Puts object in a scene (the scene object is a plain base object).
  void place(Pickable& object) { object.onAddedToScene(&m_scene); }
  // Takes the object out of the same scene that place() gave it; the tests call it while object
  // and scene both still exist.
  void unplace(Pickable& object) { object.onRemovedFromScene(&m_scene); }

  FakeHost m_host;
  ORV::BaseObject m_scene;
};

TEST_F(PickableTest, lockedUpdateTypeChangesOnlyWithTheLock) {
  Pickable object;
  // The steps run on one object, so each starts from what the last one left: Always is set with
  // the lock, a plain InView is then ignored, and InView with the lock gets through.
  struct Step {
    ORV::UpdateType type;
    bool lock;
    ORV::UpdateType expected;
  } steps[] = {
      {ORV::UpdateType::Always, true, ORV::UpdateType::Always},
      {ORV::UpdateType::InView, false, ORV::UpdateType::Always},
      {ORV::UpdateType::InView, true, ORV::UpdateType::InView},
  };
  for (const Step& step : steps) {
    object.setUpdateType(step.type, step.lock);
    EXPECT_EQ(object.getUpdateType(), step.expected);
    // cell flag bits 1-2 mirror the type
    EXPECT_EQ((object.getCellFlags() >> 1) & 3u, static_cast<std::uint32_t>(step.expected));
  }
}

TEST_F(PickableTest, settersQueueOnceAndFlushSkipsDestroyedObjects) {
  m_templates.add("a.act", {&m_templateA});
  auto actor = makeActor("a.act");
  place(*actor);
  ScaleWatcher watcher;
  actor->registerEventListener(ORV::EventScaleChanged::kClassId, &watcher);
  // Writing back the current scale must count as no change: no event is sent and nothing is
  // queued.
  actor->setScale(actor->getScale());
  EXPECT_EQ(watcher.m_scaleEvents, 0);
  EXPECT_TRUE(Pickable::dirtyBoxList().isEmpty());

  // Three different setters touch the same object before the flush, yet the list holds one entry.
  // Only the scale change reaches the watcher, and once.
  actor->setPos(Vector3(1.0f, 2.0f, 0.0f));
  actor->setAngle(0.5f);
  actor->setScale(Vector2(2.0f, 2.0f));
  EXPECT_EQ(watcher.m_scaleEvents, 1);
  EXPECT_EQ(Pickable::dirtyBoxList().size(), 1u);
  Pickable::flushDirtyBoundingBoxes();
  EXPECT_EQ(m_host.m_cellRegistrations, 1);
  // The flush has to let the object queue again, or a later move would never reach the cells. The
  // size is 1 because the earlier entry was used up.
  actor->setPos(Vector3(3.0f, 2.0f, 0.0f));
  EXPECT_EQ(Pickable::dirtyBoxList().size(), 1u);

  // destroyed before the flush: skipped
  auto other = std::make_unique<Pickable>();
  place(*other);
  other->setPos(Vector3(9.0f, 0.0f, 0.0f));
  unplace(*other);
  // The object dies while its change is still waiting, so the flush has to notice that the entry
  // no longer leads to a living object.
  other.reset();
  Pickable::flushDirtyBoundingBoxes();
  // One registration from the first flush and one for the actor's second move; counting the
  // destroyed object as well would make 3.
  EXPECT_EQ(m_host.m_cellRegistrations, 2);
  unplace(*actor);
}

TEST_F(PickableTest, markVisibleTwiceInAFrameActivatesAndListsOnce) {
  Pickable object;
  // The argument works as a frame number: a repeated 5 adds nothing, while 6 counts as a new frame
  // and lists the object again.
  object.markVisible(5);
  object.markVisible(5);
  EXPECT_TRUE(object.isActive());
  EXPECT_EQ(m_host.m_visible.size(), 1u);
  object.markVisible(6);
  EXPECT_EQ(m_host.m_visible.size(), 2u);
}

TEST_F(PickableTest, flippedTurnedOwnerInitialTransformRoundTrips) {
  m_templates.add("a.act", {&m_templateA});
  auto owner = std::make_unique<Actor>();
  owner->setTemplatePath(ORV::FilePath::fromCString("a.act"));
  owner->setInitialPos(Vector2(10.0f, 5.0f));
  owner->setInitialAngle(0.7f);
  owner->onLoaded(ORV::LoadMode::First);
  owner->setFlipped(true);
  // The scale differs per axis, so swapping the axes or scaling after the turn would change the
  // result.
  owner->setScale(Vector2(2.0f, 1.0f));
  Pickable object;
  place(object);
  // Set before the initial values are written and read, so the world conversions below all go
  // through this owner.
  m_host.m_owner = owner.get();
  object.setInitialAngle(0.3f);
  object.setInitialPos(Vector2(1.0f, 2.0f));
  object.setInitialDepth(1.5f);

  // Going to world space and back must return the stored angle, which needs the owner's flip and
  // turn undone exactly as they were applied.
  object.setInitialAngleFromWorld(object.getWorldInitialAngle());
  EXPECT_NEAR(object.getInitialAngle(), 0.3f, 1e-6f);
  object.setInitialPosFromWorld(object.getWorldInitialPos());
  EXPECT_NEAR(object.getInitialPos().x, 1.0f, 1e-5f);
  EXPECT_NEAR(object.getInitialPos().y, 2.0f, 1e-5f);
  EXPECT_NEAR(object.getInitialDepth(), 1.5f, 1e-6f);
  // mirrored owner: local x goes to the left of the owner before turning
  const Vector3 world = object.getWorldInitialPos();
  // Local (1, 2) scaled by (2, 1) gives (2, 2), the flip makes it (-2, 2), and the turn by 0.7 and
  // the shift by (10, 5) follow in that order.
  const Vector2 expected = Vector2(-2.0f, 2.0f).rotated(0.7f) + Vector2(10.0f, 5.0f);
  EXPECT_NEAR(world.x, expected.x, 1e-5f);
  EXPECT_NEAR(world.y, expected.y, 1e-5f);
  m_host.m_owner = nullptr;
  unplace(object);
}

TEST_F(PickableTest, sceneUpdateTypeZeroTakesTheTemplateType) {
  ORV::ActorTemplateInfo& info = m_templates.add("a.act", {&m_templateA});
  // The two settings count differently: 1 in the template gives Always, while 1 in the scene gives
  // InView, because the scene keeps 0 for "not set".
  info.updateType = 1;
  struct Case {
    const char* name;
    std::int32_t sceneUpdateType;
    ORV::UpdateType expected;
  } cases[] = {
      {"left to the template", 0, ORV::UpdateType::Always},
      {"fixed by the scene", 1, ORV::UpdateType::InView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Actor source;
    source.setTemplatePath(ORV::FilePath::fromCString("a.act"));
    source.setSceneUpdateType(c.sceneUpdateType);
    Actor actor;
    // The scene value and the template path reach the actor only through the stored fields, and
    // onLoaded then settles the type from them.
    ASSERT_TRUE(ORV::copyObjectBySerialization(source, actor, 0x80, 0x40));
    actor.onLoaded(ORV::LoadMode::First);
    EXPECT_EQ(actor.getUpdateType(), c.expected);
  }
}

TEST_F(PickableTest, lianaNamesTurnOffReducedOffscreenUpdateWhenRead) {
  // The names probe the edge of a prefix match: "liana_physica" is enough, "liana_physics" differs
  // in its last letter, and "liana_phys" is too short.
  struct Case {
    const char* name;
    std::uint32_t expected;
  } cases[] = {
      {"liana_physical_red", 0}, {"liana_physica", 0}, {"liana_physics", 1}, {"liana_phys", 1}, {"rock", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickable source;
    source.setName(c.name);
    Pickable object;
    // The target starts at 1, so a 0 afterwards can only come from the read.
    object.setReducedOffscreenUpdate(1);
    ASSERT_TRUE(ORV::copyObjectBySerialization(source, object, 0x80, 0x40));
    EXPECT_EQ(object.getReducedOffscreenUpdate(), c.expected);
  }
}
