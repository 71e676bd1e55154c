// The binary serializer: byte-exact encoding of every field kind, reading back,
// and bounded reading of damaged data.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SerializerTestSupport.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/NarrowString.h"
#include "engine/core/ScenePath.h"
#include "engine/core/SerializeContainers.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/WideString.h"

using namespace SerializerTest;
using ORV::CSerializerObject;

namespace {

// One field kind: the same visitor function writes the value and reads it back.
struct FieldCase {
  std::string name;
  std::string hex;
  std::function<Bytes()> write;
  /// Reads the bytes and writes what was read again.
  std::function<Bytes(Reader&)> readAndRewrite;
};

// Hides the type T behind closures, so fields of different types fit in one table. fn writes the
// value, reads it back and writes what was read, so a mismatch between the two directions shows up
// as different bytes.
template <class T, class Fn>
FieldCase fieldCase(std::string name, T value, std::string expectedHex, Fn fn) {
  FieldCase c;
  c.name = std::move(name);
  c.hex = std::move(expectedHex);
  c.write = [value, fn] {
    T v = value;
    return writeWith([&](CSerializerObject& s) { fn(s, v); });
  };
  c.readAndRewrite = [fn](Reader& reader) {
    // Starts out zero or empty, so for the other values the right bytes can only come from the
    // reader.
    T v{};
    fn(reader.serializer, v);
    return writeWith([&](CSerializerObject& s) { fn(s, v); });
  };
  return c;
}

// The expected bytes are spelled out, with only the path ids computed, so a change of format is
// noticed even if writing and reading change together.
std::vector<FieldCase> fieldCases() {
  using ORV::NameId;
  std::vector<FieldCase> cases;
  cases.push_back(fieldCase("u8", std::uint8_t(0xAB), "AB",
                            [](CSerializerObject& s, std::uint8_t& v) { s.serializeU8("v", v); }));
  cases.push_back(
      fieldCase("char", 'z', "7A", [](CSerializerObject& s, char& v) { s.serializeChar("v", v); }));
  cases.push_back(fieldCase("i16", std::int16_t(-2), "FF FE",
                            [](CSerializerObject& s, std::int16_t& v) { s.serializeI16("v", v); }));
  cases.push_back(fieldCase("i32", std::int32_t(-2), "FF FF FF FE",
                            [](CSerializerObject& s, std::int32_t& v) { s.serializeI32("v", v); }));
  cases.push_back(fieldCase("u32", std::uint32_t(0x01020304), "01 02 03 04",
                            [](CSerializerObject& s, std::uint32_t& v) { s.serializeU32("v", v); }));
  cases.push_back(fieldCase("u32 alias", std::uint32_t(7), "00 00 00 07",
                            [](CSerializerObject& s, std::uint32_t& v) { s.serializeU32Alias("v", v); }));
  cases.push_back(
      fieldCase("f32", 1.0f, "3F 80 00 00", [](CSerializerObject& s, float& v) { s.serializeF32("v", v); }));
  // The bytes are those of the plain float -2, so the angle is neither converted nor wrapped into
  // another range.
  cases.push_back(fieldCase("angle", -2.0f, "C0 00 00 00",
                            [](CSerializerObject& s, float& v) { s.serializeAngle("v", v); }));
  cases.push_back(fieldCase("volume", 0.5f, "3F 00 00 00",
                            [](CSerializerObject& s, float& v) { s.serializeVolume("v", v); }));
  cases.push_back(fieldCase("64", std::int64_t(-2), "FF FF FF FF FF FF FF FE",
                            [](CSerializerObject& s, std::int64_t& v) { s.serialize64("v", v); }));
  cases.push_back(fieldCase("u64", std::uint64_t(0x0102030405060708ull), "01 02 03 04 05 06 07 08",
                            [](CSerializerObject& s, std::uint64_t& v) { s.serializeU64("v", v); }));
  // A 64-bit value in memory but only four bytes in the stream, unlike the u64 above.
  cases.push_back(fieldCase("size", std::uint64_t(5), "00 00 00 05",
                            [](CSerializerObject& s, std::uint64_t& v) { s.serializeSize("v", v); }));
  cases.push_back(
      fieldCase("bool", true, "01", [](CSerializerObject& s, bool& v) { s.serializeBool("v", v); }));
  cases.push_back(fieldCase("enum", std::int32_t(3), "00 00 00 03",
                            [](CSerializerObject& s, std::int32_t& v) { ORV::serializeEnum(s, "v", v); }));
  cases.push_back(fieldCase("name id", NameId::fromCString("Actor"), "97 CA 62 8B",
                            [](CSerializerObject& s, NameId& v) { s.serializeNameId("v", v); }));
  cases.push_back(fieldCase("invalid name id", NameId(), "FF FF FF FF",
                            [](CSerializerObject& s, NameId& v) { s.serializeNameId("v", v); }));
  cases.push_back(fieldCase("vector2", ORV::Vector2(1.0f, -2.0f), "3F 80 00 00 C0 00 00 00",
                            [](CSerializerObject& s, ORV::Vector2& v) { s.serializeVector2("v", v); }));
  cases.push_back(fieldCase("vector3", ORV::Vector3(1.0f, -2.0f, 0.5f), "3F 80 00 00 C0 00 00 00 3F 00 00 00",
                            [](CSerializerObject& s, ORV::Vector3& v) { s.serializeVector3("v", v); }));
  cases.push_back(fieldCase("colour", ORV::ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f),
                            "3F 80 00 00 3F 00 00 00 00 00 00 00 3F 80 00 00",
                            [](CSerializerObject& s, ORV::ColorRGBA& v) { s.serializeColor("v", v); }));
  cases.push_back(fieldCase("empty wide string", ORV::WideString(), "00 00 00 00",
                            [](CSerializerObject& s, ORV::WideString& v) { s.serializeWideString("v", v); }));
  // The length counts 16-bit units, not bytes: 3 is followed by 6 bytes, each unit with its high
  // byte first.
  cases.push_back(fieldCase("wide string", ORV::WideString(u"A\u00e9\u20ac"), "00 00 00 03 00 41 00 E9 20 AC",
                            [](CSerializerObject& s, ORV::WideString& v) { s.serializeWideString("v", v); }));
  cases.push_back(
      fieldCase("narrow string", ORV::NarrowString("ab"), "00 00 00 02 61 62",
                [](CSerializerObject& s, ORV::NarrowString& v) { s.serializeNarrowString("v", v); }));
  cases.push_back(fieldCase("std string", std::string("ab"), "00 00 00 02 61 62",
                            [](CSerializerObject& s, std::string& v) { s.serializeStdString("v", v); }));
  // A missing directory is still written, as a length of 0. The name follows with its own length
  // of 9, and the id comes last.
  cases.push_back(fieldCase(
      "path without directory", ORV::FilePath::fromCString("theme.wav"),
      "00 00 00 00 00 00 00 09 74 68 65 6D 65 2E 77 61 76 " + hex32(NameId::fromCString("theme.wav").value()),
      [](CSerializerObject& s, ORV::FilePath& v) { s.serializeFilePath("v", v); }));
  // The path is normalised when it is built: a backslash becomes a slash, the double slash a
  // single one and capitals small letters. So 12 bytes of sound/music/ and 9 of theme.wav are
  // written, and the id is the hash of that joined text.
  cases.push_back(
      fieldCase("path with directory", ORV::FilePath::fromCString("Sound\\Music//Theme.WAV"),
                "00 00 00 0C 73 6F 75 6E 64 2F 6D 75 73 69 63 2F 00 00 00 09 74 68 65 6D 65 2E 77 61 76 " +
                    hex32(NameId::fromCString("sound/music/theme.wav").value()),
                [](CSerializerObject& s, ORV::FilePath& v) { s.serializeFilePath("v", v); }));
  ORV::ScenePath scenePath;
  // Goes into the stream as its printed text with the bars: 2 + 1 + 4 + 1 + 4 = 12 bytes.
  scenePath.parse("..|room|door");
  cases.push_back(fieldCase("scene path", scenePath, "00 00 00 0C 2E 2E 7C 72 6F 6F 6D 7C 64 6F 6F 72",
                            [](CSerializerObject& s, ORV::ScenePath& v) { s.serializeScenePath("v", v); }));
  return cases;
}

}  // namespace

