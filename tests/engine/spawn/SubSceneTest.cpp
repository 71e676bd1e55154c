// Sub-scenes: loading through the scene manager, content following the actor's
// transforms, refusal of recursive inclusion, checkpoints reaching the content,
// fades, and scene paths resolved through sub-scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "SpawnTestEnv.h"
#include "engine/core/ScenePath.h"
#include "engine/events/DisplayEvents.h"
#include "engine/scene/ScenePathResolver.h"
#include "support/LogCapture.h"

using namespace SpawnTest;
using TavrinCook::Json;

namespace {

// Checks scenes nested inside scenes through the actors that own them. The fixture's level holds a
// house at (10, 5), the house's scene holds a room 5 units to its right, and the room's scene
// holds a terrain piece and two actors. Expected positions are therefore sums along the chain of
// owners: the box is at (10 + 5 + 2, 5 + 0 + 1) = (17, 6). The tests change something at one level
// and look for the effect at another, and those that step frames move the engine's frame counter
// on themselves. Tests that need another layout build their own environment and levels.
constexpr float kEps = 1e-4f;

class SubSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // room: a terrain piece and two actors, placed relative to the room's owner
    env.writeScene(
        "room.isc",
        {{"ZODUDS", {piece("floor", 1.0f, 0.0f)}},
         {"ACTORS", {thing("box", 2.0f, 1.0f), thing("statue", -1.0f, 0.0f, "actors/forced.act")}}});
    // house: a room inside a house, 5 units to the right
    env.writeScene("house.isc",
                   {{"ACTORS", {thing("door", 0.0f, 0.0f), subSceneActor("room", 5.0f, 0.0f, "room.isc")}}});
    env.writeScene(
        "level.isc",
        {{"ACTORS", {thing("hero", 0.0f, 0.0f), subSceneActor("house", 10.0f, 5.0f, "house.isc")}}});
    // Loading the top scene brings in the nested ones. Each pointer is checked before the next
    // level down is looked up through it, and a fatal failure keeps the test body from running.
    level = env.loadLevel("level.isc");
    ASSERT_NE(level, nullptr);
    house = static_cast<ORV::SubSceneActor*>(level->findPickableByName("house"));
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->getSubScene(), nullptr);
    room = static_cast<ORV::SubSceneActor*>(house->getSubScene()->findPickableByName("room"));
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->getSubScene(), nullptr);
  }

  ORV::Pickable* inRoom(const char* name) const { return room->getSubScene()->findPickableByName(name); }
  ORV::Actor* roomActor(const char* name) const { return static_cast<ORV::Actor*>(inRoom(name)); }

  // The fatal check only leaves this helper: on a null object the calling test is marked as failed
  // but carries on.
  static void expectAt(const ORV::Pickable* object, float x, float y) {
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(object->getPos().x, x, kEps) << object->getName().cStr();
    EXPECT_NEAR(object->getPos().y, y, kEps) << object->getName().cStr();
  }

  SpawnEnv env;
  ORV::Scene* level = nullptr;
  ORV::SubSceneActor* house = nullptr;
  ORV::SubSceneActor* room = nullptr;
};

TEST_F(SubSceneTest, loadsNestedContentRelativeToItsOwners) {
  EXPECT_EQ(house->getSubScene()->getOwner(), house);
  EXPECT_EQ(room->getSubScene()->getOwner(), room);
  EXPECT_EQ(house->getSubSceneHandle(), house->getSubScene()->getHandle());
  EXPECT_NE(house->getCellFlags() & 0x20u, 0u);
  EXPECT_TRUE(house->isAlwaysVisible());
  // The room's own offset is (5, 0) and the house stands at (10, 5).
  expectAt(room, 15.0f, 5.0f);
  expectAt(inRoom("floor"), 16.0f, 5.0f);
  expectAt(inRoom("box"), 17.0f, 6.0f);
  // the world holds every scene, and the content follows the active world
  const auto& scenes = ORV::resolveHandleAs<ORV::World>(level->getWorldHandle())->getScenes();
  // The three are the level, the house's scene and the room's scene.
  EXPECT_EQ(scenes.size(), 3u);
  EXPECT_TRUE(room->getSubScene()->isActive());
  // the bounds hold the actor's position and the content's boxes, relative to the actor
  const ORV::BoundingBox2& bounds =
      static_cast<ORV::SubSceneComponent*>(room->getSubSceneComponent())->getSubSceneBounds();
  // The statue at -1 gives the left edge, and the box at (2, 1) gives the right and upper ones.
  EXPECT_NEAR(bounds.min.x, -1.0f, kEps);
  EXPECT_NEAR(bounds.max.x, 2.0f, kEps);
  EXPECT_NEAR(bounds.max.y, 1.0f, kEps);
}

