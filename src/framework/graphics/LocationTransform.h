#pragma once
// LocationTransform: the placement of one object, kept both as components
// (position, rotation in degrees, scale) and as a matrix, each rebuilt lazily
// from the other. At least one form is valid at any time. The position is kept
// in both forms at once, so moving never forces a rebuild.

#include "framework/graphics/Matrix4x4.h"

namespace Vesk {

class LocationTransform {
 public:
  /// Position 0, rotation 0, scale 1, identity matrix, both forms valid.
  LocationTransform() = default;

  /// The matrix, recomposed first when only the components are valid.
  const Matrix4x4& getMatrix() const;
  /// Copies m; the components become invalid.
  void setMatrix(const Matrix4x4& m);
  /// Copies c; the matrix becomes invalid.
  void setComponents(const LocationComponents& c);
  /// The components, decomposed first when only the matrix is valid.
  const LocationComponents& getComponents() const;

  bool isMatrixValid() const { return m_matrixValid; }
  bool areComponentsValid() const { return m_componentsValid; }

  // ---- position (never rebuilds either form) -------------------------------
  float getX() const;
  float getY() const;
  float getZ() const;
  Vector3 getPosition() const;
  void setX(float x);
  void setY(float y);
  void setZ(float z);
  void setPosition(const Vector3& p);
  void setPosition(float x, float y, float z);
  /// Moves along the world axis by d times that axis's scale.
  void moveX(float d);
  void moveY(float d);
  void moveZ(float d);
  /// Moves by v expressed in the object's own axes (rotation and scale applied).
  void translateLocal(const Vector3& v);
  void translateLocal(float x, float y, float z);

  // ---- scale and rotation (components form; the matrix becomes invalid on write) --
  float getScaleX() const { return getComponents().scale.x; }
  float getScaleY() const { return getComponents().scale.y; }
  float getScaleZ() const { return getComponents().scale.z; }
  Vector3 getScale() const { return getComponents().scale; }
  void setScaleX(float s);
  void setScaleY(float s);
  void setScaleZ(float s);
  void setScale(float x, float y, float z);
  void setScale(const Vector3& s);
  void setScale(float s);

  /// Rotations in degrees.
  float getRotationX() const { return getComponents().rotation.x; }
  float getRotationY() const { return getComponents().rotation.y; }
  float getRotationZ() const { return getComponents().rotation.z; }
  Vector3 getRotation() const { return getComponents().rotation; }
  void setRotationX(float deg);
  void setRotationY(float deg);
  void setRotationZ(float deg);
  void setRotation(float x, float y, float z);
  void setRotation(const Vector3& deg);

 private:
  void updateComponents() const;
  void updateMatrix() const;
  LocationComponents& editComponents();

  mutable LocationComponents m_components;
  mutable bool m_componentsValid = true;
  mutable Matrix4x4 m_matrix;
  mutable bool m_matrixValid = true;
};

}  // namespace Vesk
