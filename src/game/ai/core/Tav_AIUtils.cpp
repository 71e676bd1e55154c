/*
 * Gives AI code shared helpers for edge probing, steering, attack shapes, animation inputs and
 * swimming. Both edge searches run through one probe that filters the physics contacts by
 * material, owner and motion and returns the first fitting edge. The swept shape and the swimming
 * helpers keep their state in objects passed by the caller, so the same objects must be handed in
 * again on later calls. Swimming changes go through changeSwimPolyline, which notifies the old and
 * new water before applying the material.
 */
#include "game/ai/core/Tav_AIUtils.h"

#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/PhysContact.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

constexpr std::uint32_t kGroundMask = 2;
constexpr NameId kExcludedBehavior{0x6980a81fu};

// Vectors no longer than 1e-5 give zero instead of a division by almost nothing; callers read zero
// as no direction.
Vector2 unitOrZero(Vector2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length <= 1e-5f ? Vector2() : Vector2(v.x / length, v.y / length);
}

/// The point of the edge closest to p.
Vector2 closestOnEdge(const PolyLineEdge& edge, Vector2 p) {
  // Projects p on the edge and clamps to its ends, which relies on a unit direction. For an edge
  // from (0, 0) along (1, 0) with length 10, p = (12, 3) projects to 12, is clamped to 10 and
  // gives (10, 0).
  float t = (p.x - edge.m_pos.x) * edge.m_direction.x + (p.y - edge.m_pos.y) * edge.m_direction.y;
  t = std::fmax(0.0f, std::fmin(t, edge.m_length));
  return Vector2(edge.m_pos.x + edge.m_direction.x * t, edge.m_pos.y + edge.m_direction.y * t);
}

/// Whether the edge's face presses on p: p lies on its walkable side (where its
/// left normal points) and across from the edge itself, not past one of its
/// ends. The character physics blocks nothing else: an edge's back and its free
/// ends pass into a body (a step is climbed over its corner), so they never
/// press on it.
bool facePressesOn(const PolyLineEdge& edge, Vector2 p) {
  const Vector2 d(p.x - edge.m_pos.x, p.y - edge.m_pos.y);
  const float along = d.x * edge.m_direction.x + d.y * edge.m_direction.y;
  // For an edge from (0, 0) along (1, 0) with length 10, p = (4, 2) has along 4 and front 2 and is
  // pressed. (4, -2) lies behind the face and (12, 2) past the end, so neither is.
  const float front = -d.x * edge.m_direction.y + d.y * edge.m_direction.x;
  return along >= 0.0f && along <= edge.m_length && front > 0.0f;
}

/// Whether a moving polyline's edge swept through p or lies within radius of it
/// (pressing: with its face pressing on p).
bool movingEdgeQualifies(const PhysShapeMovingPolyline& shape, const PolyLineEdge& edge, std::int32_t index,
                         Vector2 p, float radius, bool pressing) {
  const PolyLine& previousLine = shape.getPreviousPolyline();
  const Vector2 now = closestOnEdge(edge, p);
  // A line of n points has n - 1 edges, so this keeps the index valid when the previous polyline
  // has fewer points than the present one.
  if (static_cast<std::uint32_t>(index) + 1 < previousLine.getPosCount()) {
    const PolyLineEdge& previous = previousLine.getEdgeAt(static_cast<std::uint32_t>(index));
    const Vector2 a = unitOrZero(closestOnEdge(previous, p) - p);
    const Vector2 b = unitOrZero(now - p);
    const Vector2 e = previous.m_direction;
    // The edge swept through p if p was on its walkable side and the nearest point has since
    // changed sides. With p = (4, 2) and an edge along (1, 0) rising from y = 0 to y = 3, a is (0,
    // -1) and b is (0, 1): both products are -1. This counts even when the edge is now beyond the
    // radius.
    if (e.x * a.y - e.y * a.x < -1e-5f && a.x * b.x + a.y * b.y < -1e-5f) return true;
  }
  if (pressing && !facePressesOn(edge, p)) return false;
  const Vector2 d = now - p;
  return d.x * d.x + d.y * d.y <= radius * radius;
}

