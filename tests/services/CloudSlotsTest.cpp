// Diverging copies of a save slot and the cloud slots: the merge of two records
// level by level, records that end inside an entry, and the cloud manager over a
// folder standing for the container (first start, moving local slots in, a
// failed move, conflicts merged for real, no container).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/system/Paths.h"
#include "services/PlayerData.h"
#include "services/TavrinConflictSolver.h"
#include "services/UnreadableRecords.h"
#include "services/iCloudRobustDataSlotMgr.h"
#include "support/LogCapture.h"
#include "support/ProgressEdits.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Record = TestSupport::SlotRecordBytes;

SlotRecord::Levels merge(const std::vector<std::uint8_t>& local, const std::vector<std::uint8_t>* distant) {
  TavrinConflictSolver solver;
  std::int32_t size = 0;
  const auto merged = solver.mergeConflicts(local.data(), static_cast<std::int32_t>(local.size()),
                                            distant ? distant->data() : nullptr,
                                            distant ? static_cast<std::int32_t>(distant->size()) : 0, size);
  EXPECT_EQ(size, SlotRecord::kSize);
  SlotRecord::Levels levels;
  EXPECT_EQ(SlotRecord::read(merged.get(), size, levels), SlotRecord::ReadResult::Complete);
  EXPECT_EQ(merged[SlotRecord::kSize - 1], 0) << "the spare byte";
  return levels;
}

}  // namespace

TEST(SlotConflictTest, eachLevelKeepsTheMoreAdvancedSide) {
  const struct {
    const char* name;
    LevelProgress local;
    LevelProgress distant;
    LevelProgress merged;
  } cases[] = {
      {"open on the distant side only", {true, 40, 0}, {false, 30, 0}, {false, 40, 0}},
      {"open on the local side only", {false, 10, 0}, {true, 30, 0}, {false, 30, 0}},
      {"locked on both sides", {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
      {"a time on the distant side only", {false, 0, 0}, {false, 0, 20480}, {false, 0, 20480}},
      {"the least of two times", {false, 0, 20480}, {false, 0, 16000}, {false, 0, 16000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bits = [](const LevelProgress& p) {
      return Record().set(5, p.m_bLocked ? 1 : 0, static_cast<std::uint16_t>(p.m_iBestVells),
                          static_cast<std::int32_t>(p.m_iBestTime));
    };
    const std::vector<std::uint8_t> distant = bits(c.distant).bytes;
    const SlotRecord::Levels merged = merge(bits(c.local).bytes, &distant);
    EXPECT_EQ(merged[5].m_bLocked, c.merged.m_bLocked);
    EXPECT_EQ(merged[5].m_iBestVells, c.merged.m_iBestVells);
    EXPECT_EQ(merged[5].m_iBestTime, c.merged.m_iBestTime);
  }
}

TEST(SlotConflictTest, aMissingOrForeignSideCountsAsANewGame) {
  Record allOpen;
  for (int k = 0; k < SlotRecord::kLevelCount; ++k) allOpen.set(k, 0, 7, k % 10 == 9 ? 5000 : 0);
  TavrinConflictSolver solver;
  std::int32_t size = 0;
  const auto alone = solver.mergeConflicts(allOpen.bytes.data(), SlotRecord::kSize, nullptr, 0, size);
  EXPECT_EQ(std::vector<std::uint8_t>(alone.get(), alone.get() + size), allOpen.bytes)
      << "no distant bytes: the local record written again";

  const std::vector<std::uint8_t> fresh(283, 0);
  const SlotRecord::Levels both = merge(fresh, &fresh);
  for (int k = 0; k < SlotRecord::kLevelCount; ++k) {
    EXPECT_EQ(both[static_cast<std::size_t>(k)].m_bLocked, k % 10 != 0) << "level " << k;
  }
  const SlotRecord::Levels kept = merge(fresh, &allOpen.bytes);
  EXPECT_FALSE(kept[37].m_bLocked);
  EXPECT_EQ(kept[39].m_iBestTime, 5000);
}

// A record that ends three bytes into an entry: the entry is not read from the
// bytes past the record (here 0xff guards), it is missing.
TEST(SlotConflictTest, anEntryCutByTheEndOfTheRecordIsMissing) {
  Record record;
  record.set(3, 0, 50, 0);
  const std::int32_t length = 2 + 7 * 3 + 3;
  std::vector<std::uint8_t> bytes(record.bytes.begin(), record.bytes.begin() + length);
  bytes.insert(bytes.end(), 8, 0xff);
  SlotRecord::Levels levels;
  EXPECT_EQ(TavrinConflictSolver::parseSlotRecord(bytes.data(), levels, length), 0);
  EXPECT_TRUE(levels[3].m_bLocked);
  EXPECT_EQ(levels[3].m_iBestVells, 0);
  EXPECT_EQ(levels[3].m_iBestTime, 0);
  EXPECT_TRUE(levels[2].m_bLocked) << "read from the record";
  EXPECT_FALSE(levels[0].m_bLocked);
  EXPECT_EQ(TavrinConflictSolver::parseSlotRecord(bytes.data(), levels, 1), -1) << "no version";
}

namespace {

class CloudSlotsTest : public ::testing::Test {
 protected:
  CloudSlotsTest() { fs::create_directories(m_container.path()); }

  fs::path documents() const { return Platform::Paths::documentsDir(); }
  fs::path cloud() const { return m_container.path() / "Documents"; }
  static std::vector<std::uint8_t> read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static int state(const Vesk::DataSlotMgr& slots, int i) { return slots.getSlotState(i); }

  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
  TestSupport::TempDir m_container;
  Vesk::IPPersistentMgr m_files;
};

}  // namespace

TEST_F(CloudSlotsTest, aFirstStartCreatesNewSlotsAndMovesThemIntoTheContainer) {
  const std::vector<std::uint8_t> kept = Record().set(1, 0, 80, 0).bytes;
  write(documents() / "slot1.dat", kept);
  write(cloud() / "slot7.dat", kept);
  iCloudRobustDataSlotMgr slots(3, "container id", m_container.path().string());
  ASSERT_TRUE(slots.isCloudAvailable());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(state(slots, i), Vesk::DataSlotMgr::kSlotReady);
    const fs::path file = cloud() / ("slot" + std::to_string(i) + ".dat");
    EXPECT_EQ(read(file), i == 1 ? kept : std::vector<std::uint8_t>(283, 0));
    EXPECT_FALSE(fs::exists(documents() / file.filename())) << "moved, not copied";
  }
  EXPECT_TRUE(fs::exists(cloud() / "slot7.dat")) << "no slot 7: left alone";
  std::int32_t size = -1;
  const auto bytes = slots.loadSlot(0, size, 493);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 283);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.get(), bytes.get() + 493), std::vector<std::uint8_t>(493, 0));
  EXPECT_EQ(slots.loadSlot(3, size, 493), nullptr);

  // progress of a new slot is a new game; its saves go to the container
  PlayerData player;
  player.setCurrentSlot(2);
  player.loadProgress();
  TestSupport::LogCapture log;
  player.setLevelProgress(4, {false, 33, 0});
  player.saveProgress();
  EXPECT_EQ(read(cloud() / "slot2.dat").size(), 493u);
  EXPECT_FALSE(fs::exists(cloud() / "slot2.dat.bad")) << "a new slot's zeros are nothing to keep";
  player.loadProgress();
  EXPECT_EQ(player.levelProgress(4).m_iBestVells, 33);
}

