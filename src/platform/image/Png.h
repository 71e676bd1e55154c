#pragma once
// PNG reading and writing (libpng behind this header).
//
// Decoding always yields 8-bit RGBA, rows top-down, whatever the file holds
// (palette, grey, 16-bit, with or without alpha). Input is untrusted: the size
// is checked against kMaxPngSide and kMaxPngBytes before anything is allocated,
// and a truncated or corrupt stream fails with a message naming its source.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DataError.h"

namespace Platform {

/// Largest accepted width or height, in pixels.
inline constexpr uint32_t kMaxPngSide = 16384;
/// Largest accepted decoded image, in bytes (width * height * 4).
inline constexpr size_t kMaxPngBytes = size_t{256} * 1024 * 1024;
/// Largest accepted PNG file, in bytes.
inline constexpr size_t kMaxPngFileBytes = size_t{64} * 1024 * 1024;

/// An 8-bit RGBA picture, rows top-down, 4 bytes per pixel, no padding.
struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  ///< width * height * 4 bytes

  bool isEmpty() const { return width == 0 || height == 0; }
};

/// Decodes PNG bytes. `sourceName` names the bytes in the error (a file name or "<memory>").
/// The pixels go into the storage `out.pixels` already has when it is large enough (its
/// capacity), so that a caller may choose where they are allocated.
/// On failure `out` is empty and the error says where and what. A picture whose header
/// gives a side above `maxSide` (capped at kMaxPngSide) is refused before any pixel is decoded.
DataError decodePng(const void* data, size_t size, const std::string& sourceName, RgbaImage& out,
                    uint32_t maxSide = kMaxPngSide);

/// Reads and decodes a PNG file (at most kMaxPngFileBytes). Errors name the file.
DataError decodePngFile(const std::string& path, RgbaImage& out, uint32_t maxSide = kMaxPngSide);

/// The size of a PNG file's picture, read as decodePngFile reads it up to its pixels: the
/// same errors for a file that cannot be read, is too large, or has a bad signature,
/// header or side. A fault in the pixel data is found only by decoding them.
DataError readPngFileSize(const std::string& path, uint32_t& width, uint32_t& height,
                          uint32_t maxSide = kMaxPngSide);

/// Encodes RGBA8 pixels (rows top-down, `width * height * 4` bytes) as PNG bytes.
bool encodePng(const uint8_t* rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out,
               std::string& error);

/// Writes RGBA8 pixels as a PNG file: a temporary file beside it, renamed into place
/// when complete, so a failed write never leaves a half-written picture.
bool encodePngFile(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height,
                   std::string& error);
inline bool encodePngFile(const std::string& path, const RgbaImage& image, std::string& error) {
  return encodePngFile(path, image.pixels.data(), image.width, image.height, error);
}

}  // namespace Platform
