// Checkpoints in real runs, headless on their frame clock: a lantern post dark until the
// hero reaches it and lit after, and a death past it that brings him back there (a test
// scene in level 1-1's place); in level 1-1 a death past its first post that brings him
// back there (no loading screen) and plays on to the level's results, and a death before any
// post that starts the level again with no half-built frame under the cover; in level 1-6 a fall
// into a pit deeper than a screen that ends him at once; in the boss levels 1-10 and 2-10 a slip
// in the chase that brings him back to a post with the boss where it was when he passed it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/shell/SceneAsLevel.h"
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

// A level from the menus (a test scene in level 1-1's place: a lantern post before a pit), the
// run started: the post stands dark with its banner rolled up ahead of the hero; as he passes it,
// it kindles and its banner unrolls. He runs on into the pit without a jump, and a moment later
// he stands at the lit post, facing the way he ran, the Vells he had there counted, until a press
// starts him again.
TEST(CheckpointRunTest, aLanternPostKindlesAsTheHeroPassesAndADeathPastItBringsHimBackThere) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  const std::filesystem::path data = TestSupport::dataWithSceneAsLevel(dir, "w1_l1", "test_checkpoint");
  const std::string dark = dir.file("dark.png").string();
  const std::string lit = dir.file("lit.png").string();
  const std::string back = dir.file("back.png").string();
  const TestSupport::GameRun run = TestSupport::runGame(
      TAVRIN_BINARY, "--headless --unpaced --draw-only-screenshots --frames 560 --data " + data.string() +
                         " --user " + dir.file("user").string() + " --script " + kShell +
                         "checkpoint_scene.txt --screenshot 350:" + dark + " --screenshot 390:" + lit +
                         " --screenshot 560:" + back);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  const std::string& log = run.output;
  // "checkpoint at x X reached: time T ms, counter C", "back to the checkpoint at x X: deaths D, counter C"
  const auto reached = numbersOfLines(log, "GAME: checkpoint at x ");
  const auto returned = numbersOfLines(log, "GAME: back to the checkpoint at x ");
  ASSERT_EQ(reached.size(), 1u) << log;
  ASSERT_EQ(returned.size(), 1u) << log;
  EXPECT_EQ(reached[0][0], 22);
  EXPECT_EQ(reached[0][2], 3) << "the three Vells before the post";
  EXPECT_EQ(returned[0], (std::vector<long long>{22, 1, 3}));
  const std::size_t darkSaved = log.find("SHELL: frame 350 saved");
  const std::size_t kindled = log.find("GAME: checkpoint at x ");
  const std::size_t litSaved = log.find("SHELL: frame 390 saved");
  const std::size_t death = log.find("GAME: back to the checkpoint at x ");
  const std::size_t backSaved = log.find("SHELL: frame 560 saved");
  EXPECT_LT(darkSaved, kindled) << log;
  EXPECT_LT(kindled, litSaved) << log;
  EXPECT_LT(litSaved, death) << log;
  EXPECT_LT(death, backSaved) << log;
  for (const auto& [shot, picture] :
       {std::pair{dark, "checkpoint_dark.png"}, std::pair{lit, "checkpoint_lit.png"},
        std::pair{back, "checkpoint_return.png"}}) {
    SCOPED_TRACE(picture);
    Platform::RgbaImage frame;
    ASSERT_FALSE(Platform::decodePngFile(shot, frame));
    EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, kReference + picture));
  }
#endif
}

// The script misses the jump over level 1-1's widest gap, past its first checkpoint:
// the hero falls, and a second after his death he stands at the checkpoint, the Vells he had
// there counted and those of the stretch he lost back in the level. A press starts him again
// and he plays on to the results, where the death is counted and the results count the level's
// own count.
TEST(CheckpointRunTest, aDeathPastACheckpointBringsTheHeroBackThereAndTheLevelGoesOnToItsResults) {
  TestSupport::LevelScript script;
  script.file = kShell + "checkpoint_return.play.txt";
  script.scene = "w1_l1";
  script.level = 0;
  script.frames = 4900;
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
}

// A death before level 1-1's first post starts the level again behind the loading screen's cover:
// from the frame it is shut until it opens (the level is built on the frame between), every frame
// is black; none shows the new level half-built (its backdrop and HUD without ground or hero).
TEST(CheckpointRunTest, aRestartBeforeAnyPostShowsNoHalfBuiltFrameUnderTheCover) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  // the cover is shut from frame 854, the level built on frame 869 and the opening starts at 873
  constexpr int kFirst = 854;
  constexpr int kLast = 872;
  std::string shots;
  for (int frame = kFirst; frame <= kLast; ++frame)
    shots +=
        " --screenshot " + std::to_string(frame) + ":" + dir.file(std::to_string(frame) + ".png").string();
  const TestSupport::GameRun run =
      TestSupport::runGame(TAVRIN_BINARY, "--headless --unpaced --frames " + std::to_string(kLast + 1) +
                                              " --user " + dir.file("user").string() + " --script " + kShell +
                                              "restart_before_post.txt" + shots);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  const std::string started = "GAME: level 0 started";
  const std::size_t first = run.output.find(started);
  ASSERT_NE(first, std::string::npos) << run.output;
  ASSERT_NE(run.output.find(started, first + 1), std::string::npos) << "the level starts again\n"
                                                                    << run.output;
  for (int frame = kFirst; frame <= kLast; ++frame) {
    SCOPED_TRACE(frame);
    Platform::RgbaImage picture;
    ASSERT_FALSE(Platform::decodePngFile(dir.file(std::to_string(frame) + ".png").string(), picture));
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4)
      lit += (picture.pixels[i] | picture.pixels[i + 1] | picture.pixels[i + 2]) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0u) << "pixels not black under the shut cover";
  }