TEST_F(SubSceneTest, movingCarriesNestedContentAndTheSamePositionChangesNothing) {
  // The shift of (3, -2) has to arrive once at every depth: the box goes from (17, 6) to (20, 4).
  house->setPos(house->getPos() + ORV::Vector3(3.0f, -2.0f, 0.0f));
  expectAt(inRoom("floor"), 19.0f, 3.0f);
  expectAt(inRoom("box"), 20.0f, 4.0f);
  expectAt(room, 18.0f, 3.0f);
  expectAt(house->getSubScene()->findPickableByName("door"), 13.0f, 3.0f);
  // Content follows the change of position, so a repeated position must not add the last shift
  // again.
  house->setPos(house->getPos());
  expectAt(inRoom("box"), 20.0f, 4.0f);
}

TEST_F(SubSceneTest, rotatingTurnsContentAboutTheActor) {
  const float quarter = std::numbers::pi_v<float> / 2.0f;
  const float boxAngle = inRoom("box")->getAngle();
  room->setAngle(quarter);
  // box was (2, 1) from the room: a quarter turn puts it at (-1, 2)
  expectAt(inRoom("box"), 14.0f, 7.0f);
  // The floor was (1, 0) from the room and turns to (0, 1), so terrain is carried around the pivot
  // as well.
  expectAt(inRoom("floor"), 15.0f, 6.0f);
  // Besides travelling around the room, the box adds the same turn to its own angle.
  EXPECT_NEAR(inRoom("box")->getAngle(), boxAngle + quarter, kEps);
}

TEST_F(SubSceneTest, scalingStretchesDistancesAndActorScales) {
  // Only offsets from the room at (15, 5) are stretched, and only along x: the box goes from 2 to
  // 4 units away (19), the floor from 1 to 2 (17) and the statue from -1 to -2 (13).
  room->setScale({2.0f, 1.0f});
  expectAt(inRoom("box"), 19.0f, 6.0f);
  expectAt(inRoom("floor"), 17.0f, 5.0f);
  expectAt(inRoom("statue"), 13.0f, 5.0f);
  EXPECT_NEAR(inRoom("box")->getScale().x, 2.0f, kEps);
  EXPECT_NEAR(inRoom("box")->getScale().y, 1.0f, kEps);
  // a template's forced scale wins; terrain keeps its scale
  EXPECT_NEAR(inRoom("statue")->getScale().x, 3.0f, kEps);
  EXPECT_NEAR(inRoom("floor")->getScale().x, 1.0f, kEps);
}

TEST_F(SubSceneTest, mirroringMirrorsActorsOnlyAndTwiceRestoresThem) {
  ORV::Actor* box = roomActor("box");
  // An angle other than 0 is needed to see that mirroring negates it.
  box->setAngle(0.25f);
  room->setFlipped(true);
  // The box's offset of 2 from the room at x = 15 becomes -2, which gives 13. The floor, being
  // terrain, stays at 16.
  expectAt(box, 13.0f, 6.0f);
  EXPECT_TRUE(box->isFlipped());
  EXPECT_NEAR(box->getAngle(), -0.25f, kEps);
  expectAt(inRoom("floor"), 16.0f, 5.0f);
  room->setFlipped(false);
  expectAt(box, 17.0f, 6.0f);
  EXPECT_FALSE(box->isFlipped());
  EXPECT_NEAR(box->getAngle(), 0.25f, kEps);
}

