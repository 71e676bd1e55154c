// The tween component: sets played on the clock, repeated, chained, queued,
// switched by events, instructions and triggers, driven by an input or the
// metronome, and the guards that keep degenerate sets from hanging a frame.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/sound/MetronomeManager.h"
#include "engine/tween/TweenComponent.h"
#include "support/BareEngineOptions.h"

namespace {

using ORV::TweenComponent;
using ORV::Vector3;
using Instructions = std::vector<std::unique_ptr<ORV::TweenInstruction_Template>>;

// Plays sets of instructions on an actor and compares its offset from (100, 50) with values worked
// out by hand. A test fills data through addSet, calls load, which prepares the template, places
// the actor and loads the component, and then steps time with run or update. Sets are referred to
// by their index in the order they were added, or by name, and the first one is playing after
// load. The component is given data by pointer, so sets and inputs are completed before load.
constexpr float kStep = 1.0f / 60.0f;
constexpr std::uint32_t kNone = TweenComponent::kNone;

std::unique_ptr<ORV::TweenInstruction_Template> line(Vector3 move, float duration = 1.0f) {
  auto instruction = std::make_unique<ORV::TweenTranslationLine_Template>();
  instruction->m_move = move;
  instruction->m_durationSec = duration;
  return instruction;
}

std::unique_ptr<ORV::TweenInstruction_Template> wait(float duration) {
  auto instruction = std::make_unique<ORV::TweenInstructionWait_Template>();
  instruction->m_durationSec = duration;
  return instruction;
}

std::unique_ptr<ORV::TweenInstruction_Template> playSet(const char* name) {
  auto instruction = std::make_unique<ORV::TweenInstructionPlaySet_Template>();
  instruction->m_set = ORV::NameId::fromCString(name);
  return instruction;
}

// Unique pointers cannot be copied out of an initializer list, so the loop walks the addresses of
// the parameters and moves from them; empty slots are left out.
Instructions list(std::unique_ptr<ORV::TweenInstruction_Template> a,
                  std::unique_ptr<ORV::TweenInstruction_Template> b = nullptr,
                  std::unique_ptr<ORV::TweenInstruction_Template> c = nullptr) {
  Instructions out;
  for (auto* slot : {&a, &b, &c}) {
    if (*slot) out.push_back(std::move(*slot));
  }
  return out;
}

class TweenComponentTest : public ::testing::Test {
 protected:
  // Zero iterations means the set repeats without end. The reference points into m_sets, where a
  // later addSet may move the elements, so finish with it before adding the next set.
  ORV::TweenSetDesc& addSet(const char* name, Instructions instructions, std::uint32_t iterations = 0) {
    ORV::TweenSetDesc set;
    set.m_name = ORV::NameId::fromCString(name);
    set.m_instructions = std::move(instructions);
    set.m_iterations = iterations;
    data.m_sets.push_back(std::move(set));
    return data.m_sets.back();
  }

  /// An actor at (100, 50) carrying a tween component of data, loaded.
  TweenComponent& load(float initialAngle = 0.0f) {
    data.onTemplateLoaded();
    actor = new ORV::Actor();
    actor->setInitialPos({100.0f, 50.0f});
    actor->setInitialAngle(initialAngle);
    actor->setPos({100.0f, 50.0f, 0.0f});
    actor->setAngle(initialAngle);
    tween = new TweenComponent();
    actor->addComponent(tween);
    tween->setTemplate(&data);
    scene.addPickable(actor);
    scene.flushPending(false);
    tween->onOwnerLoaded(ORV::LoadMode::First);
    return *tween;
  }

  void run(float seconds, float step = kStep) {
    // Rounded rather than truncated, since a quotient such as 0.1 / (1 / 60) may come out just
    // below 6 and lose a frame.
    const int frames = int(std::lround(seconds / step));
    for (int i = 0; i < frames; ++i) tween->update(step);
  }

