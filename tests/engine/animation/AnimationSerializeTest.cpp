// Animation data files: whole-file reading, the shared encodings, bounded
// reading of every format (a cut file fails whole and leaves nothing behind)
// and the check on paths carried by data.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AnimDataFolder.h"
#include "AnimTestData.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/animation/AnimationSerialize.h"

using AnimTestData::Bytes;
using AnimTestData::id;
using ORV::WideString;

namespace {

// Checks the animation data readers on bytes in memory and on files in a data folder. Valid bytes
// come from writeAnimDataBytes() and are then extended, cut short or stored under a given name,
// and each test looks at the returned error as well as at the object afterwards. The rule behind
// most of the tests is that a read succeeds completely or leaves the object empty. Path
// normalisation and the key-to-index table are tested on their own, without any file.
Bytes skeletonBytes() { return ORV::writeAnimDataBytes(*AnimTestData::makeSkeleton()); }

// Turns the result round: a DataError is true on failure, while this returns true on success. The
// error text is set only on failure, so after a success the string keeps what it held before. The
// file name is the same for each format and only serves to be found again in the message.
bool readBytes(ORV::AnimationSerialize& object, const Bytes& bytes, std::string* error = nullptr) {
  const Platform::DataError readError =
      ORV::readAnimDataBytes(object, bytes.data(), bytes.size(), "hero.skl.ckd", false);
  if (readError && error != nullptr) *error = readError.message();
  return !readError;
}

}  // namespace

TEST(AnimationSerializeTest, bytesAfterAValidObjectAreIgnored) {
  Bytes bytes = skeletonBytes();
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  ORV::AnimSkeleton skeleton;
  ASSERT_TRUE(readBytes(skeleton, bytes));
  EXPECT_EQ(skeleton.getBoneCount(), 3);
  // Eight different bytes, so a swapped or shortened 64-bit value would not compare equal.
  EXPECT_EQ(skeleton.m_storedValue, 0x0102030405060708ull);
}

