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
