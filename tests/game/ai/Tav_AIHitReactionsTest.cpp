// The hit reactions of the ground enemy: the turn toward an attacker behind
// it (once, also with a random impulse), the direction of a radial punch, a
// reward for every hit by the player, the Normal reaction's float, gravity
// ramp and extra gravity while rising, the Upper reaction's straight rise, the
// In-air reaction's end when it never lands, the Earthquake's chance on the
// ground, and the camera eject's depth speed.

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/Tav_AIReceiveHitAction.h"
#include "game/events/Tav_VellQueryEvents.h"

namespace {

using EnemyTest::EnemyFixture;

// Each test configures one reaction template, spawns a hero and an enemy, lets them settle,
// punches, and then reads the running action, the physics or the collected rewards. The reaction
// is installed before the enemy is spawned, and the fixture's enemy and component pointers then
// refer to the newest enemy. Time is counted in frames of a sixtieth of a second, so 12 frames
// make 0.2 s.
class HitReactionsTest : public EnemyFixture {
 protected:
  /// The enemy with one reaction for every hit.
  void onlyReaction(ORV::AIAction_Template* action) {
    // With the list emptied first, the added entry is the only candidate, so the choice of
    // reaction cannot vary with the hit.
    m_receiveHit->m_reactions.clear();
    addReaction({}, 0xFFFFFFFFu, 1, 1, "hit", action);
  }
  // Null when the behaviour has no current action or one of another type, which is why tests
  // assert the result after a punch before using it.
  ORV::Tav_AIReceiveHitAction* reaction() const {
    return dynamic_cast<ORV::Tav_AIReceiveHitAction*>(
        m_component->getReceiveHitBehavior()->getCurrentAction());
  }
  // The cast is unchecked: it relies on the enemy's template carrying this physics type.
  ORV::StickToPolylinePhysComponent* physics() const {
    return static_cast<ORV::StickToPolylinePhysComponent*>(m_enemy->getStickToPolylinePhysComponent());
  }
  float gravity() const {
    return static_cast<ORV::StickToPolylinePhysComponent*>(m_enemy->getStickToPolylinePhysComponent())
        ->getGravityMultiplier();
  }
};

TEST_F(HitReactionsTest, anEnemyHitFromBehindTurnsToItsAttackerOnce) {
  struct Case {
    const char* name;
    std::int32_t turn;
    float randomImpulse;
    bool flippedAfter;
  };
  const Case cases[] = {
      {"turning", 1, 0.0f, true},
      {"not turning", 0, 0.0f, false},
      // the random cone does not turn it back the other way
      {"turning, with a random impulse", 1, 300.0f, true},
  };
  float x = -12.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* normal = new ORV::Tav_AIGround_ReceiveNormalHitAction_Template();
    normal->m_turnToAttacker = c.turn;
    normal->m_randomImpulse = c.randomImpulse;
    onlyReaction(normal);
    // The hero stands 2 to the left of an enemy that is set unflipped below, so the punch comes
    // from behind and turning means ending up flipped.
    ORV::Actor* hero = spawnHero({x - 2.0f, 0.5f, 0.0f});
    spawnEnemy({x, 0.5f, 0.0f});
    x += 8.0f;
    frames(3);
    m_enemy->setFlipped(false);
    punch(hero->getHandle(), 0);
    ASSERT_NE(reaction(), nullptr);
    // Still true in the rows where the enemy has already turned, so the answer describes the
    // moment of the hit and not the present facing.
    EXPECT_TRUE(reaction()->isHitFromBehind());
    EXPECT_EQ(m_enemy->isFlipped(), c.flippedAfter);
  }
}

