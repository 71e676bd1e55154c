// The explode and movement actions, each run by a fixed AI whose one
// behaviour plays it.

#include <gtest/gtest.h>

#include <cmath>

#include "PrizesFixture.h"
#include "engine/ai/AIBehavior.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/physics/ParticlePhysComponent.h"
#include "engine/tween/BezierCurveComponent.h"
#include "game/ai/core/Tav_AIExplodeAction.h"
#include "game/ai/core/Tav_AIMoveActions.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "game/level/Tav_AIGeyserAction.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"

namespace {

using PrizesTest::PrizesFixture;

// Each test builds an actor whose behaviour plays a single action, then steps frames and reads the
// action back through m_ai. m_ai holds just the latest actor's AI, so action() and done() speak of
// that one even while an earlier actor still stands in the scene.
class ActionTest : public PrizesFixture {
 protected:
  /// An actor whose AI plays action (owned by the test's templates), with extra components.
  ORV::Actor* actorPlaying(ORV::AIAction_Template* action,
                           std::vector<const ORV::TemplateActorComponent*> extra = {}) {
    auto* ai = new ORV::Tav_FixedAIComponent_Template();
    ai->m_registerInAIManager = 0;
    ai->m_faction = PrizesTest::kEnemyFaction;
    auto* behavior = new ORV::AIPlayActionsBehavior_Template();
    behavior->m_actions = {action};
    ai->m_behavior = behavior;
    m_ais.emplace_back(ai);
    // after the physics, so that the force it adds is still there after a frame
    extra.push_back(ai);
    extra.push_back(&m_log);
    // m_ais has already grown here, so the first call declares actor1.act and a second call in the
    // same test, as in the fly-idle loop, declares actor2.act instead of reusing a path.
    const std::string path = "actor" + std::to_string(m_ais.size()) + ".act";
    m_paths.push_back(path);
    declare(m_paths.back().c_str(), extra);
    ORV::Actor* actor = spawn(m_paths.back().c_str(), {0.0f, 0.0f, 0.0f}, "actor");
    m_ai = &component<ORV::Tav_FixedAIComponent>(*actor);
    return actor;
  }
  template <class T>
  T& action() {
    // The cast checks that the action now running is of the type the test named. The reference
    // belongs to the current m_ai, so fetch it again after building another actor.
    auto* found = dynamic_cast<T*>(m_ai->getFixedBehavior()->getCurrentAction());
    EXPECT_NE(found, nullptr);
    return *found;
  }
  /// The behaviour played its one action to the end.
  bool done() const {
    return static_cast<ORV::AIPlayActionsBehavior*>(m_ai->getFixedBehavior())->isFinished();
  }