TEST_F(SubSceneTest, checkpointsReachTheContentButNeverTheSubSceneActor) {
  EXPECT_FALSE(env.actors.hasRecord(*house));
  EXPECT_FALSE(env.actors.hasRecord(*room));
  ORV::Actor* box = roomActor("box");
  ASSERT_TRUE(env.actors.hasRecord(*box));
  // Entering the scene made the record with its snapshot, but the saved state stays empty until
  // the first save.
  EXPECT_EQ(env.actors.findRecord(*box)->checkpointState, nullptr);

  // saving through the outer actor reaches the nested content
  house->saveCheckpointState();
  EXPECT_NE(env.actors.findRecord(*box)->checkpointState, nullptr);
  auto* door = static_cast<ORV::Actor*>(house->getSubScene()->findPickableByName("door"));
  EXPECT_NE(env.actors.findRecord(*door)->checkpointState, nullptr);

  // a restore puts the actor and its content back at their initial places
  house->setPos({40.0f, 40.0f, 0.0f});
  room->setAngle(1.0f);
  box->setPos({0.0f, 0.0f, 0.0f});
  // The room is restored while the house still stands at (40, 40). The house's restore must then
  // bring the whole chain home, so that the room ends at (15, 5) and the box, which was moved by
  // hand, at (17, 6).
  room->restoreCheckpointState();
  house->restoreCheckpointState();
  expectAt(house, 10.0f, 5.0f);
  expectAt(room, 15.0f, 5.0f);
  expectAt(box, 17.0f, 6.0f);
  EXPECT_NEAR(room->getAngle(), 0.0f, kEps);
}

TEST_F(SubSceneTest, eventsReachTheContentAndShowFadesTerrain) {
  ORV::EventShow show;
  show.m_alpha = 0.5f;
  show.m_durationSec = 2.0f;
  room->onEvent(&show);
  EXPECT_EQ(roomActor("box")->getComponents().size(), 1u);
  // The template of the box lists a single component, so the one at index 0 is the event log; the
  // cast relies on that.
  const auto* log = static_cast<EventLogComponent*>(roomActor("box")->getComponents()[0]);
  ASSERT_EQ(log->m_events.size(), 1u);
  EXPECT_EQ(log->m_events[0], ORV::EventShow::kClassId);

  auto* floor = static_cast<ORV::Zodud*>(inRoom("floor"));
  // Each update gets a new frame number, so the two steps count as separate frames.
  ORV::engineFrameCounter().set(2);
  room->update(1.0f);
  // The fade runs from 1 to 0.5 over 2 seconds, so one second in, the floor is halfway at 0.75.
  EXPECT_NEAR(floor->getAlpha(), 0.75f, kEps);
  ORV::engineFrameCounter().set(3);
  room->update(1.0f);
  EXPECT_NEAR(floor->getAlpha(), 0.5f, kEps);

  // without a duration the actor takes the alpha at once and gives the content none
  show.m_alpha = 0.2f;
  show.m_durationSec = 0.0f;
  room->onEvent(&show);
  ORV::engineFrameCounter().set(4);
  room->update(1.0f);
  EXPECT_NEAR(room->getAlpha(), 0.2f, kEps);
  // The floor keeps the 0.5 of the earlier fade while the room itself is already at 0.2.
  EXPECT_NEAR(floor->getAlpha(), 0.5f, kEps);
}

TEST_F(SubSceneTest, worldFramesUpdateTheContentThroughItsActor) {
  const auto* log = static_cast<EventLogComponent*>(roomActor("box")->getComponents()[0]);
  for (std::uint32_t frame = 2; frame < 5; ++frame) {
    ORV::engineFrameCounter().set(frame);
    env.worlds.updateWorlds();
    env.worlds.update(1.0f / 60.0f);
  }
  // Frames 2, 3 and 4 give three updates. The room's scene is also listed in the world, so a
  // higher count would mean that the world and the owning actor had both updated the box.
  EXPECT_EQ(log->m_updates, 3);
}

