// The run of the hero's changes of movement mode: a change asked while one is
// being brought about waits, and the run hands the changes out in the order
// asked; a forced one marks the run; a run holds a bounded number of changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/hero/Tav_HeroModeChangeRun.h"
#include "support/AssertCatcher.h"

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
  EXPECT_TRUE(run.ask(6, false)) << "asked with no run going, a change starts one";
  std::int32_t mode = -1;
  ASSERT_TRUE(run.next(mode));
  EXPECT_EQ(mode, 6);
  // asked while the first is brought about: they wait
  EXPECT_FALSE(run.ask(0, false));
  EXPECT_FALSE(run.ask(2, false));
  EXPECT_TRUE(run.isRunning());
  EXPECT_EQ(drain(run), (std::vector<std::int32_t>{0, 2}));
  EXPECT_FALSE(run.isRunning()) << "the last change out ends the run";
  EXPECT_FALSE(run.isForced());

  // a forced change anywhere in a run marks it, and the next run starts unmarked
  EXPECT_TRUE(run.ask(1, false));
  ASSERT_TRUE(run.next(mode));
  EXPECT_FALSE(run.ask(4, true));
  EXPECT_EQ(drain(run), (std::vector<std::int32_t>{4}));
  EXPECT_TRUE(run.isForced());
  EXPECT_TRUE(run.ask(3, false));
  EXPECT_EQ(drain(run), (std::vector<std::int32_t>{3}));
  EXPECT_FALSE(run.isForced());
}

TEST(HeroModeChangeRunTest, aShareThatAsksForChangesWithoutEndStopsAtTheLongestRun) {
  TestSupport::AssertCatcher catcher;
  ModeRun run;
  ASSERT_TRUE(run.ask(0, false));
  std::int32_t mode = 0;
  // each change brought about asks for the next one, as a share that never lets go would
  std::size_t brought = 0;
  EXPECT_THROW(
      {
        while (run.next(mode)) {
          ++brought;
          run.ask(mode == 0 ? 1 : 0, false);
        }
      },
      TestSupport::AssertionFired);
  EXPECT_EQ(brought, ModeRun::kLongestRun);
}

}  // namespace
