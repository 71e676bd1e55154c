// The local save slots: one file per slot in the documents folder, reads bounded
// and zero-padded, saves that never leave a half-written slot; and the keeps of the
// records the game could not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/system/Paths.h"
#include "services/LocalDataSlotMgr.h"
#include "services/UnreadableRecords.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

// A persistent manager whose final rename fails, as on a full disk or a crash.
class FailingCommitMgr final : public Vesk::IPPersistentMgr {
 protected:
  bool commitFile(const std::string&, const std::string&) override { return false; }
};

class LocalDataSlotMgrTest : public ::testing::Test {
 protected:
  std::filesystem::path documents() const { return Platform::Paths::documentsDir(); }
  std::string readFile(const std::string& name) const {
    std::ifstream in(documents() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(documents() / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> documentNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
  std::optional<Vesk::IPPersistentMgr> m_files{std::in_place};
  LocalDataSlotMgr m_slots;
};

TEST_F(LocalDataSlotMgrTest, eachSlotIsItsOwnFileAndReadsBackZeroPadded) {
  EXPECT_EQ(m_slots.getSlotCount(), 3);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const std::string bytes = "slot " + std::to_string(index) + " bytes";
    m_slots.saveSlot(index, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(readFile("slot" + std::to_string(index + 1) + ".dat"), bytes);
    std::int32_t size = -1;
    const auto loaded = m_slots.loadSlot(index, size, 493);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(size, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.get()), bytes.size()), bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(loaded.get() + bytes.size(), loaded.get() + 493),
              std::vector<std::uint8_t>(493 - bytes.size(), 0));
    EXPECT_EQ(m_slots.getSlotState(index), Vesk::DataSlotMgr::kSlotReady) << "a local slot is never busy";
  }
}

TEST_F(LocalDataSlotMgrTest, loadReadsAtMostMaxBytes) {
  const struct {
    const char* name;
    std::optional<std::string> file;  // none: no slot file
    std::int32_t maxBytes;
    std::int32_t size;
  } cases[] = {
      {"missing file: all zeros", std::nullopt, 493, 0},
      {"short file", std::string(10, '\x07'), 493, 10},
      {"longer than asked", std::string(600, '\x07'), 493, 493},
      {"negative limit reads nothing", std::string(10, '\x07'), -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(documents() / "slot2.dat");
    if (c.file) writeFile("slot2.dat", *c.file);
    std::int32_t size = -1;
    const auto loaded = m_slots.loadSlot(1, size, c.maxBytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(size, c.size);
    const std::int32_t length = c.maxBytes < 0 ? 0 : c.maxBytes;
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(length), 0);
    std::fill_n(expected.begin(), c.size, std::uint8_t{7});
    EXPECT_EQ(std::vector<std::uint8_t>(loaded.get(), loaded.get() + length), expected);
  }
}

TEST_F(LocalDataSlotMgrTest, anIndexOutsideTheSlotsDoesNothing) {
  const std::uint8_t byte = 1;
  for (int index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    std::int32_t size = 42;
    EXPECT_EQ(m_slots.loadSlot(index, size, 493), nullptr);
    EXPECT_EQ(size, 42) << "the size is left alone";
    m_slots.saveSlot(index, &byte, 1);
  }
  EXPECT_TRUE(documentNames().empty());
}

TEST_F(LocalDataSlotMgrTest, aFailedWriteLeavesTheOldSlotWhole) {
  const std::string old(493, '\x03');
  EXPECT_TRUE(m_slots.saveSlot(0, reinterpret_cast<const std::uint8_t*>(old.data()), 493));
  m_files.reset();
  FailingCommitMgr failing;
  const std::string newer(493, '\x05');
  EXPECT_FALSE(m_slots.saveSlot(0, reinterpret_cast<const std::uint8_t*>(newer.data()), 493));
  EXPECT_EQ(readFile("slot1.dat"), old);
  EXPECT_EQ(documentNames(), std::vector<std::string>{"slot1.dat"}) << "no temporary file is left";
}

// The keeps of an unreadable record: its own file under the first free keep name, whole at any
// size and still in place until a save goes over it; a folder or a link in the way is passed over;
// with every name taken the keep of the record written longest ago gives way (the lower number on
// a tie), with a line of its own; and a record kept already is not kept twice.
class UnreadableRecordsTest : public LocalDataSlotMgrTest {
 protected:
  std::filesystem::path keep(int n) const { return documents() / UnreadableRecords::keepName("rec", n); }
  /// Keeps 1 to 20 of earlier records, keep n written 100 - n hours before the test's start (a higher
  /// number is newer).
  void writeAllKeeps() const {
    for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) {
      writeFile(keep(n).filename().string(), "keep " + std::to_string(n));
      age(n, 100 - n);
    }
  }
  /// What keep n holds: its bytes, or what kind of name it is.
  std::string heldBy(int n) const {
    const std::filesystem::file_status status = std::filesystem::symlink_status(keep(n));
    if (std::filesystem::is_directory(status)) return "(a folder)";
    if (std::filesystem::is_symlink(status)) return "(a link)";
    return readFile(keep(n).filename().string());
  }
  /// Keep n was written hours before the test's start.
  void age(int n, int hours) const {
    std::filesystem::last_write_time(keep(n), m_start - std::chrono::hours(hours));
  }

  const std::filesystem::file_time_type m_start = std::filesystem::file_time_type::clock::now();
};

TEST_F(UnreadableRecordsTest, aRecordGoesToTheFirstFreeNameOrTakesTheOldestKeepsPlace) {
  const struct {
    const char* name;
    std::size_t size;
    std::function<void()> before;
    int kept;  // the keep that holds the record afterwards
    const char* logged;
    int givesWay;  // the keep that gave way, 0: none
  } cases[] = {
      {"none kept yet", 10, [] {}, 1, "rec could not be read: kept as rec.bad before", 0},
      {"a record past a mebibyte", (2 << 20) + 3, [] {}, 1, "kept as rec.bad", 0},
      {"two kept", 10,
       [this] {
         writeFile("rec.bad", "first");
         writeFile("rec.bad.2", "second");
       },
       3, "kept as rec.bad.3", 0},
      {"a folder and a link in the way", 10,
       [this] {
         std::filesystem::create_directories(keep(1) / "inside");
         std::filesystem::create_symlink(documents() / "nowhere", keep(2));
       },
       3, "kept as rec.bad.3", 0},
      {"every name taken: the oldest gives way", 10,
       [this] {
         writeAllKeeps();
         age(7, 1000);
       },
       7, "rec could not be read: kept as rec.bad.7 before", 7},
      {"two oldest: the lower number", 10,
       [this] {
         writeAllKeeps();
         age(9, 1000);
         age(4, 1000);
       },
       4, "kept as rec.bad.4", 4},
      {"only one keep among folders", 10,
       [this] {
         for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) {
           if (n != 12) std::filesystem::create_directories(keep(n));
         }
         writeFile("rec.bad.12", "the only keep");
       },
       12, "kept as rec.bad.12", 12},
      {"kept already by a save that then failed", 10,
       [this] {
         writeFile("rec.bad", "first");
         std::filesystem::create_hard_link(documents() / "rec", keep(2));
       },
       2, "rec could not be read: kept already as rec.bad.2", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(documents()))
      std::filesystem::remove_all(entry);
    const std::string record(c.size, 'r');
    writeFile("rec", record);
    c.before();
    std::vector<std::string> before;
    for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) before.push_back(heldBy(n));
    TestSupport::LogCapture log;
    EXPECT_TRUE(UnreadableRecords::keepDocument("SCORES", "rec"));
    EXPECT_EQ(log.count("rec could not be read"), 1) << log.all();
    EXPECT_TRUE(log.contains(c.logged)) << log.all();
    EXPECT_EQ(log.count("gives way"), c.givesWay != 0 ? 1 : 0) << log.all();
    if (c.givesWay != 0) {
      EXPECT_TRUE(log.contains("SCORES: rec: all 20 keep names are taken; the oldest keep, rec.bad." +
                               std::to_string(c.givesWay) + ", gives way"))
          << log.all();
    }
    EXPECT_TRUE(readFile(keep(c.kept).filename().string()) == record) << "kept whole";
    EXPECT_TRUE(readFile("rec") == record) << "still in place until it is saved over";
    for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) {
      if (n == c.kept) continue;
      EXPECT_EQ(heldBy(n), before[static_cast<std::size_t>(n - 1)]) << n;
    }
    // the save that follows leaves the keep holding the old record alone
    ASSERT_TRUE(m_files->saveFile("rec", "new", 3, Vesk::PersistentMgr::kDocumentsFolder, true));
    EXPECT_TRUE(readFile(keep(c.kept).filename().string()) == record);
  }
}