TEST(SerializerTest, writesEveryFieldKindBigEndianAndReadsItBack) {
  for (const FieldCase& c : fieldCases()) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.write();
    EXPECT_EQ(hex(bytes), c.hex);
    Reader reader(bytes);
    // Comparing bytes after the round trip works for each field type without asking it for an
    // equality operator.
    EXPECT_EQ(hex(c.readAndRewrite(reader)), c.hex);
    EXPECT_FALSE(reader.serializer.hasFailed()) << reader.serializer.getError();
    // Reading too few or too many bytes would shift the fields that come after, even if this value
    // were right.
    EXPECT_EQ(reader.archive.getCursor(), std::int32_t(bytes.size()));
  }
}

TEST(SerializerTest, everyTruncationOfAFieldFailsWithinTheData) {
  for (const FieldCase& c : fieldCases()) {
    Bytes bytes = c.write();
    // Stops one short of the full size, which would read without an error. Cut 0 is an empty
    // stream; for a string, cuts up to 3 break the length and later ones the text.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(c.name + " cut at " + std::to_string(cut));
      Reader reader(Bytes(bytes.begin(), bytes.begin() + cut));
      c.readAndRewrite(reader);
      EXPECT_TRUE(reader.serializer.hasFailed());
      // The cursor may stop before the cut but must not go past the data.
      EXPECT_LE(reader.archive.getCursor(), std::int32_t(cut));
      EXPECT_NE(reader.serializer.getError().find("fixture.ckd: at byte "), std::string::npos)
          << reader.serializer.getError();
    }
  }
}

