/*
 * Stateless float arithmetic for vectors and for moving a value between two ends.
 */
#include "framework/graphics/GeoVectors.h"

#include <cmath>

namespace Vesk {

float vectorLength2(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float dotProduct3(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float approachValue(float current, float target, float maxStep) {
  if (target == current || std::fabs(target - current) < maxStep) return target;
  return target > current ? current + maxStep : current - maxStep;
}

float interpolateClamped(float a, float b, float t0, float t1, float t) {
  if (t1 > t0) {
    if (t <= t0) return a;
    if (t >= t1) return b;
  } else {
    // Here t runs downwards or t0 equals t1; with equal ends an ordinary t takes one of these
    // returns, so the division below is not reached with a zero span.
    if (t <= t1) return b;
    if (t >= t0) return a;
  }
  return a + (b - a) * (t - t0) / (t1 - t0);
}

// Grows by equal ratios: 1 to 4 gives 2 halfway. Neither a nor t1 - t0 may be zero.
float interpolateGeometric(float a, float b, float t0, float t1, float t) {
  return a * std::pow(b / a, (t - t0) / (t1 - t0));
}

}  // namespace Vesk
