#pragma once
// CurveComponent: a chain of points with Bezier handles in the actor's own
// frame, measured once when the actor loads, answering the position and the
// direction reached at a distance along it. It moves nothing itself.
//
// Instance stream (data groups only): u32 point count, then per point
// position, inHandle, outHandle. The template has no fields.

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/Vector3.h"

namespace ORV {

struct CurvePoint {
  Vector3 position{0.0f, 0.0f, 0.0f};
  /// Second control point of the segment ending here (a position).
  Vector3 inHandle{0.0f, 0.0f, 0.0f};
  /// First control point of the segment starting here (a position).
  Vector3 outHandle{0.0f, 0.0f, 0.0f};
  /// Length of the segment from this point to the next.
  float segmentLength = 0.0f;
  /// Length of that segment up to u = 0.01, 0.02 ... 1.00.
  std::vector<float> samples;
};

class CurveComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(CurveComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(CurveComponent_Template)

 public:
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class CurveComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(CurveComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(CurveComponent)

 public:
  static constexpr std::uint32_t kSamplesPerSegment = 100;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Measures the chain.
  void onOwnerLoaded(LoadMode mode) override { measure(); }

  /// Segment lengths and their samples on the world-space chain (at least two points).
  void measure();
  /// p in the actor frame to the world: mirrored when flipped, turned by the
  /// bound-or-initial angle, moved by the bound-or-initial position when addPosition.
  Vector3 localToWorld(const Vector3& p, bool addPosition) const;
  /// Position, direction, segment and parameter at distance (clamped 0.01 short of
  /// the end); nothing written with fewer than two points.
  void sampleAtDistance(float distance, Vector3& position, Vector3& tangent, std::uint32_t& segment,
                        float& u) const;
  /// World point of segment at u; the segment must exist.
  Vector3 pointAt(std::uint32_t segment, float u) const;
  /// World derivative of segment at u (not normalised); the segment must exist.
  Vector3 tangentAt(std::uint32_t segment, float u) const;

  std::vector<CurvePoint>& points() { return m_points; }
  const std::vector<CurvePoint>& points() const { return m_points; }
  float getTotalLength() const { return m_totalLength; }

 private:
  void controlPoints(std::uint32_t segment, Vector3 (&out)[4]) const;

  std::vector<CurvePoint> m_points;
  float m_totalLength = 0.0f;
};

}  // namespace ORV
