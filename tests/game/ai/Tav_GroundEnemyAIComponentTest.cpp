// The ground enemy: punches charge the damage of their level and pick the
// reaction row by hit type and survival, the first hit of a life earns one
// reward for the attacker and a relayed hit credits the first attacker;
// dangerous ground and the death region kill; a hero is hurt only when he
// still touches the enemy at the next contact test; refused punches during a
// reaction; a template member of the wrong kind is dropped with a log line
// naming the file; a reacting enemy marks its avoidance record; crushes.

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/fx/FXControllerComponent.h"
#include "game/ai/core/Tav_AIHitWallBehavior.h"
#include "game/ai/core/Tav_AISleepBehavior.h"
#include "game/ai/core/Tav_AvoidanceComponent.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/rules/AvoidanceManager.h"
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

// The hero's crush: a hurting one takes the level-0 damage and earns his
// reward, a harmless one neither; either starts the crushed behaviour, whose
// marker kills the enemy under a hero of normal size.
TEST_F(GroundEnemyTest, aCrushStartsTheCrushedBehaviourWhoseMarkerKills) {
  auto* crushed = new ORV::AIPlayActionsBehavior_Template();
  crushed->m_actions = {EnemyTest::idleFor(5.0f, "crushed")};
  m_ai.m_crushedBehavior = crushed;
  spawnHero({-3.0f, 0.5f, 0.0f});
  struct Case {
    const char* name;
    std::uint32_t hurt;
    std::int32_t healthAfter;
    std::size_t rewards;
  };
  float x = -10.0f;
  for (const Case& c : {Case{"harmless", 0, 100, 0}, Case{"hurting", 1, 95, 1}}) {
    SCOPED_TRACE(c.name);
    m_rewards.m_rewards.clear();
    spawnEnemy({x, 0.5f, 0.0f});
    x += 10.0f;
    frames(3);
    ORV::EventCrushed crush;
    crush.setSender(m_hero->getHandle());
    crush.m_words[0] = c.hurt;
    m_enemy->onEvent(&crush);
    EXPECT_EQ(m_component->m_health, c.healthAfter);
    EXPECT_EQ(m_rewards.m_rewards.size(), c.rewards);
    EXPECT_EQ(current(), m_component->getCrushedBehavior());
    frames(2);
    EXPECT_EQ(current(), m_component->getCrushedBehavior());
    ORV::AnimGameplayEvent marker;
    marker.setSender(m_enemy->getHandle());
    marker.m_name = NameId(0x47a4bb62u);
    m_enemy->onEvent(&marker);
    EXPECT_EQ(current(), m_component->getDeathBehavior());
  }
}

// Its effects play on the material it walks on, none in the air.
TEST_F(GroundEnemyTest, itsEffectsDefaultToTheMaterialItWalksOn) {
  ORV::FXControllerComponent_Template fx;
  declare("enemy.act", {&m_ai, &m_stick, &m_phantom, &m_enemyLog, &fx});
  setGroundMaterial(0);
  spawnEnemy();
  frames(3);
  const NameId walked = component<ORV::FXControllerComponent>(*m_enemy).getDefaultMaterial();
  EXPECT_TRUE(walked.isValid());
  EXPECT_EQ(walked, m_ground.getEdgeAt(0).m_gameMaterial);
  // over no ground
  spawnEnemy({30.0f, 5.0f, 0.0f});
  frames(3);
  EXPECT_FALSE(component<ORV::FXControllerComponent>(*m_enemy).getDefaultMaterial().isValid());
}

// An edge pushed through the enemy (a platform closing on it) crushes it dead.
TEST_F(GroundEnemyTest, anEnemyPressedIntoTheTerrainDies) {
  spawnHero({-6.0f, 0.5f, 0.0f});
  spawnEnemy();
  frames(3);
  ASSERT_EQ(current(), m_component->getRoamBehavior());
  const float x = m_enemy->getPos().x;
  ORV::PolyLine press;
  PhysicsTest::setPoints(press, {{x - 1.0f, 0.4f}, {x + 1.0f, 0.6f}});
  press.createBody(false);
  press.activateCollision();
  refreshBodies();
  frame();
  EXPECT_EQ(current(), m_component->getDeathBehavior());
  m_scene.reset();
}

// Its avoidance record is marked active while a reaction runs, and left unmarked after.
TEST_F(GroundEnemyTest, aReactingEnemyMarksItsAvoidanceRecordUntilTheReactionEnds) {
  ORV::AvoidanceManager registry;
  ORV::Tav_AvoidanceComponent_Template avoidance;
  declare("enemy.act", {&m_ai, &m_stick, &m_phantom, &m_enemyLog, &avoidance});
  spawnHero({-3.0f, 0.5f, 0.0f});
  spawnEnemy();
  component<ORV::Tav_AvoidanceComponent>(*m_enemy).onActivated();
  frames(3);
  const auto active = [&]() -> std::int64_t {
    for (const auto& record : registry.getRecords()) {
      if (record->key == std::int32_t(m_enemy->getHandle().value())) return record->active;
    }
    ADD_FAILURE() << "no record";
    return -1;
  };
  EXPECT_EQ(active(), 0);
  punch(m_hero->getHandle(), 0);
  frames(1);
  EXPECT_EQ(active(), 1);
  for (int i = 0; i < 600 && current() != m_component->getRoamBehavior(); ++i) frame();
  ASSERT_EQ(current(), m_component->getRoamBehavior());
  frames(1);
  EXPECT_EQ(active(), 0);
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
