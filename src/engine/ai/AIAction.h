#pragma once
// AIAction: the smallest step of an actor's AI (play an animation, wait,
// follow a curve ...). An action belongs to one AIBehavior, which runs at most
// one action at a time; the action tells its behaviour when it has finished
// (reportDone). The base plays the template's animation on activation, ends
// at the template's end marker (an AnimGameplayEvent) and can let the
// animation's root displacement move the actor (root motion), with the
// sticky character physics switched off meanwhile. Its progress runs from 0
// (activated) to 1 (done); actions that know how far they are set it between.
//
// Template stream (AIAction_Template::serializeFields): animation NameId, end
// marker NameId, root motion i32, finish on landing i32, root motion scale
// Vector2, landing delay f32; concrete templates add their own fields after.

#include <cstdint>

#include "engine/core/IRTTIObject.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class AIBehavior;
class AIComponent;
class AIAction;
class AnimLightComponent;
class AnimatedComponent;
class ActorComponent;
class ClassFactoryMap;
class CSerializerObject;
class Event;
class StickToPolylinePhysComponent;

class AIAction_Template : public IRTTIObject {
  ORV_DETAIL_CLASS_BODY(AIAction_Template, "AIAction_Template", ::ORV::ClassId(0xa6f57f72u), false)

 public:
  AIAction_Template() = default;
  AIAction_Template(const AIAction_Template&) = delete;
  AIAction_Template& operator=(const AIAction_Template&) = delete;
  ~AIAction_Template() override = default;

  /// Nothing here; concrete templates write one group holding serializeFields.
  virtual void serialize(CSerializerObject& serializer, std::uint32_t flags) {}
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags);
  /// A new runtime action; the caller sets its template.
  virtual AIAction* createAction() const = 0;
  virtual void onTemplateLoaded() {}

  /// Played on activation; the invalid NameId and "-" play nothing.
  NameId m_animation;
  NameId m_endMarker{0xd8a62641u};
  std::int32_t m_rootMotion = 0;
  std::int32_t m_finishOnLanding = 1;
  Vector2 m_rootMotionScale{1.0f, 1.0f};
  float m_landingDelay = 0.05f;
};

class AIAction : public IRTTIObject {
  ORV_DETAIL_CLASS_BODY(AIAction, "AIAction", ::ORV::ClassId(0x71353ec7u), false)

 public:
  AIAction() = default;
  AIAction(const AIAction&) = delete;
  AIAction& operator=(const AIAction&) = delete;
  ~AIAction() override = default;

  /// Registers the AI component as the actor's listener of AnimGameplayEvent.
  virtual void finishSetup();
  virtual void onPostResourcesReady() {}
  virtual void onBehaviorNotify(std::uint32_t argument) {}
  virtual void onActivated() {}
  virtual void onDeactivated() {}
  virtual void onTeleport() {}
  /// Root motion (moveByRootMotion).
  virtual void update(float dt);
  /// An AnimGameplayEvent carrying the template's end marker ends the action.
  virtual void onEvent(Event* event);
  virtual void writeAnimInputs() {}
  virtual void writeSoundInputs() {}
  virtual void writeFxInputs() {}
  /// Root motion and landing timer from the template, then its animation.
  virtual void activate();
  /// Root motion off (the sticky physics enabled again).
  virtual void deactivate();
  /// The behaviour's onActionDone.
  virtual void reportDone();

  /// Stores the owners, finds the sibling components, then finishSetup.
  void attach(Actor* actor, AIComponent* component, AIBehavior* behavior);
  void playAnimation(NameId name);
  bool isAnimationFinished() const;
  void setRootMotion(std::uint32_t on);
  /// The actor follows its animation's root; with the sticky physics the move
  /// is swept and may land on a polyline edge once the landing delay is over.
  void moveByRootMotion(float dt);

  void setTemplate(const AIAction_Template* actionTemplate) { m_template = actionTemplate; }
  const AIAction_Template* getTemplate() const { return m_template; }
  AIBehavior* getBehavior() const { return m_behavior; }
  Actor* getActor() const { return m_actor; }
  std::uint32_t isRootMotionOn() const { return m_rootMotionOn; }
  /// 0 on activation, 1 once done.
  float getProgress() const { return m_progress; }

  AnimLightComponent* m_animLight = nullptr;
  AnimatedComponent* m_animated = nullptr;
  ActorComponent* m_fxController = nullptr;
  StickToPolylinePhysComponent* m_stickPhys = nullptr;

 protected:
  Actor* m_actor = nullptr;
  AIComponent* m_aiComponent = nullptr;
  AIBehavior* m_behavior = nullptr;
  std::uint32_t m_rootMotionOn = 0;
  float m_landingTimer = 0.0f;
  float m_progress = 0.0f;
  const AIAction_Template* m_template = nullptr;

 private:
  /// The sweep and landing of a root-motion move with the sticky physics; the position to take.
  Vector2 landByRootMotion(Vector2 from, Vector2 move, float dt);
};

/// One owned action template of any registered class, or none: "NAME" (the
/// class id, invalid for none) then the object's own serialize. A class the
/// factory (the serializer's default when null) cannot make reads as none.
void serializePolymorphicActionTemplate(CSerializerObject& serializer, const char* name,
                                        AIAction_Template*& object, const ClassFactoryMap* factory,
                                        std::uint32_t flags);

}  // namespace ORV
