/*
 * Keeps rectangles ordered by taking minima and maxima per axis; translated gets this by building
 * its result through the two-corner constructor.
 */
#include "framework/graphics/AARectangle.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

AARectangle::AARectangle(const Vector2& a, const Vector2& b)
    : x0(std::min(a.x, b.x)), y0(std::min(a.y, b.y)), x1(std::max(a.x, b.x)), y1(std::max(a.y, b.y)) {}

AARectangle AARectangle::translated(const Vector2& offset) const {
  return AARectangle(Vector2{x0 + offset.x, y0 + offset.y}, Vector2{x1 + offset.x, y1 + offset.y});
}

// The four-float constructor stores corners as given, so x1 may be below x0; fabs keeps the width
// positive.
float AARectangle::getWidth() const { return std::fabs(x0 - x1); }
float AARectangle::getHeight() const { return std::fabs(y0 - y1); }

void AARectangle::merge(const AARectangle& other) {
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

}  // namespace Vesk
