// The roaming demo scene, cooked from data/scenes/roaming.isc.json: the demo
// creature, run by a simple AI whose default behaviour roams, walks a platform
// of terrain to and fro, turning before each edge without ever leaving it; its
// walk matches its picture; a hit of a hostile faction takes its health, and
// once the reaction is over it plays its death and stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/ai/AIMoveAction.h"
#include "engine/ai/AIReceiveHitBehavior.h"
#include "engine/ai/AIRoamingBehavior.h"
#include "engine/ai/SimpleAIComponent.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/scene/Scene.h"
#include "support/CookedSceneFixture.h"

namespace {

class RoamingSceneTest : public TestSupport::CookedSceneFixture {};

TEST_F(RoamingSceneTest, creatureRoamsThePlatformTurningAtItsEdgesAndDiesAfterAHit) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // who reacts to whose hits: the game's faction table
  m_engine->factions().loadFactionConfig();
  ASSERT_GT(m_engine->factions().getSize(), 1);
  ORV::Scene* scene = loadScene("scenes/roaming.isc");
  ASSERT_NE(scene, nullptr);
  auto* creature = static_cast<ORV::Actor*>(scene->findPickableByName("creature"));
  auto* hitter = static_cast<ORV::Actor*>(scene->findPickableByName("hitter"));
  ASSERT_NE(creature, nullptr);
  ASSERT_NE(hitter, nullptr);
  for (int i = 0; i < 120 && !creature->isResourcesReady(); ++i) runFrames(1);
  ASSERT_FALSE(creature->isDataError());
  auto* ai = dynamic_cast<ORV::SimpleAIComponent*>(creature->findComponent(ORV::SimpleAIComponent::kClassId));
  auto* physics = dynamic_cast<ORV::StickToPolylinePhysComponent*>(
      creature->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(physics, nullptr);
  auto* roaming = dynamic_cast<ORV::AIRoamingBehavior*>(ai->getDefaultBehavior());
  ASSERT_NE(roaming, nullptr);
  ASSERT_NE(roaming->getMoveAction(), nullptr);
  ASSERT_NE(ai->getReceiveHitBehavior(), nullptr);
  ASSERT_NE(ai->getDeathBehavior(), nullptr);

  // it lands on the platform, then walks it to and fro for 20 seconds
  for (int i = 0; i < 60 && !physics->isStuck(); ++i) runFrames(1);
  ASSERT_TRUE(physics->isStuck());
  float minX = 1e9f, maxX = -1e9f;
  int turns = 0;
  std::uint32_t direction = roaming->getMoveAction()->isBackward();
  for (int i = 0; i < 60 * 20; ++i) {
    runFrames(1);
    ASSERT_TRUE(physics->isStuck()) << "left the platform at frame " << i;
    EXPECT_EQ(ai->getCurrentBehavior(), roaming);
    minX = std::min(minX, creature->getPos().x);
    maxX = std::max(maxX, creature->getPos().x);
    if (roaming->getMoveAction()->isBackward() != direction) {
      direction = roaming->getMoveAction()->isBackward();
      ++turns;
    }
  }
  // the platform spans x = -4 to 4; the creature turns its one-second walk (1.5) before each edge
  EXPECT_GE(turns, 4);
  EXPECT_LT(minX, -2.0f);
  EXPECT_GT(minX, -3.0f);
  EXPECT_GT(maxX, 2.0f);
  EXPECT_LT(maxX, 3.0f);

  // walking, facing its way, on the grass
  while (roaming->getCurrentAction() != roaming->getMoveAction()) runFrames(1);
  runFrames(30);
  const Platform::RgbaImage frame = drawFrame(0.0f, 0.0f, 9.0f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/ai/reference/roaming_walk.png"));

  // a hit of faction 0 (which faction 1 reacts to and is hurt by) at level 3 takes all its health
  ORV::HitStim stim;
  stim.setSender(hitter->getHandle());
  stim.m_level = 3;
  stim.m_faction = 0;
  creature->onEvent(&stim);
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getReceiveHitBehavior());
  EXPECT_EQ(ai->m_health, 0);
  runFrames(1);
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getDeathBehavior());
  // the death animation plays once, then the level's creature is paused where it fell
  for (int i = 0; i < 180 && creature->isRunning(); ++i) runFrames(1);
  EXPECT_FALSE(creature->isRunning());
  EXPECT_TRUE(physics->isStuck());
}

}  // namespace
