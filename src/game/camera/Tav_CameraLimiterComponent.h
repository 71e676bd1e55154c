#pragma once
// Tav_CameraLimiterComponent: sits on a camera zone's actor (beside its
// CameraModifierComponent) or on a boss camera's actor, and answers the camera
// limiter query sent there in place of the platformer camera: its own keep-in
// rectangle (all four sides held), kill rectangle and off-screen delay. The
// zone bounds the camera copied into the query stay, unless the template says
// to ignore them. Tav_EventNodeReached changes its margins (a group of four
// zeros changes nothing). It never updates or draws.
//
// Template stream: keepInEnabled i32 (1), keepInMargins 4 f32 (left, right,
// top, bottom; -1 each), cancelHoverOnPush i32 (1), pushStrength f32 (100),
// killEnabled i32 (1), killMargins 4 f32 (1 each), ignoreBounds i32 (0),
// offscreenDelay f32 (2), limiterFlag i32 (1).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

class Tav_EventQueryCameraLimiter;

class Tav_CameraLimiterComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_CameraLimiterComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_CameraLimiterComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_keepInEnabled = 1;
  /// Left, right, top, bottom.
  float m_keepInMargins[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  std::int32_t m_cancelHoverOnPush = 1;
  float m_pushStrength = 100.0f;
  std::int32_t m_killEnabled = 1;
  /// Left, right, top, bottom.
  float m_killMargins[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  /// Non-zero: the zone's bounds clamp nothing.
  std::int32_t m_ignoreBounds = 0;
  float m_offscreenDelaySec = 2.0f;
  std::int32_t m_limiterFlag = 1;
};

class Tav_CameraLimiterComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_CameraLimiterComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_CameraLimiterComponent)

 public:
  Tav_CameraLimiterComponent() = default;

  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Listens on its actor for Tav_EventNodeReached and the limiter query; the margins start as the
  /// template's.
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;

  /// Writes its answer into the query (which already holds the zone bounds).
  void answer(Tav_EventQueryCameraLimiter& query) const;

  const float (&getKeepInMargins() const)[4] { return m_keepInMargins; }
  const float (&getKillMargins() const)[4] { return m_killMargins; }

 private:
  const Tav_CameraLimiterComponent_Template& limiterTemplate() const;

  float m_keepInMargins[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  float m_killMargins[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace ORV
