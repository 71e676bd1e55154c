#include "support/ReferencePicture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "framework/graphics/OGLGraphic.h"
#include "platform/gl/GLFunctions.h"

namespace TestSupport {

Platform::RgbaImage readFrame(Vesk::OGLGraphic& graphic, int width, int height) {
  namespace GL = Platform::GL;
  Platform::RgbaImage frame;
  frame.width = width;
  frame.height = height;
  const std::size_t rowBytes = std::size_t(width) * 4;
  frame.pixels.resize(rowBytes * std::size_t(height));
  graphic.commitState();
  std::vector<std::uint8_t> bottomUp(frame.pixels.size());
  GL::gl().glReadPixels(0, 0, width, height, GL::kRgba, GL::kUnsignedByte, bottomUp.data());
  for (int row = 0; row < height; ++row) {
    std::uint8_t* out = &frame.pixels[std::size_t(row) * rowBytes];
    std::memcpy(out, &bottomUp[std::size_t(height - 1 - row) * rowBytes], rowBytes);
    for (int x = 0; x < width; ++x) out[std::size_t(x) * 4 + 3] = 255;
  }
  return frame;
}

::testing::AssertionResult matchesReferencePicture(const Platform::RgbaImage& frame,
                                                   const std::string& referencePath, int tolerance,
                                                   double strayShare) {
  std::string error;
  if (std::getenv("TAVRIN_UPDATE_REFERENCES") != nullptr &&
      !Platform::encodePngFile(referencePath, frame, error)) {
    return ::testing::AssertionFailure() << "cannot store " << referencePath << ": " << error;
  }
  const std::string actual =
      ::testing::TempDir() + std::filesystem::path(referencePath).stem().string() + "_actual.png";
  Platform::RgbaImage stored;
  const Platform::DataError read = Platform::decodePngFile(referencePath, stored);
  if (read) {
    Platform::encodePngFile(actual, frame, error);
    return ::testing::AssertionFailure() << read.message() << " (this run's frame: " << actual << ")";
  }
  if (stored.width != frame.width || stored.height != frame.height) {
    Platform::encodePngFile(actual, frame, error);
    return ::testing::AssertionFailure() << referencePath << " is " << stored.width << " x " << stored.height
                                         << ", the frame " << frame.width << " x " << frame.height;
  }
  // Colour channels only: read-back frames are opaque, stored pictures may keep an alpha.
  std::size_t strays = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(int(frame.pixels[i + c]) - int(stored.pixels[i + c])) > tolerance) ++strays;
    }
  }
  const auto allowed = static_cast<std::size_t>(double(frame.pixels.size() / 4 * 3) * strayShare);
  if (strays > allowed) {
    Platform::encodePngFile(actual, frame, error);
    return ::testing::AssertionFailure()
           << strays << " channel values differ from " << referencePath << " by more than " << tolerance
           << " (at most " << allowed << " may); this run's frame: " << actual;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace TestSupport
