// The stored-picture comparison of the screenshot tests: a few scattered strays pass,
// any group of more than a few stray pixels fails however small its share of the frame
// (a button erased from a stored picture), and a missing picture fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

using TestSupport::matchesReferencePicture;

Platform::RgbaImage plain(int width, int height, std::uint8_t value) {
  Platform::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(std::size_t(width) * height * 4, value);
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

std::uint8_t* pixelAt(Platform::RgbaImage& image, int x, int y) {
  return &image.pixels[(std::size_t(y) * image.width + std::size_t(x)) * 4];
}

TEST(ReferencePictureTest, fewScatteredStraysPassAndAGroupOrTooManyFail) {
  TestSupport::TempDir dir;
  const std::string path = dir.file("stored.png").string();
  EXPECT_FALSE(matchesReferencePicture(plain(64, 64, 100), path)) << "no stored picture";
  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(path, plain(64, 64, 100), error)) << error;

  using Pixels = std::vector<std::pair<int, int>>;
  Pixels scattered;
  for (int i = 0; i < 32; ++i) scattered.push_back({(i % 8) * 8, (i / 8) * 8});
  Pixels tooMany = scattered;
  tooMany.push_back({63, 63});
  const struct {
    const char* name;
    Pixels strays;
    int strayPixels;
    int largestGroup;
    bool matches;
  } cases[] = {
      {"the same picture", {}, 0, 0, true},
      {"a group of four", {{10, 10}, {11, 10}, {10, 11}, {11, 11}}, 4, 4, true},
      {"a group of five", {{10, 10}, {11, 10}, {10, 11}, {11, 11}, {12, 12}}, 5, 5, false},
      {"five touching at corners", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 5, 5, false},
      {"five apart", {{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}}, 5, 1, true},
      {"32 apart", scattered, 32, 1, true},
      {"33 apart", tooMany, 33, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::RgbaImage frame = plain(64, 64, 100);
    // within the tolerance of 3, and alpha is not compared
    pixelAt(frame, 30, 30)[1] = 103;
    pixelAt(frame, 31, 30)[3] = 0;
    for (const auto& [x, y] : c.strays) pixelAt(frame, x, y)[2] = 104;
    Platform::RgbaImage stored;
    ASSERT_FALSE(Platform::decodePngFile(path, stored));
    const TestSupport::PictureDifference difference = TestSupport::comparePictures(frame, stored, 3);
    EXPECT_EQ(difference.strayPixels, c.strayPixels);
    EXPECT_EQ(difference.largestGroup, c.largestGroup);
    EXPECT_EQ(bool(matchesReferencePicture(frame, path)), c.matches);
  }
  EXPECT_FALSE(matchesReferencePicture(plain(64, 63, 100), path)) << "another size";
}

// The pause menu's stored picture with its Continue button (88 x 89 pixels, under 1% of
// the frame) painted over in the flat backdrop around it.
TEST(ReferencePictureTest, aButtonErasedFromAStoredPictureFails) {
  // a copy: a run that stores new pictures must not store the erased one
  TestSupport::TempDir dir;
  const std::string stored = dir.file("pause_menu_erased.png").string();
  std::filesystem::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/pause_menu.png",
                             stored);
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(stored, frame));
  ASSERT_EQ(frame.width, 1024u);
  ASSERT_EQ(frame.height, 768u);
  EXPECT_TRUE(matchesReferencePicture(frame, stored));

  const std::vector<std::uint8_t> backdrop(pixelAt(frame, 30, 326), pixelAt(frame, 30, 326) + 4);
  for (int y = 284; y <= 372; ++y) {
    for (int x = 68; x <= 155; ++x) std::copy(backdrop.begin(), backdrop.end(), pixelAt(frame, x, y));
  }
  const ::testing::AssertionResult erased = matchesReferencePicture(frame, stored);
  EXPECT_FALSE(erased);
  EXPECT_NE(std::string(erased.message()).find("the largest group"), std::string::npos) << erased.message();
}

}  // namespace