#endif
}

// Level 1-6's last pit, past the post at x 121, is deeper than a screen: a hero who misses its vine
// and falls in while the player keeps tapping dies at once in it (its walls would otherwise let
// him bob up them for many seconds), and a second later he stands at the post.
TEST(CheckpointRunTest, aHeroWhoMissesTheVineDiesAtOnceInThePitHeCannotLeave) {
  TestSupport::LevelScript script;
  script.file = kShell + "vine_pit_miss.play.txt";
  script.scene = "w1_l6";
  script.level = 5;
  script.frames = 1540;
  TestSupport::TempDir dir;
  const TestSupport::PlayThrough play = TestSupport::playLevelScript(TAVRIN_BINARY, script, dir.file("user"));
  ASSERT_EQ(play.run.status, 0) << TestSupport::failureLog(play.run);
  const std::string& log = play.run.output;
  const auto back = numbersOfLines(log, "GAME: back to the checkpoint at x ");
  ASSERT_EQ(back.size(), 1u) << "back at the post within a second and a half of the fall\n" << log;
  EXPECT_EQ(back[0][0], 121);
  EXPECT_EQ(back[0][1], 1);
}

// A slip in a boss level's chase. In 1-10, past the post at x 290, the jump over the next pit
// is missed and the plant catches the hero as he climbs out; in 2-10, past the post at x 424, the
// gap as he leaves the low rock is not jumped and the eel takes him in the water. A moment later
// he stands at that post with the boss where it was when he passed it, behind him and waiting
// (what that looks like is drawn on test scenes below); a press sets him off, the boss
// comes after him from there, not from the start of its chase, and the rest of the chase, later
// by the time the slip took, plays on to the results.
namespace {

struct BossSlip {
  const char* name;
  const char* script;
  const char* scene;
  int level;
  std::uint64_t frames;
  long long post;
  std::vector<long long> posts;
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
}

INSTANTIATE_TEST_SUITE_P(
    CheckpointRunTest, BossSlipTest,
    testing::Values(
        BossSlip{
            "thePlant", "boss_checkpoint_return.play.txt", "w1_l10", 9, 6300, 290, {-58, 140, 290, 440, 600}},
        BossSlip{"theEel", "boss_eel_checkpoint_return.play.txt", "w2_l10", 19, 5400, 424, {180, 300, 424}}),
    [](const testing::TestParamInfo<BossSlip>& info) { return info.param.name; });

// A boss's chase in a test scene in its level's place: in test_plant_chase (1-10's place) the
// plant wakes behind the hero as he sets off and he runs past a post into a pit; in test_eel_chase
// (2-10's place) the eel rises behind him and he runs past a post into a flooded gap. A moment
// later he stands at the lit post with the boss where it was when he passed it, behind him and
// waiting (the picture).
namespace {

struct BossSceneSlip {
  const char* name;
  const char* script;
  const char* level;
  int index;
  const char* scene;
  std::uint64_t frames;  // the last, pictured, a moment after the return
  long long post;
  const char* picture;
};

void PrintTo(const BossSceneSlip& slip, std::ostream* out) { *out << slip.name; }

class BossSceneSlipTest : public testing::TestWithParam<BossSceneSlip> {};

}  // namespace

TEST_P(BossSceneSlipTest, bringsTheHeroBackToThePostWithTheBossWhereItWas) {
#ifdef TAVRIN_CONTENT_DIR
  const BossSceneSlip& c = GetParam();
  TestSupport::TempDir dir;
  TestSupport::LevelScript script;
  script.file = kShell + c.script;
  script.scene = c.level;
  script.level = c.index;
  script.frames = c.frames;
  script.screenshot = c.frames;
  script.data = TestSupport::dataWithSceneAsLevel(dir, c.level, c.scene);
  const TestSupport::PlayThrough play = TestSupport::playLevelScript(TAVRIN_BINARY, script, dir.file("user"));
  ASSERT_EQ(play.run.status, 0) << TestSupport::failureLog(play.run);
  const std::string& log = play.run.output;
  const auto reached = numbersOfLines(log, "GAME: checkpoint at x ");
  const auto back = numbersOfLines(log, "GAME: back to the checkpoint at x ");
  ASSERT_EQ(reached.size(), 1u) << log;
  ASSERT_EQ(back.size(), 1u) << log;
  EXPECT_EQ(reached[0][0], c.post);
  EXPECT_EQ(back[0][0], c.post) << "back at the post he passed";
  EXPECT_EQ(back[0][1], 1) << "the death counts";
  EXPECT_LT(log.find("GAME: back to the checkpoint at x "),
            log.find("SHELL: frame " + std::to_string(c.frames) + " saved"))
      << log;
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(play.screenshot.string(), frame));
  EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, kReference + c.picture));
#endif
}

INSTANTIATE_TEST_SUITE_P(CheckpointRunTest, BossSceneSlipTest,
                         testing::Values(BossSceneSlip{"thePlant", "boss_scene_slip.play.txt", "w1_l10", 9,
                                                       "test_plant_chase", 750, 36, "boss_chase_return.png"},
                                         BossSceneSlip{"theEel", "boss_eel_scene_slip.play.txt", "w2_l10", 19,
                                                       "test_eel_chase", 630, 190,
                                                       "boss_eel_chase_return.png"}),
                         [](const testing::TestParamInfo<BossSceneSlip>& info) { return info.param.name; });