TEST(SerializerTest, readFilePathKeepsTheStoredIdAndSharesTheDirectory) {
  // The id is taken as stored, not recomputed: data files carry it.
  Bytes bytes = fromHex("00 00 00 04 61 62 63 2F 00 00 00 01 78 12 34 56 78");
  Reader reader(bytes);
  ORV::FilePath path;
  reader.serializer.serializeFilePath("p", path);
  ASSERT_FALSE(reader.serializer.hasFailed());
  EXPECT_STREQ(path.directoryText(), "abc/");
  EXPECT_STREQ(path.name(), "x");
  EXPECT_EQ(path.getNameId().value(), 0x12345678u);
  // A path built separately, with another name, gives the same directory(), so reading uses the
  // shared directory and not a private copy of its text.
  EXPECT_EQ(path.directory(), ORV::FilePath::fromCString("abc/y").directory());
}

TEST(SerializerTest, refusesAPathRecordWhoseJoinedTextDoesNotFitAPathBuffer) {
  // Each field is within its own limit, but directory + name would overrun the
  // 256-byte text buffer every user of the path writes it into.
  auto record = [](std::uint32_t dirLength, std::uint32_t nameLength) {
    // The directory length is stored in two bytes, the name length in only one, so nameLength must
    // stay below 256. dirLength counts the closing slash, hence dirLength - 1 letters and a
    // minimum of 1.
    Bytes bytes = {0, 0, std::uint8_t(dirLength >> 8), std::uint8_t(dirLength)};
    bytes.insert(bytes.end(), dirLength - 1, 'd');
    bytes.push_back('/');
    bytes.insert(bytes.end(), {0, 0, 0, std::uint8_t(nameLength)});
    bytes.insert(bytes.end(), nameLength, 'n');
    bytes.insert(bytes.end(), {0x12, 0x34, 0x56, 0x78});
    return bytes;
  };
  {
    // 250 + 6 = 256 characters leave no room for the terminating zero in 256 bytes.
    Reader reader(record(250, 6));
    ORV::FilePath path;
    reader.serializer.serializeFilePath("p", path);
    EXPECT_TRUE(reader.serializer.hasFailed());
    EXPECT_NE(reader.serializer.getError().find("256"), std::string::npos) << reader.serializer.getError();
    // A refused record leaves the path empty, not half filled with the directory.
    EXPECT_EQ(path.directoryLength() + path.nameLength(), 0u);
  }
  {
    // One character fewer: 250 + 5 = 255 plus the terminating zero fills the buffer exactly, so
    // this is the longest joined text that is accepted.
    Reader reader(record(250, 5));
    ORV::FilePath path;
    reader.serializer.serializeFilePath("p", path);
    ASSERT_FALSE(reader.serializer.hasFailed());
    char text[ORV::FilePath::kTextBufferSize];
    path.toCString(text);
    EXPECT_EQ(std::strlen(text), 255u);
  }
}

