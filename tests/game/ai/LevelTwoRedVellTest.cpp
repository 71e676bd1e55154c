// Level 1-2's red stage in a test scene of the level's prizes (test_prizes.isc, the row where it
// stands in the level, so a change to the level retakes no picture): the big red Vell starts it
// and is worth five, the Vells after it show their red face and are worth two
// each, and eight seconds later the stage is over and a Vell is gold and worth
// one again. A close-up of the red row is compared with a stored picture.

#include <gtest/gtest.h>

#include <string>

#include "LevelPrizeFixture.h"
#include "engine/actors/Actor.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/ai/rewards/Tav_AIVells2Behavior.h"
#include "game/ai/rewards/Tav_AIVells2Component.h"

namespace {

class LevelTwoRedVellTest : public PrizesTest::LevelPrizeFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    loadWithPrize("scenes/test_prizes.isc", "vell_stage");
  }

  ORV::Actor* actor(const char* name) const {
    ORV::Scene* scene = level;
    return static_cast<ORV::Actor*>(scene->findPickableByName(name));
  }
  ORV::Tav_AIVells2Behavior* vell(const char* name) const {
    ORV::Actor* found = actor(name);
    if (found == nullptr) return nullptr;
    auto* ai = dynamic_cast<ORV::Tav_AIVells2Component*>(found->findAIComponent());
    return ai == nullptr ? nullptr : dynamic_cast<ORV::Tav_AIVells2Behavior*>(ai->getCurrentBehavior());
  }
  /// Puts the hero on the named Vell and lets the pick-up happen.
  void touch(const char* name) {
    const ORV::Vector3 at = actor(name)->getPos();
    heroActor->teleportTo(ORV::Vector3(at.x, at.y - 0.6f, at.z));
    runFrames(3);
  }
};

}  // namespace

TEST_F(LevelTwoRedVellTest, theBigRedVellStartsTheRedStageAndTheVellsAfterItAreRedAndWorthTwo) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Tav_AIScoreVellBehavior* score = ORV::getScoreVellBehavior();
  ASSERT_NE(score, nullptr);
  for (const char* name : {"vell_red1", "vell_red2", "vell_red8"}) ASSERT_NE(vell(name), nullptr) << name;
  runFrames(2);
  EXPECT_FALSE(score->isInStage());
  EXPECT_FALSE(vell("vell_red2")->isRed());

  // (what a pick-up is worth is the number of Vells it sends flying to the counter)
  touch("vell_stage");
  EXPECT_TRUE(score->isInStage());
  EXPECT_EQ(vell("vell_stage")->getVellCount(), 5u) << "the stage-starting Vell is worth five";
  touch("vell_red1");
  EXPECT_EQ(vell("vell_red1")->getVellCount(), 2u) << "a Vell of the red stage is worth two";

  // the row waiting after it shows its red face
  heroActor->teleportTo(ORV::Vector3(-2.0f, 0.6f, 0.0f));
  runFrames(20);
  EXPECT_TRUE(vell("vell_red2")->isRed());
  const ORV::Vector3 at = actor("vell_red4")->getPos();
  EXPECT_TRUE(
      TestSupport::matchesReferencePicture(drawFrame(at.x, at.y, at.z + 4.0f), reference("red_vells.png")));

  // eight seconds on the stage is over: gold again, and worth one
  runFrames(8 * 60 + 10);
  EXPECT_FALSE(score->isInStage());
  runFrames(2);
  EXPECT_FALSE(vell("vell_red8")->isRed());
  touch("vell_red8");
  EXPECT_EQ(vell("vell_red8")->getVellCount(), 1u) << "a gold Vell is worth one";
}
