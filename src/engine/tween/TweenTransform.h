#pragma once
// TweenTransform: the pose tween instructions read and write, expressed in the
// actor's initial frame; TweenSpeedProfile: how a translation spreads its path
// over its duration (accelerate, cruise, decelerate).

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

struct TweenTransform {
  /// Offset from the actor's initial position, in the initial frame.
  Vector3 position{0.0f, 0.0f, 0.0f};
  /// Rotation applied to the moves of the following translations (radians).
  float frameAngle = 0.0f;
  /// Added to the actor's initial angle (radians).
  float angle = 0.0f;
  /// Multiplies the actor's initial scale per axis.
  Vector2 scale{1.0f, 1.0f};
  /// Direction of travel at the end of the last translation (radians).
  float heading = 0.0f;
};

struct TweenSpeedProfile {
  /// Solves the derived values for a path of length L covered in T seconds.
  void solve(float durationSec, float length);
  /// The fraction of the path covered at the normalised time t (0 .. 1). A
  /// path shorter than 1e-5, or a profile that cannot be solved (T equal to
  /// half of accelTime + decelTime), answers t itself.
  float distanceFraction(float t) const;

  // authored
  float accelTime = 0.0f;
  float decelTime = 0.0f;
  float startSpeed = 0.0f;
  float endSpeed = 0.0f;
  // derived
  float duration = 0.0f;
  float length = 0.0f;
  float cruiseSpeed = 0.0f;
  float accelDistance = 0.0f;
  float cruiseDistance = 0.0f;
  float acceleration = 0.0f;
  float deceleration = 0.0f;
  /// Set when the inputs leave no cruise speed: the fraction is the time.
  bool unsolvable = false;
};

/// The angle of the direction (x, y) from the +x axis, in (-pi, pi]; 0 for a
/// direction shorter than 1e-5.
float tweenDirectionAngle(float x, float y);

/// (x, y) of v rotated by the angle whose sine and cosine are s and c; z kept.
inline Vector3 tweenRotateXY(const Vector3& v, float s, float c) {
  return Vector3(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
}

}  // namespace ORV
