/*
 * Moves an actor along four control points by turning elapsed time into a progress from 0 to 1 and
 * evaluating the curve there on each update. The points must be in place before the motion makes
 * sense: they arrive through setControlPoints, from an event or from a bounce stored earlier and
 * consumed by activate. Activation and deactivation form a pair around the physics component,
 * whose disabled state is saved by the first and put back by the second.
 */
#include "engine/ai/AIBezierAction.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CubicBezier.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

namespace {

const NameId kInputProgress{0x4c335752u};

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float power(float v, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= v;
  return r;
}

}  // namespace

float bezierActionEase(std::uint32_t easing, float u) {
  // Codes 1 to 4 start slowly and codes 5 to 8 end slowly. With u = 0.5, code 2 gives 0.5^3 =
  // 0.125 and code 6 gives 1 - 0.5^3 = 0.875.
  if (easing == 0) return u;
  if (easing <= 4) return power(u, static_cast<int>(easing) + 1);
  if (easing <= 8) return 1.0f - power(1.0f - u, static_cast<int>(easing) - 3);
  return 0.0f;
}

AIBezierAction_Template::AIBezierAction_Template() { m_animation = NameId(0xf21a3c5bu); }

void AIBezierAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIBezierAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The base fields come first in the stream, so this call has to stay ahead of the others.
  AIAction_Template::serializeFields(s, flags);
  s.serializeI32("orientToCurve", m_orientToCurve);
  s.serializeI32("keepEndSpeed", m_keepEndSpeed);
  s.serializeF32("speed", m_speed);
  s.serializeF32("duration", m_duration);
  s.serializeU32("easing", m_easing);
}

AIAction* AIBezierAction_Template::createAction() const { return new AIBezierAction(); }

void AIBezierAction::finishSetup() {
  AIAction::finishSetup();
  if (m_actor == nullptr) return;
  m_phys = m_actor->getPhysComponent();
  if (m_aiComponent != nullptr) m_actor->registerEventListener(EventSetupBezier::kClassId, m_aiComponent);
}

void AIBezierAction::activate() {
  AIAction::activate();
  if (m_phys != nullptr) {
    // The state is saved rather than assumed, so physics that was already disabled stays disabled
    // after the action.
    m_savedDisabled = m_phys->isDisabled() ? 1u : 0u;
    m_phys->setDisabled(true);
  }
  m_elapsed = 0.0f;
  // Cleared before startBounce, which may set it again; otherwise the speed of an earlier jump
  // would override the template's timing.
  m_bounceSpeed = 0.0f;
  if (m_bouncePending != 0) startBounce();
}

void AIBezierAction::setupBounce(std::uint32_t flag, const Vector2& target, float startHeight,
                                 float endHeight, float speed) {
  m_bouncePending = 1;
  m_bounceFlag = flag;
  m_bounceTarget = target;
  m_bounceValues[0] = startHeight;
  m_bounceValues[1] = endHeight;
  m_bounceValues[2] = speed;
}

void AIBezierAction::startBounce() {
  // Cleared before the actor test, so the set-up is used up even when no curve can be built.
  m_bouncePending = 0;
  if (m_actor == nullptr) return;
  const Vector3 start = m_actor->getPos();
  Vector3 base = start;
  if (m_bounceFlag != 0) {
    if (const Actor* onto = Actor::fromHandle(ObjectHandle(m_bounceFlag))) base = onto->getPos();
  }
  // For a jumper at (0, 0) with no actor to land on, target (4, 1) and lifts 3 and 2, the points
  // are (0, 0), (0, 3), (4, 3) and (4, 1).
  const Vector3 end{base.x + m_bounceTarget.x, base.y + m_bounceTarget.y, base.z};
  m_bounceSpeed = m_bounceValues[2] > 0.0f ? m_bounceValues[2] : 0.0f;
  setControlPoints(start, Vector3{start.x, start.y + m_bounceValues[0], start.z},
                   Vector3{end.x, end.y + m_bounceValues[1], end.z}, end);
}

void AIBezierAction::deactivate() {
  AIAction::deactivate();
  if (m_phys != nullptr) m_phys->setDisabled(m_savedDisabled != 0);
}

void AIBezierAction::onEvent(Event* event) {
  AIAction::onEvent(event);
  // AIBehavior passes this event to the running action alone, so an idle curve action does not
  // take the points.
  if (auto* setup = dynamic_cast<EventSetupBezier*>(event))
    setControlPoints(setup->m_points[0], setup->m_points[1], setup->m_points[2], setup->m_points[3]);
}

void AIBezierAction::setControlPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                      const Vector3& p3) {
  m_points[0] = p0;
  m_points[1] = p1;
  m_points[2] = p2;
  m_points[3] = p3;
  if (m_actor != nullptr) m_actor->setPositionRespectingBind(p0);
}

void AIBezierAction::writeAnimInputs() {
  if (m_animated == nullptr) return;
  const std::int32_t index = m_animated->findInputIndex(kInputProgress);
  // A negative index means that the animation has no such input, and nothing is written.
  if (index >= 0) m_animated->getInputs()[static_cast<std::size_t>(index)].setFloat(m_progress);
}

void AIBezierAction::update(float dt) {
  AIAction::update(dt);
  const auto* t = static_cast<const AIBezierAction_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) return;
  m_elapsed += dt;
  const Vector3& p0 = m_points[0];
  const Vector3& p2 = m_points[2];
  const Vector3& p3 = m_points[3];
  const float speed = m_bounceSpeed > 0.0f ? m_bounceSpeed : t->m_speed;
  // A jump with its own speed takes the chord branch even if the template has a duration.
  if (t->m_duration > 0.0f && m_bounceSpeed <= 0.0f) {
    m_progress = clamp01(bezierActionEase(t->m_easing, clamp01(m_elapsed / t->m_duration)));
  } else {
    // With P0 = (0, 0, 0), P3 = (3, 4, 0), speed 2 and 1 second elapsed, the chord is 5 and the
    // progress 0.4. The progress is the curve parameter, so a bent curve is not travelled at
    // exactly this speed.
    const float dx = p3.x - p0.x;
    const float dy = p3.y - p0.y;
    const float dz = p3.z - p0.z;
    const float chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    // ends that meet leave no way to go: the curve is done at once (also with speed 0)
    m_progress = chord > 0.0f ? clamp01(m_elapsed * speed / chord) : 1.0f;
  }
  // Placed before the end test so that the last update leaves the actor at P3.
  m_actor->setPositionRespectingBind(cubicBezierPoint(m_points, m_progress));
  if (t->m_orientToCurve != 0) {
    const Vector3 tangent = cubicBezierDerivative(m_points, m_progress);
    float tx = tangent.x;
    float ty = tangent.y;
    const float length = std::sqrt(tx * tx + ty * ty + tangent.z * tangent.z);
    if (length > 0.0f) {
      tx /= length;
      ty /= length;
    }
    float angle = 0.0f;
    bool flipped = false;
    angleAndFlipFromDirection(Vector2{tx, ty}, angle, flipped);
    m_actor->setFlipped(flipped);
    m_actor->setAngleRespectingBind(angle);
  } else {
    m_actor->setAngleRespectingBind(0.0f);
  }
  if (m_progress >= 1.0f) {
    // The speed is set before reportDone, because the behaviour may switch actions there and so
    // deactivate this one.
    if (m_phys != nullptr && t->m_keepEndSpeed != 0)
      m_phys->setSpeed(Vector2{(p3.x - p2.x) * speed, (p3.y - p2.y) * speed});
    reportDone();
  }
}

}  // namespace ORV
