/*
 * Builds, combines, inverts and takes apart placement and projection matrices. The builders start
 * from the default identity, or clear it for projections, and fill in the elements that differ.
 * composeMatrix and decomposeMatrix mirror each other and need the same order bit. Public angles
 * are in degrees and are converted just before or after the trigonometric calls.
 */
#include "framework/graphics/Matrix4x4.h"

#include <cmath>

#include "framework/Assert.h"

namespace Vesk {

const Matrix4x4 kIdentityMatrix{};

// ---- element access ---------------------------------------------------------

float Matrix4x4::getValue(int i, int j) const {
  VESK_ASSERT_TEXT(i < 4 && j < 4 && i >= 0 && j >= 0, "i<4 && j<4 && i>=0 && j>=0");
  return m[i * 4 + j];
}

void Matrix4x4::setValue(int i, int j, float value) {
  VESK_ASSERT_TEXT(i < 4 && j < 4 && i >= 0 && j >= 0, "i<4 && j<4 && i>=0 && j>=0");
  m[i * 4 + j] = value;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& rhs) const {
  // The product goes into a new matrix, so either operand may be the one the caller assigns the
  // result to.
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[i * 4 + k] * rhs.m[k * 4 + j];
      r.m[i * 4 + j] = sum;
    }
  }
  return r;
}

bool Matrix4x4::operator==(const Matrix4x4& rhs) const {
  for (int k = 0; k < 16; ++k) {
    // Exact comparison without tolerance: 0 equals -0, and a matrix that holds a NaN does not even
    // equal itself.
    if (m[k] != rhs.m[k]) return false;
  }
  return true;
}

// ---- builders ---------------------------------------------------------------

void setIdentity(Matrix4x4& m) { m = kIdentityMatrix; }

Matrix4x4 buildTranslationMatrix(const Vector3& t) {
  Matrix4x4 r;
  const float v[3] = {t.x, t.y, t.z};
  for (int i = 0; i < 3; ++i) r.setValue(i, 3, v[i]);
  return r;
}

Matrix4x4 buildScaleMatrix(float sx, float sy, float sz) {
  Matrix4x4 r;
  r(0, 0) = sx;
  r(1, 1) = sy;
  r(2, 2) = sz;
  return r;
}

Matrix4x4 buildRotationXMatrix(float angleDeg) {
  const float a = degreesToRadians(angleDeg);
  const float c = std::cos(a), s = std::sin(a);
  Matrix4x4 r;
  // A positive angle turns y towards z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
  r(1, 1) = c;
  r(1, 2) = -s;
  r(2, 1) = s;
  r(2, 2) = c;
  return r;
}

Matrix4x4 buildRotationYMatrix(float angleDeg) {
  const float a = degreesToRadians(angleDeg);
  const float c = std::cos(a), s = std::sin(a);
  Matrix4x4 r;
  // The minus sign sits in the lower row here, unlike the x and z builders, so a positive angle
  // turns z towards x.
  r(0, 0) = c;
  r(0, 2) = s;
  r(2, 0) = -s;
  r(2, 2) = c;
  return r;
}

Matrix4x4 buildRotationZMatrix(float angleDeg) {
  const float a = degreesToRadians(angleDeg);
  const float c = std::cos(a), s = std::sin(a);
  Matrix4x4 r;
  r(0, 0) = c;
  r(0, 1) = -s;
  r(1, 0) = s;
  r(1, 1) = c;
  return r;
}

Matrix4x4 buildOrthoMatrix(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 m;
  for (float& e : m.m) e = 0.0f;
  // Each axis maps its range to -1..1: with l = 0 and r = 480, x = 480 gives 2 - 1 = 1. The range
  // ends must differ, as the differences are divisors.
  m(0, 0) = 2.0f / (r - l);
  m(1, 1) = 2.0f / (t - b);
  m(2, 2) = -2.0f / (f - n);
  m(0, 3) = -(l + r) / (r - l);
  m(1, 3) = -(b + t) / (t - b);
  m(2, 3) = -(n + f) / (f - n);
  m(3, 3) = 1.0f;
  return m;
}

Matrix4x4 buildPerspectiveMatrix(int vertical, float fovDeg, float w, float h, float n, float f) {
  float k = std::tan(degreesToRadians(fovDeg) * 0.5f);
  // A horizontal angle is turned into the vertical half-extent first. For 90 degrees at 200 x 100,
  // k goes from 1 to 0.5, so g is 2 and the x factor is 2 / 2 = 1.
  if ((vertical & 1) == 0) k = (h / w) * k;
  const float g = 1.0f / k;
  Matrix4x4 m;
  for (float& e : m.m) e = 0.0f;
  m(0, 0) = g / (w / h);
  m(1, 1) = g;
  // The camera looks along -z. With n = 1 and f = 3 these elements are -2 and -3: z = -1 gives -1
  // / 1 = -1, and z = -3 gives 3 / 3 = 1.
  m(2, 2) = (n + f) / (n - f);
  m(2, 3) = 2.0f * f * n / (n - f);
  m(3, 2) = -1.0f;
  m(3, 3) = 0.0f;
  return m;
}

