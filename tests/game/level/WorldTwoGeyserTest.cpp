// Level 2-2's vent maws from the build's cooked data: each breathes its geyser open
// and shut on the markers of its own looping animation, with no trigger, so the
// rhythm is the animation's; a hero who runs up to a shut vent at the foot of a
// cliff waits against it until the geyser lifts him onto the ledge above.

#include <gtest/gtest.h>

#include <vector>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/level/Tav_AIGeyserAction.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"

namespace {

using LevelTwoTest::componentOf;

class WorldTwoGeyserTest : public LevelTwoTest::LevelRunFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    startLevel("scenes/w2_l2.isc", 2);
    if (HasFatalFailure()) return;
    vent = find("ventmaw1");
    ASSERT_NE(vent, nullptr);
    geyser = componentOf<ORV::Tav_GeyserPlatformAIComponent>(*vent);
    ASSERT_NE(geyser, nullptr);
  }

  ORV::Actor* vent = nullptr;
  ORV::Tav_GeyserPlatformAIComponent* geyser = nullptr;
};

}  // namespace

TEST_F(WorldTwoGeyserTest, aVentMawOpensAndShutsItsGeyserInTheRhythmOfItsAnimation) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* ai = componentOf<ORV::Tav_FixedAIComponent>(*vent);
  ASSERT_NE(ai, nullptr);
  // the frames on which the geyser opened and shut, the hero kept far away
  std::vector<int> opened;
  std::vector<int> shut;
  bool wasOpen = geyser->isOpen();
  for (int frame = 0; frame < 600; ++frame) {
    heroActor->teleportTo({-20.0f, 0.6f, heroActor->getPos().z});
    runFrames(1);
    if (geyser->isOpen() != wasOpen) (wasOpen ? shut : opened).push_back(frame);
    wasOpen = geyser->isOpen();
    if (wasOpen) {
      auto* action = dynamic_cast<ORV::Tav_AIGeyserAction*>(ai->getFixedBehavior()->getCurrentAction());
      ASSERT_NE(action, nullptr) << "its geyser action plays its breath";
      EXPECT_TRUE(action->isOpen());
    }
  }
  ASSERT_GE(opened.size(), 2u) << "its markers did not open the geyser, or only once";
  ASSERT_GE(shut.size(), 2u) << "its markers did not shut the geyser";
  // the animation loops over 240 frames: open at its frame 70, shut at its frame 190
  EXPECT_NEAR(opened[1] - opened[0], 240, 2);
  EXPECT_NEAR(shut[0] > opened[0] ? shut[0] - opened[0] : shut[1] - opened[0], 120, 2);
}

TEST_F(WorldTwoGeyserTest, theHeroWaitsAtTheShutVentUntilItsGeyserLiftsHimOntoTheLedge) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // he comes to the vent as the geyser has just shut, so he has to wait for its next breath
  while (geyser->isOpen()) runFrames(1);
  heroActor->teleportTo({34.0f, 0.6f, heroActor->getPos().z});
  bool waited = false;
  bool lifted = false;
  for (int frame = 0; frame < 400 && !lifted; ++frame) {
    step(false, false);
    waited = waited || (!geyser->isOpen() && heroActor->getPos().x > 37.5f && heroActor->getPos().y < 1.0f);
    lifted = heroActor->getPos().x > 41.0f && heroActor->getPos().y > 4.5f;
  }
  EXPECT_TRUE(waited) << "he did not wait against the cliff over the shut vent";
  EXPECT_TRUE(lifted) << "he is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  EXPECT_EQ(game->getPlayer().m_hitPoints, 2) << "the geyser hurt him";
}
