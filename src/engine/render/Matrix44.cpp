/*
 * Builds and combines the matrices that carry a point from world space through the view to clip
 * space. The look-at, perspective and orthographic builders fill a zeroed matrix, and
 * multiplyMatrix4 chains results, the transform applied first standing on the left.
 * transformPoint4 then runs a point through the chain. All of it is plain arithmetic on the
 * arguments, with no shared state.
 */
#include "engine/render/Matrix44.h"

#include <cfloat>
#include <cmath>

namespace ORV {

namespace {

// A zero or NaN length fails the comparison and gives the zero vector, so no division by zero
// spreads into a matrix.
Vector3 normalizeOrZero(const Vector3& v) {
  const float length = v.length();
  return length > 0.0f ? v * (1.0f / length) : Vector3();
}

}  // namespace

Matrix44 Matrix44::identity() {
  Matrix44 out;
  for (int i = 0; i < 4; ++i) out.m[i][i] = 1.0f;
  return out;
}

Matrix44 Matrix44::translation(float x, float y, float z) {
  Matrix44 out = identity();
  out.m[3][0] = x;
  out.m[3][1] = y;
  out.m[3][2] = z;
  return out;
}

void roundToNearest(float& out, float x) { out = std::floor(x + 0.5f); }

void setFloatMax(float& out) { out = FLT_MAX; }

void multiplyMatrix4(Matrix44& out, const Matrix44& a, const Matrix44& b) {
  Matrix44 result;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      result.m[i][j] =
          a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    }
  }
  // The product is gathered in a local and copied last, so writing out cannot disturb an operand
  // still being read.
  out = result;
}

void invertMatrix4(Matrix44& out, const Matrix44& src) {
  const float* m = &src.m[0][0];
  float inv[16];
  // inv collects the cofactors already transposed, and out is written only after the last read of
  // src, so both may be the same matrix.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first row, reusing the cofactors above. For the diagonal 2, 4, 5, 1, inv[0]
  // is 20 and det is 40, so out.m[0][0] becomes 20 / 40 = 0.5.
  const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) {
    out = Matrix44::identity();
    return;
  }
  const float scale = 1.0f / det;
  for (int k = 0; k < 16; ++k) (&out.m[0][0])[k] = inv[k] * scale;
}

void buildLookAtMatrix(Matrix44& out, const Vector3& eye, const Vector3& target, const Vector3& up) {
  // f points from the target back to the eye, so what is in view has negative z. With eye (0, 0,
  // 5), the target at the origin and up along y, m[3][2] is -5 and the target lands at z = -5. If
  // eye equals target, or up is parallel to f, the axes concerned become zero and the matrix is
  // singular.
  const Vector3 f = normalizeOrZero(eye - target);
  const Vector3 r = normalizeOrZero(up.cross(f));
  const Vector3 u = f.cross(r);
  out = Matrix44();
  out.m[0][0] = r.x;
  out.m[0][1] = u.x;
  out.m[0][2] = f.x;
  out.m[1][0] = r.y;
  out.m[1][1] = u.y;
  out.m[1][2] = f.y;
  out.m[2][0] = r.z;
  out.m[2][1] = u.z;
  out.m[2][2] = f.z;
  out.m[3][0] = -r.dot(eye);
  out.m[3][1] = -u.dot(eye);
  out.m[3][2] = -f.dot(eye);
  out.m[3][3] = 1.0f;
}

void buildPerspectiveMatrix(Matrix44& out, float fovYRad, float aspect, float nearZ, float farZ) {
  const float e = 1.0f / std::tan(fovYRad * 0.5f);
  out = Matrix44();
  out.m[0][0] = e / aspect;
  out.m[1][1] = e;
  // w' becomes -z, and these two terms make depth 0 at the near plane and 1 at the far one. With
  // near 1 and far 11 both are -1.1: z = -1 gives 0 / 1, z = -11 gives 11 / 11. nearZ and farZ
  // must differ.
  out.m[2][2] = farZ / (nearZ - farZ);
  out.m[2][3] = -1.0f;
  out.m[3][2] = nearZ * farZ / (nearZ - farZ);
}

void buildOrthoMatrix(Matrix44& out, float left, float right, float bottom, float top, float nearZ,
                      float farZ) {
  out = Matrix44();
  // Each axis is scaled and shifted onto -1..1: left 0 and right 800 give 0.0025 and -1, so x =
  // 800 lands on 1. Opposite sides must differ, or the division fails.
  out.m[0][0] = 2.0f / (right - left);
  out.m[1][1] = 2.0f / (top - bottom);
  out.m[2][2] = 1.0f / (nearZ - farZ);
  out.m[3][0] = -(left + right) / (right - left);
  out.m[3][1] = -(bottom + top) / (top - bottom);
  out.m[3][2] = nearZ / (nearZ - farZ);
  out.m[3][3] = 1.0f;
}

// No division by w' happens here; the caller must check w' and divide.
void transformPoint4(const Matrix44& m, float x, float y, float z, float out[4]) {
  for (int j = 0; j < 4; ++j) out[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
}

}  // namespace ORV
