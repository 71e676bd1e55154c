// Level 2-5's flyers from the build's cooked data, the hero driven as the front
// end drives him. The lantern-fly: its tween carries it up and down its path while
// it idles, the physics left off; the hero running into it makes it bristle and
// hurts him; a jump carries him over it unhurt. The duskwing dozes round its spot
// in the vault until the hero passes its post, stoops along its Bezier path low
// across his way and then hovers round where its path ends. The sparkmites drift
// round their homes in a swarm that the avoidance registry keeps apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "LevelRunFixture.h"
#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "game/ai/core/Tav_AIMoveActions.h"
#include "game/ai/core/Tav_AISleepBehavior.h"
#include "game/ai/core/Tav_AvoidanceComponent.h"
#include "game/ai/core/Tav_AvoidanceSteeringComponent.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/enemies/Tav_AIZibberBehaviors.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/ai/enemies/Tav_ZibberAIComponent.h"
#include "game/rules/AvoidanceManager.h"
#include "support/ReferencePicture.h"

namespace {

using LevelTest::componentOf;
using Drift = ORV::Tav_AIZibberTweenedBehavior;

class WorldTwoLanternFlyTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override {
    if (!setUpLevel("scenes/w2_l5.isc", 2)) return;
    fly = find("lanternfly1");
    ASSERT_NE(fly, nullptr);
    ai = componentOf<ORV::Tav_ZibberAIComponent>(*fly);
    ASSERT_NE(ai, nullptr);
    drift = dynamic_cast<Drift*>(ai->getFixedBehavior());
    ASSERT_NE(drift, nullptr) << "the lantern-fly is moved by its tween";
  }
  /// How far ahead of the hero the lantern-fly is.
  float ahead() const { return fly->getPos().x - heroActor->getPos().x; }

  ORV::Actor* fly = nullptr;
  ORV::Tav_ZibberAIComponent* ai = nullptr;
  Drift* drift = nullptr;
};

}  // namespace

TEST_F(WorldTwoLanternFlyTest, itsTweenCarriesItUpAndDownItsPathWhileItIdles) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const float x = fly->getPos().x;
  float low = fly->getPos().y;
  float high = low;
  // two seconds, the hero running at it from far away: the first climb of its path
  for (int frame = 0; frame < 120; ++frame) {
    step(false, false);
    EXPECT_EQ(drift->getState(), Drift::Idle) << "frame " << frame;
    EXPECT_FLOAT_EQ(fly->getPos().x, x) << "frame " << frame;
    low = std::min(low, fly->getPos().y);
    high = std::max(high, fly->getPos().y);
  }
  // placed at 0.5, its path climbs 0.4 from there and goes no higher
  EXPECT_NEAR(high, 0.9f, 0.01f) << "it did not reach its path's top";
  EXPECT_GT(high - low, 0.3f) << "it hardly moved";
}

TEST_F(WorldTwoLanternFlyTest, runningIntoItMakesItBristleAndHurtsTheHero) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  bool bristled = false;
  for (int frame = 0; frame < 900 && game->getPlayer().m_hitPoints == hitPoints && ahead() > -2.0f; ++frame) {
    step(false, false);
    bristled = bristled || drift->getState() == Drift::Bristling;
  }
  EXPECT_TRUE(bristled) << "it never bristled at him";
  EXPECT_LT(game->getPlayer().m_hitPoints, hitPoints) << "he ran through it unhurt";
}

TEST_F(WorldTwoLanternFlyTest, aJumpCarriesTheHeroOverItUnhurt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  bool pressed = false;
  int held = 0;
  for (int frame = 0; frame < 900 && ahead() > -3.0f; ++frame) {
    // a held jump a few steps before it, as the level's script does
    const bool press = !pressed && ahead() <= 4.0f;
    if (press) {
      pressed = true;
      held = 14;
    }
    step(press, held-- > 0);
  }
  EXPECT_LE(ahead(), -3.0f) << "he did not get past it";
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints) << "it hurt him";
}

namespace {

// The level as the game runs it, with the avoidance registry the engine host makes.
class WorldTwoFlyersTest : public LevelTest::MechanicSceneFixture {
 protected:
  void adoptManagers() override {
    MechanicSceneFixture::adoptManagers();
    avoidance = &m_engine->adopt(ORV::AdoptedManager::kAvoidance, std::make_unique<ORV::AvoidanceManager>());
  }
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    start();
  }
  virtual void start() { startLevel("scenes/w2_l5.isc", 2); }
  /// One frame with the hero held far behind everyone.
  void frameAway() {
    heroActor->teleportTo({-20.0f, 0.6f, heroActor->getPos().z});
    runFrames(1);
  }

  ORV::AvoidanceManager* avoidance = nullptr;
};

