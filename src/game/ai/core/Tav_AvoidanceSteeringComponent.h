#pragma once
// Tav_AvoidanceSteeringComponent: keeps its actor apart from the others of the
// avoidance registry. Each update it reads the record its sibling
// Tav_AvoidanceComponent keeps and every other active record, and where two
// come closer than the sum of their value1 (the room each keeps round itself)
// it pushes its actor straight away from the other, by its own value2 for
// every unit of the overlap, through the force of the actor's physics. A
// flock of flyers drifting round their homes thus spreads into a loose cloud
// instead of bunching up. Nothing happens while the actor is not enrolled or
// its record is inactive.
//
// Template stream: no fields of its own. The component stores nothing.

#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/Vector2.h"

namespace ORV {

struct AvoidanceRecord;
class Tav_AvoidanceComponent;

class Tav_AvoidanceSteeringComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_AvoidanceSteeringComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_AvoidanceSteeringComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override {}
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class Tav_AvoidanceSteeringComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_AvoidanceSteeringComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_AvoidanceSteeringComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Finds the sibling avoidance component.
  void onOwnerLoaded(LoadMode mode) override;
  /// Adds the push away from the others to the physics' force.
  void update(float dt) override;

  /// The push that keeps own out of the room of every other active record of others (own itself
  /// and inactive records skipped); two at the same place part along x, the lower key to the left.
  static Vector2 pushAwayFrom(const AvoidanceRecord& own, const std::vector<AvoidanceRecord*>& others);

  /// The push given at the last update (zero when there was none).
  Vector2 getLastPush() const { return m_lastPush; }

 private:
  Tav_AvoidanceComponent* m_avoidance = nullptr;
  Vector2 m_lastPush;
};

}  // namespace ORV
