#pragma once
// PhysComponent: base of the physics components (character physics on
// polylines, free particle physics). It holds the actor's physical size and
// weight factors, its speed and the forces added to it, and answers the
// physics-data query; the movement itself belongs to the subclasses.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/core/EngineStep.h"
#include "engine/core/Vector2.h"

namespace ORV {

class EventQueryPhysicsData;

class PhysComponent_Template : public TemplateActorComponent {
 public:
  ORV_DECLARE_CLASS(PhysComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(PhysComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_radius = 1.0f;
  float m_weight = 1.0f;
  /// Copied into the component at load.
  float m_factors[3] = {1.0f, 1.0f, 1.0f};
  float m_timeStep = kEngineStep;
  float m_value20 = 20.0f;
  float m_value15 = 1.5f;
  /// Applied to forces of mode 1.
  float m_forceMultiplier = 1.0f;
};

class PhysComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(PhysComponent, 0x4cabf630u, ActorComponent)
  ORV_DECLARE_CREATABLE(PhysComponent)

 public:
  PhysComponent() = default;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override {}
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onTeleport() override { m_speed = Vector2(); }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  virtual void setPhysState(std::uint32_t state) { m_physState = state; }
  virtual void setSpeed(Vector2 speed) { m_speed = speed; }
  /// 1 stops moving the actor, 0 resumes.
  virtual void setDisabled(bool disabled) { m_disabled = disabled ? 1u : 0u; }
  bool isDisabled() const { return m_disabled != 0; }
  virtual void fillPhysicsData(EventQueryPhysicsData& query) const;

  /// Template radius x actor scale y x radius factor.
  float getScaledRadius() const;
  /// Template weight x actor scale y x weight factor.
  float getScaledWeight() const;

  Vector2 getSpeed() const { return m_speed; }
  Vector2 getForce() const { return m_force; }
  void setForce(Vector2 force) { m_force = force; }
  std::uint32_t getPhysState() const { return m_physState; }
  float getGravityMultiplier() const { return m_factors[0]; }
  float getForceFieldMultiplier() const { return m_factors[1]; }
  void setGravityMultiplier(float multiplier) { m_factors[0] = multiplier; }
  void setForceFieldMultiplier(float multiplier) { m_factors[1] = multiplier; }
  float getRadiusFactor() const { return m_radiusFactor; }
  void setRadiusFactor(float factor) { m_radiusFactor = factor; }
  const PhysComponent_Template* getPhysTemplate() const;

 protected:
  float m_factors[3] = {1.0f, 1.0f, 1.0f};
  float m_weightFactor = 1.0f;
  float m_radiusFactor = 1.0f;
  Vector2 m_speed;
  Vector2 m_force;
  std::uint64_t m_state[3] = {0, 0, 0};
  std::uint32_t m_physEnabled = 1;
  std::uint32_t m_physState = 0;
  std::uint32_t m_disabled = 0;
  /// Force fields push the speed toward their own (the template's push step, maximum speed and boost).
  std::uint32_t m_pushByForceFields = 1;
};

}  // namespace ORV
