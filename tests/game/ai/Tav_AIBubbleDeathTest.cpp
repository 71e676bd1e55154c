// The bubble death: an enemy trapped in a bubble rises in its speed bands and
// pops when its float ends; a player's punch pops it for a reward, not during its
// immunity; what it holds counts in the level's Vells.

#include <gtest/gtest.h>

#include <cmath>

#include "PrizesFixture.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/enemies/Tav_AIBubbleDeathBehavior.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_VellQueryEvents.h"

namespace {

using PrizesTest::PrizesFixture;

class BubbleDeathTest : public PrizesFixture {
 protected:
  BubbleDeathTest() {
    m_ai.m_registerInAIManager = 0;
    m_ai.m_faction = PrizesTest::kEnemyFaction;
    m_death = new ORV::Tav_AIBubbleDeathBehavior_Template();
    m_death->m_popReward = vellReward(2);
    m_death->m_groundPopScale = 0.0f;
    auto* pop = new ORV::AIIdleAction_Template();
    pop->m_minDuration = pop->m_maxDuration = 0.2f;
    m_death->m_popAction = pop;
    m_ai.m_behavior = m_death;
    m_stick.m_radius = 0.5f;
    // a bubble feels no gravity: its rise force lifts it
    m_stick.m_factors[0] = 0.0f;
    declare("bubble.act", {&m_ai, &m_stick});
  }
  void SetUp() override { spawnHero({-3.0f, 0.0f, 0.0f}); }

  ORV::Actor* place() {
    ORV::Actor* bubble = spawn("bubble.act", {0.0f, 5.0f, 0.0f}, "bubble");
    m_bubble = dynamic_cast<ORV::Tav_AIBubbleDeathBehavior*>(
        component<ORV::Tav_FixedAIComponent>(*bubble).getFixedBehavior());
    return bubble;
  }
  void punch(ORV::Actor& bubble) {
    ORV::PunchStim stim;
    stim.setSender(m_hero->getHandle());
    stim.m_faction = static_cast<std::int32_t>(PrizesTest::kHeroFaction);
    stim.m_direction = {1.0f, 0.0f};
    bubble.onEvent(&stim);
  }

  ORV::Tav_FixedAIComponent_Template m_ai;
  ORV::Tav_AIBubbleDeathBehavior_Template* m_death = nullptr;
  ORV::StickToPolylinePhysComponent_Template m_stick;
  ORV::Tav_AIBubbleDeathBehavior* m_bubble = nullptr;
};

TEST_F(BubbleDeathTest, itRisesInItsSpeedBandsAndDriftsSideways) {
  place();
  struct Case {
    float speedY;
    float forceY;
  };
  // with the defaults: force 25 below a rise of 1, fading to 0 at 3
  for (const Case& c :
       {Case{0.0f, 25.0f}, Case{1.0f, 25.0f}, Case{2.0f, 12.5f}, Case{3.0f, 0.0f}, Case{5.0f, 0.0f}})
    EXPECT_NEAR(m_bubble->driveForce({0.0f, c.speedY}).y, c.forceY, 1e-4f) << c.speedY;
  // the side drive of 0.5 fades the same way with the speed along it
  EXPECT_NEAR(m_bubble->driveForce({0.0f, 0.0f}).x, 0.5f, 1e-5f);
  EXPECT_NEAR(m_bubble->driveForce({2.0f, 0.0f}).x, 0.25f, 1e-5f);
  EXPECT_NEAR(m_bubble->driveForce({-2.0f, 0.0f}).x, 0.5f, 1e-5f) << "moving against it: full drive";
}

TEST_F(BubbleDeathTest, aBubbleLeftAloneFloatsFiveSecondsAndPopsWithoutAReward) {
  ORV::Actor* bubble = place();
  const float startY = bubble->getPos().y;
  frames(120);
  EXPECT_FALSE(m_bubble->isPopping());
  EXPECT_GT(bubble->getPos().y, startY) << "it rises";
  frames(4 * 60 - 120 + 30);
  EXPECT_FALSE(m_bubble->isPopping());
  EXPECT_LT(m_bubble->getFloatLeft(), 1.0f);
  frames(40);
  EXPECT_TRUE(m_bubble->isPopping());
  EXPECT_FALSE(m_bubble->isPopped()) << "nobody popped it";
  frames(20);
  EXPECT_FALSE(bubble->isRunning()) << "a placed bubble is paused after its pop";
  EXPECT_TRUE(m_rewards.m_rewards.empty());
}

TEST_F(BubbleDeathTest, aPlayersPunchPopsItForTheRewardButNotDuringItsImmunity) {
  m_death->m_hitImmunityTime = 0.5f;
  ORV::Actor* bubble = place();
  frames(10);
  punch(*bubble);
  EXPECT_FALSE(m_bubble->isPopping()) << "immune for half a second";
  frames(30);
  punch(*bubble);
  EXPECT_TRUE(m_bubble->isPopping());
  EXPECT_TRUE(m_bubble->isPopped());
  ASSERT_EQ(m_rewards.m_rewards.size(), 1u);
  EXPECT_EQ(m_rewards.m_rewards[0].count, 2u);
  EXPECT_EQ(m_rewards.m_rewards[0].receiver.value(), m_hero->getHandle().value());
  punch(*bubble);
  EXPECT_EQ(m_rewards.m_rewards.size(), 1u) << "popping, it takes no more punches";
}

TEST_F(BubbleDeathTest, itsVellsCountAndItsFirstHolderSlotStandsAboveIt) {
  m_death->m_bubbleReward = vellReward(3);
  ORV::Actor* bubble = place();
  ORV::Tav_EventQueryVellCount count;
  bubble->onEvent(&count);
  EXPECT_EQ(count.m_count, 5u) << "the bubble's 3 and the pop's 2";
  // a holder that is not one asks in vain
  ORV::Tav_EventQueryPedestalInfo info;
  info.setSender(m_hero->getHandle());
  bubble->onEvent(&info);
  EXPECT_EQ(info.m_isCarrier, 0);
  EXPECT_EQ(m_bubble->holderCount(), 0u);
  // the first slot stands 15 degrees left of straight above, past the radius
  const ORV::Vector2 slot = m_bubble->slotPosition(0);
  const float d = bubble->getPhysRadius() + 1.0f;
  EXPECT_NEAR(slot.x, bubble->getPos().x - d * std::sin(-15.0f * 3.14159265f / 180.0f), 1e-4f);
  EXPECT_NEAR(slot.y, bubble->getPos().y + d * std::cos(-15.0f * 3.14159265f / 180.0f), 1e-4f);
}

}  // namespace
