#pragma once
// Writes 8-bit RGBA pictures as PNG files for the content generators.

#include <cstdint>
#include <string>
#include <vector>

namespace TavrinContent {

/// Straight (not premultiplied) RGBA rows, top row first.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  RgbaPicture() = default;
  RgbaPicture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

/// Writes the picture; false with a message naming the file on failure.
bool writePng(const std::string& path, const RgbaPicture& picture, std::string& error);

}  // namespace TavrinContent
