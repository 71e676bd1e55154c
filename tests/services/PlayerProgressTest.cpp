// The player's progress and its slot record: loading (short, damaged and other
// records), recording a level's result with its saves, and a save that outlives
// the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/files/IPFileMgr.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/system/Paths.h"
#include "services/ContentPacks.h"
#include "services/DataSlotMgr.h"
#include "services/LocalDataSlotMgr.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "services/UnreadableRecords.h"
#include "support/LogCapture.h"
#include "support/NoRoomForKeeps.h"
#include "support/ProgressEdits.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

constexpr int kSize = PlayerData::kRecordSize;

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Slots kept in memory, counting the saves.
class MemorySlots final : public Vesk::DataSlotMgr {
 public:
  int getSlotCount() const override { return 3; }
  std::unique_ptr<std::uint8_t[]> loadSlot(int index, std::int32_t& outSize, std::int32_t maxBytes) override {
    if (index < 0 || index > 2) return nullptr;
    auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(maxBytes));
    const auto& bytes = slots[static_cast<std::size_t>(index)];
    outSize = std::min<std::int32_t>(static_cast<std::int32_t>(bytes.size()), maxBytes);
    std::memcpy(buffer.get(), bytes.data(), static_cast<std::size_t>(outSize));
    return buffer;
  }
  bool saveSlot(int index, const std::uint8_t* data, std::int32_t size) override {
    ++saves;
    if (failing) return false;
    slots[static_cast<std::size_t>(index)].assign(data, data + size);
    return true;
  }
  void refresh() override {}
  int getSlotState(int) const override { return kSlotReady; }

  std::array<std::vector<std::uint8_t>, 3> slots;
  int saves = 0;
  /// Every save fails (a full disk): the slots keep their records.
  bool failing = false;
};

using Record = TestSupport::SlotRecordBytes;

class PlayerProgressTest : public ::testing::Test {
 protected:
  LevelProgress level(int index) const { return player.levelProgress(index); }
  int openLevels() const {
    int open = 0;
    for (int index = 0; index < PlayerData::kLevelCount; ++index) open += level(index).m_bLocked ? 0 : 1;
    return open;
  }
  /// The attempt's result recorded for level index; returns whether it saved.
  bool record(int index, int vells, int64_t timeMs) {
    player.setCurrentLevelIdx(index);
    player.levelResults().clear();
    player.levelResults().counter = vells;
    player.levelResults().levelTimeMs = timeMs;
    return player.recordLevelResult(index);
  }

  MemorySlots m_slots;
  PlayerData player;
};

