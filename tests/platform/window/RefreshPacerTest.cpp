// The refresh loop's pacing against simulated drivers: a swap that waits for the
// display, one that never does, and ones that change their mind while the game runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>

#include "platform/window/RefreshPacer.h"

namespace {

using Platform::RefreshPacer;

constexpr uint64_t kMs = 1000000;
constexpr uint64_t kPeriod = 16666667;  // a 60 Hz display

struct Driver {
  uint64_t workNs = 3 * kMs;         // the game's refresh up to the swap
  bool blocksFromStart = false;      // whether the swap waits for the next vblank
  uint64_t switchAtNs = UINT64_MAX;  // when it starts (or stops) waiting
};

struct LoopRun {
  int refreshes = 0;
  int mostInOneSecond = 0;  // in any second once the first refreshes were measured
  bool trustedAtEnd = false;
};

// Runs the loop for `durationNs` on a simulated clock: each refresh works, swaps
// (waiting for the display's next vblank when the driver blocks), then sleeps
// until the pacer's answer.
LoopRun simulate(const Driver& driver, bool swapAccepted, uint64_t durationNs) {
  uint64_t now = 0;
  RefreshPacer pacer(kPeriod, swapAccepted, now);
  LoopRun run;
  std::deque<uint64_t> lastSecond;
  while (now < durationNs) {
    now += driver.workNs;
    const bool blocks = (now >= driver.switchAtNs) != driver.blocksFromStart;
    if (blocks) now = (now / kPeriod + 1) * kPeriod;
    ++run.refreshes;
    lastSecond.push_back(now);
    while (lastSecond.front() + 1000 * kMs <= now) lastSecond.pop_front();
    if (now > 1100 * kMs)
      run.mostInOneSecond = std::max(run.mostInOneSecond, static_cast<int>(lastSecond.size()));
    const uint64_t deadline = pacer.onRefreshFinished(now);
    if (deadline > now) now = deadline;
  }
  run.trustedAtEnd = pacer.isSwapTrusted();
  return run;
}

TEST(RefreshPacerTest, theLoopNeverRunsPastTheDisplaysRateWhateverTheSwapDoes) {
  struct Case {
    const char* name;
    Driver driver;
    bool swapAccepted;
    bool trustedAtEnd;
  };
  const Case cases[] = {
      {"a swap that waits", {3 * kMs, true}, true, true},
      {"a swap that never waits", {3 * kMs, false}, true, false},
      {"a swap that starts waiting after 3 s", {3 * kMs, false, 3000 * kMs}, true, true},
      {"a swap that stops waiting after 3 s", {3 * kMs, true, 3000 * kMs}, true, false},
      {"a refused swap interval, on a display that waits", {3 * kMs, true}, false, false},
      {"a slow game on a swap that never waits", {25 * kMs, false}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoopRun run = simulate(c.driver, c.swapAccepted, 12000 * kMs);
    // 60 refreshes a second, one more where a second's window straddles a probe
    EXPECT_LE(run.mostInOneSecond, 61);
    EXPECT_EQ(run.trustedAtEnd, c.trustedAtEnd);
    if (c.driver.workNs < kPeriod) {
      EXPECT_GE(run.refreshes, 12 * 60 - 2) << "the pacing must not halve the rate";
    }
  }
}

TEST(RefreshPacerTest, aTrustedSwapIsNeverSleptAfterAndANonWaitingOneIsCaughtWithinAWindow) {
  RefreshPacer pacer(kPeriod, true, 0);
  uint64_t now = 0;
  // the swap waits: refreshes one period apart, no sleep asked
  for (int i = 0; i < 20; ++i) {
    now += kPeriod;
    EXPECT_EQ(pacer.onRefreshFinished(now), 0u);
  }
  // it stops waiting: within one measuring window the loop paces itself
  int fast = 0;
  while (pacer.isSwapTrusted() && fast < 2 * RefreshPacer::kWindow) {
    now += 2 * kMs;
    pacer.onRefreshFinished(now);
    ++fast;
  }
  EXPECT_FALSE(pacer.isSwapTrusted());
  EXPECT_LE(fast, RefreshPacer::kWindow);
  // a minimized window paces without judging the swap
  RefreshPacer hidden(kPeriod, true, 0);
  EXPECT_EQ(hidden.onRefreshFinished(kMs, true), kPeriod);
  EXPECT_TRUE(hidden.isSwapTrusted());
}

}  // namespace
