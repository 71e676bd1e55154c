// Every level's play-through script (data/scenes/<scene>.play.txt) played by the
// real executable, headless on its frame clock, from the level grid to the
// results screen: adding a level's script adds its case.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/Png.h"
#include "support/LevelPlayThrough.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

using TestSupport::LevelScript;

const std::filesystem::path kScenes = std::filesystem::path(TAVRIN_SOURCE_DIR) / "data" / "scenes";

std::vector<LevelScript> levelScripts() {
  std::vector<std::string> errors;
  return TestSupport::findLevelScripts(kScenes, errors);
}

class LevelPlayThroughTest : public testing::TestWithParam<LevelScript> {};

}  // namespace

TEST(LevelPlayThroughScripts, everyScriptPlaysALevelOfItsOwnAndGivesItsFrames) {
  std::vector<std::string> errors;
  const std::vector<LevelScript> scripts = TestSupport::findLevelScripts(kScenes, errors);
  for (const std::string& error : errors) ADD_FAILURE() << error;
  EXPECT_FALSE(scripts.empty());
  for (const LevelScript& script : scripts) {
    EXPECT_TRUE(std::filesystem::exists(kScenes / (script.scene + ".isc.json"))) << script.file;
  }
}

// The jumps the check asks Vells of, from the game's log lines: a jump over a gap,
// a hurting ground, fire, or up a height, and what does not count as one or as marked.
TEST(LevelPlayThroughJumps, aJumpThatMustBeMadeNeedsAVellOnItsLine) {
  // a jump from x 0 to 4 on ground at 0: his place 0.4 up, the middle of the path over what `below` says
  const auto flight = [](const char* speed, const char* ended, const char* below, const char* land) {
    return std::string("GAME: hero flight at 1000 ms, rise speed ") + speed + ", " + ended +
           ": 0.0 0.4 0.4 1.0 1.4 1.4 2.0 1.8 " + below + " 3.0 1.4 1.4 4.0 " + land;
  };
  struct Case {
    const char* what;
    std::string log;
    std::vector<TestSupport::FireSpan> fires;
    bool reported;
  };
  const std::vector<Case> cases = {
      {"a jump over flat ground", flight("9.3", "landed", "1.8", "0.4 0.4"), {}, false},
      {"a jump over a pit", flight("9.3", "landed", "-1.0", "0.4 0.4"), {}, true},
      {"a jump over a dip", flight("9.3", "landed", "4.0", "0.4 0.4"), {}, false},
      {"a jump over a deep pit", flight("9.3", "landed", "5.0", "0.4 0.4"), {}, true},
      {"a jump over thorns", flight("9.3", "landed", "1.8!", "0.4 0.4"), {}, true},
      {"a jump over fire", flight("9.3", "landed", "1.8", "0.4 0.4"), {{1.5f, 2.5f, 0.0f}}, true},
      {"a jump past fire on higher ground",
       flight("9.3", "landed", "1.8", "0.4 0.4"),
       {{1.5f, 2.5f, 3.0f}},
       false},
      {"a jump up onto a ledge", flight("9.3", "landed", "1.8", "2.4 0.4"), {}, true},
      {"a hop up a step", flight("9.3", "landed", "1.8", "1.4 0.4"), {}, false},
      {"a walk off an edge over a pit", flight("0.0", "landed", "-1.0", "0.4 0.4"), {}, false},
      {"a jump into water", flight("9.3", "water", "-1.0", "0.4 0.4"), {}, false},
      {"a jump over a pit through a Vell",
       "GAME: a Vell caught at 2.0 2.3\n" + flight("9.3", "landed", "-1.0", "0.4 0.4"),
       {},
       false},
      {"a jump over a pit under a Vell",
       "GAME: a Vell caught at 2.0 3.3\n" + flight("9.3", "landed", "-1.0", "0.4 0.4"),
       {},
       true},
  };
  for (const Case& c : cases) {
    TestSupport::PlayThrough play;
    TestSupport::readFlights(c.log, play);
    play.fires = c.fires;
    ASSERT_EQ(play.flights.size(), 1u) << c.what;
    EXPECT_EQ(play.flights[0].path.size(), 5u) << c.what;
    EXPECT_EQ(TestSupport::unmarkedRequiredJumps(play).size(), c.reported ? 1u : 0u) << c.what;
  }
}

// The script collects Vells, so the result is saved: the results screen counts the
// level's own count, which becomes the level's best, and the next level opens.
TEST_P(LevelPlayThroughTest, playsFromTheLevelGridToTheResultsWithinItsFrames) {
  const LevelScript& script = GetParam();
  TestSupport::TempDir dir;
  const TestSupport::PlayThrough play = TestSupport::playLevelScript(TAVRIN_BINARY, script, dir.file("user"));
  ASSERT_EQ(play.run.status, 0) << TestSupport::failureLog(play.run);
  ASSERT_EQ(play.resultsLevel, script.level)
      << "no results of the level within " << script.frames << " frames\n"
      << play.run.output;
  EXPECT_GT(play.levelVells, 0) << play.run.output;
  EXPECT_LE(play.levelVells, 100) << play.run.output;
  EXPECT_EQ(play.countedVells, play.levelVells) << play.run.output;
  ASSERT_TRUE(play.slotRead);
  EXPECT_EQ(play.slot[script.level].m_iBestVells, play.levelVells);
  if (script.isBoss()) {
    // a boss level keeps its time, earns its tooth, and reports the time in hundredths to its world's board
    const std::int64_t time = play.slot[script.level].m_iBestTime;
    EXPECT_GT(time, 0) << "no best time saved";
    EXPECT_EQ(play.toothScreenLevel, script.level) << "the tooth screen did not show the boss's tooth";
    const std::string board = "level" + std::to_string(script.level / 10 + 1) + "_1";
    bool reported = false;
    for (const auto& [name, score] : play.boardScores) {
      if (name.size() < board.size() || name.compare(name.size() - board.size(), board.size(), board) != 0)
        continue;
      reported = true;
      EXPECT_EQ(score, double(time / 10)) << name;
    }
    EXPECT_TRUE(reported) << "no score on the board " << board;
  } else if ((script.level + 1) % 10 == 9) {
    // a world's boss level opens once enough of its levels are perfected, which a new slot has not
    EXPECT_TRUE(play.slot[script.level + 1].m_bLocked) << "the boss level opened";
  } else {
    EXPECT_FALSE(play.slot[script.level + 1].m_bLocked) << "the next level did not open";
  }
  EXPECT_EQ(play.run.output.find("not found"), std::string::npos) << play.run.output;
  // every jump the run had to make over a gap, a hazard or up a height shows its line with Vells
  EXPECT_FALSE(play.flights.empty()) << "the game logged no flight of the hero's";
  for (const std::string& jump : TestSupport::unmarkedRequiredJumps(play))
    ADD_FAILURE() << script.scene << ": no Vell on the line of " << jump;
#ifdef TAVRIN_CONTENT_DIR
  // a moment of play, as the script's screenshot line chose it
  if (script.screenshot > 0) {
    Platform::RgbaImage frame;
    ASSERT_FALSE(Platform::decodePngFile(play.screenshot.string(), frame));
    EXPECT_TRUE(TestSupport::matchesReferencePicture(
        frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/play_" + script.scene + ".png"));
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayThroughTest, testing::ValuesIn(levelScripts()),
                         [](const testing::TestParamInfo<LevelScript>& info) { return info.param.scene; });
