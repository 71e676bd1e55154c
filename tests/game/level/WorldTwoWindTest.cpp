// Level 2-4's gusts from the build's cooked data: a wind maw in a step's face
// breathes a gust along the gallery floor; the gust walks the crystal Crumbler
// standing in it toward the hero for as long as it blows, and scoots the
// Crumbler's fallen hat along the floor. In the last gallery the crystal squall
// follows its trail at the screen's left side: it waits while it lies far inside
// the screen and travels while the edge has caught up with it, so it closes on a
// hero the gusts hold back, and its shards cut him.

#include <gtest/gtest.h>

#include <algorithm>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"
#include "game/ai/enemies/Tav_AICrumblerWindBehavior.h"
#include "game/ai/enemies/Tav_CrumblerAIComponent2.h"
#include "game/ai/enemies/Tav_CrumblerHatAIComponent.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"
#include "game/level/Tav_ScreenSideTrajectoryFollowerComponent.h"
#include "game/level/Tav_StimComponent.h"

namespace {

using LevelTest::componentOf;

class WorldTwoWindTest : public LevelTest::LevelRunFixture {
 protected:
  /// The views of the session, made once the engine runs and before the level loads.
  virtual void addViews() {}

  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    addViews();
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

namespace {

class WorldTwoSquallTest : public WorldTwoWindTest {
 protected:
  // the game's main view, whose camera the camera director places on the hero every frame
  void addViews() override {
    ORV::CameraView* view = ORV::cameraRegistry().createView(ORV::CameraRegistry::kMainViewName, true, 0);
    ORV::cameraRegistry().createCamera(*view);
    ORV::cameraRegistry().setActive(*view, true);
  }
  void SetUp() override {
    WorldTwoWindTest::SetUp();
    if (window == nullptr || HasFatalFailure()) return;
    // a screen of the game's shape
    m_adapter->setScreenSize(1024, 768);
    squall = find("squall");
    ASSERT_NE(squall, nullptr);
    follower = componentOf<ORV::Tav_ScreenSideTrajectoryFollowerComponent>(*squall);
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(componentOf<ORV::Tav_StimComponent>(*squall), nullptr) << "its shards cut with a stim shape";
  }
  /// The screen's left edge where the sight lines meet the squall's depth, at its height.
  float leftEdge() const {
    const ORV::Camera* camera = ORV::cameraRegistry().getCurrentCamera();
    const ORV::Vector3 at = squall->getPos();
    ORV::Vector2 corners[4] = {at.xy(), at.xy(), at.xy(), at.xy()};
    if (camera != nullptr) camera->getCornersAtDepth(corners, at.z);
    return std::min(corners[0].x, corners[2].x);
  }
  /// Runs the hero from the last post past the squall's own post, which sets it off behind him.
  void setItOff() {
    heroActor->teleportTo({276.5f, 0.6f, heroActor->getPos().z});
    for (int frame = 0; frame < 120 && !follower->isFollowing(); ++frame) step(false, false);
  }

