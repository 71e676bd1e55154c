#pragma once
// AARectangle: an axis-aligned rectangle (x0, y0) - (x1, y1) in logical pixels.
// Views, buttons and menus report their bounds with it.

#include "framework/graphics/GeoVectors.h"

namespace Vesk {

class AARectangle {
 public:
  /// The empty rectangle at the origin: a union started from it always contains (0, 0).
  AARectangle() = default;
  AARectangle(float x0, float y0, float x1, float y1) : x0(x0), y0(y0), x1(x1), y1(y1) {}
  /// From two corners in any order: the minimum goes to (x0, y0), the maximum to (x1, y1).
  AARectangle(const Vector2& a, const Vector2& b);
  virtual ~AARectangle() = default;
  AARectangle(const AARectangle&) = default;
  AARectangle& operator=(const AARectangle&) = default;

  /// Both corners moved by offset, each axis re-ordered so that x0 <= x1 and y0 <= y1.
  virtual AARectangle translated(const Vector2& offset) const;
  float getWidth() const;
  float getHeight() const;
  /// Grows this rectangle to the union with other.
  void merge(const AARectangle& other);

  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
};

}  // namespace Vesk
