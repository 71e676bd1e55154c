// Bubble prizes: the reward set cycles and turns red in the score's red stage;
// a fixed bubble pays once; a launched bubble flies from its launcher to its
// place, floats, and gives its prize to the player who takes it or bursts
// empty when its float ends.

#include <gtest/gtest.h>

#include "PrizesFixture.h"
#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBezierAction.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/physics/PhysShape.h"
#include "game/ai/core/Tav_AIMoveActions.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/rewards/Tav_AIBubblePrizeBehavior.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/ai/rewards/Tav_ScoreVellAIComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_ChildLaunchEvents.h"
#include "game/events/Tav_EventAddVell.h"
#include "game/events/Tav_EventSetBubblePrizeRewardNumber.h"
#include "game/events/Tav_VellQueryEvents.h"

namespace {

using PrizesTest::PrizesFixture;

// Takes ownership of event: the entry's m_event holds it from here. The kind is a plain number so
// that a test can also give one by value, such as the 10 in the cycling test.
ORV::BubblePrizeRewardEntry entry(std::uint32_t kind, ORV::Event* event = nullptr,
                                  std::int32_t takesNumber = 0) {
  ORV::BubblePrizeRewardEntry e;
  e.m_kind = kind;
  e.m_event.reset(event);
  e.m_takesNumber = takesNumber;
  return e;
}

ORV::BubblePrizeRewardEntry entry(ORV::BubblePrizeRewardKind kind, ORV::Event* event = nullptr,
                                  std::int32_t takesNumber = 0) {
  return entry(ORV::bubblePrizeKindNumber(kind), event, takesNumber);
}

// The constructor declares three actor files, a fixed bubble, a launched one and the score, and
// leaves the bubbles' reward lists empty. A test fills the list on m_fixed or m_launched first and
// spawns the actor after that.
class BubbleTest : public PrizesFixture {
 protected:
  BubbleTest() {
    m_detector.m_shape = new ORV::PhysShapeCircle(0.5f);
    m_fixedAI.m_registerInAIManager = 0;
    m_fixed = new ORV::Tav_AIBubblePrizeFixedBehavior_Template();
    m_fixedAI.m_behavior = m_fixed;
    // the AI first: it reads what the detector held, which the test fills before each frame
    declare("fixed.act", {&m_fixedAI, &m_detector});

    m_launchedAI.m_registerInAIManager = 0;
    m_launched = new ORV::Tav_AIBubblePrizeBehavior_Template();
    auto* launch = new ORV::AIBezierAction_Template();
    // At 60 frames a second the launch flight takes 30 frames; the frame counts of the launch
    // tests rest on it.
    launch->m_duration = 0.5f;
    m_launched->m_launchAction = launch;
    auto* blowOff = new ORV::Tav_AIBlowOffAction_Template();
    // m_phys does not move the bubble while it floats, so a short stuck time would end the
    // blow-off early. At 100 s it is out of reach and the action's own times decide.
    blowOff->m_stuckTime = 100.0f;
    m_launched->m_blowOffAction = blowOff;
    m_launchedAI.m_behavior = m_launched;
    declare("launched.act", {&m_launchedAI, &m_detector, &m_phys});

    m_scoreBehavior = new ORV::Tav_AIScoreVellBehavior_Template();
    m_score.m_behavior = m_scoreBehavior;
    m_score.m_registerInAIManager = 0;
    declare("score.act", {&m_score});
  }
  void SetUp() override { spawnHero({-3.0f, 0.0f, 0.0f}); }

  template <class T>
  T& behaviorOf(ORV::Actor& bubble) {
    auto& ai = component<ORV::Tav_FixedAIComponent>(bubble);
    // Also points m_ai at this bubble's AI, which the tests later ask for isDead(), so call it for
    // the bubble under test.
    m_ai = &ai;
    return *dynamic_cast<T*>(ai.getFixedBehavior());
  }
  /// One frame with the hero in the bubble's zone.
  void frameTouching(ORV::Actor& bubble) {
    // The hero stands at x = -3, outside the detector's circle of 0.5, so his handle is pushed by
    // hand. It goes in before the frame because the AI updates ahead of the detector and reads the
    // list as it was left.
    component<ORV::PlayerDetectorComponent>(bubble).getDetected().push(m_hero->getHandle().value());
    frame();
  }

