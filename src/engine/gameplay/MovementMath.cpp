/*
 * Computes a movement factor as the product of a speed part, an amount part and an optional angle
 * part, and derives a direction with its normal, from the arguments alone.
 */
#include "engine/gameplay/MovementMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathHelpers.h"

namespace ORV {

float speedAndAngleFactor(Vector2 direction, bool useAngle, float speed, float maxSpeed, float amount,
                          float fullAmount, float angleRad, float minAngleRad, float maxAngleRad,
                          float factorAtMin, float factorAtMax) {
  // a zero maximum leaves no speed headroom; the unguarded division gives NaN at 0 / 0
  const float speedPart = maxSpeed != 0.0f ? 1.0f - std::min(speed, maxSpeed) / maxSpeed : 0.0f;
  float amountPart = fullAmount != 0.0f ? amount / fullAmount : 0.0f;
  if (amountPart < 0.0f) amountPart = 0.0f;
  if (amountPart >= 1.0f) amountPart = 1.0f;
  const float result = speedPart * amountPart;
  if (!useAngle) return result;
  const float x = direction.x * std::sin(angleRad) - direction.y * std::cos(angleRad);
  float theta = 0.0f;
  // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos would give
  // NaN.
  if (x > 1.0f) {
    theta = 0.0f;
  } else if (x < -1.0f) {
    theta = kPi;
  } else {
    theta = std::acos(x);
  }
  // clamp needs ordered limits, but the range below keeps its sign, so reversed limits work: from
  // 1 to 0, theta 0.25 gives t = -0.75 / -1 = 0.75.
  theta = std::clamp(theta, std::min(minAngleRad, maxAngleRad), std::max(minAngleRad, maxAngleRad));
  const float range = maxAngleRad - minAngleRad;
  const float t = range != 0.0f ? (theta - minAngleRad) / range : 0.0f;
  return result * (factorAtMin + (factorAtMax - factorAtMin) * t);
}

void directionAndNormal(bool reverse, Vector2 source, Vector2& outDirection, Vector2& outNormal) {
  outDirection = reverse ? -source : source;
  outNormal = Vector2(-outDirection.y, outDirection.x);
}

}  // namespace ORV
