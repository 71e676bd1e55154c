#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/system/Paths.h"
#include "support/DataErrorCheck.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

using Vesk::IPPersistentMgr;
using Vesk::PersistentMgr;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A manager whose final rename fails, as after a crash or a full disk.
class FailingCommitMgr final : public IPPersistentMgr {
 protected:
  bool commitFile(const std::string&, const std::string&) override { return false; }
};

class PersistentMgrTest : public ::testing::Test {
 protected:
  std::filesystem::path documents() const { return Platform::Paths::documentsDir(); }
  size_t itemsInDocuments() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(documents()), {}));
  }

  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
  IPPersistentMgr m_mgr;
};

TEST_F(PersistentMgrTest, isTheSingletonWhileItLives) { EXPECT_EQ(PersistentMgr::getSingleton(), &m_mgr); }

TEST_F(PersistentMgrTest, saveThenLoadRoundTripsInBothFolders) {
  const char data[] = "0123456789";
  for (int32_t folder : {PersistentMgr::kDocumentsFolder, PersistentMgr::kCachesFolder}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(m_mgr.saveFile("slot1.dat", data, 10, folder, true));
    int32_t size = -7;
    uint8_t* bytes = nullptr;
    ASSERT_TRUE(TestSupport::wasRead(m_mgr.loadFile("slot1.dat", &bytes, &size, -1, folder)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 10), "0123456789");
    PersistentMgr::freeData(bytes);
  }
  EXPECT_EQ(readFile(documents() / "slot1.dat"), "0123456789");
  EXPECT_EQ(readFile(std::filesystem::path(Platform::Paths::cachesDir()) / "slot1.dat"), "0123456789");
}

TEST_F(PersistentMgrTest, loadHonoursTheByteLimit) {
  ASSERT_TRUE(m_mgr.saveFile("ten", "abcdefghij", 10, 0, true));
  struct Case {
    int32_t max;
    int32_t expected;
  };
  for (Case c : {Case{4, 4}, Case{20, 10}, Case{-1, 10}, Case{0, 0}}) {
    SCOPED_TRACE(c.max);
    int32_t size = -1;
    uint8_t* bytes = nullptr;
    ASSERT_TRUE(TestSupport::wasRead(m_mgr.loadFile("ten", &bytes, &size, c.max, 0)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, c.expected);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)),
              std::string("abcdefghij").substr(0, static_cast<size_t>(c.expected)));
    PersistentMgr::freeData(bytes);
  }
}

TEST_F(PersistentMgrTest, missingOrRefusedNamesLoadNothingAndKeepTheSize) {
  std::filesystem::create_directories(documents() / "adir");
  struct Case {
    const char* name;
    Platform::DataError::Kind kind;
  };
  const Case cases[] = {{"missing.dat", Platform::DataError::Kind::Missing},
                        {"adir", Platform::DataError::Kind::Unreadable},
                        {"", Platform::DataError::Kind::Unreadable},
                        {"../escape", Platform::DataError::Kind::Unreadable},
                        {"/etc/passwd", Platform::DataError::Kind::Unreadable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t size = 1234;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&size);
    const Platform::DataError error = m_mgr.loadFile(c.name, &bytes, &size, -1, 0);
    EXPECT_EQ(error.kind, c.kind) << error.message();
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 1234);
  }
  EXPECT_FALSE(m_mgr.saveFile("../escape", "x", 1, 0, true));
  EXPECT_FALSE(std::filesystem::exists(documents().parent_path() / "escape"));
}

TEST_F(PersistentMgrTest, savingOverALongerFileReplacesItWhole) {
  ASSERT_TRUE(m_mgr.saveFile("s.dat", "long old content", 16, 0, true));
  ASSERT_TRUE(m_mgr.saveFile("s.dat", "new", 3, 0, false));
  EXPECT_EQ(readFile(documents() / "s.dat"), "new");
  EXPECT_EQ(itemsInDocuments(), 1u);
}

// A save interrupted before its rename: the old file stays whole and readable.
TEST_F(PersistentMgrTest, anInterruptedSaveLeavesTheOldFileWhole) {
  ASSERT_TRUE(m_mgr.saveFile("slot2.dat", "old-save", 8, 0, true));
  // A crash between write and rename leaves a temporary file behind.
  std::ofstream(documents() / "slot2.dat.tmp-abc123", std::ios::binary) << "half";
  int32_t size = 0;
  uint8_t* bytes = nullptr;
  ASSERT_TRUE(TestSupport::wasRead(m_mgr.loadFile("slot2.dat", &bytes, &size, -1, 0)));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), "old-save");
  PersistentMgr::freeData(bytes);

  // A rename that fails reports it and leaves no new temporary file; the save removed the
  // crash's leftover of its document before it began.
  {
    FailingCommitMgr failing;
    EXPECT_FALSE(failing.saveFile("slot2.dat", "new-save-data", 13, 0, true));
  }
  EXPECT_EQ(readFile(documents() / "slot2.dat"), "old-save");
  EXPECT_EQ(itemsInDocuments(), 1u);

  // The next good save still works over the leftover.
  ASSERT_TRUE(m_mgr.saveFile("slot2.dat", "next", 4, 0, true));
  EXPECT_EQ(readFile(documents() / "slot2.dat"), "next");
}

// A save that fails says why, so a player can act on it (a read-only folder, a full disk, a file
// in the way): each step's failure is logged with the system's reason, and the old file stays.
// (Tests run as root, where a read-only folder is still writable: a file where a folder should be,
// a folder where the file should be and a file-size limit provoke the failures instead.)
TEST_F(PersistentMgrTest, aFailedSaveNamesItsReasonAndKeepsTheOldFile) {
  std::ofstream(documents() / "notes.txt") << "a file, not a folder";
  std::filesystem::create_directories(documents() / "taken.dat" / "inside");
  struct Case {
    const char* what;
    const char* name;
    std::function<void()> before;
    std::function<void()> after;
    const char* reason;
  };
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const Case cases[] = {
      {"a file where its folder should be", "notes.txt/slot1.dat", [] {}, [] {},
       ": no temporary file: Not a directory"},
      {"a folder where the file should be", "taken.dat", [] {}, [] {},
       ": renaming the temporary file over it failed: Is a directory"},
      {"a disk that takes only 4 bytes", "slot3.dat",
       [&limit] {
         // past the limit a write fails with EFBIG, as a full disk fails with ENOSPC
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit small = limit;
         small.rlim_cur = 4;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&limit] {
         setrlimit(RLIMIT_FSIZE, &limit);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       ": writing failed: File too large"},
  };
  ASSERT_TRUE(m_mgr.saveFile("slot3.dat", "old", 3, 0, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t items = itemsInDocuments();
    TestSupport::LogCapture log;
    c.before();
    const bool isSaved = m_mgr.saveFile(c.name, "new-save-data", 13, 0, true);
    c.after();
    EXPECT_FALSE(isSaved);
    const std::string path = (documents() / c.name).string();
    EXPECT_TRUE(log.contains("cannot save \"" + path + "\"" + c.reason)) << log.all();
    EXPECT_EQ(itemsInDocuments(), items) << "no temporary file is left behind";
  }
  EXPECT_EQ(readFile(documents() / "slot3.dat"), "old");
}

}  // namespace
