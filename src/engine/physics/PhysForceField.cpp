/*
 * Decides whether a point lies in a force region and which force acts on it there, and scales such
 * a force by the speed of the pushed object. PhysForceField::test places the region from the
 * owner's position and angle, then hands over to the circle, box or polygon test, which reject
 * outside points first and then build, fade and possibly reverse the force. The tests change no
 * state: they read the description together with the scale, falloff and polygon data held in the
 * field, which must be filled in beforehand. applyForceFieldPush is a separate step on a force
 * already obtained, and the hit list merely collects results up to its capacity.
 */
#include "engine/physics/PhysForceField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "platform/Log.h"

namespace ORV {

namespace {

constexpr float kMinLength = 1e-5f;

Vector2 normalizeOrZero(Vector2 v) {
  // Too short a vector becomes zero instead of being divided by a tiny length, so a point at the
  // centre of a field that pulls inward gets no force but still counts as inside.
  const float length = v.length();
  return length > kMinLength ? v / length : Vector2();
}

/// Centring factor: full pull while not moving along p, none from maxSpeed on.
float centeringFactor(float s, float centeringSpeed) {
  if (s <= 0.0f) return 1.0f;
  if (centeringSpeed <= 0.0f || s >= centeringSpeed) return 0.0f;
  return s / centeringSpeed;
}

}  // namespace

// ============================================================================
// [SECTION] Description
// ============================================================================

void PhysForceFieldDesc::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("PhysForceFieldDesc")) return;
  serializer.serializeVector2("force", m_force);
  serializer.serializeVector2("offset", m_offset);
  serializer.serializeAngle("angleOffset", m_angleOffset);
  serializer.serializeF32("centering", m_centering);
  serializer.serializeF32("centeringSpeed", m_centeringSpeed);
  serializer.serializeF32("unused", m_unused);
  serializer.serializeF32("falloff", m_falloff);
  serializer.serializeF32("multiplierX", m_multipliers.x);
  serializer.serializeF32("multiplierY", m_multipliers.y);
  serializer.serializeI32("towardCenter", m_towardCenter);
  serializer.serializeI32("reversed", m_reversed);
  std::int32_t kind = std::int32_t(m_kind);
  serializer.serializeEnumBegin("kind", kind);
  serializer.serializeEnumLabel(0, "Circle");
  serializer.serializeEnumLabel(1, "Box");
  serializer.serializeEnumLabel(2, "Polygon");
  serializer.serializeEnumEnd();
  // The kind is copied back before the region group opens, because the switch below picks that
  // group's fields by it. Moving the group ahead of the kind would select them by a stale value.
  m_kind = ForceFieldKind(std::uint32_t(kind));
  if (serializer.openGroup("region")) {
    switch (m_kind) {
      case ForceFieldKind::Polygon:
        serializer.serializeNameId("polygonName", m_polygonName);
        break;
      case ForceFieldKind::Box:
        serializer.serializeF32("boxSizeX", m_boxSize.x);
        serializer.serializeF32("boxSizeY", m_boxSize.y);
        break;
      case ForceFieldKind::Circle:
        serializer.serializeF32("radius", m_radius);
        serializer.serializeAngle("arcStart", m_arcStart);
        serializer.serializeAngle("arcEnd", m_arcEnd);
        break;
    }
    serializer.closeGroup();
  }
  serializer.closeGroup();
}

// ============================================================================
// [SECTION] Region tests
// ============================================================================

bool PhysForceField::test(Vector2 ownerPos, Vector2 point, Vector2 speed, Vector2& outForce,
                          Vector2& outMultipliers, float ownerAngleRad) const {
  if (m_desc == nullptr) return false;
  // The offset turns with the owner but is not multiplied by m_scale.
  const Vector2 c = ownerPos + m_desc->m_offset.rotated(ownerAngleRad);
  const float a = m_desc->m_angleOffset + ownerAngleRad;
  Vector2 force;
  bool inside = false;
  switch (m_desc->m_kind) {
    case ForceFieldKind::Circle:
      inside = testCircle(c, a, point, force);
      break;
    case ForceFieldKind::Box:
      inside = testBox(c, a, point, speed, force);
      break;
    case ForceFieldKind::Polygon:
      inside = testPolygon(c, a, point, speed, force);
      break;
  }
  // Outside the region both output parameters keep the caller's values.
  if (!inside) return false;
  outForce = force;
  outMultipliers = m_desc->m_multipliers;
  return true;
}

