// Life on an edge: the edge coordinate, corner arcs, hand-overs between
// edges, speed carried across corners and kept on landing, leaving convex
// corners, turning the actor, sticking and unsticking with their events.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylineInternal.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

using namespace StickMath;

// Moves an actor, treated as a circle of the scaled radius, along the edges of a polyline using
// one signed coordinate, m_distance: 0 to the edge length on the straight part, negative before
// the start, larger than the length past the end. computeStickPlacement begins contact,
// stepAlongEdge advances the coordinate, followMovingPolyline settles which edge and direction it
// belongs to, and placeOnEdge turns it back into a position. Each edge owns half of the arc around
// a convex corner. Edge changes go through setCurrentEdge, whose events run foreign handlers, so
// callers resolve the current edge again afterwards.
void StickToPolylinePhysComponent::describeCorner(PolyLine* polyline, const PolyLineEdge& edge,
                                                  std::uint32_t edgeIndex, bool atStart, EdgeCorner& corner,
                                                  float t) const {
  describeEdgeCorner(polyline, edge, edgeIndex, m_gravityDir, atStart, corner, t, m_distance);
}

// Looks only at the first m_visitedCount entries, which setCurrentEdge fills. Edges entered after
// that array was full were not recorded and so count as not visited.
bool StickToPolylinePhysComponent::isVisited(std::uint32_t handle, std::int32_t edgeIndex) const {
  for (std::uint32_t i = 0; i < m_visitedCount; ++i) {
    if (m_visitedEdges[i].m_polyline == handle && m_visitedEdges[i].m_edge == edgeIndex) return true;
  }
  return false;
}

// ---- A. setCurrentEdge ----

void StickToPolylinePhysComponent::sendStickEvent(PolyLine* polyline, std::int32_t edgeIndex, bool stuck) {
  EventStickOnPolyline event;
  event.m_polyline = polyline->getHandle().value();
  event.m_actor = m_actor != nullptr ? m_actor->getHandle() : ObjectHandle(0u);
  event.m_edge = edgeIndex;
  event.m_weight = getScaledWeight();
  if (m_actor != nullptr) event.m_actorPosition = Vector2(m_actor->getPos().x, m_actor->getPos().y);
  event.m_speed = m_speed;
  event.m_stuck = stuck ? 1 : 0;
  if (Actor* owner = polyline->getOwner()) owner->onEvent(&event);
  if (Pickable* zodud = polyline->getOwnerZodud()) zodud->onEvent(&event);
}

void StickToPolylinePhysComponent::setCurrentEdge(PolyLine* polyline, std::int32_t edgeIndex) {
  // Both early returns keep repeated calls silent: letting go while already free, or choosing the
  // edge already held, sends no events and adds no visited entry.
  if (polyline == nullptr && m_polyline == 0) return;
  if (polyline != nullptr && polyline->getHandle().value() == m_polyline && edgeIndex == m_edgeIndex) return;
  PolyLine* old = m_polyline != 0 ? resolvePolylineHandle(ObjectHandle(m_polyline)) : nullptr;
  // Must run while m_edgeIndex still names the old edge, because the event reports it. A handle
  // that no longer resolves gives no old polyline and therefore no leaving event.
  if (old != nullptr && old != polyline) sendStickEvent(old, m_edgeIndex, false);
  if (polyline == nullptr) {
    m_polyline = 0;
    m_edgeIndex = -1;
  } else {
    // Moving to another edge of the same polyline is reported as a change, not as leaving and
    // sticking again, so receivers that count stuck actors stay balanced.
    if (old == polyline) {
      if (Actor* owner = polyline->getOwner()) {
        EventStickOnPolylineChangeEdge event;
        event.m_polyline = polyline->getHandle().value();
        event.m_actor = m_actor != nullptr ? m_actor->getHandle() : ObjectHandle(0u);
        event.m_edge = edgeIndex;
        event.m_weight = getScaledWeight();
        if (m_actor != nullptr) event.m_actorPosition = Vector2(m_actor->getPos().x, m_actor->getPos().y);
        event.m_speed = m_speed;
        owner->onEvent(&event);
      }
    } else {
      sendStickEvent(polyline, edgeIndex, true);
    }
    // Stored after the polyline side was told and before the actor is told: handlers of the stick
    // and change events still see the previous edge in the component, while the actor's update
    // carries the new one.
    m_polyline = polyline->getHandle().value();
    m_edgeIndex = edgeIndex;
  }
  if (m_actor != nullptr) {
    EventStickOnPolylineUpdate update;
    update.m_polyline = m_polyline;
    update.m_edge = m_edgeIndex;
    update.m_speed = m_speed;
    m_actor->onEvent(&update);
  }
  // The check on m_polyline and m_edgeIndex skips the entry when the call was a release. Once the
  // array is full, further edges are dropped without notice.
  if (m_polyline != 0 && m_edgeIndex >= 0 && m_visitedCount < kVisitedCapacity) {
    m_visitedEdges[m_visitedCount++] = EdgeRef{m_polyline, m_edgeIndex};
  }
}

// ---- B. unstickFromEdge ----