  /// The actor's offset from its initial position.
  Vector3 offset() const { return actor->getPos() - Vector3(100.0f, 50.0f, 0.0f); }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
  ORV::TweenComponent_Template data;
  ORV::Actor* actor = nullptr;
  TweenComponent* tween = nullptr;
};

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(TweenComponentTest, aRepeatingOpenSetDriftsAndAClosedSetRepeatsInPlace) {
  addSet("drift", list(line({10.0f, 0.0f, 0.0f})));
  // The two moves cancel out, which makes this set closed; the drift set ends 10 away from its
  // start, and the next pass goes on from there.
  addSet("loop", list(line({4.0f, 0.0f, 0.0f}), line({-4.0f, 0.0f, 0.0f})));
  load();
  EXPECT_EQ(actor->getUpdateGroup(), 0u);
  EXPECT_FALSE(data.m_sets[0].m_closed);
  EXPECT_TRUE(data.m_sets[1].m_closed);
  EXPECT_NEAR(data.m_sets[1].m_beatRate, 1.0f, 1e-6f);
  run(0.5f, 0.25f);
  expectNear(offset(), {5.0f, 0.0f, 0.0f});
  run(1.0f, 0.25f);
  expectNear(offset(), {15.0f, 0.0f, 0.0f});

  tween->playSet(1);  // the drift set is not interruptible: queued for its end
  EXPECT_EQ(tween->getQueuedSet(), 1u);
  // 1.5 s have gone, so half a second finishes the second drift pass at x 20. The loop then takes
  // 2 s to come back to 20, and one more second reaches its far end at 24.
  run(0.5f, 0.25f);
  EXPECT_EQ(tween->getCurrentSet(), 1u);
  run(2.0f, 0.25f);
  expectNear(offset(), {20.0f, 0.0f, 0.0f});
  run(1.0f, 0.25f);
  expectNear(offset(), {24.0f, 0.0f, 0.0f});
}

TEST_F(TweenComponentTest, iterationsEndOnTheEndPoseAndLeftoverTimeCarriesIntoTheNextSet) {
  ORV::TweenSetDesc& first = addSet("three", list(line({1.0f, 0.0f, 0.0f})), 3);
  first.m_nextSet = ORV::NameId::fromCString("up");
  addSet("up", list(line({0.0f, 1.0f, 0.0f})), 1);
  load();
  run(2.5f, 0.5f);
  EXPECT_EQ(tween->getCurrentSet(), 0u);
  EXPECT_EQ(tween->getLoopsDone(), 2u);
  tween->update(0.51f);  // crosses the end of the third pass by 0.01 s
  EXPECT_EQ(tween->getCurrentSet(), 1u);
  EXPECT_NEAR(tween->getInstructionTime(), 0.01f, 1e-5f);
  expectNear(offset(), {3.0f, 0.01f, 0.0f});
  // This runs to 1.01 s of a 1 s set, and the pose still rests on y 1 without overshooting.
  run(1.0f, 0.5f);
  EXPECT_EQ(tween->getCurrentSet(), kNone);
  expectNear(offset(), {3.0f, 1.0f, 0.0f});
  tween->update(kStep);  // no set: the actor rests
  expectNear(offset(), {3.0f, 1.0f, 0.0f});
}

TEST_F(TweenComponentTest, playSetQueuesReplacesChainingAndIgnoresTheSetAlreadyPlaying) {
  ORV::TweenSetDesc& first = addSet("a", list(line({1.0f, 0.0f, 0.0f})), 1);
  first.m_nextSet = ORV::NameId::fromCString("b");
  addSet("b", list(line({0.0f, 1.0f, 0.0f})), 1);
  addSet("c", list(line({0.0f, -1.0f, 0.0f})), 1);
  load();
  tween->update(0.5f);
  // Set 0 is the one playing, so this request does nothing. Next, c is queued and takes precedence
  // over the chain to b, and the unknown name leaves that entry as it was.
  tween->playSet(0);
  EXPECT_EQ(tween->getQueuedSet(), kNone);
  tween->playSetByName(ORV::NameId::fromCString("c"));
  tween->playSetByName(ORV::NameId::fromCString("nothing"));
  EXPECT_EQ(tween->getQueuedSet(), 2u);
  tween->update(0.75f);
  EXPECT_EQ(tween->getCurrentSet(), 2u);
  // 0.5 + 0.75 s is 0.25 s past the end of a, spent in c starting from x 1.
  expectNear(offset(), {1.0f, -0.25f, 0.0f});
}

TEST_F(TweenComponentTest, anInterruptibleSetSwitchesAtOnceFromThePoseLastWritten) {
  addSet("a", list(line({10.0f, 0.0f, 0.0f}))).m_interruptible = 1;
  addSet("b", list(line({0.0f, 2.0f, 0.0f})));
  load();
  tween->update(0.5f);
  tween->playSet(1);
  EXPECT_EQ(tween->getCurrentSet(), 1u);
  tween->update(0.5f);
  // a had reached x 5 when b took over; b then covers half of its 2 units, and the rest of a is
  // dropped.
  expectNear(offset(), {5.0f, 1.0f, 0.0f});
}

TEST_F(TweenComponentTest, degenerateSetsEndTheirFrameInsteadOfHanging) {
  // a forever set of no duration, and a chain into a set without instructions
  addSet("zero", list(wait(0.0f), wait(0.0f)));
  ORV::TweenSetDesc& chained = addSet("chained", list(line({2.0f, 0.0f, 0.0f})), 1);
  chained.m_nextSet = ORV::NameId::fromCString("empty");
  addSet("empty", {});
  load();
  EXPECT_EQ(data.m_sets[0].m_beatRate, 0.0f);
  run(0.1f);
  EXPECT_EQ(tween->getCurrentSet(), 0u);
  expectNear(offset(), {0.0f, 0.0f, 0.0f});

  // The zero set is not interruptible, but its pass takes no time, so the queued set starts on the
  // next update.
  tween->playSet(1);
  tween->update(kStep);
  EXPECT_EQ(tween->getCurrentSet(), 1u);
  // 1.5 s outlasts the 1 s line. Chaining into the set without instructions then ends the playing
  // and keeps the line's end pose.
  run(1.5f);
  EXPECT_EQ(tween->getCurrentSet(), kNone);
  expectNear(offset(), {2.0f, 0.0f, 0.0f});
}

TEST_F(TweenComponentTest, aPlaySetInstructionEndsTheFramesSteppingAtTheSwitch) {
  // a is interruptible so that the play-set instruction switches at once; the line after it is not
  // reached.
  addSet("a", list(wait(0.1f), playSet("b"), line({5.0f, 0.0f, 0.0f}))).m_interruptible = 1;
  addSet("b", list(line({0.0f, 4.0f, 0.0f})));
  load();
  tween->update(0.6f);  // passes the wait, the play-set switches: nothing more this frame
  EXPECT_EQ(tween->getCurrentSet(), 1u);
  EXPECT_EQ(tween->getInstructionIndex(), 0u);
  // The 0.5 s left after the wait is dropped: carried over, it would already have moved b to y 2.
  expectNear(offset(), {0.0f, 0.0f, 0.0f});
  tween->update(0.5f);
  expectNear(offset(), {0.0f, 2.0f, 0.0f});
}

TEST_F(TweenComponentTest, eventsToggleStartStopAndCycleTheTriggerSets) {
  ORV::TweenSetDesc& a = addSet("a", list(line({1.0f, 0.0f, 0.0f}, 2.0f)));
  a.m_interruptible = 1;
  a.m_triggerable = 1;
  a.m_stopEvent = std::make_unique<ORV::EventGeneric>();
  static_cast<ORV::EventGeneric&>(*a.m_stopEvent).m_id = ORV::NameId::fromCString("halt");
  ORV::TweenSetDesc& b = addSet("b", list(line({0.0f, 1.0f, 0.0f}, 2.0f)));
  b.m_interruptible = 1;
  b.m_triggerable = 1;
  // c is not triggerable, so the triggers below alternate between a and b and pass over it.
  addSet("c", list(line({0.0f, 0.0f, 3.0f}, 2.0f)));
  load();
  EXPECT_EQ(tween->getCurrentSet(), 0u);

  ORV::EventActivate off;
  off.m_activate = 0;
  actor->onEvent(&off);
  tween->update(0.5f);
  expectNear(offset(), {0.0f, 0.0f, 0.0f});
  actor->onEvent(&off);  // already stopped: nothing
  EXPECT_FALSE(tween->isTweenPlaying());
  ORV::EventActivate on;
  on.m_activate = 1;
  actor->onEvent(&on);
  tween->update(0.5f);
  expectNear(offset(), {0.25f, 0.0f, 0.0f});

  ORV::EventTrigger trigger;
  trigger.setActivated(true);
  actor->onEvent(&trigger);  // the cursor stood on set a: the next trigger set is b
  EXPECT_EQ(tween->getCurrentSet(), 1u);
  tween->update(0.5f);
  actor->onEvent(&trigger);  // wraps back to a
  EXPECT_EQ(tween->getCurrentSet(), 0u);

  // a stop event of any set stops whichever plays; another set then starts at its beginning
  ORV::EventGeneric halt;
  halt.m_id = ORV::NameId::fromCString("halt");
  tween->update(1.0f);
  actor->onEvent(&halt);
  EXPECT_EQ(tween->getCurrentSet(), kNone);
  // Taken after the stop, because c starts from the offset that a and b have left behind. One
  // second of its 2 then gives 1.5 of its 3 in z.
  const Vector3 rest = tween->getLastPose().position;
  tween->playSet(2);
  tween->update(1.0f);
  EXPECT_EQ(tween->getInstructionIndex(), 0u);
  // an actor without a template keeps its depth: the pose shows the move in z
  expectNear(tween->getLastPose().position, rest + Vector3(0.0f, 0.0f, 1.5f));
}

TEST_F(TweenComponentTest, posesAreWrittenInTheInitialFrameWithTheSetAngle) {
  auto turn = std::make_unique<ORV::TweenTranslationLine_Template>();
  turn->m_move = {2.0f, 0.0f, 0.0f};
  turn->m_rotationRad = ORV::kPi * 0.5f;
  addSet("turn", list(std::move(turn)));
  load(ORV::kPi * 0.5f);
  // Kept just short of 1 s, because at the full second this repeating set would begin its next
  // pass.
  tween->update(0.999999f);
  // The set's quarter turn adds to the initial pi / 2, while the move is turned by the initial
  // angle alone: (2, 0) becomes (0, 2).
  EXPECT_NEAR(actor->getAngle(), ORV::kPi, 1e-4f);
  // the move runs along the actor's initial up
  expectNear(offset(), {0.0f, 2.0f, 0.0f});
  expectNear(tween->getLastWorldPosition(), actor->getPos());
}

TEST_F(TweenComponentTest, anInputDrivenSetWrapsForwardWhenItsInputGoesDown) {
  ORV::TweenSetDesc& set = addSet("input", list(line({4.0f, 0.0f, 0.0f}), line({-4.0f, 0.0f, 0.0f})));
  set.m_input.m_input = ORV::NameId::fromCString("progress");
  ORV::InputDesc input;
  input.m_name = set.m_input.m_input;
  data.m_inputs.push_back(input);
  data.m_timeOffset = 0.25f;
  load();

  ORV::EventSetFloatInput value;
  value.m_input = set.m_input.m_input;
  value.m_value = 0.5f;
  actor->onEvent(&value);
  tween->update(kStep);  // position 0.5 + 0.25 of the set: halfway back
  // 0.75 of a 2 s set is 1.5 s, halfway through the move back: 4 - 2 = 2.
  expectNear(offset(), {2.0f, 0.0f, 0.0f});
  EXPECT_EQ(tween->getInstructionIndex(), 1u);
  value.m_value = 0.0f;  // back to position 0.25: forward through the end and around
  actor->onEvent(&value);
  tween->update(kStep);
  EXPECT_EQ(tween->getLoopsDone(), 1u);
  EXPECT_EQ(tween->getInstructionIndex(), 0u);
  // The offset is 2 on the way out as well as on the way back, so the instruction index and loop
  // count are what show the wrap.
  expectNear(offset(), {2.0f, 0.0f, 0.0f});
}

TEST_F(TweenComponentTest, aMetronomeSyncedSetAdvancesTwoUnitsPerBar) {
  ORV::MetronomeManager metronomes;
  metronomes.get(0).start();
  addSet("beat", list(line({8.0f, 0.0f, 0.0f}, 4.0f)));
  data.m_metronomeSync = 1;
  load();
  // 120 beats per minute in 4/4: a bar is 2 s; the set of 4 s spans two bars
  for (int i = 0; i < 60; ++i) {
    // The metronome goes first so that the tween follows the beat of the same frame.
    metronomes.get(0).update(kStep);
    tween->update(kStep);
  }
  expectNear(offset(), {2.0f, 0.0f, 0.0f}, 0.2f);
  const float atOneSecond = offset().x;
  for (int i = 0; i < 120; ++i) {
    metronomes.get(0).update(kStep);
    tween->update(kStep);
  }
  // 8 units over 4 s is 2 per second: about 2 after the first second, and 4 more over the
  // following two.
  EXPECT_NEAR(offset().x - atOneSecond, 4.0f, 0.2f);
}

TEST_F(TweenComponentTest, instanceDataKeepsItsTimeOffsetUnlessItStandsForTheTemplates) {
  addSet("a", list(line({1.0f, 0.0f, 0.0f})));
  data.m_timeOffset = 0.25f;
  TweenComponent& defaulted = load();
  EXPECT_EQ(defaulted.getTimeOffset(), 0.25f);

  // This component is a local, tied to the actor with setActor instead of being added to it. Its
  // offset is set before loading, which must not replace 0.75 with the template's 0.25.
  TweenComponent other;
  other.setTimeOffset(0.75f);
  other.setTemplate(&data);
  other.setActor(actor);
  other.onOwnerLoaded(ORV::LoadMode::First);
  EXPECT_EQ(other.getTimeOffset(), 0.75f);
}