TEST_F(SubSceneTest, aSubSceneStillLoadingHoldsBackReadiness) {
  // Only the loading mark of the nested scene is switched, which shows that the actor's answer
  // depends on its content and not just on its own resources.
  room->getSubScene()->setLoading(true);
  EXPECT_FALSE(room->checkResourcesReady());
  room->getSubScene()->setLoading(false);
  EXPECT_TRUE(room->checkResourcesReady());
}

TEST_F(SubSceneTest, visibleContentIsDrawnInPlaceOfItsActor) {
  ORV::engineFrameCounter().set(2);
  env.worlds.updateWorlds();
  env.worlds.drawWorlds();
  EXPECT_EQ(roomActor("box")->getLastDrawFrame(), 2u);
  EXPECT_EQ(house->getSubScene()->findPickableByName("door")->getLastDrawFrame(), 2u);
  // The count must be exactly 1, because the box could be reached both through its owner and
  // through the world's list of scenes.
  EXPECT_EQ(roomActor("box")->getDrawCount(), 1u);
  // sub-scene actors hand their content over and are not drawn themselves
  EXPECT_EQ(house->getDrawCount(), 0u);
  EXPECT_EQ(room->getDrawCount(), 0u);
}

TEST_F(SubSceneTest, aCloneHoldsItsOwnCopyOfTheContent) {
  struct Case {
    const char* name;
    bool embedded;
  };
  for (const Case c : {Case{"loaded from its path", false}, Case{"carried in its record", true}}) {
    SCOPED_TRACE(c.name);
    // The mark is set on the source for the length of the clone only; the copy has to take it over
    // and keep it after the source is reset.
    room->setEmbedded(c.embedded);
    auto* copy = static_cast<ORV::SubSceneActor*>(room->clone(house->getSubScene(), true));
    room->setEmbedded(false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->isEmbedded(), c.embedded);
    ORV::Scene* sub = copy->getSubScene();
    ASSERT_NE(sub, nullptr);
    // The copy needs a scene of its own that is owned by the copy, registered with the scene
    // manager and listed in the world, or it would not be updated and freed like a loaded one.
    EXPECT_NE(sub, room->getSubScene());
    EXPECT_EQ(sub->getOwner(), copy);
    EXPECT_TRUE(env.scenes.isRegistered(sub));
    const auto& scenes = ORV::resolveHandleAs<ORV::World>(level->getWorldHandle())->getScenes();
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), sub), scenes.end());
    // the copy stands where the source was placed, and moves only its own content
    expectAt(copy, 15.0f, 5.0f);
    expectAt(sub->findPickableByName("box"), 17.0f, 6.0f);
    // Moving the copy to the origin leaves its box at the bare offset (2, 1), while the source's
    // box stays at (17, 6).
    copy->setPos({0.0f, 0.0f, 0.0f});
    expectAt(sub->findPickableByName("box"), 2.0f, 1.0f);
    expectAt(inRoom("box"), 17.0f, 6.0f);
  }
}

/// A component whose class the component factory does not make.
class UnlistedComponent final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS(UnlistedComponent, ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(UnlistedComponent)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  // The field gives the component some data in the written record.
  void serializeFields(ORV::CSerializerObject& serializer, std::uint32_t flags) override {
    serializer.serializeI32("value", m_value);
  }
  std::int32_t m_value = 3;
};

TEST_F(SubSceneTest, aCloneThatDoesNotReadBackWholeIsRefusedAndLogged) {
  TestSupport::LogCapture log;
  // The room can write this component into its copy's record, but reading the record back cannot
  // make the component, so the copy would lack a part of its source.
  room->addComponent(new UnlistedComponent());
  ORV::Scene* target = house->getSubScene();
  const std::uint32_t before = target->getPickables().size();
  EXPECT_EQ(room->clone(target, true), nullptr);
  // no half copy joins the scene
  EXPECT_EQ(target->getPickables().size(), before);
  const std::vector<std::string>& lines = log.lines();
  // One failed clone must give one line, naming the class and the sub-scene so that the source can
  // be found from the log.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("copy of class 0x4fa40f09 (sub-scene 'levels/room.isc') failed"), std::string::npos)
      << lines[0];
}

