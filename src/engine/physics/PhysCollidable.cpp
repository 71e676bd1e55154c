/*
 * Tracks the motion of world objects over one step and integrates bodies. A sweep runs from the
 * position at the start of the step to the current one; moves only shift its end and mark the
 * bounds dirty, and updateBounds recomputes them on demand. For a body, integrate turns forces
 * into a move, and endStep then reads the speed back from the sweep before collapsing it, so
 * endStep must follow every move of the step.
 */
#include "engine/physics/PhysCollidable.h"

#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysLayer.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"

namespace ORV {

void PhysCollidable::init(PhysShape* shape, Vector2 pos, std::uint32_t ownerId, std::uint32_t group,
                          float angleRad) {
  // The links are cleared without unlinking anything, so the collidable must not be in a layer's
  // list at this point.
  m_layer = nullptr;
  m_ownerId = ownerId;
  m_group = group;
  m_boundsDirty = 1;
  m_next = nullptr;
  m_prev = nullptr;
  m_sweep = PhysSweep();
  m_sweep.m_prevPos = pos;
  m_sweep.m_pos = pos;
  m_sweep.m_angle = angleRad;
  m_sweep.m_shape = shape;
}

void PhysCollidable::moveTo(Vector2 p) {
  // Measured from the start of the step, so moves add up: from (0, 0) to (3, 0) and then (3, 4)
  // gives one sweep of length 5.
  m_sweep.m_delta = p - m_sweep.m_prevPos;
  m_sweep.m_length = m_sweep.m_delta.length();
  if (m_sweep.m_length == 0.0f) {
    m_sweep.m_direction = Vector2();
    m_sweep.m_moved = 0;
  } else {
    m_sweep.m_direction = m_sweep.m_delta / m_sweep.m_length;
    m_sweep.m_moved = 1;
  }
  m_sweep.m_pos = p;
  m_boundsDirty = 1;
}

void PhysCollidable::resetMotion() {
  // Bounds are not marked dirty, so those already computed go on covering the finished sweep until
  // the next move.
  m_sweep.m_prevPos = m_sweep.m_pos;
  m_sweep.m_moved = 0;
  m_sweep.m_delta = Vector2();
  m_sweep.m_length = 0.0f;
}

void PhysCollidable::updateBounds() {
  if (m_boundsDirty == 0) return;
  if (m_sweep.m_shape != nullptr) {
    m_sweep.m_shape->computeSweptBounds(m_sweep.m_pos, m_sweep.m_prevPos, m_bounds, m_sweep.m_angle);
  } else {
    // Without a shape the bounds are just the box around both ends of the sweep.
    m_bounds = BoundingBox2::empty();
    m_bounds.addPoint(m_sweep.m_pos);
    m_bounds.addPoint(m_sweep.m_prevPos);
  }
  m_boundsDirty = 0;
}

// ============================================================================
// [SECTION] Bodies
// ============================================================================

void PhysBody::init(PhysShape* shape, const PhysBodyDesc& desc) {
  PhysCollidable::init(shape, desc.m_pos, desc.m_ownerId, desc.m_group, desc.m_angle);
  m_force = Vector2();
  m_speed = Vector2();
  m_reservedFactor = desc.m_reservedFactor;
  m_gravityMultiplier = 1.0f;
  m_forceFieldMultiplier = 1.0f;
  m_reservedKind = desc.m_reservedKind;
  m_fixed = desc.m_fixed;
  m_nextDynamic = nullptr;
  m_prevDynamic = nullptr;
}

void PhysBody::setPosition(const Vector3& p) {
  // Depths are compared as rounded keys, so a small change of z keeps the layer; a body in no
  // layer is only moved.
  if (m_layer != nullptr && depthKey(p.z) != m_layer->getDepth()) {
    if (PhysWorld* world = PhysWorld::instance()) world->insertBody(this, p.z);
  }
  moveTo({p.x, p.y});
}

void PhysBody::integrate(float dt) {
  const Vector2 pos = m_sweep.m_pos;
  Vector2 gravity, multipliers;
  // The layer's own gravity wins, then the world's, then a constant when no world exists.
  if (m_layer == nullptr || !m_layer->findGravityAt(pos, gravity, multipliers)) {
    const PhysWorld* world = PhysWorld::instance();
    gravity = world != nullptr ? world->getGravityAt(pos, m_layer != nullptr ? m_layer->getDepth() : 0.0f)
                               : Vector2(0.0f, -40.0f);
  }
  // Added to whatever addForce has gathered since the last endStep.
  m_force += gravity * m_gravityMultiplier;
  if (m_layer != nullptr) {
    PhysForceFieldHitList hits;
    m_layer->getForceFieldsAt(pos, m_speed, hits);
    Vector2 sum;
    for (std::uint32_t i = 0; i < hits.m_count; ++i) sum += hits.m_hits[i].m_force;
    m_force += sum * m_forceFieldMultiplier;
  }
  // forces act over the fixed engine step whatever dt is
  m_speed += m_force * kEngineStep;
  moveTo(pos + m_speed * dt);
}

void PhysBody::endStep(float dt) {
  // Taken from the distance really covered, so a position corrected after integrate also corrects
  // the speed: 2 units in 0.5 s give 4. A fixed body keeps its speed. This must precede
  // resetMotion, which clears the delta.
  if (m_fixed == 0) m_speed = (m_sweep.m_moved != 0 && dt != 0.0f) ? m_sweep.m_delta / dt : Vector2();
  resetMotion();
  m_force = Vector2();
}

// ============================================================================
// [SECTION] Phantoms
// ============================================================================

void PhysPhantom::init(const PhysPhantomDesc& desc) {
  // The shape comes from the record itself, and there is no force or speed to reset.
  PhysCollidable::init(desc.m_shape, desc.m_pos, desc.m_ownerId, desc.m_group, desc.m_angle);
}

void PhysPhantom::setPosition(const Vector3& p) {
  if (m_layer != nullptr && depthKey(p.z) != m_layer->getDepth()) {
    if (PhysWorld* world = PhysWorld::instance()) world->insertPhantom(this, p.z);
  }
  moveTo({p.x, p.y});
}

}  // namespace ORV
