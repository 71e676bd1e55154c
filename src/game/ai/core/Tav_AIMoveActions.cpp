/*
 * Moves an actor in three ways: pushed off and then upwards, held near a point by a damped spring,
 * or carried along a curve. Each action caches the physics component in finishSetup, takes its
 * starting state from the actor in activate and advances it in update. The first two add to the
 * force already on the physics component, so forces from elsewhere still count, while the third
 * disables the physics and places the actor itself. That third action relies on deactivate to
 * enable the physics again.
 */
#include "game/ai/core/Tav_AIMoveActions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/tween/BezierCurveComponent.h"

namespace ORV {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Below a length of 1e-5 the result is zero instead of a division by almost nothing, so a resting
// actor yields no direction.
Vector2 normalizedOrZero(Vector2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length < 1e-5f ? Vector2(0.0f, 0.0f) : Vector2(v.x / length, v.y / length);
}

/// The actor's first component of class T, or null.
template <class T>
T* firstComponentOf(const Actor* actor) {
  if (actor == nullptr) return nullptr;
  for (ActorComponent* component : actor->getComponents()) {
    if (auto* found = dynamic_cast<T*>(component)) return found;
  }
  return nullptr;
}

/// Adds the steering of this update to the physics force.
void addForce(PhysComponent& phys, Vector2 force) { phys.setForce(phys.getForce() + force); }

// Without an AI component gravity is zero and the cancelling term drops out of the callers' sums.
Vector2 aiGravity(const AIComponent* ai) { return ai != nullptr ? ai->m_gravity : Vector2(0.0f, 0.0f); }

// The group takes its name from T's own class. If it does not open, the fields keep their values.
template <class T>
void serializeInGroup(T& object, CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(T::kClassName)) return;
  object.serializeFields(s, flags);
  s.closeGroup();
}

}  // namespace

// ============================================================================
// [SECTION] blow-off
// ============================================================================

Tav_AIBlowOffAction_Template::Tav_AIBlowOffAction_Template() { m_animation = NameId(0x266be9d1u); }

void Tav_AIBlowOffAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeInGroup(*this, s, flags);
}

void Tav_AIBlowOffAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeF32("pushStrength", m_pushStrength);
  s.serializeF32("speedDamping", m_speedDamping);
  s.serializeF32("spare", m_spare);
  s.serializeAngle("spareAngle", m_spareAngle);
  s.serializeF32("wobbleFrequency", m_wobbleFrequency);
  s.serializeAngle("wobbleAngle", m_wobbleAngle);
  s.serializeF32("straightTime", m_straightTime);
  s.serializeF32("turnUpTime", m_turnUpTime);
  s.serializeF32("upTime", m_upTime);
  s.serializeF32("stuckTime", m_stuckTime);
  s.serializeF32("stuckDistance", m_stuckDistance);
}

AIAction* Tav_AIBlowOffAction_Template::createAction() const { return new Tav_AIBlowOffAction(); }