TEST_F(SubSceneTest, aSubSceneDeletedByTheSceneManagerFirstIsForgotten) {
  // as at shut-down, when the scene manager deletes its scenes before their owners
  ORV::Scene* sub = room->getSubScene();
  ASSERT_TRUE(env.scenes.destroyScene(sub));
  EXPECT_EQ(room->getSubScene(), nullptr);
  // Moving the room would normally carry its content along; with the scene deleted there must be
  // nothing left to reach.
  room->setPos({0.0f, 0.0f, 0.0f});
  // Destroying the level takes the owning actors with it, and they must cope with the room's scene
  // being gone already.
  EXPECT_TRUE(env.scenes.destroyScene(level));
}

TEST(SubSceneContentTest, activatingAllContentReachesNestedSubSceneActors) {
  SpawnEnv env;
  env.writeScene("room.isc", {{"ACTORS", {thing("box", 0.0f, 0.0f)}}});
  env.writeScene("house.isc", {{"ACTORS", {subSceneActor("room", 1.0f, 0.0f, "room.isc")}}});
  Json all = subSceneActor("house", 0.0f, 0.0f, "house.isc");
  all["activateAllContent"] = 1;
  env.writeScene("all.isc", {{"ACTORS", {all}}});
  // This level differs from the other only in leaving out activateAllContent, so any difference in
  // the checks below comes from that field.
  env.writeScene("cells.isc", {{"ACTORS", {subSceneActor("house", 0.0f, 0.0f, "house.isc")}}});
  for (const char* level : {"all.isc", "cells.isc"}) {
    SCOPED_TRACE(level);
    const bool activatesAll = std::string(level) == "all.isc";
    ORV::Scene* scene = env.loadLevel(level);
    ASSERT_NE(scene, nullptr);
    auto* house = static_cast<ORV::SubSceneActor*>(scene->findPickableByName("house"));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->activatesAllContent(), activatesAll);
    auto* room = static_cast<ORV::SubSceneActor*>(house->getSubScene()->findPickableByName("room"));
    ASSERT_NE(room, nullptr);
    // Both levels run in one environment, so the counter is advanced for each instead of being set
    // to a fixed frame.
    ORV::engineFrameCounter().advance();
    env.worlds.updateWorlds();
    // set by the owner for this frame only, cleared by the nested actor's update
    EXPECT_EQ(room->isActivatedByOwner(), activatesAll);
    env.worlds.update(1.0f / 60.0f);
    EXPECT_FALSE(room->isActivatedByOwner());
    ORV::Pickable* box = room->getSubScene()->findPickableByName("box");
    // The box ends up active in both levels; only the owner's mark on the room tells the two ways
    // apart.
    EXPECT_TRUE(box->isActive());
  }
}