// A slot whose record the game cannot read is kept beside it in the container before
// the first save over it; a later unreadable record gets a keep of its own.
TEST_F(CloudSlotsTest, anUnreadableSlotIsKeptInTheContainerBeforeItIsSavedOver) {
  Record damaged = Record().set(5, 0, 90, 4000);
  damaged.bytes[0] = 7;
  write(cloud() / "slot0.dat", damaged.bytes);
  PlayerData player;
  {
    iCloudRobustDataSlotMgr slots(3, "container id", m_container.path().string());
    player.loadProgress();
    EXPECT_EQ(player.levelProgress(5).m_iBestVells, 0) << "another version is a new game";
    player.saveProgress();
    EXPECT_EQ(read(cloud() / "slot0.dat.bad"), damaged.bytes);
    EXPECT_EQ(read(cloud() / "slot0.dat")[0], 3);
  }
  // a second damaged record, met by a later run, is kept beside the first
  Record again = damaged;
  again.bytes[0] = 9;
  write(cloud() / "slot0.dat", again.bytes);
  iCloudRobustDataSlotMgr slots(3, "container id", m_container.path().string());
  player.loadProgress();
  player.saveProgress();
  EXPECT_EQ(read(cloud() / "slot0.dat.bad"), damaged.bytes);
  EXPECT_EQ(read(cloud() / "slot0.dat.bad.2"), again.bytes);
}

