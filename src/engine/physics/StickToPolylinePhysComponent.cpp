/*
 * Runs the per-frame step of an actor's physics, loads its tuning values and reacts to the events
 * that move, stop or re-seat it. update() first puts a stuck actor back on its edge, then reads
 * gravity, applies forces, moves against the world, turns the actor, writes the transform and
 * finally measures the motion. The current edge is kept as a polyline handle plus an index, and
 * resolveCurrent() looks the pair up again when pointers are needed. A jump that should not count
 * as speed needs the previous position and angles refreshed as well.
 */
#include "engine/physics/StickToPolylinePhysComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylineInternal.h"

namespace ORV {

using namespace StickMath;

// ---- template ----------------------------------------------------------------

void StickToPolylinePhysComponent_Template::serializeFields(CSerializerObject& serializer,
                                                            std::uint32_t flags) {
  // The stream is positional: the base values come first, then these in exactly this order, so
  // moving or inserting a call shifts the values after it onto the wrong fields.
  PhysComponent_Template::serializeFields(serializer, flags);
  serializer.serializeF32("friction", m_friction);
  serializer.serializeF32("airFriction", m_airFriction);
  serializer.serializeAngle("leaveCornerMinAngle", m_leaveCornerMinAngle);
  serializer.serializeAngle("leaveCornerMaxAngle", m_leaveCornerMaxAngle);
  serializer.serializeF32("leaveCornerMinAngleSpeed", m_leaveCornerMinAngleSpeed);
  serializer.serializeF32("leaveCornerMaxAngleSpeed", m_leaveCornerMaxAngleSpeed);
  serializer.serializeF32("unstickPullForce", m_unstickPullForce);
  serializer.serializeF32("unstickForceFieldPull", m_unstickForceFieldPull);
  serializer.serializeF32("rotationMinSpeed", m_rotationMinSpeed);
  serializer.serializeF32("rotationMaxSpeed", m_rotationMaxSpeed);
  serializer.serializeAngle("rotationMinAngularSpeed", m_rotationMinAngularSpeed);
  serializer.serializeAngle("rotationMaxAngularSpeed", m_rotationMaxAngularSpeed);
  serializer.serializeF32("rotationAirMultiplier", m_rotationAirMultiplier);
  serializer.serializeAngle("rotationGapMin", m_rotationGapMin);
  serializer.serializeAngle("rotationGapMax", m_rotationGapMax);
  serializer.serializeF32("rotationGapMinMultiplier", m_rotationGapMinMultiplier);
  serializer.serializeF32("rotationGapMaxMultiplier", m_rotationGapMaxMultiplier);
  serializer.serializeAngle("cornerLossMinAngle", m_cornerLossMinAngle);
  serializer.serializeAngle("cornerLossMaxAngle", m_cornerLossMaxAngle);
  serializer.serializeF32("cornerLossMin", m_cornerLossMin);
  serializer.serializeF32("cornerLossMax", m_cornerLossMax);
  serializer.serializeAngle("landLossMinSlope", m_landLossMinSlope);
  serializer.serializeAngle("landLossMaxSlope", m_landLossMaxSlope);
  serializer.serializeF32("landLossMin", m_landLossMin);
  serializer.serializeF32("landLossMax", m_landLossMax);
  serializer.serializeF32("ceilingLeaveRotationMultiplier", m_ceilingLeaveRotationMultiplier);
  serializer.serializeF32("minWallSpeed", m_minWallSpeed);
  serializer.serializeI32("ledgeAssist", m_ledgeAssist);
  serializer.serializeF32("ledgeAssistDelay", m_ledgeAssistDelay);
  serializer.serializeI32("sweepMovingPolylines", m_sweepMovingPolylines);
}

ActorComponent* StickToPolylinePhysComponent_Template::createComponent() const {
  return new StickToPolylinePhysComponent();
}

ClassId StickToPolylinePhysComponent_Template::getComponentClassId() const {
  return StickToPolylinePhysComponent::kClassId;
}

// ---- component ---------------------------------------------------------------

namespace {

// Built on first use and kept until the program ends. It carries the in-class defaults, for
// example friction 2 and air friction 1.
const StickToPolylinePhysComponent_Template& defaultTemplate() {
  static const StickToPolylinePhysComponent_Template instance;
  return instance;
}

}  // namespace

StickToPolylinePhysComponent::StickToPolylinePhysComponent() {
  for (PhysContact& contact : m_contacts.m_contacts) contact = PhysContact();
}

// Falls back to the defaults when m_template is null or of another class, so callers such as
// update() can dereference the result without a check.
const StickToPolylinePhysComponent_Template* StickToPolylinePhysComponent::getStickTemplate() const {
  const auto* own = dynamic_cast<const StickToPolylinePhysComponent_Template*>(m_template);
  return own != nullptr ? own : &defaultTemplate();
}

// Each class registered here has its own branch in onEvent(), so listening to a further event
// takes a change in both places.
void StickToPolylinePhysComponent::onOwnerLoaded(LoadMode mode) {
  PhysComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  // the events other actors use to drive the physics
  m_actor->registerEventListener(EventTeleport::kClassId, this);
  m_actor->registerEventListener(EventSetSpeed::kClassId, this);
  m_actor->registerEventListener(EventUnstick::kClassId, this);
  m_actor->registerEventListener(EventReset::kClassId, this);
  m_actor->registerEventListener(EventFluidCollisionPolylineChanged::kClassId, this);
  m_actor->registerEventListener(EventForceStickOnEdge::kClassId, this);
  // updateHistories() divides the distance from m_previousPos by dt. Starting from the actor's
  // real place keeps the first update from measuring a jump from the origin.
  m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
  m_previousActorAngle = m_actor->getAngle();
  m_previousEdgeAngle = m_previousActorAngle;
}

// Forgets the motion so far, so that the jump itself is not measured as speed. The edge angle
// baseline becomes the actor's angle, which is what getEdgeAngle() returns for an airborne actor;
// both callers unstick right afterwards.
void StickToPolylinePhysComponent::resetForTeleport() {
  for (std::uint32_t i = 0; i < kHistorySize; ++i) {
    m_speedHistoryAcross[i] = 0.0f;
    m_speedHistoryAlong[i] = 0.0f;
  }
  m_averageSpeed = Vector2();
  if (m_actor != nullptr) {
    m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
    m_previousActorAngle = m_actor->getAngle();
    m_previousEdgeAngle = m_actor->getAngle();
  }
  m_speed = Vector2();
}

void StickToPolylinePhysComponent::onTeleport() {
  resetForTeleport();
  // A stuck actor is placed from its edge at the start of update(), so keeping the edge would pull
  // the actor back from where it was teleported.
  unstickFromEdge(false);
}

void StickToPolylinePhysComponent::onCheckpointLoaded() {
  PhysComponent::onCheckpointLoaded();
  resetForTeleport();
  unstickFromEdge(false);
}

void StickToPolylinePhysComponent::onTransformSetExternally() {
  if (m_disabled == 0 && m_noStick == 0) snapToGround();
}

// Every branch for an event known here returns, so the base class sees just the remaining events.
void StickToPolylinePhysComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  if (auto* activate = dynamic_cast<EventSequenceActorActivate*>(event)) {
    // Activation by a sequence switches the physics off, and its end switches it on again. The
    // one-argument overload also drops the edge and clears the contact lists when disabling.
    setDisabled(activate->m_activate != 0);
    m_force = Vector2();
    resetMotionHistory();
    return;
  }
  if (auto* teleport = dynamic_cast<EventTeleport*>(event)) {
    if (m_actor == nullptr) return;
    // A teleport with reset re-enables the physics, clears the speed and looks for ground in any
    // case. Without reset, just an actor that was stuck looks for ground again, and this branch
    // does not zero the speed.
    if (teleport->m_reset != 0) {
      if (m_disabled != 0) {
        m_disabled = 0;
        m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
      }
      m_speed = Vector2();
      snapToGround();
    } else if (isStuck()) {
      unstickFromEdge(false);
      snapToGround();
    }
    // Taken after the snap, which may have moved the actor, so the next update measures from the
    // final place. getEdgeAngle() gives the new edge's angle if the snap stuck, else the actor's
    // own.
    m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
    m_previousActorAngle = m_actor->getAngle();
    m_previousEdgeAngle = getEdgeAngle(m_actor->getAngle());
    return;
  }
  if (auto* setSpeedEvent = dynamic_cast<EventSetSpeed*>(event)) {
    setSpeed(setSpeedEvent->m_speed);
    return;
  }
  if (dynamic_cast<EventUnstick*>(event) != nullptr) {
    unstickFromEdge(false);
    return;
  }
  if (dynamic_cast<EventReset*>(event) != nullptr) {
    if (m_disabled != 0) {
      m_disabled = 0;
      if (m_actor != nullptr) m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
    }
    m_speed = Vector2();
    unstickFromEdge(false);
    m_collide = 1;
    return;
  }
  if (dynamic_cast<EventFluidCollisionPolylineChanged*>(event) != nullptr) {
    if (isStuck() && m_actor != nullptr) {
      // Sends the actor its current edge again. The speed is the fixed vector (0, 1), not the
      // actor's motion.
      EventStickOnPolylineUpdate update;
      update.setSender(event->getSender());
      update.m_polyline = m_polyline;
      update.m_edge = m_edgeIndex;
      update.m_speed = Vector2(0.0f, 1.0f);
      m_actor->onEvent(&update);
    }
    return;
  }
  if (auto* forceStick = dynamic_cast<EventForceStickOnEdge*>(event)) {
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    const auto edgeIndex = static_cast<std::int32_t>(forceStick->m_word1);
    resolvePolylineEdge(ObjectHandle(forceStick->m_word0), edgeIndex, polyline, edge);
    // The move comes first because stickToEdge() starts from the actor's position. It happens even
    // when the handle or index does not resolve; the actor is then moved but not attached here.
    if (m_actor != nullptr) m_actor->setPos2D(forceStick->m_point);
    if (polyline != nullptr && edge != nullptr) stickToEdge(polyline, edgeIndex);
    return;
  }
  PhysComponent::onEvent(event);
}

