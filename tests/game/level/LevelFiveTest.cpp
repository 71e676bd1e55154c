// Level 1-5, Cliffside Run, from the build's cooked data: the hero, driven as the
// front end drives him (running right by himself, a press making him jump), runs
// up each wall by himself and goes over its top edge, with a held jump where a pit
// lies below; from the frame he leaves the top until he stands on the ground below,
// the camera keeps that ground in view.

#include <gtest/gtest.h>

#include <array>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"

namespace {

/// A long drop: where he starts on the flat before the wall, the wall top's far
/// edge and height, the height of the ground he comes down on, and whether a pit
/// below the edge takes a jump.
struct Drop {
  const char* name;
  float startX;
  float edgeX;
  float topY;
  float groundY;
  bool jump;
};

// the hero stands 0.4 above the ground
constexpr float kStand = 0.4f;
// the strip of ground that must show below the bottom of the view
constexpr float kGroundStrip = 1.0f;
constexpr int kJumpHold = 14;

constexpr std::array<Drop, 12> kDrops{{
    {"the first wall", 18.0f, 50.0f, 7.36f, 0.0f, false},
    {"the second wall", 70.0f, 100.0f, 11.36f, 0.0f, false},
    {"the wall before the first pit", 126.0f, 150.0f, 11.36f, 0.0f, true},
    {"the low wall past the pit", 162.0f, 182.0f, 9.36f, 0.0f, false},
    {"the narrow wall", 186.0f, 206.0f, 13.36f, 0.0f, false},
    {"the highest wall, from its ledge", 212.0f, 239.5f, 16.56f, 0.0f, false},
    {"the top past the gap", 284.0f, 296.0f, 8.36f, 0.0f, false},
    {"the wall before the second pit", 302.0f, 328.1f, 11.36f, 0.0f, true},
    {"the wall past the second pit", 346.0f, 378.7f, 13.36f, 0.0f, false},
    {"the top of the stair", 440.0f, 482.0f, 22.72f, 13.36f, true},
    {"the stair's lower step", 488.0f, 500.0f, 13.36f, 0.0f, false},
    {"the last wall", 506.0f, 532.0f, 15.36f, 0.0f, false},
}};

class LevelFiveTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override { setUpLevel("scenes/w1_l5.isc", 3); }
};

}  // namespace

TEST_F(LevelFiveTest, theGroundBelowEachLongDropStaysInViewAllTheWayDown) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  for (const Drop& drop : kDrops) {
    SCOPED_TRACE(drop.name);
    const float startY = drop.startX > drop.edgeX - 16.0f ? drop.topY + kStand : kStand;
    const ORV::Vector3 start(drop.startX, startY, heroActor->getPos().z);
    heroActor->teleportTo(start);
    director->teleport(start);
    int jumpFrames = -1;
    bool over = false;
    int fallFrames = 0;
    float worstBottom = -1000.0f;
    float worstAt = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
      const ORV::Vector3 at = heroActor->getPos();
      const bool press = drop.jump && jumpFrames < 0 && at.x >= drop.edgeX - 0.5f && at.y > drop.topY;
      if (press) jumpFrames = 0;
      step(press, jumpFrames >= 0 && jumpFrames++ < kJumpHold);
      const ORV::Vector3 now = heroActor->getPos();
      if (now.x > drop.edgeX && now.y < drop.topY + kStand - 0.05f) over = true;
      if (!over) continue;
      if (now.y <= drop.groundY + kStand + 0.05f) break;
      float view[4];
      ASSERT_TRUE(director->getVisibleRect(view, now.z));
      ++fallFrames;
      if (view[1] > worstBottom) {
        worstBottom = view[1];
        worstAt = now.y;
      }
    }
    EXPECT_GT(fallFrames, 10) << "he never came down from the top; he is at " << heroActor->getPos().x << ", "
                              << heroActor->getPos().y;
    EXPECT_LE(worstBottom, drop.groundY - kGroundStrip)
        << "with him at height " << worstAt << " the view's bottom was at " << worstBottom;
  }
}
