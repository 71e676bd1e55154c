#pragma once
// Runtime tween instructions: one per instruction of a tween component's sets,
// holding per-actor state and per-instance overrides (a ballistic target, an
// FX position path). The component drives them: init once, then per pass
// onStart, evaluate while current, onEnd and applyEnd when their time is used
// up, onSetStopped when their set ends or is left.
//
// Stream of every runtime instruction: name; then for TweenBallistic target
// and tangent, for TweenInstructionFX positionSource.

#include <cstdint>
#include <memory>

#include "engine/core/IRTTIObject.h"
#include "engine/core/NameId.h"
#include "engine/core/ScenePath.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenInstructionTemplates.h"
#include "engine/tween/TweenTransform.h"

namespace ORV {

class FXControllerComponent;

class Actor;
class AnimLightComponent;
class CSerializerObject;
class Event;
class LinkComponent;
class TweenComponent;

class TweenInstruction : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(TweenInstruction)

 public:
  TweenInstruction() = default;
  TweenInstruction(const TweenInstruction&) = delete;
  TweenInstruction& operator=(const TweenInstruction&) = delete;
  ~TweenInstruction() override = default;

  /// Opens a group named after the class, then serializeFields.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  /// Binds the instruction to its component (and the component's actor) and
  /// template, takes the template's name, then onInit.
  void init(TweenComponent* component, const TweenInstruction_Template* instructionTemplate);

  virtual void actorHook(Actor* actor);
  virtual void onInit() {}
  virtual void onStart(const TweenTransform& startPose) {}
  virtual void onEnd() {}
  virtual void onSetStopped() {}
  /// Seconds; the template's duration unless the kind computes its own.
  virtual float getDuration() const;
  virtual void evaluate(float t, TweenTransform& pose) const;
  virtual void applyEnd(TweenTransform& pose) const;

  const TweenInstruction_Template* getTemplate() const { return m_template; }
  TweenComponent* getComponent() const { return m_component; }
  Actor* getActor() const { return m_actor; }

  NameId m_name;

 protected:
  TweenComponent* m_component = nullptr;
  Actor* m_actor = nullptr;
  const TweenInstruction_Template* m_template = nullptr;
};

class TweenTranslation : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenTranslation, TweenInstruction)
};

class TweenTranslationLine final : public TweenTranslation {
  ORV_DECLARE_CLASS(TweenTranslationLine, TweenTranslation)
  ORV_DECLARE_CREATABLE(TweenTranslationLine)
};

class TweenTranslationSine final : public TweenTranslation {
  ORV_DECLARE_CLASS(TweenTranslationSine, TweenTranslation)
  ORV_DECLARE_CREATABLE(TweenTranslationSine)
};

class TweenTranslationCircle final : public TweenTranslation {
  ORV_DECLARE_CLASS(TweenTranslationCircle, TweenTranslation)
  ORV_DECLARE_CREATABLE(TweenTranslationCircle)
};

/// The flight of a ballistic instruction: a cubic Bezier from the start pose
/// onto its target, timed by its own speed profile along the chord.
class TweenBallistic final : public TweenTranslation {
  ORV_DECLARE_CLASS(TweenBallistic, TweenTranslation)
  ORV_DECLARE_CREATABLE(TweenBallistic)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Fills an unset target and tangent from the template.
  void onInit() override;
  /// Switches collision off (when asked), builds the arc and solves the profile.
  void onStart(const TweenTransform& startPose) override;
  /// Switches collision back on (when asked).
  void onEnd() override;
  float getDuration() const override { return m_runtimeDurationSec; }
  void evaluate(float t, TweenTransform& pose) const override;
  void applyEnd(TweenTransform& pose) const override;

  /// The point of the arc at u.
  Vector3 pointAt(float u) const;
  /// The direction of the arc at u (radians).
  float tangentAngleAt(float u) const;
  const Vector3& controlPoint(int i) const { return m_points[i]; }

  /// A position of the set's space (named instructions only); unset components are kTweenUnset.
  Vector3 m_target{kTweenUnset, kTweenUnset, kTweenUnset};
  Vector3 m_tangent{kTweenUnset, kTweenUnset, kTweenUnset};

 private:
  const TweenBallistic_Template& ballisticTemplate() const;
  Vector3 endPositionFrom(const TweenTransform& pose) const;
  void sendDisableCollision(std::int32_t disable);

  Vector3 m_points[4];
  float m_startTangentAngle = 0.0f;
  float m_runtimeDurationSec = 1.0f;
  TweenSpeedProfile m_profile;
  float m_chordAngle = 0.0f;
  float m_endTangentAngle = 0.0f;
  float m_tangentTurn = 0.0f;
  LinkComponent* m_link = nullptr;
};

class TweenInstructionWait final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenInstructionWait, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenInstructionWait)
};

/// Sends its own copy of the template's event each time it starts.
class TweenInstructionEvent final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenInstructionEvent, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenInstructionEvent)

 public:
  TweenInstructionEvent();
  ~TweenInstructionEvent() override;
  void onInit() override;
  void onStart(const TweenTransform& startPose) override;

  Event* getEventCopy() const { return m_event.get(); }

 private:
  std::unique_ptr<Event> m_event;
};

/// Plays or stops a named effect of the actor's FX controller. The engine has
/// no FX controller component yet: until it has, the instruction keeps its
/// data and its started flag and starts nothing.
class TweenInstructionFX final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenInstructionFX, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenInstructionFX)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Remembers the actor's FX controller; without one the instruction does nothing.
  void onInit() override;
  /// Stops the effect by name, or plays it (an effect marked once only on the first
  /// pass) and places it at the position source when that resolves.
  void onStart(const TweenTransform& startPose) override;
  /// Stops an effect marked stop-on-end that this instruction started.
  void onSetStopped() override;

  ScenePath m_positionSource;
  std::uint32_t m_started = 0;

 private:
  FXControllerComponent* m_fxController = nullptr;
};

class TweenInstructionInput final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenInstructionInput, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenInstructionInput)

 public:
  /// Sends the actor the float value, then the integer value, each when set.
  void onStart(const TweenTransform& startPose) override;
};

class TweenInstructionAnim final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenInstructionAnim, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenInstructionAnim)

 public:
  void onInit() override;
  void onStart(const TweenTransform& startPose) override;

 private:
  AnimLightComponent* m_animLight = nullptr;
};

class TweenInstructionFlip final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenInstructionFlip, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenInstructionFlip)

 public:
  void onStart(const TweenTransform& startPose) override;
};

class TweenInstructionPlaySet final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenInstructionPlaySet, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenInstructionPlaySet)

 public:
  void onStart(const TweenTransform& startPose) override;
};

class TweenTeleport final : public TweenInstruction {
  ORV_DECLARE_CLASS(TweenTeleport, TweenInstruction)
  ORV_DECLARE_CREATABLE(TweenTeleport)
};

}  // namespace ORV
