// Level 2-1's Cindrel from the build's cooked data, the hero driven as the front end
// drives him: one that sees him coming blows a tongue of fire at him (its polyline
// punch following the flame along its breath), and the fire hurts him before he
// reaches its body; a jump carries him over it and its fire unhurt.

#include <gtest/gtest.h>

#include <cstdint>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "game/ai/core/Tav_AIPerformHitAction.h"
#include "game/ai/enemies/Tav_AICindrelStaticBehavior.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"

namespace {

using LevelTest::componentOf;

class WorldTwoCindrelTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override {
    if (!setUpLevel("scenes/w2_l1.isc", 2)) return;
    cindrel = find("cindrel1");
    ASSERT_NE(cindrel, nullptr);
    ai = componentOf<ORV::Tav_GroundEnemyAIComponent>(*cindrel);
    ASSERT_NE(ai, nullptr);
    guard = dynamic_cast<ORV::Tav_AICindrelStaticBehavior*>(ai->getRoamBehavior());
    ASSERT_NE(guard, nullptr) << "the Cindrel's roam slot holds its guard";
    breath = dynamic_cast<ORV::Tav_AIPerformHitPolylinePunchAction*>(guard->getAttackAction());
    ASSERT_NE(breath, nullptr) << "its breath is a polyline punch";
  }
  /// How far ahead of the hero the Cindrel stands.
  float ahead() const { return cindrel->getPos().x - heroActor->getPos().x; }
  bool isBreathingFire() const {
    return guard->getCurrentAction() == breath && breath->getPunchPolygon().getCount() >= 3;
  }

  ORV::Actor* cindrel = nullptr;
  ORV::Tav_GroundEnemyAIComponent* ai = nullptr;
  ORV::Tav_AICindrelStaticBehavior* guard = nullptr;
  ORV::Tav_AIPerformHitPolylinePunchAction* breath = nullptr;
};

}  // namespace

TEST_F(WorldTwoCindrelTest, itBlowsFireAtTheHeroRunningAtItAndTheFireHurtsHimBeforeHeReachesIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  float fireSeenAt = 0.0f;
  for (int frame = 0; frame < 600 && game->getPlayer().m_hitPoints == hitPoints && ahead() > -2.0f; ++frame) {
    if (fireSeenAt == 0.0f && isBreathingFire()) fireSeenAt = ahead();
    step(false, false);
  }
  EXPECT_GT(fireSeenAt, 2.0f) << "it blew no fire while he came at it";
  ASSERT_LT(game->getPlayer().m_hitPoints, hitPoints) << "he ran through unhurt";
  EXPECT_GT(ahead(), 1.0f) << "the fire, not its body, hurt him";
}

TEST_F(WorldTwoCindrelTest, aJumpCarriesTheHeroOverItAndItsFireUnhurt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  bool pressed = false;
  bool fire = false;
  int held = 0;
  for (int frame = 0; frame < 600 && ahead() > -3.0f; ++frame) {
    // a held jump a few steps before its fire's reach, as the level's script does
    const bool press = !pressed && ahead() <= 4.5f;
    if (press) {
      pressed = true;
      held = 14;
    }
    fire = fire || isBreathingFire();
    step(press, held-- > 0);
  }
  EXPECT_TRUE(fire) << "it blew its fire at him";
  EXPECT_LE(ahead(), -3.0f) << "he did not get past it";
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints) << "it hurt him";
}