  std::vector<std::unique_ptr<ORV::Tav_FixedAIComponent_Template>> m_ais;
  std::vector<std::string> m_paths;
  ComponentTest::EventLog_Template m_log;
  ORV::Tav_GeyserPlatformAIComponent_Template m_geyser;
  ORV::Tav_FixedAIComponent* m_ai = nullptr;
};

// ---- blow-off --------------------------------------------------------------------------------------

TEST_F(ActionTest, aBlowOffTurnsItsPushUpAndEndsAfterItsTimesOrWhenStuck) {
  ORV::ParticlePhysComponent_Template phys;
  auto* blow = new ORV::Tav_AIBlowOffAction_Template();
  blow->m_stuckTime = 1.0f;
  ORV::Actor* actor = actorPlaying(blow, {&phys});
  auto& blowOff = action<ORV::Tav_AIBlowOffAction>();
  // the start direction is the speed it had: none here, so push (1, 0) for the halfway test
  EXPECT_NEAR(blowOff.directionAt(0.5f).y, 0.0f, 1e-6f);
  // The three times split the action into start direction, turn and straight up. Halfway through
  // the turn the blend of (1, 0) and (0, 1) is (0.5, 0.5): a straight mix, not a rotation, which
  // would give y near 0.71.
  const ORV::Vector2 halfway = blowOff.directionAt(1.5f);
  EXPECT_NEAR(halfway.y, 0.5f, 1e-5f) << "halfway from the start direction to straight up";
  EXPECT_NEAR(blowOff.directionAt(2.5f).y, 1.0f, 1e-6f);

  // kept moving, it ends after 1 + 1 + 1 seconds
  int frames = 0;
  while (!done() && frames < 400) {
    // A step each frame keeps the stuck timer from ending the action, so the three times alone
    // decide the count: 3 s x 60 frames = 180, and one more frame to pass the limit.
    actor->setPos(actor->getPos() + ORV::Vector3(0.01f, 0.0f, 0.0f));
    frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 181, 1);
}

TEST_F(ActionTest, aBlowOffPressedAgainstAWallEndsAfterItsStuckTime) {
  // The action's own times keep their defaults, about 181 frames in all, so an end near frame 31
  // can come from the stuck time alone: 0.5 s is 30 frames and has to be exceeded.
  auto* blow = new ORV::Tav_AIBlowOffAction_Template();
  blow->m_stuckTime = 0.5f;
  actorPlaying(blow);
  int frames = 0;
  while (!done() && frames < 400) {
    frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 31, 1) << "not moving for more than half a second";
}

// ---- fly-idle -----------------------------------------------------------------------------------

TEST_F(ActionTest, aFlyIdleDrawsANewOffsetEveryTwoSecondsOfPlayWhateverTheFrameRate) {
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
    SCOPED_TRACE(dt);
    actorPlaying(new ORV::Tav_AIFlyIdleAction_Template());
    auto& idle = action<ORV::Tav_AIFlyIdleAction>();
    ORV::Vector2 offset = idle.getOffset();
    int changes = 0;
    // Five seconds are 300 or 150 frames. Rounding guards against a quotient just under the whole
    // number, and stopping midway between the changes at 4 s and 6 s keeps the count from hanging
    // on a single frame.
    const int steps = static_cast<int>(std::lround(5.0f / dt));
    for (int i = 0; i < steps; ++i) {
      frame(dt);
      if (idle.getOffset().x != offset.x || idle.getOffset().y != offset.y) ++changes;
      offset = idle.getOffset();
    }
    EXPECT_EQ(changes, 2) << "at 2 s and 4 s";
    EXPECT_LE(std::fabs(offset.x), 1.0f);
    EXPECT_LE(std::fabs(offset.y), 1.0f);
  }
}

TEST_F(ActionTest, aFlyIdleSpringsTowardsItsHomeAndCancelsGravity) {
  // a physics that keeps still, so the force read is the action's alone
  ORV::PhysComponent_Template phys;
  auto* t = new ORV::Tav_AIFlyIdleAction_Template();
  ORV::Actor* actor = actorPlaying(t, {&phys});
  auto& idle = action<ORV::Tav_AIFlyIdleAction>();
  EXPECT_NEAR(idle.getHome().x, 0.0f, 1e-6f);
  // The home was taken where the actor spawned and does not follow it, so at x = 1 the spring
  // pulls with 2 x (0 - 1) = -2.
  actor->setPos({1.0f, 0.0f, 0.0f});
  auto* physics = actor->getPhysComponent();
  ASSERT_NE(physics, nullptr);
  physics->setForce({0.0f, 0.0f});
  physics->setSpeed({0.0f, 0.0f});
  frame();
  // spring 2 x (home - position) with no offset yet, and the AI's gravity cancelled
  ASSERT_LT(m_ai->m_gravity.y, 0.0f);
  EXPECT_NEAR(physics->getForce().x, -2.0f - m_ai->m_gravity.x, 1e-4f);
  EXPECT_NEAR(physics->getForce().y, -m_ai->m_gravity.y, 1e-4f);
  physics->setForce({0.0f, 0.0f});
  physics->setSpeed({1.0f, 0.0f});
  frame();
  // The actor is still at x = 1, as this physics does not carry it along, so the spring gives -2
  // again and a speed of 1 adds a damping of -0.3: -2.3 before gravity.
  EXPECT_NEAR(physics->getForce().x, -2.0f - 0.3f - m_ai->m_gravity.x, 1e-4f) << "its speed damped";
}