void StickToPolylinePhysComponent::unstickFromEdge(bool force) {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  Vector2 leftDirection;
  bool wasStuck = false;
  if (resolveCurrent(polyline, edge)) {
    wasStuck = true;
    leftDirection = edge->m_direction;
    // Without this entry the actor could be caught again at once by the edge it is still touching.
    // updateIgnoredEdges counts it down and isEdgeIgnored consults it.
    m_ignoredEdges.push_back(IgnoredEdge{m_polyline, m_edgeIndex, kIgnoreTime});
    // Moving against the edge direction counts like a forced release, but an edge is passed
    // through only if its material has m_solid at 0. The list is emptied by the next
    // computeStickPlacement.
    const bool against = isMoving(m_speed) && unitOf(m_speed).dot(m_edgeDir) < 0.0f;
    if (force || against) {
      const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial);
      if (material != nullptr && material->m_solid == 0) {
        m_passThroughEdges.push_back(EdgeRef{m_polyline, m_edgeIndex});
      }
    }
  }
  setCurrentEdge(nullptr, -1);
  m_leftCeiling = 0;
  if (wasStuck && edgeOrientationClass(leftDirection, m_gravityDir) == 2) {
    const Vector2 g = m_gravityDir;
    // The cross product gives the speed across gravity, with its sign as the side. With gravity
    // (0, -1) and speed (3, 2), c is 3 and the dot product is -2, so the flag is set and the side
    // becomes -1, which makes updateActorAngle turn towards negative angles.
    const float c = g.x * m_speed.y - g.y * m_speed.x;
    if (std::fabs(c) > 1.0f && g.dot(m_speed) < 0.0f) {
      m_leftCeiling = 1;
      m_ceilingLeaveSide = c > 0.0f ? -1.0f : 1.0f;
    }
  }
  m_ledgeAssistTimer = getStickTemplate()->m_ledgeAssistDelay;
}

// ---- C, D. ignore lists ----

void StickToPolylinePhysComponent::updateIgnoredEdges(float dt) {
  // The index advances only when an entry is kept. Expired entries are overwritten by the last
  // one, so the list does not keep its order.
  for (std::size_t i = 0; i < m_ignoredEdges.size();) {
    m_ignoredEdges[i].m_timeLeft -= dt;
    if (m_ignoredEdges[i].m_timeLeft <= 0.0f) {
      m_ignoredEdges[i] = m_ignoredEdges.back();
      m_ignoredEdges.pop_back();
      continue;  // the moved entry is counted down in its turn
    }
    ++i;
  }
}

bool StickToPolylinePhysComponent::isEdgeIgnored(std::uint32_t handle, std::int32_t edgeIndex) const {
  for (const IgnoredEdge& entry : m_ignoredEdges) {
    if (entry.m_polyline != handle) continue;
    if (entry.m_edge == edgeIndex) return true;
    PolyLine* polyline = resolvePolylineHandle(ObjectHandle(handle));
    // An entry with a negative edge can match only exactly, since there is no edge whose
    // neighbours could be looked up.
    if (polyline == nullptr || entry.m_edge < 0) continue;
    PolyLine* adjacent = nullptr;
    std::int32_t adjacentEdge = -1;
    // The neighbour on each side of an ignored edge is ignored too; otherwise an actor letting go
    // beside a corner could be caught by the next edge.
    if (adjacentPolylineEdge(polyline, std::uint32_t(entry.m_edge), true, adjacent, adjacentEdge) &&
        adjacentEdge == edgeIndex) {
      return true;
    }
    if (adjacentPolylineEdge(polyline, std::uint32_t(entry.m_edge), false, adjacent, adjacentEdge) &&
        adjacentEdge == edgeIndex) {
      return true;
    }
  }
  return false;
}

// ---- E. computeStickPlacement ----

void StickToPolylinePhysComponent::computeStickPlacement(PolyLine* polyline, std::int32_t edgeIndex,
                                                         Vector2& position, float angle, float t) {
  PolyLine* oldPolyline = nullptr;
  const PolyLineEdge* oldEdge = nullptr;
  const bool fromEdge = resolveCurrent(oldPolyline, oldEdge);
  // Copied by value because m_edgeDir is overwritten below, and the old direction is still needed
  // to carry the speed over.
  const Vector2 oldDirection = fromEdge ? m_edgeDir : Vector2();
  m_passThroughEdges.clear();
  setCurrentEdge(polyline, edgeIndex);
  PolyLine* current = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(current, edge)) return;
  const EdgeGeo requested = geometryOf(*current, *edge, std::uint32_t(m_edgeIndex), t);
  m_edgeDir = requested.dir;
  // Stored relative to the edge so the actor keeps its present world angle on contact and is then
  // turned towards the target. An actor at 10 degrees on an edge at 30 degrees starts at -20.
  m_relativeAngle = wrapAngle(angle - signedAngleOf(requested.dir));
  float corner = 0.0f;
  distanceFromPosition(position, m_distance, corner, t);
  m_targetRelativeAngle = wrapAngle(corner);
  // A throwaway speed is passed because followMovingPolyline rewrites its argument on an edge
  // change; m_speed must stay untouched for the conversion further down.
  Vector2 zero;
  followMovingPolyline(zero, 1.0f);
  // followMovingPolyline may have moved to a neighbour or, through an event handler, lost the
  // edge, so both pointers are fetched again.
  if (!resolveCurrent(current, edge)) return;
  const EdgeGeo g = geometryOf(*current, *edge, std::uint32_t(m_edgeIndex), t);
  if (!fromEdge) {
    if (m_distance >= 0.0f && m_distance <= g.length) {
      landingSpeed(g.dir, m_speed, *current);
    } else {
      std::int32_t kind = -1;
      // Contact beyond the end of an edge first asks ledgeAssist. Kind 0 pulls the coordinate back
      // onto the straight part, so the fractions and target angle set for the corner have to be
      // reset as well.
      if (ledgeAssist(current, m_edgeIndex, m_speed, kind, m_distance) && kind == 0) {
        m_distance = clampBetween(m_distance, 0.0f, g.length);
        m_cornerFraction = 0.0f;
        m_edgeFraction = g.length > 0.0f ? m_distance / g.length : 0.0f;
        m_speed = g.dir * g.dir.dot(m_speed);
        m_targetRelativeAngle = 0.0f;
      } else {
        landingSpeed(g.dir, m_speed, *current);
      }
    }
  } else {
    // transferSpeedToEdge works with a length along the new direction, so it has to be told when
    // the actor was running against the old one. A zero dot product counts as reversed.
    const bool reversed = oldDirection.dot(unitOf(m_speed)) <= 0.0f;
    transferSpeedToEdge(oldDirection, requested.dir, reversed, m_speed);
  }
  placeOnEdge(current, *edge, std::uint32_t(m_edgeIndex), position, t);
  // Taken after placement, so the snap onto the edge is not contained in the difference between
  // the previous and the new position.
  m_previousPos = position;
  if (!fromEdge) m_justLanded = 1;
  updateFriction();
  updateRotationSpeed(m_relativeAngle, m_targetRelativeAngle);
}

