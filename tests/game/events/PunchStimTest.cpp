// The stims' own rules: the feedback id a punch answers for its sender and
// level, the hit type of each hero attack, and the direction a receiver is hit
// or bounced in (radial or given).

#include <gtest/gtest.h>

#include "engine/actors/Actor.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"

using ORV::NameId;
using ORV::ObjectHandle;
using ORV::PunchHitType;
using ORV::PunchStim;
using ORV::Vector2;

namespace {

// The rules apply in order, and the first that fits gives the id: the jab's hit type, then a
// sender smaller than its initial scale, then the level, where 2 and above share one id.
TEST(PunchStimTest, feedbackIdFollowsTheJabThenAShrunkSenderThenTheLevel) {
  ORV::EngineRuntime engine;
  // actors as a scene places them: initial scale 1
  ORV::Actor normal;
  ORV::Actor shrunk;
  ORV::Actor grown;
  // Shrunk is judged against the initial scale, so it has to be set before the current scales mean
  // anything: 0.5 is below 1 and counts, 2.0 does not.
  for (ORV::Actor* actor : {&normal, &shrunk, &grown}) actor->setInitialScale(Vector2(1.0f, 1.0f));
  shrunk.setScale(Vector2(0.5f, 0.5f));
  grown.setScale(Vector2(2.0f, 2.0f));
  // The actor is destroyed when the lambda returns, which leaves a handle that once named an actor
  // and no longer does.
  const ObjectHandle stale = [] {
    ORV::Actor gone;
    return gone.getHandle();
  }();

  struct Case {
    const char* name;
    ObjectHandle sender;
    std::int32_t hitType;
    std::uint32_t level;
    Vector2 direction;
    NameId expected;
  };
  // Hit type 9 is the jab and wins even for a shrunk sender. For that sender (0, 1) counts as
  // straight up and (0, 0.9) does not. The last four senders name no live actor; they must not
  // fail the lookup but fall through to the level, as a sender of normal size does.
  const Case cases[] = {
      {"a jab whatever the level", normal.getHandle(), 9, 3, {1.0f, 0.0f}, PunchStim::kFeedbackJab},
      {"a jab from a shrunk sender", shrunk.getHandle(), 9, 0, {0.0f, 1.0f}, PunchStim::kFeedbackJab},
      {"shrunk, straight up", shrunk.getHandle(), 0, 1, {0.0f, 1.0f}, PunchStim::kFeedbackShrunkUp},
      {"shrunk, another way", shrunk.getHandle(), 0, 1, {0.0f, 0.9f}, PunchStim::kFeedbackShrunk},
      {"level 0", normal.getHandle(), 0, 0, {0.0f, 1.0f}, PunchStim::kFeedbackLevel0},
      {"level 1 at the initial scale", normal.getHandle(), 4, 1, {1.0f, 0.0f}, PunchStim::kFeedbackLevel1},
      {"level 2", normal.getHandle(), 0, 2, {1.0f, 0.0f}, PunchStim::kFeedbackStrong},
      {"level 7", normal.getHandle(), 1, 7, {1.0f, 0.0f}, PunchStim::kFeedbackStrong},
      {"grown above the initial scale", grown.getHandle(), 0, 1, {0.0f, 1.0f}, PunchStim::kFeedbackLevel1},
      {"no sender", ObjectHandle(0u), 0, 0, {0.0f, 1.0f}, PunchStim::kFeedbackLevel0},
      {"the none handle", ObjectHandle(), 0, 1, {0.0f, 1.0f}, PunchStim::kFeedbackLevel1},
      {"a stale sender", stale, 0, 2, {0.0f, 1.0f}, PunchStim::kFeedbackStrong},
      {"a slot past the table",
       ObjectHandle::make(1, 0xFFFFF, 15),
       0,
       0,
       {0.0f, 1.0f},
       PunchStim::kFeedbackLevel0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A RehitStim is used to show that the form derived from the punch answers by the same rules.
    ORV::RehitStim stim;
    stim.setSender(c.sender);
    stim.m_hitType = c.hitType;
    stim.m_level = c.level;
    stim.m_direction = c.direction;
    EXPECT_EQ(stim.getFeedbackId(), c.expected);
  }
  // a hit that is not a punch has none
  EXPECT_FALSE(ORV::HitStim().getFeedbackId().isValid());
}

// Attack kinds and hit types are separate numberings: kind 9 is an uppercut here, while hit type 9
// in the test above is the jab.
TEST(PunchStimTest, heroAttackKindsGiveTheirHitTypes) {
  struct Case {
    std::int32_t kind;
    bool aimedNinetyOff;
    PunchHitType expected;
  };
  // Unaimed, kinds 2 and 5 both lift, and kinds such as 3 and 11 knock back. Aiming ninety off
  // turns 0, 1 and 4 into uppercuts but leaves 2 and 5 as lifts, so the lift is decided before the
  // aim.
  const Case cases[] = {
      {0, false, PunchHitType::Jab},        {1, false, PunchHitType::Blast},
      {2, false, PunchHitType::Lift},       {5, false, PunchHitType::Lift},
      {9, false, PunchHitType::Uppercut},   {3, false, PunchHitType::KnockBack},
      {11, false, PunchHitType::KnockBack}, {0, true, PunchHitType::Uppercut},
      {1, true, PunchHitType::Uppercut},    {2, true, PunchHitType::Lift},
      {5, true, PunchHitType::Lift},        {4, true, PunchHitType::Uppercut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.aimedNinetyOff ? " aimed 90 off" : ""));
    EXPECT_EQ(PunchStim::hitTypeForHeroAttack(c.kind, c.aimedNinetyOff), c.expected);
  }
  // a hero attack of kind 0 answers the jab's feedback id whatever its level
  ORV::EngineRuntime engine;
  PunchStim jab;
  jab.m_hitType = std::int32_t(PunchStim::hitTypeForHeroAttack(0, false));
  // Without the jab rule these levels would give three different ids: level 0, level 1 and strong.
  for (std::uint32_t level : {0u, 1u, 4u}) {
    jab.m_level = level;
    EXPECT_EQ(jab.getFeedbackId(), PunchStim::kFeedbackJab);
  }
}

// Punch and bounce must agree, so both are built alike and checked against the same expected
// direction.
TEST(PunchStimTest, radialStimsHitAwayFromTheirPositionAndOthersAlongTheirDirection) {
  struct Case {
    const char* name;
    std::int32_t radial;
    Vector2 stimPosition;
    Vector2 receiver;
    Vector2 expected;
  };
  // The radial direction is receiver minus stim, brought to length 1: (4, 1) - (1, 1) = (3, 0)
  // gives (1, 0), and (-3, 4) has length 5 and gives (-0.6, 0.8). At no distance, or at 0.000005,
  // there is no usable direction and the answer is zero instead of a division by almost nothing.
  const Case cases[] = {
      {"radial, to the right", 1, {1.0f, 1.0f}, {4.0f, 1.0f}, {1.0f, 0.0f}},
      {"radial, diagonal", 1, {0.0f, 0.0f}, {-3.0f, 4.0f}, {-0.6f, 0.8f}},
      {"radial, at the stim's own position", 1, {2.0f, 2.0f}, {2.0f, 2.0f}, {0.0f, 0.0f}},
      {"radial, closer than the tolerance", 1, {2.0f, 2.0f}, {2.0f, 2.000005f}, {0.0f, 0.0f}},
      {"given", 0, {1.0f, 1.0f}, {4.0f, 1.0f}, {0.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PunchStim punch;
    punch.m_radialDirection = c.radial;
    punch.m_position = c.stimPosition;
    // The stored direction points down, unlike every radial result above, so using it in place of
    // the radial one, or the other way round, fails the check.
    punch.m_direction = Vector2(0.0f, -1.0f);
    ORV::BounceStim bounce;
    bounce.m_radialDirection = c.radial;
    bounce.m_position = c.stimPosition;
    bounce.m_direction = Vector2(0.0f, -1.0f);
    for (Vector2 seen : {punch.getDirectionFor(c.receiver), bounce.getDirectionFor(c.receiver)}) {
      EXPECT_NEAR(seen.x, c.expected.x, 1e-6f);
      EXPECT_NEAR(seen.y, c.expected.y, 1e-6f);
    }
  }
}

}  // namespace