// ---- follow a curve -----------------------------------------------------------------------------

TEST_F(ActionTest, aCurveFollowerEasesItsSpeedAndLeavesAlongTheEndTangent) {
  ORV::ParticlePhysComponent_Template phys;
  ORV::BezierCurveComponent_Template curve;
  auto* t = new ORV::Tav_AIFollowBezierCurveAction_Template();
  t->m_curveSpeed = 10.0f;
  m_ai = nullptr;
  // the curve goes from the actor 2 units right, ending upwards
  ORV::Actor* actor = nullptr;
  {
    auto* ai = new ORV::Tav_FixedAIComponent_Template();
    ai->m_registerInAIManager = 0;
    auto* behavior = new ORV::AIPlayActionsBehavior_Template();
    behavior->m_actions = {t};
    ai->m_behavior = behavior;
    m_ais.emplace_back(ai);
    declare("follower.act", {&curve, &phys, ai});
    actor = spawn("follower.act", {0.0f, 0.0f, 0.0f}, "follower");
    auto& bezier = component<ORV::BezierCurveComponent>(*actor);
    bezier.m_curve.points = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
                             {{2.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}}};
    // Segments and total length are derived from the points, so the rebuild comes after them. The
    // component keeps its own copy of the length, which is refreshed before the action starts
    // again.
    bezier.m_curve.rebuildSegments(100);
    bezier.m_curveLength = bezier.m_curve.totalLength;
    m_ai = &component<ORV::Tav_FixedAIComponent>(*actor);
    // start again on the curve now that it exists
    m_ai->getFixedBehavior()->activate();
  }
  auto& follow = action<ORV::Tav_AIFollowBezierCurveAction>();
  EXPECT_TRUE(actor->getPhysComponent()->isDisabled());
  frame();
  EXPECT_NEAR(follow.getSpeed(), 1.0f, 1e-5f);
  frame();
  // Each frame closes a tenth of the gap to the curve speed of 10: 0 + 0.1 x 10 = 1, then 1 + 0.1
  // x 9 = 1.9.
  EXPECT_NEAR(follow.getSpeed(), 1.9f, 1e-5f);
  EXPECT_GT(actor->getPos().x, 0.0f);
  int frames = 0;
  while (!done() && frames < 600) {
    frame();
    ++frames;
  }
  ASSERT_TRUE(done());
  const ORV::Vector2 speed = actor->getPhysComponent()->getSpeed();
  EXPECT_NEAR(speed.x, 0.0f, 1e-3f) << "the curve ends straight up";
  // At a tenth of the gap a frame the speed passes 5 on the seventh frame, so a value above 5
  // shows that the physics gets the follower's speed and not just its direction.
  EXPECT_GT(speed.y, 5.0f);
  m_ai->getFixedBehavior()->deactivate();
  EXPECT_FALSE(actor->getPhysComponent()->isDisabled()) << "the physics moves it again once the action stops";
}

// ---- geyser -------------------------------------------------------------------------------------

TEST_F(ActionTest, theGeyserActionOpensAndClosesItsActorsGeyserOnItsMarkersAndWhenItStops) {
  ORV::Actor* actor = actorPlaying(new ORV::Tav_AIGeyserAction_Template(), {&m_geyser});
  auto& geyser = component<ORV::Tav_GeyserPlatformAIComponent>(*actor);
  EXPECT_FALSE(geyser.isOpen()) << "the action closes it as it is set up";
  ORV::AnimGameplayEvent marker;
  marker.m_name = ORV::Tav_AIGeyserAction::kOpenMarker;
  actor->onEvent(&marker);
  // The this-> is needed: the new variable's name is already in scope in its own initialiser and
  // would hide the fixture's action().
  auto& action = this->action<ORV::Tav_AIGeyserAction>();
  EXPECT_TRUE(action.isOpen());
  EXPECT_TRUE(geyser.isOpen());
  marker.m_name = ORV::Tav_AIGeyserAction::kCloseMarker;
  actor->onEvent(&marker);
  EXPECT_FALSE(action.isOpen());
  EXPECT_FALSE(geyser.isOpen());
  // Opened once more so that the closing checked below can come only from the deactivation.
  marker.m_name = ORV::Tav_AIGeyserAction::kOpenMarker;
  actor->onEvent(&marker);
  ASSERT_TRUE(geyser.isOpen());
  m_ai->getFixedBehavior()->deactivate();
  EXPECT_FALSE(geyser.isOpen()) << "stopped while open, it closes the geyser";
}

