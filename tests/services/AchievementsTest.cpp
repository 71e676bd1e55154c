// The score manager's achievement bookkeeping: counters fed and reset by game
// events, first unlocks told once, the "Achievements" file and its damaged forms,
// and the game's table judged on the progress of the 70 levels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/AlertBox.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/system/Paths.h"
#include "services/Achievement.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "services/ScorePages.h"
#include "services/UnreadableRecords.h"
#include "support/LogCapture.h"
#include "support/NoRoomForKeeps.h"
#include "support/ProgressEdits.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

class RecordingListener final : public Vesk::AchievementListener {
 public:
  void onAchievementUnlocked(Vesk::Achievement* achievement) override {
    heard.push_back(achievement->getId());
  }
  std::vector<int32_t> heard;
};

class PromptCountingScores final : public Vesk::ScoreManager {
 public:
  void promptForRating() override { ++prompts; }
  int prompts = 0;
};

// Two counters: id 35 (mask bit 3) reset by event 2, id 1 reset by event 1.
class SmallTable final : public Vesk::GameAchievementsAndLeaderboards {
 public:
  Vesk::CounterAchievement runCounter{35, "run", "STR_RUN", 10, 2};
  Vesk::CounterAchievement retryCounter{1, "retry", "STR_RETRY", 3, 1};
  int32_t getAchievementCount() const override { return 3; }
  Vesk::Achievement* getAchievement(int32_t index) const override {
    if (index == 0) return const_cast<Vesk::CounterAchievement*>(&runCounter);
    if (index == 1) return const_cast<Vesk::CounterAchievement*>(&retryCounter);
    return nullptr;
  }
};

class AchievementsTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const {
    return std::filesystem::path(Platform::Paths::documentsDir()) / "Achievements";
  }
  /// The file, or another of the documents folder.
  std::string readFile(const char* name = "Achievements") const {
    std::ifstream in(file().parent_path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void writeFile(const std::string& bytes) const {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << bytes;
  }
  static std::string record(uint16_t version, int32_t mask, int32_t counter) {
    std::string bytes;
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<char>(version >> (8 * i)));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(mask) >> (8 * i)));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(counter) >> (8 * i)));
    return bytes;
  }

  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
  PlayerData progress;
  /// Reset where a test puts another persistent manager in its place.
  std::optional<Vesk::IPPersistentMgr> m_files{std::in_place};
};

