// The error record of outside data: its message, and open failures told apart.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/DataError.h"
#include "support/TempDir.h"

using Platform::DataError;

// The message is put together from the parts an error has. An empty found text drops the ", found"
// part, an empty file name is shown as "memory", and the position is left out only for kNoOffset.
// Offset 0 is a real position and is printed, so it cannot double as the mark for none.
TEST(DataErrorTest, messagesNameTheFileThePositionAndWhatWasExpectedAndFound) {
  struct Case {
    const char* name;
    DataError error;
    const char* message;
  };
  const Case cases[] = {
      {"byte", DataError::damaged("a.ckd", 12, "a 4-byte value", "the end of the data"),
       "a.ckd: at byte 12: expected a 4-byte value, found the end of the data"},
      {"no position", DataError::damaged("b.png", DataError::kNoOffset, "complete PNG image data"),
       "b.png: expected complete PNG image data"},
      {"line", DataError::atLine("demo.txt", 3, "a frame number", "\"x\""),
       "demo.txt:3: expected a frame number, found \"x\""},
      {"no file name", DataError::damaged("", 0, "a group"), "memory: at byte 0: expected a group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An error converts to true when something went wrong, and a default-made one to false, so
    // callers can write "if (error)".
    EXPECT_TRUE(c.error);
    EXPECT_EQ(c.error.kind, DataError::Kind::Damaged);
    EXPECT_EQ(c.error.message(), c.message);
  }
  EXPECT_FALSE(DataError());
}

TEST(DataErrorTest, aFileThatCannotBeOpenedIsMissingOnlyWhenItDoesNotExist) {
  struct Case {
    int errnoValue;
    DataError::Kind kind;
  };
  // ENOTDIR counts as missing because a part of the path is not a folder, so no such file can
  // exist. The other codes say nothing about absence; taking them for a missing file could make a
  // caller treat existing data as new.
  const Case cases[] = {{ENOENT, DataError::Kind::Missing},
                        {ENOTDIR, DataError::Kind::Missing},
                        {EACCES, DataError::Kind::Unreadable},
                        {EISDIR, DataError::Kind::Unreadable},
                        {EIO, DataError::Kind::Unreadable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errnoValue);
    const DataError error = DataError::cannotOpen("save.dat", c.errnoValue);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.isMissing(), c.kind == DataError::Kind::Missing);
    EXPECT_EQ(error.file, "save.dat");
    EXPECT_EQ(error.offset, DataError::kNoOffset);
    EXPECT_FALSE(error.found.empty());
  }
  // The found text is the system's own wording for the errno value, so this line depends on the
  // platform and its language setting.
  EXPECT_EQ(DataError::cannotOpen("save.dat", EACCES).message(),
            "save.dat: expected a readable file, found Permission denied");
}

TEST(DataErrorTest, readFileReadsAWholeFileWithinItsLimit) {
  TestSupport::TempDir dir;
  dir.write("five.bin", "12345");
  std::vector<std::uint8_t> bytes;
  // The result is an error and not a success flag, hence ASSERT_FALSE for a file that was read.
  // The limit is inclusive: 5 bytes pass a limit of 5.
  ASSERT_FALSE(DataError::readFile(dir.file("five.bin").string(), 5, bytes))
      << "a file of exactly the limit is read";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");

  // The vector still holds the 5 bytes from before. A refused file must empty it, so that a caller
  // never goes on with old contents.
  const DataError large = DataError::readFile(dir.file("five.bin").string(), 4, bytes);
  EXPECT_EQ(large.kind, DataError::Kind::Damaged);
  EXPECT_EQ(large.found, "5 bytes");
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(DataError::readFile(dir.file("absent.bin").string(), 5, bytes).isMissing());
  EXPECT_EQ(DataError::readFile(dir.path().string(), 5, bytes).kind, DataError::Kind::Unreadable)
      << "a folder is not a missing file";
}
