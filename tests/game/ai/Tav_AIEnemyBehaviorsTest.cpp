// The death, hit-wall and sleep behaviours of the ground enemy: the death
// reward grows with the level of the killing hit and goes to the attacker; a
// punched enemy sticks to a wall with a walkable run (at its end when the run
// is short), its feet on the rock, and leaves at once when the run is too
// short; its flight is judged by the speed the block reports; a sleeping enemy
// wakes on a trigger only when it listens to them.

#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"
#include "engine/events/EventTrigger.h"
#include "game/ai/core/Tav_AIHitWallBehavior.h"
#include "game/ai/core/Tav_AISleepBehavior.h"

namespace {

using EnemyTest::EnemyFixture;

class EnemyBehaviorsTest : public EnemyFixture {
 protected:
  ORV::StickToPolylinePhysComponent& physics() const {
    return *static_cast<ORV::StickToPolylinePhysComponent*>(m_enemy->getStickToPolylinePhysComponent());
  }
};

TEST_F(EnemyBehaviorsTest, theDeathRewardGrowsWithTheKillingLevel) {
  delete m_ai.m_rewardEvent;
  m_ai.m_rewardEvent = nullptr;
  m_death->m_rewardEvent = vellReward(1);
  struct Case {
    const char* name;
    std::uint32_t level;
    std::int32_t health;
    std::vector<std::uint32_t> counts;
    int rewards;
    std::uint32_t count;
  };
  const Case cases[] = {
      {"level 2", 2, 50, {0, 1, 2, 4}, 1, 2},
      {"level 3", 3, 100, {0, 1, 2, 4}, 1, 4},
      {"a level beyond the list", 3, 100, {0, 1, 2}, 0, 0},
  };
  float x = -12.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_death->m_rewardCountByLevel = c.counts;
    m_rewards.m_rewards.clear();
    ORV::Actor* hero = spawnHero({x - 2.0f, 0.5f, 0.0f});
    spawnEnemy({x, 0.5f, 0.0f});
    x += 8.0f;
    m_component->m_health = c.health;
    frames(3);
    punch(hero->getHandle(), c.level);
    EXPECT_EQ(m_component->m_health, 0);
    for (int i = 0; i < 600 && current() != m_component->getDeathBehavior(); ++i) frame();
    ASSERT_EQ(current(), m_component->getDeathBehavior());
    ASSERT_EQ(static_cast<int>(m_rewards.m_rewards.size()), c.rewards);
    if (c.rewards == 0) continue;
    EXPECT_EQ(m_rewards.m_rewards[0].count, c.count);
    EXPECT_EQ(m_rewards.m_rewards[0].receiver, hero->getHandle());
    // the dead enemy is paused once its death has played
    frames(60);
    EXPECT_FALSE(m_enemy->isRunning());
  }
}

TEST_F(EnemyBehaviorsTest, aPunchedEnemySticksToAWallWithAWalkableRun) {
  auto* hitWall = new ORV::Tav_AIHitWallBehavior_Template();
  hitWall->m_hitWallAction = EnemyTest::idleFor(0.5f, "wall");
  m_ai.m_hitWallBehavior = hitWall;
  // walls going up from the ground: 0.3 (too short), 0.7 (short) and 2 high
  ORV::PolyLine walls[3];
  const float heights[3] = {0.3f, 0.7f, 2.0f};
  for (int i = 0; i < 3; ++i) {
    const float x = -10.0f + 8.0f * float(i);
    PhysicsTest::setPoints(walls[i], {{x, 0.0f}, {x, heights[i]}});
    walls[i].createBody(false);
    walls[i].activateCollision();
  }
  refreshBodies();
  struct Case {
    const char* name;
    bool accepted;
    bool sticks;
    std::uint32_t kind;
  };
  const Case cases[] = {
      {"a run shorter than the minimum", false, false, 0},
      {"a short run", true, true, ORV::Tav_AIHitWallBehavior::kShortWall},
      {"a long run", true, true, ORV::Tav_AIHitWallBehavior::kWall},
  };
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const float wallX = -10.0f + 8.0f * float(i);
    ORV::Actor* hero = spawnHero({wallX - 4.0f, 0.5f, 0.0f});
    spawnEnemy({wallX - 1.0f, 0.5f, 0.0f});
    frames(3);
    punch(hero->getHandle(), 1);
    ASSERT_EQ(current(), m_component->getReceiveHitBehavior());
    physics().setSpeed({5.0f, 0.0f});
    ORV::EventBlockedByPolyline blocked;
    blocked.m_polyline = walls[i].getHandle().value();
    blocked.m_edge = 0;
    blocked.m_vector0 = {5.0f, 0.0f};
    // it flew into the wall at the wall's top: the walkable run goes down from there
    blocked.m_vector1 = {wallX, heights[i]};
    ORV::Tav_AIHitWallBehavior* behavior = m_component->getHitWallBehavior();
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(behavior->acceptsBlockingEdge(blocked), c.accepted);
    // handed over whatever the test said: a run too short ends the behaviour at once
    behavior->setBlockingEdge(blocked);
    m_component->switchBehavior(behavior);
    if (!c.sticks) {
      EXPECT_EQ(current(), m_component->getRoamBehavior());
      EXPECT_FALSE(physics().isDisabled());
      continue;
    }
    EXPECT_EQ(current(), behavior);
    EXPECT_TRUE(physics().isDisabled());
    EXPECT_EQ(behavior->getWallKind(), c.kind);
    // a short run moves the hold to its end
    EXPECT_NEAR(behavior->getStickPoint().y,
                c.kind == ORV::Tav_AIHitWallBehavior::kShortWall ? 0.0f : heights[i], 1e-4f);
    // stood on the wall: its up is the wall's normal, off the rock to the left
    EXPECT_NEAR(-std::sin(m_enemy->getAngle()), -1.0f, 1e-4f);
    EXPECT_NEAR(std::cos(m_enemy->getAngle()), 0.0f, 1e-4f);
    for (int f = 0; f < 120 && current() == behavior; ++f) frame();
    EXPECT_EQ(current(), m_component->getRoamBehavior());
    EXPECT_FALSE(physics().isDisabled());
  }
  for (ORV::PolyLine& wall : walls) wall.clear();
}

