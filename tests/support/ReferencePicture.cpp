/*
 * Turns a rendered frame into a pass or a failure against a picture on disk. The check halves the
 * frame, stores it first when asked to, decodes the stored picture and compares the two pixel by
 * pixel, gathering the strays into groups by flood fill. Frame, stored picture and stray mask
 * share one row-by-row layout, so a single pixel index serves all three once the sizes agree. Only
 * failing comparisons write evidence, and the frame they write is the full-size one, not the
 * halved one that was compared.
 */
#include "support/ReferencePicture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "framework/graphics/OGLGraphic.h"
#include "platform/gl/GLFunctions.h"

namespace TestSupport {

std::string pictureEvidenceFolder() {
  // the build's own folder, not the machine's shared temporary one: two checkouts running their
  // suites at once would write over each other's evidence there
  const std::string folder = TAVRIN_PICTURE_EVIDENCE_DIR;
  std::error_code error;
  // The error_code overload reports a failure through error instead of throwing, and a folder that
  // already exists is no failure.
  std::filesystem::create_directories(folder, error);
  return folder;
}

Platform::RgbaImage readFrame(Vesk::OGLGraphic& graphic, int width, int height) {
  namespace GL = Platform::GL;
  Platform::RgbaImage frame;
  frame.width = width;
  frame.height = height;
  const std::size_t rowBytes = std::size_t(width) * 4;
  frame.pixels.resize(rowBytes * std::size_t(height));
  graphic.commitState();
  std::vector<std::uint8_t> bottomUp(frame.pixels.size());
  // GL returns the bottom row first, so the rows land in a buffer of their own and are copied out
  // in reverse order below. At four bytes a pixel, a row needs no padding at GL's default pack
  // alignment of 4.
  GL::gl().glReadPixels(0, 0, width, height, GL::kRgba, GL::kUnsignedByte, bottomUp.data());
  for (int row = 0; row < height; ++row) {
    std::uint8_t* out = &frame.pixels[std::size_t(row) * rowBytes];
    std::memcpy(out, &bottomUp[std::size_t(height - 1 - row) * rowBytes], rowBytes);
    for (int x = 0; x < width; ++x) out[std::size_t(x) * 4 + 3] = 255;
  }
  return frame;
}

Platform::RgbaImage halfSize(const Platform::RgbaImage& frame) {
  Platform::RgbaImage half;
  half.width = (frame.width + 1) / 2;
  half.height = (frame.height + 1) / 2;
  // Filling with 255 settles the alpha here, as the loops below write only the three colour
  // channels.
  half.pixels.assign(std::size_t(half.width) * half.height * 4, 255);
  for (std::uint32_t y = 0; y < half.height; ++y) {
    for (std::uint32_t x = 0; x < half.width; ++x) {
      int sum[3] = {};
      int count = 0;
      // The limits cut a block at the right and bottom edges of an odd-sized frame, so count ends
      // as 4, 2 or 1 and never 0.
      for (std::uint32_t fy = 2 * y; fy < std::min(2 * y + 2, frame.height); ++fy) {
        for (std::uint32_t fx = 2 * x; fx < std::min(2 * x + 2, frame.width); ++fx) {
          const std::uint8_t* in = &frame.pixels[(std::size_t(fy) * frame.width + fx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += in[c];
          ++count;
        }
      }
      std::uint8_t* out = &half.pixels[(std::size_t(y) * half.width + x) * 4];
      // Adding half the count rounds to the nearest value: 0, 10, 20 and 31 give (61 + 2) / 4 =
      // 15, and a cut block of 100 and 51 gives (151 + 1) / 2 = 76.
      for (int c = 0; c < 3; ++c) out[c] = std::uint8_t((sum[c] + count / 2) / count);
    }
  }
  return half;
}

namespace {

// Flags a pixel when any colour channel is off by more than the tolerance: with 3, 103 against 100
// still passes and 104 strays. Both pictures are indexed by the frame's size, so callers must
// check that the sizes match first.
std::vector<bool> strayMask(const Platform::RgbaImage& frame, const Platform::RgbaImage& stored,
                            int channelTolerance) {
  std::vector<bool> stray(std::size_t(frame.width) * frame.height, false);
  for (std::size_t p = 0; p < stray.size(); ++p) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(int(frame.pixels[p * 4 + c]) - int(stored.pixels[p * 4 + c])) > channelTolerance) {
        stray[p] = true;
        break;
      }
    }
  }
  return stray;
}

// The stray pixels, red over the frame faded to a third, so that a failure shows where.
Platform::RgbaImage strayPicture(const Platform::RgbaImage& frame, const std::vector<bool>& stray) {
  Platform::RgbaImage out = frame;
  for (std::size_t p = 0; p < stray.size(); ++p) {
    std::uint8_t* pixel = &out.pixels[p * 4];
    if (stray[p]) {
      pixel[0] = 255;
      pixel[1] = 0;
      pixel[2] = 0;
    } else {
      for (int c = 0; c < 3; ++c) pixel[c] = std::uint8_t(pixel[c] / 3);
    }
    pixel[3] = 255;
  }
  return out;
}

}  // namespace