// The polyline goes out as a raw handle, so a receiver has to resolve it. m_lastMove is what
// HingePlatformComponent reads to turn an actor's movement into torque.
void StickToPolylinePhysComponent::fillPhysicsData(EventQueryPhysicsData& query) const {
  PhysComponent::fillPhysicsData(query);
  query.m_averageSpeed = m_averageSpeed;
  query.m_polyline = m_polyline;
  query.m_edge = m_edgeIndex;
  query.m_edgeDirection = m_edgeDir;
  query.m_lastMove = m_lastMove;
}

// Stores the limits and switches them on together; clearSpeedLimits() lowers just the flag and
// leaves the values in place.
void StickToPolylinePhysComponent::setSpeedLimits(float stuckLimit, float airLimitAcross,
                                                  float airLimitAlong) {
  m_stuckLimit = stuckLimit;
  m_airLimitAcross = airLimitAcross;
  m_airLimitAlong = airLimitAlong;
  m_speedLimitsOn = 1;
}

// Does nothing when the state is unchanged, so disabling twice with different flags ignores the
// second call's flags. Enabling leaves the edge and lists as they are.
void StickToPolylinePhysComponent::setDisabled(bool disabled, bool unstickNow, bool clearLists) {
  const std::uint32_t value = disabled ? 1u : 0u;
  if (value == m_disabled) return;
  m_disabled = value;
  if (disabled) {
    if (unstickNow) unstickFromEdge(false);
    if (clearLists) {
      m_contacts.clear();
      m_ignoredEdges.clear();
      m_passThroughEdges.clear();
    }
  }
  // Refreshed on both transitions, so movement made while the physics was off is not measured as
  // speed when it resumes.
  if (m_actor != nullptr) m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
}

