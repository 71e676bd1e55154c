// The metronome's bars and phases, the manager's phase query and the tempo event.

#include <gtest/gtest.h>

#include "engine/events/EventManager.h"
#include "engine/events/SoundEvents.h"
#include "engine/sound/MetronomeManager.h"

namespace {

TEST(MetronomeTest, barsWrapAndCountOncePerUpdate) {
  ORV::MetronomeManager metronomes;
  ORV::Metronome& m = metronomes.get(0);
  EXPECT_FLOAT_EQ(m.getBarDuration(), 2.0f);  // 120 beats a minute in 4/4
  EXPECT_TRUE(metronomes.isStopped(0));
  metronomes.update(0, 1.0f);
  EXPECT_FLOAT_EQ(m.getTimeInBar(), 0.0f);  // stopped: nothing moves

  struct Case {
    const char* name;
    float dt;
    std::uint32_t bars;
    float timeInBar;
    float phase;
  };
  for (const Case& c : {Case{"one bar and a quarter", 2.5f, 1, 0.5f, 0.25f},
                        Case{"two bars and a quarter count one", 4.5f, 1, 0.5f, 0.25f}}) {
    SCOPED_TRACE(c.name);
    // The reset takes the tempo away along with the counts, so the tempo has to be set again
    // before each start.
    metronomes.reset(0);
    metronomes.setMetronome(120, 4, 4, 0);
    metronomes.start(0);
    metronomes.update(0, c.dt);
    // 4.5 s spans two bars of 2 s and leaves 0.5 s. The time wraps by both bars, but the count
    // rises by one per update, however long the step.
    EXPECT_EQ(m.getBarCount(), c.bars);
    EXPECT_EQ(m.getBarInGroup(), c.bars);
    EXPECT_FLOAT_EQ(m.getTimeInBar(), c.timeInBar);
    EXPECT_FLOAT_EQ(m.getPhase(), c.phase);
  }

  metronomes.setMetronome(90, 4, 8, 1);
  // A beat is an eighth note here: 60 / 90 s for a quarter, times 4 / 8, gives a third of a
  // second.
  EXPECT_FLOAT_EQ(metronomes.get(1).getBeatDuration(), 1.0f / 3.0f);
}

TEST(MetronomeTest, phaseQueryReadsTheRunningMetronomeOrMetronomeZero) {
  ORV::MetronomeManager metronomes;
  metronomes.start(0);
  // phase 0.5 after 3 bars: 3 x 2 s + 1 s, one bar per update
  for (int i = 0; i < 3; ++i) metronomes.update(0, 2.0f + (i == 0 ? 0.001f : 0.0f));
  // The extra 0.001 s of the first step carries over and keeps each 2 s step past the end of its
  // bar; 0.001 + 0.999 then puts the time at 1 s, half a bar.
  metronomes.update(0, 0.999f);
  const ORV::Metronome& m = metronomes.get(0);
  ASSERT_EQ(m.getBarCount(), 3u);
  ASSERT_NEAR(m.getPhase(), 0.5f, 1e-4f);

  EXPECT_NEAR(metronomes.getPhase(0, false, 0.25f, 1.0f), 0.75f, 1e-4f);
  EXPECT_NEAR(metronomes.getPhase(0, true, 0.25f, 1.0f), 0.5625f, 1e-4f);
  // metronome 2 is stopped and has no tempo: metronome 0 answers
  EXPECT_NEAR(metronomes.getPhase(2, false, 0.25f, 1.0f), 0.75f, 1e-4f);
  // a negative offset keeps its sign through fmodf
  EXPECT_LT(metronomes.getPhase(0, false, -3.75f, 0.0f), 0.0f);

  metronomes.reset(0);
  // With no metronome left to answer, the result is exactly 0 and the offset of 0.25 is not added.
  EXPECT_EQ(metronomes.getPhase(0, false, 0.25f, 1.0f), 0.0f);
  // started without a tempo: time passes, the phase stays a number
  metronomes.start(0);
  metronomes.update(0, 1.0f);
  EXPECT_EQ(m.getPhase(), 0.0f);
}

TEST(MetronomeTest, engineStepAdvancesMetronomeZeroAndKeepsItsRunningFlag) {
  ORV::MetronomeManager metronomes;
  // Unlike update, this moves a stopped metronome: 0.5 s of a 2 s bar is phase 0.25, and the
  // metronome still reports itself stopped.
  metronomes.advanceDefault(0.5f);
  EXPECT_TRUE(metronomes.isStopped(0));
  EXPECT_FLOAT_EQ(metronomes.get(0).getPhase(), 0.25f);
  metronomes.start(0);
  metronomes.advanceDefault(0.5f);
  EXPECT_FALSE(metronomes.isStopped(0));
  EXPECT_FLOAT_EQ(metronomes.get(0).getPhase(), 0.5f);
}

TEST(MetronomeTest, tempoEventReachesEveryMetronomeAndLeavesTheirTime) {
  // Declared outside the block so that it outlives the manager and its listener count can be read
  // after the manager is destroyed.
  ORV::EventManager events;
  {
    ORV::MetronomeManager metronomes;
    metronomes.start(0);
    metronomes.update(0, 0.5f);
    ORV::EventMetronomeSetBPM bpm;
    bpm.m_bpm = 60;
    events.broadcast(&bpm);
    for (std::uint32_t i = 0; i < ORV::MetronomeManager::kMetronomeCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(metronomes.get(i).getBeatsPerMinute(), 60u);
      EXPECT_FLOAT_EQ(metronomes.get(i).getBarDuration(), 4.0f);
      EXPECT_FLOAT_EQ(metronomes.get(i).getInverseBeatsPerBar(), 0.25f);
    }
    // The time is kept in seconds, not as a share of the bar: 0.5 s was a quarter of the 2 s bar
    // and is an eighth of the new 4 s one.
    EXPECT_FLOAT_EQ(metronomes.get(0).getTimeInBar(), 0.5f);
    EXPECT_FALSE(metronomes.isStopped(0));
    EXPECT_EQ(events.getListenerCount(ORV::EventMetronomeSetBPM::kClassId), 4u);
  }
  EXPECT_EQ(events.getListenerCount(ORV::EventMetronomeSetBPM::kClassId), 0u);
}

}  // namespace
