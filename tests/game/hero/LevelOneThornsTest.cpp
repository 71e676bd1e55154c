// Level 1-1's thorns from the build's cooked data: the hero who lands on them
// is hurt, one hit point (with the one a level starts him with, he dies); one
// who runs on as they bounce him is thrown off them and keeps his last one.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actors/Actor.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "support/LevelSceneFixture.h"

namespace {

class LevelOneThornsTest : public TestSupport::LevelSceneFixture {
 protected:
  void adoptManagers() override {
    game = &m_engine->adopt(ORV::AdoptedManager::kGameRules, std::make_unique<ORV::Tav_GameManager>());
    auto& powerUps =
        m_engine->adopt(ORV::AdoptedManager::kPowerUps, std::make_unique<ORV::Tav_PowerUpManager>());
    powerUps.registerPowerUps();
  }
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    loadLevel("scenes/w1_l1.isc");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(hero, nullptr);
    game->getPlayer().m_actor = heroActor->getHandle();
    runFrames(30);
    // the level starts him with one: one more lets him live through a hit
    game->getPlayer().m_hitPoints = 2;
  }

  /// Drops him from above onto the middle of the thorns.
  void dropOntoTheThorns() {
    auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(
        heroActor->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
    ASSERT_NE(physics, nullptr);
    heroActor->setPos(ORV::Vector3(2.5f, 3.5f, heroActor->getPos().z));
    physics->unstickFromEdge(true);
    physics->setSpeed(ORV::Vector2());
  }

  ORV::Tav_GameManager* game = nullptr;
};

}  // namespace

TEST_F(LevelOneThornsTest, aHeroLandingOnTheThornsIsHurtOnce) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ASSERT_NO_FATAL_FAILURE(dropOntoTheThorns());
  int hurtFrames = 0;
  for (int frame = 0; frame < 60; ++frame) {
    runFrames(1);
    if (hero->getCurrentState() == &hero->stateHitReceive()) ++hurtFrames;
  }
  EXPECT_GT(hurtFrames, 0) << "the thorns hit him";
  EXPECT_EQ(game->getPlayer().m_hitPoints, 1) << "one hit point for the landing";
  EXPECT_FALSE(hero->isDeadOrDisabled()) << "the hit's protection holds while he is thrown";
}

TEST_F(LevelOneThornsTest, aHeroRunningOnIsThrownOffTheThornsWithHisLastHitPoint) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ASSERT_NO_FATAL_FAILURE(dropOntoTheThorns());
  // well past two hit cooldowns, running the way the level goes
  for (int frame = 0; frame < 180; ++frame) {
    hero->onInputActionValue(ORV::Tav_PlayerControllerComponent::kRight, 1.0f);
    runFrames(1);
  }
  EXPECT_EQ(game->getPlayer().m_hitPoints, 1) << "the thorns took more than the landing's hit point";
  EXPECT_FALSE(hero->isDeadOrDisabled());
  EXPECT_GT(heroActor->getPos().x, 4.0f) << "still on the thorns, which end at 3.5";
}