TEST_F(HitReactionsTest, aRadialPunchHitsAwayFromWhereItStruck) {
  onlyReaction(new ORV::Tav_AIGround_ReceiveNormalHitAction_Template());
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  const ORV::Vector3 pos = m_enemy->getPos();
  ORV::PunchStim stim;
  stim.setSender(hero->getHandle());
  // Struck 2 to the left at the enemy's own height, so the way from there to the enemy is (2, 0),
  // normalized to (1, 0). The stim's own direction points up and must be ignored.
  stim.m_position = ORV::Vector2(pos.x - 2.0f, pos.y);
  stim.m_direction = ORV::Vector2(0.0f, 1.0f);
  stim.m_radialDirection = 1;
  m_enemy->onEvent(&stim);
  ASSERT_NE(reaction(), nullptr);
  EXPECT_NEAR(reaction()->getHitDirection().x, 1.0f, 1e-5f);
  EXPECT_NEAR(reaction()->getHitDirection().y, 0.0f, 1e-5f);
}

TEST_F(HitReactionsTest, theReactionsRewardComesWithEveryHitByThePlayerOnly) {
  // The template owns this event, so it is deleted and then nulled to leave no dangling pointer.
  // Without it, only the reaction's reward can add to the count.
  delete m_ai.m_rewardEvent;
  m_ai.m_rewardEvent = nullptr;
  m_receiveHit->m_recentHitTime = 5.0f;
  auto* normal = new ORV::Tav_AIGround_ReceiveNormalHitAction_Template();
  normal->m_rewardEvent = vellReward(1);
  onlyReaction(normal);
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  ORV::Actor* other = spawn("hero.act", {3.0f, 0.5f, 0.0f}, "not the player");
  spawnEnemy();
  // Enough health that none of the four punches kills the enemy, which would end the reactions
  // being counted.
  m_component->m_health = 1000;
  frames(3);
  for (int i = 0; i < 3; ++i) punch(hero->getHandle(), 0);
  EXPECT_EQ(m_rewards.m_rewards.size(), 3u);
  punch(other->getHandle(), 0);
  EXPECT_EQ(m_rewards.m_rewards.size(), 3u);
}

// The spawn pool's loaded prototype of an enemy is no enemy of the level: its reward Vells are not
// the level's to count.
TEST_F(HitReactionsTest, aReactionCountsItsVellsOnlyOutsideTheSpawnPool) {
  auto* normal = reactionOnTimer();
  normal->m_rewardEvent = vellReward(3);
  onlyReaction(normal);
  // Takes any actor, because the prototype is not the fixture's enemy. The expectation on the cast
  // does not stop the lambda, hence the null check after it. One query goes through all reaction
  // actions, so its count is their sum.
  const auto vellsOf = [](ORV::Actor& enemy) {
    auto* ai = dynamic_cast<ORV::Tav_GroundEnemyAIComponent*>(enemy.findAIComponent());
    EXPECT_NE(ai, nullptr);
    ORV::Tav_EventQueryVellCount query;
    if (ai != nullptr && ai->getReceiveHitBehavior() != nullptr) {
      for (ORV::AIAction* action : ai->getReceiveHitBehavior()->getReactionActions()) action->onEvent(&query);
    }
    return query.m_count;
  };
  EXPECT_EQ(vellsOf(*spawnEnemy()), 3u);

  std::uint32_t entry = ORV::SpawnPool::kNoEntry;
  ASSERT_TRUE(ORV::SpawnPool::registerWithGroup(nullptr, entry, ORV::FilePath::fromCString("enemy.act")));
  ORV::Actor* prototype = ORV::Actor::fromHandle(ORV::SpawnPool::instance()->findEntry(entry)->prototype);
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(vellsOf(*prototype), 0u);
  // Gives back the entry registered above, so the prototype is not held by this test any longer.
  ORV::SpawnPool::releaseHandle(entry);
}

