#include <gtest/gtest.h>

#include "platform/time/Clock.h"

TEST(ClockTest, monotonicClockNeverGoesBack) {
  int64_t previous = Platform::monotonicMicroseconds();
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = Platform::monotonicMicroseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(ClockTest, wallClockIsMicrosecondsSince1970) {
  // 2020-01-01 and 2200-01-01 in microseconds: far apart enough for any machine.
  const int64_t now = Platform::wallClockMicroseconds();
  EXPECT_GT(now, 1'577'836'800'000'000);
  EXPECT_LT(now, 7'258'118'400'000'000);
}
