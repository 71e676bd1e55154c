#include "game/events/Tav_DynamicFogEvents.h"

#include <algorithm>
#include <cmath>

namespace ORV {

namespace {
constexpr float kByteLift = 1e-3f;
}  // namespace

ColorRGBA fogColorFromPacked(std::uint32_t argb) {
  auto channel = [argb](int shift) { return float((argb >> shift) & 0xFFu) / 255.0f; };
  return ColorRGBA(channel(16), channel(8), channel(0), channel(24));
}

std::uint32_t packFogColor(const ColorRGBA& color) {
  // truncated, as the colour travels; the small lift keeps a byte divided by 255 the same byte
  auto byte = [](float value) {
    return value >= 1.0f ? 255u : std::uint32_t(std::max(value, 0.0f) * 255.0f + kByteLift);
  };
  return byte(color.a) << 24 | byte(color.r) << 16 | byte(color.g) << 8 | byte(color.b);
}

}  // namespace ORV
