/*
 * Moves an actor between a default, a hit-reaction and a death behaviour. Hit events start the
 * reaction, whose end leads back to the default or, with health below 1, on to death. The health
 * check in update catches health lost in other ways, but waits while a reaction is running. Reset
 * events and checkpoint loads return to the default.
 */
#include "game/ai/core/Tav_SimpleAIComponent.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"

namespace ORV {

namespace {

constexpr NameId kDeathMarker{0x47a4bb62u};

}  // namespace

Tav_SimpleAIComponent_Template::~Tav_SimpleAIComponent_Template() {
  delete m_defaultBehavior;
  delete m_receiveHitBehavior;
  delete m_deathBehavior;
}

void Tav_SimpleAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent_Template::serializeFields(s, flags);
  const ClassFactoryMap* behaviors = aiBehaviorTemplateFactory();
  serializePolymorphicBehaviorTemplate(s, "defaultBehavior", m_defaultBehavior, behaviors, flags);
  serializeBehaviorTemplateOfKind(s, "receiveHitBehavior", m_receiveHitBehavior,
                                  Tav_AIReceiveHitBehavior_Template::kClassId,
                                  "Tav_AIReceiveHitBehavior_Template", flags);
  serializePolymorphicBehaviorTemplate(s, "deathBehavior", m_deathBehavior, behaviors, flags);
  s.serializeU32("rehitDuringReaction", m_rehitDuringReaction);
}

ActorComponent* Tav_SimpleAIComponent_Template::createComponent() const {
  return new Tav_SimpleAIComponent();
}

ClassId Tav_SimpleAIComponent_Template::getComponentClassId() const {
  return Tav_SimpleAIComponent::kClassId;
}

void Tav_SimpleAIComponent::onOwnerLoaded(LoadMode mode) {
  const auto* t = dynamic_cast<const Tav_SimpleAIComponent_Template*>(m_template);
  if (t != nullptr) {
    m_default = addBehaviorFromTemplate(t->m_defaultBehavior);
    m_death = addBehaviorFromTemplate(t->m_deathBehavior);
    // A behaviour of another kind casts to null, which turns hit handling off: no hit listener is
    // registered and onEvent stops early.
    m_receiveHit = dynamic_cast<Tav_AIReceiveHitBehavior*>(addBehaviorFromTemplate(t->m_receiveHitBehavior));
  }
  if (m_actor != nullptr) {
    if (m_receiveHit != nullptr) m_actor->registerEventListener(HitStim::kClassId, this);
    m_actor->registerEventListener(EventReset::kClassId, this);
    m_actor->registerEventListener(AnimGameplayEvent::kClassId, this);
  }
  Tav_AIComponent::onOwnerLoaded(mode);
  // Comes last, once the behaviours are added and the base class has loaded.
  switchBehavior(m_default, 0);
}

void Tav_SimpleAIComponent::onCheckpointLoaded() {
  Tav_AIComponent::onCheckpointLoaded();
  switchBehavior(m_default, 0);
}

void Tav_SimpleAIComponent::update(float dt) {
  Tav_AIComponent::update(dt);
  checkDeath();
}

void Tav_SimpleAIComponent::checkDeath() {
  if (m_health < 1) tryStartDeath();
}

// Called at each update while health is below 1, so the guard keeps death from being started again
// every frame. A running reaction is left alone because onReceiveHitEnded or the death marker
// starts death from there.
void Tav_SimpleAIComponent::tryStartDeath() {
  if (m_currentBehavior != nullptr &&
      (m_currentBehavior == static_cast<AIBehavior*>(m_receiveHit) || m_currentBehavior == m_death))
    return;
  startDeath();
}

void Tav_SimpleAIComponent::startDeath() { switchBehavior(m_death, 0); }

void Tav_SimpleAIComponent::onEvent(Event* event) {
  Tav_AIComponent::onEvent(event);
  // Handled before the test for a reaction behaviour, so actors without one still reset.
  if (dynamic_cast<EventReset*>(event) != nullptr) {
    switchBehavior(m_default, 1);
    return;
  }
  if (m_receiveHit == nullptr) return;
  if (auto* stim = dynamic_cast<HitStim*>(event)) {
    onHitStim(*stim);
  } else if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    // Calls startDeath directly, past the guard of tryStartDeath, so the marker can cut a reaction
    // short.
    if (marker->m_name == kDeathMarker && m_health < 1) startDeath();
  }
}

void Tav_SimpleAIComponent::onHitStim(const HitStim& stim) {
  const auto* t = dynamic_cast<const Tav_SimpleAIComponent_Template*>(m_template);
  if (m_receiveHit == nullptr || m_actor == nullptr) return;
  const bool reacting = m_currentBehavior == static_cast<AIBehavior*>(m_receiveHit);
  if (reacting && (t == nullptr || t->m_rehitDuringReaction == 0)) return;
  // Without the null test, an actor with neither a death behaviour nor a current one would match
  // null against null and ignore the hit.
  if (m_death != nullptr && m_currentBehavior == m_death) return;
  if (stim.getSender() == m_actor->getHandle()) return;
  if (!m_receiveHit->canReceiveHit(stim)) return;
  switchBehavior(m_receiveHit, 0);
  // The hit is applied and answered only if the reaction really became current.
  if (m_currentBehavior != static_cast<AIBehavior*>(m_receiveHit)) return;
  // Read before the action is chosen, so the answer tells the sender whether health changed
  // meanwhile: 3 falling to 2 sends 1, 3 staying 3 sends 0.
  const std::int32_t before = m_health;
  m_receiveHit->chooseReceiveHitAction(stim);
  if (Actor* sender = resolveActorHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    success.m_word0 = m_health != before ? 1u : 0u;
    sender->onEvent(&success);
  }
}

// The end of the default or death behaviour causes no switch here; only the reaction has a
// follow-up.
void Tav_SimpleAIComponent::onCurrentBehaviorEnded() {
  AIComponent::onCurrentBehaviorEnded();
  if (m_currentBehavior != nullptr && m_currentBehavior == static_cast<AIBehavior*>(m_receiveHit))
    onReceiveHitEnded();
}

void Tav_SimpleAIComponent::onReceiveHitEnded() {
  if (m_health < 1) {
    startDeath();
  } else {
    switchBehavior(m_default, 0);
  }
}

}  // namespace ORV