// ---- F. position, distance, fractions ----

void StickToPolylinePhysComponent::placeOnEdge(PolyLine* polyline, const PolyLineEdge& edge,
                                               std::uint32_t edgeIndex, Vector2& out, float t) const {
  const EdgeGeo g = geometryOf(*polyline, edge, edgeIndex, t);
  const float r = getScaledRadius();
  const float s = m_distance;
  const Vector2 n = leftNormal(g.dir);
  if (s >= 0.0f && s <= g.length) {
    out = g.start + g.dir * s + n * r;
    return;
  }
  const bool atStart = s < 0.0f;
  EdgeCorner corner;
  describeEdgeCorner(polyline, edge, edgeIndex, m_gravityDir, atStart, corner, t, s);
  if (!isConvex(corner)) {
    out = g.start + g.dir * s + n * r;
    return;
  }
  const float cosTurn = turnCos(corner);
  if (cosTurn < 1.0f) {
    const float turn = clampedAcos(cosTurn);
    const float arc = turn * r;
    if (arc != 0.0f) {
      // b is measured from the normal of the edge before the corner, whichever edge is held. With
      // a 90 degree turn and radius 1 the arc is 1.571: the coordinate length + 0.785 on the first
      // edge and -0.785 on the second both give b = 0.785, 45 degrees, so the position does not
      // jump at the hand-over.
      const float b = atStart ? arc - (-s) : s - g.length;
      out = corner.m_cornerPoint + unitOf(rotate(corner.m_normalBefore, -(turn * b / arc))) * r;
      return;
    }
  }
  out = corner.m_cornerPoint + n * r;
}

// Projects the position onto the edge, and past a convex corner converts the angle around the
// corner point into arc length. outAngle is the tilt of the surface there relative to the edge;
// outDistance is left unchanged when no edge resolves.
void StickToPolylinePhysComponent::distanceFromPosition(Vector2 position, float& outDistance, float& outAngle,
                                                        float t) const {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  outAngle = 0.0f;
  if (!resolveCurrent(polyline, edge)) return;
  const EdgeGeo g = geometryOf(*polyline, *edge, std::uint32_t(m_edgeIndex), t);
  const float r = getScaledRadius();
  const float c = (position - g.start).dot(g.dir);
  if (c >= 0.0f && c <= g.length) {
    outDistance = c;
    return;
  }
  const bool atStart = c < 0.0f;
  EdgeCorner corner;
  describeEdgeCorner(polyline, *edge, std::uint32_t(m_edgeIndex), m_gravityDir, atStart, corner, t, c);
  if (!isConvex(corner)) {
    outDistance = c;
    return;
  }
  const float cosTurn = turnCos(corner);
  const float turn = cosTurn >= 1.0f ? 0.0f : clampedAcos(cosTurn);
  if (turn == 0.0f) {
    outDistance = clampBetween(c, 0.0f, g.length);
    return;
  }
  const float gAngle = clampedAcos(unitOf(position - corner.m_cornerPoint).dot(corner.m_normalBefore));
  const float half = turn * 0.5f;
  if (!atStart) {
    // Past the middle of the arc the neighbour takes over, so the result stops at half. With a 90
    // degree turn and radius 0.5, a position at 60 degrees gives length + 0.393 and an angle of
    // -45 degrees.
    if (gAngle > half) {
      outDistance = g.length + half * r;
      outAngle = -half;
    } else {
      outDistance = g.length + gAngle * r;
      outAngle = -gAngle;
    }
  } else {
    // The angle is measured from the previous edge, so the part belonging to this edge is what
    // remains of the turn. With a 90 degree turn and radius 0.5, a position at 60 degrees leaves
    // 30, giving -0.262 and an angle of +30 degrees.
    const float h = gAngle >= half ? turn - gAngle : half;
    outDistance = -(h * r);
    outAngle = h;
  }
}

