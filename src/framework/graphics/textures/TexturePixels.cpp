/*
 * Turns decoded RGBA8 pixels, in place, into colours fit for straight-alpha blending, and measures
 * their clear and opaque rows. The loader runs premultiplyAndBack first, then
 * bleedTransparentPixels: the first turns the colour of clear pixels to black, so the second has
 * to follow it to fill them in. Neither pass writes alpha, so measureAlphaRows finds the same rows
 * before or after them. The only state shared between calls is the round-trip table, built once
 * and then only read.
 */
#include "framework/graphics/textures/TexturePixels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Vesk {

TextureAlphaRows measureAlphaRows(const uint8_t* rgba, size_t width, size_t height) {
  TextureAlphaRows rows;
  rows.height = static_cast<uint32_t>(height);
  // the run of each kind that reaches the row being read, and the longest so far
  uint32_t clearFrom = 0, opaqueFrom = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = rgba + size_t(y) * width * 4;
    // Rows of zero width count as neither clear nor opaque, so both runs stay empty.
    bool isClear = width > 0, isOpaque = width > 0;
    for (size_t x = 0; x < width && (isClear || isOpaque); ++x) {
      isClear = isClear && row[x * 4 + 3] == 0;
      isOpaque = isOpaque && row[x * 4 + 3] == 255;
    }
    // Moving the start past this row makes the current run's length, y + 1 - clearFrom, zero.
    if (!isClear) clearFrom = y + 1;
    if (!isOpaque) opaqueFrom = y + 1;
    // The strict comparison keeps the topmost of equally long runs. With rows 0-1 and 3-5 clear,
    // the run is [0, 2) until y = 5, when 6 - 3 > 2 makes it [3, 6).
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
      // Adding 127 before the division rounds to nearest: 200 at alpha 128 gives 25727 / 255 =
      // 100.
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
    // Skipping alpha 0 also keeps the division below from dividing by zero.
    if (a == 0 || a == 255) continue;
    translucent = true;
    // single precision on purpose: the stored values must match byte for byte
    const float scale = static_cast<float>(a) / 255.0f;
    for (int c = 0; c < 3; ++c) {
      const float value = static_cast<float>(p[c]) / scale;
      // A colour larger than its alpha would pass 255 and wrap in the cast: 200 at alpha 100 gives
      // about 510, held to 255.
      p[c] = static_cast<uint8_t>(std::min(255, static_cast<int>(value)));
    }
  }
  return translucent;
}

namespace {

// The value c becomes, premultiplied by a and divided back, for every c and a.
using RoundTripTable = std::array<std::array<uint8_t, 256>, 256>;

// Runs the two real passes on one-pixel images, so the table follows any change made to them. For
// example, table[128][200] is 199: 200 becomes 100, then 100 / 0.50196 is cut to 199.
RoundTripTable makeRoundTripTable() {
  RoundTripTable table{};
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned c = 0; c < 256; ++c) {
      uint8_t pixel[4] = {static_cast<uint8_t>(c), 0, 0, static_cast<uint8_t>(a)};
      premultiplyPixels(pixel, 1, 1);
      unpremultiplyPixels(pixel, 1, 1);
      table[a][c] = pixel[0];
    }
  }
  return table;
}

// The colour a clear pixel takes from its visible neighbours, as bleedTransparentPixels has it.
void bleedPixel(uint8_t* rgba, size_t width, long x, long y, long maxX, long maxY) {
  uint8_t* p = rgba + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
  unsigned sum[3] = {0, 0, 0};
  unsigned visible = 0;
  for (long dy = -1; dy <= 1; ++dy) {
    for (long dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const long nx = std::clamp(x + dx, 0L, maxX);
      const long ny = std::clamp(y + dy, 0L, maxY);
      const uint8_t* n = rgba + (static_cast<size_t>(ny) * width + static_cast<size_t>(nx)) * 4;
      // This also drops the clear pixel itself, which clamping can bring back as its own neighbour
      // at an edge.
      if (n[3] == 0) continue;
      sum[0] += n[0];
      sum[1] += n[1];
      sum[2] += n[2];
      ++visible;
    }
  }
  if (visible == 0) return;
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(sum[c] / visible);
}

}  // namespace

bool premultiplyAndBack(uint8_t* rgba, size_t width, size_t height) {
  // Initialisation of a local static is thread-safe, which matters as several decoding threads may
  // arrive here first together.
  static const RoundTripTable table = makeRoundTripTable();
  bool translucent = false;
  const size_t count = width * height;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = rgba + i * 4;
    const uint8_t a = p[3];
    // Opaque colours come through the round trip unchanged, so the lookup is spared.
    if (a == 255) continue;
    if (a != 0) translucent = true;
    const std::array<uint8_t, 256>& row = table[a];
    p[0] = row[p[0]];
    p[1] = row[p[1]];
    p[2] = row[p[2]];
  }
  return translucent;
}

void bleedTransparentPixels(uint8_t* rgba, size_t width, size_t height) {
  if (width == 0 || height == 0) return;
  const long maxX = static_cast<long>(width) - 1;
  const long maxY = static_cast<long>(height) - 1;
  // seen[x]: a visible pixel in column x of the row above, the row or the row below
  // (clamped at the edges); padded by one column on each side
  std::vector<uint8_t> seen(width + 2, 0);
  const auto visibleAt = [&](long x, long y) {
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] != 0;
  };
  for (long y = 0; y <= maxY; ++y) {
    const long above = std::max(y - 1, 0L), below = std::min(y + 1, maxY);
    for (long x = 0; x <= maxX; ++x)
      seen[x + 1] = visibleAt(x, above) || visibleAt(x, y) || visibleAt(x, below) ? 1 : 0;
    // The padding repeats the edge columns, matching the clamping in bleedPixel.
    seen[0] = seen[1];
    seen[width + 1] = seen[width];
    for (long x = 0; x <= maxX; ++x) {
      if (visibleAt(x, y)) continue;
      // Indices x to x + 2 are columns x - 1 to x + 1, because of the padding.
      if ((seen[x] | seen[x + 1] | seen[x + 2]) == 0) continue;
      bleedPixel(rgba, width, x, y, maxX, maxY);
    }
  }
}

}  // namespace Vesk
