/*
 * Extends the single-behaviour AI with a reaction to hits and a death behaviour. Loading creates
 * both from the template and registers for hit and reset events; hits then arrive through onEvent
 * and are filtered in onHitStim, while death is found by polling the health in update. Behaviours
 * that end report to onCurrentBehaviorEnded, which picks what follows.
 */
#include "engine/ai/SimpleAIComponent.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIReceiveHitBehavior.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ActorQueries.h"

namespace ORV {

SimpleAIComponent_Template::~SimpleAIComponent_Template() {
  delete m_receiveHitBehavior;
  delete m_deathBehavior;
}

void SimpleAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GenericAIComponent_Template::serializeFields(s, flags);
  serializePolymorphicBehaviorTemplate(s, "receiveHitBehavior", m_receiveHitBehavior,
                                       aiBehaviorTemplateFactory(), flags);
  serializePolymorphicBehaviorTemplate(s, "deathBehavior", m_deathBehavior, aiBehaviorTemplateFactory(),
                                       flags);
}

ActorComponent* SimpleAIComponent_Template::createComponent() const { return new SimpleAIComponent(); }

ClassId SimpleAIComponent_Template::getComponentClassId() const { return SimpleAIComponent::kClassId; }

void SimpleAIComponent::onOwnerLoaded(LoadMode mode) {
  const auto* t = dynamic_cast<const SimpleAIComponent_Template*>(m_template);
  m_deathBehavior = addBehaviorFromTemplate(t != nullptr ? t->m_deathBehavior : nullptr);
  // Must be the last behaviour added before the type check, because dropping it pops the back of
  // m_behaviors.
  AIBehavior* receiveHit = addBehaviorFromTemplate(t != nullptr ? t->m_receiveHitBehavior : nullptr);
  m_receiveHitBehavior = dynamic_cast<AIReceiveHitBehavior*>(receiveHit);
  if (receiveHit != nullptr && m_receiveHitBehavior == nullptr) {
    // only a receive-hit behaviour can take a hit: any other kind is dropped
    m_behaviors.pop_back();
    delete receiveHit;
  }
  if (m_actor != nullptr) {
    if (m_receiveHitBehavior != nullptr) m_actor->registerEventListener(HitStim::kClassId, this);
    m_actor->registerEventListener(EventReset::kClassId, this);
  }
  // The base load starts the default behaviour, so it runs after the other two exist and the
  // listeners are registered.
  GenericAIComponent::onOwnerLoaded(mode);
}

void SimpleAIComponent::onCheckpointLoaded() { switchBehavior(m_defaultBehavior, 0); }

void SimpleAIComponent::update(float dt) {
  AIComponent::update(dt);
  // Comparing with the current behaviour keeps death from being restarted at each update. If the
  // switch is refused, the next update asks again.
  if (m_health <= 0 && m_deathBehavior != nullptr && m_currentBehavior != m_deathBehavior)
    switchBehavior(m_deathBehavior, 0);
}

void SimpleAIComponent::onCurrentBehaviorEnded() {
  // Extern behaviours were not created by this class, so the base component decides what follows
  // them.
  if (m_currentBehavior != nullptr && m_currentBehavior->isExtern() != 0) {
    AIComponent::onCurrentBehaviorEnded();
    return;
  }
  // Only the end of the receive-hit behaviour leads back to the default one; when the default or
  // death behaviour ends, no switch is made here.
  if (m_currentBehavior != nullptr && m_currentBehavior == m_receiveHitBehavior)
    switchBehavior(m_defaultBehavior, 0);
}

void SimpleAIComponent::onEvent(Event* event) {
  AIComponent::onEvent(event);
  if (dynamic_cast<EventReset*>(event) != nullptr) {
    switchBehavior(m_defaultBehavior, 0);
  } else if (m_receiveHitBehavior != nullptr) {
    if (auto* stim = dynamic_cast<HitStim*>(event)) onHitStim(*stim);
  }
}

void SimpleAIComponent::onHitStim(const HitStim& stim) {
  if (m_actor == nullptr || m_receiveHitBehavior == nullptr) return;
  // The null test matters: with no current and no death behaviour the two pointers would compare
  // equal and each hit would be ignored.
  if (m_currentBehavior == m_receiveHitBehavior ||
      (m_currentBehavior != nullptr && m_currentBehavior == m_deathBehavior))
    return;
  if (stim.getSender() == m_actor->getHandle()) return;
  // a sender that no longer resolves has no faction: the query refuses its hit
  if (!queryStimFactionHitBits(stim, static_cast<std::int32_t>(m_faction), nullptr)) return;
  // The sender is told as soon as the hit passes the filters, before the switch is tried.
  if (Actor* sender = Actor::fromHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    sender->onEvent(&success);
  }
  switchBehavior(m_receiveHitBehavior, 0);
  // an extern behaviour may have refused the switch
  if (m_currentBehavior == m_receiveHitBehavior) m_receiveHitBehavior->receiveHit(stim);
}

}  // namespace ORV