TEST_F(PlayerProgressTest, loadingOpensTheFirstLevelsAndSavesOnlyWhenTheRecordChanged) {
  Record full;
  full.set(3, 0, 57, 0);
  full.set(9, 0, 12, 12352);
  Record tenthLocked = full;
  tenthLocked.set(10, 1, 0, 0);
  Record otherVersion = full;
  otherVersion.bytes[0] = 2;
  const struct {
    const char* name;
    std::vector<std::uint8_t> slot;
    int saves;
    bool loaded;  // the full record's values are in the table
  } cases[] = {
      {"two-byte version-3 record", {3, 0}, 1, false},
      {"record ending inside level 3", std::vector<std::uint8_t>(full.bytes.begin(), full.bytes.begin() + 26),
       1, false},
      {"first level of world 2 locked", tenthLocked.bytes, 1, true},
      {"whole record", full.bytes, 0, true},
      {"record of another version", otherVersion.bytes, 0, false},
      {"missing slot", {}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_slots.slots[0] = c.slot;
    m_slots.saves = 0;
    player.loadProgress();
    EXPECT_EQ(m_slots.saves, c.saves);
    EXPECT_EQ(openLevels(), c.loaded ? 9 : 7) << "the first level of every world is open";
    EXPECT_FALSE(level(10).m_bLocked);
    EXPECT_EQ(level(3).m_iBestVells, c.loaded ? 57 : 0);
    EXPECT_EQ(level(9).m_iBestTime, c.loaded ? 12352 : 0);
    if (c.saves > 0) {
      // the saved record is the completed one, read back the same
      ASSERT_EQ(m_slots.slots[0].size(), static_cast<std::size_t>(kSize));
      m_slots.saves = 0;
      player.loadProgress();
      EXPECT_EQ(m_slots.saves, 0);
      EXPECT_EQ(openLevels(), c.loaded ? 9 : 7);
      EXPECT_EQ(level(3).m_iBestVells, c.loaded ? 57 : 0);
    }
  }
}

TEST_F(PlayerProgressTest, damagedBytesLoadAsValuesWithinWhatTheGameRecords) {
  Record damaged;
  damaged.set(1, 0x80, 0xffff, -5);
  m_slots.slots[0] = damaged.bytes;
  player.loadProgress();
  EXPECT_TRUE(level(1).m_bLocked) << "any non-zero byte is locked";
  EXPECT_EQ(level(1).m_iBestVells, 100);
  EXPECT_EQ(level(1).m_iBestTime, 0);
}

TEST_F(PlayerProgressTest, theRecordIsLittleEndianWithTheLow32BitsOfTheTime) {
  player.setCurrentSlot(2);
  TestSupport::setBestVells(player, 0, 0x0102);
  player.setLevelProgress(69, {false, 100, 0x1'0000'0304});
  player.saveProgress();
  const std::vector<std::uint8_t>& bytes = m_slots.slots[2];
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kSize));
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 9)),
            (std::vector<std::uint8_t>{3, 0, 0, 2, 1, 0, 0, 0, 0}));
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 2 + 7 * 69, bytes.end())),
            (std::vector<std::uint8_t>{0, 100, 0, 4, 3, 0, 0, 0}))
      << "level 69 then the spare byte";
  EXPECT_EQ(bytes[2 + 7 * 1], 1) << "level 1 is locked in a new game";
}

