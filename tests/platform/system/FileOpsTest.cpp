// The whole-file operations of the save files' folders: a write that fails says which step failed
// and the system's reason, and leaves the old file and no temporary file behind; a write killed half
// way leaves one, which the next write of that document removes, while two processes writing one
// document never remove each other's; and a file set aside under a second name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A write killed half way (past a file-size limit) leaves its temporary file; the next write of
// that document removes it and the one left by hand, and nothing else: another document's, names
// that only look like one (letters too few or too many, a dash), a folder, a link and its file.
TEST(FileOpsTest, theNextWriteOfADocumentRemovesItsOwnLeftoverTemporaryFilesOnly) {
  TestSupport::TempDir dir;
  const std::string slot = dir.file("slot1.dat").string();
  const std::string big(64 * 1024, 'x');
  const auto bytes = reinterpret_cast<const std::uint8_t*>(big.data());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // no core file of the killed child; the write passes 1 KiB and is killed there
    const rlimit noCore{0, 0};
    const rlimit small{1024, 1024};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &small);
    Platform::FileOps::writeAtomically(slot, bytes, big.size());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  const std::vector<std::string> killed = namesIn(dir.path());
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_EQ(killed[0].rfind("slot1.dat.tmp-", 0), 0u) << killed[0];
  EXPECT_EQ(killed[0].size(), std::string("slot1.dat.tmp-XXXXXX").size()) << killed[0];

  const std::vector<std::string> others = {
      "slot2.dat.tmp-AbC123",  "xslot1.dat.tmp-AbC123", "slot1.dat.tmp-AbC12",
      "slot1.dat.tmp-AbC1234", "slot1.dat.tmp-AbC-23",  "slot1.dat.bad",
  };
  for (const std::string& name : others) dir.write(name, "not a leftover of slot1.dat");
  dir.write("slot1.dat.tmp-Zz9Zz9", "a leftover made by hand");
  std::filesystem::create_directories(dir.file("slot1.dat.tmp-Folder") / "inside");
  std::filesystem::create_symlink(dir.file("slot2.dat.tmp-AbC123"), dir.file("slot1.dat.tmp-Linked"));
  ASSERT_TRUE(Platform::FileOps::writeAtomically(slot, bytes, 16));

  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {"slot1.dat", "slot1.dat.tmp-Folder", "slot1.dat.tmp-Linked"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir.path()), expected);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("slot1.dat.tmp-Folder") / "inside"));
  std::ifstream kept(dir.file("slot2.dat.tmp-AbC123"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a leftover of slot1.dat");
}

// Two processes write one document a couple of thousand times each: each write's sweep for
// leftovers passes over the other's live temporary file, so no write fails, and the document
// always reads as one of the writes, whole.
TEST(FileOpsTest, twoProcessesWritingOneDocumentNeverRemoveEachOthersTemporaryFile) {
  TestSupport::TempDir dir;
  const std::string document = dir.file("slot0.dat").string();
  constexpr int kWrites = 2000;
  constexpr std::size_t kSize = 512;
  // a write is its writer's letter, then the write's number, filled to kSize with the letter
  const auto contentOf = [](char writer, int number) {
    std::string text = std::string(1, writer) + std::to_string(number) + ":";
    text.resize(kSize, writer);
    return text;
  };
  const auto isAWrite = [&contentOf](const std::string& text) {
    if (text.size() != kSize || (text[0] != 'a' && text[0] != 'b')) return false;
    const int number = std::atoi(text.c_str() + 1);
    return number >= 0 && number < kWrites && text == contentOf(text[0], number);
  };
  pid_t writers[2] = {};
  // nothing buffered is printed twice by a child
  std::fflush(nullptr);
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] != 0) continue;
    int failed = 0;
    int torn = 0;
    for (int i = 0; i < kWrites; ++i) {
      const std::string text = contentOf(w == 0 ? 'a' : 'b', i);
      if (!Platform::FileOps::writeAtomically(document, reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size()))
        ++failed;
      std::ifstream in(document, std::ios::binary);
      if (!isAWrite(std::string(std::istreambuf_iterator<char>(in), {}))) ++torn;
    }
    if (failed == 0 && torn == 0) _exit(0);
    std::printf("writer %d: %d of %d writes failed, %d reads not one write whole\n", w, failed, kWrites,
                torn);
    std::fflush(stdout);
    _exit(1);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"slot0.dat"}) << "no temporary file left";
}

// A file set aside keeps its place, whole, until a write puts a new file there; the kept name then
// holds the old one alone. A name something holds (a file, a folder, a link to nowhere) is never
// taken; a missing file is gone, and a folder is not set aside.
TEST(FileOpsTest, aFileSetAsideStaysInPlaceUntilAWriteReplacesIt) {
  using Platform::FileOps::SetAside;
  TestSupport::TempDir dir;
  const std::string slot = dir.write("slot.dat", "old").string();
  const std::string kept = dir.file("slot.dat.bad").string();
  EXPECT_EQ(Platform::FileOps::setAside(slot, kept), SetAside::Kept);
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(slot), "old") << "still in place";
  EXPECT_EQ(read(kept), "old");
  EXPECT_TRUE(Platform::FileOps::holderOf(slot).isSameFileAs(Platform::FileOps::holderOf(kept)));
  ASSERT_TRUE(Platform::FileOps::writeAtomically(slot, reinterpret_cast<const std::uint8_t*>("new"), 3));
  EXPECT_EQ(read(slot), "new");
  EXPECT_EQ(read(kept), "old");

  dir.write("file", "another record");
  std::filesystem::create_directories(dir.file("folder") / "inside");
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("link"));
  for (const char* taken : {"file", "folder", "link"}) {
    SCOPED_TRACE(taken);
    EXPECT_EQ(Platform::FileOps::setAside(slot, dir.file(taken).string()), SetAside::NameTaken);
  }
  EXPECT_EQ(read(dir.file("file")), "another record");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder") / "inside"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
  EXPECT_EQ(Platform::FileOps::holderOf(dir.file("link").string()).kind,
            Platform::FileOps::NameHolder::Kind::Other);
  EXPECT_EQ(Platform::FileOps::setAside(dir.file("missing").string(), dir.file("missing.bad").string()),
            SetAside::Gone);
  std::string why;
  EXPECT_EQ(Platform::FileOps::setAside(dir.file("folder").string(), dir.file("folder.bad").string(), &why),
            SetAside::Failed);
  EXPECT_EQ(why, "refused: Is a directory");
}

}  // namespace
