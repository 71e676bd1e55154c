#pragma once
// ShapeComponent: gives its actor one physics shape that follows it. Each
// update it decides which shape is current and where it stands, trying in
// order: a polygon cut from an animation polyline (only without a template
// shape), one of up to four named alternative shapes chosen at run time, the
// template shape scaled to the actor, or the rectangle of the animation's
// bounds. It does nothing with the shape itself: the phantom component puts it
// into the physics world, and game components read it.
//
// Template stream: shapePolyline NameId, shape (polymorphic shape), offset
// Vector2, anchorPolyline NameId, named shapes (u32 count, at most 4, each:
// name NameId, shape, offset Vector2, anchorPolyline NameId), useAnimBounds i32.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysShape.h"

namespace ORV {

class Actor;
class AnimLightComponent;

/// One alternative shape of a shape template, selected by name.
struct NamedShapeEntry {
  NameId name;
  /// Owned by the template.
  PhysShape* shape = nullptr;
  Vector2 offset{0.0f, 0.0f};
  NameId anchorPolyline;
};

class ShapeComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(ShapeComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(ShapeComponent_Template)

 public:
  static constexpr std::uint32_t kMaxNamedShapes = 4;

  ShapeComponent_Template() = default;
  ShapeComponent_Template(const ShapeComponent_Template&) = delete;
  ShapeComponent_Template& operator=(const ShapeComponent_Template&) = delete;
  /// Deletes the main shape and the named entries' shapes.
  ~ShapeComponent_Template() override;

  /// Reading more than four named entries keeps the first four (the others are read and dropped).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Sets named entry i (below kMaxNamedShapes), taking the shape; grows the count to i + 1.
  void setNamedShape(std::uint32_t i, NameId name, PhysShape* shape, Vector2 offset = {},
                     NameId anchorPolyline = NameId());
  std::uint32_t getNamedShapeCount() const { return m_namedShapeCount; }
  const NamedShapeEntry& getNamedShape(std::uint32_t i) const { return m_namedShapes[i]; }

  NameId m_shapePolyline;
  /// Owned.
  PhysShape* m_shape = nullptr;
  Vector2 m_offset{0.0f, 0.0f};
  NameId m_anchorPolyline;
  std::int32_t m_useAnimBounds = 0;

 private:
  void serializeNamedShape(CSerializerObject& serializer, NamedShapeEntry& entry, std::uint32_t flags);

  NamedShapeEntry m_namedShapes[kMaxNamedShapes];
  std::uint32_t m_namedShapeCount = 0;
};

class ShapeComponent : public ActorComponent {
  ORV_DECLARE_CLASS(ShapeComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(ShapeComponent)

 public:
  ShapeComponent() = default;
  /// Deletes the scaled copies.
  ~ShapeComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Finds the animation and builds the scaled copies of the template shapes.
  void onOwnerLoaded(LoadMode mode) override;
  /// Chooses the current shape and where it stands.
  void update(float dt) override;

  /// Selects the named shape when name is valid, differs from the selection and has a copy.
  void selectShape(NameId name);
  void clearSelectedShape() { m_selectedShape = NameId(); }
  NameId getSelectedShape() const { return m_selectedShape; }

  /// The shape chosen by the last update (not owned), or null.
  PhysShape* getCurrentShape() const { return m_currentShape; }
  Vector2 getShapePosition() const { return m_shapePosition; }
  /// The template shape scaled to the actor (owned), or null.
  PhysShape* getShapeCopy() const { return m_shapeCopy; }
  /// The scaled copy of a named shape, or null.
  PhysShape* getNamedShapeCopy(NameId name) const;
  const ShapeComponent_Template* getShapeTemplate() const;

 protected:
  /// The work of update, for derived components.
  void updateShape();

  AnimLightComponent* m_animComponent = nullptr;
  PhysShape* m_currentShape = nullptr;
  Vector2 m_shapePosition{0.0f, 0.0f};
  PhysShape* m_shapeCopy = nullptr;
  PhysShapePolygon m_polygonShape;
  std::vector<Vector2> m_pointBuffer;
  NameId m_selectedShape;
  struct NamedCopy {
    std::uint32_t index = 0;
    PhysShape* shape = nullptr;
  };
  std::map<NameId, NamedCopy> m_namedShapeCopies;
  PhysShapePolygon m_boundsShape;
};

// ---- helpers shared with the detectors ------------------------------------------

/// Empties a polygon's points and derived lists.
void clearPolygon(PhysShapePolygon& polygon);
/// Keeps copy when it has source's class, else replaces it with a new shape of
/// that class from the physics world's shape factory; clears a polygon copy's
/// flip and writes source into it scaled. copy becomes null when the class cannot be made.
void rebuildScaledShapeCopy(PhysShape*& copy, const PhysShape& source, Vector2 scale);
/// Offset (in the actor's frame) scaled by scale, x negated when flip, turned by angleRad.
Vector2 placeActorOffset(Vector2 offset, Vector2 scale, bool flip, float angleRad);
/// The posed world points of an animation polyline; null with count 0 when it is missing.
const Vector2* animPolylinePoints(const AnimLightComponent* anim, NameId polyline, std::uint32_t& count);
/// World points to the actor's unrotated frame (relative to pos, turned by -angleRad), reversed when flipped.
void pointsToActorFrame(const Vector2* points, std::uint32_t count, Vector2 pos, float angleRad, bool flipped,
                        std::vector<Vector2>& out);

}  // namespace ORV
