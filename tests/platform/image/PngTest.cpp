/*
 * Checks the PNG encoder and decoder through memory buffers and files: pixels survive a round
 * trip, grey and RGB sources come out as opaque RGBA, and damaged input gives an error that names
 * its source and leaves an empty picture. The decoder's hand-made inputs come from makePng, which
 * assembles a file chunk by chunk, so that a header can claim a size its data does not have. The
 * tests then cut or alter those bytes at offsets that follow from the PNG layout. Tests that need
 * files put them in a temporary folder of their own.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/Png.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace {

// ---- a minimal PNG writer, so the tests can make files libpng would never write ----

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG stores its integers: 1000 becomes 00 00 03 E8.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data, so those two go
// through one body buffer. `type` must have at least four characters, since exactly four are
// copied without looking for an end.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  putU32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  putU32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// colourType 0 = grey, 2 = RGB, 6 = RGBA; bit depth 8. `rows` are raw scanlines without filter bytes.
std::vector<uint8_t> makePng(uint32_t width, uint32_t height, uint8_t colourType,
                             const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  putU32(ihdr, width);
  putU32(ihdr, height);
  // Bit depth, colour type, then the compression, filter and interlace methods, all zero. With the
  // two sizes this makes the 13 bytes of IHDR that the tests' offsets count on.
  ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
  putChunk(png, "IHDR", ihdr);
  std::vector<uint8_t> raw;
  // The rows are not checked against width and height, so a caller can claim 100000 x 100000 and
  // pass no rows at all.
  for (const auto& row : rows) {
    // Filter type 0 means the row's bytes are stored unchanged; PNG wants a filter byte before
    // each scanline.
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // compressBound gives the worst case; compress then overwrites packedSize with the real length,
  // and the buffer is trimmed to it so that no spare bytes land in IDAT.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  return png;
}

Platform::RgbaImage sampleImage() {
  // 3 x 2 with distinct colours and alphas, so a swapped channel or a flipped row shows.
  Platform::RgbaImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = {255, 0,  0,  255, 0,  255, 0,  128, 0,   0,   255, 0,
                  10,  20, 30, 40,  50, 60,  70, 80,  255, 255, 255, 255};
  return image;
}

}  // namespace

TEST(PngTest, encodeThenDecodeGivesTheSamePixels) {
  const Platform::RgbaImage image = sampleImage();
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Platform::encodePng(image.pixels.data(), image.width, image.height, bytes, error)) << error;

  Platform::RgbaImage decoded;
  const Platform::DataError decodeError =
      Platform::decodePng(bytes.data(), bytes.size(), "<memory>", decoded);
  ASSERT_FALSE(decodeError) << decodeError.message();
  EXPECT_EQ(decoded.width, 3u);
  EXPECT_EQ(decoded.height, 2u);
  EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(PngTest, fileRoundTripLeavesNoTemporaryFile) {
  TestSupport::TempDir dir;
  const std::string path = dir.file("shot.png").string();
  const Platform::RgbaImage image = sampleImage();
  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(path, image, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  Platform::RgbaImage decoded;
  ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(path, decoded)));
  EXPECT_EQ(decoded.pixels, image.pixels);

  // A folder that does not exist: the error names the file.
  const std::string badPath = dir.file("missing/shot.png").string();
  EXPECT_FALSE(Platform::encodePngFile(badPath, image, error));
  EXPECT_NE(error.find(badPath), std::string::npos) << error;
}

TEST(PngTest, greyAndRgbFilesBecomeOpaqueRgba) {
  Platform::RgbaImage decoded;
  const auto grey = makePng(2, 1, 0, {{0, 200}});
  ASSERT_TRUE(TestSupport::wasRead(Platform::decodePng(grey.data(), grey.size(), "grey", decoded)));
  EXPECT_EQ(decoded.pixels, (std::vector<uint8_t>{0, 0, 0, 255, 200, 200, 200, 255}));

  const auto rgb = makePng(1, 2, 2, {{1, 2, 3}, {4, 5, 6}});
  ASSERT_TRUE(TestSupport::wasRead(Platform::decodePng(rgb.data(), rgb.size(), "rgb", decoded)));
  EXPECT_EQ(decoded.pixels, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(PngTest, badDataFailsWithAMessageNamingTheSource) {
  const auto good = makePng(2, 2, 6, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}});
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  // Changes one byte in a copy; XOR with a non-zero mask alters the byte whatever it held.
  auto corruptAt = [&](size_t at) {
    auto bytes = good;
    bytes[at] ^= 0x5a;
    return bytes;
  };
  // IDAT payload starts after the signature (8), the IHDR chunk (25) and IDAT's length and type (8).
  const size_t idatData = 8 + 25 + 8;

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // A cut at 20 ends after the width and before the height. Byte 28 is the last of IHDR's data (16
  // to 28), so the stored CRC at 29 to 32 stops matching. Byte 43 lies just past the two-byte zlib
  // header at 41, inside the compressed pixels.
  const Case cases[] = {
      {"empty", {}},
      {"short", cut(5)},
      {"wrong signature", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"signature only", cut(8)},
      {"header cut", cut(20)},
      {"no image data", cut(8 + 25)},
      {"image data cut", cut(idatData + 4)},
      {"header checksum wrong", corruptAt(8 + 20)},
      {"image data garbled", corruptAt(idatData + 2)},
      {"absurd size", makePng(100000, 100000, 6, {})},
      {"zero width", makePng(0, 4, 6, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::RgbaImage decoded;
    const Platform::DataError error =
        Platform::decodePng(c.bytes.data(), c.bytes.size(), "level.png", decoded);
    EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
    EXPECT_EQ(error.file, "level.png");
    EXPECT_FALSE(error.expected.empty());
    EXPECT_EQ(error.message().rfind("level.png: ", 0), 0u) << error.message();
    EXPECT_TRUE(decoded.isEmpty());
    EXPECT_TRUE(decoded.pixels.empty());
  }
}

TEST(PngTest, missingOrNonPngFileFailsNamingTheFile) {
  TestSupport::TempDir dir;
  Platform::RgbaImage decoded;
  const std::string missing = dir.file("nothing.png").string();
  Platform::DataError error = Platform::decodePngFile(missing, decoded);
  EXPECT_TRUE(error.isMissing());
  EXPECT_EQ(error.file, missing);

  // a folder of that name exists but is no readable picture: not "missing"
  std::filesystem::create_directories(dir.file("folder.png"));
  error = Platform::decodePngFile(dir.file("folder.png").string(), decoded);
  EXPECT_TRUE(error);
  EXPECT_FALSE(error.isMissing());

  const std::string text = dir.write("notes.png", "just some text, not a picture").string();
  error = Platform::decodePngFile(text, decoded);
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(error.offset, 0u);
  EXPECT_NE(error.message().find(text), std::string::npos) << error.message();
}

TEST(PngTest, theCallersStorageTakesThePixelsWhenLargeEnough) {
  const auto png = makePng(2, 1, 6, {{1, 2, 3, 4, 5, 6, 7, 8}});
  Platform::RgbaImage decoded;
  // Two RGBA pixels need 8 bytes, so 64 leave room and the decoder can fill the buffer in place.
  // An unchanged data() pointer afterwards shows that the vector kept its buffer.
  decoded.pixels.reserve(64);
  const uint8_t* storage = decoded.pixels.data();
  ASSERT_TRUE(TestSupport::wasRead(Platform::decodePng(png.data(), png.size(), "two", decoded)));
  EXPECT_EQ(decoded.pixels.data(), storage);
  EXPECT_EQ(decoded.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // too small: the pixels get storage of their own; a failure leaves the picture empty
  ASSERT_TRUE(TestSupport::wasRead(Platform::decodePng(png.data(), png.size(), "two", decoded)));
  decoded.pixels.shrink_to_fit();
  // Five bytes do not even hold the 8-byte signature, and the pixels of the earlier decode must
  // not survive the failure.
  EXPECT_TRUE(Platform::decodePng(png.data(), 5, "cut", decoded));
  EXPECT_TRUE(decoded.isEmpty());
  EXPECT_TRUE(decoded.pixels.empty());
}

// Each file goes through both readPngFileSize and decodePngFile. Where the size cannot be read,
// both must give the same message; where it can, only the size is checked, because the decode may
// still fail later, as with the garbled pixels.
TEST(PngTest, theSizeIsReadWithTheHeaderFaultsADecodeFinds) {
  TestSupport::TempDir dir;
  const auto good = makePng(3, 2, 6, {std::vector<uint8_t>(12, 7), std::vector<uint8_t>(12, 9)});
  const auto file = [&](const char* name, const std::vector<uint8_t>& bytes) {
    return dir.write(name, std::string(bytes.begin(), bytes.end())).string();
  };
  auto garbled = good;
  garbled[8 + 25 + 8 + 2] ^= 0x5a;
  // a text chunk between the header and the pixels; and one that runs past the file's end
  std::vector<uint8_t> texted(good.begin(), good.begin() + 8 + 25);
  // A tEXt chunk holds a keyword, a zero byte and the text. The zero is added as a char, since
  // inside a literal it would end the string early.
  const std::string comment = std::string("Comment") + '\0' + "hi";
  putChunk(texted, "tEXt", std::vector<uint8_t>(comment.begin(), comment.end()));
  texted.insert(texted.end(), good.begin() + 8 + 25, good.end());
  std::vector<uint8_t> overlong(good.begin(), good.begin() + 8 + 25);
  // Declares 1000 bytes of data, but only two, 'a' and 'b', follow the type.
  putU32(overlong, 1000);
  overlong.insert(overlong.end(), {'t', 'E', 'X', 't', 'a', 'b'});
  struct Case {
    const char* name;
    std::string path;
    bool sizeRead;
  };
  const Case cases[] = {
      {"whole", file("whole.png", good), true},
      {"missing", dir.file("absent.png").string(), false},
      {"not a picture", dir.write("notes.png", "just text").string(), false},
      {"header cut", file("cut.png", std::vector<uint8_t>(good.begin(), good.begin() + 20)), false},
      {"absurd size", file("huge.png", makePng(100000, 100000, 6, {})), false},
      {"text before the pixels", file("texted.png", texted), true},
      {"a chunk past the end", file("overlong.png", overlong), false},
      // only a decode finds a fault in the pixels
      {"pixels garbled", file("garbled.png", garbled), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start values that no case expects, so the zero width checked after a failure must have been
    // written by the call.
    uint32_t width = 99, height = 99;
    const Platform::DataError sizeError = Platform::readPngFileSize(c.path, width, height);
    Platform::RgbaImage decoded;
    const Platform::DataError decodeError = Platform::decodePngFile(c.path, decoded);
    EXPECT_EQ(!sizeError, c.sizeRead) << sizeError.message();
    if (c.sizeRead) {
      EXPECT_EQ(width, 3u);
      EXPECT_EQ(height, 2u);
    } else {
      EXPECT_EQ(sizeError.message(), decodeError.message());
      EXPECT_EQ(width, 0u);
    }
  }
  // a side above the one asked for is refused as the decode refuses it
  uint32_t width = 0, height = 0;
  // whole.png is 3 wide, so a limit of 2 refuses it although its height of 2 is not above the
  // limit. The file was written when the case table was built.
  EXPECT_TRUE(Platform::readPngFileSize(dir.file("whole.png").string(), width, height, 2));
}

TEST(PngTest, encodeRejectsAnEmptyImage) {
  std::vector<uint8_t> bytes;
  std::string error;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  EXPECT_FALSE(Platform::encodePng(pixel, 0, 1, bytes, error));
  EXPECT_FALSE(Platform::encodePng(nullptr, 1, 1, bytes, error));
  EXPECT_TRUE(bytes.empty());
}
