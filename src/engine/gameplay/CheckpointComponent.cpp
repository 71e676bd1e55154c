/*
 * Holds a checkpoint's on/off state and reports the main player's arrival at it. Loading the owner
 * subscribes to two event classes, which onEvent tells apart: an activation event sets the state,
 * while a trigger event must pass that state and a comparison with the main player's actor before
 * onPlayerReached is called. The spawn queries read only the actor and its links, whatever the
 * state.
 */
#include "engine/gameplay/CheckpointComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/gameplay/TriggerComponent.h"

namespace ORV {

void CheckpointComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeI32("templateFlag", m_templateFlag);
}

ActorComponent* CheckpointComponent_Template::createComponent() const { return new CheckpointComponent(); }

ClassId CheckpointComponent_Template::getComponentClassId() const { return CheckpointComponent::kClassId; }

void CheckpointComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  if (flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot)) {
    s.serializeU32("checkpointId", m_checkpointId);
    s.serializeI32("checkpointValue", m_checkpointValue);
  }
  // A pass without the checkpoint flag leaves m_active as it stands, which is 1 in a new
  // component.
  if (flags & SerializeFlags::kCheckpoint) s.serializeI32("active", m_active);
}

void CheckpointComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  m_actor->registerEventListener(EventActivateCheckpoint::kClassId, this);
  m_actor->registerEventListener(EventTrigger::kClassId, this);
}

void CheckpointComponent::onEvent(Event* event) {
  if (m_actor == nullptr) return;
  if (auto* activate = dynamic_cast<EventActivateCheckpoint*>(event)) {
    m_active = std::int32_t(activate->m_active);
    if (m_active != 0) {
      // While the checkpoint is off, trigger events are dropped below, so the trigger may already
      // have fired for nothing; clearing it lets the player be noticed again.
      if (auto* trigger = static_cast<TriggerComponent*>(m_actor->findComponent(TriggerComponent::kClassId)))
        trigger->clearFired();
    }
    return;
  }
  auto* trigger = dynamic_cast<EventTrigger*>(event);
  if (trigger == nullptr || m_active == 0 || !trigger->isActivated()) return;
  const IMainPlayerSource* players = getMainPlayerSource();
  Actor* activator = resolveActorHandle(trigger->getActivator());
  // A null activator has to stop here, because an unresolved main player would otherwise compare
  // equal to it.
  if (activator == nullptr || players == nullptr) return;
  if (activator == resolveActorHandle(players->getMainPlayerActor()))
    onPlayerReached(trigger->getActivator());
}

Vector2 CheckpointComponent::getSpawnPosition() const {
  if (m_actor == nullptr) return {};
  auto* link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  if (link != nullptr && !link->children().empty()) {
    // Only the first child is tried; if it does not resolve, the later ones are not consulted and
    // the actor's own position is used.
    if (Pickable* child = link->resolveForLinking(link->children().front())) return child->getPos().xy();
  }
  return m_actor->getPos().xy();
}

std::uint32_t CheckpointComponent::isSpawnFlipped() const {
  return m_actor != nullptr && m_actor->isFlipped() ? 1u : 0u;
}

}  // namespace ORV
