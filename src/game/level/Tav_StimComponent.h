#pragma once
// Tav_StimComponent: a shape that punches every update. Each update it takes
// its shape where the shape component placed it and queues a punch stim swept
// from last update's position to this one, so whatever it passes through is
// hit; optionally only while that sweep is in view (off screen it still keeps
// its position current, so it never sweeps from where it left the screen).
// Its actor takes part in fights with the template's faction while active.
//
// Template stream: the shape component template's fields, then faction (enum),
// useFixedAngle (i32), fixedAngle, angleOffset (angles), hitKind (enum), level
// (u32), radial, extraFlag, registerWithAI, onlyWhenVisible, stimExtra (i32).

#include <cstdint>

#include "engine/core/BoundingBox2.h"
#include "engine/core/Vector2.h"
#include "engine/gameplay/ShapeComponent.h"
#include "game/level/Tav_AIDataRegistration.h"

namespace ORV {

class Tav_StimComponent_Template final : public ShapeComponent_Template {
  ORV_DECLARE_CLASS(Tav_StimComponent_Template, ShapeComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_StimComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_faction = 0;
  std::int32_t m_useFixedAngle = 0;
  float m_fixedAngle = 0.0f;
  float m_angleOffset = 0.0f;
  std::int32_t m_hitKind = 0;
  std::uint32_t m_level = 0;
  std::int32_t m_radial = 0;
  /// Read; nothing uses it.
  std::int32_t m_extraFlag = 0;
  std::int32_t m_registerWithAI = 1;
  std::int32_t m_onlyWhenVisible = 1;
  /// Copied into the punch's last word.
  std::int32_t m_stimExtra = 0;
};

class Tav_StimComponent final : public ShapeComponent {
  ORV_DECLARE_CLASS(Tav_StimComponent, ShapeComponent)
  ORV_DECLARE_CREATABLE(Tav_StimComponent)

 public:
  Tav_StimComponent() = default;
  ~Tav_StimComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onDepthChanged(float oldZ, float newZ) override;
  void update(float dt) override;

  Vector2 getPreviousPosition() const { return m_previousPos; }
  /// The angle of the shape when the template fixes it (radians).
  void setFixedAngle(float angle) { m_fixedAngle = angle; }
  float getFixedAngle() const { return m_fixedAngle; }
  const BoundingBox2& getSweptBox() const { return m_sweptBox; }

 private:
  const Tav_StimComponent_Template* stimTemplate() const;

  float m_fixedAngle = 0.0f;
  /// (0, 0): none yet.
  Vector2 m_previousPos{0.0f, 0.0f};
  bool m_registered = false;
  BoundingBox2 m_sweptBox;
  Tav_AIDataRegistration m_aiData;
};

}  // namespace ORV
