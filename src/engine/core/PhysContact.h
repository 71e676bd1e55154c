#pragma once
// Records of the collision tests: a shape's sweep (a straight move from
// prevPos to pos), one contact, one segment hit, and the fixed lists of 15
// that every query fills. A contact's normal points from the tested shape into
// the other; its t is the fraction of the tested shape's sweep (0 start, 1 end).
//
// The lists never grow past 15: appending to a full list drops the record and
// logs once (the pair tests check the count first and drop silently).

#include <cstdint>

#include "engine/core/Vector2.h"

namespace ORV {

class PhysShape;

/// A shape moving in a straight line from prevPos to pos.
struct PhysSweep {
  Vector2 m_prevPos;
  Vector2 m_pos;
  float m_angle = 0.0f;
  /// pos - prevPos.
  Vector2 m_delta;
  /// Unit delta; (0, 0) for a motion of 1e-5 or less.
  Vector2 m_direction;
  float m_length = 0.0f;
  /// delta is not (0, 0).
  std::uint32_t m_moved = 0;
  /// Not owned.
  PhysShape* m_shape = nullptr;
};

/// One touching.
struct PhysContact {
  /// Handle of the collidable touched (filled by the world's queries).
  std::uint32_t m_collidable = 0;
  /// Owner id of that collidable (filled by the world's queries).
  std::uint32_t m_ownerId = 0;
  /// The touching point on the other shape's surface.
  Vector2 m_point;
  /// Where the tested shape is at the moment of contact.
  Vector2 m_center;
  /// From the tested shape into the other; (0, 0) when it cannot be computed.
  Vector2 m_normal;
  /// Polyline edge touched, -1 otherwise.
  std::int32_t m_edgeIndex = -1;
  /// Fraction of the tested shape's sweep.
  float m_t = -1.0f;
};

struct PhysContactList {
  static constexpr std::uint32_t kCapacity = 15;

  /// Copies contact into the next slot; a full list drops it and logs once.
  void append(const PhysContact& contact);
  bool isFull() const { return m_count >= kCapacity; }
  void clear() { m_count = 0; }

  PhysContact m_contacts[kCapacity] = {};
  std::uint32_t m_count = 0;
};

/// One shape crossed by a segment.
struct PhysRayHit {
  std::uint32_t m_collidable = 0;
  std::uint32_t m_ownerId = 0;
  /// Polyline edge crossed at tEnter, else -1.
  std::int32_t m_firstEdge = -1;
  /// Polyline edge crossed at tExit, else -1.
  std::int32_t m_lastEdge = -1;
  float m_tEnter = 0.0f;
  float m_tExit = 0.0f;
};

struct PhysRayHitList {
  static constexpr std::uint32_t kCapacity = 15;

  /// Copies hit into the next slot; a full list drops it and logs once.
  void append(const PhysRayHit& hit);
  bool isFull() const { return m_count >= kCapacity; }
  void clear() { m_count = 0; }

  PhysRayHit m_hits[kCapacity] = {};
  std::uint32_t m_count = 0;
};

}  // namespace ORV