TEST_F(AchievementsTest, aCounterUnlocksAtItsTargetAndTellsTheListenerOnce) {
  PromptCountingScores scores;
  scores.setTable(std::make_unique<SmallTable>());
  RecordingListener listener;
  scores.setListener(&listener);

  for (int i = 0; i < 9; ++i) scores.addToAchievement(0, 1);
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_FALSE(std::filesystem::exists(file())) << "nothing saved before an unlock";
  scores.addToAchievement(0, 1);
  EXPECT_EQ(listener.heard, std::vector<int32_t>{35});
  EXPECT_EQ(scores.getUnlockedMask(), 1 << 3) << "id 35 uses bit 35 mod 32";
  EXPECT_EQ(readFile(), record(1, 1 << 3, 5));

  // Later adds unlock again (saved again) but the listener heard it already.
  std::filesystem::remove(file());
  scores.addToAchievement(0, 1);
  EXPECT_EQ(listener.heard.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(file()));

  // Places without an achievement are skipped by every feed.
  scores.addToAchievement(2, 100);
  scores.addToAchievement(-1, 100);
  scores.notifyAchievements(3);
  scores.checkAllAchievements(progress);
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(AchievementsTest, eventsResetOnlyTheCountersWhoseMaskHasThem) {
  PromptCountingScores scores;
  auto owned = std::make_unique<SmallTable>();
  SmallTable& table = *owned;
  scores.setTable(std::move(owned));
  scores.addToAchievement(0, 4);
  scores.addToAchievement(1, 2);

  scores.notifyAchievements(2);
  EXPECT_EQ(table.runCounter.getCount(), 0);
  EXPECT_EQ(table.retryCounter.getCount(), 2);
  scores.notifyAchievements(1);
  EXPECT_EQ(table.retryCounter.getCount(), 0);

  // A counter that unlocked stays unlocked through a reset: checkAndUnlock then
  // asks for nothing more.
  scores.addToAchievement(1, 3);
  ASSERT_TRUE(table.retryCounter.isUnlocked());
  scores.notifyAchievements(1);
  EXPECT_FALSE(table.retryCounter.checkAndUnlock(progress));
}

TEST_F(AchievementsTest, theFileKeepsMaskAndCounterAndDamagedFilesGiveDefaults) {
  {
    PromptCountingScores scores;
    EXPECT_FALSE(scores.loadAchievements()) << "no file yet";
    EXPECT_EQ(readFile(), record(1, 0, 5)) << "defaults written at once";
    scores.setTable(std::make_unique<SmallTable>());
    scores.addToAchievement(1, 3);
    scores.setRatingCounter(101);
    scores.saveAchievements();
  }
  {
    PromptCountingScores scores;
    EXPECT_TRUE(scores.loadAchievements());
    EXPECT_EQ(scores.getUnlockedMask(), 1 << 1);
    EXPECT_EQ(scores.getRatingCounter(), 101);
    scores.resetAchievements();
    EXPECT_EQ(readFile(), record(1, 0, 5));
  }

  // a damaged record may hold every unlocked achievement: each one is kept aside, with a log
  // line naming it, before the defaults go over it
  struct Case {
    const char* what;
    std::string bytes;
    const char* kept;
  };
  const std::vector<Case> damaged = {
      {"another version", record(2, 7, 50), "Achievements.bad"},
      {"a short file", record(1, 7, 50).substr(0, 6), "Achievements.bad.2"},
      {"an empty file", "", nullptr},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.what);
    writeFile(c.bytes);
    PromptCountingScores scores;
    TestSupport::LogCapture log;
    EXPECT_FALSE(scores.loadAchievements());
    EXPECT_EQ(scores.getUnlockedMask(), 0);
    EXPECT_EQ(scores.getRatingCounter(), 5);
    EXPECT_EQ(readFile(), record(1, 0, 5));
    if (c.kept != nullptr) {
      EXPECT_EQ(readFile(c.kept), c.bytes);
      EXPECT_TRUE(log.contains(std::string("Achievements could not be read: kept as ") + c.kept))
          << log.all();
    } else {
      EXPECT_FALSE(std::filesystem::exists(file().string() + ".bad.3")) << "nothing to keep";
    }
  }
  // A longer file is read only up to its record.
  writeFile(record(1, 9, 3) + std::string(4096, '\xff'));
  PromptCountingScores scores;
  EXPECT_TRUE(scores.loadAchievements());
  EXPECT_EQ(scores.getUnlockedMask(), 9);
  EXPECT_EQ(scores.getRatingCounter(), 3);
}

TEST_F(AchievementsTest, theRatingPromptComesAfterFiveCountedLevelsOncePerRun) {
  PromptCountingScores scores;
  scores.loadAchievements();
  std::vector<int32_t> counters;
  for (int i = 0; i < 8; ++i) {
    scores.checkWhetherPlayerHasRatedTheGame();
    counters.push_back(scores.getRatingCounter());
  }
  EXPECT_EQ(counters, (std::vector<int32_t>{4, 3, 2, 1, 0, 0, 0, 0}));
  EXPECT_EQ(scores.prompts, 1);
  EXPECT_EQ(readFile(), record(1, 0, 0));
}