TEST(SubSceneLoaderTest, theTimeSlicedLoaderLoadsContentAndFinishesSubSceneActorsLast) {
  SpawnEnv env;
  env.writeScene("room.isc", {{"ACTORS", {thing("box", 2.0f, 1.0f)}}});
  env.writeScene("house.isc", {{"ACTORS", {subSceneActor("room", 5.0f, 0.0f, "room.isc")}}});
  env.writeScene("level.isc", {{"ACTORS", {subSceneActor("house", 10.0f, 5.0f, "house.isc")}}});
  ORV::SceneLoadRequest request;
  request.path = SpawnEnv::levelPath("level.isc");
  request.worldHandle = env.worlds.createWorld();
  ORV::Scene* level = env.scenes.loadSceneWithSubScenes(request, true, false, false);
  ASSERT_NE(level, nullptr);
  double now = 0.0;
  // The clock reads a local variable that stays at 0, so no time passes for the loader and elapsed
  // time cannot cut its steps short.
  env.scenes.setClock([&now] { return now; });
  env.scenes.addToLoaderBatch(level);
  for (int step = 0; step < 10; ++step) env.scenes.update();
  // Ten updates are a fixed allowance; reaching the idle state proves that they were enough before
  // the results are examined.
  EXPECT_EQ(env.scenes.getLoaderState(), ORV::SceneManager::LoaderState::Idle);

  auto* house = static_cast<ORV::SubSceneActor*>(level->findPickableByName("house"));
  ASSERT_NE(house, nullptr);
  auto* room = static_cast<ORV::SubSceneActor*>(house->getSubScene()->findPickableByName("room"));
  ASSERT_NE(room, nullptr);
  ORV::Pickable* box = room->getSubScene()->findPickableByName("box");
  // every nested object ran its load step once, through the owners' chain
  EXPECT_NEAR(box->getPos().x, 17.0f, kEps);
  // With offsets of 10, 5 and 2 the x above must be 17. A load step that ran twice would add an
  // owner's offset again.
  EXPECT_NEAR(box->getPos().y, 6.0f, kEps);
  EXPECT_NE(house->getCellFlags() & 0x20u, 0u);
  EXPECT_NE(room->getCellFlags() & 0x20u, 0u);
  EXPECT_TRUE(house->isAlwaysVisible());
  const ORV::BoundingBox2& bounds =
      static_cast<ORV::SubSceneComponent*>(room->getSubSceneComponent())->getSubSceneBounds();
  // The right edge of 2 comes from the box, so the bounds can only be correct if they were taken
  // after the room's content had loaded.
  EXPECT_NEAR(bounds.max.x, 2.0f, kEps);
}

TEST(SubSceneDataTest, anActorWhoseTemplateListsNoSubSceneComponentHoldsNothing) {
  SpawnEnv env;
  env.writeScene("room.isc", {{"ACTORS", {thing("box", 0.0f, 0.0f)}}});
  Json odd = subSceneActor("odd", 0.0f, 0.0f, "room.isc");
  // The description still names a sub-scene component, but this template lists only the event log,
  // so the actor's data and its template disagree.
  odd["LUA"] = "actors/thing.act";
  env.writeScene("level.isc", {{"ACTORS", {odd}}});
  ORV::Scene* level = env.loadLevel("level.isc");
  ASSERT_NE(level, nullptr);
  auto* actor = static_cast<ORV::SubSceneActor*>(level->findPickableByName("odd"));
  ASSERT_NE(actor, nullptr);
  EXPECT_TRUE(actor->isDataError());
  EXPECT_EQ(actor->getSubScene(), nullptr);
  // With no sub-scene left there is nothing to wait for, and the actor must not hold up loading
  // for good.
  EXPECT_TRUE(actor->checkResourcesReady());
  // the scene the removed component had loaded is gone with it
  EXPECT_EQ(ORV::resolveHandleAs<ORV::World>(level->getWorldHandle())->getScenes().size(), 1u);
}

