/*
 * Makes an actor that was hit stick to the wall or ceiling it flies into while an action plays.
 * acceptsBlockingEdge judges a block event without changing anything, and setBlockingEdge stores
 * the edge and contact point, which must happen before activate. activate looks the edge up again,
 * chooses the kind of wall, switches the physics off, turns the actor and starts the action. When
 * the action is done the AI component is told that the behaviour has ended, and deactivate puts
 * flip, angle and physics back.
 */
#include "game/ai/core/Tav_AIHitWallBehavior.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/PolylineEdgeHelpers.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIUtils.h"

namespace ORV {

namespace {

constexpr NameId kInputAirborne{0x482295b7u};
constexpr NameId kInputWallKind{0xf13826f1u};
constexpr std::int32_t kWallSector = 2;
constexpr std::int32_t kCeilingSector = 3;
constexpr float kMaxRun = 3.0f;
constexpr float kPi = 3.14159265f;
/// The look-at target reaches the stick point over this (seconds).
constexpr float kTargetPointBlend = 0.1f;

}  // namespace

Tav_AIHitWallBehavior_Template::~Tav_AIHitWallBehavior_Template() { delete m_hitWallAction; }

void Tav_AIHitWallBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIHitWallBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  serializePolymorphicActionTemplate(s, "hitWallAction", m_hitWallAction, aiActionTemplateFactory(), flags);
  s.serializeF32("shortRunLength", m_shortRunLength);
  s.serializeF32("minRunLength", m_minRunLength);
  s.serializeI32("flipOnWall", m_flipOnWall);
  s.serializeAngle("minImpactAngle", m_minImpactAngle);
  s.serializeF32("reserved", m_reserved);
}

AIBehavior* Tav_AIHitWallBehavior_Template::createBehavior() const { return new Tav_AIHitWallBehavior(); }

const Tav_AIHitWallBehavior_Template& Tav_AIHitWallBehavior::tpl() const {
  // Used when the template is missing or of another type, so tpl() can return a reference without
  // a null case.
  static const Tav_AIHitWallBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIHitWallBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIHitWallBehavior::finishSetup() {
  m_hitWallAction = createActionFromTemplate(tpl().m_hitWallAction);
  if (m_actor == nullptr) return;
  m_phantom = dynamic_cast<PhantomComponent*>(m_actor->findPhantomComponent());
  m_physComponent = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  m_actor->registerEventListener(EventBlockedByPolyline::kClassId, m_aiComponent);
}

// endPoint may be null: the acceptance test wants only the length, while activate also needs the
// place where the run ends.
float Tav_AIHitWallBehavior::measureRun(PolyLine& polyline, std::uint32_t edgeIndex, const PolyLineEdge& edge,
                                        Vector2 point, Vector2* endPoint) const {
  const Vector2 down = m_aiComponent != nullptr ? m_aiComponent->m_gravityDir : Vector2(0.0f, -1.0f);
  // the run goes up the wall: forward along an edge that climbs against gravity
  const bool backward = !(-edge.m_direction.y > 0.0f);
  const float run = measureRunAlongEdges(point, down, &polyline, edgeIndex, backward, 0.0f, kMaxRun);
  if (endPoint != nullptr) {
    const float sign = backward ? -1.0f : 1.0f;
    *endPoint = point + edge.m_direction * (sign * run);
  }
  return run;
}

bool Tav_AIHitWallBehavior::acceptsBlockingEdge(const EventBlockedByPolyline& event) const {
  const Tav_AIHitWallBehavior_Template& t = tpl();
  // A last hit of level 0 does not count, so the actor does not stick.
  if (m_aiComponent == nullptr || m_aiComponent->m_lastHitLevel == 0) return false;
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(event.m_polyline), event.m_edge, polyline, edge);
  if (polyline == nullptr || edge == nullptr) return false;
  // the flight's direction is the speed it hit the edge with: by the time the character physics
  // tells of the block it has already turned its own speed along the edge
  Vector2 v = event.m_vector0;
  // The physics speed is only a fallback for an event that carries no speed.
  if (v.x == 0.0f && v.y == 0.0f && m_physComponent != nullptr) v = m_physComponent->getSpeed();
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  // Avoids dividing by a length near zero. The zero vector then gives an x of 0 and a d of pi/2,
  // the same as a square impact.
  v = length < 1e-5f ? Vector2() : v / length;
  // The absolute value makes the edge's own direction irrelevant, so d runs from 0 for sliding
  // along the edge to pi/2 for hitting it squarely. For an edge (0, 1) and a flight (0.6, 0.8), x
  // is 0.8 and d about 0.64.
  const float x = std::fabs(edge->m_direction.x * v.x + edge->m_direction.y * v.y);
  // Rounding can push x slightly above 1, where acos would return NaN.
  const float d = x > 1.0f ? 0.0f : (x < -1.0f ? kPi : std::acos(x));
  // Refuses glancing hits; an angle exactly at the limit is refused too.
  if (d >= -t.m_minImpactAngle && d <= t.m_minImpactAngle) return false;
  const std::int32_t sector = classifyDirectionSector(*edge);
  // A ceiling needs no minimum length; only walls are measured.
  if (sector == kCeilingSector) return true;
  if (sector != kWallSector) return false;
  // Agrees with the test in activate: a run exactly as long as the minimum is accepted in both
  // places.
  return measureRun(*polyline, static_cast<std::uint32_t>(event.m_edge), *edge, event.m_vector1, nullptr) >=
         t.m_minRunLength;
}