// The game's table judged on the levels' progress.
TEST_F(AchievementsTest, vellsTotalsAndTeethUnlockTheCollectionAchievements) {
  PromptCountingScores scores;
  scores.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  RecordingListener listener;
  scores.setListener(&listener);
  const auto* table = scores.getTable();
  EXPECT_EQ(table->getAchievement(17), nullptr);
  EXPECT_EQ(table->getAchievement(16)->getTextKey(), "STR_ACHIEVEMENT_17");
  EXPECT_EQ(table->getLeaderboard(6)->m_sGameCenterId,
            std::string(TavrinAchievementsAndLeaderboards::kGameCenterPrefix) + "level7_1");
  EXPECT_EQ(table->getLeaderboard(7), nullptr);

  // Nine perfected levels of world 0 without its boss: nine teeth, no achievement
  // of teeth; 900 Vells: the 100 and 500 totals.
  for (int level = 0; level < 9; ++level) TestSupport::setBestVells(progress, level, 100);
  EXPECT_EQ(DeathToothCollectAchievement::teeth(progress, 0), 9);
  scores.checkAllAchievements(progress);
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{0, 1}));

  // The boss finished: world 0's ten teeth. A boss with Vells but no time gives no
  // tooth (999 Vells: still below 1,000).
  TestSupport::setBestTime(progress, 9, 65500);
  TestSupport::setBestVells(progress, 19, 99);
  EXPECT_EQ(DeathToothCollectAchievement::teeth(progress, 1), 0);
  listener.heard.clear();
  scores.checkAllAchievements(progress);
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{9}));

  // Worlds 1-3 complete too: 40 teeth and 3,600 Vells (36 perfected levels).
  for (int world = 1; world < 4; ++world) {
    for (int level = 10 * world; level < 10 * world + 9; ++level)
      TestSupport::setBestVells(progress, level, 100);
    TestSupport::setBestTime(progress, 10 * world + 9, 1);
    TestSupport::setBestVells(progress, 10 * world + 9, 0);
  }
  listener.heard.clear();
  scores.checkAllAchievements(progress);
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{2, 3, 4, 10, 11, 12, 13}));
  listener.heard.clear();
  scores.checkAllAchievements(progress);
  EXPECT_TRUE(listener.heard.empty()) << "each is told once";
}

}  // namespace

// The game service's local stand-in: a player signs in only when named; scores
// and unlocks are then kept in its files, and nothing is reported as sent that
// was not kept.
TEST_F(AchievementsTest, theGameServiceKeepsScoresAndUnlocksOfTheSignedInPlayer) {
  {
    IOSScoreManager nobody;
    nobody.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
    nobody.start();
    EXPECT_FALSE(nobody.isAuthenticated());
    EXPECT_FALSE(nobody.reportScore(1235, 2)) << "nobody signed in: nothing reported";
    nobody.unlockAchievement(nobody.getTable()->getAchievement(3));
    EXPECT_FALSE(std::filesystem::exists(file().parent_path() / GameCenterManager::kScoresFile));
    EXPECT_FALSE(std::filesystem::exists(file().parent_path() / GameCenterManager::kAchievementsFile));
  }
  IOSScoreManager scores("Ada");
  scores.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  scores.start();
  ASSERT_TRUE(scores.isAuthenticated());
  TestSupport::LogCapture log;
  EXPECT_FALSE(scores.reportScore(0, 0)) << "a score of 0 is never reported";
  EXPECT_FALSE(scores.reportScore(1235, 7));
  EXPECT_TRUE(log.contains("WARNING: No leaderboard declared for index : 7"));
  EXPECT_TRUE(scores.reportScore(1235, 2));
  EXPECT_TRUE(scores.reportScore(1500, 2)) << "slower: the better score stays";
  const std::string board = std::string(TavrinAchievementsAndLeaderboards::kGameCenterPrefix) + "level3_1";
  EXPECT_EQ(scores.getGameCenter()->bestScore(board), 1235);

  Vesk::Achievement* achievement = scores.getTable()->getAchievement(4);
  EXPECT_TRUE(scores.getGameCenter()->submitAchievement(achievement->getGameCenterId(), 50.0));
  EXPECT_TRUE(scores.getGameCenter()->submitAchievement(achievement->getGameCenterId(), 100.0));
  EXPECT_FALSE(scores.getGameCenter()->submitAchievement(achievement->getGameCenterId(), 100.0))
      << "already at 100: not reported again";
  scores.unlockAchievement(achievement);
  EXPECT_NE(scores.getUnlockedMask() & (1 << 4), 0);
  // another run of the same player finds both
  GameCenterManager again("Ada");
  again.authenticateLocalUser();
  EXPECT_EQ(again.bestScore(board), 1235);
  EXPECT_EQ(again.achievementPercent(achievement->getGameCenterId()), 100.0);
  EXPECT_FALSE(again.submitAchievement(achievement->getGameCenterId(), 100.0));
  // a damaged line is skipped with its number, the others kept
  std::ofstream(file().parent_path() / GameCenterManager::kScoresFile) << board << " 900\nbroken line here\n";
  EXPECT_EQ(again.bestScore(board), 900);
  EXPECT_TRUE(log.contains("GameCenterScores:2:"));
  // a file past the bound is named, and read up to its last whole line inside it: the line
  // the bound cuts would read as a better score than the one written
  std::string longFile = board + " 900\n";
  const std::size_t cutAt = GameCenterManager::kMaxFileBytes - std::string("cut_board 1234").size();
  longFile += "filler" + std::string(cutAt - longFile.size() - 9, 'x') + " 1\n";
  longFile += "cut_board 123456789\nafter 5\n";
  std::ofstream(file().parent_path() / GameCenterManager::kScoresFile, std::ios::binary) << longFile;
  EXPECT_EQ(again.bestScore(board), 900);
  EXPECT_EQ(again.bestScore("cut_board"), std::nullopt);
  EXPECT_EQ(again.bestScore("after"), std::nullopt);
  EXPECT_TRUE(log.contains("GameCenterScores is longer than 65536 bytes: its first 2 lines are read"));
}