TEST(SubSceneRecursionTest, aSceneOnTheOwnerChainIsRefused) {
  SpawnEnv env;
  env.writeScene("self.isc", {{"ACTORS", {thing("a", 0, 0), subSceneActor("loop", 1.0f, 0.0f, "self.isc")}}});
  env.writeScene("ping.isc", {{"ACTORS", {subSceneActor("toPong", 0.0f, 0.0f, "pong.isc")}}});
  env.writeScene("pong.isc",
                 {{"ACTORS", {thing("b", 0, 0), subSceneActor("toPing", 0.0f, 0.0f, "ping.isc")}}});

  struct Case {
    const char* level;
    std::vector<const char*> chain;
  };
  // In the first case the scene includes itself, so its own actor is refused at once. In the
  // second, toPong loads pong.isc normally and toPing inside it is refused, as ping.isc is already
  // the top of the chain.
  const Case cases[] = {{"self.isc", {"loop"}}, {"ping.isc", {"toPong", "toPing"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ORV::Scene* scene = env.loadLevel(c.level);
    ASSERT_NE(scene, nullptr);
    ORV::SubSceneActor* refused = nullptr;
    for (const char* name : c.chain) {
      refused = static_cast<ORV::SubSceneActor*>(scene->findPickableByName(name));
      ASSERT_NE(refused, nullptr);
      // The walk goes down only where a sub-scene exists, so after the loop refused is the last
      // actor of the chain.
      if (refused->getSubScene() != nullptr) scene = refused->getSubScene();
    }
    EXPECT_EQ(refused->getSubScene(), nullptr);
    EXPECT_TRUE(refused->isDataError());
    const ORV::WideString expected = ORV::WideString::fromCString("Recursive scene inclusion");
    EXPECT_TRUE(refused->getLastDataErrorText() == expected);
  }
}

TEST_F(SubSceneTest, scenePathsResolveThroughSubScenes) {
  struct Case {
    const char* name;
    const ORV::Pickable* origin;
    const char* text;
    const ORV::Pickable* expected;
  };
  ORV::Pickable* hero = level->findPickableByName("hero");
  ORV::Pickable* box = inRoom("box");
  ORV::Pickable* door = house->getSubScene()->findPickableByName("door");
  // The last name of a path matches regardless of case, as HOUSE and BOX show, while the names of
  // the levels before it must match exactly, so House|door finds nothing. A step up from a
  // top-level scene has nowhere to go and gives null.
  const Case cases[] = {
      {"own scene", hero, "HOUSE", house},
      {"parent of a top-level scene", hero, "..|hero", nullptr},
      {"down two levels", hero, "house|room|box", box},
      {"up one level", box, "..|door", door},
      {"level names are exact", hero, "House|door", nullptr},
      {"absolute", nullptr, "levels/level.isc|house|room|BOX", box},
      {"absolute, unknown first scene", nullptr, "levels/other.isc|house|door", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::ScenePath path;
    path.parse(c.text);
    // A case without an origin is resolved as an absolute path, whose first part names the top
    // scene's file.
    ORV::Pickable* found = c.origin != nullptr ? ORV::ScenePathResolver::resolveFrom(*c.origin, path)
                                               : ORV::ScenePathResolver::resolveAbsolute(path);
    EXPECT_EQ(found, c.expected);
  }

  // once resolved, the cached id finds the object after a rename
  ORV::ScenePath path;
  path.parse("house|room|box");
  // The same path object has to be used for both calls, because it carries the cached id. After
  // the rename its text no longer names the box, so the second call can succeed only through that
  // id.
  ASSERT_EQ(ORV::ScenePathResolver::resolveFrom(*hero, path), box);
  box->setName("crate");
  EXPECT_EQ(ORV::ScenePathResolver::resolveFrom(*hero, path), box);
}

TEST_F(SubSceneTest, boundActorsFindParentsOutsideTheirOwnScene) {
  // a child loaded inside the room, bound to an actor of the house or of the level
  struct Case {
    const char* parentPath;
    const char* parentName;
    ORV::Scene* parentScene;
  };
  // The child lives in the room's scene, so one step up reaches the house's scene and two reach
  // the level; the absolute path gets to the door without depending on where the child is.
  const Case cases[] = {
      {"..|door", "door", house->getSubScene()},
      {"..|..|hero", "hero", level},
      {"levels/level.isc|house|door", "door", house->getSubScene()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentPath);
    // Spawning without loading leaves time to set the bind data first, since the parent is looked
    // up during the load step called below.
    ORV::Actor* child = env.actors.spawnActor(ORV::Vector3(), room->getSubScene(),
                                              ORV::FilePath::fromCString("actors/thing.act"), false, nullptr);
    ASSERT_NE(child, nullptr);
    auto bind = std::make_unique<ORV::ActorBindData>();
    bind->m_parentPath.parse(c.parentPath);
    child->setBindData(std::move(bind));
    child->onLoaded(ORV::LoadMode::First);
    auto* parent = static_cast<ORV::Actor*>(c.parentScene->findPickableByName(c.parentName));
    ASSERT_NE(parent, nullptr);
    // The link must hold in both directions: the parent lists the child's handle and the child's
    // bind data keeps the parent's.
    EXPECT_TRUE(parent->getBoundChildren().getChildren().contains(child->getHandle().value()));
    EXPECT_EQ(child->getBindData()->m_parent, parent->getHandle());
  }
}

}  // namespace
