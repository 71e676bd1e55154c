/*
 * Turns events an actor receives into other events, at once or after a delay. Loading clones each
 * template relay's input and output event and listens for the input's class. A matching event
 * stamps sender and activator on the output clone, then either fires it or starts a timer that
 * update counts down. Activation events take a separate path, straight to the linked children.
 */
#include "engine/gameplay/RelayEventComponent.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/gameplay/LinkComponent.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

RelayEntry_Template::RelayEntry_Template() = default;
RelayEntry_Template::~RelayEntry_Template() = default;
RelayEntry_Template::RelayEntry_Template(RelayEntry_Template&&) noexcept = default;
RelayEntry_Template& RelayEntry_Template::operator=(RelayEntry_Template&&) noexcept = default;

void RelayEntry_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  const ClassFactoryMap* events = actorServices().eventFactory;
  serializePolymorphicEvent(s, "inputEvent", inputEvent, events, flags);
  serializePolymorphicEvent(s, "outputEvent", outputEvent, events, flags);
  s.serializeF32("relayDelay", relayDelay);
  s.serializeI32("sendToSelf", sendToSelf);
  s.serializeI32("sendToChildren", sendToChildren);
  s.serializeI32("broadcastToAll", broadcastToAll);
  s.serializeI32("senderIsSelf", senderIsSelf);
  s.serializeI32("senderFromActivator", senderFromActivator);
}

// The size argument adds up as 2 + 1 + 5 = 8 values of four bytes, 32 in all, so a field added to
// the entry changes it.
void RelayEventComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // two event class ids, the delay and five flags
  serializeContainer(
      s, "relays", m_relays,
      [flags](CSerializerObject& c, RelayEntry_Template& relay) { relay.serialize(c, flags); }, 32);
}

ActorComponent* RelayEventComponent_Template::createComponent() const { return new RelayEventComponent(); }

ClassId RelayEventComponent_Template::getComponentClassId() const { return RelayEventComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

RelayEventComponent::RelayEventComponent() = default;
RelayEventComponent::~RelayEventComponent() = default;

void RelayEventComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const auto* t = dynamic_cast<const RelayEventComponent_Template*>(m_template);
  if (m_actor == nullptr || t == nullptr) return;
  m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  if (m_link != nullptr) m_actor->registerEventListener(EventActivate::kClassId, this);
  m_relays.clear();
  m_relays.resize(t->m_relays.size());
  for (std::size_t i = 0; i < t->m_relays.size(); ++i) {
    const RelayEntry_Template& relay = t->m_relays[i];
    RelayEntry& entry = m_relays[i];
    // Points into the template's own vector, which must therefore stay alive and unresized while
    // this component uses its entries.
    entry.relay = &relay;
    if (relay.inputEvent) entry.inputCopy.reset(cloneEventBySerialization(*relay.inputEvent));
    // The clone is this component's own, so stamping a sender or activator on it leaves the shared
    // template event untouched.
    if (relay.outputEvent) entry.outputCopy.reset(cloneEventBySerialization(*relay.outputEvent));
    if (relay.senderIsSelf != 0 && entry.outputCopy) entry.outputCopy->setSender(m_actor->getHandle());
    entry.usable = entry.inputCopy && entry.outputCopy;
    if (entry.usable) m_actor->registerEventListener(entry.inputCopy->getClassId(), this);
  }
}

void RelayEventComponent::fire(RelayEntry& entry) {
  // an output that comes back to this relay while it is being sent is not sent again
  if (entry.busy != 0 || !entry.usable || m_actor == nullptr) return;
  entry.busy = 1;
  // The same event object goes to each target in turn: the actor itself, its linked children, then
  // everyone.
  Event* output = entry.outputCopy.get();
  if (entry.relay->sendToSelf != 0) m_actor->onEvent(output);
  if (entry.relay->sendToChildren != 0 && m_link != nullptr)
    sendEventToLinkedChildren(DelayedLinkEventQueue::instance(), *m_link, output, true);
  if (entry.relay->broadcastToAll != 0) {
    if (EventManager* events = EventManager::instance()) events->broadcast(output);
  }
  entry.busy = 0;
}

void RelayEventComponent::onEvent(Event* event) {
  // This branch returns in each case, even without a link component, so an activation event does
  // not reach the relay loop below. The flag stops one that comes back while it is being passed
  // on.
  if (auto* activate = dynamic_cast<EventActivate*>(event)) {
    if (m_link == nullptr || m_relayingActivate != 0) return;
    m_relayingActivate = 1;
    if (activate->m_activate != 0)
      sendEventToLinkedChildren(DelayedLinkEventQueue::instance(), *m_link, activate, true);
    else
      m_link->sendEventToChildren(activate, false);
    m_relayingActivate = 0;
    return;
  }
  for (RelayEntry& entry : m_relays) {
    // Only the class is compared, so derived events match too and the input's field values play no
    // part.
    if (!entry.usable || !event->isKindOf(entry.inputCopy->getClassId())) continue;
    if (entry.relay->senderIsSelf == 0) entry.outputCopy->setSender(event->getSender());
    // Runs after the other sender choices and so overrides them, including the fixed sender set at
    // load.
    if (entry.relay->senderFromActivator != 0) entry.outputCopy->setSender(event->getActivator());
    entry.outputCopy->setActivator(event->getActivator());
    // An entry has one timer and one output, so a new match restarts a pending delay and replaces
    // its sender and activator. With a delay of 2, matches at 0 and 1.5 give a single send, after
    // 3.5.
    if (entry.relay->relayDelay <= 0.0f)
      fire(entry);
    else
      entry.timer = entry.relay->relayDelay;
  }
}

void RelayEventComponent::update(float dt) {
  for (RelayEntry& entry : m_relays) {
    if (entry.timer < 0.0f) continue;
    entry.timer -= dt;
    // Zero still counts as running: a delay of 1 with steps of 0.5 reaches 0 on the second update
    // and fires on the third.
    if (entry.timer < 0.0f) {
      fire(entry);
      // Set after firing, so a delay restarted by the output's own delivery is discarded.
      entry.timer = -1.0f;
    }
  }
}

}  // namespace ORV
