// The ground enemy's attack with a real punch: its attack behaviour plays the
// punch action, which at its animation's hit marker queues a punch stim with
// the action's shape placed in front of the enemy; the stims manager delivers
// it to what the shape touches, on behalf of the actor the enemy hits for.
// The polyline punch: a polygon taken from the attack's animation polyline,
// aimed across it, hits each target once however many phantoms it touches,
// and the same target again only after its re-hit delay.
// And the look-at behaviour: an idle enemy notices the hero within its radius,
// turns to him and watches him, plays its close action when he comes near,
// and goes back to idle once he has stayed away.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "EnemyFixture.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/gameplay/StimsManager.h"
#include "game/ai/core/Tav_AILookatBehavior.h"
#include "game/ai/core/Tav_AIPerformHitAction.h"
#include "game/ai/core/Tav_SimpleAIComponent.h"
#include "game/events/PunchStim.h"

namespace {

class PerformHitTest : public EnemyTest::EnemyFixture {
 protected:
  PerformHitTest() {
    auto* punch = new ORV::Tav_AIPerformHitPunchAction_Template();
    punch->m_animation = ORV::NameId::fromCString("attack");
    punch->m_hitLevel = 2;
    punch->m_punchHitType = static_cast<std::int32_t>(ORV::PunchHitType::Uppercut);
    delete punch->m_punchShape;
    punch->m_punchShape = new ORV::PhysShapeCircle(0.4f);
    punch->m_punchOffset = ORV::Vector2(1.0f, 0.5f);
    auto* attack = static_cast<ORV::AIPlayActionsBehavior_Template*>(m_ai.m_attackBehavior);
    for (ORV::AIAction_Template* action : attack->m_actions) delete action;
    attack->m_actions = {punch};
    // what the punch may touch: a phantom that keeps the stims it receives
    m_targetPhantom.m_shape = new ORV::PhysShapeCircle(0.3f);
    m_targetPhantom.m_collisionMask = 2;
    declare("target.act", {&m_targetPhantom, &m_targetLog});
  }

  /// The attack's animation reaches its hit marker.
  void hitMarker() {
    ORV::AnimGameplayEvent marker;
    marker.setSender(m_enemy->getHandle());
    marker.m_name = ORV::NameId(0xd72b73e9u);
    m_enemy->onEvent(&marker);
  }
  /// The punches a target received, in order.
  const std::vector<ORV::PunchStim>& punchesOf(const ORV::Actor& target) {
    return m_punches[target.getHandle().value()];
  }
  ORV::Actor* spawnTarget(ORV::Vector3 pos) {
    ORV::Actor* target = spawn("target.act", pos, "target");
    const std::uint32_t handle = target->getHandle().value();
    log(*target).m_onEvent = [this, handle](ORV::Event& event) {
      if (auto* punch = dynamic_cast<ORV::PunchStim*>(&event)) {
        m_punches[handle].push_back(*punch);
        m_punches[handle].back().m_shape = nullptr;
      }
    };
    return target;
  }

