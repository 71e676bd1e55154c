#pragma once
// Small geometry helpers shared by the source files of the character physics.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "engine/core/Vector2.h"
#include "engine/physics/EdgeGeometry.h"

namespace ORV::StickMath {

inline Vector2 leftNormal(Vector2 d) { return {-d.y, d.x}; }

/// The unit vector, (0, 0) for a length of at most 1e-5.
inline Vector2 unitOf(Vector2 v) {
  const float length = v.length();
  return length > 1e-5f ? v / length : Vector2();
}

/// A component above 1e-5 in size.
inline bool isMoving(Vector2 v) { return std::fabs(v.x) > 1e-5f || std::fabs(v.y) > 1e-5f; }

inline bool isNaN(float value) { return value != value; }

/// Wraps into [-pi, pi] with a floating remainder of 2 pi.
inline float wrapAngle(float a) {
  if (a < -kPi || a > kPi) {
    a = std::fmod(a, kTwoPi);
    if (a < -kPi) a += kTwoPi;
    if (a > kPi) a -= kTwoPi;
  }
  return a;
}

/// Rotates v by angle (counter-clockwise).
inline Vector2 rotate(Vector2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

/// N1 . N2 of a corner (the cosine of its turn, 1 straight on).
inline float turnCos(const EdgeCorner& corner) { return corner.m_normalBefore.dot(corner.m_normalAfter); }

inline bool isConvex(const EdgeCorner& corner) { return corner.m_cornerCross > 1e-5f; }
inline bool isConcave(const EdgeCorner& corner) { return corner.m_cornerCross < -1e-5f; }

/// x clamped into [lo, hi]; bounds from data may come reversed (then hi wins), never undefined.
inline float clampBetween(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

/// Linear map of x from [x0, x1] onto [y0, y1]; y0 when the range is empty.
inline float lerpRange(float x, float x0, float x1, float y0, float y1) {
  const float width = x1 - x0;
  if (width == 0.0f) return y0;
  return y0 + (x - x0) / width * (y1 - y0);
}

/// One edge's start, vector, direction and length at time t of the frame.
struct EdgeGeo {
  Vector2 start;
  Vector2 vector;
  Vector2 dir;
  float length = 0.0f;
};

inline EdgeGeo geometryOf(const PolyLine& polyline, const PolyLineEdge& edge, std::uint32_t index, float t) {
  EdgeGeo g;
  edgeGeometryAt(polyline, edge, index, g.start, g.vector, g.dir, g.length, t);
  return g;
}

}  // namespace ORV::StickMath