// Where nothing can be set aside, the record must not be saved over, and the line says why: every
// keep name held by a folder or a link, or a name the file system cannot give. A record gone
// since it was read needs nothing.
TEST_F(UnreadableRecordsTest, aRecordThatCannotBeSetAsideIsLeftAsItWas) {
  writeFile("rec", "damaged");
  for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) {
    if (n % 2 == 0) {
      std::filesystem::create_directories(keep(n));
    } else {
      std::filesystem::create_symlink(documents() / "rec", keep(n));
    }
  }
  {
    TestSupport::LogCapture log;
    EXPECT_FALSE(UnreadableRecords::keepDocument("SCORES", "rec"));
    EXPECT_TRUE(
        log.contains("SCORES: rec could not be read and is not kept: every keep name (rec.bad to "
                     "rec.bad.20) is held by a folder or a link, which is never replaced; it is left as it "
                     "was, not saved over"))
        << log.all();
    for (int n = 1; n <= UnreadableRecords::kMaxKeeps; ++n) {
      EXPECT_EQ(std::filesystem::is_symlink(keep(n)), n % 2 != 0) << n;
    }
  }
  // a name three letters short of the longest a file may have: no keep name fits
  const std::string longName(252, 'n');
  writeFile(longName, "damaged");
  {
    TestSupport::LogCapture log;
    EXPECT_FALSE(UnreadableRecords::keepDocument("SLOTS", longName));
    EXPECT_TRUE(
        log.contains(" could not be read and could not be kept as " + longName +
                     ".bad (linking failed: File name too long): it is left as it was, not saved over"))
        << log.all();
  }
  EXPECT_EQ(readFile(longName), "damaged");
  std::filesystem::remove(documents() / "rec");
  TestSupport::LogCapture log;
  EXPECT_TRUE(UnreadableRecords::keepDocument("SCORES", "rec"));
  EXPECT_TRUE(log.contains("rec could not be read and is gone now: nothing to keep")) << log.all();
}

}  // namespace