// Saves the coordinate as proportions, so getDistanceAlongEdge can rebuild it when the edge length
// has changed. Coordinate 3 on length 4 is stored as 0.75 and reads back as 4.5 once the edge is 6
// long.
void StickToPolylinePhysComponent::updateEdgeFractions(float t) {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(polyline, edge)) return;
  const EdgeGeo g = geometryOf(*polyline, *edge, std::uint32_t(m_edgeIndex), t);
  if (m_distance >= 0.0f && m_distance <= g.length) {
    m_cornerFraction = 0.0f;
    m_edgeFraction = g.length > 0.0f ? m_distance / g.length : 0.0f;
    return;
  }
  const bool atStart = m_distance < 0.0f;
  EdgeCorner corner;
  describeCorner(polyline, *edge, std::uint32_t(m_edgeIndex), atStart, corner, t);
  const float cosTurn = turnCos(corner);
  if (isConvex(corner) && cosTurn < 1.0f) {
    const float halfArc = clampedAcos(cosTurn) * getScaledRadius() * 0.5f;
    const float beyond = std::max(0.0f, atStart ? std::fabs(m_distance) : m_distance - g.length);
    // 1 means the middle of the arc, where the neighbour takes over. The value does not say which
    // end of the edge is meant.
    m_cornerFraction = halfArc > 0.0f ? std::min(beyond, halfArc) / halfArc : 0.0f;
    m_edgeFraction = 0.0f;
    return;
  }
  m_cornerFraction = 0.0f;
  m_edgeFraction = atStart ? 0.0f : 1.0f;
}

float StickToPolylinePhysComponent::getDistanceAlongEdge() const {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(polyline, edge)) return m_distance;
  const float length = edge->m_length;
  if (m_cornerFraction == 0.0f) return length * m_edgeFraction;
  // The corner fraction holds no side, so the stored coordinate decides which end it belongs to.
  const bool atStart = m_distance < length * 0.5f;
  EdgeCorner corner;
  describeCorner(polyline, *edge, std::uint32_t(m_edgeIndex), atStart, corner, 1.0f);
  if (!isConvex(corner)) return m_distance;
  const float cosTurn = turnCos(corner);
  if (cosTurn >= 1.0f) return length * std::clamp(m_edgeFraction, 0.0f, 1.0f);
  const float halfArc = clampedAcos(cosTurn) * getScaledRadius() * 0.5f;
  return atStart ? -(halfArc * m_cornerFraction) : length + halfArc * m_cornerFraction;
}

// ---- G. followMovingPolyline ----

void StickToPolylinePhysComponent::sendEdgeBlocked(PolyLine* polyline, std::int32_t edgeIndex, Vector2 speed,
                                                   Vector2 point) {
  EventBlockedByPolyline blocked;
  blocked.m_polyline = polyline->getHandle().value();
  blocked.m_edge = edgeIndex;
  blocked.m_vector0 = speed;
  blocked.m_vector1 = point;
  if (m_actor != nullptr) m_actor->onEvent(&blocked);
  if (Pickable* zodud = polyline->getOwnerZodud()) zodud->onEvent(&blocked);
  if (Actor* owner = polyline->getOwner()) {
    EventPolylineBlockingContact contact;
    contact.m_polyline = blocked.m_polyline;
    contact.m_edge = edgeIndex;
    contact.m_vector0 = speed;
    contact.m_vector1 = point;
    owner->onEvent(&contact);
  }
}

