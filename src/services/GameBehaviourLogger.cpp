/*
 * Turns the game's numbered events into text by looking them up in a table of names and parameter
 * names. Every log call passes checkCall first, which refuses unknown indices and wrong value
 * counts. The base class only echoes events to an output function or to stdout;
 * IPGameBehaviourLogger also sends them to the analytics client. While m_enabled is false, the log
 * and end calls do nothing.
 */
#include "services/GameBehaviourLogger.h"

#include <algorithm>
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
// Counts the nameless rows too, giving 13. They hold places 4 to 9, so that START_SESSION stays at
// index 10.
const int32_t kTavrinEventCount = static_cast<int32_t>(sizeof(kTavrinEvents) / sizeof(kTavrinEvents[0]));

// ---------------------------------------------------------------------------
// [SECTION] GameBehaviourLogger
// ---------------------------------------------------------------------------

namespace {

/// printf into a string; the echo's pieces are short (names and numbers).
template <class... Args>
std::string formatted(const char* format, Args... args) {
  char text[256];
  // snprintf returns the length the full text would need, not what it stored. The clamp turns 300
  // into the 255 characters that fit, and a negative error result into an empty string.
  const int length = std::snprintf(text, sizeof text, format, args...);
  return std::string(text, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

}  // namespace

GameBehaviourLogger::GameBehaviourLogger(int32_t eventCount, const BehaviourEventDesc* events)
    : m_eventCount(eventCount), m_events(events) {
  s_instance = this;
}

GameBehaviourLogger::~GameBehaviourLogger() {
  // A logger made later has already replaced s_instance and must stay registered.
  if (s_instance == this) s_instance = nullptr;
}

void GameBehaviourLogger::logEvent(int32_t index, std::span<const int32_t> values) {
  // A null override means the event goes out under its row's own name.
  logNamedEvent(nullptr, index, values);
}

void GameBehaviourLogger::endTimedEvent(int32_t index, std::span<const int32_t> values) {
  endNamedTimedEvent(nullptr, index, values);
}

// Returns the row only when the call fits it. A nameless row is refused like an index outside the
// table, and the count must match exactly: FINISHED_LEVEL with 4 values is dropped because it
// takes 5. Callers rely on this when they use a value's position to index paramNames.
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

// Values 3, 2, 1, 40 and 95 for FINISHED_LEVEL give "FINISHED_LEVEL(LEVEL=3, DEATHS=2, RETRIES=1,
// NB_VELLS=40, TIME_SPENT=95)"; without values the bare name is returned. There must be no more
// values than the row has names, which checkCall ensures.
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

void GameBehaviourLogger::print(const std::string& text) const {
  // An output function, when set, takes the text in place of stdout.
  if (m_output) {
    m_output(text);
    return;
  }
  std::fputs(text.c_str(), stdout);
  // Flushed so that the echo shows at once, even when stdout is buffered.
  std::fflush(stdout);
}

void GameBehaviourLogger::logNamedEvent(const char* /*nameOverride*/, int32_t index,
                                        std::span<const int32_t> values) {
  // Tested before checkCall, so a disabled logger does not report bad indices either.
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  // the base echoes the row's own name only: it never reads the values
  if (!row || !m_echo) return;
  print(formatted("Event %s [timed:%d] > \n", row->name, row->timed & 1));
}

void GameBehaviourLogger::endNamedTimedEvent(const char* /*nameOverride*/, int32_t index,
                                             std::span<const int32_t> values) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  if (!row || !m_echo) return;
  print(formatted("End of Timed Event %s > \n", row->name));
}

// ---------------------------------------------------------------------------
// [SECTION] IPGameBehaviourLogger
// ---------------------------------------------------------------------------

IPGameBehaviourLogger::IPGameBehaviourLogger(int32_t eventCount, const BehaviourEventDesc* events,
                                             AnalyticsClient& client)
    : GameBehaviourLogger(eventCount, events), m_client(client) {
  // The logger starts with both switches on: events go to the client, and the echo is printed as
  // well.
  m_enabled = true;
  m_echo = true;
}

void IPGameBehaviourLogger::startAnalytics(const std::string& analyticsKey) {
  // Crash reporting is switched on before the session starts, so the setting is in place when it
  // does.
  m_client.setCrashReportingEnabled(true);
  m_client.startSession(analyticsKey);
}

// The echo is optional, but the client gets the event either way. An override replaces the name in
// both, while the parameter names and the timed flag still come from the row.
void IPGameBehaviourLogger::logNamedEvent(const char* nameOverride, int32_t index,
                                          std::span<const int32_t> values) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  if (!row) return;
  const char* name = nameOverride ? nameOverride : row->name;
  if (m_echo) {
    std::string line = formatted("Event %s [timed:%d] nbParams:%d > ", name, row->timed & 1, row->paramCount);
    // Each value is formatted on its own, so the 255-character limit applies to a piece and not to
    // the whole line.
    for (size_t i = 0; i < values.size(); ++i) line += formatted("%s:%d ", row->paramNames[i], values[i]);
    print(line + "\n");
  }
  m_client.logEvent(describe(name, *row, values), (row->timed & 1) != 0);
}

// A single value 7 prints as "argument 0: 7". With the echo off and no values the text stays empty
// and nothing is printed, but the client is still told that the event ended, under the override if
// there is one.
void IPGameBehaviourLogger::endNamedTimedEvent(const char* nameOverride, int32_t index,
                                               std::span<const int32_t> values) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, values.size());
  if (!row) return;
  // the echo names the row, even under an override; the values are printed echo or not
  std::string text = m_echo ? formatted("End of Timed Event %s > ", row->name) : std::string();
  for (size_t i = 0; i < values.size(); ++i) text += formatted("argument %zu: %d\n", i, values[i]);
  if (m_echo) text += "\n";
  if (!text.empty()) print(text);
  m_client.endTimedEvent(describe(nameOverride ? nameOverride : row->name, *row, values));
}

// Accepts only rows with exactly two parameters, the first taking the integer and the second the
// float. It sends the event straight to the client and prints no echo.
void IPGameBehaviourLogger::logNamedEventWithFloat(const char* nameOverride, int32_t index, int32_t intValue,
                                                   float floatValue) {
  if (!m_enabled) return;
  const BehaviourEventDesc* row = checkCall(index, 2);
  if (!row) return;
  char value[32];
  // %g keeps six significant digits and drops trailing zeros: 1.5 stays "1.5", and 1234567 becomes
  // "1.23457e+06".
  std::snprintf(value, sizeof value, "%g", static_cast<double>(floatValue));
  const std::string text = std::string(nameOverride ? nameOverride : row->name) + "(" + row->paramNames[0] +
                           "=" + std::to_string(intValue) + ", " + row->paramNames[1] + "=" + value + ")";
  m_client.logEvent(text, (row->timed & 1) != 0);
}