// A polyline whose edge cannot be found is reported as no polyline at all. isStuck() rests on
// this, so it can be false while m_polyline is still non-zero; update() then clears the leftover
// edge.
bool StickToPolylinePhysComponent::resolveCurrent(PolyLine*& polyline, const PolyLineEdge*& edge) const {
  polyline = nullptr;
  edge = nullptr;
  if (m_polyline == 0 || m_edgeIndex < 0) return false;
  resolvePolylineEdge(ObjectHandle(m_polyline), m_edgeIndex, polyline, edge);
  if (edge == nullptr) polyline = nullptr;
  return polyline != nullptr;
}

PolyLine* StickToPolylinePhysComponent::getCurrentPolyline() const {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolveCurrent(polyline, edge);
  return polyline;
}

const PolyLineEdge* StickToPolylinePhysComponent::getCurrentEdge() const {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolveCurrent(polyline, edge);
  return edge;
}

// acos covers 0 to pi and the sign of y picks the half: (0, 1) gives pi/2, (0, -1) gives -pi/2 and
// (-1, 0) gives -pi. The tests beyond 1 and -1 catch rounding, for which acos would return NaN.
float StickToPolylinePhysComponent::getEdgeAngle(float fallbackAngle) const {
  if (!isStuck()) return fallbackAngle;
  float a = 0.0f;
  if (m_edgeDir.x > 1.0f) {
    a = 0.0f;
  } else if (m_edgeDir.x < -1.0f) {
    a = kPi;
  } else {
    a = std::acos(m_edgeDir.x);
  }
  return m_edgeDir.y <= 0.0f ? -a : a;
}