// Brings the edge, direction, angles and fractions into line with m_distance, and converts the
// speed passed in if the edge changed. Returns true when the actor should let go, which includes
// having no edge to resolve; the caller has to do the unsticking.
bool StickToPolylinePhysComponent::followMovingPolyline(Vector2& speed, float t) {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(polyline, edge)) return true;
  const float r = getScaledRadius();
  EdgeGeo g = geometryOf(*polyline, *edge, std::uint32_t(m_edgeIndex), t);
  // Only one corner is examined, the one at the nearer end of the edge.
  bool atStart = m_distance < g.length * 0.5f;
  EdgeCorner corner;
  describeCorner(polyline, *edge, std::uint32_t(m_edgeIndex), atStart, corner, t);
  const Vector2 oldDirection = m_edgeDir;
  const float oldAngle = signedAngleOf(g.dir);
  const std::uint32_t oldHandle = m_polyline;
  const std::int32_t oldIndex = m_edgeIndex;
  bool leave = false;
  bool afterConcave = false;

  if (!isConcave(corner) || corner.m_adjacentPolyline == nullptr) {
    if (!(m_distance >= 0.0f && m_distance <= g.length)) {
      const float overshoot = m_distance < 0.0f ? m_distance : m_distance - g.length;
      PolyLine* newPolyline = nullptr;
      std::int32_t newEdge = -1;
      float newDistance = 0.0f;
      findEdgeAtDistance(overshoot, polyline, std::uint32_t(m_edgeIndex), newPolyline, newEdge, newDistance,
                         t);
      const EdgeGeo ng =
          geometryOf(*newPolyline, newPolyline->getEdgeAt(std::uint32_t(newEdge)), std::uint32_t(newEdge), t);
      // Adding the difference of the edge angles keeps the world angle unchanged. Going from an
      // edge at 0 to one at -90 degrees, a relative angle of 10 becomes 100, and 100 - 90 is again
      // 10.
      m_relativeAngle += oldAngle - signedAngleOf(ng.dir);
      m_distance = newDistance;
      if (newPolyline != polyline || newEdge != m_edgeIndex) setCurrentEdge(newPolyline, newEdge);
    }
  } else {
    // concave corner with a neighbour: the centre touching both edges
    const Vector2 n = leftNormal(g.dir);
    const Vector2 a0 = g.start + n * r;
    const Vector2 b0 = corner.m_adjacentStart + corner.m_adjacentNormal * r;
    Vector2 centre;
    // Shifts both edges outwards by the radius and intersects them. On a floor of length 10
    // meeting a wall at 90 degrees with radius 0.5, the centre stops at projection 9.5, before the
    // end of the edge. Parallel lines have no such point and leave the coordinate as it is.
    if (lineIntersectionPointDir(a0, g.dir, b0, corner.m_adjacentDirection, &centre)) {
      const float projection = (centre - g.start).dot(g.dir);
      // an actor resting exactly in the corner is not reached again (and again blocked) each frame
      const bool reached = atStart ? m_distance < projection : m_distance > projection;
      if (reached) {
        PolyLine* adjacent = corner.m_adjacentPolyline;
        const std::int32_t adjacentIndex = corner.m_adjacentEdge;
        const PolyLineEdge& adjacentEdge = adjacent->getEdgeAt(std::uint32_t(adjacentIndex));
        const EdgeGeo ag = geometryOf(*adjacent, adjacentEdge, std::uint32_t(adjacentIndex), t);
        const float adjacentProjection = (centre - ag.start).dot(ag.dir);
        const bool adjacentWall = edgeOrientationClass(ag.dir, m_gravityDir) != 0;
        // An edge outside orientation class 0 blocks the actor unless it is wall running and the
        // bend is within 45 degrees. Held at the contact point, it leaves altogether if its own
        // edge is outside class 0 too.
        if (adjacentWall && (m_wallRun == 0 || !vectorsWithin45Degrees(g.dir, ag.dir))) {
          m_distance = projection;
          sendEdgeBlocked(adjacent, adjacentIndex, speed, ag.start + ag.dir * adjacentProjection);
          if (edgeOrientationClass(g.dir, m_gravityDir) != 0) leave = true;
        } else {
          m_relativeAngle += oldAngle - signedAngleOf(ag.dir);
          m_distance = adjacentProjection;
          setCurrentEdge(adjacent, adjacentIndex);
          afterConcave = true;
        }
      }
    }
  }

  const bool changed = oldHandle != m_polyline || oldIndex != m_edgeIndex;
  // The events sent by setCurrentEdge can lead to the edge being released, so the pointers and
  // geometry from before must not be used on.
  if (!resolveCurrent(polyline, edge)) return true;
  if (changed) {
    g = geometryOf(*polyline, *edge, std::uint32_t(m_edgeIndex), t);
    atStart = m_distance < g.length * 0.5f;
    describeCorner(polyline, *edge, std::uint32_t(m_edgeIndex), atStart, corner, t);
  }
  updateEdgeFractions(t);

  // the surface direction under the actor
  if ((m_distance >= 0.0f && m_distance <= g.length) || !isConvex(corner)) {
    m_targetRelativeAngle = 0.0f;
    m_edgeDir = g.dir;
  } else {
    const float cosTurn = turnCos(corner);
    Vector2 normal;
    if (cosTurn >= 1.0f) {
      m_relativeAngle = 0.0f;
      m_targetRelativeAngle = 0.0f;
      normal = corner.m_normalBefore;
    } else {
      const float turn = clampedAcos(cosTurn);
      const float arc = turn * r;
      // After a hand-over the actor is at the middle of the arc, apart from the small offset added
      // by findEdgeAtDistance, so half the turn is used directly.
      float part = turn * 0.5f;
      if (!changed) {
        const bool past = m_distance > g.length;
        const float b = past ? m_distance - g.length : arc - (-m_distance);
        part = arc != 0.0f ? turn * (b / arc) : 0.0f;
      }
      // Both forms describe the same surface at the hand-over. With a 90 degree turn, -45 relative
      // to the first edge equals +45 relative to the second, which points 90 degrees lower.
      const float target = wrapAngle(m_distance > g.length ? -part : turn - part);
      m_targetRelativeAngle = target;
      // The angle is set to its target at once, so the actor follows the curve of the arc without
      // lagging behind.
      m_relativeAngle = target;
      normal = rotate(corner.m_normalBefore, -part);
    }
    m_edgeDir = unitOf(Vector2(normal.y, -normal.x));
  }

  if (changed && isStuck()) {
    // The sign tells whether the actor was running against the old direction. A speed that is zero
    // or square to that direction has no side to carry over and becomes zero.
    const float e = oldDirection.dot(unitOf(speed));
    if (std::fabs(e) >= 1e-5f) {
      transferSpeedToEdge(oldDirection, m_edgeDir, e <= 0.0f, speed);
    } else {
      speed = Vector2();
    }
    // A concave hand-over leaves a sudden gap between the actor's angle and the new edge, so the
    // turning speed must be chosen again for that gap.
    if (afterConcave) updateRotationSpeed(m_relativeAngle, m_targetRelativeAngle);
  }
  updateFriction();
  return leave;
}

