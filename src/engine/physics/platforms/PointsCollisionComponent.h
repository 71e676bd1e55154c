#pragma once
// PointsCollisionComponent: solid polylines drawn as point lists in the
// template, in the actor's own space. Each list of at least two points
// becomes a PolyLine with a fixed body (and optionally a region) that follows
// the actor's position, angle, scale and flip every frame. The component keeps
// the actors standing on or hanging from its polylines, to send them
// EventDetach when collision is switched off or the component goes away.
//
// Template stream (big-endian): pointLists, a u32 count and per list in its
// group: points (u32 count, a Vector2 per group), the material path, the
// region type, loop i32, movingShape i32.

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

class PolyLine;

struct PointListParameters {
  std::vector<Vector2> m_points;
  FilePath m_gameMaterial;
  NameId m_regionType;
  std::int32_t m_loop = 0;
  std::int32_t m_movingShape = 0;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

class PointsCollisionComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(PointsCollisionComponent_Template, 0x421ac687u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(PointsCollisionComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<PointListParameters> m_pointLists;
};

class PointsCollisionComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(PointsCollisionComponent, 0x12ace724u, ActorComponent)
  ORV_DECLARE_CREATABLE(PointsCollisionComponent)

 public:
  static constexpr std::uint32_t kMaxDetached = 32;

  struct Contact {
    std::uint32_t m_polyline = 0;
    std::uint32_t m_edgeIndex = 0;
    ObjectHandle m_actor{0u};
  };

  PointsCollisionComponent();
  ~PointsCollisionComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;
  void validate(bool& ok) override { ok = true; }

  /// The world point of template point p under the actor's current transform.
  Vector2 worldPoint(Vector2 p) const;

  /// One per point list; null for a list of fewer than two points.
  const std::vector<std::unique_ptr<PolyLine>>& getPolylines() const { return m_polylines; }
  const std::vector<Contact>& getContacts() const { return m_contacts; }
  bool isInWorld() const { return m_inWorld != 0; }

 private:
  const PointsCollisionComponent_Template* pointsTemplate() const;
  /// Template point k of list i for polyline point j (reversed when flipped).
  void placePoints(std::size_t list, PolyLine& polyline) const;
  bool ownsPolyline(std::uint32_t handle) const;
  void registerAll();
  void unregisterAll();
  void detach();

  std::uint32_t m_disabled = 0;
  std::vector<std::unique_ptr<PolyLine>> m_polylines;
  std::vector<Contact> m_contacts;
  std::uint32_t m_inWorld = 0;
};

}  // namespace ORV
