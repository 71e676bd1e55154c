// Moving the character against the world: the move loop that spends the
// frame's time, the ground probe and its choice among the contacts of a sweep
// (stick, block or pass through), the response to a block, the ledge help at
// edge ends and the sub-stepped probe against moving polylines.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylineInternal.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

using namespace StickMath;

namespace {

/// Polyline bodies only.
constexpr std::uint32_t kPolylineGroup = 2;
/// A move loop ends by itself (each pass spends time or stops); this bound
/// only guards against a speed so large that a pass spends no measurable time.
constexpr std::uint32_t kMaxMovePasses = 256;

bool sameEdge(const StickToPolylinePhysComponent::EdgeRef& ref, std::uint32_t handle, std::int32_t edge) {
  return ref.m_polyline == handle && ref.m_edge == edge;
}

// The kind is tested before the cast, because hasChanged exists on the moving shape and a polyline
// may carry another shape or none.
bool isMovingPolylineThatChanged(const PolyLine& polyline) {
  const PhysShapePolyline* shape = polyline.getShape();
  return shape != nullptr && shape->isKindOf(PhysShapeMovingPolyline::kClassId) &&
         static_cast<const PhysShapeMovingPolyline*>(shape)->hasChanged();
}

}  // namespace

// A polyline without an owner permits both sticking and colliding. Otherwise the owner writes its
// answer into the query while onEvent runs; an owner that leaves the query untouched gives the
// query's initial values.
bool StickToPolylinePhysComponent::askOwner(const PolyLine& polyline, bool stick) const {
  Actor* owner = polyline.getOwner();
  if (owner == nullptr) return true;
  EventQueryCanStickOrCollide query;
  if (m_actor != nullptr) query.setSender(m_actor->getHandle());
  owner->onEvent(&query);
  return stick ? query.m_canStick != 0 : query.m_canCollide != 0;
}

// Without a world or an actor m_contacts keeps its old content, so the callers clear it before
// they sweep. Bodies are searched at the depth of the actor.
void StickToPolylinePhysComponent::sweep(Vector2 from, Vector2 to, float radius, float angle) {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_actor == nullptr) return;
  PhysShapeCircle circle(radius);
  world->collideBodies(from, to, &circle, kPolylineGroup, m_contacts, angle, m_actor->getPos().z);
}

// ---- A, B. the move ----

void StickToPolylinePhysComponent::moveWithCollision(Vector2& position, float dt) {
  // Order of the move: settle on the current edge, spend the frame's time in moveLoop or probe in
  // place when at rest, add the conveyor, then probe once more after a block. m_actor must be set,
  // since its angle is read without a test.
  bool blocked = false;
  float travelled = 0.0f;
  const Vector2 start = position;
  const float angle = m_actor->getAngle();
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (resolveCurrent(polyline, edge)) {
    const Vector2 pending = m_force + m_forceFieldForce;
    // Residual speed is dropped while on an edge with no force pending; with a force pending the
    // small speed is kept, so that a start from rest is not cancelled.
    if (m_speed.length() < kRestSpeed && pending.x == 0.0f && pending.y == 0.0f) m_speed = Vector2();
    placeOnEdge(polyline, *edge, std::uint32_t(m_edgeIndex), position, 1.0f);
  }
  if (isMoving(m_speed)) {
    moveLoop(m_speed, start, position, blocked, travelled, dt);
  } else {
    // An actor at rest is still probed, because a polyline may have come to it. The sweep runs
    // from the place before the snap to the place after it.
    probeGround(start, position, blocked, m_speed, angle, 0.0f, dt);
    if (isStuck() && !blocked) {
      followMovingPolyline(m_speed, 1.0f);
      // The edge is resolved again, since the probe may have put the actor on another one and the
      // pointers fetched earlier would then be out of date.
      if (resolveCurrent(polyline, edge))
        placeOnEdge(polyline, *edge, std::uint32_t(m_edgeIndex), position, 1.0f);
    }
  }
  // a conveyor carries the actor without changing its own speed
  if (resolveCurrent(polyline, edge)) {
    const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial);
    if (material != nullptr && material->m_moveSpeed != 0.0f) {
      // The conveyor's velocity goes through the same loop as a separate vector, so a block on the
      // way changes carried and not m_speed. With direction (1, 0) and m_moveSpeed 2, carried is
      // (2, 0), which over 0.1 s asks for 0.2 units. The distance is added to travelled as well.
      Vector2 carried = edge->m_direction * material->m_moveSpeed;
      moveLoop(carried, position, position, blocked, travelled, dt);
    }
  }
  if (blocked) {
    // Being pushed back can leave the actor against another edge, so it is probed where it stands.
    // The separate flag keeps this result from replacing blocked.
    bool again = false;
    const Vector2 here = position;
    probeGround(here, position, again, m_speed, angle, 0.0f, dt);
  }
  // travelled sums what the move loops really covered, not what the speed asked for. An actor
  // pressed against an obstacle thus loses its speed instead of holding it for the next frame.
  if (travelled <= 1e-5f) m_speed = Vector2();
}