// ---- explode ------------------------------------------------------------------------------------

TEST_F(ActionTest, anExplosionGrowsItsStimsAndPaysByTheLevelOfTheLastHit) {
  struct Case {
    std::uint32_t level;
    std::size_t rewards;
    std::uint32_t count;
  };
  // Level 3 turns a reward of 1 into a request for 4, level 0 still sends a request but for 0, and
  // level 7 sends none, so the number of requests and their count are checked apart.
  for (const Case& c : {Case{3, 1, 4}, Case{0, 1, 0}, Case{7, 0, 0}}) {
    SCOPED_TRACE(c.level);
    m_rewards.m_rewards.clear();
    auto* t = new ORV::Tav_AIExplodeAction_Template();
    t->m_expandTime = 0.5f;
    t->m_startRadius = 0.0f;
    t->m_endRadius = 4.0f;
    t->m_rewardEvent = vellReward(1);
    // the hit comes first, then the behaviour starts the explosion
    auto* ai = new ORV::Tav_FixedAIComponent_Template();
    ai->m_registerInAIManager = 0;
    auto* behavior = new ORV::AIPlayActionsBehavior_Template();
    behavior->m_actions = {t};
    ai->m_behavior = behavior;
    m_ais.emplace_back(ai);
    m_paths.push_back("bomb" + std::to_string(m_ais.size()) + ".act");
    declare(m_paths.back().c_str(), {ai});
    ORV::Actor* bomb = spawn(m_paths.back().c_str(), {1.0f, 2.0f, 0.0f}, "bomb");
    m_ai = &component<ORV::Tav_FixedAIComponent>(*bomb);
    // No test in this class spawns the hero, so m_hero is null here and handle 7 stands for the
    // hitter.
    m_ai->m_lastHitSender = m_hero != nullptr ? m_hero->getHandle() : ORV::ObjectHandle(7u);
    m_ai->m_lastHitLevel = c.level;
    // The behaviour already started the action at spawn, before the hit was written. Activating it
    // again makes it read the level and restarts its growth. The request count below covers both
    // starts, so a payment by each would show as two.
    action<ORV::Tav_AIExplodeAction>().activate();
    EXPECT_TRUE(m_ai->isDead());
    ASSERT_EQ(m_rewards.m_rewards.size(), c.rewards);
    if (c.rewards != 0) {
      EXPECT_EQ(m_rewards.m_rewards[0].count, c.count);
      EXPECT_NEAR(m_rewards.m_rewards[0].position.y, 2.0f, 1e-5f);
    }
    for (int i = 0; i < 15; ++i) frame();
    // Fifteen frames are 0.25 s of the 0.5 s growth, so the radius is halfway from 0 to 4.
    EXPECT_NEAR(action<ORV::Tav_AIExplodeAction>().getRadius(), 2.0f, 1e-4f) << "a quarter second in";
    // asked for the Vells it holds, it answers the most it can give
    ORV::Tav_EventQueryVellCount query;
    bomb->onEvent(&query);
    EXPECT_EQ(query.m_count, 4u);
  }
}

TEST_F(ActionTest, anExplosionEndsByPausingItsActorASecondAfterItHasGrown) {
  auto* t = new ORV::Tav_AIExplodeAction_Template();
  t->m_expandTime = 0.5f;
  ORV::Actor* bomb = actorPlaying(t);
  int frames = 0;
  while (bomb->isRunning() && frames < 200) {
    frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 90, 2) << "half a second of growth, then one more";
}

}  // namespace