// ---- H. findEdgeAtDistance ----

void StickToPolylinePhysComponent::findEdgeAtDistance(float overshoot, PolyLine* polyline,
                                                      std::uint32_t edgeIndex, PolyLine*& outPolyline,
                                                      std::int32_t& outEdge, float& outDistance, float t) {
  const PolyLineEdge& edge = polyline->getEdgeAt(edgeIndex);
  const EdgeGeo g = geometryOf(*polyline, edge, edgeIndex, t);
  const bool forward = overshoot >= 0.0f;
  const float o = std::fabs(overshoot);
  const float r = getScaledRadius();
  EdgeCorner corner;
  describeCorner(polyline, edge, edgeIndex, !forward, corner, t);
  outPolyline = polyline;
  outEdge = std::int32_t(edgeIndex);
  const float cosTurn = turnCos(corner);
  PolyLine* adjacent = corner.m_adjacentPolyline;
  const bool flat = std::fabs(corner.m_cornerCross) <= 1e-5f;
  if (cosTurn >= 1.0f || flat) {
    if (adjacent == nullptr) {
      outDistance = forward ? g.length : 0.0f;
    } else {
      outPolyline = adjacent;
      outEdge = corner.m_adjacentEdge;
      outDistance = forward ? 0.0f : corner.m_adjacentLength;
    }
    return;
  }
  if (isConcave(corner)) {
    const bool adjacentWall = edgeOrientationClass(corner.m_adjacentDirection, m_gravityDir) != 0;
    if (adjacentWall && m_wallRun == 0) {
      outDistance = forward ? g.length + o : -o;
      return;
    }
    if (adjacent == nullptr) {
      outDistance = forward ? g.length : 0.0f;
      return;
    }
    Vector2 centre;
    const Vector2 a0 = g.start + leftNormal(g.dir) * r;
    const Vector2 b0 = corner.m_adjacentStart + corner.m_adjacentNormal * r;
    if (!lineIntersectionPointDir(a0, g.dir, b0, corner.m_adjacentDirection, &centre)) {
      outDistance = forward ? g.length : 0.0f;
      return;
    }
    // f is how far from the corner the circle touches the neighbour. With a 90 degree inside
    // corner and radius 0.5 it is 0.5. The extra 0.001 puts the coordinate just beyond the contact
    // point, so the same corner is not reached again at once.
    const float f = (centre - corner.m_adjacentNormal * r - corner.m_cornerPoint).length();
    outPolyline = adjacent;
    outEdge = corner.m_adjacentEdge;
    outDistance = forward ? f + 0.001f : corner.m_adjacentLength - f - 0.001f;
    return;
  }
  // convex
  const float turn = clampedAcos(cosTurn);
  const float half = turn * r * 0.5f;
  // Up to half the arc still belongs to this edge. With radius 1 and a 90 degree turn, half is
  // 0.785, so an overshoot of 0.5 stays here and 0.8 moves on.
  if (o <= half) {
    outDistance = forward ? g.length + o : -o;
    return;
  }
  if (adjacent != nullptr) {
    outPolyline = adjacent;
    outEdge = corner.m_adjacentEdge;
    // Enters the neighbour's half of the arc by 0.005, so rounding does not send the actor
    // straight back. With half at 0.785 the forward coordinate is -0.780; whatever overshoot
    // exceeded half is dropped.
    outDistance = forward ? 0.005f - half : corner.m_adjacentLength + half - 0.005f;
  } else {
    // With no neighbour the coordinate stops exactly at half the arc, a value shouldLeaveEdge
    // recognises as the end of the road.
    outDistance = forward ? g.length + half : -half;
  }
}

// ---- I. stepAlongEdge ----

void StickToPolylinePhysComponent::stepAlongEdge(Vector2& speed, Vector2& position, float t) {
  const float sign = m_edgeDir.dot(speed) > 0.0f ? 1.0f : -1.0f;
  // The coordinate grows with the speed's full length, and the direction supplies just the sign.
  // It may run off the edge here; followMovingPolyline corrects that before a position is
  // computed.
  m_distance += speed.length() * t * sign;
  PolyLine* before = nullptr;
  const PolyLineEdge* beforeEdge = nullptr;
  resolveCurrent(before, beforeEdge);
  const std::uint32_t beforeHandle = m_polyline;
  const std::int32_t beforeIndex = m_edgeIndex;
  const bool leave = followMovingPolyline(speed, 1.0f);
  if (leave) {
    unstickFromEdge(false);
    return;
  }
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(polyline, edge)) return;
  const bool changed = beforeHandle != m_polyline || beforeIndex != m_edgeIndex;
  // During a wall run, a hand-over to an edge outside orientation class 0 that bends by more than
  // 45 degrees ends contact. The position is left as it was, since placeOnEdge has not run.
  if (changed && beforeEdge != nullptr && m_wallRun != 0 &&
      edgeOrientationClass(edge->m_direction, m_gravityDir) != 0 &&
      !edgesWithin45Degrees(*beforeEdge, *edge)) {
    unstickFromEdge(false);
    return;
  }
  placeOnEdge(polyline, *edge, std::uint32_t(m_edgeIndex), position, 1.0f);
  // Checked after placement, so a leaving actor starts its flight from the updated point on the
  // edge.
  if (shouldLeaveEdge(speed, sign, 1.0f)) unstickFromEdge(true);
}