// Spends dt in passes: move freely or along the edge, let the probe correct the position, then
// charge the time for the distance really covered. v and position are changed in place, and
// travelled is added to, so that calls can be chained. blocked is handed to each pass's probe,
// which sets it anew, so it tells of the latest one.
void StickToPolylinePhysComponent::moveLoop(Vector2& v, Vector2 start, Vector2& position, bool& blocked,
                                            float& travelled, float dt) {
  const float angle = m_actor->getAngle();
  float remaining = dt;
  bool first = true;
  bool lastBeganAirborne = false;
  for (std::uint32_t pass = 0; pass < kMaxMovePasses && remaining > 1e-5f && isMoving(v); ++pass) {
    lastBeganAirborne = !isStuck();
    // Read before the probe, which may change v: the time is charged at the speed with which the
    // pass began.
    const float speedLength = v.length();
    if (lastBeganAirborne) {
      position = position + v * remaining;
    } else {
      stepAlongEdge(v, position, remaining);
    }
    probeGround(start, position, blocked, v, angle, 0.0f, remaining);
    const float o = (position - start).length();
    travelled += o;
    // At speed 10 with 0.1 s left, a pass asks for 1 unit; if the probe stops it after 0.4, it
    // costs 0.04 s and 0.06 s remain. The floor of 1e-5 ends the loop through its condition, yet
    // leaves a positive time for the probe after the loop.
    remaining = std::max(remaining - o / speedLength, 1e-5f);
    // The first pass may cover nothing, for instance when it just sticks to an edge that it
    // already touches, and the next one can then walk. A later pass without progress would only
    // repeat itself.
    if (!first && o < 1e-5f) break;
    first = false;
    start = position;
  }
  // A landing in the last pass gets no further pass to look at the surroundings of its new edge.
  // start has by then practically caught up with position, so this is a probe in place, and its
  // blocked flag is dropped.
  if (lastBeganAirborne && isStuck()) {
    bool again = false;
    probeGround(start, position, again, v, angle, 0.0f, remaining);
  }
}

// ---- C, D. the ground probe ----

void StickToPolylinePhysComponent::probeGround(Vector2 from, Vector2& to, bool& blocked, Vector2& speed,
                                               float angle, float extraRadius, float t) {
  // The sub-stepped probe is chosen by the template; it falls back on contactProbe itself when no
  // contact belongs to a polyline that moved.
  if (getStickTemplate()->m_sweepMovingPolylines != 0) {
    movingPolylineProbe(from, to, blocked, speed, angle, t, extraRadius);
  } else {
    contactProbe(from, to, blocked, speed, angle, t, true, extraRadius);
  }
}

void StickToPolylinePhysComponent::contactProbe(Vector2 from, Vector2& to, bool& blocked, Vector2& speed,
                                                float angle, float /*t*/, bool doSweep, float extraRadius) {
  // Without doSweep the contacts already in m_contacts are used: movingPolylineProbe has swept and
  // has updated the pass-through list by then. With m_collide at 0 the cleared list stays empty
  // and nothing can stick or block.
  if (doSweep) {
    m_contacts.clear();
    if (m_collide != 0) {
      sweep(from, to, getScaledRadius() + extraRadius, angle);
      updatePassThrough(speed);
    }
  }
  blocked = false;
  const Vector2 dir = unitOf(to - from);
  float lastT = 0.0f;
  std::int32_t stick = -1;
  std::int32_t block = -1;
  float stickDistance = 0.0f;
  float blockDistance = 0.0f;
  for (std::uint32_t i = 0; i < m_contacts.m_count; ++i) {
    const PhysContact& contact = m_contacts.m_contacts[i];
    if (contact.m_edgeIndex == -1) continue;
    // Once a candidate is found, a contact with a different m_t ends the search, so candidates
    // compete within one moment only. This relies on the list being ordered by time. For contacts
    // at 0.2 (refused), 0.5 (stick), 0.5 (block) and 0.7, the loop stops at 0.7 and the block at
    // 0.5 wins.
    if ((stick >= 0 || block >= 0) && contact.m_t != lastT) break;
    PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
    if (polyline == nullptr || (m_actor != nullptr && polyline->getOwner() == m_actor)) continue;
    if (contact.m_ownerId == m_polyline && contact.m_edgeIndex == m_edgeIndex) continue;
    lastT = contact.m_t;
    // Sticking is asked first, and a contact that can be stuck to is not tested for blocking.
    // Among equals in time, the stick contact nearest to its circle centre is kept and the block
    // nearest to the start of the move; on a tie the earlier one stays.
    if (canStickToContact(contact, contact.m_center, speed, 1.0f)) {
      const float d = (contact.m_center - contact.m_point).lengthSquared();
      if (stick < 0 || d < stickDistance) {
        stick = std::int32_t(i);
        stickDistance = d;
      }
    } else if (isBlockingContact(contact, dir)) {
      const float d = (contact.m_point - from).lengthSquared();
      if (block < 0 || d < blockDistance) {
        block = std::int32_t(i);
        blockDistance = d;
      }
    }
  }
  // A block goes before a stick found at the same moment. The contact is copied, so the response
  // does not depend on the list staying as it is.
  if (block >= 0) {
    const PhysContact contact = m_contacts.m_contacts[block];
    blockResponse(contact, to, speed, blocked);
  } else if (stick >= 0) {
    const PhysContact contact = m_contacts.m_contacts[stick];
    if (!(contact.m_ownerId == m_polyline && contact.m_edgeIndex == m_edgeIndex)) {
      if (PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId))) {
        to = contact.m_center;
        // computeStickPlacement works on m_speed, while speed may be another vector, such as the
        // conveyor's. It is therefore swapped in, its result read back and m_speed restored. When
        // speed is m_speed itself, restoring would wipe out the result, hence the comparison of
        // addresses.
        const Vector2 kept = m_speed;
        m_speed = speed;
        computeStickPlacement(polyline, contact.m_edgeIndex, to, angle, 1.0f);
        speed = m_speed;
        if (&speed != &m_speed) m_speed = kept;
      }
    }
  }
}

// ---- G. the pass-through list ----

