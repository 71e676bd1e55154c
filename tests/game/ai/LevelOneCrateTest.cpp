// Level 1-1's breakable crate alone on flat ground in a test scene (test_crate.isc, so a change to
// the level retakes no picture): the hero's punches
// crack it stage by stage, the fourth breaks it into shards that leave
// splinters and a heart behind; close-up pictures of the whole, the cracked and
// the broken crate are compared with stored ones.

#include <gtest/gtest.h>

#include <string>

#include "LevelPrizeFixture.h"
#include "engine/actors/Actor.h"
#include "engine/gameplay/PhantomComponent.h"
#include "game/ai/rewards/Tav_BreakableAIComponent.h"
#include "game/ai/rewards/Tav_RewardAIComponent.h"
#include "game/events/PunchStim.h"

namespace {

class LevelOneCrateTest : public PrizesTest::LevelPrizeFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    loadWithPrize("scenes/test_crate.isc", "crate");
    if (prize == nullptr) return;
    crateActor = prize;
    crate = dynamic_cast<ORV::Tav_BreakableAIComponent*>(crateActor->findAIComponent());
    ASSERT_NE(crate, nullptr);
  }

  /// The hero, standing left of the crate (out of the picture), punches it to the right (his punches carry
  /// his faction, 1).
  void punch() {
    ORV::PunchStim stim;
    stim.setSender(heroActor->getHandle());
    stim.m_faction = 1;
    stim.m_level = 0;
    stim.m_direction = ORV::Vector2(1.0f, 0.0f);
    crateActor->onEvent(&stim);
  }
  /// Waits for the crack of the punch to play out.
  void settle() {
    runFrames(1);
    for (int i = 0; i < 120 && crate->isPlayingStageAnim(); ++i) runFrames(1);
    runFrames(2);
  }
  int heartsInLevel() const {
    int hearts = 0;
    for (ORV::Pickable* pickable : level->getActors()) {
      auto* actor = dynamic_cast<ORV::Actor*>(pickable);
      if (actor != nullptr && actor->isSpawned() && actor->findAIComponent() != nullptr &&
          dynamic_cast<ORV::Tav_RewardAIComponent*>(actor->findAIComponent()) != nullptr)
        ++hearts;
    }
    return hearts;
  }
  Platform::RgbaImage closeUp() {
    const ORV::Vector3 at = crateActor->getPos();
    return drawFrame(at.x, at.y + 0.5f, at.z + 2.5f);
  }

  ORV::Actor* crateActor = nullptr;
  ORV::Tav_BreakableAIComponent* crate = nullptr;
};

}  // namespace

TEST_F(LevelOneCrateTest, fourPunchesCrackTheCrateAndBreakItLeavingAHeart) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  heroActor->setPos(crateActor->getPos() + ORV::Vector3(-3.0f, 0.3f, 0.0f));
  runFrames(2);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(closeUp(), reference("crate_whole.png")));

  for (std::uint32_t stage = 1; stage <= 3; ++stage) {
    punch();
    settle();
    EXPECT_EQ(crate->getAnimStage(), stage);
  }
  EXPECT_TRUE(TestSupport::matchesReferencePicture(closeUp(), reference("crate_cracked.png")));
  EXPECT_EQ(heartsInLevel(), 0);

  punch();
  EXPECT_TRUE(crate->isBroken());
  auto* phantom = dynamic_cast<ORV::PhantomComponent*>(crateActor->findPhantomComponent());
  ASSERT_NE(phantom, nullptr);
  EXPECT_TRUE(phantom->isPaused());
  settle();
  runFrames(40);
  EXPECT_EQ(heartsInLevel(), 1) << "the break pays one heart";
  EXPECT_TRUE(TestSupport::matchesReferencePicture(closeUp(), reference("crate_broken.png")));
  punch();
  runFrames(2);
  EXPECT_EQ(heartsInLevel(), 1) << "and only once";
}
