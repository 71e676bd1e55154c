#pragma once
// Named-scope profiling. A ProfilerScope on the caller's stack adds its duration
// (microseconds of the time manager) to the Profiler of its name, which the
// process-wide ProfilersMgr creates on first use. The application embeds the
// manager and executes it once per frame. Profilers are timers, not elements:
// they draw nothing, so the renderer (the sprite batcher times its frames) can
// use them from under the elements.
//
//   { ProfilerScope scope("Application::draw"); ...paint... }

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vesk {

class ProfilerScope;

class Profiler final {
 public:
  explicit Profiler(std::string name) : m_name(std::move(name)) {}

  /// total := 0, start time := now, frame count := 0; every open scope restarts now.
  void start();
  /// stop time := now.
  void stop();
  /// Counts a frame; returns -1.
  int32_t execute(int64_t stepMs);

  const std::string& getName() const { return m_name; }
  /// Microseconds spent in closed scopes since the last start.
  int64_t getTotalTimeUs() const { return m_totalUs; }
  int64_t getStartTimeUs() const { return m_startUs; }
  int64_t getStopTimeUs() const { return m_stopUs; }
  int32_t getFrameCount() const { return m_frameCount; }
  size_t getOpenScopeCount() const { return m_openScopes.size(); }

 private:
  friend class ProfilerScope;
  void open(ProfilerScope* scope);
  void close(ProfilerScope* scope, int64_t durationUs);

  std::vector<ProfilerScope*> m_openScopes;
  std::string m_name;
  int64_t m_totalUs = 0;
  int64_t m_startUs = 0;
  int64_t m_stopUs = 0;
  int32_t m_frameCount = 0;
};

class ProfilersMgr final {
 public:
  /// Becomes the process-wide profilers manager.
  ProfilersMgr();
  /// Deletes every profiler and clears the process-wide pointer.
  ~ProfilersMgr();
  ProfilersMgr(const ProfilersMgr&) = delete;
  ProfilersMgr& operator=(const ProfilersMgr&) = delete;

  /// The process-wide manager, or null.
  static ProfilersMgr* getInstance() { return s_instance; }

  /// The profiler of a name, created (and started) on first use.
  Profiler& findOrCreate(const char* name);
  /// The profiler of a name, or null.
  Profiler* find(const char* name) const;

  /// Frame count and time since start := 0, start time := now; starts every profiler.
  void start();
  /// Stops every profiler.
  void stop();
  /// Counts a frame, updates the time since start, executes every profiler in
  /// name order, and restarts when a restart was requested. Returns -1.
  int32_t execute(int64_t stepMs);

  void requestRestart() { m_restartRequested = true; }
  int32_t getFrameCount() const { return m_frameCount; }
  int64_t getTimeSinceStartUs() const { return m_timeSinceStartUs; }

  /// Microseconds of the time manager (0 when there is none).
  static int64_t nowUs();

 private:
  static inline ProfilersMgr* s_instance = nullptr;

  std::map<std::string, std::unique_ptr<Profiler>, std::less<>> m_profilers;
  int32_t m_frameCount = 0;
  int64_t m_timeSinceStartUs = 0;
  int64_t m_startUs = 0;
  bool m_restartRequested = false;
};

/// Times the enclosing block into the profiler of its name. Does nothing when no
/// profilers manager exists.
class ProfilerScope final {
 public:
  explicit ProfilerScope(const char* name);
  ~ProfilerScope();
  ProfilerScope(const ProfilerScope&) = delete;
  ProfilerScope& operator=(const ProfilerScope&) = delete;

 private:
  friend class Profiler;
  int64_t m_startUs = 0;
  Profiler* m_profiler = nullptr;
};

}  // namespace Vesk