// A signed-in player's board goes to the front end's pages: its identifier and the one score the
// stand-in keeps of it, the player's, marked as the player's; a board without a score has no row.
// Without a signed-in player, or for a board the table does not have, no page is asked for.
TEST_F(AchievementsTest, aSignedInPlayersBoardGoesToThePagesWithTheKeptBestOnly) {
  class RecordingPages final : public Vesk::ScorePages {
   public:
    bool showLeaderboard(const Vesk::LeaderboardPage& page) override {
      shown.push_back(page);
      return true;
    }
    std::vector<Vesk::LeaderboardPage> shown;
  };
  RecordingPages pages;
  {
    IOSScoreManager nobody;
    nobody.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
    nobody.setPages(&pages);
    nobody.start();
    nobody.showLeaderboards(0);
    EXPECT_TRUE(pages.shown.empty()) << "nobody signed in: the notice, not a page";
  }
  IOSScoreManager scores("Ada");
  scores.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  scores.setPages(&pages);
  scores.start();
  ASSERT_TRUE(scores.reportScore(6123, 1));
  scores.showLeaderboards(0);
  scores.showLeaderboards(1);
  scores.showLeaderboards(7);
  ASSERT_EQ(pages.shown.size(), 2u) << "no page for a board the table does not have";
  const std::string prefix = TavrinAchievementsAndLeaderboards::kGameCenterPrefix;
  EXPECT_EQ(pages.shown[0].board, 0);
  EXPECT_EQ(pages.shown[0].category, prefix + "level1_1");
  EXPECT_TRUE(pages.shown[0].rows.empty()) << "no score kept: no row, nobody's invented";
  EXPECT_EQ(pages.shown[1].board, 1);
  EXPECT_EQ(pages.shown[1].category, prefix + "level2_1");
  ASSERT_EQ(pages.shown[1].rows.size(), 1u);
  EXPECT_EQ(pages.shown[1].rows[0].player, "Ada");
  EXPECT_EQ(pages.shown[1].rows[0].score, 6123);
  EXPECT_TRUE(pages.shown[1].rows[0].isLocalPlayer);
}

