// The hero's hanging mechanics: the search for a ledge corner or a rope above
// his head, holding on and letting go (the grabbed polyline's owner hears
// both), moving along a rope, and leaving a hang by a jump. While he hangs or
// climbs his physics rests and his actor is placed where his hands hold.

#include "game/hero/Tav_HeroHang.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/events/Tav_HangEvents.h"
#include "game/events/Tav_SwingEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

/// The bodies the hero hangs from and the phantoms ropes carry.
constexpr std::uint32_t kBodyMask = 2;
constexpr std::uint32_t kPhantomMask = 6;

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

/// Edges of a polyline: one fewer than its points unless it closes.
std::int32_t edgeCount(const PolyLine& polyline) {
  // An open line of 5 points has 4 edges and a closed one has 5, the last joining the final point
  // to the first. With no points or a single one, an open line gives 0 instead of a negative
  // count, so validEdge refuses every index on it.
  const std::int32_t points = std::int32_t(polyline.getPosCount());
  return polyline.isLoop() ? points : std::max(points - 1, 0);
}

// Edge indices outlive the geometry they were taken from, since they are kept beside a handle
// between frames; the methods below run this test again before they call getEdgeAt with a stored
// index.
bool validEdge(const PolyLine& polyline, std::int32_t edge) {
  return edge >= 0 && edge < edgeCount(polyline);
}

/// The edge beyond one end of an edge: the next (or the linked polyline's first) past its end,
/// the previous (or the linked polyline's last) before its start.
const PolyLineEdge* neighbourEdge(const PolyLine& polyline, std::int32_t edge, bool atEnd) {
  // A closed line wraps onto itself before its links are looked at. On an open line with edges 0
  // to 3, the neighbour past the end of edge 3 is the linked next line's edge 0, or null when
  // there is no link or the linked line has no edges. Null means the corner is a loose end, and
  // the hang tests refuse it.
  const std::int32_t count = edgeCount(polyline);
  if (atEnd) {
    if (edge + 1 < count) return &polyline.getEdgeAt(std::uint32_t(edge + 1));
    if (polyline.isLoop() && count > 0) return &polyline.getEdgeAt(0);
    if (const PolyLine* next = polyline.getNext(); next != nullptr && edgeCount(*next) > 0)
      return &next->getEdgeAt(0);
    return nullptr;
  }
  if (edge > 0) return &polyline.getEdgeAt(std::uint32_t(edge - 1));
  if (polyline.isLoop() && count > 0) return &polyline.getEdgeAt(std::uint32_t(count - 1));
  if (const PolyLine* previous = polyline.getPrevious(); previous != nullptr && edgeCount(*previous) > 0)
    return &previous->getEdgeAt(std::uint32_t(edgeCount(*previous) - 1));
  return nullptr;
}

/// The angle that turns a shape's up axis against down.
float angleOfUp(Vector2 down) { return std::atan2(down.x, -down.y); }

/// The direction class of a signed direction along a rope (0 for none).
std::int32_t classAlong(float a, bool vertical, Vector2 e, Vector2 g) {
  // The answer depends on which way the edge was drawn. With gravity (0, -1), a rope edge (0, -1)
  // has e.dot(g) = 1, so a positive step is down; the same rope drawn upwards gives -1 and a
  // positive step is up.
  if (a == 0.0f) return Tav_HeroNumbers::kDirNone;
  if (vertical) {
    const bool downIsForward = e.dot(g) > 0.0f;
    return (a > 0.0f) == downIsForward ? Tav_HeroNumbers::kDirDown : Tav_HeroNumbers::kDirUp;
  }
  // The cross product of gravity and edge is positive when the edge runs to his right as gravity
  // sees it: gravity (0, -1) and edge (1, 0) give 1, so forward is right. It follows turned
  // gravity because no world axis is used.
  const bool rightIsForward = g.x * e.y - g.y * e.x > 0.0f;
  return (a > 0.0f) == rightIsForward ? Tav_HeroNumbers::kDirRight : Tav_HeroNumbers::kDirLeft;
}

/// The sign along a rope of a direction class.
float signAlong(std::int32_t k, bool vertical, Vector2 e, Vector2 g) {
  // The reverse of classAlong: it gives the sign that moves the position towards a wanted
  // direction. A class that doesn't fit the rope gives 0, so left or right doesn't climb a
  // vertical rope, and up or down doesn't move him along a sideways one.
  if (vertical) {
    if (k == Tav_HeroNumbers::kDirDown) return e.dot(g) > 0.0f ? 1.0f : -1.0f;
    if (k == Tav_HeroNumbers::kDirUp) return e.dot(g) > 0.0f ? -1.0f : 1.0f;
    return 0.0f;
  }
  const float forward = g.x * e.y - g.y * e.x > 0.0f ? 1.0f : -1.0f;
  if (k == Tav_HeroNumbers::kDirRight) return forward;
  if (k == Tav_HeroNumbers::kDirLeft) return -forward;
  return 0.0f;
}

using Hero = Tav_HeroNumbers;

}  // namespace

// ---- timers and owners ----------------------------------------------------------------

Tav_HeroCarrier::Hold Tav_HeroHang::carrierHold() const {
  // A snapshot of the ledge, actor and rope holds together. The fields are copied as they stand,
  // so the handles tell which hold is in force; ropePosition also carries the ledge corner while
  // he hangs (0 start, 1 end).
  Tav_HeroCarrier::Hold hold;
  hold.ledgePolyline = m_hangPolyline;
  hold.ledgeEdge = m_hangEdge;
  hold.ledgePoint = m_hangRecord.point;
  hold.actor = m_hangActor;
  hold.ropePolyline = m_ropePolyline;
  hold.ropeEdge = m_ropeEdge;
  hold.ropePosition = m_ropePosition;
  return hold;
}

Tav_HeroEffects::Held Tav_HeroHang::heldForEffects() const {
  // what he hangs from, else his rope
  const bool hanging = Tav_HeroNumbers::isSet(m_hangPolyline);
  // The ledge wins if both handles are set, and the edge index is picked by the same test so that
  // it belongs to the polyline returned with it.
  return {hanging ? m_hangPolyline : m_ropePolyline, hanging ? m_hangEdge : m_ropeEdge};
}

// Each clock stops at 0 instead of running below it, because the candidate tests read a value
// above 0 as still locked. The handles of what he last let go of stay set after that; it is the
// clock that makes them count.
void Tav_HeroHang::updateHangTimers(const Tav_HeroStep& step) {
  const float dt = step.dt;
  m_ropeRegrabTime = std::max(0.0f, m_ropeRegrabTime - dt);
  m_hangRegrabTime = std::max(0.0f, m_hangRegrabTime - dt);
  m_hangLeaveLockTime = std::max(0.0f, m_hangLeaveLockTime - dt);
}

void Tav_HeroHang::sendHanging(ObjectHandle polyline, std::int32_t edge, bool grab) const {
  // This form reports his current physics speed. The attach methods can't use it, because
  // restPhysics has already zeroed that speed by the time they tell the owner; they pass the speed
  // they saved.
  sendHanging(polyline, edge, grab, m_rig.physics() != nullptr ? m_rig.physics()->getSpeed() : Vector2());
}

// A polyline that no longer resolves, or has no owner, means there is nobody to tell, and the call
// does nothing. The ratio sent is m_ropePosition, for ledges as well as ropes, so a caller must
// set it for the new hold before sending the grab.
void Tav_HeroHang::sendHanging(ObjectHandle polyline, std::int32_t edge, bool grab, Vector2 speed) const {
  const PolyLine* line = resolvePolylineHandle(polyline);
  Actor* owner = line != nullptr ? line->getOwner() : nullptr;
  if (owner == nullptr || m_rig.actor() == nullptr) return;
  EventHanging event;
  event.setSender(m_rig.actor()->getHandle());
  event.m_actor = m_rig.actor()->getHandle();
  event.m_polyline = polyline.value();
  event.m_edge = edge;
  event.m_speed = speed;
  if (m_rig.physics() != nullptr) event.m_weight = m_rig.physics()->getScaledWeight();
  event.m_side = m_body.isShrunk() ? 0u : 1u;
  event.m_hanging = grab ? 1u : 0u;
  event.m_ratio = m_ropePosition;
  owner->onEvent(&event);
}

// ---- the search ----------------------------------------------------------------------

bool Tav_HeroHang::isShapeBlocked(PhysShape& shape, Vector2 from, Vector2 to, float angle,
                                  ObjectHandle skipPolyline) const {
  // Tells whether solid geometry overlaps the shape. Contacts without an edge, on the skipped
  // polyline or on his own actor don't count, nor do edges whose material sets
  // m_clearancePassThrough. An edge with no material blocks. Without a physics world or an actor
  // the answer is "not blocked".
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_rig.actor() == nullptr) return false;
  PhysContactList contacts;
  world->collideBodies(from, to, &shape, kBodyMask, contacts, angle, m_rig.actor()->getPos().z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_edgeIndex < 0 || contact.m_ownerId == skipPolyline.value()) continue;
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    if (polyline == nullptr || edge == nullptr || polyline->getOwner() == m_rig.actor()) continue;
    const Tav_GameMaterial_Template* material =
        Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
    if (material == nullptr || material->m_clearancePassThrough == 0) return true;
  }
  return false;
}