  ORV::Actor* squall = nullptr;
  ORV::Tav_ScreenSideTrajectoryFollowerComponent* follower = nullptr;
};

}  // namespace

TEST_F(WorldTwoSquallTest,
       itSetsOffAsTheHeroPassesItsPostAndWaitsWhileItLiesFartherIntoTheScreenThanItsMargin) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const ORV::Vector3 waiting = squall->getPos();
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  EXPECT_FALSE(follower->isFollowing()) << "it set off before the hero came";
  EXPECT_EQ(squall->getPos().x, waiting.x);
  setItOff();
  ASSERT_TRUE(follower->isFollowing()) << "passing its post did not set it off";
  // its margin is 8.5: nearer the left edge, or behind it, the squall travels at its speed, 10
  auto checkMargin = [&](int frame) {
    const float inside = squall->getPos().x - leftEdge();
    if (inside < 8.4f) {
      EXPECT_EQ(follower->getTargetSpeed(), 10.0f) << "frame " << frame << ", " << inside;
    } else if (inside > 8.6f) {
      EXPECT_EQ(follower->getTargetSpeed(), 0.0f) << "frame " << frame << ", " << inside;
    }
    return inside;
  };
  for (int frame = 0; frame < 90; ++frame) {
    step(false, false);
    checkMargin(frame);
  }
  ASSERT_GT(follower->getCurrentSpeed(), 5.0f) << "it did not get going behind the hero";
  // the hero goes back: the screen with him, and the squall lies far inside it
  const float back = squall->getPos().x - 2.0f;
  for (int frame = 0; frame < 60; ++frame) {
    heroActor->teleportTo({back, 0.6f, heroActor->getPos().z});
    runFrames(1);
  }
  ASSERT_GT(squall->getPos().x - leftEdge(), 8.6f) << "the screen did not go back";
  const float stood = squall->getPos().x;
  for (int frame = 0; frame < 60; ++frame) {
    heroActor->teleportTo({back, 0.6f, heroActor->getPos().z});
    runFrames(1);
    checkMargin(frame);
  }
  EXPECT_NEAR(squall->getPos().x, stood, 0.05f) << "it did not wait for the screen";
  // the hero comes back ahead of it and runs on: once the edge comes within its margin it travels again
  heroActor->teleportTo({stood + 12.0f, 0.6f, heroActor->getPos().z});
  bool again = false;
  for (int frame = 0; frame < 900 && heroActor->getPos().x < 360.0f; ++frame) {
    step(false, false);
    checkMargin(frame);
    again = again || follower->getTargetSpeed() == 10.0f;
  }
  EXPECT_TRUE(again) << "it stayed where it waited";
  EXPECT_GT(squall->getPos().x, stood + 20.0f) << "it did not follow its trail on";
  EXPECT_GE(heroActor->getPos().x, 360.0f) << "the hero did not get through the gallery";
}

TEST_F(WorldTwoSquallTest, aHeroPushedBackIntoItIsCutByItsShards) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  setItOff();
  ASSERT_TRUE(follower->isFollowing());
  // the hero stands: the squall comes up behind him as far as its margin lets it, and waits there
  const float stoodAt = heroActor->getPos().x;
  for (int frame = 0; frame < 240; ++frame) {
    heroActor->teleportTo({stoodAt, 0.6f, heroActor->getPos().z});
    runFrames(1);
  }
  ASSERT_EQ(follower->getTargetSpeed(), 0.0f) << "it did not come up to its margin";
  ASSERT_EQ(game->getPlayer().m_hitPoints, 2) << "it cut him from afar";
  // a gust throws him back into it
  bool cut = false;
  for (int frame = 0; frame < 60 && !cut; ++frame) {
    heroActor->teleportTo({squall->getPos().x + 0.5f, 0.6f, heroActor->getPos().z});
    runFrames(1);
    cut = game->getPlayer().m_hitPoints < 2;
  }
  EXPECT_TRUE(cut) << "its shards did not cut him";
}

TEST_F(WorldTwoSquallTest, backAtThePostAfterADeathTheHeroSetsItOffAgainFromTheStartOfItsTrail) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* post = find("squall_trigger");
  ASSERT_NE(post, nullptr);
  setItOff();
  for (int frame = 0; frame < 150; ++frame) step(false, false);
  ASSERT_GT(squall->getPos().x, 276.0f) << "it did not come along its trail";
  // a death brings the level back to the post: every actor takes the checkpoint's state again
  for (ORV::Actor* actor : {post, squall}) {
    actor->saveCheckpointState();
    actor->restoreCheckpointState();
    actor->onCheckpointLoaded();
  }
  heroActor->teleportTo({276.5f, 0.6f, heroActor->getPos().z});
  float leftmost = squall->getPos().x;
  for (int frame = 0; frame < 60; ++frame) {
    step(false, false);
    leftmost = std::min(leftmost, squall->getPos().x);
  }
  EXPECT_LT(leftmost, 267.0f) << "it did not start its trail again behind the post";
  EXPECT_TRUE(follower->isFollowing());
}
