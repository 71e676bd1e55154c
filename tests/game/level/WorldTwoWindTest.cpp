// Level 2-4's gusts from the build's cooked data: a wind maw in a step's face
// breathes a gust along the gallery floor; the gust walks the crystal Crumbler
// standing in it toward the hero for as long as it blows, and scoots the
// Crumbler's fallen hat along the floor.

#include <gtest/gtest.h>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "game/ai/enemies/Tav_AICrumblerWindBehavior.h"
#include "game/ai/enemies/Tav_CrumblerAIComponent2.h"
#include "game/ai/enemies/Tav_CrumblerHatAIComponent.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"

namespace {

using LevelTwoTest::componentOf;

class WorldTwoWindTest : public LevelTwoTest::LevelRunFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    startLevel("scenes/w2_l4.isc", 2);
    if (HasFatalFailure()) return;
    ORV::Actor* maw = find("windmaw2");
    ASSERT_NE(maw, nullptr);
    gust = componentOf<ORV::Tav_GeyserPlatformAIComponent>(*maw);
    ASSERT_NE(gust, nullptr);
  }

  /// One frame with the hero kept far behind, out of everyone's way.
  void frameAway() {
    heroActor->teleportTo({-20.0f, 0.6f, heroActor->getPos().z});
    runFrames(1);
  }

  ORV::Tav_GeyserPlatformAIComponent* gust = nullptr;
};

}  // namespace

TEST_F(WorldTwoWindTest, aGustWalksTheCrystalCrumblerInItTowardTheHeroUntilItDrops) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* crumbler = find("crumbler3");
  ASSERT_NE(crumbler, nullptr);
  auto* ai = componentOf<ORV::Tav_CrumblerAIComponent2>(*crumbler);
  ASSERT_NE(ai, nullptr);
  while (gust->isOpen()) frameAway();
  while (!gust->isOpen()) frameAway();
  const float start = crumbler->getPos().x;
  bool walked = false;
  for (int frame = 0; frame < 60; ++frame) {
    frameAway();
    walked = walked || dynamic_cast<ORV::Tav_AICrumblerWindBehavior*>(ai->getCurrentBehavior()) != nullptr;
  }
  EXPECT_TRUE(walked) << "the gust did not turn it to its wind behaviour";
  EXPECT_LT(crumbler->getPos().x, start - 1.0f) << "it faces the hero, and the gust walks it his way";
  // once the gust drops it stands its ground again and watches
  while (gust->isOpen()) frameAway();
  for (int frame = 0; frame < 30; ++frame) frameAway();
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getRoamBehavior());
  const float stood = crumbler->getPos().x;
  for (int frame = 0; frame < 30; ++frame) frameAway();
  EXPECT_NEAR(crumbler->getPos().x, stood, 0.05f);
}

TEST_F(WorldTwoWindTest, aGustScootsTheFallenHatAlongTheFloorWhereItLies) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* hatActor = find("hat1");
  ASSERT_NE(hatActor, nullptr);
  auto* hat = componentOf<ORV::Tav_CrumblerHatAIComponent>(*hatActor);
  ASSERT_NE(hat, nullptr);
  ASSERT_NE(hat->getCurrentBehavior(), nullptr) << "it lies in its hat behaviour";
  const ORV::AIBehavior* lying = hat->getCurrentBehavior();
  const float start = hatActor->getPos().x;
  const float floor = hatActor->getPos().y;
  for (int frame = 0; frame < 240; ++frame) frameAway();
  EXPECT_LT(hatActor->getPos().x, start - 1.0f) << "the gust along the floor did not move it";
  EXPECT_NEAR(hatActor->getPos().y, floor, 0.05f) << "it slides on the floor, it is not lifted";
  EXPECT_EQ(hat->getCurrentBehavior(), lying);
}
