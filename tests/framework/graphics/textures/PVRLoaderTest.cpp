// The PVR v2 reader on files the tests write: header fields, level slicing,
// refused files, and the per-level upload.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/textures/PVRLoader.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace {

// Describes a file to write, valid as it stands: 4x4 at 4 bits per pixel with one 32-byte level.
// The tests fill it as an aggregate, {width, height, flags, dataLength}, so the order of the first
// four fields matters.
struct PvrSpec {
  uint32_t width = 4;
  uint32_t height = 4;
  uint32_t flags = 25;
  uint32_t dataLength = 32;
  uint32_t alphaMask = 0;
  std::string tag = "PVR!";
  /// Bytes of image data actually written (defaults to dataLength).
  int64_t present = -1;
};

// Writes little-endian and overwrites in place, so out must already hold at + 4 bytes. The value
// 25 becomes 19 00 00 00 in hex.
void putU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// A PVR v2 file whose data byte i holds i % 251, so levels are recognisable.
std::string makePvr(const PvrSpec& s) {
  // Fields not set below stay zero, among them the mipmap count at byte 12. The multi-level cases
  // still unpack, so the levels follow from the sizes and the data length.
  std::string out(52, '\0');
  putU32(out, 0, 52);
  putU32(out, 4, s.height);
  putU32(out, 8, s.width);
  putU32(out, 16, s.flags);
  putU32(out, 20, s.dataLength);
  putU32(out, 40, s.alphaMask);
  out.replace(44, 4, s.tag.substr(0, 4));
  const size_t present = s.present < 0 ? s.dataLength : static_cast<size_t>(s.present);
  // A modulus below 256 lets the byte tell offsets apart: the level at offset 256 starts with 256
  // % 251 = 5, where a plain byte counter would be back at 0, like the first level.
  for (size_t i = 0; i < present; ++i) out.push_back(static_cast<char>(i % 251));
  return out;
}

Platform::DataError unpack(Vesk::PVRLoader& loader, const std::string& bytes) {
  return loader.unpackPVRData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "t.pvr");
}

