// Level 1-2's prize platform in a test scene of the level's prizes (test_prizes.isc, each where it
// stands in the level, so a change to the level retakes no picture): its three bubbles
// wait paused; the hero landing on its deck sends out the next one, which flies
// from the bud to its place and floats there for him to take; a landing after
// the last sends nothing.

#include <gtest/gtest.h>

#include <string>

#include "LevelPrizeFixture.h"
#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "game/ai/core/Tav_SimpleAIComponent.h"
#include "game/ai/rewards/Tav_AIBubblePrizeBehavior.h"
#include "game/level/Tav_ChildLaunchComponent.h"

namespace {

using Bubble = ORV::Tav_AIBubblePrizeBehavior;

class LevelTwoPrizePlatformTest : public PrizesTest::LevelPrizeFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    loadWithPrize("scenes/test_prizes.isc", "prize_platform");
    if (prize == nullptr) return;
    for (ORV::ActorComponent* component : prize->getComponents()) {
      if (auto* found = dynamic_cast<ORV::Tav_BubblePrizePlatformComponent*>(component)) launcher = found;
    }
    ASSERT_NE(launcher, nullptr);
  }
  ORV::Actor* actor(const std::string& name) const {
    ORV::Scene* scene = level;
    return static_cast<ORV::Actor*>(scene->findPickableByName(name.c_str()));
  }
  Bubble* bubble(int i) const {
    ORV::Actor* found = actor("bubble_launched" + std::to_string(i));
    auto* ai =
        found != nullptr ? dynamic_cast<ORV::Tav_SimpleAIComponent*>(found->findAIComponent()) : nullptr;
    return ai != nullptr ? dynamic_cast<Bubble*>(ai->getCurrentBehavior()) : nullptr;
  }
  /// The player's actor lands on the deck, as its polyline reports it.
  void land() {
    ORV::EventStickOnPolyline stick;
    stick.m_actor = heroActor->getHandle();
    stick.m_stuck = 1;
    prize->onEvent(&stick);
  }

  ORV::Tav_BubblePrizePlatformComponent* launcher = nullptr;
};

}  // namespace

TEST_F(LevelTwoPrizePlatformTest, eachLandingSendsOutTheNextBubbleFromTheBudToItsPlace) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  runFrames(2);
  ASSERT_EQ(launcher->getChildCount(), 3u);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(bubble(i), nullptr) << i;
    EXPECT_EQ(bubble(i)->getState(), Bubble::kWaiting) << i;
    EXPECT_FALSE(actor("bubble_launched" + std::to_string(i))->isRunning()) << i;
  }

  // the hero drops onto the deck: the first bubble leaves from the bud
  const ORV::Vector3 deck = prize->getPos();
  heroActor->teleportTo(ORV::Vector3(deck.x + 0.5f, deck.y + 1.2f, deck.z));
  for (int i = 0; i < 90 && launcher->getLaunchedCount() == 0; ++i) runFrames(1);
  ASSERT_EQ(launcher->getLaunchedCount(), 1u) << "his landing sent one";
  EXPECT_EQ(bubble(1)->getState(), Bubble::kLaunched);
  const ORV::Vector3 bud = launcher->launchPoint();
  EXPECT_NEAR(bud.x, deck.x + 1.0f, 0.2f) << "the bud's tip, mid-deck";
  EXPECT_GT(bud.y, deck.y + 0.3f);
  EXPECT_EQ(bubble(2)->getState(), Bubble::kWaiting);
  runFrames(60);
  ORV::Actor* first = actor("bubble_launched1");
  EXPECT_NEAR(first->getPos().x, first->getWorldInitialPos().x, 0.1f) << "at its place";
  EXPECT_NEAR(first->getPos().y, first->getWorldInitialPos().y, 0.1f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(deck.x + 1.0f, deck.y + 1.2f, deck.z + 4.0f),
                                                   reference("prize_platform.png")));

  land();
  runFrames(2);
  EXPECT_EQ(bubble(2)->getState(), Bubble::kLaunched);
  EXPECT_EQ(bubble(3)->getState(), Bubble::kWaiting);
  land();
  land();
  EXPECT_EQ(launcher->getLaunchedCount(), 3u) << "a landing after the last sends nothing";
}