TEST_F(HitReactionsTest, theNormalReactionFloatsThenRampsGravityBack) {
  auto* normal = new ORV::Tav_AIGround_ReceiveNormalHitAction_Template();
  // Gravity is 0 for the first 0.3 s, then climbs to 1 over 0.2 s. At 0.4 s that gives (0.4 - 0.3)
  // / 0.2 = 0.5, and by 0.6 s the ramp has ended. One frame moves the ramp by about 0.083, so the
  // tolerance of 0.05 is less than a frame.
  normal->m_floatTime = 0.3f;
  normal->m_gravityRampTime = 0.2f;
  normal->m_floatAtOnce = 1;
  onlyReaction(normal);
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  ASSERT_FLOAT_EQ(gravity(), 1.0f);
  punch(hero->getHandle(), 0);
  frames(12);  // 0.2 s
  EXPECT_FLOAT_EQ(gravity(), 0.0f);
  frames(12);  // 0.4 s: 0.1 s into the ramp
  EXPECT_NEAR(gravity(), 0.5f, 0.05f);
  frames(12);  // 0.6 s
  EXPECT_FLOAT_EQ(gravity(), 1.0f);
}

TEST_F(HitReactionsTest, theNormalReactionWeighsTheRiseDownUntilItsHeight) {
  auto* normal = new ORV::Tav_AIGround_ReceiveNormalHitAction_Template();
  normal->m_upImpulse = 1800.0f;
  normal->m_riseHeight = 2.0f;
  normal->m_riseGravity = 5.0f;
  onlyReaction(normal);
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  const float start = m_enemy->getPos().y;
  punch(hero->getHandle(), 0);
  int checked = 0;
  for (int i = 0; i < 30; ++i) {
    // Read before the step, since the multiplier set during a frame depends on the height at its
    // start.
    const float y = m_enemy->getPos().y;
    frame();
    if (physics()->getSpeed().y <= 0.0f) break;
    // gravity for the frame follows the height it started at
    EXPECT_NEAR(gravity(), 1.0f + 5.0f * (1.0f - (y - start) / 2.0f), 1e-4f) << "frame " << i;
    ++checked;
  }
  // Guards against the loop breaking at once, which would let the test pass with nothing compared.
  EXPECT_GT(checked, 2);
}

TEST_F(HitReactionsTest, theUpperReactionRisesStraightUpWhateverTheHitsDirection) {
  auto* upper = new ORV::Tav_AIGround_ReceiveUpperHitAction_Template();
  upper->m_impulse = 600.0f;
  onlyReaction(upper);
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  const float x = m_enemy->getPos().x;
  punch(hero->getHandle(), 0);
  frames(5);
  EXPECT_GT(m_enemy->getPos().y, 0.6f);
  EXPECT_NEAR(m_enemy->getPos().x, x, 1e-4f) << "the punch went right, the rise straight up";
}

TEST_F(HitReactionsTest, anInAirReactionThatNeverLandsEndsSevenSecondsAfterItsFallBegan) {
  auto* inAir = new ORV::Tav_AIGround_ReceiveInAirHitAction_Template();
  inAir->m_hitGravity = 0.0f;
  onlyReaction(inAir);
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  // over no ground, held where it is hit
  spawnEnemy({30.0f, 5.0f, 0.0f});
  frame();
  punch(hero->getHandle(), 0);
  auto* action = dynamic_cast<ORV::Tav_AIGround_ReceiveInAirHitAction*>(reaction());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->getPhase(), ORV::Tav_AIGroundPhasedHitAction::Phase::Falling)
      << "no float: falling at once";
  // This counter hides the fixture's method of the same name, hence the explicit this-> in the
  // loops. It runs on through both loops, so the second total is also measured from the punch: 3 s
  // of falling, then 4 s of landing. The cap of 600 frames is 10 s, beyond both.
  int frame = 0;
  for (; frame < 600 && reaction() == action &&
         action->getPhase() == ORV::Tav_AIGroundPhasedHitAction::Phase::Falling;
       ++frame)
    this->frame();
  EXPECT_EQ(action->getPhase(), ORV::Tav_AIGroundPhasedHitAction::Phase::Landing);
  EXPECT_NEAR(frame * ComponentTest::kStep, 3.0f, 2.5f * ComponentTest::kStep);
  for (; frame < 600 && current() == m_component->getReceiveHitBehavior(); ++frame) this->frame();
  EXPECT_NE(current(), m_component->getReceiveHitBehavior());
  EXPECT_NEAR(frame * ComponentTest::kStep, 7.0f, 3.5f * ComponentTest::kStep);
}

