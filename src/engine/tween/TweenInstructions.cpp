/*
 * Runs the steps of a tween for one actor, keeping per-actor state here and reading authored data
 * from a shared template. init binds component, actor and template before any other call, and the
 * base class then hands duration and pose questions straight to the template. The ballistic step
 * instead builds its own arc in onStart, so evaluate and applyEnd depend on the points, angles and
 * profile stored there. The one-shot steps act in onStart by sending events or calling the actor's
 * components, and do nothing when the template or receiver they need is missing.
 */
#include "engine/tween/TweenInstructions.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CubicBezier.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FxDescriptor.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/scene/ScenePathResolver.h"
#include "engine/tween/TweenComponent.h"

namespace ORV {

// ============================================================================
// [SECTION] base
// ============================================================================

void TweenInstruction::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // the group writes no bytes; the class id before it names the kind
  if (!serializer.openGroup("TweenInstruction")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void TweenInstruction::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeNameId("name", m_name);
}

// The pointers are set before onInit because the overrides look up components through m_actor and
// read m_template. The name read from the stream is replaced by the template's, or cleared without
// a template.
void TweenInstruction::init(TweenComponent* component, const TweenInstruction_Template* instructionTemplate) {
  m_component = component;
  m_actor = component != nullptr ? component->getActor() : nullptr;
  m_template = instructionTemplate;
  m_name = instructionTemplate != nullptr ? instructionTemplate->m_name : NameId();
  onInit();
}

void TweenInstruction::actorHook(Actor* actor) {
  // The template is held const, but its hook is a non-const method, hence the cast.
  if (m_template != nullptr) const_cast<TweenInstruction_Template*>(m_template)->actorHook(actor);
}

float TweenInstruction::getDuration() const {
  return m_template != nullptr ? m_template->m_durationSec : 0.0f;
}

// Kinds without an override get their whole motion from the template; without a template the pose
// stays as it was.
void TweenInstruction::evaluate(float t, TweenTransform& pose) const {
  if (m_template != nullptr) m_template->evaluate(t, pose);
}

void TweenInstruction::applyEnd(TweenTransform& pose) const {
  if (m_template != nullptr) m_template->applyEnd(pose);
}

// ============================================================================
// [SECTION] ballistic
// ============================================================================

namespace {

// Exact comparison works because the marker is assigned, never calculated; it must pass through
// loading unchanged.
bool isUnset(float v) { return v == kTweenUnset; }

/// The instance vector, or the template's when every component is unset; a
/// lone unset depth reads as 0.
Vector3 resolveInstanceVector(const Vector3& instance, const Vector3& fallback) {
  // With all three components unset the fallback wins; (3, 4, unset) becomes (3, 4, 0).
  if (isUnset(instance.x) && isUnset(instance.y) && isUnset(instance.z)) return fallback;
  Vector3 out = instance;
  if (isUnset(out.z)) out.z = 0.0f;
  return out;
}

/// P2 of both arc forms: back a fifth of the way, up by half the distance above the end.
Vector3 arcLandingHandle(const Vector3& start, const Vector3& end) {
  // From (0, 0, 0) to (10, 0, 0) the distance is 10, so the handle is (8, 5, 0). The depth is the
  // end's.
  return Vector3(end.x - 0.2f * (end.x - start.x), end.y + 0.5f * (end - start).length(), end.z);
}

}  // namespace

// Unchecked cast: callers must first have tested that m_template is set and of the ballistic kind.
const TweenBallistic_Template& TweenBallistic::ballisticTemplate() const {
  return *static_cast<const TweenBallistic_Template*>(m_template);
}

void TweenBallistic::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction::serializeFields(serializer, flags);
  serializer.serializeVector3("target", m_target);
  serializer.serializeVector3("tangent", m_tangent);
}

