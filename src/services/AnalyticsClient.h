#pragma once
// AnalyticsClient: this host's stand-in for the analytics service. There is no
// analytics service on a desktop: the client keeps what it would have sent in a
// local file, "analytics.log" in the caches folder, one line per call, and says
// so once in the log when its session starts. The application key is a secret:
// it is never written anywhere, only whether one was given.

#include <cstdio>
#include <string>

class AnalyticsClient final {
 public:
  /// Records into `file` ("" = "analytics.log" in the caches folder).
  explicit AnalyticsClient(std::string file = "");
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  void setCrashReportingEnabled(bool enabled) { m_crashReporting = enabled; }
  bool isCrashReportingEnabled() const { return m_crashReporting; }
  /// Starts the session. Without a key nothing could be sent anywhere: logged.
  void startSession(const std::string& applicationKey);
  bool isSessionStarted() const { return m_started; }

  /// Records an event (its text with its parameters).
  void logEvent(const std::string& event, bool timed);
  /// Records the end of a timed event.
  void endTimedEvent(const std::string& event);

  const std::string& getFile() const { return m_path; }

 private:
  void record(const std::string& line);

  std::string m_path;
  std::FILE* m_file = nullptr;
  bool m_crashReporting = false;
  bool m_started = false;
  bool m_failed = false;
};