void StickToPolylinePhysComponent::updatePassThrough(Vector2 speed) {
  // Keeps the edges the actor is passing through, so that they neither stick nor block until it
  // has left them. The list is maintained in the air, and also during a wall run without gravity;
  // on other edges it stays as it was.
  const PolyLineEdge* current = getCurrentEdge();
  const bool wallWithoutGravity = current != nullptr && m_wallRun != 0 && m_wallRunGravity == 0 &&
                                  edgeOrientationClass(current->m_direction, m_gravityDir) != 0;
  if (current != nullptr && !wallWithoutGravity) return;
  for (std::size_t i = 0; i < m_passThroughEdges.size();) {
    bool touched = false;
    for (std::uint32_t c = 0; c < m_contacts.m_count; ++c) {
      if (sameEdge(m_passThroughEdges[i], m_contacts.m_contacts[c].m_ownerId,
                   m_contacts.m_contacts[c].m_edgeIndex)) {
        touched = true;
        break;
      }
    }
    if (!touched) {
      // The last entry takes the freed slot and i is not advanced, so the moved entry is tested
      // too.
      m_passThroughEdges[i] = m_passThroughEdges.back();
      m_passThroughEdges.pop_back();
      continue;
    }
    ++i;
  }
  // New edges are listed only while moving against gravity. With gravity (0, -1), a speed of (0,
  // 3) gives -3 and goes on; (2, 0) gives 0 and stops here.
  if (!(speed.dot(m_gravityDir) < -1e-5f)) return;
  for (std::uint32_t c = 0; c < m_contacts.m_count; ++c) {
    const PhysContact& contact = m_contacts.m_contacts[c];
    if (contact.m_edgeIndex < 0) continue;
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    if (edge == nullptr) continue;
    const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial);
    // An edge without a material counts as solid and is not passed through.
    if (material == nullptr || material->m_solid != 0) continue;
    // The contact normal points from the circle's centre to the contact point. An edge touched
    // from the start is thus listed only when it lies on the side away from gravity, which keeps
    // out an edge under the actor.
    if (!(contact.m_t != 0.0f || contact.m_normal.dot(m_gravityDir) < 0.0f)) continue;
    bool listed = false;
    for (const EdgeRef& ref : m_passThroughEdges)
      listed = listed || sameEdge(ref, contact.m_ownerId, contact.m_edgeIndex);
    if (!listed) m_passThroughEdges.push_back(EdgeRef{contact.m_ownerId, contact.m_edgeIndex});
  }
}

// ---- E. may the actor stick to a contact ----

bool StickToPolylinePhysComponent::canStickToContact(const PhysContact& contact, Vector2 centre, Vector2 v,
                                                     float t) {
  // Refusals come one after another, and a contact that survives them may be stuck to. A refusal
  // does not mean a block: the probes then ask isBlockingContact. t goes to the edge geometry, so
  // that a moving polyline can be tested at a moment inside the frame.
  if (contact.m_edgeIndex == -1 || m_noStick != 0) return false;
  if (isEdgeIgnored(contact.m_ownerId, contact.m_edgeIndex)) return false;
  PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
  if (polyline == nullptr || !polyline->isCollisionActive()) return false;
  // The last point has no edge of its own: with 4 points the indices 0 to 2 pass. This must
  // precede getEdgeAt, which does not check its index.
  if (std::uint32_t(contact.m_edgeIndex) + 1 >= polyline->getPosCount()) return false;
  const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(contact.m_edgeIndex));
  const GameMaterial* material = GameMaterial::findMaterial(edge.m_gameMaterial);
  if (material != nullptr && material->m_noStick != 0) return false;
  if (!askOwner(*polyline, true)) return false;
  const bool onCurrent = contact.m_ownerId == m_polyline && contact.m_edgeIndex == m_edgeIndex;
  // An edge already visited is not taken again, or the actor could go back and forth between two
  // edges. The current edge is exempt.
  if (isVisited(contact.m_ownerId, contact.m_edgeIndex) && !onCurrent) return false;

  const EdgeGeo g = geometryOf(*polyline, edge, std::uint32_t(contact.m_edgeIndex), t);
  const bool stuck = isStuck();
  // A nonzero class is treated as a wall and needs wall running and a material that allows it.
  // From the air class 2 is refused; from an edge the change of direction must stay within 45
  // degrees.
  if (edgeOrientationClass(g.dir, m_gravityDir) != 0) {
    if (m_wallRun == 0 || (material != nullptr && material->m_noWallStick != 0)) return false;
    if (!stuck && edgeOrientationClass(g.dir, m_gravityDir) == 2) return false;
    if (stuck) {
      const PolyLineEdge* current = getCurrentEdge();
      if (!edgesWithin45Degrees(*current, edge)) return false;
      if (edgeOrientationClass(current->m_direction, m_gravityDir) == 0) {
        // Going from the ground onto a wall needs a run direction that points into the wall, to
        // the right of the edge. For a wall along (0, 1), the direction (1, 0) gives -1 and
        // passes, while (-1, 0) gives 1 and is refused.
        const Vector2 w = m_wallRunDirection;
        if ((w.x == 0.0f && w.y == 0.0f) || g.dir.x * w.y - g.dir.y * w.x >= 0.0f) return false;
      }
    }
    if (v.length() < getStickTemplate()->m_minWallSpeed) return false;
  }

  const Vector2 e = onCurrent ? m_edgeDir : g.dir;
  const Vector2 l = leftNormal(e);
  const float r = getScaledRadius();
  // For a touch at the very start, an airborne actor is refused when its centre lies behind the
  // edge or when it moves off the walkable side. The centre must also be within the radius of the
  // contact point, give or take the tolerance.
  if (contact.m_t == 0.0f) {
    if (!stuck && isMoving(v) && (contact.m_normal.dot(l) > 0.0f || v.dot(l) > 1e-5f)) return false;
    if ((centre - contact.m_point).lengthSquared() >= r * r + 1e-5f) return false;
  }

  // c is the centre's position along the edge, from 0 to its length. Outside that range the circle
  // touches a corner, which two edges may share.
  const float c = (centre - g.start).dot(g.dir);
  if (c < 0.0f || c > g.length) {
    const bool atStart = c < 0.0f;
    EdgeCorner corner;
    describeEdgeCorner(polyline, edge, std::uint32_t(contact.m_edgeIndex), m_gravityDir, atStart, corner, t,
                       c);
    if (isConvex(corner)) {
      const float cosTurn = turnCos(corner);
      if (cosTurn >= 1.0f) return false;
      // At a convex corner each edge gets half of the turn, measured from the normal of the edge
      // before the corner. For a 90 degree turn and a centre at 30 degrees, the edge that ends
      // there keeps the contact, since 30 is not above 45, and the edge that starts there is
      // refused.
      const float turn = clampedAcos(cosTurn);
      if (turn != 0.0f) {
        const float a = clampedAcos(unitOf(centre - corner.m_cornerPoint).dot(corner.m_normalBefore));
        const float half = turn * 0.5f;
        if (!atStart && a > half) return false;
        if (atStart && a < half) return false;
      }
    }
  }

  for (const EdgeRef& ref : m_passThroughEdges) {
    if (sameEdge(ref, contact.m_ownerId, contact.m_edgeIndex)) return false;
  }

  // Touched at the pass's start where an edge walked this update joins it: the actor is
  // crossing that joint, and the edge it came from is behind it (on a straight chain whose
  // frames end on a joint the sweep touches it at t = 0, and sticking back would stop the walk).
  if (contact.m_t == 0.0f && joinsVisitedEdgeAt(polyline, contact.m_edgeIndex, contact.m_point)) return false;

  if (stuck) {
    PolyLine* current = getCurrentPolyline();
    // The neighbours of the current edge are reached by walking along the chain. Sticking to them
    // from a contact would put the actor past the joint by a second route.
    for (bool forward : {true, false}) {
      PolyLine* adjacent = nullptr;
      std::int32_t adjacentEdge = -1;
      if (adjacentPolylineEdge(current, std::uint32_t(m_edgeIndex), forward, adjacent, adjacentEdge) &&
          adjacent == polyline && adjacentEdge == contact.m_edgeIndex) {
        return false;
      }
    }
    // A stuck actor that already touches the edge while its speed points off the walkable side is
    // leaving it.
    if (contact.m_t == 0.0f && v.lengthSquared() > 1e-5f && v.dot(l) > 0.0f) return false;
  }
  return true;
}

