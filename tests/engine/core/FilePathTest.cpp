/*
 * Checks how a path text is lower-cased, split into a directory with its trailing slash and a
 * name, and put back together. Directories are interned in a pool, so paths of one directory point
 * at one entry whose user count follows their construction, assignment and destruction. The paths
 * use the process-wide pool, while the tests that need exact entry totals or forced hash
 * collisions build a pool of their own. The later tests cover the free text helpers, and then the
 * binary record, whose limits keep a joined path at 255 characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/DirectoryPool.h"
#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "support/AssertCatcher.h"

using namespace ORV;

namespace {

// The path writes into a buffer the caller supplies, and the returned string copies the text
// before that buffer goes out of scope.
std::string text(const FilePath& path) {
  char buffer[FilePath::kTextBufferSize];
  path.toCString(buffer);
  return buffer;
}

// The converted text belongs to a temporary, so the result must be a std::string; returning the
// raw pointer would leave it dangling once the statement ends.
std::string narrow(const WideString& s) { return s.toNewCString().get(); }

}  // namespace

TEST(FilePathTest, buildingNormalisesAndSplitsTheText) {
  struct Case {
    const char* source;
    const char* directory;
    const char* name;
  };
  const Case cases[] = {
      {"Sound\\Music//Theme.WAV", "sound/music/", "theme.wav"},
      {"/abs/file", "/abs/", "file"},
      {"plain.isc", "", "plain.isc"},
      {"dir/", "dir/", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const FilePath path = FilePath::fromCString(c.source);
    EXPECT_STREQ(path.directoryText(), c.directory);
    EXPECT_STREQ(path.name(), c.name);
    // The wide route has to normalise exactly like the narrow one, or the same source text would
    // give two unequal paths.
    EXPECT_EQ(FilePath::fromWideString(WideString::fromCString(c.source)), path);
  }
  // a long name keeps its first 47 characters
  const std::string longName(60, 'n');
  EXPECT_EQ(std::string(FilePath::fromCString(("d/" + longName).c_str()).name()), std::string(47, 'n'));
}

TEST(FilePathTest, idIsTheNameIdOfTheFullTextAndTheEmptyPathIsNotInvalid) {
  const FilePath path = FilePath::fromCString("Sound\\Music//Theme.WAV");
  // A path just built from text carries the marker in place of an id, and getNameId still has to
  // answer with the hash of the normalised full text.
  EXPECT_EQ(path.storedId(), FilePath::kIdNotComputed);
  EXPECT_EQ(path.getNameId(), NameId::fromCString("sound/music/theme.wav"));
  EXPECT_EQ(path.getNameId().value(), 0xcd89d31fu);
  // This is the plain hash of zero characters. NameId::fromCString("") gives the invalid id
  // 0xFFFFFFFF instead, so an empty path cannot be recognised by comparing with the invalid id.
  EXPECT_EQ(FilePath().getNameId().value(), 0xbd49d10du);
  EXPECT_EQ(text(path), "sound/music/theme.wav");
  EXPECT_EQ(narrow(path.toWideString()), "sound/music/theme.wav");
  NarrowString n;
  path.copyToNarrowString(n);
  EXPECT_STREQ(n.cStr(), "sound/music/theme.wav");
}

TEST(FilePathTest, pathsOfOneDirectoryShareOneCountedEntry) {
  // Declared outside the block so the entry can still be looked at after both paths are gone.
  const DirectoryEntry* entry = nullptr;
  {
    FilePath a = FilePath::fromCString("shared/dir/a.act");
    FilePath b = FilePath::fromCString("Shared\\Dir\\B.act");
    entry = a.directory();
    ASSERT_NE(entry, nullptr);
    // The two sources differ in case and separators, but both normalise to shared/dir/, so the
    // very same entry is expected and not just an equal text.
    EXPECT_EQ(b.directory(), entry);
    EXPECT_EQ(entry->userCount, 2);
    {
      FilePath copy(a);
      EXPECT_EQ(entry->userCount, 3);
      // Assigning a new text must release the old directory (3 back to 2) as well as take the new
      // one; a missed release would keep the entry in use forever.
      copy.assignCString("elsewhere/c.act");
      EXPECT_EQ(entry->userCount, 2);
      copy = b;
      EXPECT_EQ(entry->userCount, 3);
      // Assigning a path to itself must neither add a user nor drop one, so the count stays at 3.
      const FilePath& self = copy;
      copy = self;
      EXPECT_EQ(entry->userCount, 3);
    }
    EXPECT_EQ(entry->userCount, 2);
  }
  // entries stay in the pool with count 0
  EXPECT_EQ(DirectoryPool::instance().find("shared/dir/"), entry);
  // Reading through the raw pointer is only valid because dropping the last user does not free the
  // entry.
  EXPECT_EQ(entry->userCount, 0);
}

// The collision is asserted first: if the hash function changed, these texts would no longer
// collide and the remaining checks would prove nothing.
TEST(FilePathTest, collidingDirectoryHashesKeepTheirOwnTexts) {
  // two real directory texts with one name hash
  ASSERT_EQ(nameHashOfCString("dir97346/"), nameHashOfCString("dir99088/"));
  const FilePath first = FilePath::fromCString("dir97346/a.act");
  const FilePath second = FilePath::fromCString("dir99088/a.act");
  EXPECT_NE(first.directory(), second.directory());
  EXPECT_EQ(text(first), "dir97346/a.act");
  EXPECT_EQ(text(second), "dir99088/a.act");
  // The names are both a.act and the directory hashes agree, so equality cannot rest on the name
  // and the directory hash alone.
  EXPECT_FALSE(first == second);
  EXPECT_EQ(first.directory()->userCount, 1);
  EXPECT_EQ(second.directory()->userCount, 1);
}

TEST(FilePathTest, poolBucketsHoldCollidingEntriesApart) {
  DirectoryPool pool;
  // internWithHash takes the hash from the caller, so two arbitrary texts can be made to collide
  // and only the text comparison can separate them.
  const std::uint32_t sameHash = 0x1234abcdu;
  DirectoryEntry& first = pool.internWithHash("levels/one/", sameHash);
  DirectoryEntry& second = pool.internWithHash("levels/two/", sameHash);
  EXPECT_NE(&first, &second);
  EXPECT_STREQ(first.text.cStr(), "levels/one/");
  EXPECT_STREQ(second.text.cStr(), "levels/two/");
  // Interning a known text again returns the existing entry, which is why the total below is 2
  // after three calls.
  EXPECT_EQ(&pool.internWithHash("levels/one/", sameHash), &first);
  EXPECT_EQ(pool.entryCount(), 2u);
  EXPECT_EQ(DirectoryPool::bucketOf(0x00000100u), 0x01u);
  // Both results fit adding the two low bytes and keeping eight bits: 0xff + 0xff = 0x1fe leaves
  // 0xfe, where an exclusive or would give 0.
  EXPECT_EQ(DirectoryPool::bucketOf(0x0000ffffu), 0xfeu);
}

TEST(FilePathTest, removingUnusedEntriesKeepsThoseAPathUses) {
  DirectoryPool pool;
  DirectoryEntry& used = pool.internWithHash("levels/one/", 7u);
  // Shares its hash with the used entry, so the removal has to take out one of two colliding
  // entries and leave the other intact.
  pool.internWithHash("levels/two/", 7u);
  pool.internWithHash("levels/three/", 8u);
  // Set by hand in place of a path that uses the entry. No path will lower it again, so the test
  // does that itself at the end.
  used.userCount = 1;
  EXPECT_EQ(pool.removeUnused(), 2u);
  EXPECT_EQ(pool.entryCount(), 1u);
  EXPECT_EQ(pool.find("levels/two/"), nullptr);
  EXPECT_EQ(&pool.internWithHash("levels/one/", 7u), &used) << "the used entry stays where paths point";
  used.userCount = 0;
}

TEST(FilePathTest, changeExtensionRespectsTheNameWidth) {
  FilePath path = FilePath::fromCString("world/intro.isc");
  // Asking for the id before the change matters: the check below would catch an id that is kept
  // from the old name.
  const std::uint32_t oldId = path.getNameId().value();
  path.changeExtension(".ckd");
  EXPECT_STREQ(path.name(), "intro.ckd");
  EXPECT_NE(path.getNameId().value(), oldId);
  // An empty extension removes the dot too, whereas pathSetExtension below turns a.b into "a." and
  // keeps it.
  path.changeExtension("");
  EXPECT_STREQ(path.name(), "intro");

  // a 45-character name + ".ckd" would be 49 characters: the name stays without extension
  FilePath longOne = FilePath::fromCString(std::string(45, 'x').c_str());
  longOne.changeExtension("ckd");
  EXPECT_EQ(std::string(longOne.name()), std::string(45, 'x'));
  // 45 + 2 characters just fill the 47 allowed. Swapping .a for .ckd would need 49, so the old
  // extension goes and no new one is added.
  FilePath cut = FilePath::fromCString((std::string(45, 'x') + ".a").c_str());
  EXPECT_EQ(cut.nameLength(), 47u);
  cut.changeExtension("ckd");
  EXPECT_EQ(std::string(cut.name()), std::string(45, 'x'));
  // 43 characters plus .ckd make exactly 47, the longest result that still gets its extension.
  FilePath fits = FilePath::fromCString((std::string(43, 'y') + ".a").c_str());
  fits.changeExtension("ckd");
  EXPECT_EQ(std::string(fits.name()), std::string(43, 'y') + ".ckd");
}

TEST(FilePathTest, joiningStopsAtTheBufferWidth) {
  char buffer[FilePath::kTextBufferSize];
  const std::string dir(200, 'd');
  // 200 + 55 = 255 characters is the longest join accepted; one more, as in the 56-character name
  // below, fires the assertion.
  joinDirAndName(buffer, dir.c_str(), std::string(55, 'n').c_str());
  EXPECT_EQ(std::strlen(buffer), 255u);
  // Has to be alive before the failing call, so that the engine assertion reaches EXPECT_THROW as
  // an exception.
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(joinDirAndName(buffer, dir.c_str(), std::string(56, 'n').c_str()),
               TestSupport::AssertionFired);
}

TEST(FilePathTest, pathTextHelpers) {
  // The leading slash is dropped here, while FilePath keeps it and reports /abs/ for the same
  // text.
  EXPECT_EQ(narrow(pathGetDirectory(WideString(u"/abs/file"))), "abs/");
  EXPECT_EQ(narrow(pathGetDirectory(WideString(u"A\\B\\c.png"))), "a/b/");
  EXPECT_EQ(pathGetDirectory(WideString(u"file")).length(), 0u);
  // The base name ends at the first dot after the last separator, and unlike the other helpers
  // this one keeps the case, as Name below shows.
  EXPECT_EQ(narrow(pathGetBaseName(WideString(u"a/b.c.d"))), "b");
  EXPECT_EQ(narrow(pathGetBaseName(WideString(u"x\\Name.png"))), "Name");
  EXPECT_EQ(narrow(pathGetBaseName(WideString(u"file"))), "file");
  EXPECT_EQ(narrow(pathNormalized(WideString(u"A\\B/C"))), "a/b/c");
  EXPECT_EQ(narrow(cookedFileName(WideString(u"world/intro.isc"))), "world/intro.isc.ckd");

  struct Case {
    const char16_t* path;
    const char16_t* extension;
    const char* expected;
  };
  // The dot is searched in the whole text and not just in the file name, so dir.old/file is cut
  // inside its directory and becomes dir.ckd. The extension may come with or without its own dot.
  const Case cases[] = {
      {u"Level.ISC", u"ckd", "level.ckd"},  {u"Level.ISC", u".ckd", "level.ckd"},
      {u"dir.old/file", u"ckd", "dir.ckd"}, {u"noext", u"ckd", "noext.ckd"},
      {u"noext", u".ckd", "noext.ckd"},     {u"a.b", u"", "a."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    WideString path(c.path);
    pathSetExtension(path, WideString(c.extension));
    EXPECT_EQ(narrow(path), c.expected);
  }
  NarrowString n("Dir\\Level.ISC");
  narrowPathSetExtension(n, "ckd");
  EXPECT_STREQ(n.cStr(), "dir/level.ckd");
  // A null extension acts like an empty one: the old extension is cut but its dot remains.
  narrowPathSetExtension(n, nullptr);
  EXPECT_STREQ(n.cStr(), "dir/level.");
}

TEST(FilePathRecordTest, recordRoundTripsAndKeepsTheStoredId) {
  const FilePath path = FilePath::fromCString("world/intro.isc");
  MemoryArchive out;
  FilePath(path).serialize(out);
  FilePath bare = FilePath::fromCString("bare");
  bare.serialize(out);
  const unsigned char expectedBare[] = {0, 0, 0, 0, 0, 0, 0, 4, 'b', 'a', 'r', 'e'};
  // Each record is directory length, directory, name length, name and id. The first takes 4 + 6 +
  // 4 + 9 + 4 = 27 bytes, which is the offset of the second; that one has no directory bytes and
  // takes 16.
  ASSERT_EQ(out.getSize(), 4 + 6 + 4 + 9 + 4 + 12 + 4);
  EXPECT_EQ(std::memcmp(out.getData() + 27, expectedBare, sizeof expectedBare), 0);

  out.rewindForReading();
  // Starts with other contents, so a read that left the old directory or name in place would be
  // noticed.
  FilePath read = FilePath::fromCString("old/thing");
  read.serialize(out);
  EXPECT_FALSE(out.hasFailed());
  EXPECT_EQ(read, path);
  // The path was written without anyone asking for its id, so writing has to compute the id and
  // not store the marker.
  EXPECT_EQ(read.storedId(), path.getNameId().value());

  // the id is taken as stored, not recomputed
  const unsigned char odd[] = {0, 0, 0, 2, 'd', '/', 0, 0, 0, 1, 'n', 0xAA, 0xBB, 0xCC, 0xDD};
  MemoryArchive in(odd, sizeof odd, "odd.ckd");
  FilePath oddPath;
  oddPath.serialize(in);
  EXPECT_FALSE(in.hasFailed());
  EXPECT_EQ(oddPath.getNameId().value(), 0xAABBCCDDu);
  EXPECT_STREQ(oddPath.directoryText(), "d/");
}

TEST(FilePathRecordTest, overLongFieldsFailTheArchive) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Lengths and ids are stored with the highest byte first.
  auto u32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // Each field is checked alone and then the join: 210 + 46 = 256 is refused although both parts
  // are within their own limits. The explicit length 3 keeps the 0 byte, at which a plain literal
  // would end.
  const Case cases[] = {
      {"directory of 256 bytes", u32(256) + std::string(256, 'd') + u32(1) + "n" + u32(0)},
      {"name of 48 bytes", u32(0) + u32(48) + std::string(48, 'n') + u32(0)},
      {"truncated name", u32(0) + u32(10) + "abc"},
      {"name holding a 0 byte", u32(0) + u32(3) + std::string("a\0b", 3) + u32(0)},
      {"directory and name joined to 256 bytes",
       u32(210) + std::string(209, 'd') + "/" + u32(46) + std::string(46, 'n') + u32(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryArchive in(c.bytes.data(), c.bytes.size(), "paths.ckd");
    // Filled beforehand, because a failed read must leave the path empty, neither with its old
    // text nor with a half-read one.
    FilePath path = FilePath::fromCString("keep/me");
    path.serialize(in);
    EXPECT_TRUE(in.hasFailed());
    EXPECT_TRUE(path.isEmpty());
  }
  // the widest accepted fields (each at its own limit, joined below 256 bytes)
  const std::string widestDirectory = u32(255) + std::string(254, 'd') + "/" + u32(0) + u32(7);
  // 207 + 1 + 47 = 255, so the name is at its own limit and the join is too. The final 7 is just a
  // stored id.
  const std::string widestName =
      u32(208) + std::string(207, 'd') + "/" + u32(47) + std::string(47, 'n') + u32(7);
  for (const std::string& widest : {widestDirectory, widestName}) {
    MemoryArchive in(widest.data(), widest.size(), "paths.ckd");
    FilePath path;
    path.serialize(in);
    EXPECT_FALSE(in.hasFailed());
    EXPECT_EQ(path.directoryLength() + path.nameLength(), 255u);
    char text[FilePath::kTextBufferSize];
    path.toCString(text);
    EXPECT_EQ(std::strlen(text), 255u);
  }
}