TEST_F(PlayerProgressTest, recordingMergesTheAttemptAndSavesOnlyAnImprovement) {
  const struct {
    const char* name;
    int level;
    LevelProgress stored;
    int vells;
    int64_t timeMs;
    std::uint8_t flags;
    LevelProgress after;
  } cases[] = {
      {"boss first finish",
       9,
       {false, 0, 0},
       12,
       12352,
       PlayerData::kNewRecord | PlayerData::kToothEarned,
       {false, 12, 12352}},
      {"boss in the same time", 9, {false, 12, 12352}, 12, 12352, 0, {false, 12, 12352}},
      {"boss faster", 9, {false, 12, 12352}, 3, 12000, PlayerData::kNewRecord, {false, 12, 12000}},
      {"boss slower with more Vells",
       9,
       {false, 12, 12352},
       40,
       13000,
       PlayerData::kNewRecord,
       {false, 40, 12352}},
      {"first 100 Vells",
       4,
       {false, 60, 0},
       100,
       30000,
       PlayerData::kNewRecord | PlayerData::kToothEarned,
       {false, 100, 0}},
      {"perfected level replayed perfectly", 4, {false, 100, 0}, 100, 20000, 0, {false, 100, 0}},
      {"fewer Vells", 4, {false, 60, 0}, 59, 20000, 0, {false, 60, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player.setLevelProgress(c.level, c.stored);
    m_slots.saves = 0;
    const bool saved = record(c.level, c.vells, c.timeMs);
    EXPECT_EQ(player.levelResults().flags, c.flags);
    EXPECT_EQ(level(c.level).m_iBestVells, c.after.m_iBestVells);
    EXPECT_EQ(level(c.level).m_iBestTime, c.after.m_iBestTime);
    const int saves = (c.flags & PlayerData::kNewRecord) != 0 ? 1 : 0;
    EXPECT_EQ(m_slots.saves, saves);
    EXPECT_EQ(saved, saves == 1);
  }
  // a result out of the levels (the hub) changes and saves nothing
  m_slots.saves = 0;
  EXPECT_FALSE(record(PlayerData::kHubLevel, 100, 1000));
  EXPECT_EQ(m_slots.saves, 0);
}

// The results screen moves the current world on before it records a level, so the
// boss that opens is the one of the level's world.
// An improvement the slot could not store is not a saved result: the results screen saves again.
TEST_F(PlayerProgressTest, anImprovementTheSlotCouldNotStoreIsNotReportedSaved) {
  m_slots.failing = true;
  EXPECT_FALSE(record(4, 50, 20000));
  EXPECT_EQ(m_slots.saves, 1) << "it was tried";
  EXPECT_EQ(level(4).m_iBestVells, 50) << "the result stays in memory for the next save";
  m_slots.failing = false;
  EXPECT_TRUE(player.saveProgress());
}

TEST_F(PlayerProgressTest, fivePerfectedLevelsOpenTheWorldsBoss) {
  player.setCurrentWorld(3);
  for (int k = 20; k < 24; ++k) TestSupport::setBestVells(player, k, 100);
  for (int k = 25; k < 29; ++k) TestSupport::setBestVells(player, k, 99);
  record(24, 99, 1000);
  EXPECT_TRUE(level(29).m_bLocked) << "four perfected levels";
  record(24, 100, 1000);
  EXPECT_FALSE(level(29).m_bLocked) << "the fifth";
  Record expected;
  for (int k = 20; k < 25; ++k) expected.set(k, k != 20, 100, 0);
  for (int k = 25; k < 29; ++k) expected.set(k, 1, 99, 0);
  expected.set(29, 0, 0, 0);
  EXPECT_EQ(m_slots.slots[0], expected.bytes) << "the open boss is saved";
  EXPECT_TRUE(level(39).m_bLocked) << "the current world's boss";
}

// A boss level's better time goes to its world's board in hundredths of a second.
TEST_F(PlayerProgressTest, aBetterBossTimeIsReportedOnItsWorldsBoard) {
  struct Scores final : Vesk::ScoreManager {
    bool reportScore(int32_t value, int32_t board) override {
      reports.push_back({value, board});
      return true;
    }
    std::vector<std::array<int32_t, 2>> reports;
  } scores;
  player.setCurrentWorld(3);
  record(29, 12, 12352);
  record(29, 12, 12352);
  record(29, 12, 12999);
  record(25, 100, 9000);
  record(29, 12, 11000);
  EXPECT_EQ(scores.reports, (std::vector<std::array<int32_t, 2>>{{1235, 2}, {1100, 2}}));
}

// The real slot files: what one run saves, the next run loads, in the chosen slot only.
TEST(PlayerProgressFilesTest, aSavedResultOutlivesTheRun) {
  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths({}, user.path());
  {
    Vesk::IPPersistentMgr files;
    LocalDataSlotMgr slots;
    PlayerData player;
    player.setCurrentSlot(1);
    player.loadProgress();  // first launch: no slot file, a new game
    player.setCurrentLevelIdx(9);
    player.levelResults().counter = 45;
    player.levelResults().levelTimeMs = 65500;
    EXPECT_TRUE(player.recordLevelResult(9));
  }
  {
    Vesk::IPPersistentMgr files;
    LocalDataSlotMgr slots;
    PlayerData player;
    player.setLevelProgress(9, {true, 0, 0});
    player.setCurrentSlot(1);
    player.loadProgress();
    EXPECT_EQ(player.levelProgress(9).m_iBestVells, 45);
    EXPECT_EQ(player.levelProgress(9).m_iBestTime, 65500);
    player.setCurrentSlot(0);
    player.reloadProgress();
    EXPECT_EQ(player.levelProgress(9).m_iBestTime, 0) << "another slot is another game";
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Platform::Paths::documentsDir()) / "slot1.dat"));
}

