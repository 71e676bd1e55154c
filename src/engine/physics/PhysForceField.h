#pragma once
// Force fields: regions attached to an owner object that push whatever is
// inside them. PhysForceFieldDesc is the cooked description in the owner's
// template; PhysForceField is the runtime region the owner builds, keeps and
// registers with the world at its depth under its ObjectHandle. A field is a
// circle (optionally an arc), a box or a polygon, placed at the owner's
// position and angle plus an offset; its force is fixed in the field's frame
// or points to a centre, with an optional fade near the edge and an optional
// centring pull. Queries answer at most 10 hits per point and layer.

#include <cstdint>

#include "engine/core/BoundingBox2.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysShape.h"

namespace ORV {

class CSerializerObject;
class PhysLayer;

enum class ForceFieldKind : std::uint32_t { Circle = 0, Box = 1, Polygon = 2 };

/// Stream: force, offset, angleOffset, centering, centeringSpeed, one unused
/// f32, falloff, multipliers x and y, towardCenter, reversed, kind (enum),
/// then a group by kind (polygon name; box size; radius and arc).
struct PhysForceFieldDesc {
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  Vector2 m_boxSize{1.0f, 1.0f};
  float m_radius = 1.0f;
  /// Circle sector in radians; equal values: the whole circle.
  float m_arcStart = 0.0f;
  float m_arcEnd = 0.0f;
  NameId m_polygonName;
  ForceFieldKind m_kind = ForceFieldKind::Box;
  /// The force in the field's frame; its length is the strength toward the centre.
  Vector2 m_force;
  /// Fraction of the region over which the force fades (0: none).
  float m_falloff = 0.0f;
  std::int32_t m_towardCenter = 0;
  std::int32_t m_reversed = 0;
  Vector2 m_offset;
  float m_angleOffset = 0.0f;
  float m_centering = 0.0f;
  float m_centeringSpeed = 0.0f;
  float m_unused = 0.0f;
  /// Returned with every hit for the user to apply.
  Vector2 m_multipliers{1.0f, 1.0f};
};

class PhysForceField final {
 public:
  PhysForceField() = default;
  PhysForceField(const PhysForceField&) = delete;
  PhysForceField& operator=(const PhysForceField&) = delete;

  /// True with the force and the description's multipliers when point is in the region.
  bool test(Vector2 ownerPos, Vector2 point, Vector2 speed, Vector2& outForce, Vector2& outMultipliers,
            float ownerAngleRad) const;

  const PhysForceFieldDesc* m_desc = nullptr;
  /// Polygon region in the field's frame (polygon kind).
  PhysShapePolygon m_polygon;
  BoundingBox2 m_polygonBounds;
  /// Push direction in the field's frame (polygon kind).
  Vector2 m_axis;
  /// World point the force points to with towardCenter (polygon kind).
  Vector2 m_target;
  /// Extent of the region along the axis, used by the fade (polygon kind).
  float m_rangeStart = 0.0f;
  float m_rangeEnd = 0.0f;
  /// The owner's scale, or (1, 1).
  Vector2 m_scale{1.0f, 1.0f};
  float m_falloff = 0.0f;

 private:
  bool testCircle(Vector2 c, float a, Vector2 point, Vector2& force) const;
  bool testBox(Vector2 c, float a, Vector2 point, Vector2 speed, Vector2& force) const;
  bool testPolygon(Vector2 c, float a, Vector2 point, Vector2 speed, Vector2& force) const;
};

/// The world's record of one registration.
struct PhysForceFieldEntry {
  std::uint32_t m_ownerKey = 0;
  PhysLayer* m_layer = nullptr;
  PhysForceField* m_field = nullptr;
};

struct PhysForceFieldHit {
  std::uint32_t m_ownerKey = 0;
  Vector2 m_force;
  Vector2 m_multipliers;
};

struct PhysForceFieldHitList {
  static constexpr std::uint32_t kCapacity = 10;

  /// Copies hit into the next slot; a full list drops it and logs once.
  void append(const PhysForceFieldHit& hit);
  bool isFull() const { return m_count >= kCapacity; }
  void clear() { m_count = 0; }

  PhysForceFieldHit m_hits[kCapacity] = {};
  std::uint32_t m_count = 0;
};

/// Shapes a field's force (in/out) for an object moving at speed: less push as
/// the speed along it nears maxSpeed, none at or above it, up to
/// 1 + opposingBoost times when moving against it.
void applyForceFieldPush(Vector2 speed, Vector2& force, float dt, float maxSpeed, float opposingBoost);

}  // namespace ORV
