/*
 * Pushes neighbouring actors apart with force events instead of hard contacts. After init binds
 * the template and the owner's actor, update collects the actors of the same depth, drops the
 * distant ones and asks computePushForce about the others; a positive answer goes out as a
 * Tav_EventAddSoftCollForce. Pushers find each other's size through Tav_EventQueryAIData, which
 * onEvent answers, so the owner must pass its events on. The radius, facing and push helpers
 * assert that init found an actor.
 */
#include "game/ai/core/Tav_SoftCollision.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/AIManager.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/events/Tav_EventAddSoftCollForce.h"
#include "game/events/Tav_EventQueryAIData.h"

namespace ORV {

namespace {

/// cos 65 degrees: the bound between upright, on its side and upside down.
constexpr float kFacingCos = 0.42261824f;

}  // namespace

void Tav_SoftCollision_Template::serializeFields(CSerializerObject& s, const char* name) {
  if (!s.openGroup(name)) return;
  s.serializeF32("radiusFactor", m_radiusFactor);
  s.serializeF32("speedScale", m_speedScale);
  s.serializeF32("pushStrength", m_pushStrength);
  s.serializeVector2("centerOffset", m_centerOffset);
  s.closeGroup();
  // the receiver's speed is divided by it: 0 would give a receiver at rest a push of NaN
  if (s.isReading() && !(m_speedScale > 0.0f)) {
    // The negated comparison also catches NaN, which a plain "0 or less" test would let through.
    char what[96];
    std::snprintf(what, sizeof what, "speedScale %g is not above 0; %g used", double(m_speedScale),
                  double(kDefaultSpeedScale));
    logDataValueReplaced(s, "speedScale", what);
    m_speedScale = kDefaultSpeedScale;
  }
}

void Tav_SoftCollision::init(const Tav_SoftCollision_Template* softTemplate, ActorComponent* owner) {
  m_template = softTemplate;
  m_actor = owner != nullptr ? owner->getActor() : nullptr;
  m_currentRadiusFactor = softTemplate != nullptr ? softTemplate->m_radiusFactor : 0.0f;
  if (m_actor == nullptr) return;
  // The component is registered as the listener, because this object is a plain member and gets
  // events only through its owner.
  m_actor->registerEventListener(Tav_EventQueryAIData::kClassId, owner);
  m_animComponent = static_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
}

float Tav_SoftCollision::getRadius() const {
  assert(m_actor != nullptr);
  return m_actor->getScale().y * m_currentRadiusFactor;
}

bool Tav_SoftCollision::onEvent(Event* event) {
  auto* query = dynamic_cast<Tav_EventQueryAIData*>(event);
  if (query == nullptr) return false;
  assert(m_template != nullptr && m_actor != nullptr);
  // An answer of 0 makes computePushForce in other pushers return false, so disabling stops the
  // pushes both ways.
  query->m_radius = m_disabled != 0 ? 0.0f : getRadius();
  return true;
}

SoftCollisionFacing Tav_SoftCollision::getFacing() const {
  assert(m_actor != nullptr);
  const float a = m_actor->getAngle();
  // An angle of 30 degrees has cosine 0.87 and is upright, 150 degrees has -0.87 and is upside
  // down; 90 degrees gives 0, between the two bounds, so the sign of the wrapped angle picks the
  // side.
  const float c = std::cos(a);
  if (c < -kFacingCos) return SoftCollisionFacing::UpsideDown;
  if (c >= kFacingCos) return SoftCollisionFacing::Upright;
  return normalizeAngle(a) < 0.0f ? SoftCollisionFacing::SideNegative : SoftCollisionFacing::SidePositive;
}

void Tav_SoftCollision::update() {
  assert(m_template != nullptr && m_actor != nullptr);
  if (m_disabled != 0) return;
  const float r = getRadius();
  if (r == 0.0f) return;
  const SoftCollisionFacing facing = getFacing();
  if (facing == SoftCollisionFacing::UpsideDown) return;
  // this collision's own list: a push below can update another soft collision, which
  // must not clear the list being walked
  std::vector<Actor*>& list = m_neighbours;
  list.clear();
  const AIManager* ai = AIManager::instance();
  if (ai == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  ai->collectActorsAtDepth(roundToNearest(pos.z), list);
  // the cheap distance test comes before the two queries
  const float reach = 4.0f * r * r;
  for (Actor* other : list) {
    if (other == nullptr || other == m_actor) continue;
    const Vector3 o = other->getPos();
    const float dx = o.x - pos.x;
    const float dy = o.y - pos.y;
    // Both sides are squared, which saves a root per actor. With r = 1.5 the limit is 9: an offset
    // of (2, 2) gives 8 and is kept, (3, 1) gives 10 and is skipped.
    if (dx * dx + dy * dy > reach) continue;
    Vector2 force;
    if (!computePushForce(facing, *other, r, force)) continue;
    Tav_EventAddSoftCollForce push;
    push.setSender(m_actor->getHandle());
    push.m_force = force;
    other->onEvent(&push);
  }
}

bool Tav_SoftCollision::computePushForce(SoftCollisionFacing facing, Actor& other, float ownRadius,
                                         Vector2& outForce) const {
  assert(m_template != nullptr && m_actor != nullptr);
  Tav_EventQueryAIData radiusQuery;
  other.onEvent(&radiusQuery);
  const float q = radiusQuery.m_radius;
  if (q == 0.0f) return false;
  const Vector3 own = m_actor->getPos();
  const Vector3 at = other.getPos();
  const Vector2 delta(at.x - own.x, at.y - own.y);
  const float dist = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  const float reach = q + ownRadius;
  if (dist > reach) return false;

  EventQueryPhysicsData physics;
  // Cleared before sending, so a radius still 0 afterwards means the actor reported no physics
  // body to push.
  physics.m_radius = 0.0f;
  physics.m_polyline = ObjectHandle::kNone;
  physics.m_edge = 0;
  other.onEvent(&physics);
  if (physics.m_radius == 0.0f) return false;

  Vector2 u;
  switch (facing) {
    case SoftCollisionFacing::SidePositive:
      u = Vector2(-1.0f, 0.0f);
      break;
    case SoftCollisionFacing::SideNegative:
      u = Vector2(1.0f, 0.0f);
      break;
    default: {
      // Two actors on the same spot have no direction between them; the distance test avoids a
      // division by zero.
      const Vector2 n = dist > 0.00001f ? delta / dist : Vector2();
      PolyLine* polyline = nullptr;
      const PolyLineEdge* edge = nullptr;
      resolvePolylineEdge(ObjectHandle(physics.m_polyline), physics.m_edge, polyline, edge);
      if (edge != nullptr) {
        // along the receiver's ground, away from the pusher
        const Vector2 c = physics.m_edgeDirection;
        u = n.x * c.x + n.y * c.y < 0.0f ? -c : c;
      } else {
        u = n;
      }
      break;
    }
  }
  // With both radii 1 and a distance of 1, ratio is 0.5 and falloff 0.75, so a strength of 100
  // pushes a resting receiver with 75. At speedScale 5, a speed of 0.5 along the push already
  // reaches the 0.1 cap and gives 67.5; a receiver moving against the push gets the full force.
  const float ratio = dist / reach;
  const float falloff = 1.0f - ratio * ratio;
  const float s = physics.m_speed.x * u.x + physics.m_speed.y * u.y;
  const float speedFactor =
      s < 0.0f ? 1.0f : 1.0f - std::min(std::max(s / m_template->m_speedScale, 0.0f), 0.1f);
  outForce = u * (falloff * speedFactor * m_template->m_pushStrength);
  return true;
}

}  // namespace ORV