// ---- J, K. speed across corners and on landing ----

void StickToPolylinePhysComponent::transferSpeedToEdge(Vector2 d1, Vector2 d2, bool reversed,
                                                       Vector2& v) const {
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  if (d1 == d2) {
    v = d2 * v.length();
  } else {
    // Swapping the operands for a reversed run makes a positive value mean an inside corner in
    // travel direction. For d1 (1, 0), d2 (0.6, 0.8) and speed (-3, 0) it is -0.8, so nothing is
    // lost and the result is (-1.8, -2.4) before scaling.
    const float c = reversed ? d2.x * d1.y - d2.y * d1.x : d1.x * d2.y - d1.y * d2.x;
    float loss = 0.0f;
    if (c > 1e-5f) {
      // Clamping the bend first means even a slight inside corner costs the minimum loss. The
      // outer clamp keeps the loss between 0 and 1, so it cannot turn the speed round.
      const float a = clampBetween(std::fabs(angleDelta(signedAngleOf(d1), signedAngleOf(d2))),
                                   tpl.m_cornerLossMinAngle, tpl.m_cornerLossMaxAngle);
      loss = std::clamp(lerpRange(a, tpl.m_cornerLossMinAngle, tpl.m_cornerLossMaxAngle, tpl.m_cornerLossMin,
                                  tpl.m_cornerLossMax),
                        0.0f, 1.0f);
    }
    v = d2 * (v.length() * (1.0f - loss));
  }
  if (reversed) v = -v;
  v = v * m_speedTransferScale;
}

// Keeps just the part of the speed along the edge, reduced by the polyline's own loss. Landing
// downhill on an edge of orientation class 0 costs more on steeper slopes.
void StickToPolylinePhysComponent::landingSpeed(Vector2 d, Vector2& v, const PolyLine& polyline) const {
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  v = d * (d.dot(v) * (1.0f - polyline.m_landingSpeedLoss));
  const Vector2 g = m_gravityDir;
  if (edgeOrientationClass(d, g) == 0 && v.dot(g) > 0.0f) {
    // The angle is 0 on level ground. With gravity (0, -1) and direction (0.8, -0.6) the cross
    // product is 0.8, giving about 36.9 degrees.
    const float slope = std::min(clampedAcos(std::fabs(g.x * d.y - g.y * d.x)), tpl.m_landLossMaxSlope);
    if (slope >= tpl.m_landLossMinSlope) {
      const float lost = lerpRange(slope, tpl.m_landLossMinSlope, tpl.m_landLossMaxSlope, tpl.m_landLossMin,
                                   tpl.m_landLossMax);
      v = v * (1.0f - lost);
    }
  }
  v = v * m_speedTransferScale;
}

// ---- L. shouldLeaveEdge ----

bool StickToPolylinePhysComponent::shouldLeaveEdge(Vector2 v, float sign, float t) const {
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(polyline, edge)) return false;
  const EdgeGeo g = geometryOf(*polyline, *edge, std::uint32_t(m_edgeIndex), t);
  const std::uint32_t k = edgeOrientationClass(g.dir, m_gravityDir);
  const bool still = v.x == 0.0f && v.y == 0.0f;
  // On orientation class 0 an actor may stand still; on other edges it needs a wall run, enough
  // speed and a material that allows it.
  if (k == 0) {
    if (still) return false;
  } else {
    const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial);
    if (still || m_wallRun == 0 || v.length() < tpl.m_minWallSpeed ||
        (material != nullptr && material->m_noWallStick != 0)) {
      return true;
    }
  }
  if (m_distance > 0.0f && m_distance < g.length) return false;
  const bool atStart = m_distance < g.length * 0.5f;
  EdgeCorner corner;
  describeCorner(polyline, *edge, std::uint32_t(m_edgeIndex), atStart, corner, t);
  if (m_wallRun != 0 && k != 0 && m_wallRunLeaveOnConvexDown != 0 && isConvex(corner) &&
      m_edgeDir.dot(m_gravityDir) > 0.0f) {
    return true;
  }
  // An actor heading back from the corner onto the straight part must not be thrown off by the
  // tests below.
  if ((sign < 0.0f && m_distance >= g.length) || (sign > 0.0f && m_distance <= 0.0f)) return false;
  const float cosTurn = turnCos(corner);
  if (corner.m_adjacentPolyline == nullptr) {
    if (m_wallRun != 0) return true;
    if (!isConvex(corner)) return false;
    if (cosTurn >= 1.0f) return true;
    const float halfArc = clampedAcos(cosTurn) * getScaledRadius() * 0.5f;
    // The exact comparison works because findEdgeAtDistance stops at the same product of turn,
    // radius and 0.5. Changing the formula in one place alone would keep this from matching.
    if (m_distance == g.length + halfArc || (sign < 0.0f && m_distance == -halfArc)) return true;
  }
  if (cosTurn < 1.0f) {
    float turn = clampedAcos(cosTurn);
    if (turn >= tpl.m_leaveCornerMinAngle) {
      turn = std::min(turn, tpl.m_leaveCornerMaxAngle);
      // The speed needed follows from the angle of the corner. With limits of 30 degrees at speed
      // 10 and 90 degrees at speed 4, a 60 degree corner is left from speed 7 upwards, measured
      // along the edge.
      const float needed = lerpRange(turn, tpl.m_leaveCornerMinAngle, tpl.m_leaveCornerMaxAngle,
                                     tpl.m_leaveCornerMinAngleSpeed, tpl.m_leaveCornerMaxAngleSpeed);
      return needed <= std::fabs(v.dot(g.dir));
    }
  }
  return false;
}