// What the game service's files hold and it cannot read (a damaged line, lines past the bound)
// is kept aside before the file is saved over, each time in a keep of its own; and a save puts
// the entry just reported first, so a board that sorts past the bound keeps its new best.
TEST_F(AchievementsTest, theGameServiceKeepsWhatItCannotReadAndNeverCutsANewBest) {
  const std::filesystem::path documents = file().parent_path();
  std::filesystem::create_directories(documents);
  // lines of 9 bytes up to 7 short of the bound: a new entry of 13 bytes does not fit after them
  std::string full;
  for (int i = 0; i < 7281; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "a%05d 1\n", i);
    full += line;
  }
  std::string pastTheBound =
      "board 900\n" + std::string(GameCenterManager::kMaxFileBytes, '#') + "\nlate 5\n";
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    const char* entry;
    const char* kept;
    /// what the new file holds (and a kept copy does not have to)
    const char* written;
  };
  const Case cases[] = {
      {"a damaged line", GameCenterManager::kScoresFile, "board 900\nbroken line here\n", "board",
       "GameCenterScores.bad", "board 800\n"},
      {"lines past the bound", GameCenterManager::kScoresFile, pastTheBound, "zz_board",
       "GameCenterScores.bad.2", "zz_board 800\nboard 900\n"},
      {"a board that grows past the bound", GameCenterManager::kScoresFile, full, "zzzz_board",
       "GameCenterScores.bad.3", nullptr},
      {"a damaged achievement line", GameCenterManager::kAchievementsFile, "done 100\n???\n", "board",
       "GameCenterAchievements.bad", "board 50\ndone 100\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(documents / c.file, std::ios::binary) << c.content;
    GameCenterManager service("Ada");
    service.authenticateLocalUser();
    TestSupport::LogCapture log;
    const bool isScore = std::string(c.file) == GameCenterManager::kScoresFile;
    EXPECT_TRUE(isScore ? service.reportScore(800, c.entry) : service.submitAchievement(c.entry, 50.0));
    EXPECT_EQ(readFile(c.kept), c.content);
    EXPECT_TRUE(log.contains(std::string(c.file) + " could not be read: kept as " + c.kept)) << log.all();
    if (c.written != nullptr) {
      EXPECT_EQ(readFile(c.file), c.written);
    }
    if (isScore) {
      EXPECT_EQ(service.bestScore(c.entry), 800) << "the new best is read back";
    } else {
      EXPECT_EQ(service.achievementPercent(c.entry), 50.0);
    }
  }
  // the grown board: the entry the bound leaves out is in the kept copy, the rest in the file
  GameCenterManager service("Ada");
  service.authenticateLocalUser();
  EXPECT_EQ(service.bestScore("a07279"), 1);
  EXPECT_EQ(service.bestScore("a07280"), std::nullopt);
  EXPECT_LE(readFile(GameCenterManager::kScoresFile).size(), std::size_t(GameCenterManager::kMaxFileBytes));
  // a file read whole, whose entries all fit, is saved over with nothing kept
  TestSupport::LogCapture log;
  EXPECT_TRUE(service.reportScore(0, "a00001"));
  EXPECT_EQ(service.bestScore("a00001"), 0);
  EXPECT_FALSE(log.contains("kept as")) << log.all();
  EXPECT_FALSE(std::filesystem::exists(documents / "GameCenterScores.bad.4"));
}