void Tav_AIHitWallBehavior::setBlockingEdge(const EventBlockedByPolyline& event) {
  // Keeps the handle and index and no pointer to the edge, so activate can notice that the
  // polyline has gone.
  m_polyline = event.m_polyline;
  m_edgeIndex = static_cast<std::uint32_t>(event.m_edge);
  m_contactPoint = event.m_vector1;
}

void Tav_AIHitWallBehavior::activate() {
  const Tav_AIHitWallBehavior_Template& t = tpl();
  m_skipAirUpdate = 1;
  // Cleared before the early exits below, so that a deactivate after one of them does not flip the
  // actor.
  m_flipped = 0;
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(m_polyline), static_cast<std::int32_t>(m_edgeIndex), polyline, edge);
  if (polyline == nullptr || edge == nullptr || m_actor == nullptr) {
    // the wall went away between the test and the switch: nothing to stick to
    if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
    // Leaves before the physics, angle or flip has been touched.
    return;
  }
  Vector2 point = m_contactPoint;
  const bool ceiling = classifyDirectionSector(*edge) == kCeilingSector;
  if (ceiling) {
    m_wallKind = kCeiling;
  } else {
    Vector2 end;
    const float run = measureRun(*polyline, m_edgeIndex, *edge, point, &end);
    // With a minimum of 1 and a short length of 2, a run of 0.5 ends the behaviour, 1.5 is a short
    // wall held at the end of the run, and 2.5 is a full wall held at the contact point.
    if (run < t.m_minRunLength) {
      // too short to hold on to: the behaviour is over before it starts
      if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
      return;
    }
    if (run < t.m_shortRunLength) {
      m_wallKind = kShortWall;
      point = end;
    } else {
      m_wallKind = kWall;
    }
  }
  m_stickPoint = point;
  if (m_physComponent != nullptr) m_physComponent->setDisabled(true, false, true);
  const Vector3 pos = m_actor->getPos();
  m_savedPosition = Vector2(pos.x, pos.y);
  // Has to be read before setAngle below, since deactivate restores this value.
  m_savedAngle = m_actor->getAngle();
  if (m_animated != nullptr) m_animated->setTargetPoint(Vector3(point.x, point.y, pos.z), kTargetPointBlend);
  // stood on the wall: turned so that its up is the edge's left normal, its feet on the rock. An
  // actor's angle turns it after its flip, so the angle is the edge's own, flipped or not
  m_actor->setAngle(std::atan2(edge->m_direction.y, edge->m_direction.x));
  if (!ceiling && t.m_flipOnWall != 0) {
    // Records that this activation did the flip, so deactivate reverses that one and no other.
    m_flipped = 1;
    m_actor->setFlipped(!m_actor->isFlipped());
  }
  switchAction(m_hitWallAction, 0);
}

void Tav_AIHitWallBehavior::deactivate() {
  AIBehavior::deactivate();
  if (m_actor == nullptr) return;
  if (m_flipped != 0) {
    m_flipped = 0;
    m_actor->setFlipped(!m_actor->isFlipped());
  }
  // An activation that ended early neither disabled the physics nor saved an angle, so the
  // disabled state is tested before the saved angle is put back.
  if (m_physComponent != nullptr && m_physComponent->isDisabled()) {
    m_actor->setAngle(m_savedAngle);
    if (m_animated != nullptr) m_animated->clearTargetPoint();
    m_physComponent->setDisabled(false, false, true);
    // Force and speed are cleared so that the actor leaves the wall from rest and does not carry
    // on with its old flight.
    m_physComponent->setForce(Vector2());
    m_physComponent->setSpeed(Vector2());
  }
}

void Tav_AIHitWallBehavior::update(float dt) {
  AIBehavior::update(dt);
  // The first update after activation leaves m_airborne as it was; later ones follow the physics.
  if (m_skipAirUpdate != 0) {
    m_skipAirUpdate = 0;
  } else {
    // Without a physics component the actor counts as not airborne.
    m_airborne = m_physComponent != nullptr && !m_physComponent->isStuck() ? 1u : 0u;
  }
}

void Tav_AIHitWallBehavior::onActionDone() {
  if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
}

void Tav_AIHitWallBehavior::writeAnimInputs() {
  AIBehavior::writeAnimInputs();
  setAnimInputU32(m_animated, kInputAirborne, m_airborne);
  // The kind is chosen in activate and update does not change it, so the animation sees one value
  // for the whole stay on the wall.
  setAnimInputU32(m_animated, kInputWallKind, m_wallKind);
}

}  // namespace ORV
