/*
 * Runs the middle layer of an actor's AI: calls from AIComponent arrive here and mostly go on to
 * the action in m_currentAction, while a few go to the whole action list. Actions enter the list
 * through appendAction, get their owners in attach, and are started and stopped by switchAction
 * and stopCurrentAction. The list owns the actions and m_currentAction is a bare pointer, so an
 * action given to switchAction without being in the list is neither attached nor deleted here.
 */
#include "engine/ai/AIBehavior.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/spawn/ActorsManager.h"

namespace ORV {

void TemplateAIBehavior::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("name", m_name);
}

AIBehavior::~AIBehavior() {
  m_currentAction = nullptr;
  for (AIAction* action : m_actions) delete action;
  m_actions.clear();
}

NameId AIBehavior::getName() const { return m_template != nullptr ? m_template->m_name : NameId(); }

void AIBehavior::attach(Actor* actor, AIComponent* component) {
  m_actor = actor;
  m_aiComponent = component;
  if (m_actor != nullptr) {
    m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
    m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
    m_fxController = m_actor->findFXControllerComponent();
    m_sound = m_actor->getSoundComponent();
  }
  // The sibling components are found before finishSetup so that an override can use them. The loop
  // comes after it so that actions created there are attached too; an action appended after this
  // point is not reached by it.
  finishSetup();
  for (AIAction* action : m_actions) action->attach(m_actor, m_aiComponent, this);
}

AIAction* AIBehavior::createActionFromTemplate(const AIAction_Template* actionTemplate) {
  if (actionTemplate == nullptr) return nullptr;
  AIAction* action = actionTemplate->createAction();
  if (action == nullptr) return nullptr;
  // From here the list owns the action, but it has no actor or component until attach reaches it.
  appendAction(action);
  action->setTemplate(actionTemplate);
  return action;
}

void AIBehavior::appendAction(AIAction* action) {
  if (action != nullptr) m_actions.push_back(action);
}

void AIBehavior::switchAction(AIAction* action, std::uint32_t restart) {
  if (action == nullptr) return;
  if (action == m_currentAction && restart == 0) return;
  // The old action is deactivated while it is still current, and the new one becomes current
  // before its activate runs, so a nested switch from inside activate stops the new action and not
  // the old one again.
  if (m_currentAction != nullptr) m_currentAction->deactivate();
  m_currentAction = action;
  // A real start draws a new number, which AIComponent::writeAnimInputs hands to the animation;
  // the early returns above keep the old one.
  if (m_aiComponent != nullptr) m_aiComponent->drawRandomValue();
  action->activate();
}

void AIBehavior::stopCurrentAction() {
  if (m_currentAction == nullptr) return;
  m_currentAction->deactivate();
  m_currentAction = nullptr;
}

void AIBehavior::deactivate() { stopCurrentAction(); }

void AIBehavior::forwardToActions(std::uint32_t argument) {
  for (AIAction* action : m_actions) action->onBehaviorNotify(argument);
}

void AIBehavior::onPostResourcesReady() {
  for (AIAction* action : m_actions) action->onPostResourcesReady();
}

void AIBehavior::onActivated() {
  if (m_currentAction != nullptr) m_currentAction->onActivated();
}

void AIBehavior::onDeactivated() {
  if (m_currentAction != nullptr) m_currentAction->onDeactivated();
}

void AIBehavior::onTeleport() {
  if (m_currentAction != nullptr) m_currentAction->onTeleport();
}

void AIBehavior::update(float dt) {
  if (m_currentAction != nullptr) m_currentAction->update(dt);
}

void AIBehavior::onEvent(Event* event) {
  // This event goes to idle actions as well. The return keeps the current action, itself in the
  // list, from hearing it twice.
  if (dynamic_cast<EventSetOriginalSender*>(event) != nullptr) {
    for (AIAction* action : m_actions) action->onEvent(event);
    return;
  }
  if (m_currentAction != nullptr) m_currentAction->onEvent(event);
}

void AIBehavior::writeAnimInputs() {
  if (m_currentAction != nullptr) m_currentAction->writeAnimInputs();
}

void AIBehavior::writeSoundInputs() {
  if (m_currentAction != nullptr) m_currentAction->writeSoundInputs();
}

void AIBehavior::writeFxInputs() {
  if (m_currentAction != nullptr) m_currentAction->writeFxInputs();
}

void serializePolymorphicBehaviorTemplate(CSerializerObject& serializer, const char* name,
                                          TemplateAIBehavior*& object, const ClassFactoryMap* factory,
                                          std::uint32_t flags) {
  serializePolymorphicObject(serializer, name, object, factory, flags);
}

const ClassFactoryMap* aiBehaviorTemplateFactory() {
  ActorsManager* actors = ActorsManager::instance();
  return actors != nullptr ? &actors->getAIBehaviorTemplateFactory() : nullptr;
}

const ClassFactoryMap* aiActionTemplateFactory() {
  ActorsManager* actors = ActorsManager::instance();
  return actors != nullptr ? &actors->getAIActionTemplateFactory() : nullptr;
}

}  // namespace ORV
