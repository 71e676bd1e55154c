#pragma once
// Vector2: the engine's 2D float vector (positions, directions, scales).

namespace ORV {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vector2&) const = default;

  constexpr float dot(Vector2 o) const { return x * o.x + y * o.y; }
  /// z of the 3D cross product: positive when o turns counter-clockwise from this.
  constexpr float cross(Vector2 o) const { return x * o.y - y * o.x; }
  constexpr float lengthSquared() const { return x * x + y * y; }
  float length() const;
  /// This vector scaled to length 1; the zero vector stays zero.
  Vector2 normalized() const;
  /// Rotated by angleRad about the origin: (x cos - y sin, x sin + y cos).
  Vector2 rotated(float angleRad) const;
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace ORV
