#pragma once
// BoundingBox2: an axis-aligned 2D box (min corner, max corner). The empty box
// is min (FLT_MAX, FLT_MAX), max (-FLT_MAX, -FLT_MAX), so adding any point to it
// gives that point.

#include <cfloat>

#include "engine/core/Vector2.h"

namespace ORV {

struct BoundingBox2 {
  Vector2 min;
  Vector2 max;

  constexpr BoundingBox2() = default;
  constexpr BoundingBox2(Vector2 minCorner, Vector2 maxCorner) : min(minCorner), max(maxCorner) {}

  static constexpr BoundingBox2 empty() { return {{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}}; }
  /// True while min lies beyond max on an axis (the empty box).
  constexpr bool isEmpty() const { return min.x > max.x || min.y > max.y; }

  /// Grows the box to hold point.
  constexpr void addPoint(Vector2 point) {
    if (point.x < min.x) min.x = point.x;
    if (point.y < min.y) min.y = point.y;
    if (point.x > max.x) max.x = point.x;
    if (point.y > max.y) max.y = point.y;
  }
  /// Grows the box to hold other.
  constexpr void addBox(const BoundingBox2& other) {
    addPoint(other.min);
    addPoint(other.max);
  }
  constexpr BoundingBox2 translated(Vector2 offset) const { return {min + offset, max + offset}; }
  /// Edges count as inside.
  constexpr bool contains(Vector2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  /// Touching edges count as overlapping.
  constexpr bool overlaps(const BoundingBox2& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  constexpr Vector2 center() const { return (min + max) * 0.5f; }
  constexpr Vector2 size() const { return max - min; }
  constexpr bool operator==(const BoundingBox2&) const = default;
};

}  // namespace ORV
