#pragma once
// Detectors: components that keep, frame by frame, the list of actors inside
// a zone attached to their actor. They only observe: the trigger component
// compares the list from one update to the next to fire enter and exit events.
//
//   DetectorComponent          the list and the collision switch (the base)
//   ShapeDetectorComponent     places and shapes the zone every update: the
//                              template shape scaled to the actor, or a zone
//                              cut from an animation polyline
//   PhantomDetectorComponent   actors whose phantoms overlap the zone,
//                              filtered by faction and death
//   PlayerDetectorComponent    the main player, when his hit shape overlaps
//
// Template streams, each after its base's: resetOnCheckpoint i32; shape
// (polymorphic shape), offset Vector2, anchorPolyline, shapePolyline,
// referencePoint, positionPoint (NameIds), usePolyline i32; phantom: faction
// u32, includeDead i32; player: an i32, includeDead i32, an i32, a u32 (the
// three unnamed ones are kept and not read), range f32.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/EngineArray.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysShape.h"

namespace ORV {

class AnimLightComponent;
class PolyLine;

// ============================================================================
// [SECTION] templates
// ============================================================================

class DetectorComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(DetectorComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(DetectorComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_resetOnCheckpoint = 1;
};

class ShapeDetectorComponent_Template : public DetectorComponent_Template {
  ORV_DECLARE_CLASS(ShapeDetectorComponent_Template, DetectorComponent_Template)
  ORV_DECLARE_CREATABLE(ShapeDetectorComponent_Template)

 public:
  ShapeDetectorComponent_Template() = default;
  ShapeDetectorComponent_Template(const ShapeDetectorComponent_Template&) = delete;
  ShapeDetectorComponent_Template& operator=(const ShapeDetectorComponent_Template&) = delete;
  ~ShapeDetectorComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned.
  PhysShape* m_shape = nullptr;
  Vector2 m_offset{0.0f, 0.0f};
  NameId m_anchorPolyline;
  NameId m_shapePolyline;
  NameId m_referencePoint;
  NameId m_positionPoint;
  std::int32_t m_usePolyline = 0;
};

class PhantomDetectorComponent_Template : public ShapeDetectorComponent_Template {
  ORV_DECLARE_CLASS(PhantomDetectorComponent_Template, ShapeDetectorComponent_Template)
  ORV_DECLARE_CREATABLE(PhantomDetectorComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// 0xFFFFFFFF: any faction.
  std::uint32_t m_faction = 0xFFFFFFFFu;
  std::int32_t m_includeDead = 0;
};

class PlayerDetectorComponent_Template : public ShapeDetectorComponent_Template {
  ORV_DECLARE_CLASS(PlayerDetectorComponent_Template, ShapeDetectorComponent_Template)
  ORV_DECLARE_CREATABLE(PlayerDetectorComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_unread0 = -1;
  std::int32_t m_includeDead = 0;
  std::int32_t m_unread1 = 0;
  std::uint32_t m_unread2 = 0xFFFFFFFFu;
  /// Maximum distance to the player times the actor's larger scale; 0 or less: no limit.
  float m_range = -1.0f;
};

// ============================================================================
// [SECTION] components
// ============================================================================

class DetectorComponent : public ActorComponent {
  ORV_DECLARE_CLASS(DetectorComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(DetectorComponent)

 public:
  DetectorComponent() = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Listens to EventDisableCollision.
  void onOwnerLoaded(LoadMode mode) override;
  /// Empties the list when the template asks for it.
  void onCheckpointLoaded() override;
  void onDeactivated() override { m_detected.clear(); }
  void onEvent(Event* event) override;

  /// Handles of the actors inside the zone after the last update, in detection order, no duplicates.
  EngineArray<std::uint32_t>& getDetected() { return m_detected; }
  const EngineArray<std::uint32_t>& getDetected() const { return m_detected; }
  bool isDisabled() const { return m_disabled != 0; }

 protected:
  EngineArray<std::uint32_t> m_detected;
  std::uint32_t m_disabled = 0;
};

class ShapeDetectorComponent : public DetectorComponent {
  ORV_DECLARE_CLASS(ShapeDetectorComponent, DetectorComponent)
  ORV_DECLARE_CREATABLE(ShapeDetectorComponent)

 public:
  ShapeDetectorComponent();
  ~ShapeDetectorComponent() override;

  void update(float dt) override { prepareZone(false); }
  void onSceneActivated() override { prepareZone(true); }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;

  /// Rebuilds the scaled copy of the template shape (actor scale x shapeScaleFactor).
  void rebuildScaledShape();
  /// A world point in the actor's unrotated frame, less the reference offset (flip not applied).
  Vector2 localPosition(Vector2 worldPoint) const;

  void setShapeScaleFactor(float factor) { m_shapeScaleFactor = factor; }
  float getShapeScaleFactor() const { return m_shapeScaleFactor; }
  /// The zone of the last update (not owned), or null.
  PhysShape* getCurrentShape() const { return m_currentShape; }
  Vector2 getShapePosition() const { return m_shapePosition; }
  Vector2 getReferenceOffset() const { return m_referenceOffset; }
  const ShapeDetectorComponent_Template* getShapeTemplate() const;

 protected:
  /// Places and shapes the zone; no zone empties the list.
  void prepareZone(bool atActivation);
  void placeTemplateShape(bool atActivation);
  void buildFromAnimation(bool atActivation);

  AnimLightComponent* m_animComponent = nullptr;
  PhysShape* m_shapeCopy = nullptr;
  float m_shapeScaleFactor = 1.0f;
  PhysShape* m_currentShape = nullptr;
  Vector2 m_referenceOffset{0.0f, 0.0f};
  Vector2 m_shapePosition{0.0f, 0.0f};
  PhysShapePolygon m_polygonShape;
  PhysShapePolyline m_polylineShape;
  /// The polyline behind m_polylineShape, made on first use.
  std::unique_ptr<PolyLine> m_polyline;
  std::vector<Vector2> m_pointBuffer;
};

class PhantomDetectorComponent : public ShapeDetectorComponent {
  ORV_DECLARE_CLASS(PhantomDetectorComponent, ShapeDetectorComponent)
  ORV_DECLARE_CREATABLE(PhantomDetectorComponent)

 public:
  /// Phantom filter of the query: the player controllers' hit phantoms.
  static constexpr std::uint32_t kPhantomMask = 4;

  void update(float dt) override;
};

class PlayerDetectorComponent : public ShapeDetectorComponent {
  ORV_DECLARE_CLASS(PlayerDetectorComponent, ShapeDetectorComponent)
  ORV_DECLARE_CREATABLE(PlayerDetectorComponent)

 public:
  void update(float dt) override;
};

}  // namespace ORV
