#pragma once
// Colour records of the renderer: three or four floats in 0..1.

namespace Vesk {

struct ColorRGB {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
};

struct ColorRGBA {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

}  // namespace Vesk
