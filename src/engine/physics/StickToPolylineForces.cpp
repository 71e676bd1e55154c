// Forces and speed integration of the character physics: force fields, the
// pull that tears the actor off its edge, the edge's own force, gravity
// (pressed into walls when wall running), friction, air drag, the speed
// multipliers and the soft speed limits.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylineInternal.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/render/Matrix44.h"

namespace ORV {

using namespace StickMath;

namespace {

/// The game material of the first region of that type containing the point at
/// the depth rounded to the nearest whole number: its polyline's first edge's.
const GameMaterial* regionMaterialAt(std::uint32_t regionType, Vector2 point, float depth) {
  if (RegionsManager::instance() == nullptr) return nullptr;
  float key = 0.0f;
  roundToNearest(key, depth);
  const PolyLine* region = findRegionOfType(key, NameId(regionType), point);
  // A region without points has no edge 0 to read, so it counts as no region; both callers then
  // leave their values unscaled.
  if (region == nullptr || region->getPosCount() == 0) return nullptr;
  return GameMaterial::findMaterial(region->getEdgeAt(0).m_gameMaterial);
}

constexpr std::uint32_t kFrictionRegion = 0x8dda1c4du;
constexpr std::uint32_t kDampingRegion = 0x350b732fu;

}  // namespace

// The pull check runs before gravity and the edge's own force are added, so neither of them counts
// towards tearing the actor off.
void StickToPolylinePhysComponent::applyForces(float dt) {
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  const Vector3 actorPos = m_actor->getPos();
  const Vector2 position(actorPos.x, actorPos.y);

  // force fields
  m_inForceField = 0;
  m_forceFieldForce = Vector2();
  // The scales start at 1 because each field multiplies into them and the speed is multiplied by
  // them at the end.
  m_forceFieldSpeedScale = Vector2(1.0f, 1.0f);
  if (m_ignoreForceFields == 0) {
    if (const PhysWorld* world = PhysWorld::instance()) {
      PhysForceFieldHitList hits;
      world->getForceFieldsAt(position, m_speed, hits, actorPos.z);
      Vector2 sum;
      for (std::uint32_t i = 0; i < hits.m_count; ++i) {
        const PhysForceFieldHit& hit = hits.m_hits[i];
        // A field owned by something attached to the actor is skipped entirely: no force, no
        // scale, no flag.
        if (m_actor->getAttachedList().contains(ObjectHandle(hit.m_ownerKey))) continue;
        sum += hit.m_force;
        // Forces of overlapping fields add up, but their multipliers compound: two of 0.5 leave
        // 0.25.
        m_forceFieldSpeedScale.x *= hit.m_multipliers.x;
        m_forceFieldSpeedScale.y *= hit.m_multipliers.y;
        m_inForceField = 1;
      }
      m_forceFieldForce = sum * getForceFieldMultiplier();
      if (isMoving(m_forceFieldForce) && m_pushByForceFields != 0) {
        applyForceFieldPush(m_speed, m_forceFieldForce, tpl.m_timeStep, tpl.m_value20, tpl.m_value15);
      }
    }
  }

  // pull check
  if (isStuck()) {
    const Vector2 f = m_force + m_forceFieldForce;
    // Positive when the force presses into the edge. With m_edgeDir (1, 0), a force of (0, -30)
    // gives 30 and (0, 30) gives -30.
    const float n = m_edgeDir.y * f.x - m_edgeDir.x * f.y;
    // The first threshold is signed: at a scale of 1 and a pull force of -100, n = -120 releases
    // the actor and -80 holds it. The force field threshold is compared with -n, the size of the
    // outward pull.
    if (n < tpl.m_unstickPullForce * m_unstickForceScale ||
        (m_inForceField != 0 && -n > m_unstickForceScale * tpl.m_unstickForceFieldPull)) {
      unstickFromEdge(false);
    }
  }

  // the edge's own force
  if (const PolyLineEdge* edge = getCurrentEdge()) {
    const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial);
    if (material != nullptr && material->m_edgeForce != 0.0f)
      m_force += edge->m_direction * material->m_edgeForce;
  }

