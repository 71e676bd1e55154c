// The hero's heart shield from the build's cooked data, in the hub: the heart
// his template names beats beside him at full hit points (compared with a
// stored picture), and a hit sends it off: it plays its leaving and is gone.

#include <gtest/gtest.h>

#include <string>

#include "engine/actors/Actor.h"
#include "engine/ai/SimpleAIComponent.h"
#include "engine/spawn/SpawnPool.h"
#include "game/hero/Tav_HeartShield.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/GameClassRegistration.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "support/CookedSceneFixture.h"

namespace {

class HeartShieldSceneTest : public TestSupport::CookedSceneFixture {};

/// Pixels of the heart's red in the top third of frame, above the hero's head (his scarf is red too).
int redPixelsAboveTheHero(const Platform::RgbaImage& frame) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < frame.pixels.size() / 3; i += 4) {
    const int r = frame.pixels[i], g = frame.pixels[i + 1], b = frame.pixels[i + 2];
    if (r > 150 && g < 110 && b < 110) ++count;
  }
  return count;
}

TEST_F(HeartShieldSceneTest, theHerosHeartBeatsBesideHimAndLeavesWhenAHitTakesAHitPoint) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::registerGameClasses(m_engine->factoryMaps());
  m_engine->loadManagerData();
  ORV::Tav_GameManager game;
  ORV::Tav_PowerUpManager powerUps;
  powerUps.registerPowerUps();

  ORV::Scene* scene = loadScene("scenes/accueil.isc");
  ASSERT_NE(scene, nullptr);
  auto* hero = static_cast<ORV::Actor*>(scene->findPickableByName("hero"));
  ASSERT_NE(hero, nullptr);
  for (int i = 0; i < 120 && !hero->isResourcesReady(); ++i) runFrames(1);
  auto* controller = static_cast<ORV::Tav_PlayerControllerComponent*>(hero->getPlayerControllerComponent());
  ASSERT_NE(controller, nullptr);
  game.bindPlayerActor(hero);
  ORV::Tav_Player& player = game.getPlayer();
  player.m_maxHitPoints = 2;
  player.m_hitPoints = 2;

  // the shield as the hero's controller sets it up, from his template's block
  ORV::Tav_HeartShield shield;
  shield.init(hero, 0, &controller->heroTemplate()->m_heartShield);
  shield.onOwnerLoaded();
  ASSERT_NE(shield.getSpawnEntry(), ORV::SpawnPool::kNoEntry) << "the heart's actor did not load";
  shield.update(1.0f / 60.0f);
  const ORV::ObjectHandle handle = shield.getShieldActor();
  ASSERT_NE(handle.value(), 0u);
  ORV::Actor* heart = ORV::Actor::fromHandle(handle);
  ASSERT_NE(heart, nullptr);
  for (int i = 0; i < 120 && !heart->isResourcesReady(); ++i) runFrames(1);
  ASSERT_TRUE(heart->isResourcesReady());
  ASSERT_FALSE(heart->isDataError());
  EXPECT_EQ(powerUps.isPowerUpEnabled(ORV::Tav_PowerUpManager::kHeartPowerUp, 0), 1);
  for (int i = 0; i < 90; ++i) {
    runFrames(1);
    shield.update(1.0f / 60.0f);
  }

  const ORV::Vector3 at = hero->getPos();
  const Platform::RgbaImage frame = drawFrame(at.x, at.y + 1.0f, at.z + 4.0f);
  EXPECT_GT(redPixelsAboveTheHero(frame), 20) << "no heart beside the hero";
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/heart_shield.png"));

  // a hit: the heart plays its leaving and removes itself
  player.changeHitPoints(-1, false, true);
  shield.update(1.0f / 60.0f);
  EXPECT_EQ(shield.getShieldActor().value(), 0u);
  auto* ai = static_cast<ORV::SimpleAIComponent*>(heart->findComponent(ORV::SimpleAIComponent::kClassId));
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getDeathBehavior());
  bool gone = false;
  for (int i = 0; i < 120 && !gone; ++i) {
    runFrames(1);
    shield.update(1.0f / 60.0f);
    gone = handle.getObject() == nullptr;
  }
  EXPECT_TRUE(gone) << "the heart stayed after its leaving";
  EXPECT_EQ(redPixelsAboveTheHero(drawFrame(at.x, at.y + 1.0f, at.z + 4.0f)), 0);
}

}  // namespace
