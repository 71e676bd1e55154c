// The avoidance component in a played level: its actor's record appears when
// the actor is activated, follows the actor every frame, and goes when the actor
// is deactivated or destroyed.
#include <gtest/gtest.h>

#include "engine/actors/Actor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WorldManager.h"
#include "game/GameClassRegistration.h"
#include "game/ai/core/Tav_AvoidanceComponent.h"
#include "game/rules/AvoidanceManager.h"
#include "support/EngineTestEnv.h"

namespace {

using ORV::AvoidanceManager;

// The registry is declared before the environment, so it is built first and destroyed last: actors
// that go down with the environment can still take their records out of it. Tests set the fields
// of the avoidance template first and then call start(), because the actor is created from the
// template there.
class Tav_AvoidanceComponentTest : public ::testing::Test {
 protected:
  /// Loads a level of one actor with the avoidance template as it stands, and plays a frame.
  void start() {
    // The game's classes must be registered before the level is loaded, or the actor's component
    // could not be created from its template.
    ORV::registerGameClasses(env.engine().factoryMaps());
    env.templates.define("avoider.act", {&avoidance});
    env.writeScene("level.isc", {{"ACTORS",
                                  {{{"NAME", "Actor"},
                                    {"USERFRIENDLY", "walker"},
                                    {"POS2D", {3.0f, 4.0f}},
                                    {"LUA", "actors/avoider.act"}}}}});
    ORV::Scene* scene = env.loadLevel("level.isc");
    // A fatal assertion leaves only this helper, not the test that called it, which is why the
    // tests wrap start() in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getPickables().size(), 1u);
    actor = dynamic_cast<ORV::Actor*>(scene->getPickables()[0]);
    ASSERT_NE(actor, nullptr);
    runFrames(1);
  }

  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      env.engine().advanceFrame();
      env.worlds.updateWorlds();
      env.scenes.update();
      env.worlds.update(1.0f / 60.0f);
    }
  }
  // The registry keys a record by the actor's handle value, read as a signed number.
  std::int32_t key() const { return std::int32_t(actor->getHandle().value()); }
  // Gives null when the actor has no record. The registry owns the record, so the pointer holds
  // only until the record is removed.
  const ORV::AvoidanceRecord* record() const {
    for (const auto& record : registry.getRecords()) {
      if (record->key == key()) return record.get();
    }
    return nullptr;
  }

  AvoidanceManager registry;
  TestSupport::EngineTestEnv env{false};
  ORV::Tav_AvoidanceComponent_Template avoidance;
  ORV::Actor* actor = nullptr;
};

TEST_F(Tav_AvoidanceComponentTest, anActiveActorHasARecordThatFollowsIt) {
  avoidance.m_active = 1;
  avoidance.m_value1 = 2.5f;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(actor->isActive());
  const ORV::AvoidanceRecord* enrolled = record();
  ASSERT_NE(enrolled, nullptr);
  EXPECT_EQ(enrolled->value1, 2.5f);
  EXPECT_EQ(enrolled->value2, 0.1f);
  EXPECT_EQ(enrolled->active, 1u);
  EXPECT_EQ(enrolled->position.x, 3.0f);
  EXPECT_EQ(enrolled->position.y, 4.0f);
  actor->setPos(ORV::Vector3(5.0f, 6.0f, 0.0f));
  runFrames(1);
  // The record is updated in place: the pointer taken before the move is still the registered one,
  // so the checks below read the new position through it.
  EXPECT_EQ(record(), enrolled);
  EXPECT_EQ(enrolled->position.x, 5.0f);
  EXPECT_EQ(enrolled->lastPosition.y, 6.0f);
  EXPECT_EQ(enrolled->updated, 1u);
  EXPECT_EQ(registry.getActiveRecords().size(), 1u);
}

TEST_F(Tav_AvoidanceComponentTest, aTemplateThatIsNotActiveLeavesTheActiveListAtTheNextChange) {
  ASSERT_NO_FATAL_FAILURE(start());
  const ORV::AvoidanceRecord* enrolled = record();
  ASSERT_NE(enrolled, nullptr);
  EXPECT_EQ(enrolled->active, 0u);
  // created active by the registry, listed, then marked inactive by the component
  ASSERT_EQ(registry.getActiveRecords().size(), 1u);
  // Adding a record makes the registry build its active list again. The walker drops out as the
  // new record comes in, so the size stays 1 and only the key shows the change.
  registry.getOrCreateRecord(-5);
  EXPECT_EQ(registry.getActiveRecords().size(), 1u);
  EXPECT_EQ(registry.getActiveRecords()[0]->key, -5);
}

TEST_F(Tav_AvoidanceComponentTest, deactivationAndDestructionTakeTheRecordAway) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NE(record(), nullptr);
  actor->onDeactivated();
  EXPECT_EQ(record(), nullptr);
  actor->onActivated();
  EXPECT_NE(record(), nullptr) << "activated again, it is enrolled again";
  // The request takes effect during the next frame. After that the actor is gone, so the check
  // looks at the whole registry instead of calling record(), which reads the actor's handle.
  actor->requestDestroy();
  runFrames(1);
  EXPECT_TRUE(registry.getRecords().empty());
}

}  // namespace
