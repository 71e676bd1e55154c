// Level 1-1 from the build's cooked data with its level camera (the platformer
// camera every level spawns) and its camera zone, whose limiter keeps the hero
// from going back past the screen's left edge and kills him below the screen
// (a fall) or off screen for too long (on the wall at the level's end).

#include <gtest/gtest.h>

#include "engine/actors/Actor.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/spawn/ActorsManager.h"
#include "game/GameClassRegistration.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroScreenBounds.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "support/LevelSceneFixture.h"

namespace {

class LevelCameraLimiterTest : public TestSupport::LevelSceneFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    loadLevel("scenes/w1_l1.isc");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(hero, nullptr);
    runFrames(30);
  }

  /// The hero at (x, y) at once; with the camera: the camera snapped after him,
  /// without: the camera stays in the zone it frames.
  void teleportHero(float x, float y, bool withCamera) {
    ORV::EventTeleport teleport;
    teleport.m_position = ORV::Vector3(x, y, heroActor->getPos().z);
    teleport.m_reset = 1;
    heroActor->onEvent(&teleport);
    if (withCamera) director->teleport(teleport.m_position);
    runFrames(1);
  }

  bool heroIsDead() const { return hero->getCurrentState() == &hero->stateDeath(); }

  /// Frames run until the hero dies, at most limit; limit + 1 when he lives.
  /// The screen timers of his last frame alive are kept.
  int framesToDeath(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      lastOffScreenSec = hero->getScreenBounds().getTimeOffScreen();
      runFrames(1);
      outsideKillSec = hero->getScreenBounds().getTimeOutsideKillRect();
      if (heroIsDead()) return frame;
    }
    return limit + 1;
  }

  float lastOffScreenSec = 0.0f;
  float outsideKillSec = 0.0f;
};

}  // namespace

TEST_F(LevelCameraLimiterTest, theZonesLimiterAnswersAndTheHeroIsPushedBackInsideOnTheLeft) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const ORV::CameraLimiterData& limiter = director->getLimiterData();
  ASSERT_EQ(limiter.marginsEnabled, 1u);
  EXPECT_EQ(limiter.leftMargin, -1.0f);
  EXPECT_EQ(limiter.bottomExtension, 1.0f);
  EXPECT_EQ(limiter.limitLeft, 1u);
  EXPECT_EQ(limiter.limiterRect[0], -98.0f);

  // at the level's start the camera stops at the zone's left side: the hero
  // jumping down there left of the keep-in rectangle is pushed back in
  teleportHero(-97.7f, 2.5f, true);
  float pushedFrom = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    runFrames(1);
    pushedFrom = std::min(pushedFrom, hero->getScreenBounds().getKeepInOvershoot().x);
  }
  float keepIn[4];
  ASSERT_TRUE(director->getExtendedVisibleRect(limiter, keepIn, heroActor->getPos().z));
  EXPECT_NEAR(keepIn[0], -97.0f, 0.01f) << "the zone's side plus the keep-in margin";
  EXPECT_LT(pushedFrom, -0.1f);
  EXPECT_GE(heroActor->getPos().x, keepIn[0] - 0.05f);
  EXPECT_FALSE(heroIsDead());
  // on the open ground nothing pushes him
  teleportHero(0.0f, 0.6f, true);
  runFrames(30);
  EXPECT_EQ(hero->getScreenBounds().getKeepInOvershoot().x, 0.0f);
  EXPECT_NEAR(heroActor->getPos().x, 0.0f, 0.05f);
}

TEST_F(LevelCameraLimiterTest, aHeroBelowTheKillRectangleDiesAfterAMoment) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // fallen under the ground: the camera stays in its zone
  teleportHero(0.0f, 0.6f, true);
  runFrames(30);
  teleportHero(0.0f, -14.0f, false);
  EXPECT_LE(framesToDeath(180), 180);
  EXPECT_GT(outsideKillSec, ORV::Tav_HeroScreenBounds::kKillDelaySec) << "killed by the kill rectangle";
  EXPECT_LT(outsideKillSec, ORV::Tav_HeroScreenBounds::kKillDelaySec + 0.02f);
  EXPECT_EQ(hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathKilled);
}

TEST_F(LevelCameraLimiterTest, aHeroOffScreenInsideTheKillRectangleDiesAfterTheOffScreenDelay) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // on the wall at the level's end, right of the zone the camera stays in
  teleportHero(696.0f, 0.6f, true);
  runFrames(30);
  teleportHero(699.0f, 4.6f, false);
  EXPECT_LE(framesToDeath(300), 300);
  EXPECT_EQ(outsideKillSec, 0.0f);
  EXPECT_GT(lastOffScreenSec, 2.0f) << "the limiter's off-screen delay";
  EXPECT_LT(lastOffScreenSec, 2.02f);
  EXPECT_EQ(hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathKilled);
}
