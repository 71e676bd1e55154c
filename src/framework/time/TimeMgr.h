#pragma once
// TimeMgr: the framework's clock, in milliseconds (and microseconds) since its
// init. The application's frame step, the input manager's double tap, the audio
// manager's delayed restart and the profilers read it. One per process: the
// constructor makes it the process-wide time manager, the destructor clears it.

#include <cstdint>

namespace Vesk {

class TimeMgr {
 public:
  TimeMgr();
  virtual ~TimeMgr();
  TimeMgr(const TimeMgr&) = delete;
  TimeMgr& operator=(const TimeMgr&) = delete;

  /// The time manager; stops the program ("singleton") when none exists.
  static TimeMgr* getSingleton();
  /// The time manager, or null when none exists.
  static TimeMgr* getInstance() { return s_instance; }

  /// Starts the clock.
  virtual void init() {}
  virtual void terminate() {}
  /// Milliseconds since init.
  virtual int64_t getTimeMs() = 0;
  /// Microseconds since init; this base gives getTimeMs() * 1000.
  virtual int64_t getTimeUs() { return getTimeMs() * 1000; }

 private:
  static inline TimeMgr* s_instance = nullptr;
};

}  // namespace Vesk