const Tav_AIBlowOffAction_Template& Tav_AIBlowOffAction::blowOffTemplate() const {
  static const Tav_AIBlowOffAction_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIBlowOffAction_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIBlowOffAction::finishSetup() {
  AIAction::finishSetup();
  m_phys = m_actor != nullptr ? m_actor->getPhysComponent() : nullptr;
}

void Tav_AIBlowOffAction::activate() {
  AIAction::activate();
  // The heading is fixed here as a unit vector, so later changes of speed do not bend the push. An
  // actor at rest gets a zero vector: it is not pushed in the straight phase and then feels a
  // growing upward push.
  m_startDirection = m_phys != nullptr ? normalizedOrZero(m_phys->getSpeed()) : Vector2(0.0f, 0.0f);
  m_elapsed = 0.0f;
  m_stuckElapsed = 0.0f;
  // Gives the stuck test in the first update a current position to compare with, not one from an
  // earlier run.
  if (m_actor != nullptr) m_previousPos = Vector2(m_actor->getPos().x, m_actor->getPos().y);
}

// Blends linearly from the start direction to straight up without normalizing again, so the push
// is weaker in mid-turn. With the default times and a start of (1, 0), 1.5 s gives k = 0.5 and
// (0.5, 0.5), a length of about 0.71.
Vector2 Tav_AIBlowOffAction::directionAt(float elapsed) const {
  const Tav_AIBlowOffAction_Template& t = blowOffTemplate();
  if (elapsed < t.m_straightTime) return m_startDirection;
  if (elapsed < t.m_straightTime + t.m_turnUpTime) {
    const float k = t.m_turnUpTime > 0.0f ? (elapsed - t.m_straightTime) / t.m_turnUpTime : 1.0f;
    return Vector2(m_startDirection.x + (0.0f - m_startDirection.x) * k,
                   m_startDirection.y + (1.0f - m_startDirection.y) * k);
  }
  return Vector2(0.0f, 1.0f);
}

void Tav_AIBlowOffAction::update(float dt) {
  AIAction::update(dt);
  if (m_actor == nullptr) return;
  const Tav_AIBlowOffAction_Template& t = blowOffTemplate();
  m_elapsed += dt;
  const Vector2 u = directionAt(m_elapsed);
  if (m_phys != nullptr) {
    const Vector2 speed = m_phys->getSpeed();
    const Vector2 g = aiGravity(m_aiComponent);
    // Damping limits the speed: where no other force acts, it settles where push and damping
    // balance, with the defaults at 5 / 10 = 0.5 along a unit direction.
    addForce(*m_phys, Vector2(u.x * t.m_pushStrength - speed.x * t.m_speedDamping - g.x,
                              u.y * t.m_pushStrength - speed.y * t.m_speedDamping - g.y));
  }
  // The sine starts at zero and swings wobbleAngle to each side, wobbleFrequency times a second.
  // It sets the whole angle, so any tilt the actor had before is replaced.
  m_actor->setAngle(std::sin(m_elapsed * t.m_wobbleFrequency * kTwoPi) * t.m_wobbleAngle);
  const Vector2 pos(m_actor->getPos().x, m_actor->getPos().y);
  bool done = m_elapsed > t.m_straightTime + t.m_turnUpTime + t.m_upTime;
  // Stillness is judged per update, not per second, and on both axes. One larger step on either
  // axis resets the stuck time, so only an unbroken standstill ends the action early.
  if (std::fabs(pos.x - m_previousPos.x) <= t.m_stuckDistance &&
      std::fabs(pos.y - m_previousPos.y) <= t.m_stuckDistance) {
    m_stuckElapsed += dt;
    done = done || m_stuckElapsed > t.m_stuckTime;
  } else {
    m_stuckElapsed = 0.0f;
  }
  m_previousPos = pos;
  if (done) reportDone();
}

// ============================================================================
// [SECTION] fly-idle
// ============================================================================

Tav_AIFlyIdleAction_Template::Tav_AIFlyIdleAction_Template() { m_animation = NameId(0x53f2c1c6u); }

void Tav_AIFlyIdleAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeInGroup(*this, s, flags);
}

void Tav_AIFlyIdleAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeF32("springStrength", m_springStrength);
  s.serializeF32("speedDamping", m_speedDamping);
}

AIAction* Tav_AIFlyIdleAction_Template::createAction() const { return new Tav_AIFlyIdleAction(); }

void Tav_AIFlyIdleAction::finishSetup() {
  AIAction::finishSetup();
  m_phys = m_actor != nullptr ? m_actor->getPhysComponent() : nullptr;
}

void Tav_AIFlyIdleAction::activate() {
  AIAction::activate();
  if (m_actor != nullptr) m_home = Vector2(m_actor->getPos().x, m_actor->getPos().y);
  // The timer starts full but m_offset is left as it was, so an offset from an earlier run holds
  // until the first new draw.
  m_rerollTimer = kRerollPeriod;
}

// Without the new home the spring would drag the actor back to where it was before the teleport.
void Tav_AIFlyIdleAction::onTeleport() {
  if (m_actor != nullptr) m_home = Vector2(m_actor->getPos().x, m_actor->getPos().y);
}

void Tav_AIFlyIdleAction::update(float dt) {
  AIAction::update(dt);
  // the offset changes every two seconds of play, whatever the frame rate
  m_rerollTimer -= dt;
  if (m_rerollTimer < 0.0f) {
    // The period is set, not added, so a very long dt still causes a single draw and the overshoot
    // is dropped.
    m_rerollTimer = kRerollPeriod;
    // Two named values fix the order of the draws; as constructor arguments they could be
    // evaluated in either order. A draw of 0.75 becomes an offset of 0.5, and 0 becomes -1.
    const float rx = nextEngineRandomFloat();
    const float ry = nextEngineRandomFloat();
    m_offset = Vector2(2.0f * rx - 1.0f, 2.0f * ry - 1.0f);
  }
  // Without a template of this class no force is added, whereas the blow-off action falls back to
  // default settings.
  const auto* t = dynamic_cast<const Tav_AIFlyIdleAction_Template*>(m_template);
  if (t == nullptr || m_phys == nullptr || m_actor == nullptr) return;
  const Vector2 pos(m_actor->getPos().x, m_actor->getPos().y);
  const Vector2 speed = m_phys->getSpeed();
  const Vector2 g = aiGravity(m_aiComponent);
  // With the default strength 2 and damping 0.3, an actor 1 unit left of its target and moving
  // right at 1 gets 2 - 0.3 = 1.7 in x, before the gravity term.
  addForce(
      *m_phys,
      Vector2((m_home.x + m_offset.x - pos.x) * t->m_springStrength - speed.x * t->m_speedDamping - g.x,
              (m_home.y + m_offset.y - pos.y) * t->m_springStrength - speed.y * t->m_speedDamping - g.y));
}