bool Tav_HeroHang::isCornerHangable(const PolyLine& polyline, std::int32_t edgeIndex, bool atEnd,
                                    Vector2& hangPoint) const {
  // A ledge corner needs a ground edge with a wall edge beyond the chosen end. The cheap shape
  // tests come first and the collision query for room last. hangPoint is filled by that last step,
  // so it means something to the caller when the result is true.
  if (m_rig.physics() == nullptr || !validEdge(polyline, edgeIndex)) return false;
  const PolyLineEdge& edge = polyline.getEdgeAt(std::uint32_t(edgeIndex));
  const PolyLineEdge* beyond = neighbourEdge(polyline, edgeIndex, atEnd);
  if (beyond == nullptr) return false;
  const Vector2 e = edge.m_direction;
  const Vector2 n = beyond->m_direction;
  if (Hero::edgeKind(m_rig.physics()->getEdgeOrientation(e)) != Hero::EdgeKind::Ground ||
      Hero::edgeKind(m_rig.physics()->getEdgeOrientation(n)) != Hero::EdgeKind::Wall)
    return false;
  const Vector2 g = m_gravity.getDir();
  // For an edge running right on flat ground the cross product is 1 and the tilt 0; an edge sloped
  // by 30 degrees gives about 0.866 and a tilt of 30 degrees. The clamp matters because rounding
  // can push the product just past 1, where acos returns NaN and the comparison below would let
  // the corner through.
  const float tilt = std::acos(std::clamp(g.x * e.y - g.y * e.x, -1.0f, 1.0f));
  if (tilt > m_rig.tuning().m_hangCornerMaxAngle) return false;
  // the ledge must turn down into its wall, and not too shallowly
  if (atEnd ? e.x * n.y - e.y * n.x > 0.0f : n.x * e.y - n.y * e.x > 0.0f) return false;
  // For unit directions a dot product above 0.8 means the line bends by less than about 37
  // degrees, too little of a lip to hold.
  if (e.dot(n) > 0.8f) return false;
  return !isHangClearanceBlocked(polyline, edgeIndex, atEnd, hangPoint);
}

bool Tav_HeroHang::isHangClearanceBlocked(const PolyLine& polyline, std::int32_t edgeIndex, bool atEnd,
                                          Vector2& hangPoint) const {
  // An edge or corner that can't be found counts as blocked, so that a failed lookup can't be
  // taken for room to hang. hangPoint is left untouched in those cases.
  if (!validEdge(polyline, edgeIndex)) return true;
  const PolyLineEdge& edge = polyline.getEdgeAt(std::uint32_t(edgeIndex));
  const PolyLineEdge* beyond = neighbourEdge(polyline, edgeIndex, atEnd);
  if (beyond == nullptr) return true;
  const float scale = m_rig.actor() != nullptr ? m_rig.actor()->getScale().x : 1.0f;
  const Vector2 corner = atEnd ? edge.m_pos + edge.m_vector : edge.m_pos;
  // Both vectors point away from the corner, whichever end it is. The wall before a start corner
  // is drawn up towards it, so its direction is reversed to get the way down; the ledge's own
  // direction is reversed for the way out.
  const Vector2 outward = atEnd ? edge.m_direction : edge.m_direction * -1.0f;
  const Vector2 down = atEnd ? beyond->m_direction : beyond->m_direction * -1.0f;
  const Vector2 offset = m_rig.tuning().m_hangCornerOffset;
  // The offset is measured out from the ledge and down the wall, and scaled with him. For an end
  // corner at (10, 5) with outward (1, 0), down (0, -1), an offset of (0.3, 0.5) and scale 1, the
  // point is (10.3, 4.5).
  hangPoint = corner + outward * (offset.x * scale) + down * (offset.y * scale);
  PhysShapeBox& box = m_body.hangClearanceBox();
  // The box is turned to the wall's slope, not to gravity, so that it lies along a leaning wall. A
  // handle of 0 is passed as the polyline to skip, so the ledge's own polyline is tested too.
  return isShapeBlocked(box, hangPoint, hangPoint, angleOfUp(down), ObjectHandle(0u));
}

bool Tav_HeroHang::testHangCornerCandidate(const PolyLine& polyline, std::int32_t edgeIndex, Vector2 probe,
                                           HangRecord& out) const {
  // Runs from cheap refusals to the costly clearance query, and writes to out only after the last
  // test has passed. findHangSpot relies on that: it reuses the same record for each contact until
  // one is accepted.
  if (m_rig.actor() == nullptr || polyline.getOwner() == m_rig.actor() || !validEdge(polyline, edgeIndex))
    return false;
  // Just after letting go he would still be within reach of the same ledge and catch it again in
  // the next search, so that polyline is refused until the clock runs out. Other ledges can be
  // caught meanwhile.
  if (m_hangRegrabTime > 0.0f && polyline.getHandle().value() == m_previousHangPolyline.value()) return false;
  const PolyLineEdge& edge = polyline.getEdgeAt(std::uint32_t(edgeIndex));
  const Tav_GameMaterial_Template* material =
      Tav_GameMaterial_Template::findGameMaterial(edge.m_gameMaterial);
  if (material != nullptr && !material->canHang()) return false;
  // The negated dot product with gravity is his rising speed: a speed of (0, 6) under gravity (0,
  // -1) gives 6, and falling gives a negative number that passes. He can't catch a ledge while
  // shooting up past it, except out of a wall run.
  if (m_modes.get() != Tav_HeroNumbers::kModeWallRun && m_rig.physics() != nullptr &&
      -m_rig.physics()->getSpeed().dot(m_gravity.getDir()) > m_rig.tuning().m_hangMaxRiseSpeed) {
    return false;
  }
  const Vector2 start = edge.m_pos;
  const Vector2 end = edge.m_pos + edge.m_vector;
  // A contact names an edge, not a corner, so the end nearer the probe is the one tried. At equal
  // distance the start is taken.
  const bool atEnd = (end - probe).lengthSquared() < (start - probe).lengthSquared();
  const Vector2 corner = atEnd ? end : start;
  // the corner must lie in the catch box ahead of him and up
  const float scale = m_rig.actor()->getScale().x;
  const float angle = m_rig.actor()->getAngle();
  const Vector2 up(-std::sin(angle), std::cos(angle));
  const Vector2 right(std::cos(angle), std::sin(angle));
  // He reaches the way he faces unless the stick points left or right, which overrides it. This
  // lets him catch a ledge behind him in the air before his body has turned.
  float ahead = m_rig.actor()->isFlipped() ? -1.0f : 1.0f;
  if (m_input.getDirection() == Tav_HeroNumbers::kDirLeft) ahead = -1.0f;
  if (m_input.getDirection() == Tav_HeroNumbers::kDirRight) ahead = 1.0f;
  const Vector2 rel = corner - position2D(*m_rig.actor());
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  // m_hangCatchBoxSide is the centre of the catch box and m_hangCatchBox its half size, both
  // scaled with him. With a centre of 0.5 and a half size of 0.4 ahead, a corner from 0.1 to 0.9
  // in front of him is within reach.
  if (std::fabs(rel.dot(right) * ahead - d.m_hangCatchBoxSide.x * scale) > d.m_hangCatchBox.x * scale)
    return false;
  if (std::fabs(rel.dot(up) - d.m_hangCatchBoxSide.y * scale) > d.m_hangCatchBox.y * scale) return false;
  Vector2 hangPoint;
  if (!isCornerHangable(polyline, edgeIndex, atEnd, hangPoint)) return false;
  out = HangRecord();
  out.point = corner;
  out.polyline = polyline.getHandle();
  out.edge = edgeIndex;
  // startCorner does double duty later: attachHang turns it into the side he faces and into the
  // position 0 or 1 that stands for the corner held.
  out.startCorner = !atEnd;
  out.kind = kHangLedge;
  return true;
}

bool Tav_HeroHang::testHangEdgeCandidate(ObjectHandle polylineHandle, std::int32_t edgeIndex, bool useEnd,
                                         bool offCamera, HangRecord& out) {
  // The caller names the corner here, so the catch box, the rising speed and the regrab delay play
  // no part; the material, the corner's shape and the clearance still do. The record's kind is
  // left at its default.
  if (offCamera) return false;
  const PolyLine* polyline = resolvePolylineHandle(polylineHandle);
  if (polyline == nullptr || !validEdge(*polyline, edgeIndex)) return false;
  const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(edgeIndex));
  const Tav_GameMaterial_Template* material =
      Tav_GameMaterial_Template::findGameMaterial(edge.m_gameMaterial);
  if (material != nullptr && material->m_hangAllowed == 0) return false;
  Vector2 hangPoint;
  if (!isCornerHangable(*polyline, edgeIndex, useEnd, hangPoint)) return false;
  out = HangRecord();
  out.point = useEnd ? edge.m_pos + edge.m_vector : edge.m_pos;
  out.polyline = polylineHandle;
  out.edge = edgeIndex;
  out.startCorner = !useEnd;
  return true;
}

