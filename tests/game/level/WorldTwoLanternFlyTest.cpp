// Level 2-5's lantern-fly from the build's cooked data, the hero driven as the front
// end drives him: its tween carries it up and down its path while it idles, the
// physics left off; the hero running into it makes it bristle and hurts him; a
// jump carries him over it unhurt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "game/ai/enemies/Tav_AIZibberBehaviors.h"
#include "game/ai/enemies/Tav_ZibberAIComponent.h"

namespace {

using LevelTwoTest::componentOf;
using Drift = ORV::Tav_AIZibberTweenedBehavior;

class WorldTwoLanternFlyTest : public LevelTwoTest::LevelRunFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    startLevel("scenes/w2_l5.isc", 2);
    if (HasFatalFailure()) return;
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
