// Level 1-3's stomp, in a test scene holding the level's first stretch: the hero, driven as the front
// end drives him (running right by himself, a press making him jump), punches the
// first burrbug off the rock it stands on and jumps up, jumps onto the ledge before
// the hollow and runs off its end onto the burrbug pacing the ledge in the hollow
// below. The burrbug is crushed flat (held to a stored picture)
// and dies by it, never touching him, and he bounces up off it and out of the
// hollow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "support/ReferencePicture.h"

namespace {

using LevelTest::componentOf;
using LevelTest::reference;

// The level's first stretch alone in a test scene of its own (the rock, the ledge, the hollow and
// their burrbugs, laid out as in the level), its hero at 2 hit points as the level gives him.
class LevelThreeStompTest : public LevelTest::MechanicSceneFixture {
 protected:
  void SetUp() override { setUpScene("scenes/test_stomp.isc", 2); }
};

}  // namespace

TEST_F(LevelThreeStompTest, theHeroDropsOffTheLedgeOntoTheBurrbugBelowCrushesItAndBouncesUp) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* bug = find("burrbug2");
  ASSERT_NE(bug, nullptr);
  auto* ai = componentOf<ORV::Tav_GroundEnemyAIComponent>(*bug);
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(ai->getCrushedBehavior(), nullptr) << "the burrbug can be crushed";
  std::int32_t hitPoints = 0;
  // as the level's script does: stopped at the first burrbug's rock (its face at x 29) a punch, and a
  // jump up some frames later; the jump onto the ledge as he nears it
  constexpr float kAtTheRock = 28.55f;
  constexpr float kJumpAt = 48.0f;
  int punchedAt = -1;
  bool climbed = false;
  bool pressed = false;
  int held = 0;
  int frame = 0;
  for (; frame < 900 && ai->getCurrentBehavior() != ai->getCrushedBehavior(); ++frame) {
    const float x = heroActor->getPos().x;
    if (punchedAt < 0 && x >= kAtTheRock) {
      hero->onInputAction(Hero::kAttack);
      punchedAt = frame;
    }
    const bool climb = !climbed && punchedAt >= 0 && frame == punchedAt + 26;
    const bool press = climb || (!pressed && x >= kJumpAt);
    if (climb) {
      climbed = true;
      held = 20;
    } else if (press) {
      pressed = true;
      held = 14;
      hitPoints = game->getPlayer().m_hitPoints;
    }
    step(press, held-- > 0);
  }
  ASSERT_EQ(ai->getCurrentBehavior(), ai->getCrushedBehavior())
      << "no stomp; the hero is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  EXPECT_GT(heroActor->getPos().y, bug->getPos().y) << "he came down on it from above";
  EXPECT_EQ(hero->getCurrentState(), &hero->stateJump()) << "the crush bounces him up";
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints) << "it never touched him";
  // flat under his feet, a few frames on
  for (int i = 0; i < 4; ++i) step(false, false);
  const ORV::Vector3 at = bug->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 0.3f, at.y + 0.6f, at.z + 4.0f),
                                                   reference("burrbug_stomped.png")));
  float highest = heroActor->getPos().y;
  for (int i = 0; i < 120 && ai->getCurrentBehavior() != ai->getDeathBehavior(); ++i) {
    step(false, false);
    highest = std::max(highest, heroActor->getPos().y);
  }
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getDeathBehavior()) << "the crush is its death";
  EXPECT_TRUE(ai->isDead());
  EXPECT_GT(highest, 1.0f) << "the bounce takes him up out of the hollow, above the ground beside it";
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints);
}