// A score past the 64-bit range (1e300, or 2^63, which INT64_MAX reads as) has no value as
// a score: its line is damaged, not read, and the file is kept before a save goes over it.
// The ends of the range that a double holds are read.
TEST_F(AchievementsTest, aScorePastThe64BitRangeIsADamagedLine) {
  const std::filesystem::path documents = file().parent_path();
  std::filesystem::create_directories(documents);
  const struct {
    const char* text;
    std::optional<std::int64_t> read;
  } cases[] = {
      {"1e300", std::nullopt},
      {"-1e300", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854777856", std::nullopt},
      {"9223372036854774784", INT64_C(9223372036854774784)},
      {"-9223372036854775808", INT64_MIN},
      {"1234", 1234},
  };
  GameCenterManager service("Ada");
  service.authenticateLocalUser();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(documents / GameCenterManager::kScoresFile) << "board " << c.text << "\n";
    TestSupport::LogCapture log;
    EXPECT_EQ(service.bestScore("board"), c.read);
    EXPECT_EQ(log.contains("GameCenterScores:1: expected a score inside the 64-bit range"), !c.read)
        << log.all();
  }
  // the damaged line is kept before the file is saved over
  std::ofstream(documents / GameCenterManager::kScoresFile) << "board 1e300\n";
  EXPECT_TRUE(service.reportScore(5, "other"));
  EXPECT_EQ(readFile("GameCenterScores.bad"), "board 1e300\n");
  EXPECT_EQ(readFile(GameCenterManager::kScoresFile), "other 5\n");
}

// The files of achievements and of the game service, when they cannot be read (or are not read
// whole), are set aside before a save goes over them: whole past a mebibyte with no room for a copy,
// and taking the oldest keep's place when every keep name is taken (with a line saying so). Only
// where every keep name is held by a folder is the file left byte for byte and the save refused,
// the log saying why; a failed report is not taken for written, and lands once a name is free.
TEST_F(AchievementsTest, anUnreadableFileIsSetAsideWholeUnlessEveryKeepNameIsAFolder) {
  const std::filesystem::path documents = file().parent_path();
  std::filesystem::create_directories(documents);
  const std::string mebibytes(2 << 20, '#');
  const auto service = [] {
    auto made = std::make_shared<GameCenterManager>("Ada");
    made->authenticateLocalUser();
    return made;
  };
  const struct {
    const char* file;
    std::string damaged;
    std::string large;
    /// Makes what saves over the file and returns its save, which may be called again.
    std::function<std::function<bool()>()> begin;
    /// Whether the next run reads what the save wrote.
    std::function<bool()> landed;
  } files[] = {
      {"Achievements", record(2, 7, 50), record(2, 7, 50) + mebibytes,
       [] {
         auto scores = std::make_shared<PromptCountingScores>();
         scores->loadAchievements();
         return std::function<bool()>([scores] { return scores->saveAchievements(); });
       },
       [] {
         PromptCountingScores scores;
         return scores.loadAchievements() && scores.getRatingCounter() == 5;
       }},
      {GameCenterManager::kScoresFile, "board 900\nbroken line here\n", "board 900\n" + mebibytes + "\n",
       [service] {
         auto reporter = service();
         return std::function<bool()>([reporter] { return reporter->reportScore(800, "new_board"); });
       },
       [service] { return service()->bestScore("new_board") == 800; }},
      {GameCenterManager::kAchievementsFile, "done 100\n???\n", "done 100\n" + mebibytes + "\n",
       [service] {
         auto reporter = service();
         return std::function<bool()>([reporter] { return reporter->submitAchievement("new_board", 50.0); });
       },
       [service] { return service()->achievementPercent("new_board") == 50.0; }},
  };
  enum class Keeps { None, Files, Folders };
  const struct {
    const char* what;
    bool isLarge;
    Keeps keeps;
    int kept;
  } situations[] = {
      {"past a mebibyte, with no room for a copy", true, Keeps::None, 1},
      {"every keep name taken", false, Keeps::Files, 6},
      {"every keep name a folder", false, Keeps::Folders, 1},
  };
  for (const auto& f : files) {
    for (const auto& c : situations) {
      SCOPED_TRACE(std::string(f.file) + ": " + c.what);
      for (const auto& entry : std::filesystem::directory_iterator(documents))
        std::filesystem::remove_all(entry);
      const std::string content = c.isLarge ? f.large : f.damaged;
      std::ofstream(documents / f.file, std::ios::binary) << content;
      const auto keep = [&](int n) { return documents / UnreadableRecords::keepName(f.file, n); };
      const auto now = std::filesystem::file_time_type::clock::now();
      for (int n = 1; n <= UnreadableRecords::kMaxKeeps && c.keeps != Keeps::None; ++n) {
        if (c.keeps == Keeps::Folders) {
          std::filesystem::create_directories(keep(n));
          continue;
        }
        std::ofstream(keep(n)) << n;
        std::filesystem::last_write_time(keep(n), now - std::chrono::hours(n == c.kept ? 500 : 100 - n));
      }
      m_files.reset();
      std::optional<TestSupport::NoRoomForKeeps> noRoom{std::in_place};
      TestSupport::LogCapture log;
      const std::function<bool()> save = f.begin();
      EXPECT_EQ(save(), c.keeps != Keeps::Folders);
      EXPECT_EQ(noRoom->keepsTried, 0) << "no copy is written";
      if (c.keeps == Keeps::Folders) {
        EXPECT_EQ(readFile(f.file), content) << "left as it was";
        EXPECT_TRUE(
            log.contains(std::string(f.file) + " could not be read and is not kept: every keep name (" +
                         f.file + ".bad to " + f.file +
                         ".bad.20) is held by a folder or a link, which is never replaced; it is left as "
                         "it was, not saved over"))
            << log.all();
        EXPECT_FALSE(log.contains("Reported!")) << log.all();
        EXPECT_FALSE(log.contains("left out")) << "nothing is left out of a file not written: " << log.all();
        std::filesystem::remove(keep(1));
        EXPECT_TRUE(save()) << "a name free again: the save that failed is made";
      }
      const std::string kept = UnreadableRecords::keepName(f.file, c.kept);
      EXPECT_TRUE(readFile(kept.c_str()) == content) << "kept whole";
      EXPECT_TRUE(log.contains(std::string(f.file) + " could not be read: kept as " + kept + " before"))
          << log.all();
      EXPECT_EQ(log.count("gives way"), c.keeps == Keeps::Files ? 1 : 0) << log.all();
      EXPECT_TRUE(f.landed());
      log.clear();
      save();
      EXPECT_FALSE(log.contains("could not be read")) << "kept once: " << log.all();
      noRoom.reset();
      m_files.emplace();
    }
  }
}

