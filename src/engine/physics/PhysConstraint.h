#pragma once
// PhysConstraint: a link between two bodies with a length spring and a
// correction of length and direction (soft platforms are built from them).
// Per world step: applySpring adds forces before the integration; relax runs
// twice after it and moves the bodies, so the correction counts as motion.

#include <cstdint>

namespace ORV {

class PhysBody;

struct PhysConstraintDesc {
  PhysBody* m_bodyA = nullptr;
  PhysBody* m_bodyB = nullptr;
  float m_restLength = 1.0f;
  /// Allowed direction of B seen from A, relative to A's angle (radians).
  float m_angleMin = 0.0f;
  float m_angleMax = 0.0f;
  /// Offsets added to the rest length that bound the free range.
  float m_lengthMin = 0.0f;
  float m_lengthMax = 0.0f;
  float m_stiffness = 1.0f;
  float m_damping = 0.0f;
  std::uint32_t m_angleLimited = 0;
  std::uint32_t m_lengthLimited = 0;
};

class PhysConstraint final {
 public:
  PhysConstraint() = default;
  PhysConstraint(const PhysConstraint&) = delete;
  PhysConstraint& operator=(const PhysConstraint&) = delete;

  void init(const PhysConstraintDesc& desc);
  /// Spring and damping forces on both bodies.
  void applySpring();
  /// Moves the bodies back into the allowed length and direction.
  void relax();

  PhysBody* m_bodyA = nullptr;
  PhysBody* m_bodyB = nullptr;
  float m_restLength = 1.0f;
  float m_unused = 0.0f;
  float m_angleMin = 0.0f;
  float m_angleMax = 0.0f;
  float m_lengthMin = 0.0f;
  float m_lengthMax = 0.0f;
  float m_stiffness = 1.0f;
  float m_damping = 0.0f;
  std::uint32_t m_angleLimited = 0;
  std::uint32_t m_lengthLimited = 0;
  // Intrusive links of the world's active list (and the pool's free list).
  PhysConstraint* m_next = nullptr;
  PhysConstraint* m_prev = nullptr;
  std::int32_t m_poolBlock = -1;
  /// In the world's active list.
  std::uint32_t m_isActive = 0;
};

}  // namespace ORV
