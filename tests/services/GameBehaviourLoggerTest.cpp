/*
 * Checks the event table and the logger built over it, following a call by row index to the text
 * it leaves in two places. The client writes its lines to a file in a temporary folder, which the
 * tests read back whole, while the echo goes to a callback that appends to a string. The client is
 * built before the logger that takes it, and startAnalytics runs before the events expected in the
 * file. Text is compared exactly, so order and spacing count.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services/AnalyticsClient.h"
#include "services/GameBehaviourLogger.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(GameBehaviourLoggerTest, theTableHasTheRowsCallersUse) {
  struct Row {
    int32_t index;
    const char* name;
    bool timed;
    int32_t paramCount;
  };
  // The index is spelled out because the rows checked are not consecutive: 10 follows 3.
  const Row rows[] = {
      {0, "FINISHED_LEVEL", false, 5}, {1, "GAME_SESSION", true, 0},    {2, "FIRST_LAUNCH", false, 0},
      {3, "GIVEUP_LEVEL", false, 5},   {10, "START_SESSION", false, 0}, {11, "END_SESSION", false, 0},
      {12, "Quolan_SHOWN", false, 1},
  };
  // An ASSERT, because the loop below reads up to index 12 and must not run on a shorter table.
  ASSERT_EQ(kTavrinEventCount, 13);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(kTavrinEvents[row.index].name, row.name);
    // Just the lowest bit of timed decides: 3 would count as timed, 2 would not.
    EXPECT_EQ((kTavrinEvents[row.index].timed & 1) != 0, row.timed);
    EXPECT_EQ(kTavrinEvents[row.index].paramCount, row.paramCount);
  }
  EXPECT_STREQ(kTavrinEvents[0].paramNames[4], "TIME_SPENT");
}

TEST(GameBehaviourLoggerTest, eventsReachTheClientWithTheirParameters) {
  TestSupport::TempDir dir;
  const std::string file = dir.file("analytics.log").string();
  AnalyticsClient client(file);
  IPGameBehaviourLogger logger(kTavrinEventCount, kTavrinEvents, client);
  EXPECT_EQ(GameBehaviourLogger::getSingleton(), &logger);
  EXPECT_TRUE(logger.isEchoing());

  TestSupport::LogCapture log;
  std::string echo;
  logger.setEchoOutput([&echo](const std::string& text) { echo += text; });
  logger.startAnalytics("KEY_THAT_IS_SECRET");
  EXPECT_TRUE(client.isCrashReportingEnabled());
  logger.logEvent(GameBehaviourLogger::kGameSession);
  const int32_t values[] = {4, 2, 1, 37, 61000};
  // The given name replaces the row's, but the row still supplies the parameter names, so
  // values[3], 37, comes out as NB_VELLS.
  logger.logNamedEvent("FINISHED_LEVEL_4", GameBehaviourLogger::kFinishedLevel, values);
  logger.endTimedEvent(GameBehaviourLogger::kGameSession);
  // an override is sent, but the end's echo names the row; its values are printed one a line
  logger.endNamedTimedEvent("GIVEUP_LEVEL_4", GameBehaviourLogger::kGiveUpLevel, values);

  // The client still exists here, so its lines must reach the file without waiting for its
  // destruction.
  EXPECT_EQ(readFile(file),
            "session started, crash reporting on\n"
            "event GAME_SESSION (timed)\n"
            "event FINISHED_LEVEL_4(LEVEL=4, DEATHS=2, RETRIES=1, NB_VELLS=37, TIME_SPENT=61000)\n"
            "end GAME_SESSION\n"
            "end GIVEUP_LEVEL_4(LEVEL=4, DEATHS=2, RETRIES=1, NB_VELLS=37, TIME_SPENT=61000)\n");
  EXPECT_EQ(echo,
            "Event GAME_SESSION [timed:1] nbParams:0 > \n"
            "Event FINISHED_LEVEL_4 [timed:0] nbParams:5 > LEVEL:4 DEATHS:2 RETRIES:1 NB_VELLS:37 "
            "TIME_SPENT:61000 \n"
            "End of Timed Event GAME_SESSION > \n"
            "End of Timed Event GIVEUP_LEVEL > argument 0: 4\nargument 1: 2\nargument 2: 1\nargument 3: 37\n"
            "argument 4: 61000\n\n");
  // The capture began before startAnalytics, so a key logged at the start would be found.
  EXPECT_EQ(log.all().find("KEY_THAT_IS_SECRET"), std::string::npos) << log.all();
}

TEST(GameBehaviourLoggerTest, callsOutsideTheTableAreRefused) {
  TestSupport::TempDir dir;
  const std::string file = dir.file("analytics.log").string();
  AnalyticsClient client(file);
  IPGameBehaviourLogger logger(kTavrinEventCount, kTavrinEvents, client);
  logger.startAnalytics("");
  // Capturing starts after startAnalytics, so the six lines counted below belong to the six
  // refused calls.
  TestSupport::LogCapture log;
  const int32_t one[] = {1};
  logger.logEvent(-1);
  logger.logEvent(13);
  logger.logEvent(5);                                         // a row with no event
  logger.logEvent(GameBehaviourLogger::kFinishedLevel, one);  // five values expected
  logger.logEvent(GameBehaviourLogger::kStartSession, one);   // none expected
  logger.logNamedEventWithFloat(nullptr, GameBehaviourLogger::kSiblingAppShown, 1, 0.5f);  // one parameter
  EXPECT_EQ(readFile(file), "session started, crash reporting on\n");
  EXPECT_EQ(log.lines().size(), 6u) << log.all();
}

TEST(GameBehaviourLoggerTest, theSingletonGoesWithItsLogger) {
  AnalyticsClient client(TestSupport::TempDir().file("a.log").string());
  {
    GameBehaviourLogger base(kTavrinEventCount, kTavrinEvents);
    EXPECT_FALSE(base.isEchoing());
    EXPECT_EQ(GameBehaviourLogger::getSingleton(), &base);
    std::string echo;
    base.setEchoOutput([&echo](const std::string& text) { echo += text; });
    base.logEvent(GameBehaviourLogger::kFirstLaunch);
    EXPECT_EQ(echo, "") << "the base echoes only when told to";
  }
  // The inner scope has destroyed base, so the pointer must be cleared, not left dangling.
  EXPECT_EQ(GameBehaviourLogger::getSingleton(), nullptr);
}