class WorldTwoDuskwingTest : public WorldTwoFlyersTest {
 protected:
  void SetUp() override {
    WorldTwoFlyersTest::SetUp();
    if (window == nullptr || HasFatalFailure()) return;
    bat = find("duskwing1");
    ASSERT_NE(bat, nullptr);
    ai = componentOf<ORV::Tav_GroundEnemyAIComponent>(*bat);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(ai->getSleepBehavior(), nullptr);
    home = bat->getPos();
  }
  const ORV::AIAction* action() const {
    const ORV::AIBehavior* behavior = ai->getCurrentBehavior();
    return behavior != nullptr ? behavior->getCurrentAction() : nullptr;
  }
  bool isStooping() const {
    return dynamic_cast<const ORV::Tav_AIFollowBezierCurveAction*>(action()) != nullptr;
  }
  bool isHovering() const {
    return ai->getCurrentBehavior() == ai->getRoamBehavior() &&
           dynamic_cast<const ORV::Tav_AIFlyIdleAction*>(action()) != nullptr;
  }
  /// Runs the hero from before the duskwing's post; with jumpAt, a held jump once he is there.
  void runAtIt(float jumpAt) {
    heroActor->teleportTo({70.0f, 0.6f, heroActor->getPos().z});
    int held = 0;
    bool jumped = false;
    for (int frame = 0; frame < 240 && heroActor->getPos().x < 100.0f; ++frame) {
      const bool press = !jumped && heroActor->getPos().x >= jumpAt;
      if (press) {
        jumped = true;
        held = 14;
      }
      step(press, held-- > 0);
      lowest = std::min(lowest, bat->getPos().y);
      const ORV::Vector3 at = bat->getPos();
      if (!pictured && at.y < 1.0f && at.x - heroActor->getPos().x < 1.5f) {
        pictured = true;
        stoop = drawFrame(at.x, at.y + 1.0f, at.z + 7.0f);
      }
    }
  }

  void expectClearedItsStoop() {
    EXPECT_EQ(game->getPlayer().m_hitPoints, 2) << "it caught him in the air";
    EXPECT_LT(lowest, 0.9f) << "it did not come down at him";
    EXPECT_GE(heroActor->getPos().x, 100.0f);
  }

  ORV::Actor* bat = nullptr;
  ORV::Tav_GroundEnemyAIComponent* ai = nullptr;
  ORV::Vector3 home;
  float lowest = 1e9f;
  /// The first frame of its stoop low beside the hero.
  bool pictured = false;
  Platform::RgbaImage stoop;
};

}  // namespace

TEST_F(WorldTwoDuskwingTest,
       itDozesRoundItsSpotUntilTheHeroPassesThenStoopsAlongItsPathAndHoversWhereItEnds) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  for (int frame = 0; frame < 240; ++frame) {
    frameAway();
    ASSERT_EQ(ai->getCurrentBehavior(), ai->getSleepBehavior()) << "frame " << frame;
    ASSERT_NE(dynamic_cast<const ORV::Tav_AIFlyIdleAction*>(action()), nullptr) << "it dozes on the air";
    EXPECT_LT(std::hypot(bat->getPos().x - home.x, bat->getPos().y - home.y), 0.6f) << "frame " << frame;
  }
  // the hero passes its post, and is gone again before it comes down
  heroActor->teleportTo({77.0f, 0.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 60 && !isStooping(); ++frame) step(false, false);
  ASSERT_TRUE(isStooping()) << "passing its post did not wake it";
  float lowestX = home.x;
  for (int frame = 0; frame < 240 && isStooping(); ++frame) {
    frameAway();
    if (bat->getPos().y < lowest) {
      lowest = bat->getPos().y;
      lowestX = bat->getPos().x;
    }
  }
  ASSERT_TRUE(isHovering()) << "it did not come to the end of its path and hover";
  // its path comes down to skim the floor in front of it, toward the hero, and climbs away
  EXPECT_LT(lowest, 0.9f);
  EXPECT_LT(lowestX, home.x - 8.0f);
  const ORV::Vector3 end = bat->getPos();
  EXPECT_NEAR(end.x, home.x - 17.0f, 0.6f);
  EXPECT_NEAR(end.y, home.y - 2.4f, 0.6f);
  // carried on a little by its speed, it settles and hovers round where its path ended, its fly-idle
  // beating against its weight
  float farthest = 0.0f;
  for (int frame = 0; frame < 90; ++frame) {
    frameAway();
    farthest = std::max(farthest, std::hypot(bat->getPos().x - end.x, bat->getPos().y - end.y));
  }
  EXPECT_LT(farthest, 3.0f) << "its speed carried it off";
  for (int frame = 0; frame < 240; ++frame) {
    frameAway();
    EXPECT_LT(std::hypot(bat->getPos().x - end.x, bat->getPos().y - end.y), 1.5f) << "frame " << frame;
  }
  EXPECT_TRUE(isHovering());
}

TEST_F(WorldTwoDuskwingTest, itsStoopCatchesAHeroWhoRunsOn) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  runAtIt(1e9f);
  EXPECT_LT(game->getPlayer().m_hitPoints, 2) << "it skimmed past him";
}

TEST_F(WorldTwoDuskwingTest, aHeldJumpAsItComesLowClearsItsStoop) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // where the level's script jumps
  runAtIt(86.6f);
  ASSERT_TRUE(pictured) << "it never came low beside him";
  expectClearedItsStoop();
}