// Looks for a visited edge that is a direct neighbour of the given one, also across chained
// polylines, and whose shared point lies within kJointTouch of point. Being neighbours is not
// enough: a touch elsewhere on the edge does not count.
bool StickToPolylinePhysComponent::joinsVisitedEdgeAt(PolyLine* polyline, std::int32_t edgeIndex,
                                                      Vector2 point) const {
  for (std::uint32_t i = 0; i < m_visitedCount; ++i) {
    PolyLine* visited = resolvePolylineHandle(ObjectHandle(m_visitedEdges[i].m_polyline));
    const std::int32_t visitedEdge = m_visitedEdges[i].m_edge;
    // The visited list holds handles and indices, so the polyline may be gone or have fewer points
    // by now; such an entry is passed over.
    if (visited == nullptr || visitedEdge < 0 || std::uint32_t(visitedEdge) + 1 >= visited->getPosCount()) {
      continue;
    }
    for (bool forward : {true, false}) {
      PolyLine* adjacent = nullptr;
      std::int32_t adjacentEdge = -1;
      if (!adjacentPolylineEdge(visited, std::uint32_t(visitedEdge), forward, adjacent, adjacentEdge) ||
          adjacent != polyline || adjacentEdge != edgeIndex) {
        continue;
      }
      // the joint: the visited edge's end going forward, its start going back
      const PolyLineEdge& walked = visited->getEdgeAt(std::uint32_t(visitedEdge));
      const Vector2 joint = forward ? walked.m_pos + walked.m_vector : walked.m_pos;
      if ((joint - point).lengthSquared() <= kJointTouch * kJointTouch) return true;
    }
  }
  return false;
}

// ---- F. does a contact block the move ----

bool StickToPolylinePhysComponent::isBlockingContact(const PhysContact& contact, Vector2 direction) {
  // Applies the exceptions that depend on the actor's state and on the owner, then leaves the
  // geometry to edgeBlocks. direction is a unit vector, or zero when the move has no length.
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
  if (polyline == nullptr || edge == nullptr) return false;
  const EdgeGeo g = geometryOf(*polyline, *edge, std::uint32_t(contact.m_edgeIndex), 1.0f);
  if (!askOwner(*polyline, false)) return false;
  if (PolyLine* current = getCurrentPolyline()) {
    // An edge walked in this update lies behind the actor when it belongs to the current polyline
    // or to one chained to it, and must not stop it there.
    const bool linked =
        polyline == current || polyline == current->getNext() || polyline == current->getPrevious();
    if (linked && isVisited(contact.m_ownerId, contact.m_edgeIndex)) return false;
  }
  for (const EdgeRef& ref : m_passThroughEdges) {
    if (sameEdge(ref, contact.m_ownerId, contact.m_edgeIndex)) return false;
  }
  const GameMaterial* material = GameMaterial::findMaterial(edge->m_gameMaterial);
  return edgeBlocks(*polyline, contact, g.start, g.dir, g.length, material, direction);
}