// A slot whose version was damaged loads as a new game, but the first save over it keeps
// the old record beside it; each later damaged record gets a keep of its own, and a name
// something else holds (a folder) is passed over.
TEST(PlayerProgressFilesTest, eachUnreadableSlotIsKeptBesideItBeforeTheFirstSaveOverIt) {
  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths({}, user.path());
  const std::filesystem::path documents(Platform::Paths::documentsDir());
  Record progress;
  for (int index = 0; index < 42; ++index) progress.set(index, 0, 65, 1000);
  progress.bytes[0] = 7;  // one flipped bit in the version
  std::filesystem::create_directories(documents);
  writeFile(documents / "slot1.dat", progress.bytes);

  Vesk::IPPersistentMgr files;
  LocalDataSlotMgr slots;
  PlayerData player;
  player.loadProgress();
  EXPECT_EQ(player.levelProgress(3).m_iBestVells, 0) << "another version is a new game";
  EXPECT_FALSE(std::filesystem::exists(documents / "slot1.dat.bad")) << "nothing is written by a load";
  player.setCurrentLevelIdx(0);
  player.levelResults().counter = 10;
  player.levelResults().levelTimeMs = 5000;
  {
    TestSupport::LogCapture log;
    EXPECT_TRUE(player.recordLevelResult(0));
    EXPECT_TRUE(log.contains("slot1.dat could not be read: kept as slot1.dat.bad")) << log.all();
  }
  EXPECT_EQ(readFile(documents / "slot1.dat.bad"), progress.bytes);
  EXPECT_EQ(readFile(documents / "slot1.dat")[0], 3) << "the new game is saved";

  // a later damaged record is a new game again: it is kept too, and the first keep stays
  Record other = progress;
  other.bytes[0] = 9;
  writeFile(documents / "slot1.dat", other.bytes);
  player.loadProgress();
  player.saveProgress();
  EXPECT_EQ(readFile(documents / "slot1.dat.bad"), progress.bytes);
  EXPECT_EQ(readFile(documents / "slot1.dat.bad.2"), other.bytes);
  // a readable record is saved over without a copy
  player.loadProgress();
  player.saveProgress();
  EXPECT_FALSE(std::filesystem::exists(documents / "slot1.dat.bad.3"));

  // a folder in the way of a keep's name holds no record: the next name takes it
  Record third = progress;
  third.bytes[0] = 11;
  writeFile(documents / "slot1.dat", third.bytes);
  std::filesystem::create_directories(documents / "slot1.dat.bad.3");
  player.loadProgress();
  player.saveProgress();
  EXPECT_TRUE(std::filesystem::is_directory(documents / "slot1.dat.bad.3"));
  EXPECT_EQ(readFile(documents / "slot1.dat.bad.4"), third.bytes);
}

namespace {

/// The documents folder of a test run, with its slot files.
class SlotFiles {
 public:
  SlotFiles() { std::filesystem::create_directories(documents); }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  /// A new game recorded 10 Vells on level 0: whether the slot stored it.
  static bool playLevel0(PlayerData& player) {
    player.setCurrentLevelIdx(0);
    player.levelResults().clear();
    player.levelResults().counter = 10;
    player.levelResults().levelTimeMs = 5000;
    return player.recordLevelResult(0);
  }
  /// What the next run reads of level index.
  static LevelProgress nextRun(int index) {
    PlayerData again;
    again.loadProgress();
    return again.levelProgress(index);
  }

  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths{{}, user.path()};
  std::filesystem::path documents{Platform::Paths::documentsDir()};
};

/// A slot record of 42 played levels whose version has one flipped bit.
std::vector<std::uint8_t> damagedRecord() {
  Record damaged;
  for (int index = 0; index < 42; ++index) damaged.set(index, 0, 65, 1000);
  damaged.bytes[0] = 7;
  return damaged.bytes;
}

}  // namespace

