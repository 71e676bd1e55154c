// Level 2-3's echo doors from the build's cooked data, the hero driven as the front end
// drives him: running into a door at the foot of the rock takes him out of play (faded,
// unhurt, the camera letting him go), then out of the door it leads to, elsewhere in the
// level, where he walks by himself to the door's walk-to point and runs on; the door he
// comes out of does not take him back, and the door on a rock in a chasm takes
// one who jumps onto the rock across.

#include <gtest/gtest.h>

#include <cmath>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/GraphicComponent.h"
#include "game/events/Tav_MoveToPointEvents.h"
#include "game/level/Tav_DoorComponent.h"

namespace {

using LevelTest::componentOf;

class WorldTwoDoorTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override {
    if (!setUpLevel("scenes/w2_l3.isc", 2)) return;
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
  EXPECT_NEAR(heroActor->getPos().y, door->getExit().y + 0.4f, 0.5f);
  // he walks by himself until his walk to the door's point has arrived, as a level script would ask
  ORV::Tav_EventQueryReachedMoveToPoint reached;
  for (int frame = 0; frame < 120 && reached.m_reached == 0; ++frame) {
    step(false, false);
    heroActor->onEvent(&reached);
  }
  ASSERT_EQ(reached.m_reached, 1) << "his walk to the door's point did not arrive";
  EXPECT_NEAR(heroActor->getPos().x, door->getWalkTo().x, 0.3f) << "he did not walk out to the door's point";
  EXPECT_NEAR(heroActor->getPos().y, door->getExit().y + 0.4f, 0.1f) << "he is not on the gallery's floor";
  // and runs on along the gallery: the door he came out of does not take him back
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  EXPECT_GT(heroActor->getPos().x, door->getWalkTo().x + 3.0f);
  EXPECT_FALSE(exitDoor->isPassing());
  EXPECT_EQ(exitDoor->getPassCount(), 0);
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints);
}

TEST_F(WorldTwoDoorTest, aJumpOntoTheRockInTheChasmAndIntoItsDoorTakesHimAcross) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* rockActor = find("door4");
  ASSERT_NE(rockActor, nullptr);
  ORV::Tav_DoorComponent* rockDoor = componentOf<ORV::Tav_DoorComponent>(*rockActor);
  ASSERT_NE(rockDoor, nullptr);
  // on the high road before the last pit, running at full speed
  heroActor->teleportTo({255.0f, 4.4f, heroActor->getPos().z});
  ASSERT_TRUE(runTo(264.0f, {}));
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  int held = 0;
  for (int frame = 0; frame < 240 && rockDoor->getPassCount() == 0; ++frame) {
    const bool press = frame == 0;
    if (press) held = 14;
    step(press, held-- > 0);
  }
  ASSERT_EQ(rockDoor->getPassCount(), 1) << "the door on the rock never took him";
  EXPECT_GT(heroActor->getPos().x, 295.0f) << "he is not across the chasm";
  EXPECT_TRUE(runTo(310.0f, {}, 120)) << "he was hurt after the door";
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints);
}
