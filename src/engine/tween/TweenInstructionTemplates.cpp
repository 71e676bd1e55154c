/*
 * Loads tween instruction templates and computes the poses they produce. serialize wraps the
 * virtual serializeFields, in which a derived kind handles its base's fields before its own. A
 * translation then needs precompute, because evaluate and applyEnd read the solved profile and the
 * end values derived there. evaluate adds the part of the move done at time t to the given pose,
 * while applyEnd adds the whole move and also sets the heading and frameAngle the next instruction
 * starts from. Time and pose come from the caller, and createInstruction makes the separate
 * runtime object.
 */
#include "engine/tween/TweenInstructionTemplates.h"

#include <cmath>

#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/Event.h"
#include "engine/events/EventFactory.h"
#include "engine/tween/TweenInstructions.h"

namespace ORV {

// ============================================================================
// [SECTION] base and translation base
// ============================================================================

void TweenInstruction_Template::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // the group writes no bytes; the class id before it names the kind
  if (!serializer.openGroup("TweenInstruction_Template")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void TweenInstruction_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeF32("duration", m_durationSec);
  serializer.serializeNameId("name", m_name);
}

// The call order is the field order in the stream, so moving or inserting a call here also shifts
// the fields of the derived kinds, which follow these.
void TweenTranslation_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction_Template::serializeFields(serializer, flags);
  serializer.serializeF32("accelTime", m_profile.accelTime);
  serializer.serializeF32("decelTime", m_profile.decelTime);
  serializer.serializeF32("startSpeed", m_profile.startSpeed);
  serializer.serializeF32("endSpeed", m_profile.endSpeed);
  serializer.serializeI32("rotateFrame", m_rotateFrame);
  serializer.serializeI32("followPath", m_followPath);
  serializer.serializeAngle("rotation", m_rotationRad);
  serializer.serializeAngle("angleOffset", m_angleOffsetRad);
  serializer.serializeVector2("scaleDelta", m_scaleDelta);
}

// Takes m_length as it stands; the line, sine and circle overrides work out their length first and
// call solve themselves.
void TweenTranslation_Template::precompute() { m_profile.solve(m_durationSec, m_length); }

// Expects the pose at the start of the instruction, since everything is added to it: a second call
// on the same pose would add the move twice. The offset is turned by frameAngle, so at 90 degrees
// an offset of (1, 0) moves the actor by (0, 1).
void TweenTranslation_Template::evaluate(float t, TweenTransform& pose) const {
  const float u = m_profile.distanceFraction(t);
  const float s = std::sin(pose.frameAngle);
  const float c = std::cos(pose.frameAngle);
  const Vector3 position = pose.position + tweenRotateXY(offsetAt(u), s, c);
  compose(u, pathAngleAt(u), pose, position);
}

// Uses the stored end offset and angles instead of a time, so the end pose does not depend on
// where the last frame fell.
void TweenTranslation_Template::applyEnd(TweenTransform& pose) const {
  const float s = std::sin(pose.frameAngle);
  const float c = std::cos(pose.frameAngle);
  const Vector3 endPosition = pose.position + tweenRotateXY(m_move, s, c);
  // The heading is computed before composeEnd replaces frameAngle, so it is measured in the frame
  // the move ran in, not the one it leaves behind.
  composeEnd(m_frameTurn, m_endPathAngle, pose.frameAngle + m_endHeading, pose, endPosition);
}

// With followPath the path angle replaces the rotation. The angle offset is not scaled by u and
// applies in full from the start: without followPath, a rotation of 90 degrees and an offset of 10
// add 55 degrees at u = 0.5 and 100 at the end.
void TweenTranslation_Template::compose(float u, float pathAngle, TweenTransform& pose,
                                        const Vector3& position) const {
  pose.position = position;
  pose.scale += m_scaleDelta * u;
  pose.angle += m_followPath != 0 ? pathAngle : m_rotationRad * u;
  pose.angle += m_angleOffsetRad;
}

// Has to match compose at u = 1, or the actor would jump as the instruction ends. With rotateFrame
// set, a line pointing at 90 degrees turns a frameAngle of 0 into 90, so a following move of (1,
// 0) runs along (0, 1).
void TweenTranslation_Template::composeEnd(float turn, float endAngle, float endHeadingValue,
                                           TweenTransform& pose, const Vector3& endPosition) const {
  pose.position = endPosition;
  pose.scale += m_scaleDelta;
  pose.angle += m_followPath != 0 ? endAngle : m_rotationRad;
  pose.angle += m_angleOffsetRad;
  pose.heading = endHeadingValue;
  // a translation without rotateFrame puts the following moves back in the initial frame
  pose.frameAngle = m_rotateFrame != 0 ? pose.frameAngle + turn : 0.0f;
}

// ============================================================================
// [SECTION] translations
// ============================================================================

