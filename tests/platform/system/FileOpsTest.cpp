// The whole-file operations of the cloud slots' folders: a write that fails says which step failed
// and the system's reason, and leaves the old file and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/FileOps.h"
#include "support/TempDir.h"

namespace {

TEST(FileOpsTest, aFailedWriteSaysWhyAndKeepsTheOldFile) {
  TestSupport::TempDir dir;
  dir.write("notes.txt", "a file, not a folder");
  std::filesystem::create_directories(dir.file("taken.dat") / "inside");
  const std::string data = "new-save-data";
  const auto bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  // (tests run as root, where a read-only folder is still writable: a file where the folder
  // should be and a folder where the file should be provoke the failures instead)
  const struct {
    const char* what;
    const char* name;
    const char* why;
  } cases[] = {
      {"a file where its folder should be", "notes.txt/slot0.dat", "no temporary file: Not a directory"},
      {"a folder where the file should be", "taken.dat",
       "renaming the temporary file over it failed: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(Platform::FileOps::writeAtomically(dir.file(c.name).string(), bytes, data.size(), &why));
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
      << "no temporary file left";
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.dat") / "inside"));
  std::string why = "unchanged";
  ASSERT_TRUE(Platform::FileOps::writeAtomically(dir.file("slot1.dat").string(), bytes, data.size(), &why));
  EXPECT_EQ(why, "unchanged") << "a write that works gives no reason";
}

}  // namespace