  // integration
  const PolyLineEdge* edge = getCurrentEdge();
  // Taken from the edge fetched after the pull check, so an actor released above is integrated as
  // airborne.
  const bool stuck = edge != nullptr;
  Vector2 total = m_force + m_forceFieldForce;
  Vector2 g = m_rawGravity * getGravityMultiplier();
  if (stuck && m_wallRun != 0 && m_wallRunGravity != 0 &&
      edgeOrientationClass(edge->m_direction, m_gravityDir) != 0) {
    // Turns gravity to press into the wall and keeps its strength: edge direction (0, 1) with
    // gravity (0, -10) gives (10, 0).
    g = Vector2(edge->m_direction.y, -edge->m_direction.x) * g.length();
  }
  // Airborne gravity joins before the region damping and is damped too; for a stuck actor it is
  // added afterwards at full strength.
  if (!stuck) total += g;
  bool addGravityAfter = stuck;
  if (total.x != 0.0f || total.y != 0.0f) {
    if (const GameMaterial* damping = regionMaterialAt(kDampingRegion, position, actorPos.z)) {
      float k = 0.0f;
      if (!stuck) {
        k = damping->m_regionDampingAirborne;
      } else if (m_edgeDir.x * total.y - m_edgeDir.y * total.x >= 50.0f) {
        k = damping->m_regionDampingAirborne;
        addGravityAfter = false;
      } else {
        k = damping->m_regionDampingStuck;
      }
      if (k != 0.0f) total = total - total * k;
    }
  }
  if (addGravityAfter) total += g;
  // Must be stored before updateFriction(), which derives the normal force from it.
  m_totalForce = total;

  if (stuck) {
    updateFriction();
    // only the part of the force along the surface moves a stuck actor, with or
    // without friction: the part pressing into the edge would otherwise pile up
    // in the speed and, measured along the edge, speed the actor up
    m_speed += m_edgeDir * (total.dot(m_edgeDir) * dt);
    if (m_frictionDecel > 0.0f) {
      const float f = m_frictionDecel * dt;
      const float length = m_speed.length();
      // Friction can stop the actor but not reverse it: a speed of 10 with f = 2 becomes 8, and a
      // speed of 1 becomes zero.
      m_speed = length < f ? Vector2() : m_speed * ((length - f) / length);
    }
    if (const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial)) {
      m_speed = m_speed * material->m_speedMultiplier;
    }
  } else {
    m_normalForce = 0.0f;
    m_frictionDecel = 0.0f;
    m_speed += total * dt;
    if (tpl.m_airFriction != 0.0f && m_airFrictionScale != 0.0f) {
      const float drop = tpl.m_airFriction * m_airFrictionScale * dt;
      const float length = m_speed.length();
      m_speed = length <= drop ? Vector2() : m_speed * ((length - drop) / length);
    }
  }
  // Scaled per world axis before the limits, so those act on the final speed.
  m_speed.x *= m_forceFieldSpeedScale.x * m_speedScale.x;
  m_speed.y *= m_forceFieldSpeedScale.y * m_speedScale.y;
  applySpeedLimits(m_speed);
}

void StickToPolylinePhysComponent::updateFriction() {
  const PolyLineEdge* edge = getCurrentEdge();
  if (edge == nullptr) {
    m_normalForce = 0.0f;
    return;
  }
  const float n = m_edgeDir.y * m_totalForce.x - m_edgeDir.x * m_totalForce.y;
  m_normalForce = n;
  // A force pointing away from the edge, or none across it, causes no friction.
  if (n <= 0.0f) {
    m_frictionDecel = 0.0f;
    return;
  }
  float m = edgeMaterialFactor(*edge);
  if (m_actor != nullptr) {
    const Vector3 pos = m_actor->getPos();
    if (const GameMaterial* region = regionMaterialAt(kFrictionRegion, Vector2(pos.x, pos.y), pos.z)) {
      m *= region->m_friction;
    }
  }
  // For example, n = 100, friction 0.5, scale 1 and material factor 0.8 give a deceleration of 40,
  // which the caller multiplies by dt.
  m_frictionDecel = n * getStickTemplate()->m_friction * m_frictionScale * m;
}

void StickToPolylinePhysComponent::applySpeedLimits(Vector2& v) const {
  if (m_speedLimitsOn == 0) return;
  auto soft = [](float x, float limit) {
    // A limit of 0 means unlimited. Above it only half the excess remains: with a limit of 10, 16
    // becomes 13 and -16 becomes -13.
    if (limit == 0.0f || std::fabs(x) <= limit) return x;
    return x > 0.0f ? limit + (x - limit) * 0.5f : -(limit + (std::fabs(x) - limit) * 0.5f);
  };
  if (!isStuck()) {
    const Vector2 g = m_gravityDir;
    const Vector2 across(-g.y, g.x);
    const Vector2 up = -g;
    // Splits the speed into parts across and against gravity, each with its own limit, then
    // rebuilds it. This relies on m_gravityDir having unit length; with (0, -1) the parts are v.x
    // and v.y.
    const float a = soft(g.x * v.y - g.y * v.x, m_airLimitAcross);
    const float u = soft(-(g.dot(v)), m_airLimitAlong);
    v = across * a + up * u;
    return;
  }
  const float length = v.length();
  // On an edge the whole length is limited and the direction kept: with a limit of 10, a length of
  // 14 becomes 12.
  if (m_stuckLimit != 0.0f && length > m_stuckLimit) {
    v = v * ((m_stuckLimit + (length - m_stuckLimit) * 0.5f) / length);
  }
}

}  // namespace ORV