// Every cut of a valid file of each format fails whole: the read stops at the
// end of the data, the error names the file and the byte, and the object is
// left empty (a half-read object is never used).
TEST(AnimationSerializeTest, everyCutOfEveryFormatFailsWholeAndLeavesTheObjectEmpty) {
  AnimTestData::DataFolder quiet;
  ORV::AnimationDependenciesMap map;
  map.m_directories[id("anims/")] = WideString::fromCString("anims/");
  ORV::AnimDependencyEntry entry;
  entry.m_skeleton = {id("anims/"), WideString::fromCString("hero.skl")};
  entry.m_textures = {{id("anims/"), WideString::fromCString("hero.png")}};
  // One bank for the one texture; with unequal lists the map would be refused even uncut.
  entry.m_patchBanks = {{id("anims/"), WideString::fromCString("hero.pbk")}};
  entry.m_found = 1;
  map.m_entries[id("run")] = entry;

  struct Case {
    const char* name;
    Bytes bytes;
    std::function<std::unique_ptr<ORV::AnimationSerialize>()> make;
    // Casts without a check, so make and isEmpty in one row must name the same type.
    std::function<bool(const ORV::AnimationSerialize&)> isEmpty;
  };
  const Case cases[] = {
      {"skeleton", skeletonBytes(), [] { return std::make_unique<ORV::AnimSkeleton>(); },
       [](const ORV::AnimationSerialize& o) {
         auto& s = static_cast<const ORV::AnimSkeleton&>(o);
         return s.m_bones.empty() && s.getPolylineBank() == nullptr;
       }},
      {"track", ORV::writeAnimDataBytes(*AnimTestData::makeTrack()),
       [] { return std::make_unique<ORV::AnimTrack>(); },
       [](const ORV::AnimationSerialize& o) {
         auto& t = static_cast<const ORV::AnimTrack&>(o);
         return t.m_eventFrames.empty() && t.m_keys.empty() && t.m_patchBankNames.empty();
       }},
      {"patch bank", ORV::writeAnimDataBytes(*AnimTestData::makeBank()),
       [] { return std::make_unique<ORV::AnimPatchBank>(); },
       [](const ORV::AnimationSerialize& o) {
         return static_cast<const ORV::AnimPatchBank&>(o).m_templates.empty();
       }},
      {"dependency map", ORV::writeAnimDataBytes(map),
       [] { return std::make_unique<ORV::AnimationDependenciesMap>(); },
       [](const ORV::AnimationSerialize& o) {
         return static_cast<const ORV::AnimationDependenciesMap&>(o).m_entries.empty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole bytes must read first; otherwise the failures below could come from a bad sample
    // instead of from the cut.
    ASSERT_TRUE(readBytes(*c.make(), c.bytes));
    // Runs from no bytes at all up to one byte short: a 10-byte sample is tried at lengths 0 to 9.
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      // A new object for each cut, so nothing left by an earlier attempt can hide or cause a
      // failure.
      auto object = c.make();
      std::string error;
      ASSERT_FALSE(readBytes(*object, Bytes(c.bytes.begin(), c.bytes.begin() + std::ptrdiff_t(cut)), &error));
      // rfind() with position 0 matches only at the start, so this tests the beginning of the
      // message.
      EXPECT_EQ(error.rfind("hero.skl.ckd: at byte ", 0), 0u) << error;
      EXPECT_TRUE(c.isEmpty(*object));
    }
  }
}

TEST(AnimationSerializeTest, aTableShorterInValuesThanKeysAnswersMinusOneForTheRest) {
  ORV::NameIdIndexTable table;
  // "a" stands at positions 0 and 2, but only position 0 has a value. Finding 4 shows that the
  // later duplicate does not win; "b" at position 1 is known but has no value, and "c" is not a
  // key, and both answer -1.
  table.keys = {id("a"), id("b"), id("a")};
  table.values = {4};
  EXPECT_EQ(table.find(id("a")), 4);
  EXPECT_EQ(table.find(id("b")), -1);
  EXPECT_EQ(table.find(id("c")), -1);
}

TEST(AnimationSerializeTest, pathsCarriedByDataAreNormalisedAndKeptUnderTheDataRoot) {
  struct Case {
    const char* in;
    bool asDirectory;
    const char* out;  // null: refused
  };
  // Needs a name of its own: the table keeps just the c_str() pointer, which has to stay valid
  // through the loop.
  const std::string longName(260, 'a');
  // Accepted paths come out in lower case with forward slashes, and empty and "." parts are
  // dropped. A ".." is refused even where the path would stay inside the root, as in "anims\..\x".
  // Drive letters, leading slashes, control characters and the 260-letter name are refused too.
  const Case cases[] = {
      {"Anims\\Hero\\Hero.SKL", false, "anims/hero/hero.skl"},
      {"anims//./hero/", true, "anims/hero/"},
      {"", true, ""},
      {"hero.skl", false, "hero.skl"},
      {"../secret.skl", false, nullptr},
      {"anims/../../etc/passwd", false, nullptr},
      {"anims\\..\\x", false, nullptr},
      {"/etc/passwd", false, nullptr},
      {"\\\\server\\share", false, nullptr},
      {"c:/windows/x.skl", false, nullptr},
      {"anims/\x01.skl", false, nullptr},
      {longName.c_str(), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    WideString path = WideString::fromCString(c.in);
    const bool accepted = ORV::normalizeAnimDataPath(path, c.asDirectory);
    ASSERT_EQ(accepted, c.out != nullptr);
    if (accepted) {
      EXPECT_EQ(std::string(path.toNewCString().get()), c.out);
    }
  }
}

// ---- files ------------------------------------------------------------------------------------

TEST(AnimationDataFileTest, aFileIsReadExactlyByItsName) {
  AnimTestData::DataFolder data;
  data.write("hero.skl.ckd", skeletonBytes());
  ORV::AnimSkeleton skeleton;
  // loadAnimDataFile() does not add ".ckd" itself, so the name without it is missing although the
  // cooked file exists.
  EXPECT_TRUE(
      ORV::loadAnimDataFile(skeleton, WideString::fromCString("anims/hero.skl"), true, false).isMissing());
  EXPECT_FALSE(ORV::loadAnimDataFile(skeleton, WideString::fromCString("anims/hero.skl.ckd"), true, false));
  EXPECT_EQ(skeleton.getBoneCount(), 3);
}

TEST(AnimationDataFileTest, missingAndEmptyFilesAnswerFalseWithTheWarningOnlyForARequiredFile) {
  AnimTestData::DataFolder data;
  data.write("empty.skl.ckd", {});
  struct Case {
    const char* path;
    bool mustExist;
    bool warned;
    Platform::DataError::Kind kind;
  };
  // A file of zero bytes exists and so counts as damaged, without the warning. The "Empty File"
  // text appears only when a required file is missing.
  const Case cases[] = {
      {"empty.skl.ckd", true, false, Platform::DataError::Kind::Damaged},
      {"none.skl.ckd", true, true, Platform::DataError::Kind::Missing},
      {"none.skl.ckd", false, false, Platform::DataError::Kind::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ORV::AnimSkeleton skeleton;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ORV::loadAnimDataFile(skeleton, WideString::fromCString(c.path), c.mustExist, false).kind,
              c.kind);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("WARNING : Empty File !") != std::string::npos, c.warned) << out;
  }
}

TEST(AnimationDataFileTest, aDamagedFileIsRefusedWithItsNameAndByte) {
  AnimTestData::DataFolder data;
  Bytes bytes = skeletonBytes();
  // Takes away only the last three bytes, so the read gets nearly to the end before it fails, and
  // still no bone may remain.
  bytes.resize(bytes.size() - 3);
  data.write("hero.skl.ckd", bytes);
  ORV::AnimSkeleton skeleton;
  // Given the path without ".ckd"; unlike loadAnimDataFile(), this call adds the ending, as the
  // name in the error message shows.
  const Platform::DataError error = ORV::readCookedAnimData(
      skeleton, WideString::fromCString("anims/hero.skl"), WideString::fromCString("PC"), 1);
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(error.message().rfind("anims/hero.skl.ckd: at byte ", 0), 0u) << error.message();
  EXPECT_EQ(skeleton.getBoneCount(), 0);
}
