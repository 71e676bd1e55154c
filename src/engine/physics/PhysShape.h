#pragma once
// Collision shapes: circle, convex polygon, box, polyline and moving polyline.
// A shape has no position of its own: the collidable or query that uses it
// gives a position and an angle (polyline shapes use their polyline's world
// edges and ignore both). Shapes are created by class id through the physics
// world's shape factory when templates are read, and copied (optionally
// scaled) from a template's shape into a runtime shape.
//
// Polygon corners wind clockwise with y up, so that (-d.y, d.x) is the outward
// normal of an edge of unit direction d. Derived polygon data is rebuilt by
// buildEdges whenever the points change, never per test.
//
// Streams (inside the group opened by serialize): circle: radius (f32);
// polygon: u32 count then per point a group holding a Vector2 "VAL"; box:
// halfExtents (Vector2); polyline kinds: nothing.

#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/IRTTIObject.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

class CSerializerObject;
class ClassFactoryMap;

class PhysShape : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(PhysShape)

 public:
  PhysShape() = default;
  PhysShape(const PhysShape&) = delete;
  PhysShape& operator=(const PhysShape&) = delete;
  ~PhysShape() override = default;

  /// Opens a group, serializeFields, closes it.
  virtual void serialize(CSerializerObject& serializer, std::uint32_t flags);
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags) = 0;
  /// The axis-aligned box covering the shape placed at pos and at prevPos.
  virtual void computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) = 0;
  /// Writes this shape's data into target, which must be of the same class.
  virtual void copyTo(PhysShape& target) const = 0;
  /// The same, scaled.
  virtual void copyScaledTo(PhysShape& target, Vector2 scale) const = 0;
  virtual bool isValid() const = 0;
};

class PhysShapeCircle final : public PhysShape {
  ORV_DECLARE_CLASS(PhysShapeCircle, PhysShape)
  ORV_DECLARE_CREATABLE(PhysShapeCircle)

 public:
  PhysShapeCircle() = default;
  explicit PhysShapeCircle(float radius) : m_radius(radius) {}

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) override;
  void copyTo(PhysShape& target) const override;
  /// Radius x max(scale.x, scale.y).
  void copyScaledTo(PhysShape& target, Vector2 scale) const override;
  bool isValid() const override { return m_radius > 0.0f; }

  float getRadius() const { return m_radius; }
  void setRadius(float radius) { m_radius = radius; }

 private:
  float m_radius = 0.0f;
};

class PhysShapePolygon : public PhysShape {
  ORV_DECLARE_CLASS(PhysShapePolygon, PhysShape)
  ORV_DECLARE_CREATABLE(PhysShapePolygon)

 public:
  PhysShapePolygon() = default;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) override;
  void copyTo(PhysShape& target) const override;
  void copyScaledTo(PhysShape& target, Vector2 scale) const override;
  /// At least two points.
  bool isValid() const override { return m_points.size() >= 2; }

  /// Directions, normals, lengths and centroid from the points.
  void buildEdges();
  void setPoints(const Vector2* points, std::uint32_t count);
  /// Copies points (unless they are this polygon's own), clears the flipped flag, builds the edges.
  void setPointsFromVector(const std::vector<Vector2>& points);
  /// Mirrors in x, keeping the clockwise winding; nothing when already in that state.
  void setFlipped(bool isFlipped);
  /// False when the point lies on the outer side of any edge; a polygon without edges contains everything.
  bool containsPoint(Vector2 point) const;

  std::uint32_t getCount() const { return std::uint32_t(m_points.size()); }
  /// Points with built edge data: the point count once buildEdges has run (a
  /// stream that skips the rebuild leaves fewer, never an edge without data).
  std::uint32_t getEdgeCount() const {
    std::size_t n = m_points.size();
    n = n < m_normals.size() ? n : m_normals.size();
    n = n < m_directions.size() ? n : m_directions.size();
    n = n < m_lengths.size() ? n : m_lengths.size();
    return std::uint32_t(n);
  }
  const std::vector<Vector2>& getPoints() const { return m_points; }
  const std::vector<Vector2>& getNormals() const { return m_normals; }
  const std::vector<Vector2>& getDirections() const { return m_directions; }
  const std::vector<float>& getLengths() const { return m_lengths; }
  Vector2 getCentroid() const { return m_centroid; }
  bool isFlipped() const { return m_flipped != 0; }

 protected:
  /// Whether a stream with these flags rebuilds derived data after the points.
  static bool rebuildsAfterStream(const CSerializerObject& serializer, std::uint32_t flags);

  std::vector<Vector2> m_points;
  std::vector<Vector2> m_normals;
  std::vector<Vector2> m_directions;
  std::vector<float> m_lengths;
  Vector2 m_centroid;
  std::uint32_t m_flipped = 0;
};