  ORV::PhantomComponent_Template m_targetPhantom;
  ComponentTest::EventLog_Template m_targetLog;
  std::map<std::uint32_t, std::vector<ORV::PunchStim>> m_punches;
};

TEST_F(PerformHitTest, thePunchHitsWhatItsShapeTouchesInFrontOfTheEnemyAtItsMarker) {
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "facing left" : "facing right");
    m_punches.clear();
    spawnEnemy({0.0f, 0.5f, 0.0f});
    m_enemy->setFlipped(flipped);
    const float ahead = flipped ? -1.0f : 1.0f;
    ORV::Actor* front = spawnTarget({ahead * 1.0f, 1.0f, 0.0f});
    ORV::Actor* behind = spawnTarget({-ahead * 1.0f, 1.0f, 0.0f});
    refreshBodies();
    m_component->startAttack();
    ASSERT_EQ(current(), m_component->getAttackBehavior());
    frames(2);
    engine.stims().updateStims(ComponentTest::kStep);
    EXPECT_TRUE(punchesOf(*front).empty()) << "no hit before the marker";
    // the actor it hits for is credited with the hit
    ORV::EventSetOriginalSender original;
    original.setSender(m_enemy->getHandle());
    original.m_originalSender = front->getHandle().value();
    m_enemy->onEvent(&original);
    hitMarker();
    frame();
    refreshBodies();
    engine.stims().updateStims(ComponentTest::kStep);
    ASSERT_EQ(punchesOf(*front).size(), 1u);
    EXPECT_TRUE(punchesOf(*behind).empty());
    const ORV::PunchStim& punch = punchesOf(*front).front();
    EXPECT_EQ(punch.getSender(), m_enemy->getHandle());
    EXPECT_EQ(punch.m_level, 2u);
    EXPECT_EQ(punch.m_hitType, static_cast<std::int32_t>(ORV::PunchHitType::Uppercut));
    EXPECT_EQ(punch.m_faction, static_cast<std::int32_t>(EnemyTest::kEnemyFaction));
    EXPECT_EQ(punch.m_hitter, front->getHandle());
    EXPECT_NEAR(punch.m_direction.x, ahead, 1e-5f);
    EXPECT_NEAR(punch.m_position.x, ahead * 1.0f, 1e-5f);
    EXPECT_NEAR(punch.m_position.y, 1.0f, 1e-5f);
    m_scene = std::make_unique<ORV::Scene>();
    m_order.clear();
  }
}

class PolylinePunchTest : public PerformHitTest {
 protected:
  PolylinePunchTest() {
    auto* punch = new ORV::Tav_AIPerformHitPolylinePunchAction_Template();
    punch->m_animation = ORV::NameId::fromCString("attack");
    punch->m_hitLevel = 1;
    auto* attack = static_cast<ORV::AIPlayActionsBehavior_Template*>(m_ai.m_attackBehavior);
    for (ORV::AIAction_Template* action : attack->m_actions) delete action;
    attack->m_actions = {punch};
    // a target of two phantoms
    m_secondPhantom.m_shape = new ORV::PhysShapeCircle(0.3f);
    m_secondPhantom.m_collisionMask = 2;
    declare("target.act", {&m_targetPhantom, &m_secondPhantom, &m_targetLog});
  }
  /// The attack's animation polyline fires marker with its world points.
  void polylineMarker(ORV::NameId marker, const std::vector<ORV::Vector2>& points) {
    ORV::AnimPolylineEvent event;
    event.setSender(m_enemy->getHandle());
    event.m_name = marker;
    event.m_points = points.data();
    event.m_pointCount = static_cast<std::uint32_t>(points.size());
    m_enemy->onEvent(&event);
  }
  ORV::Tav_AIPerformHitPolylinePunchAction* action() const {
    return dynamic_cast<ORV::Tav_AIPerformHitPolylinePunchAction*>(current()->getCurrentAction());
  }

  ORV::PhantomComponent_Template m_secondPhantom;
};

