#pragma once
// Objects of the physics world. A collidable is a shape placed at a position
// and angle that remembers where it was at the start of the step (its sweep),
// so that tests and bounds cover its motion. A body is a collidable the world
// can integrate (gravity, force fields, speed) or that stands fixed (the body
// of every terrain polyline); a phantom is only found by queries (hit shapes,
// triggers, detectors). Collidables come from the world's pools and live in at
// most one depth layer, linked through their own next/prev fields (which also
// chain the pool's free list).

#include <cstdint>

#include "engine/core/BaseObject.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/PhysContact.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class PhysLayer;
class PhysShape;

/// Creation record of a body (the shape is passed beside it).
struct PhysBodyDesc {
  std::uint32_t m_fixed = 0;
  Vector2 m_pos;
  float m_angle = 0.0f;
  /// Carried, never read.
  float m_reservedFactor = 1.0f;
  std::uint32_t m_ownerId = 0;
  std::uint32_t m_group = 0;
  /// Carried, never read (4 for polyline bodies).
  std::uint32_t m_reservedKind = 0;
};

/// Creation record of a phantom.
struct PhysPhantomDesc {
  Vector2 m_pos;
  float m_angle = 0.0f;
  std::uint32_t m_ownerId = 0;
  PhysShape* m_shape = nullptr;
  std::uint32_t m_group = 0;
};

class PhysCollidable : public BaseObject {
  ORV_DECLARE_CLASS(PhysCollidable, BaseObject)
  ORV_DECLARE_CREATABLE(PhysCollidable)

 public:
  PhysCollidable() = default;

  /// Moves to (p.x, p.y); a collidable in a layer whose rounded depth differs
  /// from p.z first moves to the layer of p.z.
  virtual void setPosition(const Vector3& p) { moveTo({p.x, p.y}); }

  /// No layer, owner and group stored, bounds dirty, at rest at pos.
  void init(PhysShape* shape, Vector2 pos, std::uint32_t ownerId, std::uint32_t group, float angleRad);
  /// Moves the end of the sweep to p (the start stays where the step began).
  void moveTo(Vector2 p);
  /// Replaces the shape pointer only.
  void setShape(PhysShape* shape) { m_sweep.m_shape = shape; }
  /// The sweep starts where the collidable is now.
  void resetMotion();
  /// Recomputes the swept bounds when dirty.
  void updateBounds();
  void markBoundsDirty() { m_boundsDirty = 1; }
  void setAngle(float angleRad) {
    m_sweep.m_angle = angleRad;
    m_boundsDirty = 1;
  }
  void setGroup(std::uint32_t group) { m_group = group; }
  void setOwnerId(std::uint32_t ownerId) { m_ownerId = ownerId; }

  PhysLayer* getLayer() const { return m_layer; }
  const PhysSweep& getSweep() const { return m_sweep; }
  Vector2 getPos() const { return m_sweep.m_pos; }
  Vector2 getPrevPos() const { return m_sweep.m_prevPos; }
  float getAngle() const { return m_sweep.m_angle; }
  PhysShape* getShape() const { return m_sweep.m_shape; }
  const BoundingBox2& getBounds() const { return m_bounds; }
  std::uint32_t getOwnerId() const { return m_ownerId; }
  std::uint32_t getGroup() const { return m_group; }
  bool isBoundsDirty() const { return m_boundsDirty != 0; }
  std::int32_t getPoolBlock() const { return m_poolBlock; }

  // Intrusive links, written by the layer and the world's pools.
  PhysLayer* m_layer = nullptr;
  PhysCollidable* m_next = nullptr;
  PhysCollidable* m_prev = nullptr;
  std::int32_t m_poolBlock = -1;

 protected:
  PhysSweep m_sweep;
  BoundingBox2 m_bounds;
  std::uint32_t m_ownerId = 0;
  std::uint32_t m_group = 0;
  std::uint32_t m_boundsDirty = 0;
};

class PhysBody final : public PhysCollidable {
  ORV_DECLARE_CLASS(PhysBody, PhysCollidable)
  ORV_DECLARE_CREATABLE(PhysBody)

 public:
  PhysBody() = default;

  void setPosition(const Vector3& p) override;

  /// The collidable part from desc, then zero force and speed, multipliers 1.
  void init(PhysShape* shape, const PhysBodyDesc& desc);
  /// Gravity and force fields into the force, the force into the speed (with
  /// the fixed engine step), the speed into the position (with dt).
  void integrate(float dt);
  /// Speed from the step's motion (free bodies), motion and force cleared.
  void endStep(float dt);

  bool isFixed() const { return m_fixed != 0; }
  Vector2 getSpeed() const { return m_speed; }
  void setSpeed(Vector2 speed) { m_speed = speed; }
  Vector2 getForce() const { return m_force; }
  void addForce(Vector2 force) { m_force += force; }

  Vector2 m_force;
  Vector2 m_speed;
  float m_reservedFactor = 1.0f;
  float m_gravityMultiplier = 1.0f;
  float m_forceFieldMultiplier = 1.0f;
  std::uint32_t m_reservedKind = 0;
  std::uint32_t m_fixed = 0;
  PhysBody* m_nextDynamic = nullptr;
  PhysBody* m_prevDynamic = nullptr;
};

class PhysPhantom final : public PhysCollidable {
  ORV_DECLARE_CLASS(PhysPhantom, PhysCollidable)
  ORV_DECLARE_CREATABLE(PhysPhantom)

 public:
  PhysPhantom() = default;

  void setPosition(const Vector3& p) override;
  void init(const PhysPhantomDesc& desc);
};

}  // namespace ORV
