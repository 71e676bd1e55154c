#pragma once
// Tween instruction templates: the shared, cooked half of each tween step.
// A template computes poses on its own (the set lists use them so) and makes
// the runtime instruction of its kind for a tween component.
//
// Stream of every template: duration, name; then, for the four translations,
// accelTime, decelTime, startSpeed, endSpeed, rotateFrame, followPath,
// rotation, angleOffset, scaleDelta; then the kind's own fields.

#include <cstdint>
#include <memory>

#include "engine/core/IRTTIObject.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenTransform.h"

namespace ORV {

class Actor;
class CSerializerObject;
class Event;
class TweenInstruction;

/// 3.4028235e38: a vector component or value not given.
inline constexpr float kTweenUnset = 3.4028235e38f;

class TweenInstruction_Template : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(TweenInstruction_Template)

 public:
  TweenInstruction_Template() = default;
  TweenInstruction_Template(const TweenInstruction_Template&) = delete;
  TweenInstruction_Template& operator=(const TweenInstruction_Template&) = delete;
  ~TweenInstruction_Template() override = default;

  /// Opens a group named after the class, then serializeFields.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags);
  /// No behaviour in any kind.
  virtual void actorHook(Actor* actor) {}
  /// A new runtime instruction of the matching kind, owned by the caller.
  virtual TweenInstruction* createInstruction() const = 0;
  virtual ClassId getInstructionClassId() const = 0;
  /// Derives the values the poses need; run once when the owner is loaded.
  virtual void precompute() {}
  /// The pose at normalised time t (0 .. 1), from the start pose in pose.
  virtual void evaluate(float t, TweenTransform& pose) const {}
  /// Turns the start pose into the end pose.
  virtual void applyEnd(TweenTransform& pose) const {}

  NameId m_name;
  float m_durationSec = 1.0f;
};

/// Base of the four translations: a path with a speed profile, rotation and scale.
class TweenTranslation_Template : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenTranslation_Template, TweenInstruction_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Solves the profile with (duration, length).
  void precompute() override;
  void evaluate(float t, TweenTransform& pose) const override;
  void applyEnd(TweenTransform& pose) const override;

  /// Writes position, then scale and angle at fraction u; frame and heading kept.
  virtual void compose(float u, float pathAngle, TweenTransform& pose, const Vector3& position) const;
  /// Writes the end pose: position, scale, angle, heading and the frame.
  virtual void composeEnd(float turn, float endAngle, float endHeadingValue, TweenTransform& pose,
                          const Vector3& endPosition) const;
  /// The offset from the start at path fraction u, in the pose's frame.
  virtual Vector3 offsetAt(float u) const { return Vector3(); }
  /// The direction of the path at u relative to its start direction (radians).
  virtual float pathAngleAt(float u) const { return 0.0f; }

  // derived
  float m_length = 0.0f;
  Vector3 m_move{0.0f, 0.0f, 0.0f};
  float m_frameTurn = 0.0f;
  float m_endPathAngle = 0.0f;
  float m_endHeading = 0.0f;
  TweenSpeedProfile m_profile;
  // authored
  std::int32_t m_rotateFrame = 0;
  std::int32_t m_followPath = 0;
  float m_rotationRad = 0.0f;
  float m_angleOffsetRad = 0.0f;
  Vector2 m_scaleDelta{0.0f, 0.0f};
};

// ---- translations -------------------------------------------------------------------------

