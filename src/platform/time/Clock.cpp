// Clocks over POSIX clock_gettime: CLOCK_MONOTONIC for durations, CLOCK_REALTIME
// for the wall clock.
#include "platform/time/Clock.h"

#include <time.h>

namespace Platform {

namespace {
int64_t readClock(clockid_t id) {
  timespec now{};
  clock_gettime(id, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
}  // namespace

int64_t monotonicMicroseconds() { return readClock(CLOCK_MONOTONIC); }

int64_t wallClockMicroseconds() { return readClock(CLOCK_REALTIME); }

}  // namespace Platform