// With every keep name in the container taken by keeps, the keep of the record written longest
// ago gives way (a line says so) and the save lands; where every name is held by a folder nothing
// can be set aside, and the slot is not saved over.
TEST_F(CloudSlotsTest, anUnreadableSlotTakesTheOldestKeepsPlaceButNeverAFolders) {
  Record damaged = Record().set(5, 0, 90, 4000);
  damaged.bytes[0] = 7;
  const struct {
    const char* name;
    bool areKeepsFolders;
  } cases[] = {{"every name held by a keep", false}, {"every name held by a folder", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(cloud());
    write(cloud() / "slot0.dat", damaged.bytes);
    const auto now = fs::file_time_type::clock::now();
    for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) {
      const fs::path keep = UnreadableRecords::keepName((cloud() / "slot0.dat").string(), n);
      if (c.areKeepsFolders) {
        fs::create_directories(keep);
      } else {
        write(keep, {static_cast<std::uint8_t>(n)});
        fs::last_write_time(keep, now - std::chrono::hours(n == 3 ? 500 : 100 - n));
      }
    }
    iCloudRobustDataSlotMgr slots(3, "container id", m_container.path().string());
    PlayerData player;
    player.loadProgress();
    player.setLevelProgress(4, {false, 33, 0});
    TestSupport::LogCapture log;
    EXPECT_EQ(player.saveProgress(), !c.areKeepsFolders);
    if (c.areKeepsFolders) {
      EXPECT_EQ(read(cloud() / "slot0.dat"), damaged.bytes);
      EXPECT_TRUE(log.contains(
          "slot0.dat could not be read and is not kept: every keep name (" +
          (cloud() / "slot0.dat.bad").string() + " to " + (cloud() / "slot0.dat.bad.20").string() +
          ") is held by a folder or a link, which is never replaced; it is left as it was, "
          "not saved over"))
          << log.all();
      continue;
    }
    const fs::path kept = cloud() / "slot0.dat.bad.3";
    EXPECT_TRUE(log.contains("SLOTS: slot0.dat: all 20 keep names are taken; the oldest keep, " +
                             kept.string() + ", gives way"))
        << log.all();
    EXPECT_TRUE(log.contains("slot0.dat could not be read: kept as " + kept.string())) << log.all();
    EXPECT_EQ(read(kept), damaged.bytes);
    EXPECT_EQ(read(cloud() / "slot0.dat.bad.4"), std::vector<std::uint8_t>{4}) << "the others stay";
    player.loadProgress();
    EXPECT_EQ(player.levelProgress(4).m_iBestVells, 33) << "the save landed";
  }
}

// A cloud slot that goes on past its record is kept whole in the container before the first save
// writes the record alone; the record at its head is loaded.
TEST_F(CloudSlotsTest, aSlotThatGoesOnPastItsRecordIsKeptWholeInTheContainer) {
  std::vector<std::uint8_t> slot = Record().set(5, 0, 90, 0).bytes;
  slot.insert(slot.end(), 300, 0xee);
  write(cloud() / "slot0.dat", slot);
  iCloudRobustDataSlotMgr slots(3, "container id", m_container.path().string());
  PlayerData player;
  TestSupport::LogCapture log;
  player.loadProgress();
  EXPECT_TRUE(log.contains("slot 0: the record goes on past its 493 bytes: its progress is loaded"))
      << log.all();
  EXPECT_EQ(player.levelProgress(5).m_iBestVells, 90);
  EXPECT_TRUE(player.saveProgress());
  EXPECT_EQ(read(cloud() / "slot0.dat.bad"), slot);
  EXPECT_EQ(read(cloud() / "slot0.dat").size(), std::size_t(SlotRecord::kSize));
  player.loadProgress();
  EXPECT_EQ(player.levelProgress(5).m_iBestVells, 90);
}

// A slot document past the most a document holds cannot be opened (the slot fails); a save made
// all the same (the options' reset saves whatever the slot's state) sets the file aside whole
// before it writes the new record.
TEST_F(CloudSlotsTest, aSlotThatCannotBeOpenedIsKeptBeforeASaveGoesOverIt) {
  std::vector<std::uint8_t> large = Record().set(5, 0, 90, 0).bytes;
  large.resize(ByteArrayDocument::kMaxBytes + 1, 0x11);
  write(cloud() / "slot0.dat", large);
  iCloudRobustDataSlotMgr slots(3, "container id", m_container.path().string());
  EXPECT_EQ(state(slots, 0), Vesk::DataSlotMgr::kSlotFailed);
  PlayerData player;
  player.loadProgress();
  player.resetProgress();
  TestSupport::LogCapture log;
  EXPECT_TRUE(player.saveProgress());
  EXPECT_TRUE(log.contains("slot0.dat could not be read: kept as " + (cloud() / "slot0.dat.bad").string()))
      << log.all();
  EXPECT_EQ(read(cloud() / "slot0.dat.bad"), large);
  EXPECT_EQ(read(cloud() / "slot0.dat").size(), std::size_t(SlotRecord::kSize));
  EXPECT_EQ(state(slots, 0), Vesk::DataSlotMgr::kSlotReady);
  log.clear();
  EXPECT_TRUE(player.saveProgress());
  EXPECT_FALSE(log.contains("could not be read")) << "kept once: " << log.all();
}