std::uint32_t StickToPolylinePhysComponent::getEdgeOrientation(Vector2 edgeDirection) const {
  return edgeOrientationClass(edgeDirection, m_gravityDir);
}

// Places the actor by way of its present position and keeps its angle. While disabled,
// applyActorTransform() ignores the result.
void StickToPolylinePhysComponent::stickToEdge(PolyLine* polyline, std::int32_t edgeIndex) {
  if (m_actor == nullptr || polyline == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  Vector2 p(pos.x, pos.y);
  computeStickPlacement(polyline, edgeIndex, p, m_actor->getAngle(), 1.0f);
  applyActorTransform(p, m_actor->getAngle());
}

// A negative distance walks against the edge direction. The step works on a local speed vector, so
// m_speed is not handed to it.
void StickToPolylinePhysComponent::moveAlongEdge(float distance) {
  if (m_actor == nullptr || !isStuck()) return;
  const Vector3 pos = m_actor->getPos();
  Vector2 p(pos.x, pos.y);
  float angle = m_actor->getAngle();
  // a speed of |distance| along the surface for a time of 1
  Vector2 speed = m_edgeDir * distance;
  stepAlongEdge(speed, p, 1.0f);
  updateActorAngle(1.0f, angle);
  applyActorTransform(p, angle);
}

// Clears the measured motion but, unlike resetForTeleport(), keeps m_speed and the angle
// baselines.
void StickToPolylinePhysComponent::resetMotionHistory() {
  if (m_actor != nullptr) m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
  m_measuredSpeed = Vector2();
  m_averageSpeed = Vector2();
  for (std::uint32_t i = 0; i < kHistorySize; ++i) {
    m_speedHistoryAcross[i] = 0.0f;
    m_speedHistoryAlong[i] = 0.0f;
  }
}

// The baseline is renewed along with the rates, because the next rate is the turn since
// m_previousEdgeAngle and a stale angle would enter the fresh average as a spike.
void StickToPolylinePhysComponent::resetAngleSmoothing() {
  m_leftCeiling = 0;
  m_averageAngleRate = 0.0f;
  const float angle = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  m_previousActorAngle = angle;
  m_previousEdgeAngle = getEdgeAngle(angle);
  for (float& rate : m_angleRateHistory) rate = 0.0f;
}

// Probes in place, from p to p, with the radius widened by 0.1 to reach an edge close by. The old
// handle and index are kept to tell afterwards whether the actor stayed on the same edge.
void StickToPolylinePhysComponent::snapToGround() {
  if (m_actor == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  Vector2 p(pos.x, pos.y);
  const float angle = m_actor->getAngle();
  const std::uint32_t handle = m_polyline;
  const std::int32_t edgeIndex = m_edgeIndex;
  m_visitedCount = 0;
  bool blocked = false;
  Vector2 speed = m_speed;
  probeGround(p, p, blocked, speed, angle, 0.1f, kEngineStep);
  m_speed = speed;
  // On an unchanged edge the stored distance still belongs to the old position, so distance, angle
  // and fractions are worked out again from p.
  if (handle == m_polyline && edgeIndex == m_edgeIndex && isStuck()) {
    distanceFromPosition(p, m_distance, m_relativeAngle, 1.0f);
    updateEdgeFractions(1.0f);
  }
  applyActorTransform(p, angle);
}

void StickToPolylinePhysComponent::applyActorTransform(Vector2 position, float angle) {
  if (m_actor == nullptr || m_disabled != 0) return;
  m_actor->setPositionAndAngleFrom(Vector3(position.x, position.y, m_actor->getPos().z), angle, this);
}

namespace {

/// The sign-reset average of a 15-sample history.
void pushSignReset(float (&history)[StickToPolylinePhysComponent::kHistorySize], float& average,
                   float value) {
  constexpr std::uint32_t n = StickToPolylinePhysComponent::kHistorySize;
  // A change of direction discards the old samples, so the average turns at once. With average 2
  // and value -3 the average becomes -3/15 = -0.2, and a second -3 makes it -0.4. A value of 0
  // does not reset anything.
  if ((value > 0.0f && average < 0.0f) || (value < 0.0f && average > 0.0f)) {
    for (std::uint32_t i = 0; i + 1 < n; ++i) history[i] = 0.0f;
    history[n - 1] = value;
    average = value / float(n);
    return;
  }
  float sum = 0.0f;
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    history[i] = history[i + 1];
    sum += history[i];
  }
  history[n - 1] = value;
  average = (sum + value) / float(n);
}

}  // namespace

// Needs a non-zero dt, which update() ensures, and must run after the transform is written but
// before m_previousPos is replaced.
void StickToPolylinePhysComponent::updateHistories(float dt) {
  if (m_actor == nullptr) return;
  const Vector2 position(m_actor->getPos().x, m_actor->getPos().y);
  m_measuredSpeed = (position - m_previousPos) / dt;
  const Vector2 g = m_gravityDir;
  const Vector2 v = m_measuredSpeed;
  // Splits the speed relative to gravity. With gravity (0, -1), a speed of (3, 2) gives 3 across
  // and 2 along, so rising is positive. Without gravity both samples are 0.
  pushSignReset(m_speedHistoryAcross, m_averageSpeed.x, g.x * v.y - g.y * v.x);
  pushSignReset(m_speedHistoryAlong, m_averageSpeed.y, -(g.dot(v)));
  const float rate = angleDelta(m_previousEdgeAngle, getEdgeAngle(m_actor->getAngle())) / dt;
  float sum = 0.0f;
  for (std::uint32_t i = 0; i + 1 < kHistorySize; ++i) {
    m_angleRateHistory[i] = m_angleRateHistory[i + 1];
    sum += m_angleRateHistory[i];
  }
  m_angleRateHistory[kHistorySize - 1] = rate;
  m_averageAngleRate = (sum + rate) / float(kHistorySize);
}

void StickToPolylinePhysComponent::update(float dt) {
  if (dt == 0.0f || isPaused() || m_actor == nullptr) return;
  m_dt = dt;
  updateIgnoredEdges(dt);
  const Vector3 actorPos = m_actor->getPos();
  Vector2 p(actorPos.x, actorPos.y);
  float angle = m_actor->getAngle();
  // Taken before the edge carries the actor, so m_lastMove includes the ride on a moving polyline.
  const Vector2 startPos = p;

  // keep or leave the edge
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (resolveCurrent(polyline, edge) && polyline->isCollisionActive()) {
    m_distance = getDistanceAlongEdge();
    if (m_justLanded != 0) m_relativeAngle = m_targetRelativeAngle;
    if (polyline->getOwner() != nullptr) {
      Vector2 speed = m_speed;
      followMovingPolyline(speed, 1.0f);
      m_speed = speed;
    }
    // Looked up again because following the polyline may have changed or dropped the edge fetched
    // above.
    if (resolveCurrent(polyline, edge)) placeOnEdge(polyline, *edge, std::uint32_t(m_edgeIndex), p, 1.0f);
  } else if (m_polyline != 0) {
    unstickFromEdge(false);
  }
  m_justLanded = 0;

  // gravity
  if (const PhysWorld* world = PhysWorld::instance()) {
    m_rawGravity = world->getGravityAt(p, actorPos.z);
  } else {
    m_rawGravity = Vector2(0.0f, -40.0f);
  }
  // Near-zero gravity gives a zero direction instead of a division by almost nothing.
  m_gravityDir = m_rawGravity.length() > 1e-5f ? m_rawGravity / m_rawGravity.length() : Vector2();

  if (m_disabled != 0) {
    // the actor follows its edge, nothing else moves it
    m_actor->setPositionAndAngleFrom(Vector3(p.x, p.y, actorPos.z), angle, this);
    updateHistories(dt);
    m_previousPos = p;
    m_previousActorAngle = angle;
    m_previousEdgeAngle = getEdgeAngle(angle);
    return;
  }

  m_visitedCount = 0;
  // The visited list starts afresh in every enabled update, with the edge underfoot as its first
  // entry.
  if (isStuck()) m_visitedEdges[m_visitedCount++] = EdgeRef{m_polyline, m_edgeIndex};
  applyForces(dt);
  moveWithCollision(p, dt);
  updateActorAngle(dt, angle);
  applyActorTransform(p, angle);
  // Forces last for one update, so a lasting push has to be added again before each one. The field
  // scale returns to the neutral (1, 1).
  m_force = Vector2();
  m_forceFieldForce = Vector2();
  m_forceFieldSpeedScale = Vector2(1.0f, 1.0f);
  updateHistories(dt);
  m_lastMove = p - startPos;
  m_previousPos = p;
  m_previousActorAngle = angle;
  m_previousEdgeAngle = getEdgeAngle(angle);
  if (getStickTemplate()->m_sweepMovingPolylines != 0) {
    EventPhysicsUpdated updated;
    m_actor->onEvent(&updated);
  }
  if (m_ledgeAssistTimer != 0.0f) m_ledgeAssistTimer = std::max(0.0f, m_ledgeAssistTimer - dt);
}

}  // namespace ORV
