// The hero's heart shield from the build's cooked data, in the hub: his
// controller shows the heart his template names once his hit points are full
// (compared with a stored picture), and an enemy's hit sends it off: it plays
// its leaving and is gone.

#include <gtest/gtest.h>

#include <string>

#include "HeroSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/SimpleAIComponent.h"
#include "engine/spawn/SpawnPool.h"
#include "game/events/PunchStim.h"
#include "game/hero/Tav_HeartShield.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace {

class HeartShieldSceneTest : public TestSupport::HeroSceneFixture {};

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

  // the hub: the hero lands in the hub's heart gift, whose heart power-up fills his hit points
  ORV::Scene* scene = loadScene("scenes/accueil.isc");
  ASSERT_NE(scene, nullptr);
  auto* hero = static_cast<ORV::Actor*>(scene->findPickableByName("hero"));
  ASSERT_NE(hero, nullptr);
  auto* controller = static_cast<ORV::Tav_PlayerControllerComponent*>(hero->getPlayerControllerComponent());
  ASSERT_NE(controller, nullptr);
  ORV::Tav_HeartShield& shield = controller->heartShield();
  ASSERT_NE(shield.getSpawnEntry(), ORV::SpawnPool::kNoEntry) << "the heart's actor did not load";
  ORV::Actor* heart = nullptr;
  for (int i = 0; i < 240 && (heart == nullptr || !heart->isResourcesReady()); ++i) {
    runFrames(1);
    heart = shield.getShieldActor().value() != 0 ? ORV::Actor::fromHandle(shield.getShieldActor()) : nullptr;
  }
  ASSERT_NE(heart, nullptr) << "no heart at full hit points";
  ASSERT_TRUE(heart->isResourcesReady());
  ASSERT_FALSE(heart->isDataError());
  ASSERT_TRUE(m_game->isPlayerActor(hero->getHandle()));
  const ORV::Tav_Player& player = m_game->getPlayer();
  EXPECT_EQ(player.m_hitPoints, 2);
  EXPECT_EQ(m_powerUps->isPowerUpEnabled(ORV::Tav_PowerUpManager::kHeartPowerUp, 0), 1);
  runFrames(90);

  const ORV::Vector3 at = hero->getPos();
  const Platform::RgbaImage frame = drawFrame(at.x, at.y + 1.0f, at.z + 4.0f);
  EXPECT_GT(redPixelsAboveTheHero(frame), 20) << "no heart beside the hero";
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/heart_shield.png"));

  // an enemy's punch: the hit takes a hit point, and the heart plays its leaving and removes itself
  const ORV::ObjectHandle handle = heart->getHandle();
  ORV::PunchStim punch;
  // a punch comes from a live actor: the heart stands for the enemy
  punch.setSender(handle);
  punch.m_level = 1;
  punch.m_faction = 2;
  hero->onEvent(&punch);
  runFrames(1);
  EXPECT_EQ(player.m_hitPoints, 1);
  EXPECT_EQ(shield.getShieldActor().value(), 0u);
  auto* ai = static_cast<ORV::SimpleAIComponent*>(heart->findComponent(ORV::SimpleAIComponent::kClassId));
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getDeathBehavior());
  bool gone = false;
  for (int i = 0; i < 120 && !gone; ++i) {
    runFrames(1);
    gone = handle.getObject() == nullptr;
  }
  EXPECT_TRUE(gone) << "the heart stayed after its leaving";
  EXPECT_EQ(redPixelsAboveTheHero(drawFrame(at.x, at.y + 1.0f, at.z + 4.0f)), 0);
}

}  // namespace
