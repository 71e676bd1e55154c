// The simple AI (default, hit reaction, death) and the fixed AI (one
// behaviour all its life).

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/core/Tav_SimpleAIComponent.h"

namespace {

using EnemyTest::EnemyFixture;
using EnemyTest::idleFor;

// The constructor fills the simple AI with its three behaviours before declaring the actor file.
// The fixed AI's test declares its own files and uses just the base fixture's helpers.
class SimpleAndFixedAITest : public EnemyFixture {
 protected:
  SimpleAndFixedAITest() {
    m_simple.m_faction = EnemyTest::kEnemyFaction;
    // A level 1 hit takes 25, so the first leaves 5 and the second kills.
    m_simple.m_health = 30;
    auto* idle = new ORV::AIPlayActionsBehavior_Template();
    idle->m_actions = {idleFor(0.0f)};
    m_simple.m_defaultBehavior = idle;
    auto* receive = new ORV::Tav_AIReceiveHitBehavior_Template();
    ORV::Tav_AIReceiveHitBehavior_Template::Reaction reaction;
    // The reaction takes ownership of the new action, and is then moved into the list, as it holds
    // that action through an owning pointer.
    reaction.action.reset(reactionOnTimer());
    reaction.action->m_animation = ORV::NameId::fromCString("hit");
    receive->m_reactions.push_back(std::move(reaction));
    receive->m_recentHitTime = 0.2f;
    m_simple.m_receiveHitBehavior = receive;
    auto* death = new ORV::AIDeathBehavior_Template();
    death->m_actions = {idleFor(0.5f)};
    m_simple.m_deathBehavior = death;
    declare("simple.act", {&m_simple, &m_stick, &m_simpleLog});
  }
  ORV::Tav_SimpleAIComponent& spawnSimple() {
    m_simpleActor = spawn("simple.act", {0.0f, 0.5f, 0.0f}, "simple");
    return component<ORV::Tav_SimpleAIComponent>(*m_simpleActor);
  }
  // Delivers the stim directly to the actor, with no physics contact. spawnSimple must have run,
  // as it sets m_simpleActor. The sender is a parameter so that a test can also pass the actor's
  // own handle.
  void hit(ORV::ObjectHandle sender, std::uint32_t level) {
    ORV::PunchStim stim;
    stim.setSender(sender);
    stim.m_level = level;
    m_simpleActor->onEvent(&stim);
  }

  ORV::Tav_SimpleAIComponent_Template m_simple;
  ComponentTest::EventLog_Template m_simpleLog;
  ORV::Actor* m_simpleActor = nullptr;
};

TEST_F(SimpleAndFixedAITest, aKillingHitPlaysTheReactionBeforeTheDeath) {
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  ORV::Tav_SimpleAIComponent& ai = spawnSimple();
  frames(2);
  ASSERT_EQ(ai.getCurrentBehavior(), ai.getDefaultBehavior());
  hit(hero->getHandle(), 1);  // 25
  EXPECT_EQ(ai.getCurrentBehavior(), ai.getReceiveHitBehavior());
  // The attacker is told of a hit that counted. The count staying at 1 below shows that the
  // ignored hit is not reported to him either.
  EXPECT_EQ(log(*hero).count(ORV::EventHitSuccessful::kClassId), 1);
  {
    SCOPED_TRACE("a second hit during the reaction is ignored");
    hit(hero->getHandle(), 1);
    EXPECT_EQ(ai.m_health, 5);
    EXPECT_EQ(log(*hero).count(ORV::EventHitSuccessful::kClassId), 1);
  }
  {
    SCOPED_TRACE("its own stim never starts a reaction");
    // Waits for the reaction to end, with a limit of 120 frames so that one that never ends fails
    // the assertion below instead of hanging the test.
    for (int i = 0; i < 120 && ai.getCurrentBehavior() != ai.getDefaultBehavior(); ++i) frame();
    ASSERT_EQ(ai.getCurrentBehavior(), ai.getDefaultBehavior());
    hit(m_simpleActor->getHandle(), 1);
    EXPECT_EQ(ai.getCurrentBehavior(), ai.getDefaultBehavior());
  }
  // 5 less 25 would be -20, but the health stops at 0. The reaction still starts, and death waits
  // until it is over.
  hit(hero->getHandle(), 1);
  EXPECT_EQ(ai.m_health, 0);
  EXPECT_EQ(ai.getCurrentBehavior(), ai.getReceiveHitBehavior());
  for (int i = 0; i < 120 && ai.getCurrentBehavior() == ai.getReceiveHitBehavior(); ++i) frame();
  EXPECT_EQ(ai.getCurrentBehavior(), ai.getDeathBehavior());
}

TEST_F(SimpleAndFixedAITest, aHealthGoneFromTheGroundLeadsToDeathAtTheNextUpdate) {
  ORV::Tav_SimpleAIComponent& ai = spawnSimple();
  frames(2);
  // Written directly, with no stim, so there is no reaction to play first and the update itself
  // has to find the empty health.
  ai.m_health = 0;
  frame();
  EXPECT_EQ(ai.getCurrentBehavior(), ai.getDeathBehavior());
}

TEST_F(SimpleAndFixedAITest, theFixedBehaviourComesBackAtEveryCheckpointReload) {
  // These templates are locals whose addresses go into the actor files, so the actors made from
  // them must be gone before the test returns.
  ORV::Tav_FixedAIComponent_Template fixed;
  auto* idle = new ORV::AIPlayActionsBehavior_Template();
  idle->m_actions = {idleFor(0.0f)};
  fixed.m_behavior = idle;
  ORV::Tav_FixedAIComponent_Template empty;
  declare("fixed.act", {&fixed});
  declare("empty.act", {&empty});
  ORV::Actor* actor = spawn("fixed.act");
  auto& ai = component<ORV::Tav_FixedAIComponent>(*actor);
  ASSERT_NE(ai.getFixedBehavior(), nullptr);
  // Checked before any frame: the behaviour is already running once the actor has spawned.
  EXPECT_EQ(ai.getCurrentBehavior(), ai.getFixedBehavior());
  auto* other = new ORV::AIPlayActionsBehavior_Template();
  // The template behind this behaviour stays with the test, which deletes it at the end.
  ORV::AIBehavior* extern_ = ai.addExternBehavior(other);
  ai.switchBehavior(extern_);
  ASSERT_EQ(ai.getCurrentBehavior(), extern_);
  ai.onCheckpointLoaded();
  EXPECT_EQ(ai.getCurrentBehavior(), ai.getFixedBehavior());

  ORV::Actor* none = spawn("empty.act");
  auto& emptyAI = component<ORV::Tav_FixedAIComponent>(*none);
  // Without a behaviour in the template there is nothing to start, and the frames that follow must
  // cope with a null current behaviour.
  EXPECT_EQ(emptyAI.getCurrentBehavior(), nullptr);
  frames(2);
  EXPECT_EQ(emptyAI.getCurrentBehavior(), nullptr);
  // The scene goes first, because the fixed AI still has a behaviour made from other. Deleting
  // other earlier would leave that behaviour with a dangling template.
  m_scene.reset();
  delete other;
}

}  // namespace
