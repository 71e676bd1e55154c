/*
 * Keeps two forms of a placement in step through two validity flags. Position writes go to each
 * form that is valid, so they change no flag. Scale and rotation writes go through editComponents,
 * which makes the components current and drops the matrix until getMatrix recomposes it. The const
 * getters may rebuild a mutable form, so a read can write to the object.
 */
#include "framework/graphics/LocationTransform.h"

namespace Vesk {

// ---- lazy rebuilds ------------------------------------------------------------

void LocationTransform::updateMatrix() const {
  if (!m_matrixValid && m_componentsValid) {
    // The last argument picks the rotation order Rx * Ry * Rz. updateComponents has to pass the
    // same order, or the angles would be read back wrongly.
    m_matrix = composeMatrix(m_components.position, m_components.rotation, m_components.scale, 1);
    m_matrixValid = true;
  }
}

void LocationTransform::updateComponents() const {
  if (!m_componentsValid && m_matrixValid) {
    m_components = decomposeMatrix(m_matrix, 1, 1);
    m_componentsValid = true;
  }
}

LocationComponents& LocationTransform::editComponents() {
  // The components are rebuilt while the matrix is still marked valid; with the two lines swapped
  // there would be no form left to rebuild from. Callers write through the reference at once,
  // since a later write would not invalidate a matrix composed in between.
  updateComponents();
  m_matrixValid = false;
  return m_components;
}

const Matrix4x4& LocationTransform::getMatrix() const {
  updateMatrix();
  return m_matrix;
}

void LocationTransform::setMatrix(const Matrix4x4& m) {
  m_matrix = m;
  // The old components are only marked stale; decomposing waits until one of them is asked for.
  m_matrixValid = true;
  m_componentsValid = false;
}

void LocationTransform::setComponents(const LocationComponents& c) {
  m_components = c;
  m_componentsValid = true;
  m_matrixValid = false;
}

const LocationComponents& LocationTransform::getComponents() const {
  updateComponents();
  return m_components;
}

// ---- position -------------------------------------------------------------------

float LocationTransform::getX() const { return m_componentsValid ? m_components.position.x : m_matrix(0, 3); }
// Reads whichever form is valid, so asking for a position triggers no decomposition.
float LocationTransform::getY() const { return m_componentsValid ? m_components.position.y : m_matrix(1, 3); }
float LocationTransform::getZ() const { return m_componentsValid ? m_components.position.z : m_matrix(2, 3); }
Vector3 LocationTransform::getPosition() const { return {getX(), getY(), getZ()}; }

void LocationTransform::setX(float x) {
  // Both tests are independent: when both forms are valid both get the value, and they still agree
  // afterwards.
  if (m_componentsValid) m_components.position.x = x;
  if (m_matrixValid) m_matrix(0, 3) = x;
}

void LocationTransform::setY(float y) {
  if (m_componentsValid) m_components.position.y = y;
  if (m_matrixValid) m_matrix(1, 3) = y;
}

void LocationTransform::setZ(float z) {
  if (m_componentsValid) m_components.position.z = z;
  if (m_matrixValid) m_matrix(2, 3) = z;
}

void LocationTransform::setPosition(float x, float y, float z) {
  setX(x);
  setY(y);
  setZ(z);
}

void LocationTransform::setPosition(const Vector3& p) { setPosition(p.x, p.y, p.z); }

// With x = 10, scale 2 and d = 3 the new x is 16. Reading the scale decomposes the matrix if only
// that is valid, but the matrix stays valid too.
void LocationTransform::moveX(float d) { setX(getX() + d * getScaleX()); }
void LocationTransform::moveY(float d) { setY(getY() + d * getScaleY()); }
void LocationTransform::moveZ(float d) { setZ(getZ() + d * getScaleZ()); }

void LocationTransform::translateLocal(float x, float y, float z) {
  // getMatrix recomposes if needed, so columns 0 to 2 hold the current rotation and scale. With
  // scale 2, no rotation and x = 1, a local move of 3 gives 1 + 2 * 3 = 7.
  const Matrix4x4& m = getMatrix();
  const Vector3 p = getPosition();
  setPosition(p.x + m(0, 0) * x + m(0, 1) * y + m(0, 2) * z, p.y + m(1, 0) * x + m(1, 1) * y + m(1, 2) * z,
              p.z + m(2, 0) * x + m(2, 1) * y + m(2, 2) * z);
}

void LocationTransform::translateLocal(const Vector3& v) { translateLocal(v.x, v.y, v.z); }

// ---- scale and rotation ------------------------------------------------------------

void LocationTransform::setScaleX(float s) { editComponents().scale.x = s; }
void LocationTransform::setScaleY(float s) { editComponents().scale.y = s; }
void LocationTransform::setScaleZ(float s) { editComponents().scale.z = s; }
void LocationTransform::setScale(float x, float y, float z) { editComponents().scale = {x, y, z}; }
void LocationTransform::setScale(const Vector3& s) { editComponents().scale = s; }
void LocationTransform::setScale(float s) { editComponents().scale = {s, s, s}; }

void LocationTransform::setRotationX(float deg) { editComponents().rotation.x = deg; }
void LocationTransform::setRotationY(float deg) { editComponents().rotation.y = deg; }
void LocationTransform::setRotationZ(float deg) { editComponents().rotation.z = deg; }
void LocationTransform::setRotation(float x, float y, float z) { editComponents().rotation = {x, y, z}; }
void LocationTransform::setRotation(const Vector3& deg) { editComponents().rotation = deg; }

}  // namespace Vesk