bool Tav_HeroHang::testRopeCandidate(const PolyLine& polyline, std::int32_t edgeIndex, Vector2 probe,
                                     HangRecord& out) const {
  if (m_rig.actor() == nullptr || polyline.getOwner() == m_rig.actor() || !validEdge(polyline, edgeIndex))
    return false;
  const PolyLineEdge& edge = polyline.getEdgeAt(std::uint32_t(edgeIndex));
  // a rope is an edge whose material allows ropes (one without a material is none)
  const Tav_GameMaterial_Template* material =
      Tav_GameMaterial_Template::findGameMaterial(edge.m_gameMaterial);
  // Ropes and ledges exclude each other: an edge that allows ropes but also allows hanging is
  // refused here. A missing material is refused too, the opposite of the ledge test, where an edge
  // without one may be held.
  if (material == nullptr || !material->canGrabRope() || material->m_hangAllowed != 0) return false;
  if (m_ropeRegrabTime > 0.0f && polyline.getHandle().value() == m_previousRope.value()) return false;
  // The limit on rising speed holds for sideways ropes. A vertical rope can be caught at any
  // rising speed, since he can be travelling along it.
  if (material->m_verticalRope == 0 && m_rig.physics() != nullptr &&
      -m_rig.physics()->getSpeed().dot(m_gravity.getDir()) > m_rig.tuning().m_hangMaxRiseSpeed) {
    return false;
  }
  const float length = edge.m_length;
  // Projects the probe onto the edge and keeps the result within it. For an edge from (0, 0) to
  // (4, 0) and a probe at (5, 1), the raw 5 is clamped to 4, the grab point is (4, 0) and the
  // distance compared with the limit is about 1.41. An edge without length gives its start point.
  const float t =
      length <= 0.0f ? 0.0f : std::clamp((probe - edge.m_pos).dot(edge.m_direction), 0.0f, length);
  const Vector2 point = edge.m_pos + edge.m_direction * t;
  if ((point - probe).length() > m_rig.tuning().m_ropeGrabDistance) return false;
  if (isRopeGrabBlocked(point, angleOfUp(m_gravity.getDir()))) return false;
  out = HangRecord();
  out.point = point;
  out.polyline = polyline.getHandle();
  out.edge = edgeIndex;
  // A rope has no corner, so the flag just carries the way he faces now, and attachRope turns it
  // back into the same facing.
  out.startCorner = !m_rig.actor()->isFlipped();
  out.kind = kHangRope;
  return true;
}

bool Tav_HeroHang::isRopeGrabBlocked(Vector2 point, float angle) const {
  const Vector2 half =
      m_rig.tuning().m_ropeGrabBoxSize * (m_rig.actor() != nullptr ? m_rig.actor()->getScale().x : 1.0f);
  PhysShapeBox& box = m_body.ropeGrabBox();
  // The box is centred below the grab point, where his body will hang, not around his hands. The
  // rope held at the moment, if there is one, is skipped so that it can't block a test made while
  // he is on it.
  const Vector2 centre = point + m_gravity.getDir() * half.y;
  return isShapeBlocked(box, centre, centre, angle, m_ropePolyline);
}

bool Tav_HeroHang::findHangSpot(bool offCamera, HangRecord& out) {
  PhysWorld* world = PhysWorld::instance();
  // The search looks at one circle above his head and takes the first contact that passes. Solid
  // bodies are searched before phantoms, so a ledge wins over a rope or an actor when several are
  // in reach.
  if (world == nullptr || m_rig.actor() == nullptr || m_rig.physics() == nullptr) return false;
  if (offCamera) return false;
  const float angle = m_rig.actor()->getAngle();
  const Vector2 up(-std::sin(angle), std::cos(angle));
  // A dot product under 0.5 means his body leans more than 60 degrees from upright, and the probe
  // would be beside him and not above. In a wall-run jump he may be leaning that far, so the test
  // is skipped there.
  if (!m_air.isWallRunJump() && up.dot(m_gravity.getDir() * -1.0f) < 0.5f) return false;
  const float scale = m_rig.actor()->getScale().x;
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  // The probe sits at the height that handsHeight returns, which also sets how far below a hold he
  // is placed. The two have to stay in step, or he would jump up or down on catching something.
  const Vector2 probe =
      position2D(*m_rig.actor()) + up * (d.m_hangProbeHeight * scale - m_rig.physics()->getScaledRadius());
  PhysShapeCircle circle(d.m_hangProbeRadius * scale);
  const float z = m_rig.actor()->getPos().z;
  PhysContactList contacts;
  world->collideBodies(probe, probe, &circle, kBodyMask, contacts, angle, z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_edgeIndex < 0) continue;
    const PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
    if (polyline != nullptr && testHangCornerCandidate(*polyline, contact.m_edgeIndex, probe, out))
      return true;
  }
  // The list is used again for the phantoms, so it is emptied first; contacts left from the solid
  // bodies would otherwise be tried as ropes.
  contacts.clear();
  world->collidePhantoms(probe, probe, &circle, kPhantomMask, contacts, angle, z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_edgeIndex < 0) {
      // a phantom of an actor: something to hang on when it says so
      Actor* actor = resolveActorHandle(ObjectHandle(contact.m_ownerId));
      if (actor != nullptr && actor != m_rig.actor() && testHangActorCandidate(*actor, probe, out))
        return true;
      continue;
    }
    const PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
    if (polyline != nullptr && testRopeCandidate(*polyline, contact.m_edgeIndex, probe, out)) return true;
  }
  return false;
}

// The actor answers through the event with a point and an angle. An answer that isn't marked as
// not flipped is mirrored about the actor's own angle: with the actor at 10 degrees and an answer
// of 30, the result is 2 * 10 - 30 = -10. absolute tells the caller which case it was.
bool Tav_HeroHang::actorSnapPointAndAngle(Actor& actor, Vector2& point, float& angle, bool& absolute) const {
  if (m_rig.actor() == nullptr) return false;
  EventQuerySnapData snap;
  snap.setSender(m_rig.actor()->getHandle());
  actor.onEvent(&snap);
  point = snap.getPosition();
  absolute = snap.isNotFlipped();
  angle = absolute ? snap.getAngle() : normalizeAngle(2.0f * actor.getAngle() - snap.getAngle());
  return true;
}

bool Tav_HeroHang::testHangActorCandidate(Actor& actor, Vector2 probe, HangRecord& out) const {
  if (m_rig.actor() == nullptr || m_rig.physics() == nullptr) return false;
  // The same delay as for ledges, kept by actor. releaseHang stores both the polyline and the
  // actor he held, so one clock serves both tests.
  if (m_hangRegrabTime > 0.0f && actor.getHandle() == m_previousHangActor) return false;
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  if (-m_rig.physics()->getSpeed().dot(m_gravity.getDir()) > d.m_hangMaxRiseSpeed) return false;
  EventInteractionQuery query;
  query.setSender(m_rig.actor()->getHandle());
  actor.onEvent(&query);
  // The actor has to agree to be held: an actor that leaves the query with another answer is
  // passed over, however close it is.
  if (query.m_answer != 4) return false;
  Vector2 point;
  float angle = 0.0f;
  bool absolute = false;
  if (!actorSnapPointAndAngle(actor, point, angle, absolute)) return false;
  // the snap frame: x along the hang angle (reversed for a mirrored answer), y a quarter turn from it
  const Vector2 along(std::cos(angle), std::sin(angle));
  // In a mirrored answer x runs the other way while y keeps its direction, so the offset below
  // lands on the other side of the snap point at the same height.
  const Vector2 x = absolute ? along : along * -1.0f;
  const Vector2 y(-along.y, along.x);
  const float scale = m_rig.actor()->getScale().x;
  if ((point - probe).length() > d.m_actorHangReach * scale) return false;
  const Vector2 body = point - (x * d.m_actorHangOffset.x + y * d.m_actorHangOffset.y) * scale;
  PhysShapeBox& box = m_body.actorHangClearanceBox();
  // The room for his body is tested at the place he would take, before the hold is recorded. atan2
  // of x gives the frame's angle, which for a mirrored answer is half a turn from the hang angle.
  if (isShapeBlocked(box, body, body, std::atan2(x.y, x.x), ObjectHandle(0u))) return false;
  out = HangRecord();
  out.point = point;
  out.actor = actor.getHandle();
  // attachHang reads this as facing right, so an unmirrored answer faces him right and a mirrored
  // one left.
  out.startCorner = absolute;
  out.kind = kHangLedge;
  out.characterHang = kCoopOnCharacter;
  return true;
}

Tav_HeroStateId Tav_HeroHang::startHang(const HangRecord& record) {
  // This just stores what was found and names the state to enter. Nothing is held and no owner is
  // told until attachHang or attachRope runs with a record.
  m_hangRecord = record;
  return record.kind == kHangRope ? Tav_HeroStateId::Climbing : Tav_HeroStateId::Hanging;
}

// ---- holding on and letting go -----------------------------------------------------------

Vector2 Tav_HeroHang::restPhysics() {
  // The speed has to be read before it is zeroed, since the caller needs it for the grab event.
  // Physics stays disabled from here until releaseHang, releaseRope or detachFromSwing turns it on
  // again, so a hold must end through one of them.
  const Vector2 previousSpeed = m_rig.physics() != nullptr ? m_rig.physics()->getSpeed() : Vector2();
  if (m_rig.physics() != nullptr) {
    m_rig.physics()->setSpeed(Vector2());
    m_rig.physics()->setForce(Vector2());
    m_rig.physics()->resetMotionHistory();
    m_rig.physics()->setDisabled(true);
  }
  return previousSpeed;
}

