/*
 * Moves an actor as a free point. Each update samples gravity and force fields at the actor's
 * position, integrates speed and position, turns the angle one step toward upright and writes the
 * result back. The turn reads the gravity direction and speed stored earlier in the same update,
 * so it has to come last. While the component is disabled only the gravity values are refreshed.
 */
#include "engine/physics/ParticlePhysComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysWorld.h"

namespace ORV {

void ParticlePhysComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // The base's fields lead the stream, so this call and the field order below must match the
  // stored data.
  PhysComponent_Template::serializeFields(serializer, flags);
  serializer.serializeF32("drag", m_drag);
  serializer.serializeF32("minSpeed", m_minSpeed);
  serializer.serializeF32("maxSpeed", m_maxSpeed);
  serializer.serializeAngle("turnSpeedAtMin", m_turnSpeedAtMin);
  serializer.serializeAngle("turnSpeedAtMax", m_turnSpeedAtMax);
}

ActorComponent* ParticlePhysComponent_Template::createComponent() const {
  return new ParticlePhysComponent();
}

ClassId ParticlePhysComponent_Template::getComponentClassId() const {
  return ParticlePhysComponent::kClassId;
}

const ParticlePhysComponent_Template& ParticlePhysComponent::particleTemplate() const {
  static const ParticlePhysComponent_Template defaults;
  // A null template or one of another type falls back to the defaults, so callers get a usable
  // reference.
  const auto* own = dynamic_cast<const ParticlePhysComponent_Template*>(m_template);
  return own != nullptr ? *own : defaults;
}

float ParticlePhysComponent::turnTowardUpright(float a, float dt) const {
  const ParticlePhysComponent_Template& tpl = particleTemplate();
  // Gravity (0, -1) has the signed angle -pi/2, which makes the target 0; a zero direction gives 0
  // too.
  const float target = signedAngleOf(m_gravityDir) + 1.5707964f;
  if (a == target) return a;
  // The min keeps the lower bound from exceeding the upper one, which std::clamp requires.
  const float s = std::clamp(m_speed.length(), std::min(tpl.m_minSpeed, tpl.m_maxSpeed), tpl.m_maxSpeed);
  // an empty speed range turns at the speed of its lower end
  const float width = tpl.m_maxSpeed - tpl.m_minSpeed;
  // Linear in speed: with a range of 1 to 10, speed 5.5 turns at the midpoint of the two turn
  // speeds.
  const float turnSpeed = width > 0.0f
                              ? tpl.m_turnSpeedAtMin + (tpl.m_turnSpeedAtMax - tpl.m_turnSpeedAtMin) *
                                                           (s - tpl.m_minSpeed) / width
                              : tpl.m_turnSpeedAtMin;
  const float step = turnSpeed * dt;
  const float d = angleDelta(a, target);
  // Snapping within one step keeps the angle from swinging around the target.
  if (std::fabs(d) < step) {
    a = target;
  } else if (d > 0.0f) {
    a += step;
  } else if (d < 0.0f) {
    a -= step;
  }
  // The target can reach 3pi/2, so a snapped angle may need wrapping as well; -4 becomes about
  // 2.283.
  if (a < -3.1415927f) {
    a = std::fmod(a, 6.2831855f) + 6.2831855f;
  } else if (a > 3.1415927f) {
    a = std::fmod(a, 6.2831855f) - 6.2831855f;
  }
  return a;
}

void ParticlePhysComponent::update(float dt) {
  if (isPaused() || m_actor == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  Vector2 position(pos.x, pos.y);
  float angle = m_actor->getAngle();
  PhysWorld* world = PhysWorld::instance();
  m_rawGravity = world != nullptr ? world->getGravityAt(position, pos.z) : Vector2(0.0f, -40.0f);
  const float length = m_rawGravity.length();
  m_gravityDir = length > 1e-5f ? m_rawGravity / length : Vector2();
  if (m_disabled == 0) {
    const ParticlePhysComponent_Template& tpl = particleTemplate();
    Vector2 fields;
    if (world != nullptr) {
      PhysForceFieldHitList hits;
      world->getForceFieldsAt(position, m_speed, hits, pos.z);
      for (std::uint32_t i = 0; i < hits.m_count; ++i) {
        // Fields owned by something in the actor's attached list do not push it.
        if (m_actor->getAttachedList().contains(ObjectHandle(hits.m_hits[i].m_ownerKey))) continue;
        fields += hits.m_hits[i].m_force;
      }
    }
    fields = fields * getForceFieldMultiplier();
    if ((fields.x != 0.0f || fields.y != 0.0f) && m_pushByForceFields != 0) {
      applyForceFieldPush(m_speed, fields, tpl.m_timeStep, tpl.m_value20, tpl.m_value15);
    }
    m_force += fields;
    m_totalAcceleration = m_rawGravity * getGravityMultiplier() + m_force;
    // Speed changes before position, so this update's acceleration already moves the actor; drag
    // 0.5 with dt 0.1 keeps 95% of the speed.
    m_speed = (m_totalAcceleration * dt + m_speed) * (1.0f - tpl.m_drag * dt);
    position += m_speed * dt;
    angle = turnTowardUpright(angle, dt);
  }
  m_actor->setPos(Vector3(position.x, position.y, pos.z));
  m_actor->setAngle(angle);
  m_actor->setPositionAndAngleFrom(Vector3(position.x, position.y, pos.z), angle, this);
  // a disabled particle keeps its force for the update after it is enabled again
  if (m_disabled == 0) m_force = Vector2();
}

}  // namespace ORV
