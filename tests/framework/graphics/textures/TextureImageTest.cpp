// Image files decoded into texture pixels: the prepared values, and the errors
// of files that are missing, truncated or not images.

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <vector>

#include "framework/graphics/textures/TextureImage.h"
#include "platform/image/Png.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TextureImageTest, decodesAndPreparesAPngForBlending) {
  TestSupport::TempDir dir;
  // 4 x 2: a translucent pixel, opaque red, and transparent pixels around them
  std::vector<uint8_t> rgba(4 * 2 * 4, 0);
  auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = &rgba[(y * 4 + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  };
  set(0, 0, 199, 99, 49, 128);
  set(3, 1, 255, 0, 0, 255);
  set(3, 0, 9, 9, 9, 0);
  const std::string path = dir.file("sprite.png").string();
  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(path, rgba.data(), 4, 2, error)) << error;

  Vesk::TextureImage image;
  ASSERT_TRUE(TestSupport::wasRead(Vesk::loadTextureImage(path, image)));
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.height, 2u);
  ASSERT_EQ(image.pixels.size(), 32u);
  EXPECT_TRUE(image.translucent);
  auto at = [&](int x, int y) {
    const uint8_t* p = &image.pixels[(y * 4 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // drawn premultiplied as (100, 50, 25), then divided back
  EXPECT_EQ(at(0, 0), (std::vector<int>{199, 99, 49, 128}));
  // transparent pixels next to the red one take its colour and stay transparent
  EXPECT_EQ(at(3, 0), (std::vector<int>{255, 0, 0, 0}));
  EXPECT_EQ(at(3, 1), (std::vector<int>{255, 0, 0, 255}));
}

TEST(TextureImageTest, opaqueImageIsNotTranslucent) {
  TestSupport::TempDir dir;
  std::vector<uint8_t> rgba(2 * 2 * 4, 255);
  const std::string path = dir.file("white.png").string();
  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(path, rgba.data(), 2, 2, error));
  Vesk::TextureImage image;
  ASSERT_TRUE(TestSupport::wasRead(Vesk::loadTextureImage(path, image)));
  EXPECT_FALSE(image.translucent);
  EXPECT_EQ(image.pixels, rgba);
}

TEST(TextureImageTest, unusableFilesFailWithTheirName) {
  TestSupport::TempDir dir;
  std::vector<uint8_t> rgba(8 * 8 * 4, 200);
  std::string error;
  const std::string good = dir.file("good.png").string();
  ASSERT_TRUE(Platform::encodePngFile(good, rgba.data(), 8, 8, error));
  const std::vector<uint8_t> bytes = readBytes(good);

  struct Case {
    const char* name;
    std::string file;
    std::string contents;
    bool write;
  };
  const Case cases[] = {
      {"missing", "absent.png", "", false},
      {"not an image", "notes.png", "just some text, not a picture", true},
      {"truncated", "cut.png", std::string(bytes.begin(), bytes.begin() + bytes.size() / 2), true},
      {"empty", "empty.png", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.write ? dir.write(c.file, c.contents).string() : dir.file(c.file).string();
    Vesk::TextureImage image;
    const Platform::DataError error = Vesk::loadTextureImage(path, image);
    EXPECT_TRUE(error);
    EXPECT_EQ(error.isMissing(), !c.write);
    EXPECT_NE(error.message().find(c.file), std::string::npos) << error.message();
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0u);
  }
}

TEST(TextureImageTest, aPictureLargerThanTheTextureLimitIsRefusedFromItsHeader) {
  // a 1 x 1 picture whose header is made to claim 8192 x 8192: its pixel data is far
  // too short, so only a refusal from the header names the size
  TestSupport::TempDir dir;
  const std::vector<uint8_t> pixel = {1, 2, 3, 0};
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(Platform::encodePng(pixel.data(), 1, 1, png, error)) << error;
  auto putU32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  putU32(16, 8192);
  putU32(20, 8192);
  // the IHDR checksum covers its type and 13 data bytes, from byte 12
  putU32(29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
  const std::string path = dir.write("huge.png", std::string(png.begin(), png.end())).string();

  Vesk::TextureImage image;
  const Platform::DataError refused = Vesk::loadTextureImage(path, image);
  EXPECT_EQ(refused.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(refused.file, path);
  EXPECT_EQ(refused.offset, 16u);
  EXPECT_EQ(refused.expected, "at most " + std::to_string(Vesk::kMaxTextureSide) + " pixels a side");
  EXPECT_EQ(refused.found, "8192 x 8192");
  EXPECT_TRUE(image.pixels.empty());
}

TEST(TextureImageTest, powerOfTwoSides) {
  for (uint32_t v : {2u, 4u, 256u, 65536u}) EXPECT_TRUE(Vesk::isTextureSidePowerOfTwo(v)) << v;
  for (uint32_t v : {0u, 1u, 3u, 300u, 131072u}) EXPECT_FALSE(Vesk::isTextureSidePowerOfTwo(v)) << v;
}

}  // namespace