TEST(SerializerTest, boolReadsAnyNonZeroByteAsTrue) {
  Reader reader(fromHex("00 02"));
  // Both variables start as the opposite of what is expected, so a read that changes nothing is
  // noticed.
  bool a = true;
  bool b = false;
  reader.serializer.serializeBool("a", a);
  reader.serializer.serializeBool("b", b);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
}

TEST(SerializerTest, refusesLengthsAndCountsTheDataCannotHold) {
  struct Case {
    const char* name;
    const char* hex;
    std::function<void(CSerializerObject&)> read;
    const char* messagePart;
  };
  const Case cases[] = {
      {"narrow string longer than the data", "FF FF FF F0 61 62",
       [](CSerializerObject& s) {
         ORV::NarrowString v;
         s.serializeNarrowString("v", v);
       },
       "that fits in the"},
      {"wide string of 3 units over 4 bytes", "00 00 00 03 00 41 00 42",
       [](CSerializerObject& s) {
         // 3 units need 6 bytes. Comparing the count with the 4 bytes left without doubling it
         // would let this pass.
         ORV::WideString v;
         s.serializeWideString("v", v);
       },
       "that fits in the"},
      {"path name of 48 bytes", "00 00 00 00 00 00 00 30",
       [](CSerializerObject& s) {
         // 48 is one above the limit. No name bytes follow the length, so this message also shows
         // that the limit is checked before the data left.
         ORV::FilePath v;
         s.serializeFilePath("v", v);
       },
       "path name of at most 47 bytes, found 48"},
      {"path directory of 256 bytes", "00 00 01 00",
       [](CSerializerObject& s) {
         ORV::FilePath v;
         s.serializeFilePath("v", v);
       },
       "path directory of at most 255 bytes, found 256"},
      {"name-id list of 2^31 elements", "80 00 00 00 00 00 00 01",
       [](CSerializerObject& s) {
         // 2^31 elements of 4 bytes are 2^33 bytes, which is 0 in 32-bit arithmetic, so a size
         // worked out in 32 bits would seem to fit. The list has to stay empty.
         std::vector<ORV::NameId> v;
         ORV::serializeNameIdVector(s, "ids", v);
         EXPECT_TRUE(v.empty());
       },
       "a count of ids that fits in the 4 bytes left, found 2147483648"},
      {"name-id list one element short", "00 00 00 02 00 00 00 01",
       [](CSerializerObject& s) {
         // Two ids need 8 bytes and 4 are left. The error names the count, so the list is refused
         // as a whole and not at its second element.
         std::vector<ORV::NameId> v;
         ORV::serializeNameIdVector(s, "ids", v);
       },
       "a count of ids that fits in the 4 bytes left, found 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(fromHex(c.hex));
    c.read(reader.serializer);
    EXPECT_TRUE(reader.serializer.hasFailed());
    EXPECT_NE(reader.serializer.getError().find("fixture.ckd"), std::string::npos)
        << reader.serializer.getError();
    EXPECT_NE(reader.serializer.getError().find(c.messagePart), std::string::npos)
        << reader.serializer.getError();
  }
}

TEST(SerializerTest, aFailedStreamReadsZerosAndKeepsTheFirstError) {
  Reader reader(fromHex("00 00 00 01 AA"));
  std::uint32_t a = 0;
  // b and c start non-zero to show that a failed read stores 0 and does not leave the old value.
  std::uint32_t b = 0xFFFFFFFF;
  std::uint8_t c = 0xFF;
  reader.serializer.serializeU32("a", a);
  // Needs 4 bytes where only AA is left, so the stream fails here.
  reader.serializer.serializeU32("b", b);
  // Saved before the next read, to show that reading on does not replace the message.
  std::string firstError = reader.serializer.getError();
  reader.serializer.serializeU8("c", c);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 0u);
  // the byte that was there is not read once the stream failed
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(reader.serializer.getError(), firstError);
  EXPECT_EQ(
      firstError,
      "fixture.ckd: at byte 4: expected a 4-byte value (4 bytes), found the end of the data, 1 bytes left");
  // The same error in separate fields, reached through the archive. The offset is where the
  // failing field starts, 4, not the end of the data at 5.
  const Platform::DataError& error = reader.serializer.getArchive()->getDataError();
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(error.file, "fixture.ckd");
  EXPECT_EQ(error.offset, 4u);
}