class TweenTranslationLine_Template final : public TweenTranslation_Template {
  ORV_DECLARE_CLASS(TweenTranslationLine_Template, TweenTranslation_Template)
  ORV_DECLARE_CREATABLE(TweenTranslationLine_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;
  void precompute() override;
  Vector3 offsetAt(float u) const override { return m_move * u; }
  float pathAngleAt(float u) const override { return m_endPathAngle; }
};

/// A sine wave of amplitude and frequency across the move direction.
class TweenTranslationSine_Template final : public TweenTranslation_Template {
  ORV_DECLARE_CLASS(TweenTranslationSine_Template, TweenTranslation_Template)
  ORV_DECLARE_CREATABLE(TweenTranslationSine_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;
  /// Sets the derived move to the wave's end offset (the authored move is kept apart).
  void precompute() override;
  Vector3 offsetAt(float u) const override;
  float pathAngleAt(float u) const override;

  /// The authored move: the wave's axis and length.
  Vector3 m_axisMove{0.0f, 0.0f, 0.0f};
  float m_amplitude = 1.0f;
  float m_frequency = 1.0f;
  float m_phase = 0.0f;

 private:
  float m_startAcross = 0.0f;
  float m_startAngle = 0.0f;
  float m_axisLength = 0.0f;
  float m_axisAngle = 0.0f;
};

/// An arc around a centre given relative to the start, counter-clockwise for positive turns.
class TweenTranslationCircle_Template final : public TweenTranslation_Template {
  ORV_DECLARE_CLASS(TweenTranslationCircle_Template, TweenTranslation_Template)
  ORV_DECLARE_CREATABLE(TweenTranslationCircle_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;
  void precompute() override;
  Vector3 offsetAt(float u) const override;
  float pathAngleAt(float u) const override;

  Vector3 m_center{0.0f, 0.0f, 0.0f};
  float m_turns = 1.0f;

 private:
  float m_radius = 0.0f;
  float m_startAngle = 0.0f;
};

/// A cubic arc onto a target; on its own (no runtime) it moves by move at its end only.
class TweenBallistic_Template final : public TweenTranslation_Template {
  ORV_DECLARE_CLASS(TweenBallistic_Template, TweenTranslation_Template)
  ORV_DECLARE_CREATABLE(TweenBallistic_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;
  void precompute() override {}

  /// 0: handle along the start heading; 1: the authored tangent; other: automatic arc.
  std::int32_t m_tangentMode = 0;
  Vector3 m_tangent{1.0f, 0.0f, 0.0f};
  std::int32_t m_disableCollision = 1;
  /// Units per second along the chord; 0 keeps the duration.
  float m_speed = 0.0f;
};

// ---- one-shot kinds -----------------------------------------------------------------------

class TweenInstructionWait_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenInstructionWait_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenInstructionWait_Template)

 public:
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;
};

class TweenInstructionEvent_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenInstructionEvent_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenInstructionEvent_Template)

 public:
  TweenInstructionEvent_Template();
  ~TweenInstructionEvent_Template() override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;

  std::unique_ptr<Event> m_event;
  std::int32_t m_toSelf = 1;
  std::int32_t m_toLinkedChildren = 0;
  std::int32_t m_toBoundChildren = 0;
  /// Read and kept; nothing uses it.
  std::int32_t m_unused = 0;
  std::int32_t m_broadcast = 0;
};

class TweenInstructionFX_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenInstructionFX_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenInstructionFX_Template)

 public:
  TweenInstructionFX_Template() { m_durationSec = 0.0f; }
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;

  NameId m_fx;
  std::int32_t m_stop = 0;
};

class TweenInstructionInput_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenInstructionInput_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenInstructionInput_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;

  NameId m_input;
  /// kTweenUnset: no float value.
  float m_floatValue = kTweenUnset;
  /// 0xFFFFFFFF: no integer value.
  std::uint32_t m_uintValue = 0xFFFFFFFFu;
};

class TweenInstructionAnim_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenInstructionAnim_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenInstructionAnim_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;

  NameId m_anim;
};

class TweenInstructionFlip_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenInstructionFlip_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenInstructionFlip_Template)

 public:
  TweenInstructionFlip_Template() { m_durationSec = 0.0f; }
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;
};

class TweenInstructionPlaySet_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenInstructionPlaySet_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenInstructionPlaySet_Template)

 public:
  TweenInstructionPlaySet_Template() { m_durationSec = 0.0f; }
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;

  NameId m_set;
};

/// Puts the pose at a fixed position of the set's space, with an unrotated frame.
class TweenTeleport_Template final : public TweenInstruction_Template {
  ORV_DECLARE_CLASS(TweenTeleport_Template, TweenInstruction_Template)
  ORV_DECLARE_CREATABLE(TweenTeleport_Template)

 public:
  TweenTeleport_Template() { m_durationSec = 0.0f; }
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  TweenInstruction* createInstruction() const override;
  ClassId getInstructionClassId() const override;
  void evaluate(float t, TweenTransform& pose) const override;
  void applyEnd(TweenTransform& pose) const override;

  Vector3 m_position{0.0f, 0.0f, 0.0f};
  std::int32_t m_resetAngle = 0;
};

}  // namespace ORV