// An unreadable slot is set aside whole, not copied: past a mebibyte, with no room on the disk for
// a copy, or with every keep name taken (the oldest keep gives way) the save lands, and the next
// run reads the result.
TEST(PlayerProgressFilesTest, anUnreadableSlotIsSetAsideWholeAndTheSaveLands) {
  std::vector<std::uint8_t> large = damagedRecord();
  large.resize((2 << 20) + 5, 0x5a);
  const struct {
    const char* name;
    std::vector<std::uint8_t> slot;
    bool isEveryNameTaken;
    int kept;
  } cases[] = {
      {"past a mebibyte, with no room for a copy", large, false, 1},
      {"every keep name taken", damagedRecord(), true, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SlotFiles files;
    writeFile(files.documents / "slot1.dat", c.slot);
    if (c.isEveryNameTaken) {
      const auto now = std::filesystem::file_time_type::clock::now();
      for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) {
        const std::filesystem::path keep = files.documents / UnreadableRecords::keepName("slot1.dat", n);
        writeFile(keep, {static_cast<std::uint8_t>(n)});
        std::filesystem::last_write_time(keep, now - std::chrono::hours(n == c.kept ? 500 : 100 - n));
      }
    }
    TestSupport::NoRoomForKeeps persistent;
    LocalDataSlotMgr slots;
    PlayerData player;
    player.loadProgress();
    TestSupport::LogCapture log;
    EXPECT_TRUE(SlotFiles::playLevel0(player));
    const std::string kept = UnreadableRecords::keepName("slot1.dat", c.kept);
    EXPECT_EQ(readFile(files.documents / kept), c.slot) << "kept whole";
    EXPECT_EQ(log.count("slot1.dat could not be read: kept as " + kept + " before it is saved over"), 1)
        << log.all();
    EXPECT_EQ(
        log.count("SLOTS: slot1.dat: all 20 keep names are taken; the oldest keep, " + kept + ", gives way"),
        c.isEveryNameTaken ? 1 : 0)
        << log.all();
    EXPECT_EQ(persistent.keepsTried, 0) << "no copy is written";
    EXPECT_EQ(readFile(files.documents / "slot1.dat").size(), std::size_t(kSize));
    EXPECT_EQ(SlotFiles::nextRun(0).m_iBestVells, 10) << "the result comes back";
    EXPECT_EQ(files.names().size(), c.isEveryNameTaken ? 21u : 2u) << "the slot and its keeps only";
  }
}

// Only where nothing can be set aside (every keep name held by a folder) is the slot left as it
// is: the save fails, the slot stays byte for byte, the log says why; the result waits, and the
// first save that can set the slot aside stores it.
TEST(PlayerProgressFilesTest, anUnreadableSlotThatCannotBeSetAsideIsNotSavedOver) {
  SlotFiles files;
  const std::vector<std::uint8_t> damaged = damagedRecord();
  writeFile(files.documents / "slot1.dat", damaged);
  for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n)
    std::filesystem::create_directories(files.documents / UnreadableRecords::keepName("slot1.dat", n));
  Vesk::IPPersistentMgr persistent;
  LocalDataSlotMgr slots;
  PlayerData player;
  player.loadProgress();
  {
    TestSupport::LogCapture log;
    EXPECT_FALSE(SlotFiles::playLevel0(player)) << "not saved: the result is not reported stored";
    EXPECT_FALSE(player.saveProgress()) << "a later save tries the keep again";
    EXPECT_EQ(readFile(files.documents / "slot1.dat"), damaged);
    EXPECT_EQ(
        log.count("slot1.dat could not be read and is not kept: every keep name (slot1.dat.bad to "
                  "slot1.dat.bad.20) is held by a folder or a link, which is never replaced; it is left as "
                  "it was, not saved over"),
        2)
        << log.all();
  }
  std::filesystem::remove(files.documents / "slot1.dat.bad");
  EXPECT_TRUE(player.saveProgress()) << "a name free again: the slot is kept, then the result saved";
  EXPECT_EQ(readFile(files.documents / "slot1.dat.bad"), damaged);
  EXPECT_EQ(SlotFiles::nextRun(0).m_iBestVells, 10) << "the result that waited";
}