TEST_F(PolylinePunchTest, itAimsAcrossThePolylineAndHitsATargetOncePerRehitDelay) {
  const ORV::NameId direction(0xf412692bu);
  const ORV::NameId hit(0xd72b73e9u);
  // a square around the target at (1, 1), clockwise
  const std::vector<ORV::Vector2> around = {{0.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}};
  spawnEnemy({0.0f, 0.5f, 0.0f});
  ORV::Actor* target = spawnTarget({1.0f, 1.0f, 0.0f});
  refreshBodies();
  m_component->startAttack();
  frames(2);
  ASSERT_NE(action(), nullptr);
  // aimed across the polyline: down, then right, so up and right
  polylineMarker(direction, {{0.5f, 1.5f}, {0.5f, 0.5f}, {1.5f, 0.5f}});
  const float d = std::sqrt(0.5f);
  EXPECT_NEAR(action()->getPunchDirection().x, d, 1e-5f);
  EXPECT_NEAR(action()->getPunchDirection().y, d, 1e-5f);
  // a direction set from outside holds against the next direction marker
  ORV::EventSetDirection set;
  set.m_direction = ORV::Vector2(0.0f, -1.0f);
  m_enemy->onEvent(&set);
  polylineMarker(direction, around);
  EXPECT_EQ(action()->getPunchDirection(), ORV::Vector2(0.0f, -1.0f));

  // both phantoms touched: one stim with both contacts
  refreshBodies();
  polylineMarker(hit, around);
  frame();
  ASSERT_EQ(punchesOf(*target).size(), 1u);
  EXPECT_EQ(punchesOf(*target)[0].m_contacts.m_count, 2u);
  EXPECT_EQ(punchesOf(*target)[0].m_level, 1u);
  EXPECT_EQ(punchesOf(*target)[0].m_direction, ORV::Vector2(0.0f, -1.0f));
  // again at once: refused until the 0.3 s have run out
  int frame = 0;
  for (; frame < 30 && punchesOf(*target).size() == 1; ++frame) {
    polylineMarker(hit, around);
    this->frame();
  }
  ASSERT_EQ(punchesOf(*target).size(), 2u);
  EXPECT_NEAR((frame + 1) * ComponentTest::kStep, 0.3f, 2.5f * ComponentTest::kStep);
}

class LookatTest : public EnemyTest::EnemyFixture {
 protected:
  LookatTest() {
    m_simple.m_faction = EnemyTest::kEnemyFaction;
    m_simple.m_health = 30;
    m_lookat = new ORV::Tav_AILookatBehavior_Template();
    m_lookat->m_idleAction = EnemyTest::idleFor(0.0f, "idle");
    m_lookat->m_watchAction = EnemyTest::idleFor(0.0f, "watch");
    m_lookat->m_closeAction = EnemyTest::idleFor(0.3f, "close");
    m_simple.m_defaultBehavior = m_lookat;
    declare("watcher.act", {&m_simple, &m_stick, &m_simpleLog});
  }
  ORV::NameId playing() const {
    const ORV::AIAction* action = m_behavior->getCurrentAction();
    return action != nullptr ? action->getTemplate()->m_animation : ORV::NameId();
  }

  ORV::Tav_SimpleAIComponent_Template m_simple;
  ORV::Tav_AILookatBehavior_Template* m_lookat = nullptr;
  ComponentTest::EventLog_Template m_simpleLog;
  ORV::AIBehavior* m_behavior = nullptr;
};

TEST_F(LookatTest, anEnemyNoticesTheHeroTurnsToHimActsWhenHeIsCloseAndForgetsHimAway) {
  ORV::Actor* hero = spawnHero({-3.0f, 0.5f, 0.0f});
  ORV::Actor* watcher = spawn("watcher.act", {0.0f, 0.5f, 0.0f}, "watcher");
  m_behavior = component<ORV::Tav_SimpleAIComponent>(*watcher).getDefaultBehavior();
  ASSERT_NE(m_behavior, nullptr);
  frame();
  // behind it within the notice radius (5): it turns round and watches
  EXPECT_EQ(playing(), ORV::NameId::fromCString("watch"));
  EXPECT_TRUE(watcher->isFlipped());
  // within the close radius (1.8): the close action, then a cooldown
  hero->setPos({-1.0f, 0.5f, 0.0f});
  frame();
  EXPECT_EQ(playing(), ORV::NameId::fromCString("close"));
  frames(25);
  EXPECT_EQ(playing(), ORV::NameId::fromCString("watch"));
  EXPECT_GT(static_cast<ORV::Tav_AILookatBehavior*>(m_behavior)->getCooldown(), 0.0f);
  // away past the notice radius: idle once the lose time (0.5 s) has run
  hero->setPos({-8.0f, 0.5f, 0.0f});
  frames(20);
  EXPECT_EQ(playing(), ORV::NameId::fromCString("watch"));
  frames(15);
  EXPECT_EQ(playing(), ORV::NameId::fromCString("idle"));
}

}  // namespace