TEST(PVRLoaderTest, slicesLevelsLargestFirst) {
  struct Case {
    const char* name;
    PvrSpec spec;
    // PVRTC counts in 8-byte blocks, 4x4 pixels at 4 bits or 8x4 at 2 bits, with at least two
    // blocks a side. So 32x16 at 4 bits takes 8 * 4 * 8 = 256 bytes, then 16x8 takes 64, and 8x4
    // and 4x2 take the minimum of 32.
    std::vector<size_t> levelSizes;
    uint32_t internalFormat;
  };
  const Case cases[] = {
      {"4x4 4bpp, one level", {4, 4, 25, 32}, {32}, Vesk::PVRLoader::kGlPvrtc4Bpp},
      {"4x4 4bpp, a 2x2 level still counts 2x2 blocks",
       {4, 4, 25, 64},
       {32, 32},
       Vesk::PVRLoader::kGlPvrtc4Bpp},
      {"32x16 4bpp chain",
       {32, 16, 25, 256 + 64 + 32 + 32},
       {256, 64, 32, 32},
       Vesk::PVRLoader::kGlPvrtc4Bpp},
      {"32x8 2bpp", {32, 8, 24, 64 + 32}, {64, 32}, Vesk::PVRLoader::kGlPvrtc2Bpp},
      {"other flag bytes ignored", {4, 4, 0x8019, 32}, {32}, Vesk::PVRLoader::kGlPvrtc4Bpp},
      {"no data", {4, 4, 25, 0}, {}, Vesk::PVRLoader::kGlPvrtc4Bpp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::PVRLoader loader;
    ASSERT_TRUE(TestSupport::wasRead(unpack(loader, makePvr(c.spec))));
    EXPECT_EQ(loader.width(), c.spec.width);
    EXPECT_EQ(loader.height(), c.spec.height);
    EXPECT_EQ(loader.internalFormat(), c.internalFormat);
    ASSERT_EQ(loader.imageData().size(), c.levelSizes.size());
    size_t offset = 0;
    for (size_t i = 0; i < c.levelSizes.size(); ++i) {
      ASSERT_EQ(loader.imageData()[i].size(), c.levelSizes[i]);
      // The first byte shows where the slice was cut: in the 32x16 chain the four levels must
      // begin with 0, 5, 69 and 101.
      EXPECT_EQ(loader.imageData()[i][0], static_cast<uint8_t>(offset % 251));
      offset += c.levelSizes[i];
    }
  }
}

TEST(PVRLoaderTest, readsTheAlphaMask) {
  Vesk::PVRLoader loader;
  PvrSpec spec;
  spec.alphaMask = 0xFF000000u;
  ASSERT_TRUE(TestSupport::wasRead(unpack(loader, makePvr(spec))));
  EXPECT_TRUE(loader.hasAlpha());
  // Unpacking again with the same loader must replace the earlier answer, as the default mask is
  // 0.
  ASSERT_TRUE(TestSupport::wasRead(unpack(loader, makePvr(PvrSpec{}))));
  EXPECT_FALSE(loader.hasAlpha());
}

TEST(PVRLoaderTest, refusesUnusableFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
    // Where the error must point: at the header field that is wrong, at 0 for a header that isn't
    // whole, or at the start of the level that doesn't fit, 52 + 32 = 84.
    uint64_t offset;
  };
  PvrSpec badTag;
  badTag.tag = "PVR?";
  PvrSpec etc;
  etc.flags = 26;
  PvrSpec truncated;
  truncated.present = 20;
  PvrSpec levelPastData;  // 40 bytes declared and present; the second level needs 32 more
  levelPastData.dataLength = 40;
  PvrSpec huge;
  // Added to the 52-byte header in 32 bits, this length would wrap to 51 and seem to fit in the
  // 84-byte file.
  huge.dataLength = 0xFFFFFFFFu;
  huge.present = 32;
  const Case cases[] = {
      {"bad tag", makePvr(badTag), "PVR!", 44},
      {"pixel format 26", makePvr(etc), "found pixel format 26", 16},
      {"data shorter than declared", makePvr(truncated), "found data length 32", 20},
      {"absurd data length", makePvr(huge), "found data length 4294967295", 20},
      {"level runs past the file", makePvr(levelPastData), "expected level 1 of 32 bytes, found 8 bytes left",
       84},
      {"header cut short", makePvr(PvrSpec{}).substr(0, 30), "header", 0},
      {"empty", std::string(), "header", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::PVRLoader loader;
    const Platform::DataError error = unpack(loader, c.bytes);
    ASSERT_TRUE(error);
    EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
    EXPECT_EQ(error.offset, c.offset);
    EXPECT_NE(error.message().find(c.reason), std::string::npos) << error.message();
    EXPECT_EQ(error.message().rfind("t.pvr: ", 0), 0u) << error.message();
    // Refusal is all or nothing: with 40 bytes of data the first level is complete, yet it isn't
    // kept either.
    EXPECT_TRUE(loader.imageData().empty());
  }
}

TEST(PVRLoaderTest, uploadsEveryLevelWithHalvedSizesAndStopsAtARejectedOne) {
  TestSupport::TempDir dir;
  // Levels of 16x4, 8x2 and 4x1. The first is 4 by 1 blocks, raised to 4 by 2, which makes 64
  // bytes; the two smaller ones take the 32-byte minimum.
  PvrSpec spec{16, 4, 25, 64 + 32 + 32};
  const std::string path = dir.write("title.pvr", makePvr(spec)).string();

  struct Upload {
    int level;
    uint32_t format, w, h;
    size_t bytes;
  };
  std::vector<Upload> uploads;
  Platform::DataError error;
  auto loader = Vesk::PVRLoader::pvrTextureWithContentsOfFile(
      path,
      [&](int level, uint32_t format, uint32_t w, uint32_t h, const std::vector<uint8_t>& bytes) {
        uploads.push_back({level, format, w, h, bytes.size()});
        return 0u;
      },
      error);
  ASSERT_NE(loader, nullptr) << error.message();
  ASSERT_EQ(uploads.size(), 3u);
  EXPECT_EQ(uploads[0].w, 16u);
  EXPECT_EQ(uploads[0].h, 4u);
  EXPECT_EQ(uploads[0].bytes, 64u);
  EXPECT_EQ(uploads[1].w, 8u);
  EXPECT_EQ(uploads[1].h, 2u);
  EXPECT_EQ(uploads[2].w, 4u);
  EXPECT_EQ(uploads[2].h, 1u);
  EXPECT_EQ(uploads[2].level, 2);
  EXPECT_EQ(uploads[2].format, Vesk::PVRLoader::kGlPvrtc4Bpp);
  EXPECT_TRUE(loader->imageData().empty());

  // Both callbacks append to the same vector, so the count below needs it empty. Level 0 is
  // accepted, level 1 is answered with a non-zero code, and level 2 must not be offered: two
  // entries.
  uploads.clear();
  auto rejected = Vesk::PVRLoader::pvrTextureWithContentsOfFile(
      path,
      [&](int level, uint32_t format, uint32_t w, uint32_t h, const std::vector<uint8_t>& bytes) {
        uploads.push_back({level, format, w, h, bytes.size()});
        return level == 1 ? 0x0501u : 0u;
      },
      error);
  EXPECT_EQ(rejected, nullptr);
  EXPECT_EQ(uploads.size(), 2u);
  EXPECT_NE(error.message().find("level 1 refused"), std::string::npos) << error.message();

  Vesk::PVRLoader byUrl;
  EXPECT_TRUE(TestSupport::wasRead(byUrl.initWithContentsOfURL("file://" + path)));
  EXPECT_EQ(byUrl.imageData().size(), 3u);
  EXPECT_TRUE(byUrl.initWithContentsOfURL("https://example.invalid/title.pvr").isMissing());

  const auto noUpload = [](int, uint32_t, uint32_t, uint32_t, const std::vector<uint8_t>&) { return 0u; };
  EXPECT_EQ(Vesk::PVRLoader::pvrTextureWithContentsOfFile(dir.file("absent.pvr").string(), noUpload, error),
            nullptr);
  EXPECT_TRUE(error.isMissing()) << error.message();
  EXPECT_EQ(Vesk::PVRLoader::pvrTextureWithContentsOfFile(dir.path().string(), noUpload, error), nullptr);
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Unreadable)
      << "a folder is not missing: " << error.message();
}

}  // namespace