TEST_F(HitReactionsTest, theEarthquakeHitsAGroundedEnemyByChanceAndOneInTheAirAlways) {
  auto* quake = new ORV::Tav_AIGround_ReceiveEarthquakeHitAction_Template();
  quake->m_groundHitChance = 0.5f;
  quake->m_upImpulse = 600.0f;
  quake->m_endOnHitTimer = 1;
  onlyReaction(quake);
  m_receiveHit->m_recentHitTime = 0.05f;
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  // Large enough for the enemy to live through all 40 punches.
  m_component->m_health = 100000;
  frames(3);
  int applied = 0;
  constexpr int kTries = 40;
  for (int i = 0; i < kTries; ++i) {
    // The chance applies only on the ground, so each try waits until the enemy has landed and is
    // roaming again; a punch in the air would always count and skew the result.
    for (int f = 0; f < 600 && !physics()->isStuck(); ++f) frame();
    frames(10);
    ASSERT_EQ(current(), m_component->getRoamBehavior());
    punch(hero->getHandle(), 0);
    auto* action = dynamic_cast<ORV::Tav_AIGround_ReceiveEarthquakeHitAction*>(reaction());
    ASSERT_NE(action, nullptr);
    applied += action->isHitApplied() ? 1 : 0;
    for (int f = 0; f < 600 && current() == m_component->getReceiveHitBehavior(); ++f) frame();
  }
  // At a chance of 0.5, 20 of 40 are expected with a standard deviation of about 3.2. The bounds
  // accept 11 to 29, roughly three deviations each way.
  EXPECT_GT(applied, kTries / 4);
  EXPECT_LT(applied, kTries * 3 / 4);
  // in the air (over no ground): every time
  for (int i = 0; i < 5; ++i) {
    // A fresh enemy each time, still unstuck after one frame. Were the chance of 0.5 applied here
    // too, all five would hit only once in 32 runs.
    spawnEnemy({30.0f + 3.0f * float(i), 5.0f, 0.0f});
    frame();
    ASSERT_FALSE(physics()->isStuck());
    punch(hero->getHandle(), 0);
    auto* action = dynamic_cast<ORV::Tav_AIGround_ReceiveEarthquakeHitAction*>(reaction());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isHitApplied());
  }
}

TEST_F(HitReactionsTest, theCameraEjectsDepthSpeedSlowsToItsMinimumAndStays) {
  auto* eject = new ORV::Tav_AIReceiveCameraEjectHitAction_Template();
  // Equal bounds leave no spread, so the depth speed is known to start at 20.
  eject->m_minSpeed = {1.0f, 1.0f, 20.0f};
  eject->m_maxSpeed = {1.0f, 1.0f, 20.0f};
  eject->m_depthDirection = 1;
  onlyReaction(eject);
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  punch(hero->getHandle(), 0);
  auto* action = dynamic_cast<ORV::Tav_AIReceiveCameraEjectHitAction*>(reaction());
  ASSERT_NE(action, nullptr);
  EXPECT_FLOAT_EQ(action->getDepthSpeed(), 20.0f);
  frames(30);  // 0.5 s
  // The speed drops by 20 per second: 10 after 0.5 s, and 7 after 0.65 s.
  EXPECT_NEAR(action->getDepthSpeed(), 10.0f, 1e-3f);
  frames(9);  // 0.65 s
  EXPECT_NEAR(action->getDepthSpeed(), 7.0f, 1e-3f);
  frames(30);
  // Another 0.5 s at that rate would have taken it below zero, so holding at 7 shows the floor.
  // That floor is separate from the minimum speed set above, whose depth part is 20.
  EXPECT_FLOAT_EQ(action->getDepthSpeed(), 7.0f);
  // it left the play plane toward the camera's other side
  EXPECT_GT(m_enemy->getPos().z, 5.0f);
}

}  // namespace
