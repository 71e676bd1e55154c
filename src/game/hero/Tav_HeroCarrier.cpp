// The carrier under the hero: its speed measured from its point at his stored
// place, and the share of it a jump takes along.

#include "game/hero/Tav_HeroCarrier.h"

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;

}  // namespace

// Splits the carrier's speed into a part along the side axis and a part along gravity, each
// weighted by its own factor. With gravity (0,-1), factors (1, 0.5) and speed (2,3), before the
// perSecond conversion, the boost is 2 sideways and 1.5 up. A sinking carrier adds nothing
// vertical.
Vector2 Tav_HeroCarrier::jumpBoost() const {
  const Vector2 speed = m_carrier.speed;
  if (speed.x == 0.0f && speed.y == 0.0f) return {};
  const Vector2 side = m_gravity.getSideAxis();
  Vector2 boost;
  if (m_carrier.factors.x != 0.0f)
    boost = boost + side * (Tav_HeroStep::perSecond(speed.dot(side)) * m_carrier.factors.x);
  // only a carrier that rises lifts him
  const float along = m_gravity.getDir().dot(speed);
  if (m_carrier.factors.y != 0.0f && along < 0.0f)
    boost = boost + m_gravity.getDir() * (Tav_HeroStep::perSecond(along) * m_carrier.factors.y);
  return boost;
}

// Finds where the carrier's stored place is now; the point is written only when this returns true.
bool Tav_HeroCarrier::carrierPoint(const Carrier& carrier, Vector2& point) const {
  if (Hero::isSet(carrier.actor)) {
    Actor* actor = resolveActorHandle(carrier.actor);
    if (actor == nullptr) return false;
    EventQuerySnapData query;
    query.setSender(m_rig.actor()->getHandle());
    // The actor answers by filling the query during this call, so the position can be read right
    // after it.
    actor->onEvent(&query);
    point = query.getPosition();
    return true;
  }
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(carrier.polyline, carrier.edge, polyline, edge);
  if (edge == nullptr) return false;
  // The place is kept as a distance along the edge, so the point follows when the edge moves.
  point = edge->m_pos + edge->m_direction * carrier.position;
  return true;
}

void Tav_HeroCarrier::update(const Tav_HeroStep& step, const Hold& hold, bool keepSpeed) {
  const float dt = step.dt;
  Vector2 point;
  // The old carrier is measured at the place stored last time, before a new place is chosen, so
  // the hero's own movement along it does not count as carrier speed. A point going from x 0 to
  // 0.1 in a dt of 0.02 gives 5.
  if (dt > 0.0f && carrierPoint(m_carrier, point)) {
    m_carrier.speed = (point - m_carrier.previousPoint) * (1.0f / dt);
  } else if (!keepSpeed) {
    // a carrier just left keeps its speed for the fall grace's jump
    m_carrier.speed = Vector2();
  }
  // the carrier of this frame: what he hangs from, his rope, else the edge under him
  Carrier next;
  next.speed = m_carrier.speed;
  // The order decides which carrier counts when several apply: ledge, then actor, then rope, then
  // the edge he stands on.
  if (Hero::isSet(hold.ledgePolyline) && hold.ledgeEdge >= 0) {
    next.polyline = hold.ledgePolyline;
    next.edge = hold.ledgeEdge;
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(next.polyline, next.edge, polyline, edge);
    // Projecting the ledge point onto the edge's direction gives the distance that carrierPoint
    // turns back into a point.
    if (edge != nullptr) next.position = (hold.ledgePoint - edge->m_pos).dot(edge->m_direction);
  } else if (Hero::isSet(hold.actor)) {
    next.actor = hold.actor;
  } else if (Hero::isSet(hold.ropePolyline) && hold.ropeEdge >= 0) {
    next.polyline = hold.ropePolyline;
    next.edge = hold.ropeEdge;
    next.position = hold.ropePosition;
  } else if (step.motion != nullptr && step.motion->isStuck()) {
    next.polyline = ObjectHandle(step.motion->getPolylineHandle());
    next.edge = step.motion->getEdgeIndex();
    next.position = step.motion->getDistance();
  }
  // On success this also stores the baseline for the next update's speed. On failure the carrier
  // returns to its defaults and only the speed stays, which is zero unless it was just measured or
  // keepSpeed held it.
  if (!carrierPoint(next, next.previousPoint)) {
    m_carrier = Carrier();
    m_carrier.speed = next.speed;
    return;
  }
  // Only edges have a game material to take transfer factors from; an actor, or an edge whose
  // material is not found, keeps the default factors.
  if (!Hero::isSet(next.actor)) {
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(next.polyline, next.edge, polyline, edge);
    if (const Tav_GameMaterial_Template* material =
            edge != nullptr ? Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial) : nullptr)
      next.factors = material->m_carrierTransferFactors;
  }
  m_carrier = next;
}

}  // namespace ORV
