/*
 * Pulls two linked bodies toward an allowed distance and direction, once through forces and once
 * through positions. init copies the settings and resets the list state. applySpring only adds to
 * the bodies' force sums, so it must run before those are integrated; relax then reads the
 * resulting positions and moves the bodies directly. Both spare a fixed body in the length term by
 * giving the free one the whole share.
 */
#include "engine/physics/PhysConstraint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathHelpers.h"
#include "engine/physics/PhysCollidable.h"

namespace ORV {

void PhysConstraint::init(const PhysConstraintDesc& desc) {
  m_bodyA = desc.m_bodyA;
  m_bodyB = desc.m_bodyB;
  m_restLength = desc.m_restLength;
  m_unused = 0.0f;
  m_angleMin = desc.m_angleMin;
  m_angleMax = desc.m_angleMax;
  m_lengthMin = desc.m_lengthMin;
  m_lengthMax = desc.m_lengthMax;
  m_stiffness = desc.m_stiffness;
  m_damping = desc.m_damping;
  m_angleLimited = desc.m_angleLimited;
  m_lengthLimited = desc.m_lengthLimited;
  // Clears the links without unlinking, so init must not run on a constraint that is still in a
  // list; m_poolBlock keeps its value.
  m_next = nullptr;
  m_prev = nullptr;
  m_isActive = 0;
}

void PhysConstraint::applySpring() {
  PhysBody& a = *m_bodyA;
  PhysBody& b = *m_bodyB;
  const float k = m_stiffness, c = m_damping;
  if (m_angleLimited != 0) {
    const float m = (b.getPos() - a.getPos()).length();
    // The angle spring aims at the middle of the allowed arc at the current distance, and only B
    // receives its force.
    const float target = a.getAngle() + m_angleMin + (m_angleMax - m_angleMin) * 0.5f;
    const Vector2 goal = a.getPos() + Vector2(std::cos(target), std::sin(target)) * m;
    b.m_force += (goal - b.getPos()) * k - b.m_speed * c;
  }
  if (m_lengthLimited != 0) {
    const Vector2 v = b.getPos() - a.getPos();
    const float d = v.length();
    if (d == 0.0f) return;
    const float s = (d - m_restLength) / d;
    // With rest length 1 and distance 2, s is 0.5; two free bodies take 0.25 each, a pull of 0.5 *
    // k apiece.
    const float sA = b.isFixed() ? s : s * 0.5f;
    const float sB = a.isFixed() ? s : s * 0.5f;
    a.m_force += v * (sA * k) - a.m_speed * c;
    b.m_force += -(v * (sB * k)) - b.m_speed * c;
  }
}

void PhysConstraint::relax() {
  PhysBody& a = *m_bodyA;
  PhysBody& b = *m_bodyB;
  Vector2 v = b.getPos() - a.getPos();
  const float l = v.length();
  if (l == 0.0f) return;
  Vector2 targetB = b.getPos();
  if (m_angleLimited != 0) {
    // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp. acos covers
    // only 0 to pi, so the sign comes from v.y.
    float angle = std::acos(std::clamp(v.x / l, -1.0f, 1.0f));
    if (v.y <= 0.0f) angle = -angle;
    const float clamped = clampAngleToArc(angle, a.getAngle() + m_angleMin, a.getAngle() + m_angleMax);
    targetB = a.getPos() + Vector2(std::cos(clamped), std::sin(clamped)) * l;
    v = targetB - a.getPos();
  }
  float o = 0.0f;
  if (m_lengthLimited != 0) {
    // Rest length 10 with offsets -2 and 3 leaves 8 to 13 free. At length 16, o is 3/16, the
    // correction is 3 long and two free bodies move 1.5 each.
    const float lo = m_restLength + m_lengthMin, hi = m_restLength + m_lengthMax;
    if (l < lo) {
      o = (l - lo) / l;
    } else if (l > hi) {
      o = (l - hi) / l;
    }
  } else {
    o = (l - m_restLength) / l;
  }
  const Vector2 correction = v * o;
  if (!a.isFixed()) a.moveTo(a.getPos() + (b.isFixed() ? correction : correction * 0.5f));
  if (!b.isFixed()) b.moveTo(targetB - (a.isFixed() ? correction : correction * 0.5f));
}

}  // namespace ORV
