/*
 * Adds a template's behaviours to the actor's AI component and switches between them by name.
 * Loading builds one record per template entry, pairing the entry with the behaviour the AI
 * component made from it. The start behaviour, a checkpoint load and the trigger events then all
 * go through changeBehavior, which sends a query to the actor and touches the physics only when
 * the query comes back marked as changed. The records carry the saved physics flag from one switch
 * to the next, so loading must fill them before the first switch.
 */
#include "engine/ai/AdditionalBehaviorsComponent.h"

#include <utility>

#include "engine/actors/Actor.h"
#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/spawn/ActorsManager.h"

namespace ORV {

namespace {

// Looked up at each use and null while there is no ActorsManager, so the caller passes on whatever
// exists at that moment.
const ClassFactoryMap* behaviorTemplateFactory() {
  ActorsManager* actors = ActorsManager::instance();
  return actors != nullptr ? &actors->getAIBehaviorTemplateFactory() : nullptr;
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

AdditionalBehaviorEntry::AdditionalBehaviorEntry(AdditionalBehaviorEntry&& other) noexcept
    : m_behavior(std::exchange(other.m_behavior, nullptr)),
      m_name(other.m_name),
      m_names(std::move(other.m_names)),
      m_physicsOff(other.m_physicsOff),
      m_transitions(std::move(other.m_transitions)),
      m_secondName(other.m_secondName) {}

// The entry owns m_behavior through a raw pointer, so the old one is deleted before the new one is
// taken. Without the self test, moving an entry onto itself would delete the behaviour it is meant
// to keep.
AdditionalBehaviorEntry& AdditionalBehaviorEntry::operator=(AdditionalBehaviorEntry&& other) noexcept {
  if (this == &other) return *this;
  delete m_behavior;
  m_behavior = std::exchange(other.m_behavior, nullptr);
  m_name = other.m_name;
  m_names = std::move(other.m_names);
  m_physicsOff = other.m_physicsOff;
  m_transitions = std::move(other.m_transitions);
  m_secondName = other.m_secondName;
  return *this;
}

AdditionalBehaviorEntry::~AdditionalBehaviorEntry() { delete m_behavior; }

void AdditionalBehaviorEntry::serialize(CSerializerObject& s, std::uint32_t flags) {
  // each entry in a group of its own: in a description its fields stand in the entry's object, and
  // the behaviour is the object under "behavior"
  if (!s.openGroup("VAL")) return;
  serializePolymorphicBehaviorTemplate(s, "behavior", m_behavior, behaviorTemplateFactory(), flags);
  s.serializeNameId("name", m_name);
  serializeNameIdVector(s, "names", m_names);
  s.serializeI32("physicsOff", m_physicsOff);
  serializeContainer(
      s, "transitions", m_transitions,
      [](CSerializerObject& e, Transition& t) {
        e.serializeNameId("from", t.m_from);
        e.serializeNameId("to", t.m_to);
      },
      8);
  s.serializeNameId("secondName", m_secondName);
  s.closeGroup();
}

// Lookups by name compare against this result, so m_name counts only for an entry without a
// behaviour template.
NameId AdditionalBehaviorEntry::getName() const {
  return m_behavior != nullptr ? m_behavior->m_name : m_name;
}

void AdditionalBehaviorsComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  serializeObjectContainer(s, "behaviors", m_behaviors, flags, 4);
  s.serializeNameId("startBehavior", m_startBehavior);
  s.serializeNameId("onTriggerBehavior", m_onTriggerBehavior);
  s.serializeNameId("offTriggerBehavior", m_offTriggerBehavior);
  s.serializeI32("physicsAlwaysOff", m_physicsAlwaysOff);
  s.serializeI32("useTransitions", m_useTransitions);
}

ActorComponent* AdditionalBehaviorsComponent_Template::createComponent() const {
  return new AdditionalBehaviorsComponent();
}

ClassId AdditionalBehaviorsComponent_Template::getComponentClassId() const {
  return AdditionalBehaviorsComponent::kClassId;
}

// ============================================================================
// [SECTION] component
// ============================================================================

const AdditionalBehaviorsComponent_Template* AdditionalBehaviorsComponent::additionalTemplate() const {
  return dynamic_cast<const AdditionalBehaviorsComponent_Template*>(m_template);
}

// Order matters here: the AI component, physics pointer and records must be in place before
// changeBehavior runs for the start behaviour, since it reads all three.
void AdditionalBehaviorsComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const AdditionalBehaviorsComponent_Template* t = additionalTemplate();
  if (m_actor == nullptr || t == nullptr) return;
  m_aiComponent = dynamic_cast<AIComponent*>(m_actor->findAIComponent());
  m_phys = m_actor->getPhysComponent();
  m_records.clear();
  if (m_aiComponent != nullptr) {
    for (const AdditionalBehaviorEntry& entry : t->m_behaviors) {
      Record record;
      // An entry without a template still gets a record, with a null behaviour, so findRecord can
      // match its name and its transitions and physics flag stay reachable.
      if (entry.m_behavior != nullptr) record.m_behavior = m_aiComponent->addExternBehavior(entry.m_behavior);
      // Points into the template's vector: the template must outlive this component and
      // m_behaviors must not be resized while records exist.
      record.m_entry = &entry;
      m_records.push(record);
    }
  }
  if (t->m_onTriggerBehavior.isValid() || t->m_offTriggerBehavior.isValid())
    m_actor->registerEventListener(EventTrigger::kClassId, this);
  if (t->m_startBehavior.isValid()) changeBehavior(t->m_startBehavior, 1);
  // From here on changeBehavior returns before its physics steps, so no switch made there turns
  // the physics on again.
  if (m_phys != nullptr && t->m_physicsAlwaysOff != 0) m_phys->setDisabled(true);
}

void AdditionalBehaviorsComponent::onCheckpointLoaded() {
  const AdditionalBehaviorsComponent_Template* t = additionalTemplate();
  if (t != nullptr && t->m_startBehavior.isValid()) changeBehavior(t->m_startBehavior, 1);
}

AdditionalBehaviorsComponent::Record* AdditionalBehaviorsComponent::findRecord(NameId name) {
  for (std::uint32_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i].m_entry != nullptr && m_records[i].m_entry->getName() == name) return &m_records[i];
  }
  return nullptr;
}