void Tav_HeroHang::attachHang(const HangRecord& record) {
  // the ledge's owner feels the speed he caught it with, not the stop that follows
  const Vector2 previousSpeed = restPhysics();
  // While he lowers himself from standing he keeps his facing; in other states a start corner has
  // him face right, towards the ledge, and an end corner left.
  if (!m_rig.inState(Tav_HeroStateId::IdleToHang))
    m_ground.faceDirection(record.startCorner ? Tav_HeroNumbers::kDirRight : Tav_HeroNumbers::kDirLeft);
  m_hangEdge = record.edge;
  // For a ledge the rope position holds just the corner: 0 for the start, 1 for the end. Later
  // methods test it against 0.5. It is set before sendHanging, which reports it to the owner.
  m_ropePosition = record.startCorner ? 0.0f : 1.0f;
  m_ground.getRunPush() = Vector2();
  // For the next 0.1 seconds followHangPoint draws him to the hold instead of placing him there at
  // once.
  m_hangBlendRemaining = 0.1f;
  if (Tav_HeroNumbers::isSet(record.polyline)) {
    m_hangPolyline = record.polyline;
    m_hangActor = ObjectHandle(0u);
    sendHanging(m_hangPolyline, m_hangEdge, true, previousSpeed);
  } else if (Actor* held = resolveActorHandle(record.actor); held != nullptr && m_rig.actor() != nullptr) {
    // he rides along with what he hangs on, and it hears that he holds it
    m_hangActor = record.actor;
    held->getAttachedList().attach(m_rig.actor()->getHandle());
    Tav_EventHangOnCharacter hangOn;
    hangOn.setSender(m_rig.actor()->getHandle());
    hangOn.m_hanging = 1;
    held->onEvent(&hangOn);
  }
  m_coopHangState = record.characterHang;
  m_effects.playHangFx();
}

void Tav_HeroHang::attachRope(const HangRecord& record) {
  const Vector2 previousSpeed = restPhysics();
  m_ground.faceDirection(record.startCorner ? Tav_HeroNumbers::kDirRight : Tav_HeroNumbers::kDirLeft);
  const PolyLine* polyline = resolvePolylineHandle(record.polyline);
  m_ropePosition = 0.0f;
  // The flags and the position start from plain values, so that nothing of the previous rope is
  // left when the new edge can't be resolved or has no material.
  m_ropeVertical = m_ropeSlide = m_ropeThirdFlag = false;
  Vector2 e;
  if (polyline != nullptr && validEdge(*polyline, record.edge)) {
    const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(record.edge));
    e = edge.m_direction;
    // The position is a fraction of the edge, not a distance: a grab 1 unit along an edge of
    // length 4 gives 0.25. An edge without length would divide by zero and keeps 0.
    if (edge.m_length > 0.0f)
      m_ropePosition = std::clamp((record.point - edge.m_pos).dot(e) / edge.m_length, 0.0f, 1.0f);
    if (const Tav_GameMaterial_Template* material =
            Tav_GameMaterial_Template::findGameMaterial(edge.m_gameMaterial)) {
      m_ropeVertical = material->m_verticalRope != 0;
      m_ropeSlide = material->m_slidingRope != 0;
      m_ropeThirdFlag = material->m_secondRopeFlag != 0;
    }
  }
  m_ropePolyline = record.polyline;
  m_ropeEdge = record.edge;
  m_hangStance = m_ropeVertical ? 0u : 1u;
  m_ropeJustAttached = true;
  m_ropeAtEnd = m_ropeDropAllowed = m_ropeDownReleased = false;
  // -1 stands for "no place of his own on this rope"; queryRopeConstraint sets it afresh at each
  // climbing update.
  m_ropeConstraintEdge = -1;
  m_ropeConstraintPosition = 0.0f;
  m_ropeLowEndReached = false;
  m_lastRopeDirection = 0.0f;
  // The part of his speed that ran along the edge becomes the climb speed, so a fall beside a rope
  // drawn downwards goes on as a slide. With gravity (0, -1), a speed of (2, -5) and an edge (0,
  // -1) it starts at 5; on a rope drawn to the side (1, 0) it would be 2.
  m_ropeClimbSpeed = previousSpeed.dot(e);
  m_hangBlendRemaining = 0.1f;
  // the rope feels the speed he caught it with
  sendHanging(m_ropePolyline, m_ropeEdge, true, previousSpeed);
  m_modeChanges.changeMode(Tav_HeroNumbers::kModeRope);
  m_effects.playHangFx();
}

void Tav_HeroHang::releaseHang() {
  // Leaves at once when nothing is held, so it can be called again without restarting the regrab
  // delay or wiping the memory of the last hold. The mode change and releaseAllAttachments both
  // count on this.
  if (!Tav_HeroNumbers::isSet(m_hangPolyline) && !Tav_HeroNumbers::isSet(m_hangActor)) return;
  // The owner is told while the handle and edge are still set, since both go into the event.
  if (Tav_HeroNumbers::isSet(m_hangPolyline)) sendHanging(m_hangPolyline, m_hangEdge, false);
  if (Tav_HeroNumbers::isSet(m_hangActor) && m_rig.actor() != nullptr) {
    if (Actor* held = resolveActorHandle(m_hangActor)) {
      Tav_EventHangOnCharacter letGo;
      letGo.setSender(m_rig.actor()->getHandle());
      letGo.m_hanging = 0;
      held->onEvent(&letGo);
    }
    m_rig.actor()->getAttachedList().detachFromParent();
    // he no longer hangs on anyone: a partner on him stays, his own hold ends
    if (m_coopHangState == kCoopBoth) m_coopHangState = kCoopPartnerOnHim;
    if (m_coopHangState == kCoopOnCharacter) m_coopHangState = kCoopNone;
  }
  m_hangRegrabTime = m_rig.tuning().m_hangRegrabDelay;
  // What he held is remembered before the handles are cleared; the search compares candidates with
  // these two for as long as the regrab delay runs.
  m_previousHangPolyline = m_hangPolyline;
  m_previousHangActor = m_hangActor;
  m_hangPolyline = ObjectHandle(0u);
  m_hangActor = ObjectHandle(0u);
  m_coopPartner = ObjectHandle(0u);
  m_hangEdge = -1;
  if (m_rig.physics() != nullptr && m_rig.physics()->isDisabled()) m_rig.physics()->setDisabled(false);
}

void Tav_HeroHang::onModeChanged(std::int32_t previous, std::int32_t /*mode*/) {
  // Leaving a hanging or rope mode lets go of the hold, so code that merely changes the mode can't
  // leave him attached with his physics switched off.
  if (previous == Tav_HeroNumbers::kModeHanging) releaseHang();
  if (previous == Tav_HeroNumbers::kModeRope) releaseRope();
}

void Tav_HeroHang::releaseRope() {
  // The handle doubles as a guard against running twice. It is cleared before the mode change
  // below, so if that change comes back through onModeChanged, the second call ends here and the
  // owner isn't told twice.
  if (!Tav_HeroNumbers::isSet(m_ropePolyline)) return;
  sendHanging(m_ropePolyline, m_ropeEdge, false);
  m_ropeRegrabTime = m_rig.tuning().m_ropeRegrabDelay;
  m_previousRope = m_ropePolyline;
  m_ropePolyline = ObjectHandle(0u);
  m_ropeEdge = -1;
  m_hangStance = 1;
  m_modeChanges.changeMode(Tav_HeroNumbers::kModeNormal);
  if (m_rig.physics() != nullptr && m_rig.physics()->isDisabled()) m_rig.physics()->setDisabled(false);
}

void Tav_HeroHang::detachFromSwing() {
  if (!Tav_HeroNumbers::isSet(m_swingActor)) return;
  // His physics is running again before the swing hears of the detach, so a speed the swing may
  // give him in reply meets an enabled body.
  if (m_rig.physics() != nullptr && m_rig.physics()->isDisabled()) m_rig.physics()->setDisabled(false);
  if (Actor* swing = resolveActorHandle(m_swingActor); swing != nullptr && m_rig.actor() != nullptr) {
    Tav_EventSwingDetach detach;
    detach.setSender(m_rig.actor()->getHandle());
    swing->onEvent(&detach);
  }
  m_swingActor = ObjectHandle(0u);
}

void Tav_HeroHang::releaseAllAttachments() {
  // This is worked out first because the three releases below clear the very handles it looks at.
  const bool held = Tav_HeroNumbers::isSet(m_hangPolyline) || Tav_HeroNumbers::isSet(m_hangActor) ||
                    Tav_HeroNumbers::isSet(m_ropePolyline) || Tav_HeroNumbers::isSet(m_swingActor);
  releaseHang();
  releaseRope();
  detachFromSwing();
  // The mode can still be one of these when no handle was set, for instance after the hold itself
  // had gone, and then no release has changed it.
  if (m_modes.get() == Tav_HeroNumbers::kModeHanging || m_modes.get() == Tav_HeroNumbers::kModeRope ||
      m_modes.get() == Tav_HeroNumbers::kModeSwing)
    m_modeChanges.changeMode(Tav_HeroNumbers::kModeNormal);
  // only what he held lets go of him: a hero standing on the ground stays on it
  if (held && m_rig.physics() != nullptr) m_rig.physics()->unstickFromEdge(false);
}

