// Level 1-2's skull coin and eyes, each alone in a test scene of its own laid out
// as in the level: the skull coin, picked up by the hero running into it, trails
// him on its tether and pays out after its carry time; the eyes on his layer
// follow him, the eyes in the dark behind it are fogged by their depth and stay
// still. Close-up pictures of both are compared with stored ones.

#include <gtest/gtest.h>

#include <string>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/level/Tav_DynamicFogComponent.h"
#include "game/level/Tav_EyeAnimationComponent.h"
#include "game/level/Tav_SkullCoinComponent.h"
#include "game/rules/Tav_GameManager.h"

namespace {

using LevelTest::componentOf;
using LevelTest::reference;

class LevelTwoMechanicsTest : public LevelTest::MechanicSceneFixture {
 protected:
  /// Frames with the hero running right by himself, as the game drives him.
  void runRight(int frames) {
    for (int i = 0; i < frames; ++i) {
      hero->onInputActionValue(ORV::Tav_PlayerControllerComponent::kRight, 1.0f);
      runFrames(1);
    }
  }
};

}  // namespace

TEST_F(LevelTwoMechanicsTest, theSkullCoinTrailsTheHeroOnItsTetherAndPaysOut) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* coinActor = startWith("scenes/test_skullcoin.isc", "skullcoin");
  ASSERT_NE(coinActor, nullptr);
  auto* coin = componentOf<ORV::Tav_SkullCoinComponent>(*coinActor);
  ASSERT_NE(coin, nullptr);
  using State = ORV::Tav_SkullCoinComponent::State;
  EXPECT_EQ(coin->getState(), State::Idle);
  int frames = 0;
  while (coin->getState() == State::Idle && frames < 600) {
    runRight(1);
    ++frames;
  }
  ASSERT_EQ(coin->getState(), State::Carried) << "the hero never touched the coin";
  runRight(50);
  EXPECT_GT(coin->getOffset().x, 1.5f) << "it trails the hero away from home";
  const ORV::Vector3 home = coinActor->getPos();
  const Platform::RgbaImage frame = drawFrame(home.x + 1.5f, home.y + 0.5f, home.z + 6.0f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, reference("skullcoin_carried.png")));

  // six seconds of carry pay it out, for good
  for (int i = 0; i < 400 && coin->getState() == State::Carried; ++i) runFrames(1);
  EXPECT_TRUE(coin->isCollected());
  for (int i = 0; i < 120 && coin->getState() != State::Done; ++i) runFrames(1);
  EXPECT_EQ(coin->getState(), State::Done);
}

TEST_F(LevelTwoMechanicsTest, theEyesOnHisLayerFollowTheHeroAndTheFoggedOnesBehindStayStill) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* watcherActor = startWith("scenes/test_watchers.isc", "watcher");
  ASSERT_NE(watcherActor, nullptr);
  ORV::Actor* farActor = find("watcher_far");
  ASSERT_NE(farActor, nullptr);
  for (int i = 0; i < 120 && !farActor->isResourcesReady(); ++i) runFrames(1);
  ASSERT_TRUE(farActor->isResourcesReady());
  auto* eyes = componentOf<ORV::Tav_EyeAnimationComponent>(*watcherActor);
  auto* fog = componentOf<ORV::Tav_DynamicFogComponent>(*watcherActor);
  auto* farEyes = componentOf<ORV::Tav_EyeAnimationComponent>(*farActor);
  auto* farFog = componentOf<ORV::Tav_DynamicFogComponent>(*farActor);
  ASSERT_NE(eyes, nullptr);
  ASSERT_NE(fog, nullptr);
  ASSERT_NE(farEyes, nullptr);
  ASSERT_NE(farFog, nullptr);
  EXPECT_GE(eyes->getInputX(), 0) << "the watcher's tree declares the gaze inputs";
  EXPECT_GE(eyes->getInputY(), 0);
  runFrames(30);
  // the hero starts left of and below the eyes on his layer
  EXPECT_LT(eyes->getGaze().x, 0.45f);
  EXPECT_GT(eyes->getGaze().y, 0.5f);
  EXPECT_NEAR(fog->getFogColor().a, 0.0f, 0.01f) << "on the plane in focus";
  // six units behind the hero's plane, with the fog full at twelve
  EXPECT_NEAR(farFog->getFogColor().a, 0.5f, 0.02f);
  EXPECT_EQ(farEyes->getGaze().x, 0.5f) << "a hero at another depth leaves them where they are";
  const ORV::Vector3 near = watcherActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(near.x, near.y + 0.5f, near.z + 3.0f),
                                                   reference("watcher_near.png")));
  const ORV::Vector3 far = farActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(far.x, far.y + 0.8f, far.z + 4.0f),
                                                   reference("watcher_far.png")));
}
