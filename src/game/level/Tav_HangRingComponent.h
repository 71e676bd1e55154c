#pragma once
// Tav_HangRingComponent: a ring on a chain that the hero catches in a jump and
// hangs from. It answers the hero's interaction query with 4 (he may hang on
// it) and his snap query with the ring's hold point and its own angle, marked
// absolute. It hangs from its actor's position and sways as a damped
// pendulum: a catch kicks it the way the hero faces, and the actor turns with
// the swing, so the picture, the ring's phantom and the hold point swing
// together. While someone holds it, only he may hang on it.
//
// Template stream: holdOffset (the hold point in the actor's frame, (0, -2)),
// stiffness (6 per second squared, the pull back toward hanging straight),
// damping (0.8 per second), catchKick (0.6 radians a second), maxAngle
// (0.6 radians).

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Tav_HangRingComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_HangRingComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_HangRingComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  Vector2 m_holdOffset{0.0f, -2.0f};
  float m_stiffness = 6.0f;
  float m_damping = 0.8f;
  float m_catchKick = 0.6f;
  float m_maxAngle = 0.6f;
};

class Tav_HangRingComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_HangRingComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_HangRingComponent)

 public:
  Tav_HangRingComponent() = default;
  ~Tav_HangRingComponent() override = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  /// Where a hand holds the ring now.
  Vector2 holdPoint() const;
  ObjectHandle getHolder() const { return m_holder; }
  float getSwing() const { return m_swing; }
  /// How many times it has been caught.
  int getCatchCount() const { return m_catchCount; }

 private:
  const Tav_HangRingComponent_Template& ringTemplate() const;

  ObjectHandle m_holder{0u};
  float m_restAngle = 0.0f;
  float m_swing = 0.0f;
  float m_swingSpeed = 0.0f;
  int m_catchCount = 0;
};

}  // namespace ORV
