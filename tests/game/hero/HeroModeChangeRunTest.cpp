// The run of the hero's changes of movement mode: a change asked while one is
// being brought about waits, and the run hands the changes out in the order
// asked; a change to the mode he will be in by its turn keeps nothing; a forced
// one marks the run; past its bound a change is logged and dropped.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/hero/Tav_HeroModeChangeRun.h"
#include "support/AssertCatcher.h"
#include "support/LogCapture.h"

namespace {

using ModeRun = ORV::Tav_HeroModeChangeRun;

/// Every mode the run hands out, until it ends.
std::vector<std::int32_t> drain(ModeRun& run) {
  std::vector<std::int32_t> modes;
  for (std::int32_t mode = 0; run.next(mode);) modes.push_back(mode);
  return modes;
}

TEST(HeroModeChangeRunTest, changesAskedDuringARunWaitAndComeOutInTheOrderAsked) {
  ModeRun run;
  EXPECT_TRUE(run.ask(6, false, 0)) << "asked with no run going, a change starts one";
  std::int32_t mode = -1;
  ASSERT_TRUE(run.next(mode));
  EXPECT_EQ(mode, 6);
  // asked while the first is brought about: they wait
  EXPECT_FALSE(run.ask(0, false, 6));
  EXPECT_FALSE(run.ask(2, false, 6));
  EXPECT_TRUE(run.isRunning());
  EXPECT_EQ(drain(run), (std::vector<std::int32_t>{0, 2}));
  EXPECT_FALSE(run.isRunning()) << "the last change out ends the run";
  EXPECT_FALSE(run.isForced());

  // a forced change anywhere in a run marks it, and the next run starts unmarked
  EXPECT_TRUE(run.ask(1, false, 0));
  ASSERT_TRUE(run.next(mode));
  EXPECT_FALSE(run.ask(4, true, 1));
  EXPECT_EQ(drain(run), (std::vector<std::int32_t>{4}));
  EXPECT_TRUE(run.isForced());
  EXPECT_TRUE(run.ask(3, false, 4));
  EXPECT_EQ(drain(run), (std::vector<std::int32_t>{3}));
  EXPECT_FALSE(run.isForced());
}

/// One run brought about as the controller brings it: the first change is asked from outside, each
/// change handed out becomes the current mode, and then its shares ask what the case gives for it.
struct RunCase {
  const char* name;
  std::int32_t current;
  std::int32_t first;
  bool forced;
  /// What the shares of the n-th change brought about ask, in turn.
  std::vector<std::vector<std::int32_t>> asked;
  std::vector<std::int32_t> brought;
  /// The mode named by the one line of a run that drops a change (none: no line).
  std::string dropped;
};

TEST(HeroModeChangeRunTest, aChangeToTheModeHeWillBeInKeepsNothingAndOnePastTheBoundIsLoggedAndDropped) {
  const RunCase runs[] = {
      {"the current mode asked from outside", 3, 3, false, {}, {}, ""},
      {"the current mode asked by a share", 0, 6, false, {{6, 6}}, {6}, ""},
      {"the last mode waiting asked again", 6, 1, false, {{0, 0}, {0}}, {1, 0}, ""},
      {"the mode before the one waiting", 0, 6, false, {{0}}, {6, 0}, ""},
      {"a back and forth of four changes, every repeat between",
       0,
       1,
       false,
       {{1, 0, 0, 2, 2}, {2}, {0, 0}},
       {1, 0, 2, 0},
       ""},
      {"a fifth change", 0, 1, false, {{0, 2, 0, 2}}, {1, 0, 2, 0}, "mode 2"},
      {"a sixth after the fifth, and the changes that come of them",
       0,
       1,
       false,
       {{0, 2, 0, 3, 7}, {}, {}, {1}},
       {1, 0, 2, 0},
       "mode 3"},
  };
  TestSupport::AssertCatcher catcher;
  for (const RunCase& c : runs) {
    SCOPED_TRACE(c.name);
    ModeRun run;
    TestSupport::LogCapture log;
    std::int32_t current = c.current;
    std::vector<std::int32_t> brought;
    EXPECT_NO_THROW({
      ASSERT_TRUE(run.ask(c.first, c.forced, current));
      for (std::int32_t mode = 0; run.next(mode);) {
        current = mode;
        brought.push_back(mode);
        if (brought.size() > c.asked.size()) continue;
        for (std::int32_t share : c.asked[brought.size() - 1]) EXPECT_FALSE(run.ask(share, false, current));
      }
    });
    EXPECT_EQ(brought, c.brought);
    EXPECT_FALSE(run.isRunning());
    if (c.dropped.empty()) {
      EXPECT_TRUE(log.empty()) << log.all();
    } else {
      ASSERT_EQ(log.size(), 1u) << "one line a run: " << log.all();
      EXPECT_EQ(log[0].rfind("HERO: ", 0), 0u) << log[0];
      EXPECT_NE(log[0].find(c.dropped), std::string::npos) << log[0];
    }
    // the next run is whole again: it keeps its changes and says nothing
    log.clear();
    ASSERT_TRUE(run.ask(current == 4 ? 7 : 4, false, current));
    EXPECT_EQ(drain(run), (std::vector<std::int32_t>{current == 4 ? 7 : 4}));
    EXPECT_TRUE(log.empty()) << log.all();
  }
}

// A share that asks for a change at every change it is told of, as one that never lets go would: the
// run ends once it has brought its longest run about, with one line, and the level goes on.
TEST(HeroModeChangeRunTest, aShareThatAsksForChangesWithoutEndEndsTheRunAtItsBound) {
  TestSupport::AssertCatcher catcher;
  TestSupport::LogCapture log;
  ModeRun run;
  ASSERT_TRUE(run.ask(1, false, 0));
  std::size_t brought = 0;
  EXPECT_NO_THROW({
    for (std::int32_t mode = 0; run.next(mode) && brought < 100;) {
      ++brought;
      run.ask(mode == 0 ? 1 : 0, false, mode);
    }
  });
  EXPECT_EQ(brought, ModeRun::kLongestRun);
  EXPECT_FALSE(run.isRunning());
  EXPECT_EQ(log.count("HERO: "), 1) << log.all();
}

// A forced change to the mode he is in keeps nothing but still marks the run, so the controller
// settles the mode and stops the hover loop (an impulse forces the mode he is in).
TEST(HeroModeChangeRunTest, aForcedChangeToTheCurrentModeKeepsNothingButMarksTheRun) {
  ModeRun run;
  EXPECT_TRUE(run.ask(3, true, 3));
  EXPECT_EQ(drain(run), std::vector<std::int32_t>{});
  EXPECT_TRUE(run.isForced());
  EXPECT_FALSE(run.isRunning());
}

}  // namespace
