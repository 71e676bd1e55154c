/*
 * Passes chosen events from a parent actor to child actors that share its channel. The parent
 * broadcasts a discovery through the event manager, children answer directly to the parent's
 * actor, and their handles are collected in m_children. Later relays skip the event manager and go
 * straight to those handles. Both directions arrive in onEvent, and one component may play both
 * roles, so m_relaying guards against loops.
 */
#include "engine/ai/VirtualLinkComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/Event.h"
#include "engine/events/EventManager.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

namespace {

void addOnce(std::vector<std::uint32_t>& list, std::uint32_t handle) {
  if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

VirtualLinkComponent_Template::VirtualLinkComponent_Template() = default;
// Defined where Event is a complete type, since destroying m_relayedEvents deletes the events it
// owns.
VirtualLinkComponent_Template::~VirtualLinkComponent_Template() = default;

void VirtualLinkComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeNameId("channel", m_channel);
  s.serializeI32("isParent", m_isParent);
  s.serializeI32("isChild", m_isChild);
  serializePolymorphicList(s, "relayedEvents", m_relayedEvents, actorServices().eventFactory, flags);
}

ActorComponent* VirtualLinkComponent_Template::createComponent() const { return new VirtualLinkComponent(); }

ClassId VirtualLinkComponent_Template::getComponentClassId() const { return VirtualLinkComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

VirtualLinkComponent::VirtualLinkComponent() = default;

// Without this the event manager would keep a pointer to a destroyed component. The flag limits it
// to components that did register there.
VirtualLinkComponent::~VirtualLinkComponent() {
  if (!m_listeningGlobally) return;
  if (EventManager* events = EventManager::instance())
    events->unregisterListener(EventVirtualLinkBroadcast::kClassId, this);
}

void VirtualLinkComponent::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("channelOverride", m_channelOverride);
}

const VirtualLinkComponent_Template* VirtualLinkComponent::linkTemplate() const {
  return dynamic_cast<const VirtualLinkComponent_Template*>(m_template);
}

NameId VirtualLinkComponent::getChannel() const {
  if (m_channelOverride.isValid()) return m_channelOverride;
  const VirtualLinkComponent_Template* t = linkTemplate();
  return t != nullptr ? t->m_channel : NameId();
}

void VirtualLinkComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const VirtualLinkComponent_Template* t = linkTemplate();
  if (m_actor == nullptr || t == nullptr) return;
  if (t->m_isChild != 0) {
    EventManager* events = EventManager::instance();
    // The flag keeps a second load from registering twice with the event manager.
    if (events != nullptr && !m_listeningGlobally) {
      events->registerListener(EventVirtualLinkBroadcast::kClassId, this);
      m_listeningGlobally = true;
    }
    // Both registrations are needed: discovery comes through the event manager, while relayed
    // events are sent to this actor directly.
    m_actor->registerEventListener(EventVirtualLinkBroadcast::kClassId, this);
  }
  if (t->m_isParent != 0) {
    for (const std::unique_ptr<Event>& relayed : t->m_relayedEvents)
      m_actor->registerEventListener(relayed->getClassId(), this);
    m_actor->registerEventListener(EventVirtualLinkChildQuery::kClassId, this);
    m_children.clear();
    // Loading again forgets the old children and lets the next activation or relay discover them
    // anew.
    m_discoveryDone = 0;
  }
}

void VirtualLinkComponent::onActivated() { discover(); }

void VirtualLinkComponent::discover() {
  const VirtualLinkComponent_Template* t = linkTemplate();
  if (m_actor == nullptr || t == nullptr || t->m_isParent == 0 || m_discoveryDone != 0) return;
  m_children.clear();
  // set before the broadcast: answers arrive inside it, and a relayed event
  // reaching this actor meanwhile must not start a second discovery
  m_discoveryDone = 1;
  EventVirtualLinkBroadcast query;
  query.m_broadcaster = m_actor->getHandle().value();
  query.m_channel = getChannel();
  query.m_relayedEvent = nullptr;
  query.m_announce = 1;
  if (EventManager* events = EventManager::instance()) events->broadcast(&query);
}

void VirtualLinkComponent::relay(Event* event) {
  // two actors that are each other's parent and child would pass an event back
  // and forth for ever: an event never comes back to the actor relaying it
  if (m_relaying != 0) return;
  // Does nothing once discovery has run; otherwise it fills m_children before the copy below is
  // taken.
  discover();
  EventVirtualLinkBroadcast wrapper;
  wrapper.m_broadcaster = m_actor->getHandle().value();
  wrapper.m_channel = getChannel();
  wrapper.m_relayedEvent = event;
  wrapper.m_announce = 0;
  // a child may answer a later discovery while this loop runs: walk a copy
  const std::vector<std::uint32_t> children = m_children;
  // Say A and B are each other's parent and child. A relays an event and sets its flag, B delivers
  // it to its own actor and relays it in turn, and A drops the wrapper because its flag is still
  // 1.
  m_relaying = 1;
  for (std::uint32_t handle : children) {
    // Children are kept as handles, so one that no longer resolves is skipped.
    if (Actor* child = resolveActorHandle(ObjectHandle(handle))) child->onEvent(&wrapper);
  }
  m_relaying = 0;
}

void VirtualLinkComponent::onEvent(Event* event) {
  const VirtualLinkComponent_Template* t = linkTemplate();
  if (m_actor == nullptr || t == nullptr || event == nullptr) return;
  const std::uint32_t self = m_actor->getHandle().value();

  if (t->m_isChild != 0) {
    auto* broadcast = dynamic_cast<EventVirtualLinkBroadcast*>(event);
    // A component that is both parent and child also hears its own discovery; the broadcaster test
    // stops it from becoming its own child.
    if (broadcast != nullptr && broadcast->m_channel == getChannel() && broadcast->m_broadcaster != self) {
      if (broadcast->m_announce != 0) {
        if (Actor* parent = resolveActorHandle(ObjectHandle(broadcast->m_broadcaster))) {
          addOnce(m_knownParents, broadcast->m_broadcaster);
          EventVirtualLinkChildQuery answer;
          answer.m_child = self;
          parent->onEvent(&answer);
        }
      } else if (m_relaying == 0) {
        m_lastBroadcaster = broadcast->m_broadcaster;
        // Goes through the actor, not just this component, so its other listeners get the event
        // too. If this component is also a parent for that class, the event comes back to onEvent
        // and passes on to its own children.
        if (broadcast->m_relayedEvent != nullptr) m_actor->onEvent(broadcast->m_relayedEvent);
      }
    }
  }
  if (t->m_isParent == 0) return;

  if (auto* answer = dynamic_cast<EventVirtualLinkChildQuery*>(event)) {
    addOnce(m_children, answer->m_child);
    return;
  }
  const ClassId id = event->getClassId();
  // The class id must match exactly, so an event of a derived class is not relayed. Returning at
  // the first match relays an event once even if its class is listed twice.
  for (const std::unique_ptr<Event>& relayed : t->m_relayedEvents) {
    if (relayed->getClassId() == id) {
      relay(event);
      return;
    }
  }
}

}  // namespace ORV
