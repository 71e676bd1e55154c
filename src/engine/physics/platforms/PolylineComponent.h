#pragma once
// PolylineComponent: solid ground made from the polylines of the actor's
// skeletal animation. Every animation polyline the current pose shows becomes
// a PolyLine with (as its parameter record asks) a fixed body, a phantom, a
// moving shape and an edge material; after each EventAnimUpdated the
// polylines follow the pose, polylines that left the pose are destroyed (their
// riders get EventDetach) and new ones are built. The component keeps the
// lists of actors standing on and hanging from its polylines; the hinge
// platform derives from it and reacts to them.
//
// Template stream (big-endian): parameters (u32 count, then per record in its
// group: six f32, the material path, five i32/NameId switches and two NameId
// lists), then keepPosePlacement i32.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AnimLightComponent;
class AnimPolyline;
class EventAnimUpdated;
class EventDisableCollision;
class EventForceTransfer;
class EventHangUpdate;
class EventHanging;
class EventQueryBlocksHits;
class EventStickOnPolyline;
class EventStickOnPolylineChangeEdge;
class HitStim;
class PhysPhantom;
class PolyLine;

/// Settings of the animation polylines (and points) a record names.
struct PolylineParameters {
  float m_float1 = 0.0f;
  float m_weightFactor = 1.0f;
  float m_pushFactor = 1.0f;
  float m_float4 = 5.0f;
  float m_float5 = 1.0f;
  float m_float6 = 1.0f;
  FilePath m_gameMaterial;
  std::int32_t m_collisionBody = 1;
  std::int32_t m_usePhantom = 0;
  std::int32_t m_movingShape = 0;
  NameId m_regionType;
  std::int32_t m_hitsPassThrough = 0;
  std::vector<NameId> m_polylineIds;
  std::vector<NameId> m_pointIds;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// The record standing for "no record" (index -1).
  static const PolylineParameters& defaults();
};

class PolylineComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(PolylineComponent_Template, 0x72853946u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(PolylineComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Index of the record for a polyline and one of its points (point invalid: the
  /// whole polyline), or -1 for the default record.
  std::int32_t findParameters(NameId polylineId, NameId pointId) const;
  /// The record of index, the default record for -1 or an index out of range.
  const PolylineParameters& parametersAt(std::int32_t index) const;

  std::vector<PolylineParameters> m_parameters;
  std::int32_t m_keepPosePlacement = 0;
};

struct PolylinePointInfo {
  NameId m_pointId;
  NameId m_boneId;
  std::uint32_t m_boneIndex = 0;
  std::int32_t m_parameterIndex = 0;
};

/// One animation polyline the component built.
struct PolylineEntry {
  PolylineEntry();
  ~PolylineEntry();

  NameId m_polylineId;
  std::unique_ptr<PolyLine> m_polyline;
  PhysPhantom* m_phantom = nullptr;
  std::vector<PolylinePointInfo> m_points;
  std::int32_t m_parameterIndex = -1;
  NameId m_regionType;
  std::uint32_t m_seen = 0;
  std::uint32_t m_registered = 0;
};

struct StandingActor {
  NameId m_polylineId;
  std::uint32_t m_edgeIndex = 0;
  ObjectHandle m_actor{0u};
  float m_weight = 0.0f;
};

struct HangingActor {
  ObjectHandle m_actor{0u};
  NameId m_polylineId;
  Vector2 m_position;
  std::uint32_t m_edgeIndex = 0;
  float m_edgeRatio = 0.0f;
  float m_weight = 0.0f;
  Vector2 m_speed;
};

class PolylineComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(PolylineComponent, 0xff243af5u, ActorComponent)
  ORV_DECLARE_CREATABLE(PolylineComponent)

 public:
  /// Most actors a vanishing polyline detaches.
  static constexpr std::uint32_t kMaxDetached = 32;

  PolylineComponent();
  /// Destroys every entry (detaching its riders).
  ~PolylineComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onPostResourcesReady() override;
  void onEvent(Event* event) override;

  // ---- queries -----------------------------------------------------------------------------
  PolyLine* findPolylineById(NameId polylineId) const;
  PolylineEntry* findEntry(NameId polylineId) const;
  PolylineEntry* findEntryByPolyline(ObjectHandle polyline) const;
  /// The record of point i of entry (the whole polyline's past its points).
  const PolylineParameters& parametersForPoint(const PolylineEntry& entry, std::uint32_t i) const;
  const PolylineParameters& entryParameters(const PolylineEntry& entry) const;
  float getTotalWeight() const;
  std::uint32_t countActorsOn(NameId polylineId) const;
  /// Non-zero destroys every entry and forgets the riders; 0 lets the next update rebuild.
  void setCollisionDisabled(std::uint32_t value);

  const std::vector<std::unique_ptr<PolylineEntry>>& getEntries() const { return m_entries; }
  const std::vector<StandingActor>& getStandingActors() const { return m_standingActors; }
  const std::vector<HangingActor>& getHangingActors() const { return m_hangingActors; }
  bool isAnimReady() const { return m_animReady != 0; }
  bool isCollisionDisabled() const { return m_disabled != 0; }
  bool isActive() const { return m_active != 0; }
  AnimLightComponent* getAnimComponent() const { return m_animComponent; }

  // ---- overridable steps -------------------------------------------------------------------
  virtual void initFromAnimation();
  virtual void onStickOnPolyline(EventStickOnPolyline& event);
  virtual void onHanging(EventHanging& event);
  virtual void onHangUpdate(EventHangUpdate& event);
  virtual void onStickOnPolylineChangeEdge(EventStickOnPolylineChangeEdge& event);
  virtual void onHit(HitStim& stim) {}
  virtual void onAnimUpdated(EventAnimUpdated& event);
  virtual void onForceTransfer(EventForceTransfer& event) {}
  virtual void onQueryBlocksHits(EventQueryBlocksHits& event);
  virtual void onDisableCollision(EventDisableCollision& event);
  virtual void addHangingActor(EventHanging& event, PolylineEntry& entry);
  virtual void removeHangingActor(EventHanging& event);
  virtual void addStandingActor(EventStickOnPolyline& event, PolylineEntry& entry);
  virtual void removeStandingActor(EventStickOnPolyline& event);

 protected:
  const PolylineComponent_Template* polylineTemplate() const;
  /// Builds, moves and removes the entries from the current pose.
  void updateEntries(float dt);
  /// A new entry for an animation polyline, or null when its record builds nothing.
  PolylineEntry* createEntry(const AnimPolyline& definition);
  void updateEntry(PolylineEntry& entry, const AnimPolyline& definition, bool flipped, float dt);
  /// Detaches its riders, takes it out of the world and deletes it.
  void destroyEntry(PolylineEntry* entry);
  void destroyAllEntries();
  void registerEntry(PolylineEntry& entry);
  void unregisterEntry(PolylineEntry& entry);
  void removeRegion(PolylineEntry& entry);
  /// The point at ratio along edge of the entry's polyline.
  static Vector2 pointOnEdge(const PolylineEntry& entry, std::int32_t edge, float ratio);

  std::uint32_t m_disabled = 0;
  std::vector<std::unique_ptr<PolylineEntry>> m_entries;
  AnimLightComponent* m_animComponent = nullptr;
  std::vector<HangingActor> m_hangingActors;
  std::vector<StandingActor> m_standingActors;
  std::uint32_t m_animReady = 0;
  std::uint32_t m_active = 0;
};

}  // namespace ORV
