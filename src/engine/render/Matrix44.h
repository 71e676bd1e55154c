#pragma once
// Matrix44 and the render math helpers of the engine.
//
// Matrices are 4 x 4 floats, row-major, in the row-vector convention: a point
// is the row (x, y, z, 1) multiplied on the left (p' = p M), so the translation
// sits in the fourth row. The framework renderer takes column-vector matrices:
// the graphics adapter hands it the transpose.

#include <cstdint>

#include "engine/core/Vector3.h"

namespace ORV {

struct Matrix44 {
  /// Element (row i, column j) is m[i][j]. A default matrix is all zero.
  float m[4][4] = {};

  static Matrix44 identity();
  /// Identity with the fourth row (x, y, z, 1).
  static Matrix44 translation(float x, float y, float z);
  bool operator==(const Matrix44&) const = default;
};

/// out = floor(x + 0.5) in single precision: 2.5 gives 3, -2.5 gives -2.
void roundToNearest(float& out, float x);
/// out = the largest finite float (an empty-minimum start value).
void setFloatMax(float& out);
/// out = a x b. out must not alias b.
void multiplyMatrix4(Matrix44& out, const Matrix44& a, const Matrix44& b);
/// General inverse by cofactors; a determinant of exactly 0 gives the identity.
void invertMatrix4(Matrix44& out, const Matrix44& m);
/// View matrix looking from eye at target (right-handed, the camera looks along -f).
void buildLookAtMatrix(Matrix44& out, const Vector3& eye, const Vector3& target, const Vector3& up);
/// Perspective projection onto depth 0..1; fovYRad is the vertical field of view.
void buildPerspectiveMatrix(Matrix44& out, float fovYRad, float aspect, float nearZ, float farZ);
/// Orthographic projection of the box onto depth 0..1.
void buildOrthoMatrix(Matrix44& out, float left, float right, float bottom, float top, float nearZ,
                      float farZ);
/// (x, y, z, 1) x m as (x', y', z', w').
void transformPoint4(const Matrix44& m, float x, float y, float z, float out[4]);

}  // namespace ORV