// The move into the container fails (the name is taken there by a folder): the slot
// keeps its document on this machine and is ready at once, not busy until a refresh.
TEST_F(CloudSlotsTest, aFailedMoveLeavesTheSlotReadyOnThisMachine) {
  const std::vector<std::uint8_t> kept = Record().set(1, 0, 80, 0).bytes;
  write(documents() / "slot0.dat", kept);
  fs::create_directories(cloud() / "slot0.dat");
  TestSupport::LogCapture log;
  iCloudRobustDataSlotMgr slots(3, "", m_container.path().string());
  EXPECT_EQ(state(slots, 0), Vesk::DataSlotMgr::kSlotReady);
  EXPECT_TRUE(log.contains("slot 0 stays on this machine"));
  EXPECT_EQ(read(documents() / "slot0.dat"), kept);
  std::int32_t size = 0;
  const auto bytes = slots.loadSlot(0, size, 493);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[10], 80) << "level 1's best Vells";
}

// Another machine saved slot 1 differently: the slot opens, its conflict reaches the
// solver, the merged record replaces the slot and the version is resolved.
TEST_F(CloudSlotsTest, aConflictingVersionIsMergedIntoTheSlot) {
  write(cloud() / "slot1.dat", Record().set(5, 1, 40, 0).set(9, 0, 0, 20480).bytes);
  write(cloud() / "slot1.dat.conflict.laptop", Record().set(5, 0, 30, 0).set(9, 0, 0, 16000).bytes);
  {
    TestSupport::LogCapture log;
    iCloudRobustDataSlotMgr unsolved(3, "", m_container.path().string());
    EXPECT_TRUE(log.contains("CONFLICT!! generated by laptop"));
    EXPECT_TRUE(fs::exists(cloud() / "slot1.dat.conflict.laptop")) << "no solver: unresolved";
  }
  TavrinConflictSolver solver;
  iCloudRobustDataSlotMgr slots(3, "", m_container.path().string());
  slots.setConflictSolver(&solver);
  slots.resolveAllConflicts();
  EXPECT_FALSE(fs::exists(cloud() / "slot1.dat.conflict.laptop"));
  EXPECT_EQ(state(slots, 1), Vesk::DataSlotMgr::kSlotReady);
  PlayerData player;
  player.setCurrentSlot(1);
  player.loadProgress();
  EXPECT_FALSE(player.levelProgress(5).m_bLocked);
  EXPECT_EQ(player.levelProgress(5).m_iBestVells, 40);
  EXPECT_EQ(player.levelProgress(9).m_iBestTime, 16000);
  // the merged record is on the disk, whole
  EXPECT_EQ(read(cloud() / "slot1.dat").size(), 493u);
}

// No container (the folder is missing: signed out): the same documents in the
// documents folder, created new and kept across refreshes.
TEST_F(CloudSlotsTest, withoutAContainerTheSlotsStayInTheDocumentsFolder) {
  const std::string missing = (m_container.path() / "signed-out").string();
  iCloudRobustDataSlotMgr slots(3, "", missing);
  EXPECT_FALSE(slots.isCloudAvailable());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(state(slots, i), Vesk::DataSlotMgr::kSlotReady);
  EXPECT_EQ(read(documents() / "slot2.dat"), std::vector<std::uint8_t>(283, 0));
  const std::vector<std::uint8_t> saved = Record().set(3, 0, 9, 0).bytes;
  slots.saveSlot(2, saved.data(), static_cast<std::int32_t>(saved.size()));
  slots.refresh();
  EXPECT_EQ(read(documents() / "slot2.dat"), saved);
  std::int32_t size = 0;
  const auto bytes = slots.loadSlot(2, size, 493);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.get(), bytes.get() + size), saved);
  slots.resolveAllConflicts();
  slots.saveSlot(-1, saved.data(), 4);
  EXPECT_EQ(slots.loadSlot(-1, size, 493), nullptr);
}
