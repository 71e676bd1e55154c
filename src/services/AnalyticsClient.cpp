/*
 * Keeps analytics lines in a local text file. Session starts, events and ends of timed events all
 * go through record(), which drops them until startSession() has run. The file is opened by the
 * first line recorded and stays open until the destructor.
 */
#include "services/AnalyticsClient.h"

#include "platform/Log.h"
#include "platform/system/Paths.h"

AnalyticsClient::AnalyticsClient(std::string file) : m_path(std::move(file)) {}

AnalyticsClient::~AnalyticsClient() {
  if (m_file) std::fclose(m_file);
}

void AnalyticsClient::startSession(const std::string& applicationKey) {
  if (m_started) return;
  m_started = true;
  // A path given to the constructor wins; otherwise getFile() is empty until this point.
  if (m_path.empty()) m_path = Platform::Paths::cachesDir() + "/analytics.log";
  if (applicationKey.empty()) {
    Platform::logLine("ANALYTICS", "no analytics key set: events are kept in %s only", m_path.c_str());
  } else {
    Platform::logLine("ANALYTICS", "no analytics service on this host: events are kept in %s",
                      m_path.c_str());
  }
  // This has to follow m_started = true, or record() would drop it. The crash reporting flag is
  // read only here, so set it before the session starts.
  record(std::string("session started") + (m_crashReporting ? ", crash reporting on" : ""));
}

void AnalyticsClient::logEvent(const std::string& event, bool timed) {
  record("event " + event + (timed ? " (timed)" : ""));
}

void AnalyticsClient::endTimedEvent(const std::string& event) { record("end " + event); }

void AnalyticsClient::record(const std::string& line) {
  if (!m_started || m_failed) return;
  if (!m_file) {
    m_file = std::fopen(m_path.c_str(), "a");
    if (!m_file) {
      // One failed open ends recording for this object: later lines return early, without a retry
      // or another log line.
      m_failed = true;
      Platform::logLine("ANALYTICS", "%s cannot be written: events are not kept", m_path.c_str());
      return;
    }
  }
  std::fprintf(m_file, "%s\n", line.c_str());
  // Flushing each line keeps it in the file if the program ends abruptly later.
  std::fflush(m_file);
}
