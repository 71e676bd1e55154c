/*
 * Creates one behaviour from the template, keeps it as the default and starts it once the actor
 * has loaded.
 */
#include "engine/ai/GenericAIComponent.h"

#include "engine/ai/AIBehavior.h"
#include "engine/core/CSerializerObject.h"

namespace ORV {

GenericAIComponent_Template::~GenericAIComponent_Template() { delete m_behavior; }

void GenericAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIComponent_Template::serializeFields(s, flags);
  serializePolymorphicBehaviorTemplate(s, "behavior", m_behavior, aiBehaviorTemplateFactory(), flags);
}

ActorComponent* GenericAIComponent_Template::createComponent() const { return new GenericAIComponent(); }

ClassId GenericAIComponent_Template::getComponentClassId() const { return GenericAIComponent::kClassId; }

void GenericAIComponent::onOwnerLoaded(LoadMode mode) {
  const auto* t = dynamic_cast<const GenericAIComponent_Template*>(m_template);
  // A template of another class gives a null behaviour here, not a failure.
  m_defaultBehavior = addBehaviorFromTemplate(t != nullptr ? t->m_behavior : nullptr);
  AIComponent::onOwnerLoaded(mode);
  // Comes last, so the behaviour starts only after the base component has finished its own load.
  switchBehavior(m_defaultBehavior, 0);
}

}  // namespace ORV