void TweenBallistic::onInit() {
  if (m_actor != nullptr) m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  if (m_template == nullptr || !m_template->isKindOf(TweenBallistic_Template::kClassId)) return;
  const TweenBallistic_Template& data = ballisticTemplate();
  // The resolved vectors overwrite the instance fields, so the unset markers are gone after init
  // and a later save writes the resolved values.
  m_target = resolveInstanceVector(m_target, data.m_move);
  m_tangent = resolveInstanceVector(m_tangent, data.m_tangent);
  // Gives getDuration an answer before the first start; onStart replaces it once the chord is
  // known.
  m_runtimeDurationSec = data.m_durationSec;
}

Vector3 TweenBallistic::endPositionFrom(const TweenTransform& pose) const {
  // an unnamed instruction cannot be given a target per instance: it moves by its move
  if (m_name.isValid()) return m_target;
  // The move is authored in the pose's frame, so it is turned by the frame angle before being
  // added to the position. The result depends on the pose passed in, which must be the start pose.
  const float s = std::sin(pose.frameAngle);
  const float c = std::cos(pose.frameAngle);
  return pose.position + tweenRotateXY(ballisticTemplate().m_move, s, c);
}

// One event on the stack goes to the actor, its linked children and its bound children in turn, so
// it is gone once this returns. 1 disables collision, 0 restores it.
void TweenBallistic::sendDisableCollision(std::int32_t disable) {
  if (m_actor == nullptr) return;
  EventDisableCollision event;
  event.m_disable = disable;
  m_actor->onEvent(&event);
  if (m_link != nullptr) m_link->sendEventToChildren(&event, false);
  sendEventToBoundChildren(*m_actor, &event);
}

void TweenBallistic::onStart(const TweenTransform& startPose) {
  if (m_template == nullptr || !m_template->isKindOf(TweenBallistic_Template::kClassId)) return;
  const TweenBallistic_Template& data = ballisticTemplate();
  if (data.m_disableCollision != 0) sendDisableCollision(1);

  const Vector3 start = startPose.position;
  float heading = startPose.heading;
  const Vector3 end = endPositionFrom(startPose);
  // An unnamed step works relative to the frame, so its heading is turned into the set's space; a
  // named step uses the heading as it stands. The value matters in tangent mode 0 alone.
  if (!m_name.isValid()) heading += startPose.frameAngle;
  m_points[0] = start;
  m_points[3] = end;
  m_points[2] = arcLandingHandle(start, end);
  if (data.m_tangentMode == 1) {
    // The tangent is an offset from the start, not a point, and its length also shapes the arc: a
    // longer one holds the start direction further.
    m_points[1] = start + m_tangent;
  } else if (data.m_tangentMode == 0) {
    // This handle is one unit long whatever the distance, so on a long flight the start heading
    // has little influence.
    m_points[1] = start + Vector3(std::cos(heading), std::sin(heading), 0.0f);
  } else {
    // From (0, 0, 0) to (10, 0, 0) this gives (5, 5, 0), which with the landing handle (8, 5, 0)
    // makes a symmetric-height hump.
    m_points[1] =
        Vector3(start.x + 0.5f * (end.x - start.x), start.y + 0.5f * (end - start).length(), start.z);
  }

  const Vector3 chord = m_points[3] - m_points[0];
  const float chordLength = chord.length();
  // A target equal to the start has no direction, so the angle falls back to 0.
  m_chordAngle = chordLength != 0.0f ? tweenDirectionAngle(chord.x, chord.y) : 0.0f;
  // Both tangents are read from m_points, so all four points must be in place by now.
  m_startTangentAngle = tangentAngleAt(0.0f);
  m_endTangentAngle = tangentAngleAt(1.0f);
  m_tangentTurn = normalizeAngle(m_endTangentAngle - m_startTangentAngle);
  m_runtimeDurationSec = data.m_durationSec;
  // a negative speed would give a negative duration: the flight then lands at once
  if (data.m_speed > 0.0f) m_runtimeDurationSec = chordLength / data.m_speed;
  if (data.m_speed < 0.0f) m_runtimeDurationSec = 0.0f;
  // The authored inputs are copied and solved here because duration and chord length belong to
  // this flight; the ballistic template's precompute is empty and solves nothing.
  m_profile.accelTime = data.m_profile.accelTime;
  m_profile.decelTime = data.m_profile.decelTime;
  m_profile.startSpeed = data.m_profile.startSpeed;
  m_profile.endSpeed = data.m_profile.endSpeed;
  m_profile.solve(m_runtimeDurationSec, chordLength);
}