// The query is built on the stack and its m_changed is read straight after onEvent returns, so the
// answer has to be given within that call. A switch that did not happen leaves the physics alone.
void AdditionalBehaviorsComponent::changeBehavior(NameId name, std::uint32_t restart) {
  if (m_aiComponent == nullptr || m_actor == nullptr) return;
  const AdditionalBehaviorsComponent_Template* t = additionalTemplate();
  // Read before the query is sent, because afterwards the current behaviour may already be the new
  // one.
  AIBehavior* old = m_aiComponent->getCurrentBehavior();
  EventChangeBehaviourQuery query;
  query.setSender(m_actor->getHandle());
  query.m_behaviour = nullptr;
  query.m_name = name;
  query.m_restart = restart;
  m_actor->onEvent(&query);
  if (query.m_changed == 0 || m_phys == nullptr || t == nullptr || t->m_physicsAlwaysOff != 0) return;
  // the behaviour left gives the physics back the state it found
  if (old != nullptr && old->isExtern() != 0 && old->getName() != name) {
    const Record* left = findRecord(old->getName());
    if (left != nullptr && left->m_entry->m_physicsOff != 0)
      m_phys->setDisabled(left->m_savedPhysicsDisabled != 0);
  }
  // Entering comes after the restore above. Going from one physics-off behaviour to another with
  // physics first enabled, the restore sets disabled to false and the second record saves 0; in
  // the reverse order it would save 1 and leave the physics off for good.
  Record* entered = findRecord(name);
  if (entered == nullptr) return;
  // a restart of the same behaviour keeps the physics as it is
  if (old != nullptr && old->getName() == entered->m_entry->getName()) return;
  if (entered->m_entry->m_physicsOff != 0) {
    entered->m_savedPhysicsDisabled = m_phys->isDisabled() ? 1u : 0u;
    m_phys->setDisabled(true);
  }
}

void AdditionalBehaviorsComponent::onEvent(Event* event) {
  if (auto* trigger = dynamic_cast<EventTrigger*>(event)) onTrigger(trigger->isActivated());
}

void AdditionalBehaviorsComponent::onTrigger(bool activated) {
  const AdditionalBehaviorsComponent_Template* t = additionalTemplate();
  if (t == nullptr) return;
  if (!activated) {
    if (t->m_offTriggerBehavior.isValid()) changeBehavior(t->m_offTriggerBehavior, 1);
    return;
  }
  if (!t->m_onTriggerBehavior.isValid()) return;
  NameId target = t->m_onTriggerBehavior;
  // A transition overrides the trigger behaviour according to how the actor got into its current
  // one. If the current entry lists from A to C and the previous behaviour was A, the target
  // becomes C; with any other previous behaviour it stays m_onTriggerBehavior.
  if (t->m_useTransitions != 0 && m_aiComponent != nullptr) {
    const AIBehavior* current = m_aiComponent->getCurrentBehavior();
    const AIBehavior* previous = m_aiComponent->getPreviousBehavior();
    const Record* record =
        current != nullptr && previous != nullptr ? findRecord(current->getName()) : nullptr;
    if (record != nullptr) {
      for (const AdditionalBehaviorEntry::Transition& transition : record->m_entry->m_transitions) {
        if (transition.m_from != previous->getName()) continue;
        // The first entry matching the previous behaviour decides: with an invalid m_to the
        // default target stays, and later matches are not looked at.
        if (transition.m_to.isValid()) target = transition.m_to;
        break;
      }
    }
  }
  changeBehavior(target, 1);
}

}  // namespace ORV
