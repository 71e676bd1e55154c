// The reward component: a heart heals a hero who misses a hit point, flies to
// one too far away, and turns into its spawn event for a hero at full health.

#include <gtest/gtest.h>

#include "PrizesFixture.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "game/ai/rewards/Tav_RewardAIComponent.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_HunterBirdEvents.h"

namespace {

using PrizesTest::idleBehavior;
using PrizesTest::PrizesFixture;

// The events are sent straight to the heart, so a test decides when a pick-up or a touch happens.
// The component reads m_heart, so changes to the template have to be made before place().
class RewardTest : public PrizesFixture {
 protected:
  RewardTest() {
    m_heart.m_registerInAIManager = 0;
    m_heart.m_idleBehavior = idleBehavior("idle");
    m_heart.m_carriedBehavior = idleBehavior("carried");
    m_heart.m_collectedBehavior = idleBehavior("collected");
    m_heart.m_attractBehavior = idleBehavior("attract");
    m_heart.m_spawnEvent = vellReward(3);
    m_heart.m_hitPoints = 1;
    declare("heart.act", {&m_heart});
  }
  // With the hero at the origin, the x of a heart placed on the axis is also its distance from
  // him.
  void SetUp() override { spawnHero({0.0f, 0.0f, 0.0f}); }

  // m_reward follows the latest heart. Checks on an earlier heart have to come before the next
  // call.
  ORV::Actor* place(ORV::Vector3 pos) {
    ORV::Actor* heart = spawn("heart.act", pos, "heart");
    m_reward = &component<ORV::Tav_RewardAIComponent>(*heart);
    return heart;
  }
  // The reward looks at the hero's position and hit points when this event arrives, so both must
  // be set up before the call.
  void pickUp(ORV::Actor& heart) {
    ORV::Tav_EventRewardPickedUp picked;
    picked.m_picker = m_hero->getHandle();
    heart.onEvent(&picked);
  }
  // Stands for the hero entering the heart's trigger, which completes the pick-up of a heart that
  // has been attracted to him.
  void touch(ORV::Actor& heart) {
    ORV::EventTrigger trigger;
    trigger.setActivator(m_hero->getHandle());
    trigger.setActivated(true);
    heart.onEvent(&trigger);
  }
  ORV::Tav_Player& player() { return m_game.getPlayer(); }

  ORV::Tav_RewardAIComponent_Template m_heart;
  ORV::Tav_RewardAIComponent* m_reward = nullptr;
};

TEST_F(RewardTest, aHeroMissingAHitPointIsHealedAtOnceNearbyAndFlownToFromFarther) {
  player().m_hitPoints = 1;
  // A distance of 2 is within the radius of 3, so the heal from 1 to 2 happens inside the event,
  // with no frame needed. The heart at 4 below is outside it and has to travel first.
  ORV::Actor* near = place({2.0f, 0.0f, 0.0f});
  pickUp(*near);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getCollectedBehavior());
  EXPECT_EQ(player().m_hitPoints, 2);
  EXPECT_TRUE(m_rewards.m_rewards.empty());

  player().m_hitPoints = 1;
  ORV::Actor* far = place({4.0f, 0.0f, 0.0f});
  pickUp(*far);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getAttractBehavior());
  EXPECT_EQ(player().m_hitPoints, 1) << "not before it reaches him";
  frame();
  // beyond the radius of 3 the step is the base factor 1: it lands on him
  EXPECT_NEAR(far->getPos().x, 0.0f, 1e-4f);
  // Landing on the hero does not heal him by itself; the trigger does, and the hit point is added
  // here.
  touch(*far);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getCollectedBehavior());
  EXPECT_EQ(player().m_hitPoints, 2);
}

TEST_F(RewardTest, aHeroAtFullHealthGetsTheSpawnEventInstead) {
  player().m_hitPoints = 2;
  // The height of 0.5 sets the heart apart from the hero at the origin, so the position check
  // below can tell which of the two the spawn event was given.
  ORV::Actor* heart = place({1.0f, 0.5f, 0.0f});
  pickUp(*heart);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getCollectedBehavior());
  EXPECT_EQ(player().m_hitPoints, 2);
  ASSERT_EQ(m_rewards.m_rewards.size(), 1u);
  EXPECT_EQ(m_rewards.m_rewards[0].classId, ORV::Tav_EventSpawnRewardVell::kClassId);
  EXPECT_EQ(m_rewards.m_rewards[0].count, 3u);
  EXPECT_EQ(m_rewards.m_rewards[0].receiver.value(), m_hero->getHandle().value());
  EXPECT_NEAR(m_rewards.m_rewards[0].position.y, 0.5f, 1e-5f) << "where the heart was";
}

