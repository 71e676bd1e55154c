#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/net/ZipReader.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace {

using Platform::Net::ZipReader;

// Runs the system zip tool inside folder (all names are the test's own).
void runZip(const std::filesystem::path& folder, const std::string& args) {
  const std::string command = "cd '" + folder.string() + "' && zip -q " + args;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::map<std::string, std::string> readAll(ZipReader& zip) {
  std::map<std::string, std::string> entries;
  bool more = zip.goToFirst();
  while (more) {
    ZipReader::Entry entry;
    EXPECT_TRUE(zip.getInfo(entry));
    EXPECT_TRUE(zip.openEntry());
    std::string data;
    char chunk[7];
    int got;
    while ((got = zip.read(chunk, sizeof chunk)) > 0) data.append(chunk, static_cast<size_t>(got));
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(zip.closeEntry());
    entries[entry.name] = data;
    more = zip.goToNext();
  }
  EXPECT_TRUE(zip.isAtEnd());
  return entries;
}

TEST(ZipReaderTest, walksNestedFoldersAndReadsStoredAndDeflatedEntries) {
  TestSupport::TempDir dir;
  dir.write("src/dir/sub/a.txt", std::string(5000, 'a'));
  dir.write("src/dir/b.txt", "bee");
  runZip(dir.path() / "src", "-r ../deflated.zip dir");
  runZip(dir.path() / "src", "-0 -r ../stored.zip dir");
  for (const char* name : {"deflated.zip", "stored.zip"}) {
    SCOPED_TRACE(name);
    ZipReader zip;
    ASSERT_TRUE(TestSupport::wasRead(zip.open(dir.file(name).string())));
    EXPECT_EQ(zip.getEntryCount(), 4u);
    auto entries = readAll(zip);
    EXPECT_EQ(entries.count("dir/"), 1u);
    EXPECT_EQ(entries.count("dir/sub/"), 1u);
    EXPECT_EQ(entries["dir/sub/a.txt"], std::string(5000, 'a'));
    EXPECT_EQ(entries["dir/b.txt"], "bee");
  }
}

TEST(ZipReaderTest, refusesWhatIsNotAnArchive) {
  TestSupport::TempDir dir;
  ZipReader zip;
  EXPECT_TRUE(zip.open(dir.file("missing.zip").string()).isMissing());
  EXPECT_EQ(zip.open(dir.path().string()).kind, Platform::DataError::Kind::Unreadable)
      << "a folder is not missing";
  const std::string text = dir.write("text.zip", "PK not really a zip").string();
  const Platform::DataError error = zip.open(text);
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(error.file, text);
  EXPECT_EQ(error.expected, "a zip archive");
  EXPECT_FALSE(zip.goToFirst());
  EXPECT_FALSE(zip.openEntry());
  EXPECT_LT(zip.read(nullptr, 0), 0);
}

TEST(ZipReaderTest, damagedDataFailsItsCheck) {
  TestSupport::TempDir dir;
  dir.write("src/a.txt", "0123456789abcdef");
  runZip(dir.path() / "src", "-0 -X ../a.zip a.txt");
  // Flip one byte of the stored data (after the 30-byte local header and the name).
  const auto path = dir.file("a.zip");
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(30 + 5 + 3);
  file.put('X');
  file.close();
  ZipReader zip;
  ASSERT_TRUE(TestSupport::wasRead(zip.open(path.string())));
  ASSERT_TRUE(zip.goToFirst());
  ASSERT_TRUE(zip.openEntry());
  char buffer[64];
  const int got = zip.read(buffer, sizeof buffer);
  const bool closed = zip.closeEntry();
  ASSERT_TRUE(got < 0 || !closed);
  EXPECT_EQ(zip.getError().kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(zip.getError().file, path.string());
  EXPECT_NE(zip.getError().message().find("entry data"), std::string::npos) << zip.getError().message();
}

}  // namespace