// ---- the hang ------------------------------------------------------------------------

bool Tav_HeroHang::getHangPointAndAngle(Vector2& point, float& angle) const {
  // An actor he holds comes before a polyline. For a ledge, the angle is written when there is a
  // wall edge beyond the corner; without one the caller's value stays, so callers must set it to
  // something usable beforehand.
  if (Tav_HeroNumbers::isSet(m_hangActor)) {
    Actor* held = resolveActorHandle(m_hangActor);
    bool absolute = false;
    return held != nullptr && actorSnapPointAndAngle(*held, point, angle, absolute);
  }
  const PolyLine* polyline = resolvePolylineHandle(m_hangPolyline);
  if (polyline == nullptr || !validEdge(*polyline, m_hangEdge)) return false;
  const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(m_hangEdge));
  const bool atEnd = m_ropePosition >= 0.5f;
  point = atEnd ? edge.m_pos + edge.m_vector : edge.m_pos;
  if (const PolyLineEdge* wall = neighbourEdge(*polyline, m_hangEdge, atEnd)) {
    // The wall's way down gives the angle: a vertical wall gives 0 with gravity straight down, and
    // a leaning wall tilts him along with it.
    angle = angleOfUp(atEnd ? wall->m_direction : wall->m_direction * -1.0f);
  }
  return true;
}

float Tav_HeroHang::handsHeight() const {
  const float scale = m_rig.actor() != nullptr ? m_rig.actor()->getScale().x : 1.0f;
  const float radius = m_rig.physics() != nullptr ? m_rig.physics()->getScaledRadius() : 0.0f;
  return m_rig.tuning().m_hangProbeHeight * scale - radius;
}

Vector2 Tav_HeroHang::hangActorPosition(Vector2 point, float angle) const {
  const float scale = m_rig.actor() != nullptr ? m_rig.actor()->getScale().x : 1.0f;
  const Vector2 up(-std::sin(angle), std::cos(angle));
  const Vector2 right(std::cos(angle), std::sin(angle));
  // out from the wall below the corner: left of a ledge's start corner, right of its end corner (while
  // he lowers himself from standing he does not face it yet)
  float facing = m_rig.actor() != nullptr && m_rig.actor()->isFlipped() ? -1.0f : 1.0f;
  // On a ledge the corner decides the side and not his facing. For a start corner at (10, 5),
  // angle 0, offset 0.3, scale 1 and a hands height of 1.2, he is placed at (9.7, 3.8), left of
  // the ledge and below it.
  if (Tav_HeroNumbers::isSet(m_hangPolyline)) facing = m_ropePosition < 0.5f ? 1.0f : -1.0f;
  // under an actor he holds on straight below its snap point
  if (Tav_HeroNumbers::isSet(m_hangActor)) return point - up * handsHeight();
  // his hands where the hang probe reaches
  return point - right * (facing * m_rig.tuning().m_hangCornerOffset.x * scale) - up * handsHeight();
}

void Tav_HeroHang::followHangPoint(float dt, float blend, float angle) {
  if (m_rig.actor() == nullptr) return;
  Vector2 point;
  float hangAngle = angle;
  // When the hold can't be resolved he is left where he is for this frame. Whether the hang should
  // end is a separate question, answered by isHangValid.
  if (!getHangPointAndAngle(point, hangAngle)) return;
  const Vector2 target = hangActorPosition(point, hangAngle);
  const Vector2 at = position2D(*m_rig.actor());
  Vector2 next = target;
  // Taking dt out of the time left moves him evenly: with 0.1 seconds left and steps of 0.02 he
  // covers 1/5 of the way, then 1/4 of the rest, then 1/3. The target is taken afresh each time,
  // so a moving ledge is still met at the end. blend acts as a switch here, not as an amount.
  if (m_hangBlendRemaining > dt && blend > 0.0f) {
    next = at + (target - at) * (dt / m_hangBlendRemaining);
    m_hangBlendRemaining -= dt;
  } else {
    m_hangBlendRemaining = 0.0f;
  }
  m_rig.actor()->setPositionAndAngleFrom(Vector3(next.x, next.y, m_rig.actor()->getPos().z), angle,
                                         m_rig.component());
}

bool Tav_HeroHang::isHangValid() const {
  // A held actor is valid for as long as it resolves. For a ledge the space is checked again,
  // because something may have moved into it since he caught it.
  if (Tav_HeroNumbers::isSet(m_hangActor)) return resolveActorHandle(m_hangActor) != nullptr;
  const PolyLine* polyline = resolvePolylineHandle(m_hangPolyline);
  if (polyline == nullptr || !validEdge(*polyline, m_hangEdge)) return false;
  // the corner's shape is the hanging state's to judge; here only the room he hangs in
  Vector2 hangPoint;
  return !isHangClearanceBlocked(*polyline, m_hangEdge, m_ropePosition >= 0.5f, hangPoint);
}

std::int32_t Tav_HeroHang::hangCornerOutcome() const {
  PolyLine* polyline = resolvePolylineHandle(m_hangPolyline);
  if (polyline == nullptr || !validEdge(*polyline, m_hangEdge) || m_rig.physics() == nullptr)
    return kCornerLost;
  const bool atEnd = m_ropePosition >= 0.5f;
  PolyLine* nextPolyline = nullptr;
  std::int32_t nextEdge = -1;
  // This lookup also gives the neighbouring polyline and edge index, where neighbourEdge gives
  // just the edge. Without a neighbour the corner is lost.
  if (!adjacentPolylineEdge(polyline, std::uint32_t(m_hangEdge), atEnd, nextPolyline, nextEdge) ||
      nextPolyline == nullptr) {
    return kCornerLost;
  }
  const Vector2 e = polyline->getEdgeAt(std::uint32_t(m_hangEdge)).m_direction;
  const Hero::EdgeKind beyond = Hero::edgeKind(
      m_rig.physics()->getEdgeOrientation(nextPolyline->getEdgeAt(std::uint32_t(nextEdge)).m_direction));
  const Vector2 g = m_gravity.getDir();
  const float tilt = std::acos(std::clamp(g.x * e.y - g.y * e.x, -1.0f, 1.0f));
  // The shape is judged against the present gravity and geometry, so a ledge that turns under him
  // can change its answer. Holding needs the same edge kinds and greatest tilt as
  // isCornerHangable; the convexity, bend and room are not tested here.
  if (Hero::edgeKind(m_rig.physics()->getEdgeOrientation(e)) == Hero::EdgeKind::Ground &&
      beyond == Hero::EdgeKind::Wall && tilt <= m_rig.tuning().m_hangCornerMaxAngle)
    return kCornerHolds;
  // the wall below him turned into ground he can stand on
  return beyond == Hero::EdgeKind::Ground ? kCornerStandable : kCornerLost;
}

bool Tav_HeroHang::findWallBelow() {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_rig.actor() == nullptr || m_rig.physics() == nullptr) return false;
  const float side = m_rig.actor()->isFlipped() ? -1.0f : 1.0f;
  // The circle is as large as his body and sits 0.2 to the side he faces, so it overlaps a wall he
  // is touching or almost touching.
  const Vector2 centre = position2D(*m_rig.actor()) + m_gravity.getSideAxis() * (0.2f * side);
  PhysShapeCircle circle(m_rig.physics()->getScaledRadius());
  PhysContactList contacts;
  world->collideBodies(centre, centre, &circle, kBodyMask, contacts, m_rig.actor()->getAngle(),
                       m_rig.actor()->getPos().z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    if (polyline == nullptr || edge == nullptr) continue;
    // The first contact that resolves decides: if the air moves refuse that wall the search ends,
    // and later contacts aren't tried. An accepted wall is handed to them as his wall-slide edge,
    // so a true result also changes their state.
    if (!m_air.isWallEdgeUsable(polyline->getHandle(), contact.m_edgeIndex, false)) return false;
    m_air.setWallSlideEdge(polyline->getHandle(), contact.m_edgeIndex);
    return true;
  }
  return false;
}

bool Tav_HeroHang::isHangTopBlocked() const {
  PhysWorld* world = PhysWorld::instance();
  const PolyLine* polyline = resolvePolylineHandle(m_hangPolyline);
  if (world == nullptr || m_rig.actor() == nullptr || m_rig.physics() == nullptr || polyline == nullptr ||
      !validEdge(*polyline, m_hangEdge)) {
    return false;
  }
  const PolyLineEdge& edge = polyline->getEdgeAt(std::uint32_t(m_hangEdge));
  const bool atEnd = m_ropePosition >= 0.5f;
  const Vector2 corner = atEnd ? edge.m_pos + edge.m_vector : edge.m_pos;
  // Points from the corner back over the ledge: along the edge from its start, against it from its
  // end.
  const Vector2 inward = atEnd ? edge.m_direction * -1.0f : edge.m_direction;
  const float radius = m_rig.physics()->getScaledRadius();
  // Places his body circle where he would stand after climbing up, just inside the corner and
  // raised by 0.01. For an end corner at (0, 0) on edge (1, 0) with radius 0.5 the centre is
  // (-0.5, 0.51).
  const Vector2 centre = corner + inward * radius - m_gravity.getDir() * (radius + 0.01f);
  PhysShapeCircle circle(radius);
  PhysContactList contacts;
  world->collideBodies(centre, centre, &circle, kBodyMask, contacts, 0.0f, m_rig.actor()->getPos().z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    // The ledge's own surface is radius + 0.01 from the centre, outside the limit of radius -
    // 0.001, so standing on it isn't counted as blocked. Geometry that reaches deeper into the
    // circle is.
    if ((contacts.m_contacts[i].m_point - centre).length() < radius - 0.001f) return true;
  }
  return false;
}