bool PhysForceField::testCircle(Vector2 c, float a, Vector2 point, Vector2& force) const {
  const PhysForceFieldDesc& desc = *m_desc;
  // Only the x scale affects the radius, so a circle stays a circle under uneven scaling.
  const float r = desc.m_radius * m_scale.x;
  const Vector2 toPoint = point - c;
  const float dist = toPoint.length();
  if (dist > r) return false;
  if (desc.m_arcStart != desc.m_arcEnd) {
    const float angle = std::atan2(toPoint.y, toPoint.x);
    if (clampAngleToArc(angle, desc.m_arcStart + a, desc.m_arcEnd + a) != angle) return false;
  }
  const float f = m_falloff;
  if (desc.m_towardCenter != 0) {
    force = normalizeOrZero(c - point) * desc.m_force.length();
    // The fade covers the outer ring: with r 10 and f 0.2 it starts at distance 8, halves the
    // force at 9 and reaches zero at 10.
    if (f != 0.0f && dist >= r - r * f) force *= 1.0f - (dist - (r - r * f)) / (r * f);
  } else {
    force = desc.m_force.rotated(a);
    if (f != 0.0f) {
      const Vector2 w = normalizeOrZero(force);
      // s is the distance along the force from the edge where the push enters the circle, 0 there
      // and 2r at the opposite edge. With r 10 and f 0.2 the force grows over the first 4 units,
      // so s 1 gives a quarter of it.
      const float s = w.dot(point - (c - w * r));
      if (s < 2.0f * r * f) force *= s / (2.0f * r * f);
    }
  }
  if (desc.m_reversed != 0) force = -force;
  return true;
}

namespace {

/// Where the ray from the centre through l leaves the box of half size h
/// (sides tried top, right, bottom, left); false when none is crossed.
bool leaveBox(Vector2 l, Vector2 h, int& side, Vector2& at) {
  // The comparison with h comes before the division, so for a non-negative h the divisor cannot be
  // zero; the same holds for the other three sides. A point within the box passes none of them.
  if (l.y > h.y && std::fabs(l.x * (h.y / l.y)) <= h.x) {
    side = 0;
    at = {l.x * (h.y / l.y), h.y};
    return true;
  }
  if (l.x > h.x && std::fabs(l.y * (h.x / l.x)) <= h.y) {
    side = 1;
    at = {h.x, l.y * (h.x / l.x)};
    return true;
  }
  if (l.y < -h.y && std::fabs(l.x * (-h.y / l.y)) <= h.x) {
    side = 2;
    at = {l.x * (-h.y / l.y), -h.y};
    return true;
  }
  if (l.x < -h.x && std::fabs(l.y * (-h.x / l.x)) <= h.y) {
    side = 3;
    at = {-h.x, l.y * (-h.x / l.x)};
    return true;
  }
  return false;
}

/// The point of the line through the origin and l on the given side of the box of half size h.
Vector2 onSide(Vector2 l, Vector2 h, int side) {
  switch (side) {
    case 0:
      return {l.x * (h.y / l.y), h.y};
    case 1:
      return {h.x, l.y * (h.x / l.x)};
    case 2:
      return {l.x * (-h.y / l.y), -h.y};
    default:
      return {-h.x, l.y * (-h.x / l.x)};
  }
}

}  // namespace

bool PhysForceField::testBox(Vector2 c, float a, Vector2 point, Vector2 speed, Vector2& force) const {
  const PhysForceFieldDesc& desc = *m_desc;
  const Vector2 size{desc.m_boxSize.x * m_scale.x, desc.m_boxSize.y * m_scale.y};
  const Vector2 h = size * 0.5f;
  const Vector2 l = (point - c).rotated(-a);
  // A cheap rejection by the circle around the box; the exact test per axis follows in the box's
  // own frame.
  if ((point - c).lengthSquared() > h.lengthSquared()) return false;
  if (l.x < -h.x || l.x > h.x || l.y < -h.y || l.y > h.y) return false;
  const float f = m_falloff;
  if (desc.m_towardCenter != 0) {
    float m = desc.m_force.length();
    const Vector2 inner = h * (1.0f - f);
    int side = 0;
    Vector2 innerPoint;
    if (f != 0.0f && leaveBox(l, inner, side, innerPoint)) {
      // The inner box has the same proportions as the outer one, so the ray leaves both through
      // the same side and that side can be reused. With half size 10, f 0.2 and l (9, 0), the
      // points are (8, 0) and (10, 0), and the force is halved.
      const Vector2 outerPoint = onSide(l, h, side);
      const float span = (outerPoint - innerPoint).length();
      m *= span > 0.0f ? (l - outerPoint).length() / span : 0.0f;
    }
    force = normalizeOrZero(c - point) * m;
  } else {
    force = desc.m_force.rotated(a);
    if (f != 0.0f) {
      // Here the fade runs along the box's local x, whatever the direction of the force: full up
      // to f of the width, then down to zero at the right edge. For width 10 and f 0.2, x 6 gives
      // 1 - 4 / 8 = 0.5. The f < 1 test keeps the divisor above zero.
      const float x = l.x + h.x;
      if (f * size.x <= x && x <= size.x && f < 1.0f)
        force *= 1.0f - (x - f * size.x) / (size.x * (1.0f - f));
    }
  }
  if (desc.m_reversed != 0) force = -force;
  if (desc.m_centering != 0.0f && l.y != 0.0f && h.y > 0.0f) {
    // t is 0 on the box's middle line and 1 at its top and bottom edges, so the sideways term
    // grows with the distance from the middle; h.y 5 and l.y 2.5 give 0.5.
    const float t = std::clamp(std::fabs(l.y) / h.y, 0.0f, 1.0f);
    const Vector2 d = normalizeOrZero(force);
    const Vector2 p = l.y > 0.0f ? Vector2{d.y, -d.x} : Vector2{-d.y, d.x};
    const float s = speed.rotated(-a).dot(p);
    force += p * (centeringFactor(s, desc.m_centeringSpeed) * t * desc.m_centering);
  }
  return true;
}