  ORV::PlayerDetectorComponent_Template m_detector;
  ORV::PhysComponent_Template m_phys;
  ORV::Tav_FixedAIComponent_Template m_fixedAI;
  ORV::Tav_AIBubblePrizeFixedBehavior_Template* m_fixed = nullptr;
  ORV::Tav_FixedAIComponent_Template m_launchedAI;
  ORV::Tav_AIBubblePrizeBehavior_Template* m_launched = nullptr;
  ORV::Tav_ScoreVellAIComponent_Template m_score;
  ORV::Tav_AIScoreVellBehavior_Template* m_scoreBehavior = nullptr;
  ORV::Tav_FixedAIComponent* m_ai = nullptr;
};

TEST_F(BubbleTest, threeRewardsCycleEveryHalfSecondAndAVellTurnsRedInTheRedStage) {
  m_fixed->m_rewardConfig.m_rewards.push_back(entry(ORV::BubblePrizeRewardKind::Vell));
  m_fixed->m_rewardConfig.m_rewards.push_back(entry(ORV::BubblePrizeRewardKind::Heart));
  m_fixed->m_rewardConfig.m_rewards.push_back(entry(10u));
  ORV::Actor* bubble = spawn("fixed.act", {}, "bubble");
  auto& fixed = behaviorOf<ORV::Tav_AIBubblePrizeFixedBehavior>(*bubble);
  std::vector<std::uint32_t> seen;
  // The first reading comes before any frame, then one every 30 frames or half a second: index 0,
  // 1, 2 and, after the last entry, 0 again.
  for (int i = 0; i < 4; ++i) {
    if (i > 0) frames(30);
    seen.push_back(fixed.getRewards().getCurrent());
  }
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2, 0}));

  using Kind = ORV::BubblePrizeRewardKind;
  EXPECT_EQ(fixed.getRewards().currentKind(), ORV::bubblePrizeKindNumber(Kind::Vell));
  ORV::Actor* score = spawn("score.act", {}, "score");
  ORV::Tav_EventAddVell stage;
  stage.m_startsStage = 1;
  stage.m_picker = m_hero->getHandle();
  // No frame passes between the two readings of the kind, so the cycle has not moved: the same
  // entry reads red because the stage is looked up when the kind is asked for.
  score->onEvent(&stage);
  EXPECT_EQ(fixed.getRewards().currentKind(), ORV::bubblePrizeKindNumber(Kind::RedVell))
      << "a Vell shows red in the red stage";
  EXPECT_EQ(ORV::redTwinKind(10), 11u);
  EXPECT_EQ(ORV::redTwinKind(12), 13u);
  // A kind without a red twin comes back unchanged.
  EXPECT_EQ(ORV::redTwinKind(ORV::bubblePrizeKindNumber(Kind::Heart)),
            ORV::bubblePrizeKindNumber(Kind::Heart));
}

TEST_F(BubbleTest, aFixedBubblePaysItsPrizeOnceWhateverTheTimeThePlayerStaysInIt) {
  // The last argument marks the entry as taking the number sent to the bubble, so its own count of
  // 1 gives way to the 5 below.
  m_fixed->m_rewardConfig.m_rewards.push_back(entry(ORV::BubblePrizeRewardKind::Vell, vellReward(1), 1));
  ORV::Actor* bubble = spawn("fixed.act", {}, "bubble");
  auto& fixed = behaviorOf<ORV::Tav_AIBubblePrizeFixedBehavior>(*bubble);
  ORV::Tav_EventSetBubblePrizeRewardNumber number;
  number.m_count = 5;
  bubble->onEvent(&number);
  frame();
  EXPECT_TRUE(m_rewards.m_rewards.empty());
  for (int i = 0; i < 20; ++i) frameTouching(*bubble);
  ASSERT_EQ(m_rewards.m_rewards.size(), 1u) << "once, not once a frame";
  EXPECT_EQ(m_rewards.m_rewards[0].count, 5u) << "the number the level gave it";
  EXPECT_EQ(m_rewards.m_rewards[0].receiver.value(), m_hero->getHandle().value());
  EXPECT_TRUE(fixed.isTaken());
  EXPECT_TRUE(m_ai->isDead()) << "it bursts";
}