Tav_HeroStateId Tav_HeroHang::startHangJump() {
  Tav_HeroStateId target = Tav_HeroStateId::Jump;
  // He leaves a hero he holds by a plain jump, and this branch returns before the ledge's angle
  // tests. The held hero is asked first what he holds himself, while the handle to him is still
  // set.
  if (isOnCharacter()) {
    // off a hero he hangs on: he lets go of him, and what that hero holds may not be caught again at once
    Actor* held = resolveActorHandle(m_hangActor);
    if (held != nullptr && m_rig.actor() != nullptr) {
      Tav_EventQueryHangInfo info;
      info.setSender(m_rig.actor()->getHandle());
      held->onEvent(&info);
      if (Tav_HeroNumbers::isSet(info.m_target)) {
        // Letting go has to come before the lines below: releaseHang starts the regrab clock but
        // also stores his own hold as the previous one. The held hero's polyline is then written
        // over that, so the running clock guards against the ledge that hero hangs from.
        releaseHang();
        m_ropePosition = info.m_edgePosition;
        if (info.m_onRope != 0) {
          m_previousRope = info.m_target;
          m_ropeRegrabTime = m_rig.tuning().m_ropeRegrabDelay;
        } else {
          m_previousHangPolyline = info.m_target;
        }
      }
    }
    const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
    m_air.setJumpProfile(d.m_jumpProfileHangScaleX, d.m_jumpProfileHangScaleY,
                         m_input.getMoveInput().x < 0.0f ? d.m_jumpProfileHangExtra : 0.0f);
    m_modeChanges.changeMode(Tav_HeroNumbers::kModeNormal);
    return target;
  }
  if (m_coopHangState == kCoopPartnerOnHim && m_rig.actor() != nullptr) {
    // the partner hanging on him is sent off with him
    if (Actor* partner = resolveActorHandle(m_coopPartner)) {
      Tav_EventHangCoopJump coopJump;
      coopJump.setSender(m_rig.actor()->getHandle());
      partner->onEvent(&coopJump);
    }
  }
  if (Tav_HeroNumbers::isSet(m_hangPolyline) || Tav_HeroNumbers::isSet(m_hangActor)) {
    Vector2 point;
    float hangAngle = 0.0f;
    getHangPointAndAngle(point, hangAngle);
    const float gravityAngle = angleOfUp(m_gravity.getDir());
    // The turn from the hang angle to upright, with its sign swapped when he is flipped. Hanging
    // at 20 degrees under plain gravity gives -20, which starts HangToJump; flipped, the same wall
    // gives 20 and a plain jump. It is worked out before he may be turned round below, so it uses
    // the side he hung on.
    float t = angleDelta(hangAngle, gravityAngle);
    if (m_rig.actor() != nullptr && m_rig.actor()->isFlipped()) t = -t;
    // pushing away from the wall turns him round
    if (m_input.getMoveInput().x < 0.0f && m_rig.actor() != nullptr)
      m_ground.faceDirection(m_rig.actor()->isFlipped() ? Tav_HeroNumbers::kDirRight
                                                        : Tav_HeroNumbers::kDirLeft);
    if (t < 0.0f) target = Tav_HeroStateId::HangToJump;
    // the hang jump: pushing away from the wall sends him off to that side
    const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
    m_air.setJumpProfile(d.m_jumpProfileHangScaleX, d.m_jumpProfileHangScaleY,
                         m_input.getMoveInput().x < 0.0f ? d.m_jumpProfileHangExtra : 0.0f);
    m_hangJump = HangJump();
    m_hangJump.pending = true;
    // The away side comes from the corner and not from his facing, which may just have changed:
    // left of a start corner, right of an end corner.
    m_hangJump.awaySide = m_ropePosition < 0.5f ? Tav_HeroNumbers::kDirLeft : Tav_HeroNumbers::kDirRight;
  }
  // the hang-to-jump turn still holds on; a plain jump lets go first
  if (target == Tav_HeroStateId::Jump) m_modeChanges.changeMode(Tav_HeroNumbers::kModeNormal);
  return target;
}

// ---- ropes ---------------------------------------------------------------------------

bool Tav_HeroHang::getRopeEdge(const PolyLine*& polyline, const PolyLineEdge*& edge) const {
  polyline = resolvePolylineHandle(m_ropePolyline);
  edge = polyline != nullptr && validEdge(*polyline, m_ropeEdge)
             ? &polyline->getEdgeAt(std::uint32_t(m_ropeEdge))
             : nullptr;
  return polyline != nullptr && edge != nullptr;
}

void Tav_HeroHang::updateRopeClimbing(float dt) {
  const PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (!getRopeEdge(polyline, edge) || m_rig.actor() == nullptr) return;
  m_input.getMoveInput() = Vector2();
  // The order matters from here: the rope's owner is asked for his place before climbStep uses it,
  // he is turned before his body is placed by his angle, and his sideways push goes out with the
  // position he had before climbing on.
  queryRopeConstraint(*polyline);
  rotateToGravity(dt);
  pushRope(*polyline);
  climbStep(*polyline, dt);
  // climbStep may have carried him onto another edge, so the edge pointer is fetched again; the
  // old one with the new position would put his hands on the wrong part of the rope.
  if (!getRopeEdge(polyline, edge)) return;
  updateRopeReach(*polyline);
  // his hands on the rope, his body hanging below them as far as he has turned upright
  const Vector2 point = edge->m_pos + edge->m_vector * m_ropePosition;
  const float angle = m_rig.actor()->getAngle();
  const Vector2 up(-std::sin(angle), std::cos(angle));
  // His hands stay on the rope and the body is worked out from them along his own up axis, so
  // while rotateToGravity is still turning him he swings about his hands, not his middle.
  const Vector2 target = point - up * handsHeight();
  const Vector2 at = position2D(*m_rig.actor());
  Vector2 next = target;
  // The same even approach as in followHangPoint, on the same clock, which attachRope set to 0.1
  // seconds.
  if (m_hangBlendRemaining > dt) {
    next = at + (target - at) * (dt / m_hangBlendRemaining);
    m_hangBlendRemaining -= dt;
  } else {
    m_hangBlendRemaining = 0.0f;
  }
  m_rig.actor()->setPositionAndAngleFrom(Vector3(next.x, next.y, m_rig.actor()->getPos().z), angle,
                                         m_rig.component());
  const PolyLine* rope = nullptr;
  const PolyLineEdge* ropeEdge = nullptr;
  m_effects.updateLianaSlideFx(m_ropeSlide && getRopeEdge(rope, ropeEdge) ? ropeEdge : nullptr,
                               m_ropePosition);
}

void Tav_HeroHang::rotateToGravity(float dt) {
  // Without gravity there is no upright to turn to, and he keeps his angle.
  if (m_rig.actor() == nullptr || (m_gravity.getDir().x == 0.0f && m_gravity.getDir().y == 0.0f)) return;
  const float target = m_gravity.getAngle();
  const float turn = angleDelta(m_rig.actor()->getAngle(), target);
  if (turn == 0.0f) return;
  const float step = m_rig.tuning().m_climbRotateRate * dt;
  // A last turn smaller than the step lands exactly on the target, so he doesn't swing back and
  // forth across it. At a rate of 3 and a dt of 0.02 the step is 0.06, and a turn of 0.05 left
  // over is finished at once.
  m_rig.actor()->setAngle(std::fabs(turn) < step ? target
                                                 : m_rig.actor()->getAngle() + (turn > 0.0f ? step : -step));
}

void Tav_HeroHang::queryRopeConstraint(const PolyLine& polyline) {
  // Cleared first at each update, so an owner that stops giving him a place frees him on the next
  // one.
  m_ropeConstraintEdge = -1;
  m_ropeConstraintPosition = 0.0f;
  Actor* owner = polyline.getOwner();
  if (!m_ropeVertical || owner == nullptr || m_rig.actor() == nullptr) return;
  // a swinging rope keeps each hanger at a place of its own
  EventGetPolylineConstrainedPosition query;
  query.setSender(m_rig.actor()->getHandle());
  query.m_word0 = polyline.getHandle().value();
  // The query starts with edge -1, so an owner that doesn't fill it in leaves "no place". An edge
  // index outside the polyline is treated the same way.
  query.m_edge = -1;
  query.m_ratio = 0.0f;
  owner->onEvent(&query);
  if (query.m_edge < 0 || !validEdge(polyline, query.m_edge)) return;
  m_ropeConstraintEdge = query.m_edge;
  m_ropeConstraintPosition = std::clamp(query.m_ratio, 0.0f, 1.0f);
}