// Counterpart of onStart: both test the same template flag, so collision is restored exactly when
// the start disabled it.
void TweenBallistic::onEnd() {
  if (m_template == nullptr || !m_template->isKindOf(TweenBallistic_Template::kClassId)) return;
  if (ballisticTemplate().m_disableCollision != 0) sendDisableCollision(0);
}

Vector3 TweenBallistic::pointAt(float u) const { return cubicBezierPoint(m_points, u); }

// The angle is absolute, in the space of the control points; evaluate subtracts the start tangent
// to get a relative one.
float TweenBallistic::tangentAngleAt(float u) const {
  const Vector3 d = cubicBezierDerivative(m_points, u);
  return tweenDirectionAngle(d.x, d.y);
}

void TweenBallistic::evaluate(float t, TweenTransform& pose) const {
  if (m_template == nullptr || !m_template->isKindOf(TweenBallistic_Template::kClassId)) return;
  // The profile turns time into a fraction of the distance, which is used directly as the Bezier
  // parameter. Equal steps of u are not equal lengths along the curve.
  const float u = m_profile.distanceFraction(t);
  const float pathAngle = normalizeAngle(tangentAngleAt(u) - m_startTangentAngle);
  // rotation and scale follow the time fraction here, not the path fraction
  ballisticTemplate().compose(t, pathAngle, pose, pointAt(u));
}

void TweenBallistic::applyEnd(TweenTransform& pose) const {
  if (m_template == nullptr || !m_template->isKindOf(TweenBallistic_Template::kClassId)) return;
  // The end is derived again from the given pose while the angles come from onStart. For an
  // unnamed step, passing a pose already moved would add the move a second time.
  ballisticTemplate().composeEnd(m_chordAngle, m_tangentTurn, m_endTangentAngle, pose, endPositionFrom(pose));
}

// ============================================================================
// [SECTION] one-shot kinds
// ============================================================================

TweenInstructionEvent::TweenInstructionEvent() = default;
// Defined here because the header merely forward-declares Event, and unique_ptr needs the full
// type to delete it.
TweenInstructionEvent::~TweenInstructionEvent() = default;

void TweenInstructionEvent::onInit() {
  m_event.reset();
  const auto* data = dynamic_cast<const TweenInstructionEvent_Template*>(m_template);
  // Each instruction owns a copy because onStart writes the sender into it, which must not reach
  // the template shared with other actors.
  if (data != nullptr && data->m_event != nullptr) m_event.reset(cloneEventBySerialization(*data->m_event));
}

void TweenInstructionEvent::onStart(const TweenTransform& startPose) {
  const auto* data = dynamic_cast<const TweenInstructionEvent_Template*>(m_template);
  if (m_event == nullptr || data == nullptr || m_actor == nullptr) return;
  // The same copy is reused on every start, so the sender is set before any delivery. The
  // receivers get one object in sequence, and a change made by one is seen by the next.
  m_event->setSender(m_actor->getHandle());
  if (data->m_toSelf != 0) m_actor->onEvent(m_event.get());
  if (data->m_toLinkedChildren != 0 && m_component != nullptr)
    m_component->sendToLinkedChildren(m_event.get());
  if (data->m_toBoundChildren != 0) sendEventToBoundChildren(*m_actor, m_event.get());
  if (data->m_broadcast != 0) {
    if (EventManager* events = EventManager::instance()) events->broadcast(m_event.get());
  }
}

void TweenInstructionFX::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction::serializeFields(serializer, flags);
  serializer.serializeScenePath("positionSource", m_positionSource);
}