bool PhysForceField::testPolygon(Vector2 c, float a, Vector2 point, Vector2 speed, Vector2& force) const {
  const PhysForceFieldDesc& desc = *m_desc;
  if (m_polygon.getEdgeCount() < 2) return false;
  const Vector2 l = (point - c).rotated(-a);
  // The bounds are checked first to spare the polygon test for points that are clearly outside.
  // Both work in the field's frame, hence l rather than point.
  if (!m_polygonBounds.contains(l) || !m_polygon.containsPoint(l)) return false;
  // The target is a world point and is used as it is, while the axis is in the field's frame and
  // has to be turned. The direction starts at the field's position, not at the point, so it is the
  // same across the whole region.
  Vector2 direction = desc.m_towardCenter != 0 ? m_target - c : m_axis.rotated(a);
  if (desc.m_reversed != 0) direction = -direction;
  force = normalizeOrZero(direction) * desc.m_force.length();
  const float f = m_falloff;
  if (m_rangeStart < m_rangeEnd && f > 0.0f && f < 1.0f) {
    // u is the position along the axis from 0 to 1. With a range of 0 to 10 and f 0.5, a
    // projection of 7.5 gives u 0.75 and half the force; the conditions above rule out a zero
    // divisor in either step.
    const float u =
        (std::clamp(m_axis.dot(l), m_rangeStart, m_rangeEnd) - m_rangeStart) / (m_rangeEnd - m_rangeStart);
    if (u >= f) force *= 1.0f - std::clamp((u - f) / (1.0f - f), 0.0f, 1.0f);
  }
  // The cross product is zero on the line through the field's position along the axis, and its
  // sign tells the side. Its size is not divided by the region's extent, so unlike in the box test
  // the centring term has no upper limit of its own.
  const float e = m_axis.x * l.y - l.x * m_axis.y;
  if (e != 0.0f && desc.m_centering != 0.0f) {
    const Vector2 p = e > 0.0f ? Vector2{m_axis.y, -m_axis.x} : Vector2{-m_axis.y, m_axis.x};
    const float s = speed.rotated(-a).dot(p);
    force += p * (centeringFactor(s, desc.m_centeringSpeed) * desc.m_centering * std::fabs(e));
  }
  return true;
}

// ============================================================================
// [SECTION] Hits and the push
// ============================================================================

void PhysForceFieldHitList::append(const PhysForceFieldHit& hit) {
  if (m_count < kCapacity) {
    m_hits[m_count++] = hit;
    return;
  }
  // The flag is shared by all lists, so the message appears once per run, not once per list.
  static bool s_logged = false;
  if (!s_logged) {
    s_logged = true;
    Platform::logLine("PHYSICS", "more than %u force fields act at one point; the first %u are kept",
                      kCapacity, kCapacity);
  }
}

void applyForceFieldPush(Vector2 speed, Vector2& force, float dt, float maxSpeed, float opposingBoost) {
  // A time step or top speed of zero or less leaves the force as it came in and avoids dividing by
  // either.
  if (dt <= 0.0f || maxSpeed <= 0.0f) return;
  const Vector2 f = force * dt;
  const Vector2 w = normalizeOrZero(f);
  const float v = speed.dot(w);
  if (v >= maxSpeed) {
    force = Vector2();
    return;
  }
  const float b = std::max((maxSpeed - v) / maxSpeed, 0.0f);
  // With maxSpeed 10, a speed of 4 along the force gives b 0.6 and 60% of the push. At -5 b is
  // 1.5, so a boost of 2 gives a factor of 2.5, while a boost of 1 caps it at 2.
  const float k = v >= 0.0f ? std::min(b, 1.0f) : std::min(b, opposingBoost) + 1.0f;
  // Dividing by dt undoes the earlier multiplication, so the result is a force again. If force *
  // dt was 1e-5 long or less, w is zero and so is the result.
  force = w * (f.length() * k / dt);
}

}  // namespace ORV