class PhysShapeBox final : public PhysShapePolygon {
  ORV_DECLARE_CLASS(PhysShapeBox, PhysShapePolygon)
  ORV_DECLARE_CREATABLE(PhysShapeBox)

 public:
  PhysShapeBox() = default;
  explicit PhysShapeBox(Vector2 halfExtents) { setHalfExtents(halfExtents); }

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void copyTo(PhysShape& target) const override;
  void copyScaledTo(PhysShape& target, Vector2 scale) const override;

  /// Corners (-x, -y), (-x, y), (x, y), (x, -y); nothing when unchanged.
  void setHalfExtents(Vector2 halfExtents);
  Vector2 getHalfExtents() const { return m_halfExtents; }

 private:
  void buildCorners();

  Vector2 m_halfExtents;
};

class PhysShapePolyline : public PhysShape {
  ORV_DECLARE_CLASS(PhysShapePolyline, PhysShape)
  ORV_DECLARE_CREATABLE(PhysShapePolyline)

 public:
  PhysShapePolyline() = default;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override {}
  /// The polyline's world box (stored back into the polyline); positions ignored.
  void computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) override;
  void copyTo(PhysShape& target) const override {}
  void copyScaledTo(PhysShape& target, Vector2 scale) const override {}
  bool isValid() const override { return m_polyline != nullptr; }

  /// Not owned.
  virtual void setPolyline(PolyLine* polyline) { m_polyline = polyline; }
  PolyLine* getPolyline() const { return m_polyline; }

 protected:
  PolyLine* m_polyline = nullptr;
};

/// A polyline shape that remembers where its polyline was one update earlier.
/// The owner calls storePrevious before moving the polyline and detectChange after.
class PhysShapeMovingPolyline final : public PhysShapePolyline {
  ORV_DECLARE_CLASS(PhysShapeMovingPolyline, PhysShapePolyline)
  ORV_DECLARE_CREATABLE(PhysShapeMovingPolyline)

 public:
  PhysShapeMovingPolyline() = default;

  /// Both polylines' world boxes.
  void computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) override;
  /// Stores the pointer, copies the polyline into the previous copy, clears changed.
  void setPolyline(PolyLine* polyline) override;
  /// changed := point count or any point position differs from the previous copy.
  void detectChange();
  /// When changed: copy the polyline into the previous copy and clear changed.
  void storePrevious();

  const PolyLine& getPreviousPolyline() const { return m_previousPolyline; }
  bool hasChanged() const { return m_changed != 0; }

 private:
  PolyLine m_previousPolyline;
  std::uint32_t m_changed = 0;
};

/// Source copies itself into target when both are the same class and that class is circle, box or polygon.
void copyShape(const PhysShape& source, PhysShape& target);
void copyShapeScaled(const PhysShape& source, PhysShape& target, Vector2 scale);

/// A new shape of class id from factory, or null for an id it does not create.
PhysShape* createPhysShapeById(const ClassFactoryMap& factory, ClassId id);
/// An owned shape field of a template: "NAME" class id (invalid for none), then
/// the shape's stream; reading creates the shape through factory (the physics
/// world's shape factory when null).
void serializePolymorphicShape(CSerializerObject& serializer, const char* name, PhysShape*& shape,
                               std::uint32_t flags, const ClassFactoryMap* factory = nullptr);

}  // namespace ORV
