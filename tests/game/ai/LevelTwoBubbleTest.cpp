// Level 1-2's bubble prizes in a test scene of the level's prizes (test_prizes.isc, each where it
// stands in the level, so a change to the level retakes no picture): the hero running
// into the Vell bubble takes its five Vells once and the bubble bursts; a
// close-up picture of the bubble is compared with a stored one.

#include <gtest/gtest.h>

#include <string>

#include "LevelPrizeFixture.h"
#include "engine/actors/Actor.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/ai/core/Tav_SimpleAIComponent.h"
#include "game/ai/rewards/Tav_AIBubblePrizeBehavior.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"

namespace {

class LevelTwoBubbleTest : public PrizesTest::LevelPrizeFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    loadWithPrize("scenes/test_prizes.isc", "bubble_vells");
    if (prize == nullptr) return;
    bubbleActor = prize;
    ai = dynamic_cast<ORV::Tav_SimpleAIComponent*>(bubbleActor->findAIComponent());
    ASSERT_NE(ai, nullptr);
  }

  ORV::Actor* bubbleActor = nullptr;
  ORV::Tav_SimpleAIComponent* ai = nullptr;
};

}  // namespace

TEST_F(LevelTwoBubbleTest, theHeroTakesTheBubblesFiveVellsOnceAndItBursts) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const ORV::Vector3 at = bubbleActor->getPos();
  runFrames(2);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      drawFrame(at.x, at.y, at.z + 1.6f),
      std::string(TAVRIN_SOURCE_DIR) + "/tests/game/ai/reference/bubble_vells.png"));
  auto* prize = dynamic_cast<ORV::Tav_AIBubblePrizeFixedBehavior*>(ai->getCurrentBehavior());
  ASSERT_NE(prize, nullptr);
  EXPECT_FALSE(prize->isTaken());
  ORV::Tav_AIScoreVellBehavior* score = ORV::getScoreVellBehavior();
  ASSERT_NE(score, nullptr);
  const std::uint32_t before = score->getPending();
  heroActor->setPos(ORV::Vector3(at.x, at.y - 0.6f, at.z));
  runFrames(3);
  EXPECT_TRUE(prize->isTaken());
  EXPECT_TRUE(ai->isDead());
  EXPECT_EQ(score->getPending(), before + 5) << "five Vells on their way to the counter";
  runFrames(30);
  EXPECT_FALSE(bubbleActor->isRunning()) << "burst and gone";
}
