/*
 * Checks the time manager against a scripted microsecond clock, so that exact readings can be
 * expected without waiting. It also covers registration as the process-wide manager and the base
 * class's microseconds derived from milliseconds.
 */
#include <gtest/gtest.h>

#include "framework/time/IPTimeMgr.h"
#include "support/AssertCatcher.h"

namespace {
int64_t s_clockUs = 0;
int64_t fakeClock() { return s_clockUs; }
}  // namespace

TEST(TimeMgrTest, readingsStartAtOneHundredAfterInit) {
  s_clockUs = 5'000'000;
  Vesk::IPTimeMgr time(&fakeClock);
  // The clock moves between construction and init, so a reading of 100 shows that init sets the
  // zero point.
  s_clockUs = 7'000'000;
  time.init();
  EXPECT_EQ(time.getTimeMs(), 100);
  EXPECT_EQ(time.getTimeUs(), 100);
  // 2,999 us is 2 whole ms, so 100 + 2 = 102, while the microseconds read 100 + 2,999.
  s_clockUs += 2'999;
  EXPECT_EQ(time.getTimeMs(), 102);
  EXPECT_EQ(time.getTimeUs(), 3'099);
}

TEST(TimeMgrTest, isTheProcessWideTimeManagerWhileItLives) {
  {
    Vesk::IPTimeMgr time;
    EXPECT_EQ(Vesk::TimeMgr::getSingleton(), &time);
    time.init();
    EXPECT_GE(time.getTimeMs(), 100);
  }
  EXPECT_EQ(Vesk::TimeMgr::getInstance(), nullptr);
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(Vesk::TimeMgr::getSingleton(), TestSupport::AssertionFired);
}

TEST(TimeMgrTest, baseMicrosecondsFollowMilliseconds) {
  struct Millis final : Vesk::TimeMgr {
    int64_t getTimeMs() override { return 250; }
  } time;
  EXPECT_EQ(time.getTimeUs(), 250'000);
}