PictureDifference comparePictures(const Platform::RgbaImage& frame, const Platform::RgbaImage& stored,
                                  int channelTolerance) {
  PictureDifference difference;
  // Pictures of different sizes give a zeroed difference, which reads like a perfect match, so a
  // caller has to compare the sizes itself.
  if (frame.width != stored.width || frame.height != stored.height) return difference;
  // The mask doubles as the visited record: a flag is cleared when its pixel joins a group, so the
  // scan below starts each group once.
  std::vector<bool> unvisited = strayMask(frame, stored, channelTolerance);
  const int width = int(frame.width);
  const int height = int(frame.height);
  std::vector<int> pending;
  for (int start = 0; start < width * height; ++start) {
    if (!unvisited[std::size_t(start)]) continue;
    // one group: every stray pixel reached through the eight neighbours
    unvisited[std::size_t(start)] = false;
    pending.assign(1, start);
    int size = 0;
    // The bounds start inverted, so the first pixel taken sets all four.
    int left = width, top = height, right = -1, bottom = -1;
    while (!pending.empty()) {
      const int at = pending.back();
      pending.pop_back();
      ++size;
      const int x = at % width;
      const int y = at / width;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        // Without the clamp, the right neighbour of a pixel in the last column would be the first
        // pixel of the next row.
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
          const int next = ny * width + nx;
          if (unvisited[std::size_t(next)]) {
            // Cleared on pushing rather than on popping; otherwise a pixel with several stray
            // neighbours could be queued, and counted, more than once.
            unvisited[std::size_t(next)] = false;
            pending.push_back(next);
          }
        }
      }
    }
    difference.strayPixels += size;
    // On a tie, the group met first in row order keeps its bounds.
    if (size > difference.largestGroup) {
      difference.largestGroup = size;
      difference.groupLeft = left;
      difference.groupTop = top;
      difference.groupRight = right;
      difference.groupBottom = bottom;
    }
  }
  return difference;
}

::testing::AssertionResult matchesReferencePicture(const Platform::RgbaImage& fullFrame,
                                                   const std::string& referencePath,
                                                   const PictureTolerance& tolerance) {
  std::string error;
  const Platform::RgbaImage frame = halfSize(fullFrame);
  // The variable only has to exist; its value is not looked at. After storing, the run goes on to
  // decode and compare the new picture like any other.
  if (std::getenv("TAVRIN_UPDATE_REFERENCES") != nullptr &&
      !Platform::encodePngFile(referencePath, frame, error)) {
    return ::testing::AssertionFailure() << "cannot store " << referencePath << ": " << error;
  }
  // The names drop the reference's folder and extension, so two references with the same stem
  // write to the same evidence files.
  const std::string stem =
      pictureEvidenceFolder() + "/" + std::filesystem::path(referencePath).stem().string();
  const std::string actual = stem + "_actual.png";
  Platform::RgbaImage stored;
  const Platform::DataError read = Platform::decodePngFile(referencePath, stored);
  if (read) {
    Platform::encodePngFile(actual, fullFrame, error);
    return ::testing::AssertionFailure() << read.message() << " (this run's frame: " << actual << ")";
  }
  if (stored.width != frame.width || stored.height != frame.height) {
    Platform::encodePngFile(actual, fullFrame, error);
    return ::testing::AssertionFailure()
           << referencePath << " is " << stored.width << " x " << stored.height << ", the frame at half size "
           << frame.width << " x " << frame.height;
  }
  const PictureDifference difference = comparePictures(frame, stored, tolerance.channel);
  // Both limits are inclusive and both must hold. With the defaults, five touching strays fail the
  // group limit of 4, five separate ones pass, and 33 separate ones fail the total of 32.
  if (difference.largestGroup <= tolerance.groupPixels && difference.strayPixels <= tolerance.strayPixels) {
    return ::testing::AssertionSuccess();
  }
  const std::string strays = stem + "_strays.png";
  Platform::encodePngFile(actual, fullFrame, error);
  // The mask is built anew because comparePictures uses up its own while grouping.
  Platform::encodePngFile(strays, strayPicture(frame, strayMask(frame, stored, tolerance.channel)), error);
  return ::testing::AssertionFailure()
         << difference.strayPixels << " pixels differ from " << referencePath << " by more than "
         << tolerance.channel << " (at most " << tolerance.strayPixels << " may), the largest group "
         << difference.largestGroup << " pixels from (" << difference.groupLeft << ", " << difference.groupTop
         << ") to (" << difference.groupRight << ", " << difference.groupBottom << ") (at most "
         << tolerance.groupPixels << " may); this run's frame: " << actual << ", its strays: " << strays;
}

}  // namespace TestSupport
