/*
 * Checks how the file manager turns a path into a real file and loads it, and how File reads from
 * the loaded bytes. Folders in the asked path are dropped, and the bare name is looked up in the
 * data root and then in the user's Documents folder. Buffers handed out belong to the caller, who
 * returns them through freeData. The fixture builds fresh folders for each test, so a test may add
 * or delete files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/files/File.h"
#include "framework/files/FileMgr.h"
#include "framework/files/IPFileMgr.h"
#include "support/AssertCatcher.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

// A data root and a user folder in a fresh temporary folder, and a file manager on them.
class FileMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // accueil.isc.ckd stands in both places with different text, so the content tells which one
    // won.
    m_temp.write("data/accueil.isc.ckd", "from data");
    m_temp.write("data/README", "bare");
    m_temp.write("user/Documents/accueil.isc.ckd", "from documents");
    m_temp.write("user/Documents/save.dat", "saved");
    m_temp.write("user/Documents/dist/level1.dat", "packed");
    // Sits one level above Documents, where a name that climbs out would land.
    m_temp.write("user/secret.dat", "outside");
  }

  std::string data(const std::string& name) const { return (m_temp.path() / "data" / name).string(); }
  std::string docs(const std::string& name) const {
    return (m_temp.path() / "user/Documents" / name).string();
  }

  std::string loadText(const char* path) {
    // An arbitrary start value, so that a failed load can be seen to leave size untouched.
    uint64_t size = 12345;
    uint8_t* buffer = m_mgr.load(path, &size);
    if (!buffer) {
      EXPECT_EQ(size, 12345u) << "size written for a missing file";
      return "<null>";
    }
    // The buffer is one byte longer than size and ends in 0, so loaded text can be used as a C
    // string.
    EXPECT_EQ(buffer[size], 0) << "no 0 byte after the data";
    std::string text(reinterpret_cast<char*>(buffer), size);
    m_mgr.freeData(buffer);
    return text;
  }

  TestSupport::TempDir m_temp;
  // Needs m_temp built first. On destruction the manager goes first, then the paths, then the
  // folder.
  TestSupport::ScopedPaths m_paths{m_temp.path() / "data", m_temp.path() / "user"};
  Vesk::IPFileMgr m_mgr;
};

TEST_F(FileMgrTest, resolvesByFileNameDataFirstThenDocuments) {
  struct Case {
    const char* name;
    const char* path;
    std::string expected;
  } cases[] = {
      {"directories ignored, data wins", "vesk/final/accueil.isc.ckd", data("accueil.isc.ckd")},
      {"backslashes are separators", "a\\b\\accueil.isc.ckd", data("accueil.isc.ckd")},
      {"found only in documents", "x/save.dat", docs("save.dat")},
      {"missing: documents path", "nowhere.bin", docs("nowhere.bin")},
      {"no extension, in data", "dir/README", data("README")},
      {"no extension, missing: trailing dot", "dir/NOPE", docs("NOPE.")},
      {"distribution suffix", "dist@level1.dat", docs("dist/level1.dat")},
      {"distribution suffix behind folders", "some/dir/dist@level1.dat", docs("dist/level1.dat")},
      {"empty distribution is the documents folder", "@save.dat", docs("save.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m_mgr.resolvePath(c.path), c.expected);
  }
}

TEST_F(FileMgrTest, loadsWholeFilesAndAnswersExistence) {
  EXPECT_EQ(loadText("vesk/final/accueil.isc.ckd"), "from data");
  EXPECT_EQ(loadText("save.dat"), "saved");
  EXPECT_EQ(loadText("x/dist@level1.dat"), "packed");
  EXPECT_EQ(loadText("missing.dat"), "<null>");
  EXPECT_TRUE(m_mgr.exists(std::string("deep/save.dat")));
  EXPECT_FALSE(m_mgr.exists("missing.dat"));
  // A folder is not a file, wherever it resolves.
  EXPECT_FALSE(m_mgr.exists("dist"));
  EXPECT_EQ(loadText("dist"), "<null>");
  m_mgr.freeData(nullptr);
}

TEST_F(FileMgrTest, namesFromDataNeverLeaveTheirFolder) {
  for (const char* path : {"..@secret.dat", "x/.@secret.dat", "dist@..", "a/..", ".."}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(m_mgr.resolvePath(path), "");
    EXPECT_FALSE(m_mgr.exists(path));
    EXPECT_EQ(loadText(path), "<null>");
  }
}

TEST_F(FileMgrTest, textHelpersReturnOwnedBuffers) {
  EXPECT_EQ(m_mgr.extractFileName(std::string("a\\b/c.txt")), "c.txt");
  EXPECT_EQ(m_mgr.extractFileName(std::string("c.txt")), "c.txt");
  char* name = m_mgr.extractFileName("a/b\\c.txt");
  EXPECT_STREQ(name, "c.txt");
  m_mgr.freeData(name);
  uint32_t* wide = m_mgr.toWideString("ab");
  EXPECT_EQ(wide[0], uint32_t('a'));
  EXPECT_EQ(wide[1], uint32_t('b'));
  // Each character takes one 32-bit unit and a 0 unit ends the text, so "ab" fills three.
  EXPECT_EQ(wide[2], 0u);
  m_mgr.freeData(wide);
}

TEST_F(FileMgrTest, packOperationsWithoutHandlerDoNothing) {
  EXPECT_FALSE(m_mgr.unzipAsynchronously("dlc.zip", ""));
  EXPECT_FALSE(m_mgr.isContentPackOutdated("dlc.zip"));
  EXPECT_EQ(m_mgr.unzipFileAtPathToDestination("dlc.zip", ""), 0);
  EXPECT_EQ(m_mgr.getDownLoadCompletion("dlc.zip"), -1);
  EXPECT_EQ(m_mgr.downloadFileAsynchronously("dlc.zip"), 0u);
  // The refused download used up no id. Ids begin at 1, which leaves 0 to mean that nothing was
  // started.
  EXPECT_EQ(m_mgr.nextDownloadId(), 1u);
}

TEST_F(FileMgrTest, clearDocumentsRemovesEverythingInside) {
  EXPECT_TRUE(m_mgr.clearDocuments());
  EXPECT_FALSE(m_mgr.exists("save.dat"));
  EXPECT_TRUE(std::filesystem::is_directory(m_temp.path() / "user/Documents"));
  EXPECT_TRUE(std::filesystem::exists(m_temp.path() / "user/secret.dat"));
}

TEST_F(FileMgrTest, fileReadsAndSeeksWithinItsContent) {
  m_temp.write("data/ten.bin", "0123456789");
  Vesk::File file("some/dir/ten.bin");
  EXPECT_FALSE(file.isLoaded());
  file.load();
  ASSERT_TRUE(file.isLoaded());
  EXPECT_EQ(file.getSize(), 10u);

  char out[100] = {};
  file.setFileOffset(4);
  // Asks for 100, but 10 - 4 = 6 bytes remain; the next read, at the end, gives 0 without an
  // assertion.
  EXPECT_EQ(file.read(out, 100), 6u);
  EXPECT_EQ(std::string(out, 6), "456789");
  EXPECT_EQ(file.read(out, 100), 0u);

  {
    TestSupport::AssertCatcher catcher;
    // An offset equal to the size is already out of range, although reading may reach the end.
    EXPECT_THROW(file.setFileOffset(10), TestSupport::AssertionFired);
    EXPECT_THROW(file.open(), TestSupport::AssertionFired);
  }

  file.releaseData();
  uint64_t size = 0;
  EXPECT_EQ(file.getContent(&size), nullptr);
  EXPECT_EQ(size, 10u) << "size is kept after release";
  TestSupport::AssertCatcher catcher;
  // After releaseData, getContent still answers with null and the old size, while getSize and read
  // insist on loaded data.
  EXPECT_THROW(file.getSize(), TestSupport::AssertionFired);
  EXPECT_THROW(file.read(out, 1), TestSupport::AssertionFired);
}

TEST_F(FileMgrTest, missingFileStaysNotLoaded) {
  Vesk::File* file = m_mgr.createFile("vesk/none.isc.ckd");
  file->load();
  EXPECT_FALSE(file->isLoaded());
  EXPECT_EQ(file->getContent(nullptr), nullptr);
  EXPECT_EQ(file->getName(), "vesk/none.isc.ckd");
  // The caller owns what createFile returns.
  delete file;
}

// A plain TEST, since the fixture would bring a manager along and the first call must find none.
TEST(FileMgrSingletonTest, getterAssertsWhenNoneExists) {
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(Vesk::FileMgr::getSingleton(), TestSupport::AssertionFired);
  Vesk::FileMgr* created = Vesk::FileMgr::getOrCreateSingleton();
  EXPECT_EQ(Vesk::FileMgr::getSingleton(), created);
  EXPECT_EQ(Vesk::FileMgr::getOrCreateSingleton(), created);
  // Deleting the manager also clears the singleton, so the getter asserts again.
  delete created;
  EXPECT_THROW(Vesk::FileMgr::getSingleton(), TestSupport::AssertionFired);
}

}  // namespace
