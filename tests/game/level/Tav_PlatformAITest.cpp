// Staged platforms on actors of their own: events raise and lower the stage
// counters (never below 0), a downward step waits its delay in updates with
// time, a transition in progress holds the next change unless the pair may
// reverse mid-way, a hit in stage 2 drops to stage 1 at once for its duration,
// the platform tree's value sets the stage with hysteresis, and a spiky
// platform lowers under a rider and rises once empty, never while its tween
// still plays.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimLightComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/tween/TweenComponent.h"
#include "engine/tween/TweenInstructions.h"
#include "game/GameClassRegistration.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_VacuumEvents.h"
#include "game/level/Tav_PlatformAIComponent.h"
#include "game/level/Tav_SpikyPlatformAIComponent.h"

namespace {

using ORV::NameId;
using ORV::Tav_PlatformAIComponent;

/// An animation player that records what it is asked to play and finishes when told.
class RecordingAnim final : public ORV::AnimLightComponent {
  ORV_DECLARE_CLASS_NAMED(RecordingAnim, "TestRecordingAnim", ORV::AnimLightComponent)
  ORV_DECLARE_CREATABLE(RecordingAnim)

 public:
  // An empty update and load keep the base player from moving finished by itself: it changes only
  // when a test writes it.
  void update(float) override {}
  void onOwnerLoaded(ORV::LoadMode) override {}
  // Records the request but leaves finished as it was. Once a test has set it to true, each later
  // animation also counts as over at the next update, until the test sets it back to false.
  void setAnim(NameId name, std::int32_t) override { played.push_back(name); }
  bool isAnimFinished() const override { return finished; }
  std::vector<NameId> played;
  bool finished = false;
};

/// A polyline whose riders the test sets.
class RiderPolyline final : public ORV::PolylineComponent {
  ORV_DECLARE_CLASS_NAMED(RiderPolyline, "TestRiderPolyline", ORV::PolylineComponent)
  ORV_DECLARE_CREATABLE(RiderPolyline)

 public:
  void update(float) override {}
  // The new entries are defaults that no test fills in, so only the number of riders means
  // anything.
  void setRiders(std::size_t n) { m_standingActors.resize(n); }
};

NameId id(const char* name) { return NameId::fromCString(name); }

// The id is set while the pointer still has its concrete type, since the caller gets a plain Event
// to store in the template.
std::unique_ptr<ORV::Event> generic(const char* name) {
  auto event = std::make_unique<ORV::EventGeneric>();
  event->m_id = id(name);
  return event;
}

class PlatformAITest : public ComponentTest::ComponentFixture {
 protected:
  // Classes are registered before the actor is declared. Delays stay at their defaults here, so a
  // test that needs one sets it itself.
  PlatformAITest() {
    ORV::registerGameClasses(engine.factoryMaps());
    m_data.m_enterEvent1 = generic("enter1");
    m_data.m_leaveEvent1 = generic("leave1");
    m_data.m_enterEvent2 = generic("enter2");
    m_data.m_leaveEvent2 = generic("leave2");
    m_data.m_anim0To1 = id("rise01");
    m_data.m_anim1To0 = id("fall10");
    m_data.m_anim1To2 = id("rise12");
    m_data.m_anim2To1 = id("fall21");
    m_data.m_anim3To2 = id("fall32");
    m_data.m_anim0 = id("loop0");
    m_data.m_anim1 = id("loop1");
    m_data.m_anim2 = id("loop2");
    m_data.m_animHit = id("hit");
    declare("platform.act", {&m_data});
  }

