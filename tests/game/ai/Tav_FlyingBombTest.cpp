// The flying bomb: a trigger sends it to its sender, growing on the way, then
// it hovers and burns its fuse, blinking faster and faster until it explodes;
// shots count once every 0.2 s; an enemy of its faction in its detector sets
// it off; spawned, it goes when it leaves the active area unless kept.

#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"
#include "engine/ai/AIBezierAction.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/DetectorComponent.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/enemies/Tav_AIShooterFlyingBombBehavior.h"
#include "game/events/PunchStim.h"

namespace {

// Spawns a bomb and follows it by comparing its current action with the behaviour's own fly-in,
// hover, fuse and explode actions. The helpers work on m_actor, the bomb spawned last, so
// spawnBomb comes first, and changes to the m_bomb template come before that.
class FlyingBombTest : public EnemyTest::EnemyFixture {
 protected:
  FlyingBombTest() {
    m_bombAI.m_faction = EnemyTest::kEnemyFaction;
    m_bombAI.m_health = 30;
    // A level 0 shot costs 10, so the 30 health lasts for exactly three counted shots.
    m_bombAI.m_damagePerLevel = {10, 20, 30, 40};
    m_bomb = new ORV::Tav_AIShooterFlyingBombBehavior_Template();
    auto* flyIn = new ORV::AIBezierAction_Template();
    flyIn->m_duration = 1.0f;
    m_bomb->m_flyInAction = flyIn;
    m_bomb->m_hoverAction = EnemyTest::idleFor(0.5f, "hover");
    // Fuse and explosion never run out within a test; the fuse has to be ended by m_fuseTime, a
    // shot or a detected enemy.
    m_bomb->m_fuseAction = EnemyTest::idleFor(1000.0f, "fuse");
    m_bomb->m_explodeAction = EnemyTest::idleFor(1000.0f, "explode");
    m_bomb->m_startScale = 0.5f;
    // Equal ends leave no spread, so the bomb must arrive exactly at its sender's position.
    m_bomb->m_offsetMin = m_bomb->m_offsetMax = ORV::Vector2(0.0f, 0.0f);
    m_bombAI.m_behavior = m_bomb;
    declare("bomb.act", {&m_bombAI, &m_detector, &m_bombLog});
    declare("trigger.act", {&m_triggerLog});
  }

  ORV::Actor* spawnBomb(ORV::Vector3 pos = {0.0f, 5.0f, 0.0f}) {
    m_actor = spawn("bomb.act", pos, "bomb");
    m_actor->onActivated();
    return m_actor;
  }
  // The static_cast relies on the constructor having put this behaviour type into m_bombAI.
  ORV::Tav_AIShooterFlyingBombBehavior& bomb() {
    return *static_cast<ORV::Tav_AIShooterFlyingBombBehavior*>(
        component<ORV::Tav_FixedAIComponent>(*m_actor).getFixedBehavior());
  }
  ORV::AIAction* action() { return bomb().getCurrentAction(); }
  void trigger(ORV::ObjectHandle sender) {
    ORV::EventTrigger event;
    event.setSender(sender);
    event.setActivated(true);
    m_actor->onEvent(&event);
  }
  void shoot(ORV::Actor& shooter) {
    ORV::PunchStim stim;
    stim.setSender(shooter.getHandle());
    stim.m_level = 0;
    m_actor->onEvent(&stim);
  }

  ORV::Tav_FixedAIComponent_Template m_bombAI;
  ORV::Tav_AIShooterFlyingBombBehavior_Template* m_bomb = nullptr;
  ORV::DetectorComponent_Template m_detector;
  ComponentTest::EventLog_Template m_bombLog;
  ComponentTest::EventLog_Template m_triggerLog;
  ORV::Actor* m_actor = nullptr;
};

TEST_F(FlyingBombTest, aTriggerSendsItToItsSenderGrowingOnTheWayThenItHoversAndBurnsItsFuse) {
  m_bomb->m_waitForTrigger = 1;
  spawnBomb();
  EXPECT_EQ(action(), nullptr) << "it waits for a trigger";
  // a trigger whose sender is gone is ignored
  trigger(ORV::ObjectHandle(0x7777u));
  EXPECT_EQ(action(), nullptr);

  ORV::Actor* sender = spawn("trigger.act", {10.0f, 2.0f, 0.0f}, "trigger");
  trigger(sender->getHandle());
  ASSERT_EQ(action(), bomb().getFlyIn());
  EXPECT_EQ(bomb().getTarget(), sender->getHandle());
  EXPECT_FLOAT_EQ(m_actor->getScale().x, 0.5f);
  // Half of the 60 frame flight: 0.5 + 0.5 * 0.5 = 0.75.
  frames(30);
  EXPECT_NEAR(m_actor->getScale().x, 0.75f, 0.02f) << "grows with the progress";
  EXPECT_NEAR(m_actor->getScale().y, m_actor->getScale().x, 1e-6f);
  // 61 frames in all, just past the 1 s flight, so the hover has begun.
  frames(31);
  EXPECT_EQ(action(), bomb().getHover());
  EXPECT_FLOAT_EQ(m_actor->getScale().x, 1.0f) << "its own size back";
  EXPECT_NEAR(m_actor->getPos().x, 10.0f, 1e-3f);
  EXPECT_NEAR(m_actor->getPos().y, 2.0f, 1e-3f);
  frames(31);
  EXPECT_EQ(action(), bomb().getFuse());
}

TEST_F(FlyingBombTest, itsBlinkSpeedsUpFromOnceToElevenTimesOverTheFuseThenItExplodes) {
  m_bomb->m_hoverAction = nullptr;
  m_bomb->m_fuseTime = 3.0f;
  spawnBomb();
  ASSERT_EQ(action(), bomb().getFuse()) << "without a hover it burns its fuse at once";
  struct Case {
    float at;
    float speed;
  };
  // The speed is 1 + 10 * elapsed / 3: half way it is 6, and at 2.98 s it is 10.93. The times must
  // rise, because elapsed carries on from case to case.
  const Case cases[] = {{0.0f, 1.0f}, {1.5f, 6.0f}, {2.98f, 10.93f}};
  float elapsed = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // The small margin stops rounding in the summed steps from costing an extra frame.
    while (elapsed + 1e-4f < c.at) {
      frame();
      elapsed += ComponentTest::kStep;
    }
    const float before = bomb().getBlinkTime();
    frame();
    elapsed += ComponentTest::kStep;
    // Blink time gained in one frame, divided by the step, gives the speed. It climbs by about
    // 0.06 a frame, well within the tolerance.
    EXPECT_NEAR((bomb().getBlinkTime() - before) / ComponentTest::kStep, c.speed, 0.2f);
    EXPECT_EQ(action(), bomb().getFuse());
  }
  // The last measured frame was the 180th, right at the 3 s fuse time; two more take it clearly
  // beyond.
  frames(2);
  EXPECT_EQ(action(), bomb().getExplode());
  EXPECT_FLOAT_EQ(bomb().getBlinkTime(), 0.0f);
}

