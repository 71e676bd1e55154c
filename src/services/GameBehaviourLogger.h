#pragma once
// GameBehaviourLogger: the analytics event logger. Callers log a row of the
// game's event table by index; the row gives the event's name, whether it is
// timed and the names of its parameters. The base only echoes (when its echo
// flag is set); IPGameBehaviourLogger also hands each event to the analytics
// client. One logger exists for the whole run, reached through getSingleton.
//
// The echo goes to standard output, in the lines the analytics tools read:
//   Event FINISHED_LEVEL_4 [timed:0] nbParams:5 > LEVEL:4 DEATHS:2 ... TIME_SPENT:61000
//   End of Timed Event GAME_SESSION >
// Ending a timed event also prints "argument i: value" for each value, echo or not.
//
// The table (kTavrinEvents) has a row for every index 0..12; the indices that
// no caller uses have an empty name and are never logged.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class AnalyticsClient;

/// One row of the event table.
struct BehaviourEventDesc {
  const char* name = "";
  uint8_t timed = 0;  ///< bit 0: a timed event, its end is reported later
  int32_t paramCount = 0;
  const char* paramNames[5] = {"", "", "", "", ""};
};

class GameBehaviourLogger {
 public:
  static constexpr int32_t kFinishedLevel = 0;
  static constexpr int32_t kGameSession = 1;
  static constexpr int32_t kFirstLaunch = 2;
  static constexpr int32_t kGiveUpLevel = 3;
  static constexpr int32_t kStartSession = 10;
  static constexpr int32_t kEndSession = 11;
  static constexpr int32_t kSiblingAppShown = 12;

  /// Keeps the table (static data, not owned); enabled, no echo; becomes the singleton.
  GameBehaviourLogger(int32_t eventCount, const BehaviourEventDesc* events);
  /// Clears the singleton when it is this logger.
  virtual ~GameBehaviourLogger();
  GameBehaviourLogger(const GameBehaviourLogger&) = delete;
  GameBehaviourLogger& operator=(const GameBehaviourLogger&) = delete;

  /// The logger, or null before it was made.
  static GameBehaviourLogger* getSingleton() { return s_instance; }

  /// logNamedEvent with the row's own name. values: one per parameter of the row.
  void logEvent(int32_t index, std::span<const int32_t> values = {});
  /// endNamedTimedEvent with the row's own name.
  void endTimedEvent(int32_t index, std::span<const int32_t> values = {});

  /// Logs the row's event; a non-null nameOverride replaces the row's name. An index
  /// outside the table, a row without a name or a value count other than the row's
  /// parameter count is refused (logged).
  virtual void logNamedEvent(const char* nameOverride, int32_t index, std::span<const int32_t> values);
  /// Ends the row's timed event (same checks).
  virtual void endNamedTimedEvent(const char* nameOverride, int32_t index, std::span<const int32_t> values);
  /// An event of a two-parameter row whose first value is a whole number and the
  /// second a real one; the base does nothing.
  virtual void logNamedEventWithFloat(const char* /*nameOverride*/, int32_t /*index*/, int32_t /*intValue*/,
                                      float /*floatValue*/) {}

  /// Where the echo goes (default: standard output); for tests.
  void setEchoOutput(std::function<void(const std::string&)> output) { m_output = std::move(output); }

  bool isEnabled() const { return m_enabled; }
  bool isEchoing() const { return m_echo; }
  int32_t getEventCount() const { return m_eventCount; }
  const BehaviourEventDesc& getEvent(int32_t index) const { return m_events[index]; }

 protected:
  /// The row of a call, or null (logged) when the call is refused.
  const BehaviourEventDesc* checkCall(int32_t index, size_t valueCount);
  /// "name(P1=v1, P2=v2)" for the analytics client.
  static std::string describe(const char* name, const BehaviourEventDesc& row,
                              std::span<const int32_t> values);
  /// Prints text to the echo output as it stands.
  void print(const std::string& text) const;

  bool m_enabled = true;
  bool m_echo = false;

 private:
  static inline GameBehaviourLogger* s_instance = nullptr;

  int32_t m_eventCount;
  const BehaviourEventDesc* m_events;
  std::function<void(const std::string&)> m_output;
};

/// The game's event table: rows 0..12.
extern const BehaviourEventDesc kTavrinEvents[];
extern const int32_t kTavrinEventCount;

/// The logger of this host: echoes every event and hands it to the analytics client.
class IPGameBehaviourLogger final : public GameBehaviourLogger {
 public:
  /// The client (not owned) must outlive the logger.
  IPGameBehaviourLogger(int32_t eventCount, const BehaviourEventDesc* events, AnalyticsClient& client);

  /// Turns on the client's crash reporting and starts its session with the key.
  void startAnalytics(const std::string& analyticsKey);

  void logNamedEvent(const char* nameOverride, int32_t index, std::span<const int32_t> values) override;
  void endNamedTimedEvent(const char* nameOverride, int32_t index, std::span<const int32_t> values) override;
  /// Sent, not echoed; refused (logged) for a row without two parameters.
  void logNamedEventWithFloat(const char* nameOverride, int32_t index, int32_t intValue,
                              float floatValue) override;

 private:
  AnalyticsClient& m_client;
};