// ============================================================================
// [SECTION] follow a Bezier curve
// ============================================================================

void Tav_AIFollowBezierCurveAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeInGroup(*this, s, flags);
}

void Tav_AIFollowBezierCurveAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeF32("curveSpeed", m_curveSpeed);
}

AIAction* Tav_AIFollowBezierCurveAction_Template::createAction() const {
  return new Tav_AIFollowBezierCurveAction();
}

void Tav_AIFollowBezierCurveAction::finishSetup() {
  AIAction::finishSetup();
  m_phys = m_actor != nullptr ? m_actor->getPhysComponent() : nullptr;
  // The component may be missing; update then reports done on its first run.
  m_curve = firstComponentOf<BezierCurveComponent>(m_actor);
}

void Tav_AIFollowBezierCurveAction::activate() {
  AIAction::activate();
  m_speed = 0.0f;
  if (m_phys != nullptr) {
    const Vector2 v = m_phys->getSpeed();
    // Only the size of the incoming speed is kept, as the starting value for the easing; the
    // direction will come from the curve.
    m_speed = std::sqrt(v.x * v.x + v.y * v.y);
    m_phys->setDisabled(true);
  }
  m_distance = 0.0f;
}

void Tav_AIFollowBezierCurveAction::deactivate() {
  AIAction::deactivate();
  // Undoes the disabling in activate, whether the action reached the end of the curve or was
  // broken off.
  if (m_phys != nullptr) m_phys->setDisabled(false);
}

void Tav_AIFollowBezierCurveAction::update(float dt) {
  AIAction::update(dt);
  const auto* t = dynamic_cast<const Tav_AIFollowBezierCurveAction_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) return;
  // the speed eases towards the template's by a tenth of the gap each update
  m_speed += (t->m_curveSpeed - m_speed) * 0.1f;
  if (m_curve == nullptr || m_curve->m_curve.segments.empty()) {
    reportDone();
    return;
  }
  const float length = m_curve->m_curveLength;
  // The clamp keeps a long step from passing the end and makes the end test below come true
  // exactly at the curve's length.
  m_distance = std::min(m_distance + m_speed * dt, length);
  std::uint32_t segmentIndex = 0;
  std::uint32_t sampleIndex = 0;
  m_curve->m_curve.findSegmentAt(segmentIndex, sampleIndex, m_distance);
  // If no segment is found for the distance, the last one serves. The empty test above keeps
  // size() - 1 from wrapping round.
  if (segmentIndex == BezierSegment::kNotFound)
    segmentIndex = std::uint32_t(m_curve->m_curve.segments.size() - 1);
  const BezierSegment& segment = m_curve->m_curve.segments[segmentIndex];
  float u = segment.parameterAtDistance(m_distance);
  // A negative parameter is taken as the end of the segment.
  if (u < 0.0f) u = 1.0f;
  const bool atEnd = m_distance >= length;
  if (!atEnd) {
    m_actor->setPos(m_curve->localToWorld(segment.pointAt(u), true));
    return;
  }
  const Vector3* p = segment.controls;
  // Weights of a cubic Bezier's derivative, grouped by control point, with the common factor 3
  // applied below. At u = 1 they are 0, 0, -1 and 1, which leaves 3 * (p[3] - p[2]), the end
  // tangent.
  const float a = (1.0f - u) * (1.0f - u);
  const float b = (1.0f - u) * (1.0f - 3.0f * u);
  const float c = u * (2.0f - 3.0f * u);
  const float d = u * u;
  const Vector3 derivative((-a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x) * 3.0f,
                           (-a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y) * 3.0f,
                           (-a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z) * 3.0f);
  const Vector3 world = m_curve->localToWorld(derivative, false);
  if (m_phys != nullptr) {
    const Vector2 direction = normalizedOrZero(Vector2(world.x, world.y));
    // The tangent gives only the direction; the size is the eased speed, so the actor leaves the
    // curve as fast as it travelled. Clearing the force keeps anything gathered during the ride
    // from altering that speed.
    m_phys->setSpeed(Vector2(direction.x * m_speed, direction.y * m_speed));
    m_phys->setForce(Vector2(0.0f, 0.0f));
  }
  reportDone();
}

}  // namespace ORV
