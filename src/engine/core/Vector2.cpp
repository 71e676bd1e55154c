/*
 * Computes the Vector2 results that need cmath: length, scaling to length 1 and rotation.
 */
#include "engine/core/Vector2.h"

#include <cmath>

namespace ORV {

float Vector2::length() const { return std::sqrt(lengthSquared()); }

Vector2 Vector2::normalized() const {
  const float len = length();
  // Division by a zero length would give NaN components.
  if (len == 0.0f) return *this;
  return {x / len, y / len};
}

Vector2 Vector2::rotated(float angleRad) const {
  const float c = std::cos(angleRad);
  const float s = std::sin(angleRad);
  return {x * c - y * s, x * s + y * c};
}

}  // namespace ORV
