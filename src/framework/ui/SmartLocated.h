#pragma once
// The placement of the UI toolkit's actors:
//   Located        the interface: position, rotation (degrees) and scale, and the
//                  4 x 4 matrix they make;
//   AbstractLocated the convenience forms (2D setters, vectors, relative moves)
//                  written once on top of the primitives;
//   SmartLocated   the primitives over a LocationTransform, which keeps both the
//                  components and the matrix and rebuilds each from the other
//                  only when it is asked for.

#include "framework/graphics/LocationTransform.h"

namespace Vesk {

class Located {
 public:
  virtual ~Located() = default;

  virtual Matrix4x4 getMatrix() const = 0;
  virtual void setMatrix(const Matrix4x4& m) = 0;
  virtual void setLocation(const LocationComponents& location) = 0;
  virtual float getX() const = 0;
  virtual float getY() const = 0;
  virtual float getZ() const = 0;
  virtual void setX(float x) = 0;
  virtual void setY(float y) = 0;
  virtual void setZ(float z) = 0;
  /// Moves along the axis by d times that axis's scale.
  virtual void translateX(float d) = 0;
  virtual void translateY(float d) = 0;
  virtual void translateZ(float d) = 0;
  /// Moves by v expressed in the object's own axes.
  virtual void translateLocal(const Vector3& v) = 0;
  virtual Vector3 getRotation() const = 0;
  virtual void setRotationX(float degrees) = 0;
  virtual void setRotationY(float degrees) = 0;
  virtual void setRotationZ(float degrees) = 0;
  virtual Vector3 getScale() const = 0;
  virtual void setScaleX(float s) = 0;
  virtual void setScaleY(float s) = 0;
  virtual void setScaleZ(float s) = 0;
};

class AbstractLocated : public Located {
 public:
  virtual Vector3 getPosition() const { return {getX(), getY(), getZ()}; }
  virtual Vector2 getPosition2D() const { return {getX(), getY()}; }
  virtual void setPosition2D(float x, float y) {
    setX(x);
    setY(y);
  }
  virtual void setPosition2D(const Vector2& p) { setPosition2D(p.x, p.y); }
  virtual void setPosition(float x, float y, float z) { setPosition(Vector3{x, y, z}); }
  virtual void setPosition(const Vector3& p) {
    setX(p.x);
    setY(p.y);
    setZ(p.z);
  }
  virtual void translate2D(float dx, float dy) {
    translateX(dx);
    translateY(dy);
  }
  virtual void translateLocal(float x, float y, float z) { translateLocal(Vector3{x, y, z}); }
  using Located::translateLocal;
  virtual float getRotationX() const { return getRotation().x; }
  virtual float getRotationY() const { return getRotation().y; }
  virtual float getRotationZ() const { return getRotation().z; }
  virtual void setRotation(float x, float y, float z) {
    setRotationX(x);
    setRotationY(y);
    setRotationZ(z);
  }
  virtual void setRotation(const Vector3& degrees) { setRotation(degrees.x, degrees.y, degrees.z); }
  virtual float getScaleX() const { return getScale().x; }
  virtual float getScaleY() const { return getScale().y; }
  virtual float getScaleZ() const { return getScale().z; }
  virtual void setScale2D(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }
  virtual void setScale(float x, float y, float z) {
    setScaleX(x);
    setScaleY(y);
    setScaleZ(z);
  }
  virtual void setScale(const Vector3& s) { setScale(s.x, s.y, s.z); }
  /// Uniform scale.
  virtual void setScale(float s) { setScale(s, s, s); }
};

class SmartLocated : public AbstractLocated {
 public:
  /// Position (0, 0, 0), scale 1, rotation (0, 0, 0).
  SmartLocated() = default;

  Matrix4x4 getMatrix() const override { return m_location.getMatrix(); }
  /// The matrix becomes the placement; the components are rebuilt when next read.
  void setMatrix(const Matrix4x4& m) override { m_location.setMatrix(m); }
  void setLocation(const LocationComponents& location) override { m_location.setComponents(location); }
  float getX() const override { return m_location.getX(); }
  float getY() const override { return m_location.getY(); }
  float getZ() const override { return m_location.getZ(); }
  void setX(float x) override { m_location.setX(x); }
  void setY(float y) override { m_location.setY(y); }
  void setZ(float z) override { m_location.setZ(z); }
  void translateX(float d) override { m_location.moveX(d); }
  void translateY(float d) override { m_location.moveY(d); }
  void translateZ(float d) override { m_location.moveZ(d); }
  void translateLocal(const Vector3& v) override { m_location.translateLocal(v); }
  using AbstractLocated::translateLocal;
  Vector3 getRotation() const override { return m_location.getRotation(); }
  void setRotationX(float degrees) override { m_location.setRotationX(degrees); }
  void setRotationY(float degrees) override { m_location.setRotationY(degrees); }
  void setRotationZ(float degrees) override { m_location.setRotationZ(degrees); }
  Vector3 getScale() const override { return m_location.getScale(); }
  void setScaleX(float s) override { m_location.setScaleX(s); }
  void setScaleY(float s) override { m_location.setScaleY(s); }
  void setScaleZ(float s) override { m_location.setScaleZ(s); }

  const LocationTransform& getLocation() const { return m_location; }

 private:
  LocationTransform m_location;
};

}  // namespace Vesk