  /// A platform; with an animation player that finishes only when told.
  Tav_PlatformAIComponent& spawnPlatform(bool animated) {
    // The player joins after the spawn, so the platform is loaded a second time to find it;
    // without that call it would carry on as a platform with no animation to wait for.
    m_actor = spawn("platform.act", {}, "platform");
    auto& platform = component<Tav_PlatformAIComponent>(*m_actor);
    if (animated) {
      m_anim = new RecordingAnim();
      m_actor->addComponent(m_anim);
      platform.onOwnerLoaded(ORV::LoadMode::First);
    }
    return platform;
  }
  // Delivered straight to the actor: the counters have changed when this returns, while the stage
  // follows in a later frame.
  void send(const char* name) {
    ORV::EventGeneric event;
    event.m_id = id(name);
    m_actor->onEvent(&event);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // An invalid id stands for "nothing played", which spares the call to back() on an empty list.
  // Needs spawnPlatform(true) first, as m_anim is null before it.
  NameId lastPlayed() const { return m_anim->played.empty() ? NameId() : m_anim->played.back(); }

  // Declared by address and read live: a field changed after the spawn, such as m_sync01 below,
  // still reaches the running platform.
  ORV::Tav_PlatformAIComponent_Template m_data;
  ORV::Actor* m_actor = nullptr;
  RecordingAnim* m_anim = nullptr;
};

}  // namespace

TEST_F(PlatformAITest, theCountersGiveTheStageAndALeaveNeverDrivesOneBelowZero) {
  auto& platform = spawnPlatform(false);
  EXPECT_EQ(platform.getStage(), 0);
  // This leave is what tests the floor at 0. If it took the counter to -1, the two enters and one
  // leave after it would end at 0 and the stage would stay 0 instead of 1.
  send("leave1");
  EXPECT_EQ(platform.getStageCount(1), 0u);
  send("enter1");
  send("enter1");
  send("leave1");
  frames(3);
  EXPECT_EQ(platform.getStage(), 1) << "two riders came, one left";
  EXPECT_EQ(platform.getShownStage(), 1);
  // The stage 1 counter is still 1 here; the highest stage with a count above 0 wins.
  send("enter2");
  frames(3);
  EXPECT_EQ(platform.getStage(), 2);
  send("leave2");
  send("leave1");
  frames(3);
  EXPECT_EQ(platform.getStage(), 0);
}

TEST_F(PlatformAITest, theStartFlagsPlaceItInItsStageAtOnce) {
  // The flags are read when the platform loads, so they have to be set before the spawn. The
  // platform goes straight to its loop, with no rise01 or rise12 on the way.
  m_data.m_startStage1 = 1;
  m_data.m_startStage2 = 1;
  auto& platform = spawnPlatform(true);
  EXPECT_EQ(platform.getStage(), 2);
  EXPECT_EQ(lastPlayed(), id("loop2"));
  EXPECT_FALSE(platform.getTransitionAnim().isValid());
}

TEST_F(PlatformAITest, aStepDownWaitsItsDelayInUpdatesWithTimeOnly) {
  m_data.m_delay1To0 = 0.5f;
  m_data.m_startStage1 = 1;
  // Without an animation player no transition can hold the step, so the delay is the only thing
  // that keeps the stage at 1.
  auto& platform = spawnPlatform(false);
  send("leave1");
  // At 1/60 s a frame, 29 frames are 0.483 s, just short of the 0.5 s delay; the two frames below
  // bring it to 0.517 s. The wait counts up from 0 and is cleared once the step is made.
  frames(29);
  EXPECT_EQ(platform.getStage(), 1) << "still waiting";
  EXPECT_GT(platform.getWaitTime(), 0.4f);
  frames(2);
  EXPECT_EQ(platform.getStage(), 0);
  EXPECT_EQ(platform.getWaitTime(), 0.0f);
  send("enter1");
  frames(2);
  ASSERT_EQ(platform.getStage(), 1);
  send("leave1");
  // The delay of 0.5 s is still set, yet an update of zero length makes the step straight away.
  platform.update(0.0f);
  EXPECT_EQ(platform.getStage(), 0) << "a change tried with no time does not wait";
}

TEST_F(PlatformAITest, aTransitionHoldsTheNextChangeUnlessThePairMayReverseMidWay) {
  auto& platform = spawnPlatform(true);
  send("enter1");
  frame();
  ASSERT_EQ(platform.getTransitionAnim(), id("rise01"));
  // The stage changes when a transition starts, not when its animation ends, so it already reads 1
  // while rise01 plays.
  EXPECT_EQ(platform.getStage(), 1);
  send("leave1");
  frames(5);
  EXPECT_EQ(platform.getTransitionAnim(), id("rise01")) << "without sync the rise plays out";
  // One update both ends the rise and starts the fall, because the stage 1 counter has been 0
  // since the leave. As finished stays true, the fall is over one frame later and loop0 takes its
  // place.
  m_anim->finished = true;
  frame();
  EXPECT_EQ(platform.getTransitionAnim(), id("fall10")) << "then the fall follows at once";
  EXPECT_EQ(platform.getStage(), 0);
  frame();
  EXPECT_FALSE(platform.getTransitionAnim().isValid());
  EXPECT_EQ(lastPlayed(), id("loop0"));

  m_data.m_sync01 = 1;
  // Has to be false again: otherwise rise01 would end by itself in the next frame, and the fall
  // would follow even without sync.
  m_anim->finished = false;
  send("enter1");
  frame();
  ASSERT_EQ(platform.getTransitionAnim(), id("rise01"));
  send("leave1");
  frame();
  EXPECT_EQ(platform.getTransitionAnim(), id("fall10")) << "with sync the fall takes over mid-way";
  EXPECT_EQ(platform.getStage(), 0);
}

TEST_F(PlatformAITest, aHitInStageTwoDropsToStageOneAtOnceForItsDuration) {
  m_data.m_reactToHits = 1;
  m_data.m_hitDuration = 1.0f;
  // Only the stage 2 counter is raised, which is enough to start in stage 2. The hit leaves it
  // alone, so the platform has a stage to return to.
  m_data.m_startStage2 = 1;
  auto& platform = spawnPlatform(true);
  ORV::PunchStim hit;
  m_actor->onEvent(&hit);
  frame();
  EXPECT_EQ(platform.getStage(), 1);
  EXPECT_EQ(platform.getTransitionAnim(), id("hit"));
  // The hit animation ends early, yet stage 1 holds: the duration decides. After 1 + 30 frames
  // 0.517 s of the 1 s have passed; the next 32 make it 63 frames, 1.05 s, and the platform is
  // back in stage 2.
  m_anim->finished = true;
  frames(30);
  EXPECT_EQ(platform.getStage(), 1) << "held while the hit lasts";
  frames(32);
  EXPECT_EQ(platform.getStage(), 2);
}

TEST_F(PlatformAITest, aValueSetsTheStageWithHysteresis) {
  auto& platform = spawnPlatform(true);
  // Both directions share their borders here. A value right on a border stays on the side it came
  // from: 0.1 rising is still stage 0, and 0.7 falling is still stage 2.
  const Tav_PlatformAIComponent::StageLimits limits{0.1f, 0.1f, 0.7f, 0.7f};
  // The last two numbers are the border between stages 1 and 2, 0.8 when rising and 0.6 when
  // falling, so 0.7 gives stage 1 on the way up and 2 on the way down.
  const Tav_PlatformAIComponent::StageLimits wide{0.2f, 0.1f, 0.8f, 0.6f};
  struct Case {
    const char* name;
    bool rising;
    const Tav_PlatformAIComponent::StageLimits& limits;
    float value;
    std::int32_t stage;
  };
  const Case cases[] = {
      {"rising, low", true, limits, 0.1f, 0},        {"rising, past 1", true, limits, 0.11f, 1},
      {"rising, past 2", true, limits, 0.71f, 2},    {"falling, high", false, limits, 0.7f, 2},
      {"falling, below 1", false, limits, 0.69f, 1}, {"falling, below 0", false, limits, 0.09f, 0},
      {"rising, between", true, wide, 0.7f, 1},      {"falling, between", false, wide, 0.7f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction is an argument and isn't worked out from the previous value: the last case
    // falls to stage 2 although the case before it left stage 1.
    platform.setStageFromValue(c.rising, true, c.limits, c.value);
    EXPECT_EQ(platform.getStage(), c.stage);
    EXPECT_EQ(platform.getShownStage(), c.stage);
    EXPECT_EQ(platform.getTargetStage(), c.stage) << "the counters match";
  }
  // Puts stage and counters back to 0 so that the call below starts from a known state. There 0.5
  // lies between 0.1 and 0.7, which makes the target 1.
  platform.setStageFromValue(true, true, limits, 0.0f);
  platform.setStageFromValue(true, false, limits, 0.5f);
  EXPECT_EQ(platform.getStage(), 0) << "not applied: only the counters move";
  EXPECT_EQ(platform.getTargetStage(), 1);
}

TEST_F(PlatformAITest, itMayBeMovedInTheLowStagesUntilVacuumedAndAMoveLandsAtTheNextUpdate) {
  m_data.m_reactToVacuum = 1;
  auto& platform = spawnPlatform(true);
  const Tav_PlatformAIComponent::StageLimits limits{0.1f, 0.1f, 0.7f, 0.7f};
  EXPECT_TRUE(platform.canBeMoved(false));
  platform.setStageFromValue(true, true, limits, 1.0f);
  EXPECT_FALSE(platform.canBeMoved(false)) << "stage 2";
  // Passing true lifts the stage limit, but not the one set by the vacuum, as the last check
  // shows.
  EXPECT_TRUE(platform.canBeMoved(true));
  platform.requestMove(ORV::Vector2(3.0f, 4.0f), 0.5f);
  // The request is only stored; position and angle change together in the platform's next update.
  EXPECT_EQ(m_actor->getPos().x, 0.0f);
  frame();
  EXPECT_EQ(m_actor->getPos().xy(), ORV::Vector2(3.0f, 4.0f));
  EXPECT_FLOAT_EQ(m_actor->getAngle(), 0.5f);
  ORV::Tav_EventHasBeenVacuumed vacuumed;
  m_actor->onEvent(&vacuumed);
  EXPECT_TRUE(platform.isVacuumed());
  EXPECT_FALSE(platform.canBeMoved(true));
}

namespace {

using Instructions = std::vector<std::unique_ptr<ORV::TweenInstruction_Template>>;

// Builds a set of one straight move by dy lasting 0.5 s, 30 frames. The list holds unique
// pointers, so it is filled and handed on by move.
Instructions drop(float dy) {
  auto line = std::make_unique<ORV::TweenTranslationLine_Template>();
  line->m_move = ORV::Vector3(0.0f, dy, 0.0f);
  line->m_durationSec = 0.5f;
  Instructions out;
  out.push_back(std::move(line));
  return out;
}

class SpikyPlatformTest : public ComponentTest::ComponentFixture {
 protected:
  SpikyPlatformTest() {
    ORV::registerGameClasses(engine.factoryMaps());
    // A class of this test, which registerGameClasses can't know about, so it is added to the
    // component factory separately.
    ORV::registerClass<RiderPolyline>(*engine.factoryMaps().components);
    // the first set without a start event plays at load: a short rest
    for (const char* name : {"rest", "down", "up"}) {
      ORV::TweenSetDesc set;
      set.m_name = id(name);
      // The first letter picks the move: "down" -1, "up" +1, "rest" 0. The rest is cut to 0.05 s,
      // 3 frames, and a single iteration lets each set come to an end.
      set.m_instructions = drop(name[0] == 'd' ? -1.0f : name[0] == 'u' ? 1.0f : 0.0f);
      if (name[0] == 'r') set.m_instructions[0]->m_durationSec = 0.05f;
      set.m_iterations = 1;
      m_tween.m_sets.push_back(std::move(set));
    }
    // Called by hand once the sets are filled in, and before an actor is made from them.
    m_tween.onTemplateLoaded();
    declare("spiky.act", {&m_tween, &m_spiky});
  }
  ORV::TweenComponent_Template m_tween;
  ORV::Tav_SpikyPlatformAIComponent_Template m_spiky;
};

}  // namespace

TEST_F(SpikyPlatformTest, itLowersUnderARiderAndRisesOnceEmptyButNeverWhileItsTweenPlays) {
  ORV::Actor* actor = spawn("spiky.act", {}, "spiky");
  auto* riders = new RiderPolyline();
  actor->addComponent(riders);
  auto& spiky = component<ORV::Tav_SpikyPlatformAIComponent>(*actor);
  // Loads the platform again now that the polyline is on the actor.
  spiky.onOwnerLoaded(ORV::LoadMode::First);
  auto& tween = component<ORV::TweenComponent>(*actor);
  // The first frame falls within the 3 frames of the rest, so the rider is ignored. He leaves
  // before it ends, and the platform stays up.
  riders->setRiders(1);
  frame();
  EXPECT_TRUE(spiky.isRaised()) << "a rider while the first set plays waits";
  riders->setRiders(0);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(spiky.isRaised());
  riders->setRiders(1);
  frame();
  // The flag flips when the lowering starts, so it reads false while the tween has barely moved.
  EXPECT_FALSE(spiky.isRaised());
  EXPECT_NE(tween.getCurrentSet(), ORV::TweenComponent::kNone);
  riders->setRiders(0);
  // 10 of the 30 frames of the lowering. The 30 further frames make 40, past its end, and the
  // empty platform then starts to rise.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FALSE(spiky.isRaised()) << "the lowering still plays";
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(spiky.isRaised()) << "empty once it ended: it rises";
}
