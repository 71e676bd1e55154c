// The local save slots: one file per slot in the documents folder, reads bounded
// and zero-padded, saves that never leave a half-written slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// A keep holds the whole record or nothing: one cut short would lose the rest once the record is
// saved over, so a record past the bound is not kept and must not be saved over.
TEST_F(LocalDataSlotMgrTest, aDocumentIsKeptWholeOrNotAtAll) {
  const struct {
    const char* name;
    std::int32_t size;
    bool isKept;
  } cases[] = {
      {"at the bound", UnreadableRecords::kMaxKeptBytes, true},
      {"one byte past it", UnreadableRecords::kMaxKeptBytes + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(documents() / "Record.bad");
    const std::string record(static_cast<std::size_t>(c.size), 'r');
    writeFile("Record", record);
    TestSupport::LogCapture log;
    EXPECT_EQ(UnreadableRecords::keepDocument("SCORES", "Record"), c.isKept);
    EXPECT_EQ(std::filesystem::exists(documents() / "Record.bad"), c.isKept);
    if (c.isKept) {
      EXPECT_EQ(readFile("Record.bad"), record);
    } else {
      EXPECT_TRUE(
          log.contains("Record could not be read and could not be kept (larger than 1048576 bytes, the "
                       "most a keep holds): it is left as it was, not saved over"))
          << log.all();
    }
    EXPECT_EQ(readFile("Record"), record);
  }
}

// Where an unreadable record goes: the first name nothing holds, up to the most keeps. A keep
// that cannot be written, or no free name, keeps nothing and answers that the record must not be
// saved over; the log line says why (the writer's reason) and that it is left as it was.
TEST(UnreadableRecordsTest, aRecordGoesToTheFirstFreeKeepUpToTheMost) {
  const struct {
    const char* name;
    int taken;
    bool writes;
    bool isKept;
    std::string kept;
    const char* logged;
  } cases[] = {
      {"none kept yet", 0, true, true, "rec.bad", "rec could not be read: kept as rec.bad before"},
      {"two kept", 2, true, true, "rec.bad.3", "kept as rec.bad.3"},
      {"the write fails", 1, false, false, "",
       "rec could not be read and could not be kept as rec.bad.2 (writing failed: No space left on device): "
       "it is left as it was, not saved over"},
      {"every keep taken", UnreadableRecords::kMaxKeeps, true, false, "",
       "is not kept: 20 earlier records are kept already (rec.bad to rec.bad.20); it is left as it was, not "
       "saved over"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> written;
    const auto taken = [&](const std::string& path) {
      for (int n = 1; n <= c.taken; ++n) {
        if (path == UnreadableRecords::keepName("rec", n)) return true;
      }
      return false;
    };
    const auto write = [&](const std::string& path, std::string* why) {
      written.push_back(path);
      if (!c.writes) *why = "writing failed: No space left on device";
      return c.writes;
    };
    TestSupport::LogCapture log;
    std::string kept;
    EXPECT_EQ(UnreadableRecords::keepAt("SLOTS", "rec", "rec", taken, write, &kept), c.isKept);
    EXPECT_EQ(kept, c.kept);
    EXPECT_LE(written.size(), 1u) << "one write at most";
    EXPECT_EQ(log.count("rec could not be read"), 1);
    EXPECT_TRUE(log.contains(c.logged)) << log.all();
  }
}

}  // namespace
