/*
 * Keeps an enemy in its sleep action until a trigger event arrives, then plays the wake action and
 * ends the behaviour. The template supplies both actions and two switches, finishSetup builds the
 * actions and registers for the trigger, and onEvent moves from sleeping to waking. Physics frozen
 * by activate is released in that same step.
 */
#include "game/ai/core/Tav_AISleepBehavior.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventTrigger.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

Tav_AISleepBehavior_Template::~Tav_AISleepBehavior_Template() {
  delete m_sleepAction;
  delete m_wakeAction;
}

void Tav_AISleepBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AISleepBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  serializePolymorphicActionTemplate(s, "sleepAction", m_sleepAction, aiActionTemplateFactory(), flags);
  serializePolymorphicActionTemplate(s, "wakeAction", m_wakeAction, aiActionTemplateFactory(), flags);
  s.serializeI32("freezePhysics", m_freezePhysics);
  s.serializeI32("wakeOnTrigger", m_wakeOnTrigger);
}

AIBehavior* Tav_AISleepBehavior_Template::createBehavior() const { return new Tav_AISleepBehavior(); }

// Default settings stand in when m_template is null or of another type, so callers need no null
// check.
const Tav_AISleepBehavior_Template& Tav_AISleepBehavior::tpl() const {
  static const Tav_AISleepBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AISleepBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AISleepBehavior::finishSetup() {
  const Tav_AISleepBehavior_Template& t = tpl();
  m_sleepAction = createActionFromTemplate(t.m_sleepAction);
  m_wakeAction = createActionFromTemplate(t.m_wakeAction);
  if (m_actor == nullptr) return;
  m_physComponent = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  if (t.m_wakeOnTrigger != 0) m_actor->registerEventListener(EventTrigger::kClassId, m_aiComponent);
}

void Tav_AISleepBehavior::activate() {
  // Without a sleep action the physics is not frozen either.
  if (m_sleepAction == nullptr) return;
  if (tpl().m_freezePhysics != 0 && m_physComponent != nullptr)
    m_physComponent->setDisabled(true, false, true);
  switchAction(m_sleepAction, 0);
}

void Tav_AISleepBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (tpl().m_wakeOnTrigger == 0 || dynamic_cast<EventTrigger*>(event) == nullptr) return;
  if (m_wakeAction == nullptr) {
    if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
    return;
  }
  // A second trigger during the wake action does not restart it, and a trigger with no action
  // running is ignored.
  if (m_currentAction != nullptr && m_currentAction != m_wakeAction) {
    switchAction(m_wakeAction, 0);
    if (tpl().m_freezePhysics != 0 && m_physComponent != nullptr)
      m_physComponent->setDisabled(false, false, true);
  }
}

void Tav_AISleepBehavior::onActionDone() {
  // Only the end of the wake action ends the behaviour; a sleep action that finishes leaves the
  // enemy waiting for its trigger.
  if (m_currentAction != nullptr && m_currentAction == m_wakeAction && m_aiComponent != nullptr)
    m_aiComponent->onCurrentBehaviorEnded();
}

}  // namespace ORV
