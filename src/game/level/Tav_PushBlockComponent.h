#pragma once
// Tav_PushBlockComponent: a heavy block the hero shoves along the ground. Each
// EventPushForce adds the push, divided by its weight, to its side speed (up
// to a top speed); friction brings it to rest. It slides until a wall stops it
// and falls off ledges under its own gravity, landing on whatever ground is
// below. Its solid outline is its actor's collision polylines (their sweeps
// are skipped in its own tests), so what it carries and what blocks it are
// the ground's business.
//
// Template stream: halfSize (the block's half extents, its actor's position at
// the middle of its bottom; (0.5, 0.5)), weight (10), friction (speed lost a
// second on the ground, 6), maxSpeed (4), gravity (30), maxFallSpeed (20).

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Tav_PushBlockComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_PushBlockComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PushBlockComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  Vector2 m_halfSize{0.5f, 0.5f};
  float m_weight = 10.0f;
  float m_friction = 6.0f;
  float m_maxSpeed = 4.0f;
  float m_gravity = 30.0f;
  float m_maxFallSpeed = 20.0f;
};

class Tav_PushBlockComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_PushBlockComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PushBlockComponent)

 public:
  Tav_PushBlockComponent() = default;
  ~Tav_PushBlockComponent() override = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  Vector2 getSpeed() const { return m_speed; }
  bool isOnGround() const { return m_onGround; }
  /// How many pushes it has taken.
  int getPushCount() const { return m_pushCount; }

 private:
  const Tav_PushBlockComponent_Template& blockTemplate() const;
  /// Something solid (not its own outline) overlaps the block with its bottom at foot; with
  /// direction set, only a face that turns against that direction counts.
  bool touches(Vector2 foot, Vector2 direction) const;

  Vector2 m_speed;
  bool m_onGround = false;
  int m_pushCount = 0;
};

}  // namespace ORV
