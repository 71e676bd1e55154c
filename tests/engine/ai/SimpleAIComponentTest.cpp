// The simple AI component: a hostile hit enters the receive-hit behaviour,
// whose end resumes the default one; a hit that empties the health leads to
// the death behaviour at the next update; hits it must not react to; resets
// during death; and the generic AI's start without a usable behaviour.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ai/AIDeathBehavior.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIPerformHitAction.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/ai/AIReceiveHitAction.h"
#include "engine/ai/AIReceiveHitBehavior.h"
#include "engine/ai/SimpleAIComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/gameplay/FactionManager.h"

namespace {

ORV::AIIdleAction_Template* idleFor(float seconds) {
  auto* t = new ORV::AIIdleAction_Template();
  t->m_minDuration = seconds;
  t->m_maxDuration = seconds;
  return t;
}

class SimpleAIComponentTest : public ComponentTest::ComponentFixture {
 protected:
  SimpleAIComponentTest() {
    // faction 1 reacts to hits of factions 0 and 2, not to its own
    engine.factions().setTable({{0, 0, 0}, {6, 0, 7}, {0, 7, 0}});
    m_ai.m_faction = 1;
    m_ai.m_health = 30;
    auto* idle = new ORV::AIPlayActionsBehavior_Template();
    idle->m_actions = {idleFor(0.0f)};  // lasts until switched away
    m_ai.m_behavior = idle;
    m_ai.m_receiveHitBehavior = new ORV::AIReceiveHitBehavior_Template();
    auto* death = new ORV::AIDeathBehavior_Template();
    death->m_actions = {idleFor(0.5f)};
    m_ai.m_deathBehavior = death;
    declare("enemy.act", {&m_ai});
    declare("attacker.act", {&m_logTemplate});
    m_attacker = spawn("attacker.act");
    m_enemy = spawn("enemy.act");
    m_component = &component<ORV::SimpleAIComponent>(*m_enemy);
  }

  /// A hit of `level` by sender with faction (-1: the sender's).
  void hit(ORV::ObjectHandle sender, std::uint32_t level, std::int32_t faction = 0) {
    ORV::HitStim stim;
    stim.setSender(sender);
    stim.m_level = level;
    stim.m_faction = faction;
    m_enemy->onEvent(&stim);
  }
  ORV::AIBehavior* current() const { return m_component->getCurrentBehavior(); }
  int successes() { return log(*m_attacker).count(ORV::EventHitSuccessful::kClassId); }

  ORV::SimpleAIComponent_Template m_ai;
  /// Templates outlive the scene's actors.
  ORV::SimpleAIComponent_Template m_other;
  ORV::Actor* m_attacker = nullptr;
  ORV::Actor* m_enemy = nullptr;
  ORV::SimpleAIComponent* m_component = nullptr;
};

TEST_F(SimpleAIComponentTest, hitThenReceiveHitThenDefaultThenDeath) {
  ORV::AIBehavior* const defaultBehavior = m_component->getDefaultBehavior();
  ASSERT_NE(defaultBehavior, nullptr);
  ASSERT_NE(m_component->getReceiveHitBehavior(), nullptr);
  ASSERT_NE(m_component->getDeathBehavior(), nullptr);
  // death, receive-hit, default
  ASSERT_EQ(m_component->getBehaviors().size(), 3u);
  EXPECT_EQ(m_component->getBehaviors()[0], m_component->getDeathBehavior());
  EXPECT_EQ(current(), defaultBehavior);

  hit(m_attacker->getHandle(), 1);  // 25
  EXPECT_EQ(current(), m_component->getReceiveHitBehavior());
  EXPECT_EQ(m_component->m_health, 5);
  EXPECT_EQ(successes(), 1);
  hit(m_attacker->getHandle(), 1);  // ignored while the reaction runs
  EXPECT_EQ(m_component->m_health, 5);
  EXPECT_EQ(successes(), 1);

  frame();
  EXPECT_EQ(current(), defaultBehavior);

  hit(m_attacker->getHandle(), 3);  // 100: the health is gone
  EXPECT_EQ(m_component->m_health, 0);
  EXPECT_EQ(current(), m_component->getReceiveHitBehavior());
  frame();
  EXPECT_EQ(current(), m_component->getDeathBehavior());
  hit(m_attacker->getHandle(), 1);  // the dead take no more hits
  EXPECT_EQ(successes(), 2);

  // a reset leaves death for the default behaviour, but the health stays gone
  ORV::EventReset reset;
  m_enemy->onEvent(&reset);
  EXPECT_EQ(current(), defaultBehavior);
  frame();
  EXPECT_EQ(current(), m_component->getDeathBehavior());

  for (int i = 0; i < 40; ++i) frame();
  EXPECT_FALSE(m_enemy->isRunning());  // the death behaviour paused the actor
}

TEST_F(SimpleAIComponentTest, hitsItMustNotReactToAreIgnored) {
  struct Case {
    const char* name;
    ORV::ObjectHandle sender;
    std::int32_t faction;
  };
  const Case cases[] = {
      {"its own stim", m_enemy->getHandle(), 0},
      {"a faction it does not react to", m_attacker->getHandle(), 1},
      {"a sender that no longer resolves", ORV::ObjectHandle(0x7fff0001u), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hit(c.sender, 3, c.faction);
    EXPECT_EQ(current(), m_component->getDefaultBehavior());
    EXPECT_EQ(m_component->m_health, 30);
    EXPECT_EQ(successes(), 0);
  }
}

TEST_F(SimpleAIComponentTest, aReceiveHitEntryOfAnotherKindIsDroppedAndHitsAreIgnored) {
  ORV::SimpleAIComponent_Template& other = m_other;
  other.m_faction = 1;
  other.m_receiveHitBehavior = new ORV::AIPlayActionsBehavior_Template();
  declare("other.act", {&other});
  ORV::Actor* actor = spawn("other.act");
  auto& ai = component<ORV::SimpleAIComponent>(*actor);
  EXPECT_EQ(ai.getReceiveHitBehavior(), nullptr);
  EXPECT_TRUE(ai.getBehaviors().empty());
  EXPECT_EQ(ai.getCurrentBehavior(), nullptr);  // no default behaviour: nothing starts
  ORV::HitStim stim;
  stim.setSender(m_attacker->getHandle());
  stim.m_level = 3;
  actor->onEvent(&stim);
  EXPECT_EQ(ai.m_health, 100);
  EXPECT_EQ(successes(), 0);
}

}  // namespace
