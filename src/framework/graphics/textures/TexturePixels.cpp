#include "framework/graphics/textures/TexturePixels.h"

#include <algorithm>

namespace Vesk {

TextureAlphaRows measureAlphaRows(const uint8_t* rgba, size_t width, size_t height) {
  TextureAlphaRows rows;
  rows.height = static_cast<uint32_t>(height);
  // the run of each kind that reaches the row being read, and the longest so far
  uint32_t clearFrom = 0, opaqueFrom = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = rgba + size_t(y) * width * 4;
    bool isClear = width > 0, isOpaque = width > 0;
    for (size_t x = 0; x < width && (isClear || isOpaque); ++x) {
      isClear = isClear && row[x * 4 + 3] == 0;
      isOpaque = isOpaque && row[x * 4 + 3] == 255;
    }
    if (!isClear) clearFrom = y + 1;
    if (!isOpaque) opaqueFrom = y + 1;
    if (y + 1 - clearFrom > rows.clearEnd - rows.clearFirst) {
      rows.clearFirst = clearFrom;
      rows.clearEnd = y + 1;
    }
    if (y + 1 - opaqueFrom > rows.opaqueEnd - rows.opaqueFirst) {
      rows.opaqueFirst = opaqueFrom;
      rows.opaqueEnd = y + 1;
    }
  }
  return rows;
}

void premultiplyPixels(uint8_t* rgba, size_t width, size_t height) {
  const size_t count = width * height;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = rgba + i * 4;
    const unsigned a = p[3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      p[c] = static_cast<uint8_t>((p[c] * a + 127u) / 255u);
    }
  }
}

bool unpremultiplyPixels(uint8_t* rgba, size_t width, size_t height) {
  bool translucent = false;
  const size_t count = width * height;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = rgba + i * 4;
    const uint8_t a = p[3];
    if (a == 0 || a == 255) continue;
    translucent = true;
    // single precision on purpose: the stored values must match byte for byte
    const float scale = static_cast<float>(a) / 255.0f;
    for (int c = 0; c < 3; ++c) {
      const float value = static_cast<float>(p[c]) / scale;
      p[c] = static_cast<uint8_t>(std::min(255, static_cast<int>(value)));
    }
  }
  return translucent;
}

void bleedTransparentPixels(uint8_t* rgba, size_t width, size_t height) {
  if (width == 0 || height == 0) return;
  const long maxX = static_cast<long>(width) - 1;
  const long maxY = static_cast<long>(height) - 1;
  for (long y = 0; y <= maxY; ++y) {
    for (long x = 0; x <= maxX; ++x) {
      uint8_t* p = rgba + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
      if (p[3] != 0) continue;
      unsigned sum[3] = {0, 0, 0};
      unsigned visible = 0;
      for (long dy = -1; dy <= 1; ++dy) {
        for (long dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          const long nx = std::clamp(x + dx, 0L, maxX);
          const long ny = std::clamp(y + dy, 0L, maxY);
          const uint8_t* n = rgba + (static_cast<size_t>(ny) * width + static_cast<size_t>(nx)) * 4;
          if (n[3] == 0) continue;
          sum[0] += n[0];
          sum[1] += n[1];
          sum[2] += n[2];
          ++visible;
        }
      }
      if (visible == 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(sum[c] / visible);
    }
  }
}

}  // namespace Vesk
