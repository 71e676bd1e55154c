/*
 * Runs a single action and hands control back to the AI component when it ends. finishSetup
 * creates the action from the template, activate switches to it, and its end arrives in
 * onActionDone. Nothing here starts the action again; that takes another activate.
 */
#include "engine/ai/AISimplePlayAnimBehavior.h"

#include "engine/ai/AIComponent.h"
#include "engine/ai/AIPlayAnimAction.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

// Deleting null does nothing, so a template without an action needs no test.
AISimplePlayAnimBehavior_Template::~AISimplePlayAnimBehavior_Template() { delete m_action; }

void AISimplePlayAnimBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AISimplePlayAnimBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  serializePolymorphicObject(s, "action", m_action, aiActionTemplateFactory(), flags);
}

AIBehavior* AISimplePlayAnimBehavior_Template::createBehavior() const {
  return new AISimplePlayAnimBehavior();
}

void AISimplePlayAnimBehavior::finishSetup() {
  const auto* t = dynamic_cast<const AISimplePlayAnimBehavior_Template*>(m_template);
  if (t != nullptr) m_action = createActionFromTemplate(t->m_action);
}

void AISimplePlayAnimBehavior::activate() { switchAction(m_action, 0); }

void AISimplePlayAnimBehavior::onActionDone() {
  // No finished state is kept, so each end the action reports is passed on.
  if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
}

}  // namespace ORV