void TweenTranslationLine_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenTranslation_Template::serializeFields(serializer, flags);
  serializer.serializeVector3("move", m_move);
}

void TweenTranslationLine_Template::precompute() {
  m_length = m_move.length();
  const float angle = m_length != 0.0f ? tweenDirectionAngle(m_move.x, m_move.y) : 0.0f;
  // A straight line keeps one direction, so the same angle serves as frame turn, path angle and
  // heading.
  m_frameTurn = m_endPathAngle = m_endHeading = angle;
  // a pure rotation times its profile by its angle
  if (m_length < 1e-5f) m_length = std::fabs(m_rotationRad);
  // m_length may hold radians by now; evaluate takes only a fraction from the profile, so the unit
  // does not reach the pose.
  m_profile.solve(m_durationSec, m_length);
}

void TweenTranslationSine_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenTranslation_Template::serializeFields(serializer, flags);
  // Kept apart from m_move, which precompute fills with the end offset including the sideways part
  // of the wave.
  serializer.serializeVector3("move", m_axisMove);
  serializer.serializeF32("amplitude", m_amplitude);
  serializer.serializeF32("frequency", m_frequency);
  serializer.serializeF32("phase", m_phase);
}

void TweenTranslationSine_Template::precompute() {
  // the wave's length is the whole move's, depth included; it runs along the move's direction in
  // the plane, and the depth part is added on its own
  m_axisLength = m_axisMove.length();
  m_axisAngle = tweenDirectionAngle(m_axisMove.x, m_axisMove.y);
  // The wave's value and angle at u = 0, subtracted later so that the move begins at the actor
  // whatever the phase. Both must be set before the offsetAt and pathAngleAt calls below.
  m_startAcross = std::sin(kTwoPi * m_phase) * m_amplitude;
  m_startAngle = std::atan(std::cos(kTwoPi * m_phase) * m_amplitude);
  m_frameTurn = m_axisAngle;
  m_move = offsetAt(1.0f);
  m_endPathAngle = pathAngleAt(1.0f);
  m_endHeading = std::atan(std::cos(kTwoPi * (m_frequency + m_phase)) * m_amplitude);
  // The profile is timed by the straight length of the move, not by the longer path along the
  // wave.
  m_length = m_axisLength;
  m_profile.solve(m_durationSec, m_axisLength);
}

// Builds the offset along the x axis, then turns it to the move's direction. With amplitude 2,
// frequency 1 and phase 0.25, m_startAcross is 2, so across is 0 at u = 0 and -4 at u = 0.5.
Vector3 TweenTranslationSine_Template::offsetAt(float u) const {
  const float along = m_axisLength * u;
  const float across = std::sin(kTwoPi * (m_frequency * u + m_phase)) * m_amplitude - m_startAcross;
  Vector3 offset(along, across, m_axisMove.z * u);
  if (m_axisAngle != 0.0f) offset = tweenRotateXY(offset, std::sin(m_axisAngle), std::cos(m_axisAngle));
  return offset;
}

// Relative to the start angle, so a followPath actor keeps its angle at u = 0. With amplitude 1,
// frequency 1 and phase 0, u = 0.5 gives -45 - 45 = -90 degrees.
float TweenTranslationSine_Template::pathAngleAt(float u) const {
  return normalizeAngle(std::atan(std::cos(kTwoPi * (m_frequency * u + m_phase)) * m_amplitude) -
                        m_startAngle);
}

void TweenTranslationCircle_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenTranslation_Template::serializeFields(serializer, flags);
  serializer.serializeVector3("center", m_center);
  serializer.serializeF32("turns", m_turns);
}

void TweenTranslationCircle_Template::precompute() {
  m_frameTurn = m_turns * kTwoPi;
  // The centre is relative to the start of the move, so its distance in the plane is the radius;
  // depth does not count.
  m_radius = std::sqrt(m_center.x * m_center.x + m_center.y * m_center.y);
  if (m_radius > 1e-5f) {
    m_startAngle = tweenDirectionAngle(m_center.x, m_center.y);
    m_move = offsetAt(1.0f);
    // Negative turns run the circle the other way, but the length stays positive.
    m_length = std::fabs(m_turns * kTwoPi * m_radius);
  } else {
    // Without a usable radius the profile is timed by an angle: that of the turns, or the rotation
    // when there are no turns.
    m_startAngle = 0.0f;
    m_move = Vector3();
    m_length = m_turns != 0.0f ? std::fabs(m_turns * kTwoPi) : std::fabs(m_rotationRad);
  }
  m_endPathAngle = m_turns * kTwoPi;
  m_endHeading = m_turns * kTwoPi - kPi * 0.5f;
  m_profile.solve(m_durationSec, m_length);
}

