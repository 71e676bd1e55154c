#pragma once
// AIBehavior: one mode of an actor's AI (patrol, idle, receive a hit, die ...).
// It belongs to the actor's AIComponent, owns its actions and runs at most one
// of them at a time; the component runs at most one behaviour at a time.
// A behaviour is made by its shared data template, TemplateAIBehavior.
//
// Call order: the component attaches each behaviour (finishSetup creates its
// actions, then each action is attached); a switch deactivates the old
// behaviour (and its current action) before activating the new one; frames,
// events, activation and teleports go component -> current behaviour ->
// current action, except EventSetOriginalSender, which every action hears.
//
// Template stream (TemplateAIBehavior::serializeFields): name NameId; derived
// templates add their own fields after it.

#include <cstdint>
#include <vector>

#include "engine/core/IRTTIObject.h"
#include "engine/core/NameId.h"

namespace ORV {

class Actor;
class AIAction;
class AIAction_Template;
class AIBehavior;
class AIComponent;
class AnimLightComponent;
class AnimatedComponent;
class ActorComponent;
class ClassFactoryMap;
class CSerializerObject;
class Event;

class TemplateAIBehavior : public IRTTIObject {
  ORV_DETAIL_CLASS_BODY(TemplateAIBehavior, "TemplateAIBehavior", ::ORV::ClassId(0xe7e5ed2au), false)

 public:
  TemplateAIBehavior() = default;
  TemplateAIBehavior(const TemplateAIBehavior&) = delete;
  TemplateAIBehavior& operator=(const TemplateAIBehavior&) = delete;
  ~TemplateAIBehavior() override = default;

  /// Nothing here; concrete templates write one group holding serializeFields.
  virtual void serialize(CSerializerObject& serializer, std::uint32_t flags) {}
  /// The name.
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags);
  /// A new runtime behaviour; the caller sets its template.
  virtual AIBehavior* createBehavior() const = 0;
  virtual void onTemplateLoaded() {}

  NameId m_name;
};

class AIBehavior : public IRTTIObject {
  ORV_DETAIL_CLASS_BODY(AIBehavior, "AIBehavior", ::ORV::ClassId(0x65e9accau), false)

 public:
  AIBehavior() = default;
  AIBehavior(const AIBehavior&) = delete;
  AIBehavior& operator=(const AIBehavior&) = delete;
  /// Deletes the actions.
  ~AIBehavior() override;

  /// onBehaviorNotify of every action.
  virtual void forwardToActions(std::uint32_t argument);
  /// Concrete behaviours create their actions here.
  virtual void finishSetup() {}
  virtual void onPostResourcesReady();
  virtual void onActivated();
  virtual void onDeactivated();
  virtual void onTeleport();
  virtual void update(float dt);
  virtual void onEvent(Event* event);
  virtual void writeAnimInputs();
  virtual void writeSoundInputs();
  virtual void writeFxInputs();
  virtual bool isQueryAnswered() const { return false; }
  virtual void onHook() {}
  /// The behaviour becomes current (normally starts its first action).
  virtual void activate() = 0;
  /// Stops the current action.
  virtual void deactivate();
  /// Called by an action that has finished.
  virtual void onActionDone() {}

  /// Stores the owners, finds the sibling components, finishSetup, then attaches every action.
  void attach(Actor* actor, AIComponent* component);
  /// The template's action, appended; null for a null template.
  AIAction* createActionFromTemplate(const AIAction_Template* actionTemplate);
  /// Appends an action built by the caller (owned from now on); null is ignored.
  void appendAction(AIAction* action);
  void switchAction(AIAction* action, std::uint32_t restart = 0);
  /// deactivate without virtual dispatch: the behaviour stays current with no action.
  void stopCurrentAction();

  void setTemplate(const TemplateAIBehavior* behaviorTemplate) { m_template = behaviorTemplate; }
  const TemplateAIBehavior* getTemplate() const { return m_template; }
  /// The template's name, or the invalid NameId without a template.
  NameId getName() const;
  AIAction* getCurrentAction() const { return m_currentAction; }
  const std::vector<AIAction*>& getActions() const { return m_actions; }
  Actor* getActor() const { return m_actor; }
  AIComponent* getAIComponent() const { return m_aiComponent; }
  std::uint32_t isExtern() const { return m_extern; }
  void setExtern(std::uint32_t value) { m_extern = value; }

  AnimLightComponent* m_animLight = nullptr;
  AnimatedComponent* m_animated = nullptr;
  ActorComponent* m_fxController = nullptr;
  ActorComponent* m_sound = nullptr;

 protected:
  const TemplateAIBehavior* m_template = nullptr;
  Actor* m_actor = nullptr;
  AIComponent* m_aiComponent = nullptr;
  std::vector<AIAction*> m_actions;
  AIAction* m_currentAction = nullptr;
  std::uint32_t m_extern = 0;
};

/// One owned behaviour template of any registered class, or none: "NAME" (the
/// class id, invalid for none) then the object's own serialize. A class the
/// factory (the serializer's default when null) cannot make reads as none.
void serializePolymorphicBehaviorTemplate(CSerializerObject& serializer, const char* name,
                                          TemplateAIBehavior*& object, const ClassFactoryMap* factory,
                                          std::uint32_t flags);

/// The running engine's AI behaviour and action template factories (null without an actors manager).
const ClassFactoryMap* aiBehaviorTemplateFactory();
const ClassFactoryMap* aiActionTemplateFactory();

}  // namespace ORV