Matrix4x4 composeMatrix(const Vector3& p, const Vector3& rot, const Vector3& s, int order) {
  const Matrix4x4 scale = buildScaleMatrix(s.x, s.y, s.z);
  const Matrix4x4 rx = buildRotationXMatrix(rot.x);
  const Matrix4x4 ry = buildRotationYMatrix(rot.y);
  const Matrix4x4 rz = buildRotationZMatrix(rot.z);
  // The rightmost factor acts on a point first, so with bit 0 set the turn about z comes before y
  // and x.
  const Matrix4x4 r = (order & 1) ? rx * ry * rz : rz * ry * rx;
  // Scale on the right multiplies whole columns, which is why decomposeMatrix can measure it as
  // column lengths.
  Matrix4x4 m = r * scale;
  const float t[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) m.setValue(i, 3, t[i]);
  for (int j = 0; j < 3; ++j) m.setValue(3, j, 0.0f);
  m.setValue(3, 3, 1.0f);
  return m;
}

LocationComponents decomposeMatrix(const Matrix4x4& m, int principal, int order) {
  LocationComponents c;
  c.position = {m(0, 3), m(1, 3), m(2, 3)};
  auto columnLength = [&m](int j) {
    return std::sqrt(m(0, j) * m(0, j) + m(1, j) * m(1, j) + m(2, j) * m(2, j));
  };
  float sx = columnLength(0), sy = columnLength(1), sz = columnLength(2);
  if (m(0, 0) < 0.0f) sx = -sx;
  if (m(1, 1) < 0.0f) sy = -sy;
  if (m(2, 2) < 0.0f) sz = -sz;
  c.scale = {sx, sy, sz};

  // In Rx * Ry * Rz element (0, 2) is sin(y), and in Rz * Ry * Rx element (2, 0) is -sin(y). A
  // scaled element of 0.5 gives 30 degrees; asin keeps the result within -90..90.
  float pitch = (order & 1) ? std::asin(m(0, 2) / sz) : std::asin(-m(2, 0) / sx);
  if (principal == 0) pitch = kPi - pitch;
  // Dividing by cos(pitch) keeps the signs right for atan2 when the other solution makes the
  // cosine negative: a pitch of 150 instead of 30 degrees shifts both other angles by 180.
  const float cp = std::cos(pitch);
  float rz, rx;
  if (order & 1) {
    rz = std::atan2((-m(0, 1) / sy) / cp, (m(0, 0) / sx) / cp);
    rx = std::atan2((-m(1, 2) / sz) / cp, (m(2, 2) / sz) / cp);
  } else {
    rz = std::atan2((m(1, 0) / sx) / cp, (m(0, 0) / sx) / cp);
    rx = std::atan2((m(2, 1) / sy) / cp, (m(2, 2) / sz) / cp);
  }
  c.rotation = {radiansToDegrees(rx), radiansToDegrees(pitch), radiansToDegrees(rz)};
  return c;
}

Matrix4x4 invertMatrix(const Matrix4x4& m) {
  // Cofactor C(i, j) = (-1)^(i+j) * det of the 3 x 3 minor without row i and column j.
  auto minor3 = [&m](int skipRow, int skipCol) {
    float a[9];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
      if (i == skipRow) continue;
      for (int j = 0; j < 4; ++j) {
        if (j == skipCol) continue;
        // Collects the nine remaining elements row by row, the layout the determinant formula
        // below expects.
        a[k++] = m(i, j);
      }
    }
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
           a[2] * (a[3] * a[7] - a[4] * a[6]);
  };
  float cof[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float sign = ((i + j) & 1) ? -1.0f : 1.0f;
      cof[i * 4 + j] = sign * minor3(i, j);
    }
  }
  float det = 0.0f;
  // Expands the determinant along row 0, whose cofactors are the first four entries of cof.
  for (int j = 0; j < 4; ++j) det += m(0, j) * cof[j];
  Matrix4x4 r;
  // The inverse is the transposed cofactor matrix divided by the determinant.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r(i, j) = cof[j * 4 + i] / det;
  }
  return r;
}

Matrix4x4 transposeMatrix(const Matrix4x4& m) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.setValue(i, j, m.getValue(j, i));
  }
  return r;
}

Vector3 transformPoint(const Matrix4x4& m, const Vector3& p) {
  const float v[4] = {p.x, p.y, p.z, 1.0f};
  float r[4];
  for (int i = 0; i < 4; ++i) {
    r[i] = 0.0f;
    for (int j = 0; j < 4; ++j) r[i] += m.getValue(i, j) * v[j];
  }
  // The divisor stays 1 for plain placements and matters for projections: a w of 2 halves each
  // coordinate.
  return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

void setMatrixTranslation(Matrix4x4& m, float x, float y, float z) {
  m(0, 3) = x;
  m(1, 3) = y;
  m(2, 3) = z;
}

void setMatrixTranslation(Matrix4x4& m, const Vector3& t) { setMatrixTranslation(m, t.x, t.y, t.z); }

void translateMatrixLocal(Matrix4x4& m, float x, float y, float z) {
  // Reads columns 0 to 2 and writes only column 3, so the rows do not affect each other. With
  // scale 2 a local move of 3 adds 6.
  for (int i = 0; i < 3; ++i) m(i, 3) += m(i, 0) * x + m(i, 1) * y + m(i, 2) * z;
}

Vector3 getMatrixScale(const Matrix4x4& m) {
  auto len = [&m](int j) { return std::sqrt(m(0, j) * m(0, j) + m(1, j) * m(1, j) + m(2, j) * m(2, j)); };
  return {len(0), len(1), len(2)};
}

void scaleMatrixColumns(Matrix4x4& m, float a, float b, float c) {
  // Row 3 is left out, which equals the full product as long as its first three elements are 0.
  for (int i = 0; i < 3; ++i) {
    m(i, 0) *= a;
    m(i, 1) *= b;
    m(i, 2) *= c;
  }
}

}  // namespace Vesk