void Tav_HeroHang::pushRope(const PolyLine& polyline) {
  Actor* owner = polyline.getOwner();
  if (!m_ropeVertical || owner == nullptr || m_rig.actor() == nullptr) return;
  if (m_input.getDirection() != Tav_HeroNumbers::kDirLeft &&
      m_input.getDirection() != Tav_HeroNumbers::kDirRight)
    return;
  const std::int32_t facing =
      m_rig.actor()->isFlipped() ? Tav_HeroNumbers::kDirLeft : Tav_HeroNumbers::kDirRight;
  // The move input is relative to his facing: 1 pushes the way he looks, -1 the other way. It is
  // set before the partner test, so it still shows the stick when no impulse is sent.
  m_input.moveInput().x = m_input.getDirection() == facing ? 1.0f : -1.0f;
  if (m_coopHangState == kCoopPartnerOnHim) return;
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  // The push grows with how far the stick is tilted, and a shrunk hero uses a strength of his own.
  // With a strength of 10, a stick half tilted pushes with 5.
  const float p =
      m_input.getRaw().length() * (m_body.isShrunk() ? d.m_ropeSwingPushShrunk : d.m_ropeSwingPush);
  if (p == 0.0f) return;
  // The sideways axis is gravity turned a quarter: gravity (0, -1) gives (1, 0), so right stays
  // his right when gravity is turned.
  const Vector2 right(-m_gravity.getDir().y, m_gravity.getDir().x);
  EventRopeSwingImpulse push;
  push.setSender(m_rig.actor()->getHandle());
  push.m_polyline = polyline.getHandle().value();
  push.m_edge = m_ropeEdge;
  push.m_ratio = m_ropePosition;
  push.m_weight = m_rig.physics() != nullptr ? m_rig.physics()->getScaledWeight() : 0.0f;
  push.m_impulse = right * (m_input.getDirection() == Tav_HeroNumbers::kDirRight ? p : -p);
  push.m_side = std::uint32_t(m_body.compareScaleToInitial());
  owner->onEvent(&push);
}

void Tav_HeroHang::sendRopeSwingImpulse() {
  const PolyLine* polyline = resolvePolylineHandle(m_ropePolyline);
  Actor* owner = polyline != nullptr ? polyline->getOwner() : nullptr;
  // Needs a rope that still resolves, its owner and a valid edge, and otherwise does nothing.
  // Unlike pushRope it doesn't look at the stick: the strength comes from the tuning alone.
  if (owner == nullptr || m_rig.actor() == nullptr || !validEdge(*polyline, m_ropeEdge)) return;
  const float angle = m_rig.actor()->getAngle();
  const float mirror = m_rig.actor()->isFlipped() ? -1.0f : 1.0f;
  EventRopeSwingImpulse swing;
  swing.setSender(m_rig.actor()->getHandle());
  swing.m_polyline = polyline->getHandle().value();
  swing.m_edge = m_ropeEdge;
  swing.m_ratio = m_ropePosition;
  swing.m_weight = m_rig.physics() != nullptr ? m_rig.physics()->getScaledWeight() : 0.0f;
  swing.m_impulse = Vector2(std::sin(angle) * mirror, std::cos(angle)) * m_rig.tuning().m_ropeSwingImpulse;
  swing.m_side = m_body.isShrunk() ? 0u : 1u;
  owner->onEvent(&swing);
}

void Tav_HeroHang::updateRopeReach(const PolyLine& polyline) {
  if (!m_ropeVertical) {
    // A sideways rope has no low end to climb towards, so the flag is simply set.
    m_ropeLowEndReached = true;
    return;
  }
  const float limit = m_rig.tuning().m_ropeReachLimit;
  // the rest of his edge, the edges after it, and on into the polylines linked after it
  float below = (1.0f - m_ropePosition) * polyline.getEdgeAt(std::uint32_t(m_ropeEdge)).m_length;
  std::int32_t from = m_ropeEdge + 1;
  const PolyLine* line = &polyline;
  // Adds up lengths until they pass the limit. With a limit of 1, a position of 0.75 on an edge of
  // length 2 leaves 0.5; a following edge of length 3 makes 3.5, so the low end is not in reach.
  // Linked lines can form a ring, so the walk stops on coming back to the first line, and after
  // 256 links in any case.
  for (int links = 0; line != nullptr && below <= limit && links < 256; ++links) {
    for (std::int32_t i = from; i < edgeCount(*line) && below <= limit; ++i)
      below += line->getEdgeAt(std::uint32_t(i)).m_length;
    line = line->getNext();
    from = 0;
    if (line == &polyline) break;
  }
  m_ropeLowEndReached = below <= limit;
}

