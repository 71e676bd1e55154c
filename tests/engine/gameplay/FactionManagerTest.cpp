// Factions: the table read from its cooked file and the queries on it; a
// missing or damaged file leaves the table empty and every query answers 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

using Table = std::vector<std::vector<std::uint32_t>>;

// Writes a faction file into a temporary directory, starts a new engine that loads it, and queries
// the resulting table through the manager and through free functions. The file has to be written
// before load, because the table is read there. Log lines are gathered in the fixture through a
// global sink, which the destructor detaches before the members it writes to are destroyed.
class FactionManagerTest : public ::testing::Test {
 protected:
  FactionManagerTest() {
    Platform::setLogSink(
        [](const char* line, void* user) { static_cast<FactionManagerTest*>(user)->m_log += line; }, this);
  }
  ~FactionManagerTest() override { Platform::setLogSink(nullptr, nullptr); }

  /// The faction file's bytes as the content tool cooks them.
  static std::string cooked(const Table& rows) {
    ORV::FactionManager_Template table;
    table.m_rows = rows;
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(table, ORV::SerializeFlags::kData);
    return std::string(bytes.begin(), bytes.end());
  }
  void writeTable(const Table& rows) { m_dir.write("data/factionconfig.isg.ckd", cooked(rows)); }
  /// A fresh engine that loads the faction file.
  ORV::FactionManager& load() {
    m_engine = std::make_unique<ORV::EngineRuntime>();
    m_engine->loadManagerData();
    return m_engine->factions();
  }

  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data"};
  Vesk::IPFileMgr m_fileMgr;
  std::string m_log;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
};

}  // namespace

TEST_F(FactionManagerTest, theCookedTableAnswersTargetHitAndHurtQueries) {
  // Rows are picked by the first faction and cells by the second: the pair (0, 1) reads 7 and (1,
  // 0) reads 3. The two values differ only in the bit worth 4, which is why just the pair with 7
  // reports a hurt.
  writeTable({{0, 7}, {3, 0}});
  ORV::FactionManager& factions = load();
  ASSERT_EQ(factions.getSize(), 2);
  EXPECT_EQ(factions.interactionFlags(0, 1), 7u);
  EXPECT_EQ(factions.interactionFlags(1, 0), 3u);
  EXPECT_EQ(factions.interactionFlags(0, 0), 0u);
  EXPECT_TRUE(ORV::testFactionTargetBit(1, 0));
  EXPECT_FALSE(ORV::testFactionTargetBit(0, 0));
  // Starts at a value no query gives, so the 0 expected below must have been written by the call.
  std::uint32_t hurts = 9;
  EXPECT_TRUE(ORV::queryFactionHitBits(1, 0, &hurts));
  EXPECT_EQ(hurts, 0u);
  EXPECT_TRUE(ORV::queryFactionHitBits(0, 1, &hurts));
  EXPECT_EQ(hurts, 1u);
  // factions outside the table, negative ones too
  EXPECT_EQ(factions.interactionFlags(2, 0), 0u);
  EXPECT_EQ(factions.interactionFlags(0, 2), 0u);
  // The output still holds 1 from the query before, so this also shows that a failed query resets
  // it to 0.
  EXPECT_FALSE(ORV::queryFactionHitBits(-1, 1, &hurts));
  EXPECT_EQ(hurts, 0u);
}

TEST_F(FactionManagerTest, unusableFilesLeaveAnEmptyTable) {
  // Has to outlive the cases, since one of them points into its buffer.
  const std::string twoRows = cooked({{0, 7}, {3, 0}});
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    // The length is kept apart because the bytes contain zeros, at which a plain C string would
    // end. In the last case the count claims far more rows than the four bytes behind it could
    // hold.
    std::size_t size;
  } cases[] = {
      {"missing", nullptr, 0},
      {"no rows", "\0\0\0\0", 4},
      {"truncated in a row", twoRows.data(), 18},
      {"absurd row count", "\x7f\xff\xff\xff\0\0\0\0", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old engine is released first; the assignment in load would otherwise build the new one
    // while the old one still exists.
    m_engine.reset();
    std::filesystem::remove(m_dir.path() / "data/factionconfig.isg.ckd");
    if (c.bytes != nullptr) m_dir.write("data/factionconfig.isg.ckd", std::string(c.bytes, c.size));
    ORV::FactionManager& factions = load();
    EXPECT_EQ(factions.getSize(), 0);
    EXPECT_EQ(factions.interactionFlags(0, 1), 0u);
  }
  // the damaged ones are reported with the file's name
  EXPECT_NE(m_log.find("factionconfig"), std::string::npos);
}

TEST_F(FactionManagerTest, aCellPastTheEndOfAShortRowReadsZero) {
  writeTable({{1, 2}, {3, 4}, {5, 6}});
  ORV::FactionManager& factions = load();
  EXPECT_EQ(factions.getSize(), 3);
  EXPECT_EQ(factions.interactionFlags(2, 1), 6u);
  // Column 2 is below the row count of 3 but past the two cells of row 0, so a check against the
  // number of rows alone would read beyond the row.
  EXPECT_EQ(factions.interactionFlags(0, 2), 0u);
}
