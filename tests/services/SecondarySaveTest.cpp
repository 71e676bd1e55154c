// The one-time front-end flags and their 3-byte file: the first start writes the
// defaults, and what a file holds (or lacks) is what the flags become.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/system/Paths.h"
#include "services/PlayerData.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

// The documents folder is moved into a temporary one before the player exists, so a test begins
// with no secondarySave file and leaves the real one alone.
class SecondarySaveTest : public ::testing::Test {
 protected:
  void setFlags(int first, int second, int promo) {
    player.setSecondaryFlags({first != 0, second != 0, promo != 0});
  }
  std::vector<int> flags() const {
    const std::array<bool, PlayerData::kSecondarySaveSize> set = player.getSecondaryFlags();
    return {set[0], set[1], set[2]};
  }
  static std::filesystem::path file() {
    return std::filesystem::path(Platform::Paths::documentsDir()) / "secondarySave";
  }
  static std::vector<int> fileBytes() {
    // A missing file gives an empty vector: the unopened stream is at its end at once.
    std::ifstream in(file(), std::ios::binary);
    std::vector<int> bytes;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
      bytes.push_back(static_cast<unsigned char>(*it));
    return bytes;
  }

  // The order of these members matters: m_paths takes the path of m_user, so m_user must be built
  // first and outlive it.
  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
  Vesk::IPPersistentMgr m_files;
  PlayerData player;
};

TEST_F(SecondarySaveTest, theFirstStartWritesEveryFlagSetAndSaysSo) {
  // A mixed start, 0 1 0, so that the 1 1 1 below can only come from the load.
  setFlags(0, 1, 0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(player.loadSecondarySave());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("No data in file \"secondarySave\". Saving empy file.\n"), std::string::npos)
      << printed;
  EXPECT_EQ(flags(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(fileBytes(), (std::vector<int>{1, 1, 1}));
  // the written file is read the next time, silently
  testing::internal::CaptureStdout();
  EXPECT_TRUE(player.loadSecondarySave());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SecondarySaveTest, theFileSetsEachFlagAndAShortFileClearsTheFlagsItLacks) {
  const struct {
    const char* name;
    // The lengths are given by hand in the table because the literals hold zero bytes; without
    // them "\0\0\1" would end up as an empty string.
    std::string bytes;
    std::vector<int> flags;
  } cases[] = {
      {"0 0 1", std::string("\0\0\1", 3), {0, 0, 1}},
      {"any non-zero byte sets", std::string("\7\0\xff", 3), {1, 0, 1}},
      {"longer file: three bytes read", std::string("\0\1\0\1", 4), {0, 1, 0}},
      {"one byte", std::string("\1", 1), {1, 0, 0}},
      {"empty", std::string(), {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(file().parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // load.
    std::ofstream(file(), std::ios::binary) << c.bytes;
    // With the three flags set beforehand, a 0 after the load proves that the load cleared it. The
    // one-byte file gives 1 0 0: the two flags it lacks do not keep their old 1.
    setFlags(1, 1, 1);
    EXPECT_TRUE(player.loadSecondarySave());
    EXPECT_EQ(flags(), c.flags);
  }
  // a cleared flag lasts once saved; saving writes 0 or 1 per flag
  setFlags(5, 0, 0);
  player.saveSecondarySave();
  EXPECT_EQ(fileBytes(), (std::vector<int>{1, 0, 0}));
  setFlags(1, 1, 1);
  player.loadSecondarySave();
  EXPECT_EQ(flags(), (std::vector<int>{1, 0, 0}));
}

}  // namespace
