// Checkpoints in real runs, headless on their frame clock: in level 1-1 the lantern
// post dark until the hero reaches it and lit after, and a death past it that
// brings him back there (no loading screen) and plays on to the level's results; in
// the boss levels 1-10 and 2-10 a slip in the chase that brings him back to a post with
// the boss where it was when he passed it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/Png.h"
#include "support/GameRun.h"
#include "support/LevelPlayThrough.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

const std::string kShell = std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/shell/";
const std::string kReference = std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/";

// The numbers of every log line that starts with `tag`, a line's numbers a row.
std::vector<std::vector<long long>> numbersOfLines(const std::string& output, const std::string& tag) {
  std::vector<std::vector<long long>> rows;
  std::istringstream lines(output);
  std::string line;
  static const std::regex kNumber("-?[0-9]+(\\.[0-9]+)?");
  while (std::getline(lines, line)) {
    if (line.rfind(tag, 0) != 0) continue;
    const std::string rest = line.substr(tag.size());
    std::vector<long long> numbers;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), kNumber); it != std::sregex_iterator();
         ++it)
      numbers.push_back(std::stoll(it->str()));
    rows.push_back(numbers);
  }
  return rows;
}

}  // namespace

// Level 1-1 from the menus, the run started: the first checkpoint, a lantern post,
// stands dark with its banner rolled up ahead of the hero; as he passes it, it
// kindles and its banner unrolls.
TEST(CheckpointRunTest, aLanternPostStandsDarkUntilTheHeroReachesItAndKindlesAsHePasses) {
  TestSupport::TempDir dir;
  std::string script =
      // Play, the first world, then its first level; the first press starts the run
      "30 touch down 527 380\n31 touch up 527 380\n"
      "90 touch down 512 300\n93 touch up 512 300\n"
      "140 touch down 203 310\n143 touch up 203 310\n"
      "270 touch down 500 500\n271 touch up 500 500\n"
      "330 touch down 500 500\n331 touch up 500 500\n"
      // the burrbug punched, three gaps jumped
      "466 touch down 950 650\n467 touch up 950 650\n"
      "712 touch down 500 500\n713 touch up 500 500\n"
      "890 touch down 500 500\n891 touch up 500 500\n"
      "1061 touch down 500 500\n1062 touch up 500 500\n";
  const std::string replay = dir.write("replay.txt", script).string();
  const std::string dark = dir.file("dark.png").string();
  const std::string lit = dir.file("lit.png").string();
  const TestSupport::GameRun run = TestSupport::runGame(
      TAVRIN_BINARY, "--headless --unpaced --frames 1125 --user " + dir.file("user").string() + " --script " +
                         replay + " --screenshot 1060:" + dark + " --screenshot 1125:" + lit);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  EXPECT_EQ(numbersOfLines(run.output, "GAME: checkpoint at x ").size(), 1u) << run.output;
#ifdef TAVRIN_CONTENT_DIR
  for (const auto& [shot, picture] :
       {std::pair{dark, "checkpoint_dark.png"}, std::pair{lit, "checkpoint_lit.png"}}) {
    SCOPED_TRACE(picture);
    Platform::RgbaImage frame;
    ASSERT_FALSE(Platform::decodePngFile(shot, frame));
    EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, kReference + picture));
  }
#endif
}

