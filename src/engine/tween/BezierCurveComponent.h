#pragma once
// BezierCurveComponent: an authored BezierCurve in the actor's own frame,
// measured by arc length when the actor loads, keeping the actor's box large
// enough to hold the curve's control polygon so that an actor whose only
// role is a path is updated while any of it is in view. Users read the curve
// and its length and convert its points with localToWorld.
//
// Template stream: an i32 and a u32 the component does not read.
// Instance stream (data groups only): the curve (u32 count, then per point
// position, in tangent, out tangent).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/Vector3.h"
#include "engine/render/BezierCurve.h"

namespace ORV {

class BezierCurveComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(BezierCurveComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(BezierCurveComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Read and kept; nothing uses them.
  std::int32_t m_unusedFlag = 0;
  std::uint32_t m_unusedCount = 4;
};

class BezierCurveComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(BezierCurveComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(BezierCurveComponent)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Grows the actor's box to the control polygon.
  void update(float dt) override;
  /// Builds the segments, 100 samples each, and keeps the length.
  void onOwnerLoaded(LoadMode mode) override;

  /// The rule of CurveComponent::localToWorld.
  Vector3 localToWorld(const Vector3& p, bool addPosition) const;

  BezierCurve m_curve;
  float m_curveLength = 0.0f;
};

}  // namespace ORV
