#pragma once
// ParticlePhysComponent: moves its actor as a free point under gravity, force
// fields and added forces, with linear drag, and turns the actor upright
// against the local gravity at a turn speed that grows with its speed. It
// has no collision.
//
// Template stream (big-endian): the physics base's nine f32, then drag f32,
// minSpeed f32, maxSpeed f32, turnSpeedAtMin angle, turnSpeedAtMax angle
// (angles as the bytes of an f32 in radians per second).

#include <cstdint>

#include "engine/actors/PhysComponent.h"
#include "engine/core/Vector2.h"

namespace ORV {

class ParticlePhysComponent_Template : public PhysComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(ParticlePhysComponent_Template, 0xc53bc898u, PhysComponent_Template)
  ORV_DECLARE_CREATABLE(ParticlePhysComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_drag = 0.0f;
  float m_minSpeed = 1.0f;
  float m_maxSpeed = 10.0f;
  float m_turnSpeedAtMin = 150.0f;
  float m_turnSpeedAtMax = 250.0f;
};

class ParticlePhysComponent : public PhysComponent {
  ORV_DECLARE_CLASS_WITH_ID(ParticlePhysComponent, 0xa5396a8fu, PhysComponent)
  ORV_DECLARE_CREATABLE(ParticlePhysComponent)

 public:
  ParticlePhysComponent() = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  void update(float dt) override;

  /// The angle after one turn step of dt from angle toward gravity's upright angle.
  float turnTowardUpright(float angle, float dt) const;

  Vector2 getTotalAcceleration() const { return m_totalAcceleration; }
  Vector2 getRawGravity() const { return m_rawGravity; }
  Vector2 getGravityDirection() const { return m_gravityDir; }

 private:
  const ParticlePhysComponent_Template& particleTemplate() const;

  Vector2 m_totalAcceleration;
  Vector2 m_rawGravity;
  Vector2 m_gravityDir;
};

}  // namespace ORV