// ---- M. turning the actor ----

float StickToPolylinePhysComponent::angularSpeedFor(bool afterCeiling) const {
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  const float s = clampBetween(m_speed.length(), tpl.m_rotationMinSpeed, tpl.m_rotationMaxSpeed);
  float w = lerpRange(s, tpl.m_rotationMinSpeed, tpl.m_rotationMaxSpeed, tpl.m_rotationMinAngularSpeed,
                      tpl.m_rotationMaxAngularSpeed);
  if (!isStuck()) w *= tpl.m_rotationAirMultiplier;
  if (afterCeiling) w *= tpl.m_ceilingLeaveRotationMultiplier;
  return w;
}

void StickToPolylinePhysComponent::updateRotationSpeed(float relative, float target) {
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  // The turning speed depends on how far the actor has to turn. It is stored and then used by
  // updateActorAngle, so it has to be refreshed when a new gap opens.
  float gap = std::fabs(angleDelta(relative, target));
  if (gap >= kTwoPi) gap = std::fmod(gap, kTwoPi);
  gap = clampBetween(gap, tpl.m_rotationGapMin, tpl.m_rotationGapMax);
  const float boost = lerpRange(gap, tpl.m_rotationGapMin, m_angleGapRangeEnd, tpl.m_rotationGapMinMultiplier,
                                tpl.m_rotationGapMaxMultiplier);
  m_rotationSpeed = angularSpeedFor(false) * m_angularSpeedScale * boost;
}

void StickToPolylinePhysComponent::updateActorAngle(float t, float& angle) {
  if (m_orientActor == 0) return;
  if (isStuck()) {
    if (m_relativeAngle != m_targetRelativeAngle) {
      const float d = angleDelta(m_relativeAngle, m_targetRelativeAngle);
      const float step = m_rotationSpeed * t;
      // The last step lands exactly on the target instead of swinging past it: with a gap of 0.05
      // and a step of 0.1 the target itself is taken.
      float rel = std::fabs(d) <= step ? m_targetRelativeAngle : m_relativeAngle + (d > 0.0f ? step : -step);
      if (isNaN(rel)) rel = 0.0f;
      m_relativeAngle = wrapAngle(rel);
    }
    const PolyLineEdge* edge = getCurrentEdge();
    float a = wrapAngle(m_relativeAngle + signedAngleOf(edge->m_direction));
    if (isNaN(a)) a = 0.0f;
    angle = a;
    return;
  }
  // Upright is a quarter turn from gravity, so gravity pointing to -90 degrees gives 0.
  const float upright = signedAngleOf(m_gravityDir) + kPi * 0.5f;
  if (angle == upright) return;
  const float w = angularSpeedFor(m_leftCeiling != 0) * m_angularSpeedScale * t;
  float g = angleDelta(angle, upright);
  // After leaving a ceiling the turn keeps to the side chosen in unstickFromEdge, even if that is
  // the long way round. With side -1 and a gap of +30 degrees the actor turns through -330.
  if (m_leftCeiling != 0 &&
      ((g > 0.0f && m_ceilingLeaveSide <= 0.0f) || (g < 0.0f && m_ceilingLeaveSide > 0.0f))) {
    g = -g;
  }
  float a = std::fabs(g) < w ? upright : angle + (g > 0.0f ? w : -w);
  if (isNaN(a)) a = 0.0f;
  angle = wrapAngle(a);
}

// ---- N. getSmoothedEdgeDirection ----

Vector2 StickToPolylinePhysComponent::getSmoothedEdgeDirection() const {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(polyline, edge)) return Vector2();
  const float s = getDistanceAlongEdge();
  const float length = edge->m_length;
  if (s >= 0.0f && s <= length) return edge->m_direction;
  const bool atStart = s < length * 0.5f;
  EdgeCorner corner;
  describeEdgeCorner(polyline, *edge, std::uint32_t(m_edgeIndex), m_gravityDir, atStart, corner, 1.0f, s);
  const float cosTurn = turnCos(corner);
  if (!isConvex(corner) || cosTurn >= 1.0f) return edge->m_direction;
  const float turn = clampedAcos(cosTurn);
  const float arc = turn * getScaledRadius();
  const float beyond = atStart ? -s : s - length;
  // Beyond this edge's half of the arc the plain direction is returned. The small tolerance keeps
  // a coordinate sitting exactly at the middle from being rejected by rounding.
  if (beyond > arc * 0.5f + 1e-5f || arc == 0.0f) return edge->m_direction;
  const float covered = atStart ? arc - beyond : beyond;
  const Vector2 n = rotate(corner.m_normalBefore, -(turn * covered / arc));
  return unitOf(Vector2(n.y, -n.x));
}

}  // namespace ORV
