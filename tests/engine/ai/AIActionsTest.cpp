// The engine's animation and movement actions run by a one-action behaviour:
// idle durations, the U-turn's second-frame check, the Bezier action's
// progress, position, orientation, end speed and bounce jumps.

#include <gtest/gtest.h>

#include <cmath>

#include "OneActionAI.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIBezierAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIUTurnAction.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/ComponentTestSupport.h"

namespace {

using AITest::OneActionAI;

class AIActionsTest : public AITest::AIActionFixture {};

TEST_F(AIActionsTest, idleLastsItsDrawnDurationOrUntilSwitchedAway) {
  // A fixed seed makes the drawn duration the same on every run.
  ORV::seedEngineRandom(1234u);
  ORV::AIIdleAction_Template t;
  t.m_minDuration = 1.0f;
  t.m_maxDuration = 3.0f;
  OneActionAI& ai = start(t);
  // The behaviour keeps this one action object for the whole test, so the reference stays good
  // when the action is started again below.
  auto& idle = static_cast<ORV::AIIdleAction&>(*ai.m_behavior->m_action);
  EXPECT_GE(idle.getDuration(), 1.0f);
  EXPECT_LT(idle.getDuration(), 3.0f);
  // ends on the first update where elapsed exceeds the duration strictly
  const float duration = idle.getDuration();
  EXPECT_EQ(idle.getProgress(), 0.0f);
  ai.update(duration * 0.25f);
  EXPECT_FLOAT_EQ(idle.getProgress(), 0.25f);
  // The two updates add up to the duration without passing it, so the action still runs; the extra
  // 0.001 is what ends it.
  ai.update(duration * 0.75f);
  EXPECT_EQ(done(ai), 0);
  ai.update(0.001f);
  EXPECT_EQ(done(ai), 1);
  // Progress stops at 1 although the elapsed time has gone past the duration.
  EXPECT_EQ(idle.getProgress(), 1.0f);

  // no usable range: never ends by itself
  for (float minimum : {0.0f, -1.0f}) {
    t.m_minDuration = minimum;
    // Pairs a minimum of 0 with a maximum of 0, and -1 with 3. The action reads the template again
    // when it restarts, so editing t is enough.
    t.m_maxDuration = minimum < 0.0f ? 3.0f : 0.0f;
    ai.m_behavior->switchAction(&idle, 1);
    ai.update(100.0f);
    // The count still stands at 1 from the first run; a second ending would make it 2, even after
    // 100 seconds.
    EXPECT_EQ(done(ai), 1) << minimum;
  }
}

TEST_F(AIActionsTest, uTurnWithoutAnimationEndsOnItsSecondUpdate) {
  ORV::AIUTurnAction_Template t;
  t.m_animation = ORV::NameId();
  OneActionAI& ai = start(t);
  // With no animation to wait for, the action could end at once, but the first update leaves it
  // running and the end is found on the next.
  ai.update(ComponentTest::kStep);
  EXPECT_EQ(done(ai), 0);
  ai.update(ComponentTest::kStep);
  EXPECT_EQ(done(ai), 1);
}

TEST(AIBezierEaseTest, easingTable) {
  // At 0.5, easing 1 gives 0.5^2 and 4 gives 0.5^5; 5 and 8 are their mirrors, 1 - 0.5^2 and 1 -
  // 0.5^5. The value 9 has no curve and yields 0.
  const struct {
    std::uint32_t easing;
    float expected;
  } cases[] = {{0, 0.5f}, {1, 0.25f}, {4, 0.03125f}, {5, 0.75f}, {8, 0.96875f}, {9, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ORV::bezierActionEase(c.easing, 0.5f), c.expected) << c.easing;
}

TEST_F(AIActionsTest, bezierTimedModeEasesAndHoldsTheAngleAtZero) {
  ORV::AIBezierAction_Template t;
  t.m_duration = 2.0f;
  t.m_easing = 5;
  OneActionAI& ai = start(t);
  auto& bezier = static_cast<ORV::AIBezierAction&>(*ai.m_behavior->m_action);
  ORV::EventSetupBezier setup;
  setup.m_points[0] = {0.0f, 0.0f, 0.0f};
  setup.m_points[1] = {0.0f, 0.0f, 0.0f};
  setup.m_points[2] = {4.0f, 0.0f, 0.0f};
  setup.m_points[3] = {4.0f, 0.0f, 0.0f};
  // The points arrive as an event through the actor, so the action must already have been started.
  m_actor->onEvent(&setup);
  // A non-zero angle beforehand shows that the action itself writes the 0 checked below.
  m_actor->setAngle(1.0f);
  EXPECT_TRUE(component<ORV::PhysComponent>(*m_actor).getSpeed().x == 0.0f);
  // One of two seconds is 0.5, which easing 5 turns into 0.75; that puts x at 3.375.
  ai.update(1.0f);
  EXPECT_FLOAT_EQ(bezier.getProgress(), 0.75f);
  // B(0.75) with P0 = P1 and P2 = P3: 4 x (3 (1 - t) t^2 + t^3)
  EXPECT_NEAR(m_actor->getPos().x, 4.0f * (3.0f * 0.25f * 0.5625f + 0.421875f), 1e-4f);
  EXPECT_EQ(m_actor->getAngle(), 0.0f);
  EXPECT_EQ(done(ai), 0);
  // Reaching the duration exactly is enough here, whereas the idle action has to pass it.
  ai.update(1.0f);
  EXPECT_EQ(done(ai), 1);
}

TEST_F(AIActionsTest, bezierWhoseEndsMeetEndsAtOnceAtItsEndEvenWithSpeedZero) {
  ORV::AIBezierAction_Template t;
  t.m_speed = 0.0f;
  OneActionAI& ai = start(t);
  auto& bezier = static_cast<ORV::AIBezierAction&>(*ai.m_behavior->m_action);
  // The middle points lie away from the ends, so the curve has length, but start and end coincide.
  // With speed 0 no travel could ever finish it, so the zero distance has to decide.
  bezier.setControlPoints({1.0f, 1.0f, 0.0f}, {3.0f, 5.0f, 0.0f}, {5.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 0.0f});
  ai.update(ComponentTest::kStep);
  EXPECT_EQ(bezier.getProgress(), 1.0f);
  EXPECT_FLOAT_EQ(m_actor->getPos().x, 1.0f);
  EXPECT_FLOAT_EQ(m_actor->getPos().y, 1.0f);
  EXPECT_EQ(done(ai), 1);
}

TEST_F(AIActionsTest, bezierSpeedModeKeepsItsEndSpeedAndOrientsToTheCurve) {
  ORV::AIBezierAction_Template t;
  t.m_speed = 2.0f;
  t.m_keepEndSpeed = 1;
  t.m_orientToCurve = 1;
  OneActionAI& ai = start(t);
  auto& bezier = static_cast<ORV::AIBezierAction&>(*ai.m_behavior->m_action);
  // a straight curve towards -x
  bezier.setControlPoints({8.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  ai.update(1.0f);
  // The ends are 8 apart, so speed 2 takes 4 seconds and the first second covers a quarter.
  EXPECT_FLOAT_EQ(bezier.getProgress(), 0.25f);
  // Heading towards -x is shown by flipping the actor, which leaves the angle at 0 instead of half
  // a turn.
  EXPECT_TRUE(m_actor->isFlipped());
  EXPECT_NEAR(m_actor->getAngle(), 0.0f, 1e-5f);
  ai.update(3.0f);
  EXPECT_EQ(done(ai), 1);
  const ORV::Vector2 speed = component<ORV::PhysComponent>(*m_actor).getSpeed();
  // The kept speed is not scaled back to 2: -6 is the last leg of the control points, 0 - 3, times
  // the speed 2.
  EXPECT_FLOAT_EQ(speed.x, -6.0f);
  EXPECT_FLOAT_EQ(speed.y, 0.0f);
}

TEST_F(AIActionsTest, bezierBounceJumpsOntoTheFlaggedActorOnceAtItsSpeed) {
  ORV::AIBezierAction_Template t;
  t.m_duration = 10.0f;  // the bounce's own speed replaces the template's timing
  OneActionAI& ai = start(t);
  auto& bezier = static_cast<ORV::AIBezierAction&>(*ai.m_behavior->m_action);
  declare("pad.act", {&m_logTemplate});
  ORV::Actor* pad = spawn("pad.act", {10.0f, 0.0f, 2.0f});
  m_actor->setPos({0.0f, 1.0f, 0.0f});

  // The target is the pad plus the offset, (11, 0.5, 2). The 3 lifts the second point above the
  // start, 1 + 3 = 4, and the 2 lifts the third above the target, 0.5 + 2 = 2.5.
  bezier.setupBounce(pad->getHandle().value(), {1.0f, 0.5f}, 3.0f, 2.0f, 5.0f);
  EXPECT_TRUE(bezier.isBouncePending());
  // The setup is used up when the action starts, so the curve begins where the actor stands at
  // that moment.
  ai.m_behavior->switchAction(&bezier, 1);
  EXPECT_FALSE(bezier.isBouncePending());
  const ORV::Vector3 expected[4] = {
      {0.0f, 1.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, {11.0f, 2.5f, 2.0f}, {11.0f, 0.5f, 2.0f}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bezier.getControlPoint(i).x, expected[i].x) << i;
    EXPECT_EQ(bezier.getControlPoint(i).y, expected[i].y) << i;
    EXPECT_EQ(bezier.getControlPoint(i).z, expected[i].z) << i;
  }
  // the chord (11, -0.5, 2) at 5 per second
  const float chord = std::sqrt(121.0f + 0.25f + 4.0f);
  ai.update(1.0f);
  EXPECT_NEAR(bezier.getProgress(), 5.0f / chord, 1e-5f);
  EXPECT_GT(m_actor->getPos().y, 1.0f);  // above the start on the way up
  // Three seconds at 5 make 15, more than the chord of about 11.2, so the jump is over and the
  // actor rests on the last point.
  ai.update(2.0f);
  EXPECT_EQ(done(ai), 1);
  EXPECT_FLOAT_EQ(m_actor->getPos().x, 11.0f);
  EXPECT_FLOAT_EQ(m_actor->getPos().y, 0.5f);
  EXPECT_FLOAT_EQ(m_actor->getPos().z, 2.0f);

  // used once: the next run keeps the points and the template's timing
  ai.m_behavior->switchAction(&bezier, 1);
  // The actor now stands at y 0.5, so a start of 1 shows that the points were not rebuilt from its
  // position.
  EXPECT_EQ(bezier.getControlPoint(0).y, 1.0f);
  ai.update(1.0f);
  EXPECT_NEAR(bezier.getProgress(), 0.1f, 1e-6f);

  // no actor behind the flag: the target is an offset from the jumper
  m_actor->setPos({2.0f, 0.0f, 0.0f});
  // From (2, 0, 0) the offset leads to (1, 0, 0), with the jumper's own depth kept. A bounce speed
  // of 0 leaves the timing to the template, so the curve takes 10 seconds.
  bezier.setupBounce(0u, {-1.0f, 0.0f}, 1.0f, 1.0f, 0.0f);
  ai.m_behavior->switchAction(&bezier, 1);
  EXPECT_EQ(bezier.getControlPoint(3).x, 1.0f);
  EXPECT_EQ(bezier.getControlPoint(3).z, 0.0f);
  ai.update(10.0f);
  EXPECT_FLOAT_EQ(m_actor->getPos().x, 1.0f);
}

}  // namespace