// The script misses the jump over level 1-1's widest gap, past its first checkpoint:
// the hero falls, and a second after his death he stands at the checkpoint, facing
// the way he ran, the Vells he had there counted and those of the stretch he lost
// back in the level. A press starts him again and he plays on to the results, where
// the death is counted and the results count the level's own count.
TEST(CheckpointRunTest, aDeathPastACheckpointBringsTheHeroBackThereAndTheLevelGoesOnToItsResults) {
  TestSupport::LevelScript script;
  script.file = kShell + "checkpoint_return.play.txt";
  script.scene = "w1_l1";
  script.level = 0;
  script.frames = 4900;
  script.screenshot = 1790;
  TestSupport::TempDir dir;
  const TestSupport::PlayThrough play = TestSupport::playLevelScript(TAVRIN_BINARY, script, dir.file("user"));
  ASSERT_EQ(play.run.status, 0) << TestSupport::failureLog(play.run);
  const std::string& log = play.run.output;

  // "checkpoint at x X reached: time T ms, counter C", "back to the checkpoint at x X: deaths D, counter C"
  const auto reached = numbersOfLines(log, "GAME: checkpoint at x ");
  const auto back = numbersOfLines(log, "GAME: back to the checkpoint at x ");
  ASSERT_EQ(back.size(), 1u) << log;
  ASSERT_GE(reached.size(), 1u) << log;
  ASSERT_EQ(reached[0].size(), 3u);
  ASSERT_EQ(back[0].size(), 3u);
  EXPECT_EQ(back[0][0], reached[0][0]) << "back at the checkpoint reached before the death";
  EXPECT_EQ(back[0][1], 1) << "the death counts";
  EXPECT_EQ(back[0][2], reached[0][2]) << "the Vell count goes back to the checkpoint's";
  // the checkpoints past the first are reached after the return only
  for (std::size_t i = 1; i < reached.size(); ++i) EXPECT_GT(reached[i][0], reached[0][0]);
  EXPECT_GE(reached.size(), 3u) << "the later checkpoints are reached after the return";

  ASSERT_EQ(play.resultsLevel, 0) << log;
  EXPECT_GT(play.levelVells, reached[0][2]);
  EXPECT_LE(play.levelVells, 100);
  EXPECT_EQ(play.countedVells, play.levelVells) << log;
  ASSERT_TRUE(play.slotRead);
  EXPECT_EQ(play.slot[0].m_iBestVells, play.levelVells);
#ifdef TAVRIN_CONTENT_DIR
  // back at the lit lantern post, standing until the press
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(play.screenshot.string(), frame));
  EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, kReference + "checkpoint_return.png"));
#endif
}

// A slip in a boss level's chase. In 1-10, past the post at x 290, the jump over the next pit
// is missed and the plant catches the hero as he climbs out; in 2-10, past the post at x 424, the
// gap as he leaves the low rock is not jumped and the eel takes him in the water. A moment later
// he stands at that post with the boss where it was when he passed it, behind him and waiting
// (the picture); a press sets him off, the boss comes after him from there, not from the start of
// its chase, and the rest of the chase, later by the time the slip took, plays on to the results.
namespace {

struct BossSlip {
  const char* name;
  const char* script;
  const char* scene;
  int level;
  std::uint64_t frames;
  std::uint64_t screenshot;
  long long post;
  std::vector<long long> posts;
  const char* picture;
};

void PrintTo(const BossSlip& slip, std::ostream* out) { *out << slip.name; }

class BossSlipTest : public testing::TestWithParam<BossSlip> {};

}  // namespace

TEST_P(BossSlipTest, bringsTheHeroBackToThePostWithTheBossAtTheStageItHadThere) {
  const BossSlip& c = GetParam();
  TestSupport::LevelScript script;
  script.file = kShell + c.script;
  script.scene = c.scene;
  script.level = c.level;
  script.frames = c.frames;
  script.screenshot = c.screenshot;
  TestSupport::TempDir dir;
  const TestSupport::PlayThrough play = TestSupport::playLevelScript(TAVRIN_BINARY, script, dir.file("user"));
  ASSERT_EQ(play.run.status, 0) << TestSupport::failureLog(play.run);
  const std::string& log = play.run.output;

  const auto reached = numbersOfLines(log, "GAME: checkpoint at x ");
  const auto back = numbersOfLines(log, "GAME: back to the checkpoint at x ");
  ASSERT_EQ(back.size(), 1u) << log;
  EXPECT_EQ(back[0][0], c.post) << "back at the post he passed last";
  EXPECT_EQ(back[0][1], 1) << "the death counts";
  std::vector<long long> posts;
  for (const auto& row : reached) posts.push_back(row[0]);
  EXPECT_EQ(posts, c.posts) << "each post once, the later ones after the return";
  ASSERT_EQ(play.resultsLevel, c.level) << log;
#ifdef TAVRIN_CONTENT_DIR
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(play.screenshot.string(), frame));
  EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, kReference + c.picture));
#endif
}

INSTANTIATE_TEST_SUITE_P(CheckpointRunTest, BossSlipTest,
                         testing::Values(BossSlip{"thePlant",
                                                  "boss_checkpoint_return.play.txt",
                                                  "w1_l10",
                                                  9,
                                                  6300,
                                                  2790,
                                                  290,
                                                  {-58, 140, 290, 440, 600},
                                                  "boss_checkpoint_return.png"},
                                         BossSlip{"theEel",
                                                  "boss_eel_checkpoint_return.play.txt",
                                                  "w2_l10",
                                                  19,
                                                  5400,
                                                  2640,
                                                  424,
                                                  {180, 300, 424},
                                                  "boss_eel_checkpoint_return.png"}),
                         [](const testing::TestParamInfo<BossSlip>& info) { return info.param.name; });