namespace {

// The duskwing alone in a test scene of its own (test_duskwing.isc: its vault, its wake trigger and
// the Vells under it, where they stand in the level, over plain ground), which the picture of its
// stoop is drawn in, so a change to the level leaves it as it is.
class DuskwingSceneTest : public WorldTwoDuskwingTest {
 protected:
  void start() override { startScene("scenes/test_duskwing.isc", 2); }
};

}  // namespace

TEST_F(DuskwingSceneTest, itsStoopComesLowBesideTheHeroAndAHeldJumpClearsIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  runAtIt(86.6f);
  ASSERT_TRUE(pictured) << "it never came low beside him";
  EXPECT_TRUE(TestSupport::matchesReferencePicture(stoop, LevelTest::reference("duskwing_stoop.png")));
  expectClearedItsStoop();
}

namespace {

class WorldTwoSwarmTest : public WorldTwoFlyersTest {
 protected:
  void SetUp() override {
    WorldTwoFlyersTest::SetUp();
    if (window == nullptr || HasFatalFailure()) return;
    for (int k = 1; k <= 6; ++k) {
      ORV::Actor* mite = find(("sparkmites2_" + std::to_string(k)).c_str());
      ASSERT_NE(mite, nullptr) << k;
      mites.push_back(mite);
      homes.push_back(mite->getPos());
    }
  }
  /// The least distance between two of the swarm.
  float closest() const {
    float least = 1e9f;
    for (std::size_t i = 0; i < mites.size(); ++i)
      for (std::size_t j = i + 1; j < mites.size(); ++j)
        least = std::min(least, std::hypot(mites[i]->getPos().x - mites[j]->getPos().x,
                                           mites[i]->getPos().y - mites[j]->getPos().y));
    return least;
  }

  std::vector<ORV::Actor*> mites;
  std::vector<ORV::Vector3> homes;
};

}  // namespace

TEST_F(WorldTwoSwarmTest, theSwarmDriftsRoundItsHomesAndItsAvoidanceKeepsItApart) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ASSERT_NE(avoidance, nullptr);
  frameAway();
  for (ORV::Actor* mite : mites) {
    auto* enrolled = componentOf<ORV::Tav_AvoidanceComponent>(*mite);
    ASSERT_NE(enrolled, nullptr);
    ASSERT_NE(enrolled->getRecord(), nullptr) << "it is not in the registry";
    const auto& active = avoidance->getActiveRecords();
    EXPECT_NE(std::find(active.begin(), active.end(), enrolled->getRecord()), active.end());
    auto* fixed = componentOf<ORV::Tav_FixedAIComponent>(*mite);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(fixed->getFixedBehavior(), nullptr);
    EXPECT_NE(dynamic_cast<const ORV::Tav_AIFlyIdleAction*>(fixed->getFixedBehavior()->getCurrentAction()),
              nullptr);
  }
  bool pushed = false;
  float least = closest();
  for (int frame = 0; frame < 600; ++frame) {
    frameAway();
    least = std::min(least, closest());
    for (std::size_t k = 0; k < mites.size(); ++k) {
      const ORV::Vector3 at = mites[k]->getPos();
      EXPECT_LT(std::hypot(at.x - homes[k].x, at.y - homes[k].y), 1.5f)
          << "mite " << k << ", frame " << frame;
      const auto* steering = componentOf<ORV::Tav_AvoidanceSteeringComponent>(*mites[k]);
      pushed = pushed || (steering != nullptr && steering->getLastPush().length() > 0.0f);
    }
  }
  EXPECT_TRUE(pushed) << "they never came into each other's room";
  EXPECT_GT(least, 0.6f) << "two of them bunched up";
  // unenrolled, the same swarm drifts into a huddle
  for (ORV::Actor* mite : mites) componentOf<ORV::Tav_AvoidanceComponent>(*mite)->setRecordActive(false);
  float huddled = closest();
  for (int frame = 0; frame < 600; ++frame) {
    frameAway();
    huddled = std::min(huddled, closest());
  }
  EXPECT_LT(huddled, least - 0.1f) << "they kept apart without their avoidance";
}

TEST_F(WorldTwoSwarmTest, aSparkmiteBurnsAHeroWhoTouchesIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  bool burnt = false;
  for (int frame = 0; frame < 30 && !burnt; ++frame) {
    const ORV::Vector3 at = mites[0]->getPos();
    heroActor->teleportTo({at.x, at.y - 0.3f, heroActor->getPos().z});
    runFrames(1);
    burnt = game->getPlayer().m_hitPoints < 2;
  }
  EXPECT_TRUE(burnt);
}

TEST_F(WorldTwoDuskwingTest, aHeroWhoLandsOnItCrushesIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // it dozes; he drops onto it from above
  heroActor->teleportTo({home.x, home.y + 3.0f, heroActor->getPos().z});
  bool crushed = false;
  for (int frame = 0; frame < 60 && !crushed; ++frame) {
    runFrames(1);
    crushed = ai->getCurrentBehavior() == ai->getCrushedBehavior() || ai->isDead();
  }
  EXPECT_TRUE(crushed) << "he did not crush it";
  EXPECT_EQ(game->getPlayer().m_hitPoints, 2) << "it bit him as he landed";
}