bool StickToPolylinePhysComponent::edgeBlocks(PolyLine& polyline, const PhysContact& contact, Vector2 start,
                                              Vector2 d, float length, const GameMaterial* material,
                                              Vector2 move) const {
  // Tests in turn side, depth, material and corner. The side test wants the normal to the right of
  // the edge direction, so the circle's centre is on the left, walkable side.
  const float r = getScaledRadius();
  // the current edge never blocks
  if (contact.m_ownerId == m_polyline && contact.m_edgeIndex == m_edgeIndex) return false;
  // the contact must push against the walkable side
  if (!(d.cross(contact.m_normal) < -1e-5f)) return false;
  // True when the circle merely touches. With radius 0.5 the limit is 0.249: a distance of 0.499
  // gives 0.249001 and counts as touching, while 0.49 gives 0.2401 and overlaps. A mere touch does
  // not block at rest, nor at the start of a move that hardly heads into the edge, nor at its very
  // end.
  const bool outside = (contact.m_center - contact.m_point).lengthSquared() >= r * r - 0.001f;
  if (isMoving(move)) {
    if (outside && ((contact.m_t <= 0.005f && move.dot(contact.m_normal) < 0.02f) || contact.m_t >= 0.99f)) {
      return false;
    }
  } else if (outside) {
    return false;
  }
  // A material that is not solid stops only a move clearly against the walkable side. With that
  // side at (0, 1), the direction (0.8, -0.6) gives -0.6 and can be blocked; a nearly level one
  // with -0.1 goes through.
  if (material != nullptr && material->m_solid == 0 && !(move.dot(leftNormal(d)) < -0.2f)) return false;
  const float c = (contact.m_center - start).dot(d);
  const bool beyond = c < 0.0f || c > length;
  bool convexWithNeighbour = false;
  if (beyond) {
    const bool atStart = c < 0.0f;
    EdgeCorner corner;
    describeEdgeCorner(&polyline, polyline.getEdgeAt(std::uint32_t(contact.m_edgeIndex)),
                       std::uint32_t(contact.m_edgeIndex), m_gravityDir, atStart, corner, 1.0f, c);
    const float cosTurn = turnCos(corner);
    if (isConvex(corner) && cosTurn < 1.0f) {
      const float turn = clampedAcos(cosTurn);
      const float a = clampedAcos(unitOf(contact.m_center - corner.m_cornerPoint).dot(corner.m_normalBefore));
      const float half = turn * 0.5f;
      // Uses the same halves of the turn as canStickToContact, so the two tests agree on which
      // edge a corner contact belongs to.
      if (atStart ? a < half : a > half) return false;
      convexWithNeighbour = corner.m_adjacentPolyline != nullptr && turn != 0.0f;
    }
  }
  // the convex or flat neighbour of the current edge
  PolyLine* current = nullptr;
  const PolyLineEdge* currentEdge = nullptr;
  if (resolveCurrent(current, currentEdge)) {
    EdgeCorner corner;
    // The nearer end of the current edge decides which corner is looked at: at distance 1 on an
    // edge of length 4 it is the start. A concave neighbour is not exempt and may still stop the
    // actor.
    describeCorner(current, *currentEdge, std::uint32_t(m_edgeIndex),
                   m_distance < currentEdge->m_length * 0.5f, corner, 1.0f);
    if (corner.m_adjacentPolyline == &polyline && corner.m_adjacentEdge == contact.m_edgeIndex &&
        !isConcave(corner)) {
      return false;
    }
  }
  // With ledge help on, a contact past the end of an edge blocks only at a convex corner that has
  // a neighbour, so a free end lets the actor by.
  if (getStickTemplate()->m_ledgeAssist == 0) return true;
  return !beyond || convexWithNeighbour;
}

// ---- I. the response to a block ----

void StickToPolylinePhysComponent::blockResponse(const PhysContact& contact, Vector2& to, Vector2& v,
                                                 bool& blocked) {
  // Puts the circle where the obstacle leaves it, takes the blocked part out of v and reports the
  // block. In the air the place comes straight from the contact; on an edge the actor must also be
  // fitted back onto its polyline.
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
  if (polyline == nullptr || edge == nullptr) return;
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  const EdgeGeo g = geometryOf(*polyline, *edge, std::uint32_t(contact.m_edgeIndex), 1.0f);
  const float r = getScaledRadius();
  // The event reports the speed of the impact, so it is saved before v is changed.
  const Vector2 speedBefore = v;
  bool slide = true;

  if (!isStuck()) {
    blocked = true;
    bool placed = false;
    const float c = (contact.m_center - g.start).dot(g.dir);
    if (tpl.m_ledgeAssist != 0 && m_ledgeAssistTimer == 0.0f && (c < 0.0f || c > g.length)) {
      const bool atStart = c < 0.0f;
      EdgeCorner corner;
      describeEdgeCorner(polyline, *edge, std::uint32_t(contact.m_edgeIndex), m_gravityDir, atStart, corner,
                         1.0f, c);
      const float cosTurn = turnCos(corner);
      const float turn = cosTurn < 1.0f ? clampedAcos(cosTurn) : 0.0f;
      if (isConvex(corner) && cosTurn < 1.0f && turn != 0.0f) {
        const float a =
            clampedAcos(unitOf(contact.m_center - corner.m_cornerPoint).dot(corner.m_normalBefore));
        const float half = turn * 0.5f;
        const bool neighboursHalf = atStart ? a < half : a > half;
        if (neighboursHalf) {
          if (corner.m_adjacentPolyline != nullptr) {
            blocked = false;
            return;
          }
        } else {
          std::int32_t kind = -1;
          // Kind 1 lets the actor go on along the line of the edge beyond its end. With direction
          // (0, -1), a speed of (3, -4) becomes (0, -4). That is already the final speed, so the
          // slide below is skipped, but the block is still reported.
          if (ledgeAssist(polyline, contact.m_edgeIndex, v, kind, c) && kind == 1) {
            v = g.dir * g.dir.dot(v);
            to = g.start + g.dir * c + leftNormal(g.dir) * r;
            placed = true;
            slide = false;
          }
        }
      }
    }
    // The normal points toward the edge, so going back by the radius puts the circle in touch with
    // it: point (5, 0), normal (1, 0) and radius 0.5 give the centre (4.5, 0).
    if (!placed) to = contact.m_point - contact.m_normal * r;
  } else {
    // A contact at the very start may already overlap, so the place is worked out from the contact
    // point; otherwise the centre reached by the sweep will do. If that changes nothing, there is
    // no block, no loss of speed and no event.
    const Vector2 place = contact.m_t == 0.0f ? contact.m_point - contact.m_normal * r : contact.m_center;
    if (place == to) return;
    blocked = true;
    to = place;
    // This may change the edge or take the actor off it, so isStuck is asked afresh in the slide
    // below.
    reprojectAfterBlock(to);
  }

  if (slide) {
    // Only a speed that heads into the obstacle, or runs along it, is projected. With normal (1,
    // 0), a speed of (3, 4) becomes (0, 4); a stuck actor is then held to its edge as well, so on
    // an edge along (1, 0) nothing is left and it stops.
    if (unitOf(v).dot(contact.m_normal) >= 0.0f) {
      const Vector2 perp(-contact.m_normal.y, contact.m_normal.x);
      v = perp * perp.dot(v);
      if (isStuck()) v = m_edgeDir * m_edgeDir.dot(v);
      if (std::fabs(v.x) <= 1e-5f && std::fabs(v.y) <= 1e-5f) v = Vector2();
    }
  }
  if (blocked) sendEdgeBlocked(polyline, contact.m_edgeIndex, speedBefore, contact.m_point);
}

