/*
 * Reads a rectangle of the screen back from GL as a top-down, opaque RGBA image.
 */
#include "framework/graphics/SnapshotMaker.h"

#include <cstring>
#include <vector>

#include "framework/graphics/OGLGraphic.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

namespace GL = Platform::GL;

Platform::RgbaImage SnapshotMaker::glToImage(float x, float y, float width, float height, float scale) {
  OGLGraphic::flushQuads();
  Platform::RgbaImage image;
  const int w = static_cast<int>(width * scale);
  const int h = static_cast<int>(height * scale);
  // Sizes that are empty or beyond kMaxSide after scaling return an image without pixels.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return image;

  OGLGraphic::currentOrDefault().applyRenderTarget(nullptr);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(h));
  const GL::Functions& gl = GL::gl();
  // Rows are w * 4 bytes, so alignment 4 adds no padding.
  gl.glPixelStorei(GL::kPackAlignment, 4);
  gl.glReadPixels(static_cast<GL::Int>(x * scale), static_cast<GL::Int>(y * scale), w, h, GL::kRgba,
                  GL::kUnsignedByte, bottomUp.data());

  image.width = static_cast<uint32_t>(w);
  image.height = static_cast<uint32_t>(h);
  image.pixels.resize(bottomUp.size());
  for (int row = 0; row < h; ++row) {
    // GL returns the bottom row first: with h = 3, row 0 copies from row 2.
    std::memcpy(&image.pixels[static_cast<size_t>(row) * rowBytes],
                &bottomUp[static_cast<size_t>(h - 1 - row) * rowBytes], rowBytes);
  }
  // Alpha is every fourth byte, starting at 3.
  for (size_t k = 3; k < image.pixels.size(); k += 4) image.pixels[k] = 255;
  return image;
}

}  // namespace Vesk