void TweenInstructionFX::onInit() {
  m_fxController = m_actor != nullptr
                       ? dynamic_cast<FXControllerComponent*>(m_actor->findFXControllerComponent())
                       : nullptr;
}

void TweenInstructionFX::onStart(const TweenTransform& startPose) {
  const auto* data = dynamic_cast<const TweenInstructionFX_Template*>(m_template);
  if (data == nullptr || m_fxController == nullptr) return;
  if (data->m_stop != 0) {
    m_fxController->stopFxByName(data->m_fx);
    // With the flag cleared, onSetStopped will not try to stop the effect again.
    m_started = 0;
    return;
  }
  // The flag survives from pass to pass, so a looping set does not restart an effect marked once.
  // An effect without a descriptor is played again.
  if (m_started != 0) {
    const FxDescriptor* fx = m_fxController->findFxDescriptor(data->m_fx);
    if (fx != nullptr && fx->m_once != 0) return;
  }
  const std::uint32_t row = m_fxController->playFxDefault(data->m_fx);
  m_started = 1;
  // An empty path means no source was given, and the effect stays where the controller put it.
  if (m_actor == nullptr ||
      (m_positionSource.getLevels().empty() && m_positionSource.getObjectName().isEmpty()))
    return;
  // The position is read once at the start, so a source that moves later is not followed from
  // here. A path that does not resolve leaves the placement alone.
  if (Pickable* source = ScenePathResolver::resolveFrom(*m_actor, m_positionSource))
    m_fxController->setFxPosition(row, source->getPos());
}

void TweenInstructionFX::onSetStopped() {
  if (m_started == 0) return;
  // Cleared before the remaining checks, so a once effect can play again the next time the set
  // runs, even if it is not stopped now.
  m_started = 0;
  const auto* data = dynamic_cast<const TweenInstructionFX_Template*>(m_template);
  if (data == nullptr || m_fxController == nullptr) return;
  const FxDescriptor* fx = m_fxController->findFxDescriptor(data->m_fx);
  if (fx != nullptr && fx->m_stopOnEnd != 0) m_fxController->stopFxByName(data->m_fx);
}

void TweenInstructionInput::onStart(const TweenTransform& startPose) {
  const auto* data = dynamic_cast<const TweenInstructionInput_Template*>(m_template);
  if (data == nullptr || m_actor == nullptr || !data->m_input.isValid()) return;
  // The two values are tested separately, so one step can send both, or neither. 0 counts as a
  // real value; just the markers suppress sending.
  if (data->m_floatValue != kTweenUnset) {
    EventSetFloatInput event;
    event.m_input = data->m_input;
    event.m_value = data->m_floatValue;
    m_actor->onEvent(&event);
  }
  if (data->m_uintValue != 0xFFFFFFFFu) {
    EventSetUintInput event;
    event.m_input = data->m_input;
    event.m_value = data->m_uintValue;
    m_actor->onEvent(&event);
  }
}

void TweenInstructionAnim::onInit() {
  m_animLight =
      m_actor != nullptr ? dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()) : nullptr;
}

void TweenInstructionAnim::onStart(const TweenTransform& startPose) {
  const auto* data = dynamic_cast<const TweenInstructionAnim_Template*>(m_template);
  if (m_animLight != nullptr && data != nullptr) m_animLight->setAnim(data->m_anim, -1);
}

void TweenInstructionFlip::onStart(const TweenTransform& startPose) {
  // Toggles rather than sets, so two passes bring the actor back to its first orientation.
  if (m_actor != nullptr) m_actor->setFlipped(!m_actor->isFlipped());
}

void TweenInstructionPlaySet::onStart(const TweenTransform& startPose) {
  const auto* data = dynamic_cast<const TweenInstructionPlaySet_Template*>(m_template);
  // This calls back into the component that is running this step, so code driving onStart must
  // allow for the playing set being changed from inside it.
  if (data != nullptr && m_component != nullptr) m_component->playSetByName(data->m_set);
}

}  // namespace ORV