/// Whether the edge's face turns against the ground's (the two would squeeze
/// whatever lies between them); any edge does without a ground.
bool facesAgainst(const PolyLineEdge& edge, const PolyLineEdge* ground) {
  if (ground == nullptr) return true;
  // Opposite directions such as (1, 0) and (-1, 0), a floor and a ceiling, give -1 and qualify. A
  // wall at a right angle gives 0 and does not.
  return edge.m_direction.x * ground->m_direction.x + edge.m_direction.y * ground->m_direction.y < 0.0f;
}

/// The ground probe's walk over the contacts; pressing keeps only edges whose
/// face presses on the actor against the accepted edge it stands on, and gives
/// the edge's polyline and index.
const PolyLineEdge* probeEdgesAround(const Actor& actor, ObjectHandle skipPolyline,
                                     const PolyLineEdge* acceptedEdge, float radius, bool pressing,
                                     ObjectHandle* polylineOut = nullptr,
                                     std::int32_t* edgeIndexOut = nullptr) {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return nullptr;
  const Vector3 pos3 = actor.getPos();
  const Vector2 p(pos3.x, pos3.y);
  PhysShapeCircle circle(radius);
  PhysContactList contacts;
  world->collideBodies(p, p, &circle, kGroundMask, contacts, actor.getAngle(), pos3.z);
  // The first contact that passes all tests is returned, so the result depends on contact order
  // and need not be the nearest edge.
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_edgeIndex == -1) continue;
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    if (polyline == nullptr || edge == nullptr || polyline->getOwner() == &actor) continue;
    bool solid = true;
    if (const Tav_GameMaterial_Template* material =
            Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial)) {
      solid = material->isSolid();
      // A non-solid accepted edge goes on only as far as its owner's query, which may still stop
      // the probe; it is dropped after that and never returned.
      if (!solid && edge != acceptedEdge) continue;
      if (material->m_noGroundProbe != 0) continue;
    }
    if (Actor* owner = polyline->getOwner()) {
      EventQueryCanStickOrCollide query;
      query.setSender(actor.getHandle());
      owner->onEvent(&query);
      // An owner that refuses sticking ends the whole probe with no edge, even if later contacts
      // would fit.
      if (query.m_canStick == 0) return nullptr;
    }
    if (!solid) continue;
    if (pressing && (edge == acceptedEdge || !facesAgainst(*edge, acceptedEdge))) continue;
    const auto* moving = dynamic_cast<const PhysShapeMovingPolyline*>(polyline->getShape());
    bool found = false;
    if (moving == nullptr) {
      found = !pressing || facePressesOn(*edge, p);
    } else if (polyline->getHandle() != skipPolyline) {
      // skipPolyline excludes only moving polylines; a still one with that handle was already
      // judged in the branch above.
      found = movingEdgeQualifies(*moving, *edge, contact.m_edgeIndex, p, radius, pressing);
    }
    if (!found) continue;
    // The outputs are written only on success, so callers must not read them after a null result.
    if (polylineOut != nullptr) *polylineOut = polyline->getHandle();
    if (edgeIndexOut != nullptr) *edgeIndexOut = contact.m_edgeIndex;
    return edge;
  }
  return nullptr;
}

}  // namespace

// Unlike the pressing search, this one may return the accepted edge itself when it is solid and in
// reach.
const PolyLineEdge* findGroundEdgeAround(const Actor& actor, ObjectHandle skipPolyline,
                                         const PolyLineEdge* acceptedEdge, float radius) {
  return probeEdgesAround(actor, skipPolyline, acceptedEdge, radius, false);
}

const PolyLineEdge* findEdgePressingOn(const Actor& actor, ObjectHandle skipPolyline,
                                       const PolyLineEdge* ground, float radius, ObjectHandle* polylineOut,
                                       std::int32_t* edgeIndexOut) {
  return probeEdgesAround(actor, skipPolyline, ground, radius, true, polylineOut, edgeIndexOut);
}