// At u = 0 the radius vector cancels the centre, giving no offset. A centre of (2, 0) with half a
// turn ends at (4, 0). Depth follows 1 - cos: it reaches twice the centre's z after half a turn
// and returns to 0 after a full one.
Vector3 TweenTranslationCircle_Template::offsetAt(float u) const {
  const float theta = m_turns * u * kTwoPi;
  return Vector3(m_center.x - m_radius * std::cos(theta + m_startAngle),
                 m_center.y - m_radius * std::sin(theta + m_startAngle),
                 (1.0f - std::cos(theta)) * m_center.z);
}

float TweenTranslationCircle_Template::pathAngleAt(float u) const {
  return normalizeAngle(m_turns * u * kTwoPi);
}

void TweenBallistic_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenTranslation_Template::serializeFields(serializer, flags);
  serializer.serializeVector3("move", m_move);
  serializer.serializeEnumBegin("tangentMode", m_tangentMode);
  serializer.serializeEnumEnd();
  serializer.serializeVector3("tangent", m_tangent);
  serializer.serializeI32("disableCollision", m_disableCollision);
  serializer.serializeF32("speed", m_speed);
}

// ============================================================================
// [SECTION] one-shot kinds
// ============================================================================

TweenInstructionEvent_Template::TweenInstructionEvent_Template() = default;
TweenInstructionEvent_Template::~TweenInstructionEvent_Template() = default;

void TweenInstructionEvent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction_Template::serializeFields(serializer, flags);
  // The concrete event is made through the event factory in actorServices(), so loading this kind
  // depends on that service.
  serializePolymorphicEvent(serializer, "event", m_event, actorServices().eventFactory, flags);
  serializer.serializeI32("toSelf", m_toSelf);
  serializer.serializeI32("toLinkedChildren", m_toLinkedChildren);
  serializer.serializeI32("toBoundChildren", m_toBoundChildren);
  // Keeps its place in the stream; without this call broadcast would be taken from the wrong
  // position.
  serializer.serializeI32("unused", m_unused);
  serializer.serializeI32("broadcast", m_broadcast);
}

void TweenInstructionFX_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction_Template::serializeFields(serializer, flags);
  serializer.serializeNameId("fx", m_fx);
  serializer.serializeI32("stop", m_stop);
}

void TweenInstructionInput_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction_Template::serializeFields(serializer, flags);
  serializer.serializeNameId("input", m_input);
  // Both values are serialized whatever the input's type, so the layout stays the same.
  serializer.serializeF32("floatValue", m_floatValue);
  serializer.serializeU32("uintValue", m_uintValue);
}

void TweenInstructionAnim_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction_Template::serializeFields(serializer, flags);
  serializer.serializeNameId("anim", m_anim);
}

void TweenInstructionPlaySet_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction_Template::serializeFields(serializer, flags);
  serializer.serializeNameId("set", m_set);
}

void TweenTeleport_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TweenInstruction_Template::serializeFields(serializer, flags);
  serializer.serializeVector3("position", m_position);
  serializer.serializeI32("resetAngle", m_resetAngle);
}

// Ignores t and replaces the position, without turning it by frameAngle as translations do; the
// actor is there from the first evaluation.
void TweenTeleport_Template::evaluate(float t, TweenTransform& pose) const { pose.position = m_position; }

// Later moves start again in the unturned frame. The angle is cleared only here, not in evaluate,
// and the scale is left alone.
void TweenTeleport_Template::applyEnd(TweenTransform& pose) const {
  pose.position = m_position;
  pose.frameAngle = 0.0f;
  pose.heading = 0.0f;
  if (m_resetAngle != 0) pose.angle = 0.0f;
}

// ============================================================================
// [SECTION] runtime creation
// ============================================================================

#define ORV_TWEEN_PAIR(Kind)                                                          \
  TweenInstruction* Kind##_Template::createInstruction() const { return new Kind(); } \
  ClassId Kind##_Template::getInstructionClassId() const { return Kind::kClassId; }

// Each line ties a template to its runtime class, keeping the created object and the reported
// class id in agreement. createInstruction returns a bare new object that the caller has to own.
ORV_TWEEN_PAIR(TweenTranslationLine)
ORV_TWEEN_PAIR(TweenTranslationSine)
ORV_TWEEN_PAIR(TweenTranslationCircle)
ORV_TWEEN_PAIR(TweenBallistic)
ORV_TWEEN_PAIR(TweenInstructionWait)
ORV_TWEEN_PAIR(TweenInstructionEvent)
ORV_TWEEN_PAIR(TweenInstructionFX)
ORV_TWEEN_PAIR(TweenInstructionInput)
ORV_TWEEN_PAIR(TweenInstructionAnim)
ORV_TWEEN_PAIR(TweenInstructionFlip)
ORV_TWEEN_PAIR(TweenInstructionPlaySet)
ORV_TWEEN_PAIR(TweenTeleport)

#undef ORV_TWEEN_PAIR

}  // namespace ORV
