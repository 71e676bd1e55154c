// The ground enemy: punches charge the damage of their level and pick the
// reaction row by hit type and survival, the first hit of a life earns one
// reward for the attacker and a relayed hit credits the first attacker;
// dangerous ground and the death region kill; a hero is hurt only when he
// still touches the enemy at the next contact test; refused punches during a
// reaction; a template member of the wrong kind is dropped with a log line
// naming the file.

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "game/ai/Tav_AIHitWallBehavior.h"
#include "game/ai/Tav_AISleepBehavior.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "support/LogCapture.h"

namespace {

using EnemyTest::EnemyFixture;
using ORV::NameId;

class GroundEnemyTest : public EnemyFixture {};

TEST_F(GroundEnemyTest, aPunchTakesItsLevelsDamagePicksItsReactionAndEndsBackInTheRoam) {
  spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  ASSERT_EQ(current(), m_component->getRoamBehavior());
  struct Case {
    std::uint32_t level;
    std::int32_t hitType;
    std::int32_t healthAfter;
    const char* reaction;
  };
  // the default damage table: 5, 25, 50, 100
  const Case cases[] = {
      {0, 0, 95, "normal"},
      {1, 1, 70, "upper"},
      {2, 0, 20, "normal"},
      {3, 0, 0, "dying"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    punch(m_hero->getHandle(), c.level, c.hitType);
    EXPECT_EQ(m_component->m_health, c.healthAfter);
    EXPECT_EQ(current(), m_component->getReceiveHitBehavior());
    EXPECT_EQ(reactionAnimation(), NameId::fromCString(c.reaction));
    EXPECT_TRUE(m_component->isReceivingHit());
    // the attacker hears that his punch landed
    EXPECT_GE(log(*m_hero).count(ORV::EventHitSuccessful::kClassId), 1);
    if (c.healthAfter > 0) {
      for (int i = 0; i < 600 && current() != m_component->getRoamBehavior(); ++i) frame();
      EXPECT_EQ(current(), m_component->getRoamBehavior());
      EXPECT_FALSE(m_component->isReceivingHit());
    }
  }
  for (int i = 0; i < 600 && current() != m_component->getDeathBehavior(); ++i) frame();
  EXPECT_EQ(current(), m_component->getDeathBehavior());
}

TEST_F(GroundEnemyTest, oneRewardPerLifeForTheFirstAttackerAndARelayedHitCreditsHim) {
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  const float struckAt = m_enemy->getPos().x;
  punch(hero->getHandle(), 0);
  frames(200);
  punch(hero->getHandle(), 0);
  frames(200);
  punch(hero->getHandle(), 1);
  ASSERT_EQ(m_rewards.m_rewards.size(), 1u);
  EXPECT_EQ(m_rewards.m_rewards[0].classId, ORV::Tav_EventSpawnRewardVell::kClassId);
  EXPECT_EQ(m_rewards.m_rewards[0].receiver, hero->getHandle());
  EXPECT_FLOAT_EQ(m_rewards.m_rewards[0].position.x, struckAt);

  // a checkpoint reload revives the enemy, and its next life has a reward again,
  // this time for the first attacker a relayed hit names (not the relaying enemy)
  m_enemy->onCheckpointLoaded();
  EXPECT_EQ(m_component->m_health, 100);
  ORV::Actor* relay = spawn("hero.act", {3.0f, 0.5f, 0.0f}, "relay");
  ORV::RehitStim rehit;
  rehit.setSender(relay->getHandle());
  rehit.m_firstAttacker = hero->getHandle();
  rehit.m_level = 1;
  rehit.m_faction = static_cast<std::int32_t>(EnemyTest::kHeroFaction);
  frames(200);
  m_enemy->onEvent(&rehit);
  ASSERT_EQ(m_rewards.m_rewards.size(), 2u);
  EXPECT_EQ(m_rewards.m_rewards[1].receiver, hero->getHandle());
}

TEST_F(GroundEnemyTest, aPunchIsRelayedToTheNeighboursAsARehitCreditingTheAttacker) {
  m_receiveHit->m_propagateRehits = 1;
  m_receiveHit->m_rehitShape = new ORV::PhysShapeCircle(3.0f);
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  ORV::Actor* first = spawnEnemy({0.0f, 0.5f, 0.0f});
  ORV::Actor* second = spawn("enemy.act", {1.5f, 0.5f, 0.0f}, "neighbour");
  frames(3);
  int relayed = 0;
  ORV::ObjectHandle credited;
  log(*second).m_onEvent = [&](ORV::Event& event) {
    if (auto* rehit = dynamic_cast<ORV::RehitStim*>(&event)) {
      ++relayed;
      credited = rehit->m_firstAttacker;
    }
  };
  (void)first;
  punch(hero->getHandle(), 1);
  EXPECT_GE(relayed, 1);
  EXPECT_EQ(credited, hero->getHandle());
}

TEST_F(GroundEnemyTest, dangerousGroundAndTheDeathRegionKill) {
  {
    SCOPED_TRACE("a damaging material under its feet");
    setGroundMaterial(2);
    spawnEnemy();
    frames(4);
    EXPECT_EQ(m_component->m_health, 0);
    EXPECT_EQ(current(), m_component->getDeathBehavior());
  }
  {
    SCOPED_TRACE("immune, on a damaging material that is not upward: it lives");
    m_ai.m_immuneToEnvironmentHits = 1;
    spawnEnemy({5.0f, 0.5f, 0.0f});
    frames(4);
    EXPECT_EQ(m_component->m_health, 100);
    EXPECT_EQ(current(), m_component->getRoamBehavior());
    m_ai.m_immuneToEnvironmentHits = 0;
  }
  {
    SCOPED_TRACE("the death region");
    setGroundMaterial(0);
    ORV::PolyLine region;
    PhysicsTest::setPoints(region, {{8.0f, -1.0f}, {12.0f, -1.0f}, {12.0f, 3.0f}, {8.0f, 3.0f}}, true);
    engine.regions().addRegion(region.getHandle(), ORV::Tav_GroundEnemyAIComponent::kDeathRegion, 0.0f);
    spawnEnemy({10.0f, 0.5f, 0.0f});
    frames(2);
    EXPECT_EQ(current(), m_component->getDeathBehavior());
    engine.regions().removeRegion(region.getHandle());
  }
}

TEST_F(GroundEnemyTest, aHeroIsHurtOnlyWhenHeStillTouchesTheEnemyAtTheNextTest) {
  ORV::Actor* hero = spawnHero({0.5f, 0.5f, 0.0f});
  spawnEnemy();
  const int before = log(*hero).count(ORV::PunchStim::kClassId);
  frame();
  // the first test only notes the contact
  frame();
  int punches = log(*hero).count(ORV::PunchStim::kClassId) - before;
  EXPECT_LE(punches, 1);
  for (int i = 0; i < 3 && punches == 0; ++i) {
    frame();
    punches = log(*hero).count(ORV::PunchStim::kClassId) - before;
  }
  ASSERT_EQ(punches, 1);
  EXPECT_EQ(current(), m_component->getAttackBehavior());
  // the attack ends, the contacts are forgotten, the enemy roams again
  for (int i = 0; i < 120 && current() != m_component->getRoamBehavior(); ++i) frame();
  EXPECT_EQ(current(), m_component->getRoamBehavior());
}

TEST_F(GroundEnemyTest, anEnemyWithoutAnAttackNeverHurtsByContact) {
  delete m_ai.m_attackBehavior;
  m_ai.m_attackBehavior = nullptr;
  ORV::Actor* hero = spawnHero({0.5f, 0.5f, 0.0f});
  spawnEnemy();
  frames(10);
  EXPECT_EQ(log(*hero).count(ORV::PunchStim::kClassId), 0);
}

TEST_F(GroundEnemyTest, refusedPunchesDuringAReaction) {
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  ORV::Actor* other = spawn("enemy.act", {6.0f, 0.5f, 0.0f}, "other enemy");
  spawnEnemy();
  frames(3);
  punch(hero->getHandle(), 0);
  ASSERT_EQ(current(), m_component->getReceiveHitBehavior());
  {
    SCOPED_TRACE("a refused rehit is ignored");
    ORV::RehitStim rehit;
    rehit.setSender(other->getHandle());
    rehit.m_level = 0;
    rehit.m_faction = static_cast<std::int32_t>(EnemyTest::kHeroFaction);
    m_enemy->onEvent(&rehit);
    EXPECT_EQ(m_component->m_health, 95);
    EXPECT_EQ(current(), m_component->getReceiveHitBehavior());
  }
  {
    SCOPED_TRACE("the running attacker's punch marked to be ignored");
    ORV::PunchStim stim;
    stim.setSender(hero->getHandle());
    stim.m_level = 0;
    stim.m_ignoreWhileReacting = 1;
    m_enemy->onEvent(&stim);
    EXPECT_EQ(m_component->m_health, 95);
  }
  {
    SCOPED_TRACE("a punch of its own faction (friendly fire) is refused, and kills a reacting enemy");
    punch(other->getHandle(), 0, 0);
    ORV::PunchStim friendly;
    friendly.setSender(other->getHandle());
    friendly.m_faction = static_cast<std::int32_t>(EnemyTest::kEnemyFaction);
    m_enemy->onEvent(&friendly);
    EXPECT_EQ(m_component->m_health, 0);
    EXPECT_EQ(current(), m_component->getDeathBehavior());
  }
  ORV::Tav_EventQueryCanBeAttacked query;
  m_enemy->onEvent(&query);
  EXPECT_EQ(query.m_canBeAttacked, 0);
}

TEST_F(GroundEnemyTest, theSixthPunchOfOneReactionIsRefusedAndKills) {
  m_receiveHit->m_recentHitTime = 5.0f;
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  m_component->m_health = 1000;
  frames(3);
  for (int i = 0; i < 4; ++i) punch(hero->getHandle(), 0);
  EXPECT_EQ(m_component->getReceiveHitBehavior()->getHitCount(), 5);
  EXPECT_EQ(current(), m_component->getReceiveHitBehavior());
  punch(hero->getHandle(), 0);
  EXPECT_EQ(current(), m_component->getDeathBehavior());
}

TEST_F(GroundEnemyTest, aTemplateMemberOfTheWrongKindIsDroppedWithALineNamingTheFile) {
  ORV::Tav_GroundEnemyAIComponent_Template written;
  written.m_roamBehavior = new ORV::AIRoamingBehavior_Template();
  // a death behaviour where the receive-hit behaviour belongs, and where the sleep behaviour belongs
  written.m_receiveHitBehavior = new ORV::Tav_AIDeathBehavior_Template();
  written.m_sleepBehavior = new ORV::AIRoamingBehavior_Template();
  written.m_hitWallBehavior = new ORV::Tav_AIHitWallBehavior_Template();
  written.m_contactPushBack = 123.0f;
  const std::vector<std::uint8_t> bytes =
      ORV::writeObjectToBytes(written, ORV::SerializeFlags::kData | ORV::CSerializerObject::kFlagPolymorphic);
  TestSupport::LogCapture logs;
  ORV::Tav_GroundEnemyAIComponent_Template read;
  ORV::MemoryArchive archive(bytes.data(), bytes.size(), "enemies/crawler.act.ckd");
  ORV::CSerializerObjectBinary serializer(&archive, false);
  read.serialize(serializer, ORV::SerializeFlags::kData);
  EXPECT_FALSE(serializer.hasFailed()) << serializer.getError();
  EXPECT_NE(read.m_roamBehavior, nullptr);
  EXPECT_EQ(read.m_receiveHitBehavior, nullptr);
  EXPECT_EQ(read.m_sleepBehavior, nullptr);
  EXPECT_NE(read.m_hitWallBehavior, nullptr);
  // the rest of the file still reads
  EXPECT_FLOAT_EQ(read.m_contactPushBack, 123.0f);
  EXPECT_EQ(logs.count("enemies/crawler.act.ckd: receiveHitBehavior"), 1) << logs.all();
  EXPECT_EQ(logs.count("enemies/crawler.act.ckd: sleepBehavior"), 1) << logs.all();
}

}  // namespace