// ---- J. reprojection after a block while stuck ----

bool StickToPolylinePhysComponent::reprojectAfterBlock(Vector2& position) {
  // Finds the edge of the chain that fits a position changed by a block and places the actor on
  // it. Returns false when there is no current edge, or when the actor had to be taken off because
  // no edge fits.
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!resolveCurrent(polyline, edge)) return false;
  const float r = getScaledRadius();

  // 0 holds, 1 lies before the edge, 2 beyond it, 3 too far from it
  auto test = [&](PolyLine* p, std::uint32_t index) -> int {
    const PolyLineEdge& e = p->getEdgeAt(index);
    const EdgeGeo g = geometryOf(*p, e, index, 1.0f);
    const float c = (position - g.start).dot(g.dir);
    const float lineDistance = (position - g.start).dot(leftNormal(g.dir));
    // The limit compares squares: with radius 0.5 the centre may be up to about 0.548 from the
    // line, as 0.3 - 0.25 is 0.05. A centre closer than the radius passes too, since the placement
    // at the end corrects it.
    if (c >= 0.0f && c <= g.length) return lineDistance * lineDistance - r * r <= 0.05f ? 0 : 3;
    const bool atStart = c < 0.0f;
    EdgeCorner corner;
    describeEdgeCorner(p, e, index, m_gravityDir, atStart, corner, 1.0f, c);
    const float cosTurn = turnCos(corner);
    if (isConvex(corner) && cosTurn < 1.0f) {
      const float turn = clampedAcos(cosTurn);
      const float half = turn * 0.5f;
      const Vector2 fromVertex = position - corner.m_cornerPoint;
      const float a = clampedAcos(unitOf(fromVertex).dot(corner.m_normalBefore));
      // The margin of 0.001 lets the halves of neighbouring edges overlap slightly, so that a
      // centre right on the dividing line does not fall between them.
      const bool ownHalf = atStart ? (a >= half - 0.001f && a <= turn) : a <= half + 0.001f;
      if (ownHalf) return fromVertex.lengthSquared() - r * r <= 0.05f ? 0 : 3;
    }
    return atStart ? 1 : 2;
  };

  int outcome = test(polyline, std::uint32_t(m_edgeIndex));
  // Too far from the edge means off the polyline; a neighbour is not tried.
  if (outcome == 3) {
    unstickFromEdge(false);
    return false;
  }
  if (outcome != 0) {
    const bool forward = outcome == 2;
    PolyLine* current = polyline;
    std::int32_t index = m_edgeIndex;
    bool found = false;
    // Goes in one direction and for at most 16 edges, which also ends the search on a loop.
    for (std::uint32_t walk = 0; walk < 16; ++walk) {
      PolyLine* next = nullptr;
      std::int32_t nextIndex = -1;
      if (!adjacentPolylineEdge(current, std::uint32_t(index), forward, next, nextIndex)) break;
      const int result = test(next, std::uint32_t(nextIndex));
      if (result == 0) {
        setCurrentEdge(next, nextIndex);
        found = true;
        break;
      }
      // When the walk goes forward and the centre lies before the next edge, it is in the gap
      // between the two; turning back would only alternate between them. The actor then comes off.
      if (result == 3 || (forward && result == 1) || (!forward && result == 2)) break;
      current = next;
      index = nextIndex;
    }
    if (!found) {
      unstickFromEdge(false);
      return false;
    }
  }
  // The stored distance is derived anew from the position before placeOnEdge is called, as the old
  // one belongs to the place before the block or to another edge.
  distanceFromPosition(position, m_distance, m_relativeAngle, 1.0f);
  updateEdgeFractions(1.0f);
  if (resolveCurrent(polyline, edge))
    placeOnEdge(polyline, *edge, std::uint32_t(m_edgeIndex), position, 1.0f);
  return true;
}