TEST_F(RewardTest, attractionStepsByTheRadiusRuleAndStopsWhenTheHeroIsHealed) {
  struct Case {
    float radius;
    float base;
    float startX;
    float xAfterOneStep;
  };
  // step factor: R = 0 gives 1 + base; else 2 (1 - min(d, R) / R) + base
  const Case cases[] = {{0.0f, -0.75f, 4.0f, 3.0f}, {8.0f, 0.0f, 4.0f, 0.0f}, {8.0f, 0.0f, 6.0f, 3.0f}};
  // Traced through the rule: R = 0 gives 1 - 0.75 = 0.25, a step of 1 from 4 to 3. R = 8 at
  // distance 4 gives 2 (1 - 0.5) = 1, the whole way to 0. R = 8 at distance 6 gives 2 (1 - 0.75) =
  // 0.5, a step of 3 from 6 to 3.
  for (const Case& c : cases) {
    m_heart.m_attractRadius = c.radius;
    m_heart.m_attractBase = c.base;
    player().m_hitPoints = 1;
    ORV::Actor* heart = place({c.startX, 0.0f, 0.0f});
    // far enough to be attracted: the test moves the hero away for the pick-up
    m_hero->setPos({-100.0f, 0.0f, 0.0f});
    pickUp(*heart);
    // He has to be back before the frame, because the step is worked out from his position at the
    // update and not from where he stood at the pick-up.
    m_hero->setPos({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(m_reward->getCurrentBehavior(), m_reward->getAttractBehavior());
    frame();
    EXPECT_NEAR(heart->getPos().x, c.xAfterOneStep, 1e-4f) << c.radius << " " << c.base;
    heart->requestDestroy();
  }
  // healed meanwhile: the heart goes back to waiting
  ORV::Actor* heart = place({9.0f, 0.0f, 0.0f});
  // The template still has the last case's radius of 8, so a heart 9 away is attracted without
  // moving the hero.
  player().m_hitPoints = 1;
  pickUp(*heart);
  // Two hit points are full health here. The update has to notice this by itself, as no further
  // event is sent, and the heart returns to idle without being used up.
  player().m_hitPoints = 2;
  frame();
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getIdleBehavior());
}

TEST_F(RewardTest, aRewardWithoutHitPointsIsTakenAtOnceAndRaisesTheMaximum) {
  // With no hit points to give, neither distance nor health matters: the heart is taken from 9
  // away by a hero at 1 of 1, with no attraction and no spawn event. The bonus takes the maximum
  // from 1 to 2.
  m_heart.m_hitPoints = 0;
  m_heart.m_maxHitPointsBonus = 1;
  player().m_maxHitPoints = 1;
  player().m_hitPoints = 1;
  ORV::Actor* heart = place({9.0f, 0.0f, 0.0f});
  pickUp(*heart);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getCollectedBehavior());
  EXPECT_EQ(player().m_maxHitPoints, 2u);
  EXPECT_TRUE(m_rewards.m_rewards.empty());
}

TEST_F(RewardTest, aCarriedRewardLetsHitsThroughAndOnlyThePlayerPicksUp) {
  ORV::Actor* heart = place({1.0f, 0.0f, 0.0f});
  ORV::EventQueryBlocksHits blocks;
  heart->onEvent(&blocks);
  EXPECT_EQ(blocks.m_blocks, 1u);
  ORV::Tav_EventHunterBirdBind bind;
  heart->onEvent(&bind);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getCarriedBehavior());
  // A fresh query, since the first one already holds a 1 and could hide a heart that gave no
  // answer.
  ORV::EventQueryBlocksHits carried;
  heart->onEvent(&carried);
  EXPECT_EQ(carried.m_blocks, 0u);
  ORV::Tav_EventHunterBirdUnbind unbind;
  heart->onEvent(&unbind);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getIdleBehavior());

  // The stranger comes from the hero's own actor file and stands where the heart is, so what sets
  // him apart is that his handle is not the player's.
  ORV::Actor* stranger = spawn("hero.act", {1.0f, 0.0f, 0.0f}, "stranger");
  ORV::Tav_EventRewardPickedUp picked;
  picked.m_picker = stranger->getHandle();
  heart->onEvent(&picked);
  EXPECT_EQ(m_reward->getCurrentBehavior(), m_reward->getIdleBehavior());
}

}  // namespace