void Tav_HeroHang::climbStep(const PolyLine& polyline, float dt) {
  const Tav_PlayerControllerComponent_Template& d = m_rig.tuning();
  // Turns the stick, a sliding rope or the place set by the owner into one move along the rope.
  // Here a is the sign along the edge, k the direction class, s the strength, v the climb speed
  // kept between frames, w this step's speed and u the new position as a fraction of the edge.
  const PolyLineEdge* edge = &polyline.getEdgeAt(std::uint32_t(m_ropeEdge));
  const Vector2 g = m_gravity.getDir();
  const Vector2 e = edge->m_direction;
  // 1. the direction along the rope, its class and strength
  float a = 0.0f;
  std::int32_t k = Tav_HeroNumbers::kDirNone;
  float s = 0.0f;
  if (m_coopHangState == kCoopPartnerOnHim) {
    // a partner hangs on him: he holds still
  } else if (m_ropeSlide && m_ropeVertical) {
    // Caught while still moving against the edge's direction, he doesn't slide yet: with no
    // direction set, the brake below brings v up to 0 first, and the slide starts on the next
    // step.
    if (m_ropeClimbSpeed >= 0.0f) {
      a = 1.0f;
      k = Tav_HeroNumbers::kDirDown;
      s = 1.0f;
    }
  } else if (m_ropeSlide) {
    a = 1.0f;
    s = 1.0f;
    k = g.x * e.y - g.y * e.x > 0.0f ? Tav_HeroNumbers::kDirRight : Tav_HeroNumbers::kDirLeft;
  } else if (m_ropeConstraintEdge != -1) {
    // the rope's owner draws him to his place on it: down from above, up (unless sliding) from below
    const std::int32_t c = m_ropeConstraintEdge;
    const float cu = m_ropeConstraintPosition;
    // The margin of 0.001 on either side counts as being there, so he doesn't tremble around his
    // place. Going down needs just the position; being drawn up also needs v not to be negative.
    if (m_ropeEdge < c || (m_ropeEdge == c && m_ropePosition < cu - 0.001f)) {
      a = 1.0f;
      k = Tav_HeroNumbers::kDirDown;
      s = 1.0f;
    } else if ((m_ropeEdge > c || (m_ropeEdge == c && m_ropePosition > cu + 0.001f)) &&
               m_ropeClimbSpeed >= 0.0f) {
      a = -1.0f;
      k = Tav_HeroNumbers::kDirUp;
      s = 1.0f;
    }
  } else if (!m_ropeJustAttached) {
    // The strength is the stick's tilt, held to 1 so that a diagonal can't climb faster than a
    // straight push. While m_ropeJustAttached is set the stick is ignored.
    s = std::min(Vector2(m_input.getBlock().stickX, m_input.getBlock().stickY).length(), 1.0f);
    k = m_input.getDirection();
    a = signAlong(k, m_ropeVertical, e, g);
  }
  // 2. sprinting, except sliding down a vertical rope
  m_ground.setSprinting(k != Tav_HeroNumbers::kDirNone && m_ground.canSprint() &&
                        !(m_ropeVertical && k == Tav_HeroNumbers::kDirDown));
  // 3. the climb speed
  float& v = m_ropeClimbSpeed;
  if (m_ropeVertical) {
    if (k == Tav_HeroNumbers::kDirNone) {
      // With no direction the speed runs to 0 from either side, and max and min keep the brake
      // from passing it and sending him the other way.
      v = v > 0.0f ? std::max(0.0f, v - d.m_ropeClimbBrake * dt)
                   : std::min(0.0f, v + d.m_ropeClimbBrake * dt);
    } else if (k == Tav_HeroNumbers::kDirDown) {
      // A different rate applies while he is still moving against the wanted direction than once
      // he goes with it.
      v += (v < 0.0f ? d.m_ropeClimbAccelDown : d.m_ropeClimbAccelUp) * s * dt;
      const float limit = m_ground.isSprinting() ? d.m_ropeClimbMaxSpeedSprint : d.m_ropeClimbMaxSpeed;
      // Speed over the limit is bled off and not cut: at 10 with a limit of 5 this step takes off
      // 4 and leaves 6, and the next would leave 5.2 before any acceleration. It lets a fast catch
      // settle over a few frames.
      if (v > limit) v -= 0.8f * (v - limit);
    } else {
      // Climbing up has a fixed speed of its own, so what was left of a slide is dropped and
      // doesn't come back when he stops climbing.
      v = 0.0f;
    }
  } else if (m_ropeSlide) {
    v += (v < 0.0f ? d.m_ropeClimbAccelDown : d.m_ropeClimbAccelUp) * s * dt;
    const float limit = m_ground.isSprinting() ? d.m_ropeSlideMaxSpeedSprint : d.m_ropeSlideMaxSpeed;
    if (v > 0.0f && v > limit) v -= 0.8f * (v - limit);
  }
  // 4. the speed along the edge
  float w = 0.0f;
  if (m_coopHangState == kCoopPartnerOnHim) {
    w = 0.0f;
  } else if (m_ropeVertical) {
    // With no direction w is v itself, so he coasts to a stop; going down uses v with the sign of
    // the edge, and going up the fixed speed scaled by the stick's tilt.
    w = k == Tav_HeroNumbers::kDirNone ? v
        : k == Tav_HeroNumbers::kDirUp ? a * d.m_ropeClimbUpSpeed * s
                                       : a * v;
  } else if (k == Tav_HeroNumbers::kDirLeft || k == Tav_HeroNumbers::kDirRight) {
    w = a * (m_ropeSlide ? v : d.m_ropeSideSpeed * s);
  }
  // On a sliding rope sprinting already raises the speed limit above, so the factor is left out
  // there.
  if (m_ground.isSprinting() && !m_ropeSlide) w *= d.m_ropeSprintFactor;
  // 5. advance, carrying an overshoot into the neighbouring edge
  float travelled = w * dt;
  // Speed is in units and the position in fractions: a step of 0.5 on an edge of length 2 adds
  // 0.25. An edge without length adds nothing.
  float u = m_ropePosition + (edge->m_length > 0.0f ? travelled / edge->m_length : 0.0f);
  m_lastRopeDirection = a;
  const std::int32_t count = edgeCount(polyline);
  const bool onConstraintEdge = m_ropeConstraintEdge != -1 && m_ropeEdge == m_ropeConstraintEdge;
  if (onConstraintEdge && m_ropeConstraintPosition != 0.0f) {
    // a step that reaches his place, or starts on it, ends on it
    const float cu = m_ropeConstraintPosition;
    const float before = m_ropePosition - cu;
    // A sign change between the old and new distance means the step crossed his place. From 0.4
    // with a place at 0.5, a step to 0.55 is cut back to 0.5, and the distance travelled shrinks
    // to match. If he is already there he is held there.
    if (std::fabs(before) <= 0.001f || (before < 0.0f) != (u - cu < 0.0f)) {
      travelled = (cu - m_ropePosition) * edge->m_length;
      u = cu;
    }
  }
  // A place exactly at an end of the edge would be overrun by the carry into the next edge, so the
  // step is cut off at that end before the loops below run.
  if (onConstraintEdge && v >= 0.0f &&
      ((u >= 1.0f && m_ropeConstraintPosition == 1.0f) || (u <= 0.0f && m_ropeConstraintPosition == 0.0f))) {
    travelled = (u >= 1.0f ? 1.0f - m_ropePosition : -m_ropePosition) * edge->m_length;
    u = u >= 1.0f ? 1.0f : 0.0f;
  }
  // The overshoot is carried as a distance, because edges differ in length. At -0.5 on an edge of
  // length 2 he is 1 unit past its start; on a previous edge of length 4 that is (-1 + 4) / 4 =
  // 0.75. The loop goes on if the step was longer than that edge too.
  while (u < 0.0f) {
    if (m_ropeEdge > 0) {
      const float length = edge->m_length;
      edge = &polyline.getEdgeAt(std::uint32_t(--m_ropeEdge));
      u = edge->m_length > 0.0f ? (u * length + edge->m_length) / edge->m_length : 0.0f;
    } else {
      // On the first edge the part that went past the start is taken off the distance. From 0.25
      // on a length of 4 a step of -2 gives u = -0.25, so -1 is given back and -1 remains, the
      // distance he really moved.
      travelled -= u * edge->m_length;
      u = 0.0f;
    }
  }
  while (u > 1.0f) {
    if (m_ropeEdge + 1 < count) {
      const float length = edge->m_length;
      edge = &polyline.getEdgeAt(std::uint32_t(++m_ropeEdge));
      // Forwards the same carry: 1.5 on an edge of length 2 is 1 unit over, which is 0.25 of a
      // next edge of length 4. An edge without length gives 0, which ends the loop there.
      u = edge->m_length > 0.0f ? (u - 1.0f) * length / edge->m_length : 0.0f;
    } else {
      // the rope's end stops him
      travelled -= (u - 1.0f) * edge->m_length;
      u = 1.0f;
      if (m_ropeVertical && k == Tav_HeroNumbers::kDirNone) v = 0.0f;
    }
  }
  m_ropePosition = u;
  // 7. the physics speed and the move input follow the step
  const float moved = std::fabs(travelled);
  // While he brakes a is 0 but w may not be, so the sign of w gives the direction. The edge is the
  // one he ended on, which may run another way than the one he started from.
  const std::int32_t along = classAlong(a != 0.0f ? a
                                                  : (w > 0.0f   ? 1.0f
                                                     : w < 0.0f ? -1.0f
                                                                : 0.0f),
                                        m_ropeVertical, edge->m_direction, g);
  Vector2 axis;
  if (along == Tav_HeroNumbers::kDirUp) axis = g * -1.0f;
  if (along == Tav_HeroNumbers::kDirDown) axis = g;
  if (along == Tav_HeroNumbers::kDirLeft) axis = Vector2(g.y, -g.x);
  if (along == Tav_HeroNumbers::kDirRight) axis = Vector2(-g.y, g.x);
  // A step of 0.06 in 0.02 seconds gives a speed of 3. The test on dt avoids a division by zero,
  // and tiny moves count as standing still. His physics is disabled on the rope, so this doesn't
  // move him; it is the speed the rope's owner is told, here and in releaseRope's event.
  if (m_rig.physics() != nullptr)
    m_rig.physics()->setSpeed(moved < 1e-5f || dt <= 0.0f ? Vector2() : axis * (moved / dt));
  if (along == Tav_HeroNumbers::kDirUp) m_input.moveInput().y = moved;
  if (along == Tav_HeroNumbers::kDirDown) m_input.moveInput().y = -moved;
  if (!m_ropeSlide && along == Tav_HeroNumbers::kDirLeft) m_input.moveInput().x = -moved;
  if (!m_ropeSlide && along == Tav_HeroNumbers::kDirRight) m_input.moveInput().x = moved;
  // 8. the rope's owner hears where he is
  if (Actor* owner = polyline.getOwner(); owner != nullptr && m_rig.actor() != nullptr) {
    EventHangUpdate update;
    update.setSender(m_rig.actor()->getHandle());
    update.m_actor = m_rig.actor()->getHandle();
    update.m_polyline = polyline.getHandle().value();
    update.m_edge = m_ropeEdge;
    if (m_rig.physics() != nullptr) {
      update.m_weight = m_rig.physics()->getScaledWeight();
      update.m_speed = m_rig.physics()->getSpeed();
    }
    update.m_progress = m_ropePosition;
    owner->onEvent(&update);
  }
  // 9. the flags the climbing state reads
  m_ropeAtEnd = u >= 1.0f && m_ropeEdge + 1 >= count;
  if (m_ropeVertical) {
    if (m_ropeAtEnd) {
      // At the end the stick must come to rest once before he may drop, so the down press that
      // brought him there doesn't throw him off. The flag then stays set for as long as he is at
      // the end.
      if (m_input.getDirection() == Tav_HeroNumbers::kDirNone) m_ropeDropAllowed = true;
    } else {
      // held at his place on a swinging rope he may let go too
      m_ropeDropAllowed = m_ropeConstraintEdge != -1 && m_ropeEdge == m_ropeConstraintEdge &&
                          std::fabs(m_ropePosition - m_ropeConstraintPosition) <= 0.001f;
    }
  } else if (m_input.getDirection() != Tav_HeroNumbers::kDirDown) {
    // attachRope clears this, so a down press held since before the grab doesn't count; he has to
    // leave down once on a sideways rope first.
    m_ropeDownReleased = true;
  }
}

// The clock set here is counted down by updateHangTimers.
void Tav_HeroHang::startHangLeaveLock() { m_hangLeaveLockTime = m_rig.tuning().m_hangLeaveLockTime; }

Tav_HeroHang::HangJump Tav_HeroHang::takeHangJump() {
  // Hands the jump over once: the copy keeps its pending mark while the stored one loses it, so a
  // second call returns a jump that isn't pending.
  const HangJump jump = m_hangJump;
  m_hangJump.pending = false;
  return jump;
}

void Tav_HeroHang::latchSwing(const Tav_EventSwingLatch& latch) {
  // Stores the swing and its figures and nothing more. The actor handle is what later makes
  // detachFromSwing tell the swing and turn his physics on again.
  m_swingActor = latch.getSender();
  m_swingHeightOffset = latch.m_ropeLength;
  m_swingValue = latch.m_maxAngleRad;
  m_swingSpeedScale = latch.m_speedScale;
}

void Tav_HeroHang::onHangOnCharacter(const Tav_EventHangOnCharacter& event) {
  if (event.m_hanging != 0) {
    // Keeps two facts in one state: whether he holds someone and whether a partner holds him. A
    // partner who grabs him while he hangs on another makes it both; when that partner lets go,
    // his own hold remains, and without one the state is none. climbStep and pushRope keep him
    // still while a partner alone is on him.
    m_coopHangState = Tav_HeroNumbers::isSet(m_hangActor) ? kCoopBoth : kCoopPartnerOnHim;
    m_coopPartner = event.getSender();
  } else {
    m_coopPartner = ObjectHandle(0u);
    m_coopHangState = m_coopHangState == kCoopBoth ? kCoopOnCharacter : kCoopNone;
  }
}

}  // namespace ORV