// A slot that goes on past its 493-byte record is not whole: a line says so, and the whole slot,
// tail and all, is kept before the first save writes the record alone. A record of this version
// at its head is the player's progress and is loaded; zeros at its head are a new game.
TEST(PlayerProgressFilesTest, aSlotThatGoesOnPastItsRecordIsKeptWholeBeforeItIsSavedOver) {
  std::vector<std::uint8_t> played = Record().set(3, 0, 65, 0).bytes;
  played.insert(played.end(), {'t', 'a', 'i', 'l'});
  std::vector<std::uint8_t> zeros(600, 0);
  zeros.back() = 1;
  const struct {
    const char* name;
    std::vector<std::uint8_t> slot;
    int bestVells;  // of level 3 after the load
    const char* logged;
  } cases[] = {
      {"a record of this version with a tail", played, 65,
       "SLOTS: slot 0: the record goes on past its 493 bytes: its progress is loaded, and the whole slot is "
       "kept aside before it is saved over"},
      {"zeros with a byte far past the record", zeros, 0,
       "SLOTS: slot 0: a record of more than 493 bytes that is not of version 3: new game"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SlotFiles files;
    writeFile(files.documents / "slot1.dat", c.slot);
    Vesk::IPPersistentMgr persistent;
    LocalDataSlotMgr slots;
    PlayerData player;
    {
      TestSupport::LogCapture log;
      player.loadProgress();
      EXPECT_EQ(log.count("SLOTS: slot 0:"), 1) << log.all();
      EXPECT_TRUE(log.contains(c.logged)) << log.all();
    }
    EXPECT_EQ(player.levelProgress(3).m_iBestVells, c.bestVells);
    EXPECT_EQ(files.names(), std::vector<std::string>{"slot1.dat"}) << "nothing is written by a load";
    TestSupport::LogCapture log;
    EXPECT_TRUE(SlotFiles::playLevel0(player));
    EXPECT_TRUE(log.contains("slot1.dat could not be read: kept as slot1.dat.bad before it is saved over"))
        << log.all();
    EXPECT_EQ(readFile(files.documents / "slot1.dat.bad"), c.slot) << "the tail is kept";
    EXPECT_EQ(readFile(files.documents / "slot1.dat").size(), std::size_t(kSize));
    EXPECT_EQ(SlotFiles::nextRun(3).m_iBestVells, c.bestVells);
    EXPECT_EQ(SlotFiles::nextRun(0).m_iBestVells, 10);
  }
}

// A world is there when it ships with the game or one of its packs is installed:
// the archive present and its ".OK" marker beside it.
TEST(PlayerProgressFilesTest, worldContentNeedsAPackArchiveWithItsMarker) {
  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths({}, user.path());
  {
    Vesk::IPFileMgr files;
    Vesk::IPPersistentMgr persistence;
    const std::filesystem::path documents = Platform::Paths::documentsDir();
    EXPECT_TRUE(hasOkMarker("")) << "no pack to wait for";
    std::ofstream(documents / "dlc_1.zip") << "zip";
    EXPECT_FALSE(hasOkMarker("200.0.1b/dlc_1.zip")) << "an archive without its marker";
    std::ofstream(documents / "dlc_w7.zip.OK") << '\1';
    EXPECT_FALSE(hasOkMarker("200.0.7a/dlc_w7.zip")) << "a marker without its archive";
    std::ofstream(documents / "dlc_w6_complement.zip") << "zip";
    std::ofstream(documents / "dlc_w6_complement.zip.OK") << '\1';
    const struct {
      int world;
      bool available;
    } worlds[] = {{-1, false}, {0, true}, {3, true}, {4, false}, {5, true}, {6, false}, {7, false}};
    for (const auto& c : worlds) {
      SCOPED_TRACE(c.world);
      EXPECT_EQ(PlayerData::isWorldContentAvailable(c.world), c.available);
    }
  }
}

}  // namespace
