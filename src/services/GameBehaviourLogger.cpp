#include "services/GameBehaviourLogger.h"

#include <cstdio>

#include "platform/Log.h"
#include "services/AnalyticsClient.h"

// ---------------------------------------------------------------------------
// [SECTION] the game's events
// ---------------------------------------------------------------------------

const BehaviourEventDesc kTavrinEvents[] = {
    {"FINISHED_LEVEL", 0, 5, {"LEVEL", "DEATHS", "RETRIES", "NB_VELLS", "TIME_SPENT"}},
    {"GAME_SESSION", 1, 0, {}},
    {"FIRST_LAUNCH", 0, 0, {}},
    {"GIVEUP_LEVEL", 0, 5, {"LEVEL", "DEATHS", "RETRIES", "NB_VELLS", "TIME_SPENT"}},
    {},
    {},
    {},
    {},
    {},
    {},
    {"START_SESSION", 0, 0, {}},
    {"END_SESSION", 0, 0, {}},
    {"Quolan_SHOWN", 0, 1, {"WHERE"}},
};
const int32_t kTavrinEventCount = static_cast<int32_t>(sizeof(kTavrinEvents) / sizeof(kTavrinEvents[0]));

// ---------------------------------------------------------------------------
// [SECTION] GameBehaviourLogger
// ---------------------------------------------------------------------------

GameBehaviourLogger::GameBehaviourLogger(int32_t eventCount, const BehaviourEventDesc* events)
    : m_eventCount(eventCount), m_events(events) {
  s_instance = this;
}

GameBehaviourLogger::~GameBehaviourLogger() {
  if (s_instance == this) s_instance = nullptr;
}

void GameBehaviourLogger::logEvent(int32_t index, std::span<const int32_t> values) {
  logNamedEvent(nullptr, index, values);
}

void GameBehaviourLogger::endTimedEvent(int32_t index, std::span<const int32_t> values) {
  endNamedTimedEvent(nullptr, index, values);
}

const BehaviourEventDesc* GameBehaviourLogger::checkCall(int32_t index, size_t valueCount) {
  if (index < 0 || index >= m_eventCount || !m_events[index].name || !m_events[index].name[0]) {
    Platform::logLine("ANALYTICS", "no event %d in the table; not logged", index);
    return nullptr;
  }
  const BehaviourEventDesc& row = m_events[index];
  if (valueCount != static_cast<size_t>(row.paramCount)) {
    Platform::logLine("ANALYTICS", "event %s takes %d values, %zu given; not logged", row.name,
                      row.paramCount, valueCount);
    return nullptr;
  }
  return &row;
}

std::string GameBehaviourLogger::describe(const char* name, const BehaviourEventDesc& row,
                                          std::span<const int32_t> values) {
  std::string text = name;
  if (values.empty()) return text;
  text += '(';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += row.paramNames[i];
    text += '=';
    text += std::to_string(values[i]);
  }
  text += ')';
  return text;
}

void GameBehaviourLogger::logNamedEvent(const char* nameOverride, int32_t index,
                                        std::span<const int32_t> values) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  if (!row || !m_echo) return;
  Platform::logLine("ANALYTICS", "event %s%s",
                    describe(nameOverride ? nameOverride : row->name, *row, values).c_str(),
                    (row->timed & 1) ? " (timed)" : "");
}

void GameBehaviourLogger::endNamedTimedEvent(const char* nameOverride, int32_t index,
                                             std::span<const int32_t> values) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  if (!row || !m_echo) return;
  Platform::logLine("ANALYTICS", "end of timed event %s",
                    describe(nameOverride ? nameOverride : row->name, *row, values).c_str());
}

// ---------------------------------------------------------------------------
// [SECTION] IPGameBehaviourLogger
// ---------------------------------------------------------------------------

IPGameBehaviourLogger::IPGameBehaviourLogger(int32_t eventCount, const BehaviourEventDesc* events,
                                             AnalyticsClient& client)
    : GameBehaviourLogger(eventCount, events), m_client(client) {
  m_enabled = true;
  m_echo = true;
}

void IPGameBehaviourLogger::startAnalytics(const std::string& analyticsKey) {
  m_client.setCrashReportingEnabled(true);
  m_client.startSession(analyticsKey);
}

void IPGameBehaviourLogger::logNamedEvent(const char* nameOverride, int32_t index,
                                          std::span<const int32_t> values) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  if (!row) return;
  const char* name = nameOverride ? nameOverride : row->name;
  const std::string text = describe(name, *row, values);
  if (m_echo) Platform::logLine("ANALYTICS", "event %s%s", text.c_str(), (row->timed & 1) ? " (timed)" : "");
  m_client.logEvent(text, (row->timed & 1) != 0);
}

void IPGameBehaviourLogger::endNamedTimedEvent(const char* nameOverride, int32_t index,
                                               std::span<const int32_t> values) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  if (!row) return;
  const std::string text = describe(nameOverride ? nameOverride : row->name, *row, values);
  if (m_echo) Platform::logLine("ANALYTICS", "end of timed event %s", text.c_str());
  m_client.endTimedEvent(text);
}

void IPGameBehaviourLogger::logNamedEventWithFloat(const char* nameOverride, int32_t index, int32_t intValue,
                                                   float floatValue) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, 2);
  if (!row) return;
  char value[32];
  std::snprintf(value, sizeof value, "%g", static_cast<double>(floatValue));
  const std::string text = std::string(nameOverride ? nameOverride : row->name) + "(" + row->paramNames[0] +
                           "=" + std::to_string(intValue) + ", " + row->paramNames[1] + "=" + value + ")";
  m_client.logEvent(text, (row->timed & 1) != 0);
}