TEST_F(BubbleTest, aLaunchedBubbleFliesToItsPlaceAndGivesItsPrizeOnlyOnceFloating) {
  m_launched->m_rewardConfig.m_rewards.push_back(entry(ORV::BubblePrizeRewardKind::Vell, vellReward(3)));
  ORV::Actor* bubble = spawn("launched.act", {4.0f, 2.0f, 0.0f}, "bubble");
  auto& launched = behaviorOf<ORV::Tav_AIBubblePrizeBehavior>(*bubble);
  using State = ORV::Tav_AIBubblePrizeBehavior;
  frame();
  EXPECT_EQ(launched.getState(), State::kWaiting);
  EXPECT_FALSE(bubble->isRunning()) << "it waits paused for its launcher";
  ORV::Tav_EventQueryChildLaunch query;
  bubble->onEvent(&query);
  EXPECT_EQ(query.m_canLaunch, 1);

  // The frame above left the bubble paused, so it is unpaused before the launch event. The next
  // test launches before any frame has run and skips this step.
  bubble->unpause();
  ORV::Tav_EventChildLaunch go;
  go.m_position = ORV::Vector3(0.0f, -1.0f, 0.0f);
  bubble->onEvent(&go);
  frame();
  EXPECT_EQ(launched.getState(), State::kLaunched);
  EXPECT_LT(bubble->getPos().x, 1.0f) << "from the launcher";
  // a punch during the launch flight changes nothing
  ORV::PunchStim punch;
  punch.setSender(m_hero->getHandle());
  bubble->onEvent(&punch);
  frames(10);
  EXPECT_TRUE(m_rewards.m_rewards.empty());
  // That makes 1 + 10 + 25 = 36 frames since the launch, past the 30 of the flight, so the bubble
  // is floating and the same punch that did nothing in flight now takes the prize.
  frames(25);
  EXPECT_EQ(launched.getState(), State::kBlownOff);
  EXPECT_NEAR(bubble->getPos().x, 4.0f, 0.05f) << "at its place";
  EXPECT_NEAR(bubble->getPos().y, 2.0f, 0.05f);

  bubble->onEvent(&punch);
  frame();
  EXPECT_EQ(launched.getState(), State::kTaken);
  ASSERT_EQ(m_rewards.m_rewards.size(), 1u);
  EXPECT_EQ(m_rewards.m_rewards[0].count, 3u);
  EXPECT_TRUE(m_ai->isDead());
  frameTouching(*bubble);
  EXPECT_EQ(m_rewards.m_rewards.size(), 1u);
}

TEST_F(BubbleTest, aBubbleWhoseFloatEndsBurstsEmptyAndItsVellsCount) {
  m_launched->m_rewardConfig.m_rewards.push_back(entry(ORV::BubblePrizeRewardKind::Vell, vellReward(3)));
  m_launched->m_rewardConfig.m_rewards.push_back(entry(ORV::BubblePrizeRewardKind::Vell));
  m_launched->m_rewardConfig.m_rewards.push_back(entry(ORV::BubblePrizeRewardKind::Collectible));
  // With no time for the upward part the blow-off lasts 1 + 1 + 0 = 2 s. The static_cast relies on
  // the constructor having put a blow-off template in this slot.
  static_cast<ORV::Tav_AIBlowOffAction_Template*>(m_launched->m_blowOffAction)->m_upTime = 0.0f;
  ORV::Actor* bubble = spawn("launched.act", {4.0f, 2.0f, 0.0f}, "bubble");
  auto& launched = behaviorOf<ORV::Tav_AIBubblePrizeBehavior>(*bubble);
  ORV::Tav_EventQueryVellCount count;
  bubble->onEvent(&count);
  // Two entries of kind Vell give 2: entries are counted, not the 3 in the first one's event, and
  // one without an event counts too. The Collectible goes into the separate prize count.
  EXPECT_EQ(count.m_count, 2u);
  EXPECT_EQ(count.m_prizeCount, 1u);

  ORV::Tav_EventChildLaunch go;
  go.m_position = ORV::Vector3(0.0f, -1.0f, 0.0f);
  bubble->onEvent(&go);
  int frames = 0;
  while (launched.getState() != ORV::Tav_AIBubblePrizeBehavior::kTaken && frames < 400) {
    frame();
    ++frames;
  }
  EXPECT_EQ(launched.getState(), ORV::Tav_AIBubblePrizeBehavior::kTaken);
  // The launch of 0.5 s is 30 frames and the blow-off of 2 s is 120, so about 150. The loop's cap
  // of 400 lets a float that never ends fail here instead of hanging.
  EXPECT_NEAR(frames, 30 + 120, 3) << "the launch, then two seconds of blow-off";
  EXPECT_TRUE(m_rewards.m_rewards.empty()) << "nobody took it";
}

}  // namespace
