// Level 2-3's echo doors from the build's cooked data, the hero driven as the front end
// drives him: running into a door at the foot of the rock takes him out of play (faded,
// unhurt, the camera letting him go), then out of the door it leads to, elsewhere in the
// level, where he walks by himself to the door's walk-to point and runs on; a door he
// arrives at does not take him back.

#include <gtest/gtest.h>

#include <cmath>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/GraphicComponent.h"
#include "game/level/Tav_DoorComponent.h"

namespace {

using LevelTwoTest::componentOf;

class WorldTwoDoorTest : public LevelTwoTest::LevelRunFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    startLevel("scenes/w2_l3.isc", 2);
    if (HasFatalFailure()) return;
    ORV::Actor* actor = find("door1");
    ASSERT_NE(actor, nullptr);
    door = componentOf<ORV::Tav_DoorComponent>(*actor);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->hasExit());
    ORV::Actor* outActor = find("door1_out");
    ASSERT_NE(outActor, nullptr);
    exitDoor = componentOf<ORV::Tav_DoorComponent>(*outActor);
    ASSERT_NE(exitDoor, nullptr);
  }

  /// Runs right, with a held jump whenever he passes one of the takeoffs (x), until he is at or past x
  /// stop (or frames run out); false when he was hurt on the way.
  bool runTo(float stop, std::initializer_list<float> takeoffs, int frames = 900) {
    const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
    int held = 0;
    float last = heroActor->getPos().x;
    for (int frame = 0; frame < frames && heroActor->getPos().x < stop; ++frame) {
      const float x = heroActor->getPos().x;
      bool press = false;
      for (float takeoff : takeoffs) press = press || (last < takeoff && x >= takeoff);
      if (press) held = 14;
      last = x;
      step(press, held-- > 0);
      if (game->getPlayer().m_hitPoints < hitPoints) return false;
    }
    return true;
  }

  ORV::Tav_DoorComponent* door = nullptr;
  ORV::Tav_DoorComponent* exitDoor = nullptr;
};

}  // namespace

TEST_F(WorldTwoDoorTest, runningIntoTheDoorTakesHimUnseenAndUnhurtToItsExitWhereHeWalksOutAndRunsOn) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // up to the wall, jumping the pit on the way
  ASSERT_TRUE(runTo(50.0f, {27.5f}));
  bool passed = false;
  bool faded = false;
  for (int frame = 0; frame < 300 && !passed; ++frame) {
    step(false, false);
    if (door->isPassing()) {
      passed = true;
      const auto* graphics = componentOf<ORV::GraphicComponent>(*heroActor);
      // gone from play while he passes: he stays where he went in, and nothing moves him
      const ORV::Vector3 inside = heroActor->getPos();
      for (int k = 0; k < 20; ++k) step(false, false);
      ASSERT_TRUE(door->isPassing());
      EXPECT_NEAR(heroActor->getPos().x, inside.x, 0.05f) << "he ran on while passing";
      faded = graphics != nullptr && graphics->getAlpha() < 0.5f;
    }
  }
  ASSERT_TRUE(passed) << "the door never took him; he stands at x " << heroActor->getPos().x;
  EXPECT_TRUE(faded) << "he did not fade out in the door";
  for (int frame = 0; frame < 60 && door->isPassing(); ++frame) step(false, false);
  ASSERT_FALSE(door->isPassing());
  EXPECT_EQ(door->getPassCount(), 1);
  // out of the exit door on the gallery over the wall, walking out of it by himself
  EXPECT_NEAR(heroActor->getPos().x, door->getExit().x, 0.6f);
  EXPECT_NEAR(heroActor->getPos().y, door->getExit().y + 0.6f, 0.6f);
  for (int frame = 0; frame < 120 && heroActor->getPos().x < door->getWalkTo().x - 0.2f; ++frame)
    step(false, false);
  EXPECT_GT(heroActor->getPos().x, door->getWalkTo().x - 0.2f) << "he did not walk out of the exit";
  EXPECT_NEAR(heroActor->getPos().y, door->getExit().y + 0.6f, 0.3f) << "he is not on the gallery's floor";
  // and runs on along the gallery: the door he came out of does not take him back
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  EXPECT_GT(heroActor->getPos().x, door->getWalkTo().x + 3.0f);
  EXPECT_FALSE(exitDoor->isPassing());
  EXPECT_EQ(exitDoor->getPassCount(), 0);
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints);
}
