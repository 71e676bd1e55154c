/*
 * Steps through a list of actions with m_index as its only own state. finishSetup has the base
 * create an action from each template, activate starts index 0, and onActionDone moves on by one
 * until the index reaches the list size, when the AI component is told. The index stays at that
 * size afterwards, which is how isFinished knows that the end has been reported.
 */
#include "engine/ai/AIPlayActionsBehavior.h"

#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"

namespace ORV {

AIPlayActionsBehavior_Template::~AIPlayActionsBehavior_Template() {
  // The vector holds raw pointers, so clearing it alone would leak the templates.
  for (AIAction_Template* action : m_actions) delete action;
  m_actions.clear();
}

void AIPlayActionsBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIPlayActionsBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  serializePolymorphicList(s, "actions", m_actions, aiActionTemplateFactory(), flags);
}

AIBehavior* AIPlayActionsBehavior_Template::createBehavior() const { return new AIPlayActionsBehavior(); }

void AIPlayActionsBehavior::finishSetup() {
  const auto* t = dynamic_cast<const AIPlayActionsBehavior_Template*>(m_template);
  if (t == nullptr) return;
  for (const AIAction_Template* action : t->m_actions) createActionFromTemplate(action);
}

void AIPlayActionsBehavior::startActionAtIndex() {
  if (m_animLight != nullptr) m_animLight->restart();
  switchAction(m_actions[static_cast<std::size_t>(m_index)], 0);
}

void AIPlayActionsBehavior::activate() {
  m_index = 0;
  if (m_actions.empty()) return;
  startActionAtIndex();
}

void AIPlayActionsBehavior::onActionDone() {
  // the last action may go on reporting its end: the list ends once
  if (isFinished()) return;
  // With three actions the index runs 0, 1, 2 and then 3, which fails the size test and reports
  // the end.
  ++m_index;
  if (m_index >= 0 && static_cast<std::size_t>(m_index) < m_actions.size()) {
    startActionAtIndex();
    return;
  }
  if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
}

void AIPlayActionsBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (dynamic_cast<EventReset*>(event) != nullptr) m_index = 0;
}

}  // namespace ORV
