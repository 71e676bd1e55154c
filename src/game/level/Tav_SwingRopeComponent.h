#pragma once
// Tav_SwingRopeComponent: a rope the hero grabs and swings on, built by the
// engine's soft-platform machinery from its actor's skeleton as a swinging
// soft platform: idle it hangs damped (tilted by its initial angle), grabbed
// it swings within its angle limit, pulled along gravity and outward, and a
// grab with speed gives it a push.
//
// Template stream: the soft platform's fields, then (big-endian, 4 bytes each)
// maxSwingAngle (angle, pi/2), pushForce (5), sidePushForce (2.5; read, the
// platform keeps its own), loadedDamping (0.95), freeDamping (0.95),
// swingParam1 (10: the grab push), swingParam2 (0.5 s: how long it lasts),
// swingFlag1, swingFlag2 (i32 1: swing for hangers of either size),
// attachMode (i32 1: hangers numbered by particle). Instance: initialAngle.

#include <cstdint>
#include <memory>

#include "engine/physics/platforms/SoftPlatformComponent.h"

namespace ORV {

class Tav_SwingRopeComponent_Template final : public SoftPlatformComponent_Template {
  ORV_DECLARE_CLASS(Tav_SwingRopeComponent_Template, SoftPlatformComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_SwingRopeComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_maxSwingAngle = 1.5707964f;
  float m_pushForce = 5.0f;
  float m_sidePushForce = 2.5f;
  float m_loadedDamping = 0.95f;
  float m_freeDamping = 0.95f;
  float m_swingParam1 = 10.0f;
  float m_swingParam2 = 0.5f;
  std::int32_t m_swingFlag1 = 1;
  std::int32_t m_swingFlag2 = 1;
  std::int32_t m_attachMode = 1;
};

class Tav_SwingRopeComponent final : public SoftPlatformComponent {
  ORV_DECLARE_CLASS(Tav_SwingRopeComponent, SoftPlatformComponent)
  ORV_DECLARE_CREATABLE(Tav_SwingRopeComponent)

 public:
  Tav_SwingRopeComponent() = default;

  /// The initial angle with the data, snapshot and instance flags; a live edit
  /// read outside a checkpoint restore tilts the running rope at once.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// A swinging soft platform with the template's values and the initial angle.
  std::unique_ptr<SoftPlatform> createSoftPlatform() override;

  float getInitialAngle() const { return m_initialAngle; }
  void setInitialAngle(float angleRad) { m_initialAngle = angleRad; }

 private:
  float m_initialAngle = 0.0f;
};

}  // namespace ORV
