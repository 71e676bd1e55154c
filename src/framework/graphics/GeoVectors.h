#pragma once
// The framework's small vectors and scalar helpers: 2- and 3-float vectors,
// their length and dot product, and the approach / interpolation helpers used
// by views, transformers and particles. Plain value code: nothing allocates.

namespace Vesk {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

/// Single-precision pi, the value every framework angle conversion uses.
inline constexpr float kPi = 3.1415927f;

/// The zero vector (read by the sound code).
inline constexpr Vector3 kZeroVector3{0.0f, 0.0f, 0.0f};

/// Degrees to radians: angle * pi / 180.
inline float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }
/// Radians to degrees: angle * 180 / pi.
inline float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

/// sqrt(x^2 + y^2).
float vectorLength2(const Vector2& v);
/// x1 x2 + y1 y2 + z1 z2.
float dotProduct3(const Vector3& a, const Vector3& b);

/// Moves current towards target by at most maxStep; returns target once it is closer than maxStep.
float approachValue(float current, float target, float maxStep);
/// Linear interpolation of a..b as t goes t0..t1, clamped to a on the t0 side and b on the t1 side.
float interpolateClamped(float a, float b, float t0, float t1, float t);
/// a * (b / a) ^ ((t - t0) / (t1 - t0)), not clamped.
float interpolateGeometric(float a, float b, float t0, float t1, float t);

}  // namespace Vesk
