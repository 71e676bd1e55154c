#pragma once
// ColorRGBA: a float colour, components 0..1, stored and serialized r, g, b, a.

namespace ORV {

struct ColorRGBA {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr ColorRGBA() = default;
  constexpr ColorRGBA(float red, float green, float blue, float alpha)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr ColorRGBA white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr ColorRGBA black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  constexpr bool operator==(const ColorRGBA&) const = default;
};

}  // namespace ORV