TEST_F(EnemyBehaviorsTest, theFlightIsTheSpeedTheBlockReportsAndTheEnemyStandsOnTheCeiling) {
  auto* hitWall = new ORV::Tav_AIHitWallBehavior_Template();
  hitWall->m_hitWallAction = EnemyTest::idleFor(0.5f, "wall");
  m_ai.m_hitWallBehavior = hitWall;
  // a ceiling 3 over the ground, its edge running right to left (its walkable side faces down)
  ORV::PolyLine ceiling;
  PhysicsTest::setPoints(ceiling, {{8.0f, 3.0f}, {-8.0f, 3.0f}});
  ceiling.createBody(false);
  ceiling.activateCollision();
  refreshBodies();
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "not flipped");
    ORV::Actor* hero = spawnHero({-4.0f, 0.5f, 0.0f});
    spawnEnemy({0.0f, 0.5f, 0.0f});
    frames(3);
    punch(hero->getHandle(), 1);
    ASSERT_EQ(current(), m_component->getReceiveHitBehavior());
    ORV::Tav_AIHitWallBehavior* behavior = m_component->getHitWallBehavior();
    ASSERT_NE(behavior, nullptr);
    // as the character physics leaves it: its own speed already turned along the edge, the block
    // reporting the speed it flew in with
    physics().setSpeed({2.0f, 0.0f});
    ORV::EventBlockedByPolyline blocked;
    blocked.m_polyline = ceiling.getHandle().value();
    blocked.m_edge = 0;
    blocked.m_vector1 = {0.0f, 3.0f};
    blocked.m_vector0 = {2.0f, 0.1f};
    EXPECT_FALSE(behavior->acceptsBlockingEdge(blocked)) << "a flight along the edge is refused";
    blocked.m_vector0 = {2.0f, 14.0f};
    ASSERT_TRUE(behavior->acceptsBlockingEdge(blocked)) << "thrown up into it";
    behavior->setBlockingEdge(blocked);
    m_enemy->setFlipped(flipped);
    m_component->switchBehavior(behavior);
    ASSERT_EQ(current(), behavior);
    EXPECT_EQ(behavior->getWallKind(), ORV::Tav_AIHitWallBehavior::kCeiling);
    // upside down, its feet on the rock: its up points down, flipped or not
    EXPECT_NEAR(-std::sin(m_enemy->getAngle()), 0.0f, 1e-4f);
    EXPECT_NEAR(std::cos(m_enemy->getAngle()), -1.0f, 1e-4f);
    for (int f = 0; f < 120 && current() == behavior; ++f) frame();
    EXPECT_EQ(current(), m_component->getRoamBehavior());
    EXPECT_NEAR(m_enemy->getAngle(), 0.0f, 1e-4f) << "upright again once it lets go";
    EXPECT_EQ(m_enemy->isFlipped(), flipped);
  }
  ceiling.clear();
}

TEST_F(EnemyBehaviorsTest, aSleepingEnemyWakesOnATriggerWhenItListens) {
  for (const std::int32_t wakeOnTrigger : {0, 1}) {
    SCOPED_TRACE(wakeOnTrigger);
    auto* sleep = new ORV::Tav_AISleepBehavior_Template();
    sleep->m_sleepAction = EnemyTest::idleFor(0.0f, "sleep");
    sleep->m_wakeAction = EnemyTest::idleFor(0.3f, "wake");
    sleep->m_wakeOnTrigger = wakeOnTrigger;
    delete m_ai.m_sleepBehavior;
    m_ai.m_sleepBehavior = sleep;
    spawnEnemy({-5.0f + 10.0f * float(wakeOnTrigger), 0.5f, 0.0f});
    frames(3);
    ASSERT_EQ(current(), m_component->getSleepBehavior());
    ORV::EventTrigger trigger;
    m_enemy->onEvent(&trigger);
    frames(60);
    EXPECT_EQ(current(),
              wakeOnTrigger != 0 ? m_component->getRoamBehavior() : m_component->getSleepBehavior());
  }
}

}  // namespace
