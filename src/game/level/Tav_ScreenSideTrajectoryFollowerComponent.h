#pragma once
// Tav_ScreenSideTrajectoryFollowerComponent: a trajectory follower that only
// moves while the left side of the screen has caught up with it. A follower
// lying more than the template's margin right of the screen's left edge (at
// its own depth and screen height) stops; one nearer, or behind the edge,
// travels at the template speed. Its speed eases to the new target as the
// follower's does.
//
// Template stream: the follower template's fields, then screenMargin (f32).

#include "engine/tween/Trajectory.h"

namespace ORV {

class Tav_ScreenSideTrajectoryFollowerComponent_Template final : public TrajectoryFollowerComponent_Template {
  ORV_DECLARE_CLASS(Tav_ScreenSideTrajectoryFollowerComponent_Template, TrajectoryFollowerComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_ScreenSideTrajectoryFollowerComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_screenMargin = 1.0f;
};

class Tav_ScreenSideTrajectoryFollowerComponent final : public TrajectoryFollowerComponent {
  ORV_DECLARE_CLASS(Tav_ScreenSideTrajectoryFollowerComponent, TrajectoryFollowerComponent)
  ORV_DECLARE_CREATABLE(Tav_ScreenSideTrajectoryFollowerComponent)

 public:
  void update(float dt) override;

  /// Whether an actor at x waits for a screen whose left edge lies at leftEdgeX.
  static bool waitsForScreen(float x, float leftEdgeX, float margin) { return margin + leftEdgeX - x < 0.0f; }
};

}  // namespace ORV
