// The stored-picture comparison of the screenshot tests: small strays pass,
// too many fail, and a missing picture fails with this run's frame kept.

#include <gtest/gtest.h>

#include <string>

#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

Platform::RgbaImage plain(int width, int height, std::uint8_t value) {
  Platform::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(std::size_t(width) * height * 4, value);
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

TEST(ReferencePictureTest, allowsAFewStraysOnlyAndFailsWithoutAPicture) {
  TestSupport::TempDir dir;
  const std::string path = dir.file("stored.png").string();
  EXPECT_FALSE(TestSupport::matchesReferencePicture(plain(10, 10, 100), path));

  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(path, plain(10, 10, 100), error)) << error;
  Platform::RgbaImage frame = plain(10, 10, 100);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, path));
  frame.pixels[0] = 103;  // within the tolerance
  frame.pixels[4] = 200;  // one stray of 300 colour values, 1% allows 3
  frame.pixels[7] = 0;    // alpha is not compared
  EXPECT_TRUE(TestSupport::matchesReferencePicture(frame, path));
  for (int i = 8; i < 24; i += 4) frame.pixels[std::size_t(i)] = 200;
  EXPECT_FALSE(TestSupport::matchesReferencePicture(frame, path));
  EXPECT_FALSE(TestSupport::matchesReferencePicture(plain(10, 9, 100), path));
}

}  // namespace