// Pushes the actor away from fromPoint, weaker with distance and with speed already leading away.
// With reach 10 and distance 5 the falloff is 1 - 25/100 = 0.75; leaving at half the reference
// speed halves it, so a strength of 8 gives a push of 3.
Vector2 computeAIRepulsion(const Actor& actor, Vector2 fromPoint, float extraRadius, float referenceSpeed,
                           float strength) {
  const PhysComponent* physics = actor.getPhysComponent();
  if (physics == nullptr) return Vector2();
  Tav_EventQueryAIData query;
  const_cast<Actor&>(actor).onEvent(&query);
  if (query.m_radius == 0.0f) return Vector2();
  const float reach = query.m_radius + extraRadius;
  const Vector3 pos = actor.getPos();
  const Vector2 d(pos.x - fromPoint.x, pos.y - fromPoint.y);
  const float squared = d.x * d.x + d.y * d.y;
  // At distance zero there is no direction to push in, and dividing by the length would fail.
  if (squared > reach * reach || squared == 0.0f) return Vector2();
  const float length = std::sqrt(squared);
  const Vector2 n(d.x / length, d.y / length);
  const float falloff = 1.0f - squared / (reach * reach);
  const Vector2 speed = physics->getSpeed();
  const float along = speed.x * n.x + speed.y * n.y;
  float k = 1.0f;
  // An actor moving towards the point keeps k at 1 and gets the full push; one leaving at the
  // reference speed or faster gets none.
  if (along >= 0.0f) {
    const float q = std::fmax(along / referenceSpeed, 0.0f);
    k = q >= 1.0f ? 0.0f : 1.0f - q;
  }
  const float scale = strength * falloff * k;
  return Vector2(n.x * scale, n.y * scale);
}

// Yields right, left or one of the four diagonals, never straight up or down. From (0, 0) to (1,
// 2) the angle is about 63 degrees, which falls between 22.5 and 90 and becomes 45. Equal points
// give angle 0 and so (1, 0).
Vector2 snapDirectionToSectors(Vector2 from, Vector2 to) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const Vector2 d = unitOrZero(to - from);
  float a = 0.0f;
  if (d.x != 0.0f || d.y != 0.0f) {
    a = std::atan2(d.y, d.x);
    if (a < 0.0f) a += 2.0f * kPi;
  }
  // Angles from 337.5 degrees up match no branch and keep this 0, joining the sector that ends at
  // 22.5.
  float snapped = 0.0f;
  if (a < kPi / 8.0f) {
    snapped = 0.0f;
  } else if (a < kPi / 2.0f) {
    snapped = kPi / 4.0f;
  } else if (a < 7.0f * kPi / 8.0f) {
    snapped = 3.0f * kPi / 4.0f;
  } else if (a < 9.0f * kPi / 8.0f) {
    snapped = kPi;
  } else if (a < 3.0f * kPi / 2.0f) {
    snapped = 5.0f * kPi / 4.0f;
  } else if (a < 15.0f * kPi / 8.0f) {
    snapped = 7.0f * kPi / 4.0f;
  }
  return Vector2(std::cos(snapped), std::sin(snapped));
}

// Joins the polyline's last and present points into one closed outline, so the polygon covers the
// area crossed between two calls. It returns false and leaves the polygon untouched until previous
// holds a matching set of points.
bool buildSweptPolylineShape(const Actor& actor, const AnimLightComponent& light, NameId polyline,
                             PhysShapePolygon& polygon, std::vector<Vector2>& scratch,
                             std::vector<Vector2>& previous) {
  std::uint32_t count = 0;
  std::uint32_t type = 0;
  const Vector2* points = light.getPolylinePoints(polyline, &count, &type);
  if (points == nullptr || count < 2) return false;
  if (previous.size() != count) {
    // the first call, or a polyline whose point count changed: start over from these points
    previous.assign(points, points + count);
    return false;
  }
  scratch.clear();
  const Vector3 pos = actor.getPos();
  // The stored points are in world space; turning by the negative angle brings both sets into the
  // actor's present frame.
  const float c = std::cos(-actor.getAngle());
  const float s = std::sin(-actor.getAngle());
  auto local = [&](Vector2 w) {
    const Vector2 d(w.x - pos.x, w.y - pos.y);
    return Vector2(d.x * c - d.y * s, d.x * s + d.y * c);
  };
  // One line runs forward and the other backward so that the outline closes without crossing over.
  // A flipped actor swaps the two, which gives the same points in reverse winding.
  if (actor.isFlipped()) {
    for (std::uint32_t i = 0; i < count; ++i) scratch.push_back(local(previous[i]));
    for (std::uint32_t i = count; i-- > 0;) scratch.push_back(local(points[i]));
  } else {
    for (std::uint32_t i = 0; i < count; ++i) scratch.push_back(local(points[i]));
    for (std::uint32_t i = count; i-- > 0;) scratch.push_back(local(previous[i]));
  }
  polygon.setPointsFromVector(scratch);
  // Saved in world space only after the outline is built; saving earlier would collapse the sweep
  // to a line.
  previous.assign(points, points + count);
  return true;
}

