/*
 * Evaluates a cubic and its derivative as weighted sums of four control points; u is not clamped.
 */
#include "engine/core/CubicBezier.h"

namespace ORV {

Vector3 cubicBezierPoint(const Vector3 (&p)[4], float u) {
  const float v = 1.0f - u;
  return p[0] * (v * v * v) + p[1] * (3.0f * v * v * u) + p[2] * (3.0f * v * u * u) + p[3] * (u * u * u);
}

Vector3 cubicBezierDerivative(const Vector3 (&p)[4], float u) {
  const float v = 1.0f - u;
  // At u = 0 the weights are -1, 1, 0, 0, giving 3(P1 - P0).
  return (p[0] * (-v * v) + p[1] * (v * (1.0f - 3.0f * u)) + p[2] * (u * (2.0f - 3.0f * u)) +
          p[3] * (u * u)) *
         3.0f;
}

}  // namespace ORV