// ---- K. ledge help ----

bool StickToPolylinePhysComponent::ledgeAssist(PolyLine* polyline, std::int32_t edgeIndex, Vector2 v,
                                               std::int32_t& kind, float c) {
  // Decides whether an actor at the end of an edge may be helped past it. kind is written only
  // when the answer is true: 1 for an edge close to the direction of gravity, 0 for one whose end
  // is free. The timer must have run out.
  const StickToPolylinePhysComponent_Template& tpl = *getStickTemplate();
  if ((v.x == 0.0f && v.y == 0.0f) || tpl.m_ledgeAssist == 0 || m_ledgeAssistTimer != 0.0f) return false;
  if (polyline == nullptr || edgeIndex < 0 || std::uint32_t(edgeIndex) + 1 >= polyline->getPosCount())
    return false;
  const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(edgeIndex));
  const EdgeGeo g = geometryOf(*polyline, edge, std::uint32_t(edgeIndex), 1.0f);
  const Vector2 gravity = m_gravityDir;
  const bool atStart = c < 0.0f;
  EdgeCorner corner;
  describeEdgeCorner(polyline, edge, std::uint32_t(edgeIndex), gravity, atStart, corner, 1.0f, c);
  const float a1 = clampedAcos(std::fabs(g.dir.dot(gravity)));
  const float a2 = clampedAcos(std::fabs(gravity.dot(corner.m_adjacentDirection)));
  // The angles are taken to the line of gravity, so an edge along gravity gives 0 and a level one
  // about 1.571. The test is therefore true for edges more than 45 degrees off that line. Exactly
  // one of the two edges must be, so the corner has to join a steep edge with a flat one.
  auto wallLike = [](float a) { return a > 0.7853982f && a < 2.3561945f; };
  if (wallLike(a1) == wallLike(a2)) return false;
  if (corner.m_cornerCos < -1.0f || clampedAcos(corner.m_cornerCos) > 2.3561945f) return false;
  const Vector2 u = unitOf(v);
  // No help while moving against gravity.
  if (u.dot(gravity) < 0.0f) return false;
  // Up to 20 degrees off the line of gravity, the edge is accepted at once, without a look at what
  // lies around its end.
  if (a1 <= 0.34906584f) {
    kind = 1;
    return true;
  }
  // For other edges the move must differ from the edge's line by more than 25 degrees, in either
  // direction.
  if (clampedAcos(std::fabs(u.dot(g.dir))) > 0.43633232f) {
    const float r = getScaledRadius();
    const Vector2 end = c >= 0.0f ? g.start + g.vector : g.start;
    const Vector2 centre = end + leftNormal(g.dir) * r;
    PhysWorld* world = PhysWorld::instance();
    if (world != nullptr && m_actor != nullptr) {
      // A local list is used, so that m_contacts stays intact for the probe that is being handled.
      PhysContactList contacts;
      PhysShapeCircle circle(r);
      world->collideBodies(centre, centre, &circle, kPolylineGroup, contacts, m_actor->getAngle(),
                           m_actor->getPos().z);
      // Slightly less than the radius, so that an edge merely touched at the end is no obstacle;
      // one that reaches into the circle refuses the help, unless its material is not solid.
      const float reach = std::sqrt(std::max(0.0f, r * r - 0.001f));
      for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
        const PhysContact& contact = contacts.m_contacts[i];
        if (contact.m_ownerId == polyline->getHandle().value() && contact.m_edgeIndex == edgeIndex) continue;
        PolyLine* other = nullptr;
        const PolyLineEdge* otherEdge = nullptr;
        resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, other, otherEdge);
        const GameMaterial* material =
            otherEdge != nullptr ? GameMaterial::findMaterial(otherEdge->m_gameMaterial) : nullptr;
        if ((material == nullptr || material->m_solid != 0) && (contact.m_point - centre).length() < reach) {
          return false;
        }
      }
    }
    kind = 0;
    return true;
  }
  return false;
}

// ---- H. the sub-stepped probe against moving polylines ----

