/*
 * Solves a three-phase speed curve for a fixed path and duration, then answers how far along the
 * path a given time lies. solve must run again after an authored value changes, because
 * distanceFraction reads only stored results.
 */
#include "engine/tween/TweenTransform.h"

#include <cmath>

namespace ORV {

void TweenSpeedProfile::solve(float durationSec, float pathLength) {
  const float a = accelTime;
  const float d = decelTime;
  duration = durationSec;
  length = pathLength;
  // the time-weighted span the cruise speed covers; 0 when T = (a + d) / 2
  const float span = d * 0.5f + (a * 0.5f + (durationSec - a - d));
  // The negated comparison also catches a NaN span.
  unsolvable = !(std::fabs(span) > 1e-6f);
  if (unsolvable) {
    cruiseSpeed = accelDistance = cruiseDistance = acceleration = deceleration = 0.0f;
    return;
  }
  // Path 6 in 4 seconds, with 1 second ramps from and to rest, gives span 3, cruise speed 2 and
  // distances 1, 4 and 1.
  const float v = (pathLength - a * (startSpeed * 0.5f) - d * (endSpeed * 0.5f)) / span;
  cruiseSpeed = v;
  accelDistance = a * 0.5f * (startSpeed + v);
  cruiseDistance = pathLength - accelDistance - d * 0.5f * (endSpeed + v);
  // a phase of no time never runs: its rate stays 0 instead of infinite
  acceleration = a != 0.0f ? (v - startSpeed) / a : 0.0f;
  // Negative when slowing down, which is why distanceFraction adds its term.
  deceleration = d != 0.0f ? (endSpeed - v) / d : 0.0f;
}

float TweenSpeedProfile::distanceFraction(float t) const {
  if (length <= 1e-5f || unsolvable) return t;
  const float a = accelTime;
  const float e = duration * t;
  float f = 0.0f;
  if (e < a) {
    f = e * startSpeed + e * (e * (acceleration * 0.5f));
  } else {
    const float c = duration - decelTime;
    if (e <= c) {
      f = accelDistance + (e - a) * cruiseSpeed;
    } else {
      const float r = e - c;
      f = accelDistance + cruiseDistance + r * cruiseSpeed + r * (r * (deceleration * 0.5f));
    }
  }
  return f / length;
}

float tweenDirectionAngle(float x, float y) {
  const float lengthXY = std::sqrt(x * x + y * y);
  if (lengthXY <= 1e-5f) return 0.0f;
  return std::atan2(y / lengthXY, x / lengthXY);
}

}  // namespace ORV
