/*
 * Runs a single behaviour built from the template, making it current after the base class has
 * finished its load or checkpoint work.
 */
#include "game/ai/core/Tav_FixedAIComponent.h"

#include "engine/ai/AIBehavior.h"

namespace ORV {

Tav_FixedAIComponent_Template::~Tav_FixedAIComponent_Template() { delete m_behavior; }

void Tav_FixedAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent_Template::serializeFields(s, flags);
  serializePolymorphicBehaviorTemplate(s, "behavior", m_behavior, aiBehaviorTemplateFactory(), flags);
}

ActorComponent* Tav_FixedAIComponent_Template::createComponent() const { return new Tav_FixedAIComponent(); }

ClassId Tav_FixedAIComponent_Template::getComponentClassId() const { return Tav_FixedAIComponent::kClassId; }

void Tav_FixedAIComponent::onOwnerLoaded(LoadMode mode) {
  const auto* t = dynamic_cast<const Tav_FixedAIComponent_Template*>(m_template);
  // Added before the base class's load, so the behaviour is already there when that runs; a
  // missing template passes null.
  m_fixedBehavior = addBehaviorFromTemplate(t != nullptr ? t->m_behavior : nullptr);
  Tav_AIComponent::onOwnerLoaded(mode);
  switchBehavior(m_fixedBehavior, 0);
}

void Tav_FixedAIComponent::onCheckpointLoaded() {
  Tav_AIComponent::onCheckpointLoaded();
  // Switched after the base's checkpoint work, so the fixed behaviour has the last word whatever
  // was current before.
  switchBehavior(m_fixedBehavior, 0);
}

}  // namespace ORV