void StickToPolylinePhysComponent::movingPolylineProbe(Vector2 from, Vector2& to, bool& blocked,
                                                       Vector2& speed, float angle, float t,
                                                       float extraRadius) {
  // Follows moving polylines through the frame in small steps, with m running from 0 to 1 as the
  // moment within it. One sweep over the whole move first finds out whether such a polyline is met
  // at all.
  const float r = getScaledRadius() + extraRadius;
  m_contacts.clear();
  if (m_collide != 0) {
    sweep(from, to, r, angle);
    updatePassThrough(speed);
  }
  // The step must suit the fastest party: the actor's own move, or the way either end of a touched
  // edge has gone since the previous frame.
  float largest = (to - from).length();
  bool any = false;
  for (std::uint32_t i = 0; i < m_contacts.m_count; ++i) {
    const PhysContact& contact = m_contacts.m_contacts[i];
    if (contact.m_edgeIndex < 0 || (contact.m_ownerId == m_polyline && contact.m_edgeIndex == m_edgeIndex))
      continue;
    PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
    if (polyline == nullptr || !isMovingPolylineThatChanged(*polyline)) continue;
    if (std::uint32_t(contact.m_edgeIndex) + 1 >= polyline->getPosCount()) continue;
    any = true;
    const auto* moving = static_cast<const PhysShapeMovingPolyline*>(polyline->getShape());
    const PolyLine& previous = moving->getPreviousPolyline();
    if (std::uint32_t(contact.m_edgeIndex) + 1 < previous.getPosCount()) {
      const std::uint32_t e = std::uint32_t(contact.m_edgeIndex);
      largest = std::max(largest, (polyline->getPosAt(e) - previous.getPosAt(e)).length());
      largest = std::max(largest, (polyline->getPosAt(e + 1) - previous.getPosAt(e + 1)).length());
    }
  }
  if (!any) {
    // The sweep is done and the pass-through list updated, so contactProbe is told not to repeat
    // them.
    contactProbe(from, to, blocked, speed, angle, t, false, extraRadius);
    return;
  }
  // Aims at 0.1 unit per step, with at most about ten steps. A largest motion of 0.4 gives s =
  // 0.25 and probes at 0, 0.25, 0.5, 0.75 and 1; a motion of 5 would give 0.02, is raised to 0.1
  // and moves 0.5 per step.
  const float s = std::clamp(largest <= 0.1f ? 1.0f : 0.1f / largest, 0.1f, 1.0f);
  Vector2 step = (to - from) * s;
  Vector2 place = from;
  Vector2 lastPlace = from;
  float m = 0.0f;
  blocked = false;
  for (std::uint32_t guard = 0; guard < 64; ++guard) {
    m_contacts.clear();
    // A sweep without length collects what is near the present place; the contacts of moving
    // polylines are measured again below.
    if (m_collide != 0) sweep(place, place, r, angle);
    std::int32_t stick = -1;
    std::int32_t block = -1;
    float blockDistance = 0.0f;
    for (std::uint32_t i = 0; i < m_contacts.m_count; ++i) {
      PhysContact& contact = m_contacts.m_contacts[i];
      if (contact.m_edgeIndex == -1) continue;
      PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
      if (polyline == nullptr || (m_actor != nullptr && polyline->getOwner() == m_actor)) continue;
      if (contact.m_ownerId == m_polyline && contact.m_edgeIndex == m_edgeIndex) continue;
      if (std::uint32_t(contact.m_edgeIndex) + 1 >= polyline->getPosCount()) continue;
      if (isMovingPolylineThatChanged(*polyline)) {
        const std::uint32_t e = std::uint32_t(contact.m_edgeIndex);
        // The edge is taken as it is at moment m, and the contact is rewritten in the list, so the
        // tests and the response below see that state. When the circle does not meet the edge at
        // m, the contact is dropped.
        const EdgeGeo g = geometryOf(*polyline, polyline->getEdgeAt(e), e, m);
        PhysContact hit;
        const Vector2 moved = place - lastPlace;
        if (isMoving(moved)) {
          if (!sweepCircleSegment(lastPlace, unitOf(moved), moved.length(), r, g.start, g.dir, g.length, hit))
            continue;
          contact.m_point = hit.m_point;
          contact.m_center = hit.m_center;
          contact.m_normal = hit.m_normal;
          // A hit found within the sub-step counts as a touch at the start, so the rules for m_t
          // == 0 in canStickToContact and blockResponse apply to it.
          contact.m_t = 0.0f;
        } else {
          if (!circleSegment(place, r, g.start, g.dir, g.length, hit)) continue;
          contact.m_point = hit.m_point;
          contact.m_normal = hit.m_normal;
          contact.m_t = m;
        }
      }
      if (canStickToContact(contact, contact.m_center, speed, m)) {
        // The last contact that can be stuck to wins here, without a comparison of distances as in
        // contactProbe.
        stick = std::int32_t(i);
      } else if (isBlockingContact(contact, unitOf(to - from))) {
        const float d = (contact.m_point - from).lengthSquared();
        if (block < 0 || d < blockDistance) {
          block = std::int32_t(i);
          blockDistance = d;
        }
      }
    }
    if (block >= 0) {
      const PhysContact contact = m_contacts.m_contacts[block];
      bool hitBlock = false;
      blockResponse(contact, place, speed, hitBlock);
      // One blocked sub-step marks the whole move as blocked, even when later ones are free.
      blocked = blocked || hitBlock;
      // The response has changed the speed, so the rest of the way follows the new one: speed 2
      // over t = 0.1 with s = 0.25 gives steps of 0.05.
      step = speed * (s * t);
    } else if (stick >= 0) {
      const PhysContact contact = m_contacts.m_contacts[stick];
      if (PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId))) {
        place = contact.m_center;
        const Vector2 kept = m_speed;
        m_speed = speed;
        computeStickPlacement(polyline, contact.m_edgeIndex, place, angle, m);
        speed = m_speed;
        if (&speed != &m_speed) m_speed = kept;
      }
      step = speed * (s * t);
    }
    // Tested after the probe, so the end of the frame is probed as well before the loop ends.
    if (m >= 1.0f) break;
    m = std::min(1.0f, m + s);
    lastPlace = place;
    PolyLine* current = nullptr;
    const PolyLineEdge* edge = nullptr;
    if (!resolveCurrent(current, edge)) {
      place = place + step;
      continue;
    }
    // The edge has moved on to the new m, so the actor is put on it before m_edgeDir is read for
    // the sign.
    placeOnEdge(current, *edge, std::uint32_t(m_edgeIndex), place, m);
    const float sign = m_edgeDir.dot(speed) > 0.0f ? 1.0f : -1.0f;
    // The walk advances by the full length of the speed, the sign giving its direction along the
    // edge: 0.25 * 0.1 * 2 is 0.05 forward or back.
    m_distance += s * t * speed.length() * sign;
    followMovingPolyline(speed, m);
    // Resolved again, because following the polyline may have changed the edge or ended the
    // contact with it.
    if (resolveCurrent(current, edge)) {
      placeOnEdge(current, *edge, std::uint32_t(m_edgeIndex), place, m);
      if (shouldLeaveEdge(speed, sign, m)) unstickFromEdge(true);
    }
  }
  to = place;
}

}  // namespace ORV
