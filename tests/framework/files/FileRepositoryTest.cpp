// The file repository: names, lookup by path, lazy creation, and files read
// through the file manager from the data folder.

#include <gtest/gtest.h>

#include <vector>

#include "framework/files/File.h"
#include "framework/files/FileRepository.h"
#include "framework/files/IPFileMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

class TableFileRepository final : public Vesk::FileRepository {
 public:
  // The base takes the count before names is moved from, as bases are initialised before members.
  // The strings themselves are not copied, so they must outlive the repository; the tests pass
  // literals.
  explicit TableFileRepository(std::vector<const char*> names)
      : FileRepository(names.size()), m_names(std::move(names)) {}
  const char* getFileName(int index) override { return m_names[static_cast<size_t>(index)]; }

 private:
  std::vector<const char*> m_names;
};

TEST(FileRepositoryTest, findsAFileByItsNameAloneCaseSensitive) {
  TableFileRepository repo({"menu/C.png", "x\\c.png", "c.png"});
  // Just the last part of each path is compared, with either slash as separator: entry 0 differs
  // in case, and of the matches 1 and 2 the lower index wins.
  EXPECT_EQ(repo.findFileIndex("a/b/c.png"), 1);
  EXPECT_EQ(repo.findFileIndex("C.png"), 0);
  EXPECT_EQ(repo.findFileIndex("d.png"), -1);
  EXPECT_EQ(repo.getResourceName(1), "c.png");
  EXPECT_EQ(repo.getIndexByName("c.png"), 1);

  TableFileRepository empty({});
  EXPECT_EQ(empty.findFileIndex("c.png"), -1);
}

TEST(FileRepositoryTest, registersItselfWhileItLives) {
  {
    TableFileRepository repo({"a.txt"});
    EXPECT_EQ(Vesk::getFileRepository(), &repo);
  }
  // The destructor takes the repository out again, so no pointer to a dead object is left behind.
  EXPECT_EQ(Vesk::getFileRepository(), nullptr);
}

TEST(FileRepositoryTest, filesAreCreatedLazilyAndLoadThroughTheFileManager) {
  TestSupport::TempDir data;
  data.write("level.dat", "0123456789");
  TestSupport::ScopedPaths paths(data.path(), data.path() / "user");
  Vesk::IPFileMgr fileMgr;

  TableFileRepository repo({"cooked/level.dat", "missing.dat"});
  Vesk::File* viaGet = repo.get(0);
  ASSERT_NE(viaGet, nullptr);
  EXPECT_EQ(viaGet->getName(), "cooked/level.dat");
  EXPECT_EQ(repo.getEntry(0).allocCmpt, 0);  // get does not count
  EXPECT_EQ(repo.get(0), viaGet);

  auto* file = static_cast<Vesk::File*>(repo.useAndLoad(0));
  // useAndLoad loads the object that get had made instead of making a second one.
  ASSERT_EQ(file, viaGet);
  uint64_t size = 0;
  ASSERT_NE(file->getContent(&size), nullptr);
  EXPECT_EQ(size, 10u);

  auto* missing = static_cast<Vesk::File*>(repo.useAndLoad(1));
  ASSERT_NE(missing, nullptr);
  // A file that is not there still yields an object, so callers must ask isLoaded rather than test
  // for null.
  EXPECT_FALSE(missing->isLoaded());

  repo.unuseAndRelease(0);
  repo.unuseAndRelease(1);
  // Giving back the one use empties the entry, so viaGet and file are not to be used from here on.
  EXPECT_EQ(repo.getEntry(0).resource, nullptr);
}

}  // namespace
