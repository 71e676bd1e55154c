// The stored-picture comparison of the screenshot tests: a frame is kept at half its size;
// a few scattered strays pass, any group of more than a few stray pixels fails however
// small its share of the frame (a button erased from a stored picture), and a missing
// picture fails.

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

TEST(ReferencePictureTest, aFrameIsKeptAtHalfItsSizeEachPixelTheMeanOfItsBlock) {
  Platform::RgbaImage frame = plain(5, 3, 0);
  // the top-left block: 0, 10, 20, 31 in red; a lone column and row at the edges
  pixelAt(frame, 1, 0)[0] = 10;
  pixelAt(frame, 0, 1)[0] = 20;
  pixelAt(frame, 1, 1)[0] = 31;
  pixelAt(frame, 4, 0)[1] = 100;
  pixelAt(frame, 4, 1)[1] = 51;
  pixelAt(frame, 4, 2)[2] = 90;
  pixelAt(frame, 0, 0)[3] = 0;
  Platform::RgbaImage half = TestSupport::halfSize(frame);
  ASSERT_EQ(half.width, 3u);
  ASSERT_EQ(half.height, 2u);
  EXPECT_EQ(pixelAt(half, 0, 0)[0], 15) << "(0 + 10 + 20 + 31) / 4, rounded";
  EXPECT_EQ(pixelAt(half, 0, 0)[3], 255) << "opaque";
  EXPECT_EQ(pixelAt(half, 2, 0)[1], 76) << "a block cut by the right edge";
  EXPECT_EQ(pixelAt(half, 2, 1)[2], 90) << "the bottom-right corner alone";
}

TEST(ReferencePictureTest, fewScatteredStraysPassAndAGroupOrTooManyFail) {
  TestSupport::TempDir dir;
  const std::string path = dir.file("stored.png").string();
  EXPECT_FALSE(matchesReferencePicture(plain(128, 128, 100), path)) << "no stored picture";
  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(path, plain(64, 64, 100), error)) << error;

  // strays in the stored picture's pixels, each a block of 2 x 2 of the frame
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
    Platform::RgbaImage frame = plain(128, 128, 100);
    // within the tolerance of 3, and alpha is not compared; a single pixel of the frame
    // far off moves its block's mean by a quarter
    for (int y = 60; y < 62; ++y) {
      for (int x = 60; x < 62; ++x) pixelAt(frame, x, y)[1] = 103;
    }
    pixelAt(frame, 63, 60)[3] = 0;
    pixelAt(frame, 70, 70)[0] = 112;
    for (const auto& [x, y] : c.strays) {
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) pixelAt(frame, 2 * x + dx, 2 * y + dy)[2] = 104;
      }
    }
    Platform::RgbaImage stored;
    ASSERT_FALSE(Platform::decodePngFile(path, stored));
    const TestSupport::PictureDifference difference =
        TestSupport::comparePictures(TestSupport::halfSize(frame), stored, 3);
    EXPECT_EQ(difference.strayPixels, c.strayPixels);
    EXPECT_EQ(difference.largestGroup, c.largestGroup);
    EXPECT_EQ(bool(matchesReferencePicture(frame, path)), c.matches);
  }
  EXPECT_FALSE(matchesReferencePicture(plain(128, 126, 100), path)) << "another size";
}

// A frame made of the pause menu's stored picture, with its Continue button (88 x 89
// pixels of the frame, under 1% of it) painted over in the flat backdrop around it.
TEST(ReferencePictureTest, aButtonErasedFromAStoredPictureFails) {
  // a copy: a run that stores new pictures must not store the erased one
  TestSupport::TempDir dir;
  const std::string stored = dir.file("pause_menu_erased.png").string();
  std::filesystem::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/pause_menu.png",
                             stored);
  Platform::RgbaImage picture;
  ASSERT_FALSE(Platform::decodePngFile(stored, picture));
  ASSERT_EQ(picture.width, 512u);
  ASSERT_EQ(picture.height, 384u);
  // each of its pixels a block of 2 x 2: the frame it was kept for, as near as can be
  Platform::RgbaImage frame = plain(1024, 768, 0);
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) std::copy_n(pixelAt(picture, x / 2, y / 2), 4, pixelAt(frame, x, y));
  }
  EXPECT_TRUE(matchesReferencePicture(frame, stored));

  const std::vector<std::uint8_t> backdrop(pixelAt(frame, 30, 326), pixelAt(frame, 30, 326) + 4);
  for (int y = 284; y <= 372; ++y) {
    for (int x = 68; x <= 155; ++x) std::copy(backdrop.begin(), backdrop.end(), pixelAt(frame, x, y));
  }
  const ::testing::AssertionResult erased = matchesReferencePicture(frame, stored);
  EXPECT_FALSE(erased);
  EXPECT_NE(std::string(erased.message()).find("the largest group"), std::string::npos) << erased.message();

  // the evidence stays with this build (the folder of its CMakeCache.txt): the machine's shared
  // temporary folder is every checkout's
  const std::filesystem::path evidence = TestSupport::pictureEvidenceFolder();
  EXPECT_TRUE(std::filesystem::is_regular_file(evidence.parent_path() / "CMakeCache.txt")) << evidence;
  for (const char* name : {"pause_menu_erased_actual.png", "pause_menu_erased_strays.png"}) {
    const std::string file = (evidence / name).string();
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_NE(std::string(erased.message()).find(file), std::string::npos) << erased.message();
  }
}

}  // namespace
