#pragma once
// IPTimeMgr: the time manager over the platform's monotonic clock (or any clock
// given to it, such as a fixed-step clock for replays). Its readings start at 100
// so that the first frame step is never 0 or negative.

#include "framework/time/TimeMgr.h"

namespace Vesk {

class IPTimeMgr final : public TimeMgr {
 public:
  /// A clock in microseconds.
  using ClockUs = int64_t (*)();

  /// Reads the platform's monotonic clock.
  IPTimeMgr();
  /// Reads the given clock instead.
  explicit IPTimeMgr(ClockUs clock);

  /// start time := now.
  void init() override;
  /// (now - start) / 1000 + 100 milliseconds.
  int64_t getTimeMs() override;
  /// now - start + 100 microseconds.
  int64_t getTimeUs() override;

 private:
  ClockUs m_clock;
  int64_t m_startUs = 0;
};

}  // namespace Vesk
