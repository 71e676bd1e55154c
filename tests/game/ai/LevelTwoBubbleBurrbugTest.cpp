// Level 1-2's bubble burrbug in a test scene of the level's prizes (test_prizes.isc, each where it
// stands in the level, so a change to the level retakes no picture): punched to death it
// is trapped in a bubble that rises with it, and the hero touching the bubble
// bursts it for five Vells. A close-up of the floating bubble is compared with a
// stored picture.

#include <gtest/gtest.h>

#include <string>

#include "LevelPrizeFixture.h"
#include "engine/actors/Actor.h"
#include "game/ai/enemies/Tav_AIBubbleDeathBehavior.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/ai/rewards/Tav_AIVells2Component.h"
#include "game/events/PunchStim.h"

namespace {

class LevelTwoBubbleBurrbugTest : public PrizesTest::LevelPrizeFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    loadWithPrize("scenes/test_prizes.isc", "burrbug_bubble");
    if (prize == nullptr) return;
    ai = dynamic_cast<ORV::Tav_GroundEnemyAIComponent*>(prize->findAIComponent());
    ASSERT_NE(ai, nullptr);
  }
  /// Spawned Vells of the level: the rewards paid so far.
  int spawnedVells() const {
    int vells = 0;
    for (ORV::Pickable* pickable : level->getActors()) {
      auto* actor = dynamic_cast<ORV::Actor*>(pickable);
      if (actor != nullptr && actor->isSpawned() &&
          dynamic_cast<ORV::Tav_AIVells2Component*>(actor->findAIComponent()) != nullptr)
        ++vells;
    }
    return vells;
  }

  ORV::Tav_GroundEnemyAIComponent* ai = nullptr;
};

}  // namespace

TEST_F(LevelTwoBubbleBurrbugTest, punchedToDeathItFloatsUpInABubbleThatTheHeroBurstsForFiveVells) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  runFrames(30);
  const float groundY = prize->getPos().y;
  ai->m_health = 1;
  ORV::PunchStim stim;
  stim.setSender(heroActor->getHandle());
  stim.m_faction = 1;
  stim.m_level = 0;
  stim.m_direction = ORV::Vector2(1.0f, 0.0f);
  prize->onEvent(&stim);
  // the punch's reaction plays out first
  for (int i = 0; i < 120 && ai->getCurrentBehavior() != ai->getDeathBehavior(); ++i) runFrames(1);
  auto* bubble = dynamic_cast<ORV::Tav_AIBubbleDeathBehavior*>(ai->getCurrentBehavior());
  ASSERT_NE(bubble, nullptr) << "its death is the bubble";

  runFrames(90);
  EXPECT_GT(prize->getPos().y, groundY + 0.8f) << "the bubble rises";
  EXPECT_FALSE(bubble->isPopping());
  const ORV::Vector3 at = prize->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.4f, at.z + 3.0f),
                                                   reference("burrbug_bubble.png")));

  // (the Vells of the punch that killed it are on their way to the hero by now)
  const int before = spawnedVells();
  heroActor->teleportTo(ORV::Vector3(at.x, at.y - 0.3f, at.z));
  runFrames(3);
  EXPECT_TRUE(bubble->isPopped()) << "the hero's touch bursts it";
  EXPECT_EQ(spawnedVells(), before + 5) << "five Vells for the burst";
  runFrames(60);
  EXPECT_FALSE(prize->isRunning()) << "burst and gone";
}