TEST_F(FlyingBombTest, shotsDamageItOnceEveryFifthOfASecondAndALethalOneExplodesIt) {
  ORV::Actor* hero = spawnHero({0.0f, 0.5f, 0.0f});
  spawnBomb();
  ORV::AIComponent& ai = component<ORV::Tav_FixedAIComponent>(*m_actor);
  // A paused bomb must neither lose health nor answer the shooter.
  m_actor->pause();
  shoot(*hero);
  EXPECT_EQ(ai.m_health, 30) << "not running: no shot counts";
  EXPECT_EQ(log(*hero).count(ORV::EventHitSuccessful::kClassId), 0);
  m_actor->unpause();
  shoot(*hero);
  shoot(*hero);
  EXPECT_EQ(ai.m_health, 20) << "the second shot within 0.2 s does no damage";
  EXPECT_EQ(log(*hero).count(ORV::EventHitSuccessful::kClassId), 2) << "both are answered";
  // 13 frames are 0.217 s, just over the 0.2 s during which further shots do no damage.
  frames(13);
  shoot(*hero);
  EXPECT_EQ(ai.m_health, 10);
  EXPECT_EQ(action(), bomb().getHover());
  frames(13);
  shoot(*hero);
  // Only 26 of the hover's 30 frames have passed, so the explosion comes from the shot taking the
  // last 10 health and not from the fuse.
  EXPECT_EQ(action(), bomb().getExplode());
  // exploding, it takes no more shots
  frames(13);
  shoot(*hero);
  // Two answers from the first pair and one from each of the next two shots; the shot at the
  // exploding bomb adds none.
  EXPECT_EQ(log(*hero).count(ORV::EventHitSuccessful::kClassId), 4);
}

TEST_F(FlyingBombTest, anActorItsFactionMayHitInItsDetectorSetsItOffAnAllyDoesNot) {
  ORV::Actor* ally = spawnEnemy({3.0f, 0.5f, 0.0f});
  ally->onActivated();
  ORV::Actor* hero = spawnHero({0.0f, 0.5f, 0.0f});
  spawnBomb();
  auto& detector = component<ORV::DetectorComponent>(*m_actor);
  // The handles are put into the detector's list directly, so no shapes have to overlap and the
  // faction check is tested by itself.
  detector.getDetected().push(ally->getHandle().value());
  frame();
  EXPECT_EQ(action(), bomb().getHover());
  detector.getDetected().push(hero->getHandle().value());
  frame();
  EXPECT_EQ(action(), bomb().getExplode());
}

TEST_F(FlyingBombTest, spawnedItGoesWhenItLeavesTheActiveAreaUnlessKept) {
  struct Case {
    bool spawned;
    bool tracked;
    bool kept;
    bool destroyed;
  };
  // It goes only when spawned, not tracked by a checkpoint and not kept; each of the other rows
  // changes one of these and must leave it alive.
  const Case cases[] = {
      {true, false, false, true},
      {true, false, true, false},
      {true, true, false, false},
      {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spawned << c.tracked << c.kept);
    spawnBomb();
    m_actor->setSpawned(c.spawned);
    m_actor->setCheckpointTracked(c.tracked);
    // Set on the live component after the spawn, so the flag has to be read at deactivation.
    component<ORV::Tav_FixedAIComponent>(*m_actor).m_keepWhenDeactivated = c.kept ? 1u : 0u;
    m_actor->onDeactivated();
    EXPECT_EQ(m_actor->isDestroyRequested(), c.destroyed);
  }
}

}  // namespace
