/*
 * Gives three-component arithmetic as constexpr functions; only length() is left to run time, as
 * it needs a square root. Binary operators return new vectors, while += and -= change this one.
 */
#pragma once
// Vector3: the engine's 3D float vector; in world positions z is the depth.

#include "engine/core/Vector2.h"

namespace ORV {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
  // Adds a depth to a 2D vector; xy() drops it again.
  constexpr Vector3(Vector2 xy, float zValue) : x(xy.x), y(xy.y), z(zValue) {}

  constexpr Vector2 xy() const { return {x, y}; }
  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  // Compares exactly, without tolerance; a NaN component makes a vector unequal to itself.
  constexpr bool operator==(const Vector3&) const = default;

  constexpr float dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
  // Operand order sets the sign: (1,0,0) cross (0,1,0) gives (0,0,1), and swapping them gives
  // (0,0,-1).
  constexpr Vector3 cross(const Vector3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  constexpr float lengthSquared() const { return x * x + y * y + z * z; }
  float length() const;
};

}  // namespace ORV
