// Every level's play-through script played with its presses moved at random
// (seeded per level), as far as the level's "# shift F" line allows: the level
// must still be played to its results. A script without the line is not played
// here. TAVRIN_SHIFT_SEED=N plays every level with draws of its own seeded by N
// instead, so that a level can be tried with many seeds (scripts/shift-seeds.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/LevelPlayThrough.h"
#include "support/ShiftedScript.h"
#include "support/TempDir.h"

namespace {

using TestSupport::LevelScript;

const std::filesystem::path kScenes = std::filesystem::path(TAVRIN_SOURCE_DIR) / "data" / "scenes";

std::vector<LevelScript> shiftedLevelScripts() {
  std::vector<std::string> errors;
  std::vector<LevelScript> scripts;
  for (const LevelScript& script : TestSupport::findLevelScripts(kScenes, errors)) {
    if (TestSupport::shiftFramesOf(script.file) > 0) scripts.push_back(script);
  }
  return scripts;
}

// The frames of the touch lines of a script's text, in order, with their phases.
std::vector<std::pair<long, std::string>> touches(const std::string& text) {
  static const std::regex kTouch(R"(^([0-9]+) touch (down|move|up|cancel).*$)");
  std::vector<std::pair<long, std::string>> out;
  std::istringstream lines(text);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, kTouch)) out.emplace_back(std::stol(match[1].str()), match[2].str());
  }
  return out;
}

class ShiftedPlayThroughTest : public testing::TestWithParam<LevelScript> {};

// The level's own seed, or one drawn from TAVRIN_SHIFT_SEED and the level.
std::uint32_t shiftSeed(const LevelScript& script) {
  const std::uint32_t own = static_cast<std::uint32_t>(script.level + 1);
  const char* chosen = std::getenv("TAVRIN_SHIFT_SEED");
  if (chosen == nullptr || *chosen == '\0') return own;
  return static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 10)) * 7919u + own;
}

}  // namespace

TEST(ShiftedScriptTest, pressesAfterTheShiftLineMoveWholeWithinItsFramesAndInOrderAndATapMovesWithItsHold) {
  TestSupport::TempDir dir;
  const std::string original =
      "# frames 500\n"
      "30 touch down 527 380\n31 touch up 527 380\n"
      "# shift 9\n"
      "100 touch down 500 500\n101 touch move 510 500\n114 touch up 510 500\n"
      "120 touch down 500 500\n121 touch up 500 500\n"
      "200 button 0 A down\n"
      "300 touch down 950 650\n301 touch up 950 650\n"
      "400 touch down 500 500\n401 touch up 500 500\n412 touch down 500 500\n480 touch up 500 500\n";
  const std::filesystem::path script = dir.write("w1_l1.play.txt", original);
  EXPECT_EQ(TestSupport::shiftFramesOf(script), 9);
  const auto before = touches(original);
  bool anyMoved = false;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::string error;
    const std::string shifted = TestSupport::shiftedScript(script, seed, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(shifted, TestSupport::shiftedScript(script, seed, error)) << "a seed always moves the same way";
    EXPECT_NE(shifted.find("200 button 0 A down\n"), std::string::npos) << "other lines stay";
    const auto after = touches(shifted);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[0]) << "the menus' presses stay";
    EXPECT_EQ(after[1], before[1]);
    // each press keeps its length and moves at most 9 frames (later when the one before ends late)
    const std::vector<std::pair<std::size_t, std::size_t>> presses = {{2, 4}, {5, 6}, {7, 8}, {9, 10}};
    long previousEnd = 31;
    for (const auto& [down, up] : presses) {
      const long by = after[down].first - before[down].first;
      EXPECT_GE(by, -9);
      EXPECT_LE(after[down].first - std::max(before[down].first, previousEnd + 1), 9);
      EXPECT_GT(after[down].first, previousEnd) << "a press starts after the one before ended";
      for (std::size_t k = down; k <= up; ++k) EXPECT_EQ(after[k].first - before[k].first, by);
      anyMoved = anyMoved || by != 0;
      previousEnd = after[up].first;
    }
    // a tap and the press held right after it (the hover) are one gesture: they move as one
    const long tapBy = after[9].first - before[9].first;
    EXPECT_EQ(after[11].first - before[11].first, tapBy);
    EXPECT_EQ(after[12].first - before[12].first, tapBy);
  }
  EXPECT_TRUE(anyMoved);

  std::string error;
  const std::filesystem::path open = dir.write("open.play.txt", "# shift 3\n10 touch down 1 1\n");
  EXPECT_TRUE(TestSupport::shiftedScript(open, 1, error).empty());
  EXPECT_NE(error.find("no end"), std::string::npos) << error;
}

// Every level forgives a press 6 frames (100 ms) early or late, and the first five of world 1,
// where a new player learns the game, 9 frames (150 ms).
TEST(ShiftedScriptTest, everyLevelForgivesAPressSixFramesOffAndTheFirstFiveNine) {
  std::vector<std::string> errors;
  const std::vector<LevelScript> scripts = TestSupport::findLevelScripts(kScenes, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_FALSE(scripts.empty());
  static const std::regex kFirstFive("w1_l[1-5]");
  for (const LevelScript& script : scripts) {
    const int least = std::regex_match(script.scene, kFirstFive) ? 9 : 6;
    EXPECT_GE(TestSupport::shiftFramesOf(script.file), least) << script.scene << " (" << script.file << ")";
  }
}

// The seed is the level's own (or TAVRIN_SHIFT_SEED's), so a failure replays exactly.
TEST_P(ShiftedPlayThroughTest, reachesTheResultsWithItsPressesMovedAsFarAsItsShiftAllows) {
  const LevelScript& original = GetParam();
  const int shift = TestSupport::shiftFramesOf(original.file);
  TestSupport::TempDir dir;
  std::string error;
  const std::uint32_t seed = shiftSeed(original);
  const std::string text = TestSupport::shiftedScript(original.file, seed, error);
  ASSERT_TRUE(error.empty()) << error;
  LevelScript script = original;
  script.file = dir.write(original.scene + ".shifted.txt", text);
  script.frames = original.frames + static_cast<std::uint64_t>(shift);
  script.screenshot = 0;
  const TestSupport::PlayThrough play = TestSupport::playLevelScript(TAVRIN_BINARY, script, dir.file("user"));
  ASSERT_EQ(play.run.status, 0) << TestSupport::failureLog(play.run);
  EXPECT_EQ(play.resultsLevel, script.level)
      << "with presses moved up to " << shift << " frames (seed " << seed
      << "), no results of the level within " << script.frames << " frames; the script played:\n"
      << text;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShiftedPlayThroughTest, testing::ValuesIn(shiftedLevelScripts()),
                         [](const testing::TestParamInfo<LevelScript>& info) { return info.param.scene; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShiftedPlayThroughTest);
