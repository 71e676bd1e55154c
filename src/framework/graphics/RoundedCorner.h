#pragma once
// RoundedCorner: the edge of a rounded rectangle, drawn a pixel row at a time.

#include <cmath>

namespace Vesk {

/// How far a rounded edge of the radius stands in from its side on the row whose centre lies
/// `row` pixels from its top or bottom (0 past the corner, or for no radius).
inline float roundedCornerInset(float radius, float row) {
  if (row >= radius || radius <= 0.0f) return 0.0f;
  const float dy = radius - row;
  const float squared = radius * radius - dy * dy;
  return radius - (squared > 0.0f ? std::sqrt(squared) : 0.0f);
}

}  // namespace Vesk