// The rating question: yes stops it for good, no brings it back after five more
// counted levels; no answer (no alert box to show it on) changes nothing.
TEST_F(AchievementsTest, theRatingAnswerSetsTheCounter) {
  IOSScoreManager scores;
  scores.loadAchievements();
  scores.setRatingCounter(0);
  scores.promptForRating();
  EXPECT_EQ(scores.getRatingCounter(), 0) << "no box to show it: unanswered";
  scores.answerRatingPrompt(1);
  EXPECT_EQ(scores.getRatingCounter(), 5);
  scores.answerRatingPrompt(0);
  EXPECT_EQ(scores.getRatingCounter(), IOSScoreManager::kRatedCounter);
  IOSScoreManager reread;
  reread.loadAchievements();
  EXPECT_EQ(reread.getRatingCounter(), IOSScoreManager::kRatedCounter);
}

// On the application's alert box the question waits with its two buttons; the one chosen,
// frames later, is the answer.
TEST_F(AchievementsTest, theRatingQuestionWaitsOnTheAlertBoxForItsAnswer) {
  Vesk::AlertBox box;
  IOSScoreManager scores;
  scores.loadAchievements();
  scores.setRatingCounter(0);
  scores.promptForRating();
  ASSERT_TRUE(box.isShowing());
  // without a text manager the texts are their keys
  EXPECT_EQ(box.getShown()->title, "STR_RATE_TITLE");
  EXPECT_EQ(box.getShown()->buttons, (std::vector<std::string>{"STR_YES", "STR_NO"}));
  for (int frame = 0; frame < 5; ++frame) box.execute(16);
  EXPECT_EQ(scores.getRatingCounter(), 0);
  box.answer(1);
  EXPECT_EQ(scores.getRatingCounter(), IOSScoreManager::kDefaultRatingCounter);
}
