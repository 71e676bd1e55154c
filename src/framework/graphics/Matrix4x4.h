#pragma once
// Matrix4x4: the framework's 4 x 4 float matrix and its builders.
//
// Storage is row by row: element (row i, column j) is m[i * 4 + j]. Points are
// column vectors multiplied on the right (p' = M * p), so the translation sits
// in column 3. OpenGL wants columns first: whoever hands a matrix to GL or reads
// one back transposes it (transposeMatrix).

#include "framework/graphics/GeoVectors.h"

namespace Vesk {

/// Position, rotation about x, y, z in degrees, and scale: the decomposed form of a placement.
struct LocationComponents {
  Vector3 position{0.0f, 0.0f, 0.0f};
  Vector3 rotation{0.0f, 0.0f, 0.0f};
  Vector3 scale{1.0f, 1.0f, 1.0f};
};

struct Matrix4x4 {
  /// Row-major elements; a default matrix is the identity.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  /// Element (i, j); indices outside 0..3 stop the program.
  float getValue(int i, int j) const;
  /// Sets element (i, j); indices outside 0..3 stop the program.
  void setValue(int i, int j, float value);
  /// Unchecked element access for inner loops that stay in range by construction.
  float operator()(int i, int j) const { return m[i * 4 + j]; }
  float& operator()(int i, int j) { return m[i * 4 + j]; }

  Matrix4x4 operator*(const Matrix4x4& rhs) const;
  bool operator==(const Matrix4x4& rhs) const;
};

/// The framework's constant identity matrix.
extern const Matrix4x4 kIdentityMatrix;

/// Makes m the identity, in place.
void setIdentity(Matrix4x4& m);
/// Identity with column 3 = t.
Matrix4x4 buildTranslationMatrix(const Vector3& t);
/// diag(sx, sy, sz, 1).
Matrix4x4 buildScaleMatrix(float sx, float sy, float sz);
/// Rotation about x by angleDeg degrees.
Matrix4x4 buildRotationXMatrix(float angleDeg);
/// Rotation about y by angleDeg degrees.
Matrix4x4 buildRotationYMatrix(float angleDeg);
/// Rotation about z by angleDeg degrees.
Matrix4x4 buildRotationZMatrix(float angleDeg);
/// Orthographic projection of the box (left..right, bottom..top, near..far).
Matrix4x4 buildOrthoMatrix(float left, float right, float bottom, float top, float nearZ, float farZ);
/// Perspective projection; bit 0 of `vertical` set: fovDeg is the vertical field of view, else horizontal.
Matrix4x4 buildPerspectiveMatrix(int vertical, float fovDeg, float width, float height, float nearZ,
                                 float farZ);
/// T * R * S; bit 0 of `order` set: R = Rx * Ry * Rz, clear: R = Rz * Ry * Rx. Rotation in degrees.
Matrix4x4 composeMatrix(const Vector3& position, const Vector3& rotationDeg, const Vector3& scale, int order);
/// Inverse of composeMatrix. principal == 0 takes the other pitch solution (pi - pitch).
LocationComponents decomposeMatrix(const Matrix4x4& m, int principal, int order);
/// General inverse by the adjugate; a singular matrix gives infinities or NaNs, never a stop.
Matrix4x4 invertMatrix(const Matrix4x4& m);
Matrix4x4 transposeMatrix(const Matrix4x4& m);
/// (x/w, y/w, z/w) of M * (p, 1).
Vector3 transformPoint(const Matrix4x4& m, const Vector3& p);
/// Elements (0,3), (1,3), (2,3) := x, y, z.
void setMatrixTranslation(Matrix4x4& m, float x, float y, float z);
void setMatrixTranslation(Matrix4x4& m, const Vector3& t);
/// Column 3 += upper 3 x 3 * (x, y, z): a move in the matrix's own axes.
void translateMatrixLocal(Matrix4x4& m, float x, float y, float z);
/// Lengths of columns 0, 1, 2 (always positive).
Vector3 getMatrixScale(const Matrix4x4& m);
/// M := M * diag(a, b, c, 1).
void scaleMatrixColumns(Matrix4x4& m, float a, float b, float c);

}  // namespace Vesk