bool hasExcludedBehavior(const Actor& actor) {
  const auto* ai = dynamic_cast<const AIComponent*>(actor.findAIComponent());
  return ai != nullptr && ai->findBehaviorByName(kExcludedBehavior) != nullptr;
}

}  // namespace ORV

namespace ORV {

void setAnimInputU32(AnimatedComponent* animated, NameId input, std::uint32_t value) {
  if (animated == nullptr) return;
  const std::int32_t index = animated->findInputIndex(input);
  // A negative index means the input was not found, and the value is dropped silently.
  if (index >= 0) animated->getInputs()[static_cast<std::size_t>(index)].setU32(value);
}

void setAnimInputFloat(AnimatedComponent* animated, NameId input, float value) {
  if (animated == nullptr) return;
  const std::int32_t index = animated->findInputIndex(input);
  if (index >= 0) animated->getInputs()[static_cast<std::size_t>(index)].setFloat(value);
}

}  // namespace ORV

namespace ORV {

// ---- swimming ----------------------------------------------------------------------

namespace {

/// Who hears swimmers come and go: the water's owner actor, else its Zodud.
Pickable* swimEventTarget(const PolyLine& water) {
  if (Actor* owner = water.getOwner()) return owner;
  return water.getOwnerZodud();
}

void sendSwimming(Actor& actor, const PolyLine& water, bool entering) {
  Pickable* target = swimEventTarget(water);
  if (target == nullptr) return;
  const PhysComponent* physics = actor.getPhysComponent();
  EventSwiming event;
  event.m_word0 = actor.getHandle().value();
  event.m_flag = entering ? 1u : 0u;
  // Leaving reports 0 here. The speed below travels in m_position, and without a physics component
  // the remaining fields keep the event's defaults.
  event.m_value0 = entering ? actor.getPhysRadius() : 0.0f;
  if (physics != nullptr) {
    event.m_position = physics->getSpeed();
    event.m_value1 = physics->getScaledWeight();
    event.m_weight = physics->getScaledRadius();
  }
  target->onEvent(&event);
}

}  // namespace

// The old water hears the leaving before the new one hears the entering, and the same handle again
// sends nothing. A handle that resolves to no polyline counts as leaving the water and resets the
// physics when applyMaterial is set.
void changeSwimPolyline(Actor& actor, AISwimState& swim, ObjectHandle polyline) {
  if (polyline.value() == swim.polyline.value()) return;
  if (const PolyLine* previous = resolvePolylineHandle(swim.polyline)) sendSwimming(actor, *previous, false);
  swim.polyline = polyline;
  const PolyLine* water = resolvePolylineHandle(polyline);
  if (water != nullptr) sendSwimming(actor, *water, true);
  if (swim.applyMaterial) applySwimMaterial(actor, swim, water);
}

void applySwimMaterial(Actor& actor, AISwimState& swim, const PolyLine* polyline) {
  auto* physics = dynamic_cast<StickToPolylinePhysComponent*>(actor.getStickToPolylinePhysComponent());
  if (polyline != nullptr) {
    float factor = 1.0f;
    // The first edge's material stands for the whole water. Without points or a known material the
    // factor stays 1.
    if (polyline->getPosCount() > 0) {
      if (const GameMaterial* material = GameMaterial::findMaterial(polyline->getEdgeAt(0).m_gameMaterial))
        factor = material->m_decelerationFactor;
    }
    swim.speedLimitFactor = factor;
    if (physics == nullptr) return;
    physics->m_speedLimitFactor = factor;
    physics->setGravityMultiplier(swim.swimGravityMultiplier);
    physics->m_noStick = 1;
    return;
  }
  // Out of the water the limit factor goes back to 0, gravity to the template's value or 1 without
  // a template, and sticking is allowed again.
  swim.speedLimitFactor = 0.0f;
  if (physics == nullptr) return;
  physics->m_speedLimitFactor = 0.0f;
  const PhysComponent_Template* data = physics->getPhysTemplate();
  physics->setGravityMultiplier(data != nullptr ? data->m_factors[0] : 1.0f);
  physics->m_noStick = 0;
}

}  // namespace ORV
