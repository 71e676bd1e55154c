/*
 * Delivers one event to several kinds of receivers in a fixed order, then reports itself done.
 * finishSetup clones the template's event; activate sends the clone, as the template's flags ask,
 * to the actor, its linked children, the event manager and last the bound and attached actors. A
 * valid virtual-link channel follows with a wrapper around the same clone. The event is handed on
 * by pointer, so what one receiver changes in it can reach the next.
 */
#include "engine/ai/AISendEventAction.h"

#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"

namespace ORV {

AISendEventAction_Template::AISendEventAction_Template() = default;
// Deleting the event through unique_ptr needs the complete Event type, which the event headers
// above bring in.
AISendEventAction_Template::~AISendEventAction_Template() = default;

void AISendEventAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AISendEventAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  serializePolymorphicEvent(s, "event", m_event, actorServices().eventFactory, flags);
  s.serializeI32("sendToSelf", m_sendToSelf);
  s.serializeI32("sendToLinkedChildren", m_sendToLinkedChildren);
  s.serializeI32("sendToBoundAndAttached", m_sendToBoundAndAttached);
  s.serializeI32("broadcast", m_broadcast);
  s.serializeNameId("virtualLink", m_virtualLink);
}

AIAction* AISendEventAction_Template::createAction() const { return new AISendEventAction(); }

AISendEventAction::AISendEventAction() = default;
AISendEventAction::~AISendEventAction() = default;

void AISendEventAction::finishSetup() {
  AIAction::finishSetup();
  const auto* t = dynamic_cast<const AISendEventAction_Template*>(m_template);
  // Cloned so that setting the sender, or a receiver's change, leaves the shared template alone. A
  // template without an event leaves m_event null.
  if (t != nullptr && t->m_event) m_event.reset(cloneEventBySerialization(*t->m_event));
}

void AISendEventAction::activate() {
  AIAction::activate();
  const auto* t = dynamic_cast<const AISendEventAction_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) {
    // Reports the end even with nothing to send, or the behaviour would go on waiting for this
    // action.
    reportDone();
    return;
  }
  if (Event* event = m_event.get()) {
    // Set before the first delivery, as the receivers below may ask who sent the event.
    event->setSender(m_actor->getHandle());
    if (t->m_sendToSelf != 0) m_actor->onEvent(event);
    if (t->m_sendToLinkedChildren != 0) {
      if (auto* link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent()))
        link->sendEventToChildren(event, false);
    }
    if (t->m_broadcast != 0) {
      if (EventManager* events = EventManager::instance()) events->broadcast(event);
    }
    if (t->m_sendToBoundAndAttached != 0) {
      // receivers may unbind or detach themselves: walk copies of both lists
      const EngineArray<std::uint32_t>& boundList = m_actor->getBoundChildren().getChildren();
      std::vector<std::uint32_t> bound;
      for (std::uint32_t i = 0; i < boundList.size(); ++i) bound.push_back(boundList[i]);
      const std::vector<ObjectHandle> attached = m_actor->getAttachedList().getChildren();
      for (std::uint32_t handle : bound) {
        // Each handle is resolved only when its turn comes, because an earlier receiver may have
        // removed a later one; a handle that no longer gives an actor is skipped.
        if (Actor* child = resolveActorHandle(ObjectHandle(handle))) child->onEvent(event);
      }
      for (ObjectHandle handle : attached) {
        if (Actor* child = resolveActorHandle(handle)) child->onEvent(event);
      }
    }
  }
  if (t->m_virtualLink.isValid()) {
    // The wrapper lives on the stack and points to this action's own event, so a listener must not
    // keep either pointer after the broadcast.
    EventVirtualLinkBroadcast wrapper;
    // The wrapper itself has no sender; the actor is named as the broadcaster instead.
    wrapper.setSender(ObjectHandle(0u));
    wrapper.m_broadcaster = m_actor->getHandle().value();
    wrapper.m_channel = t->m_virtualLink;
    wrapper.m_relayedEvent = m_event.get();
    wrapper.m_announce = 0;
    if (EventManager* events = EventManager::instance()) events->broadcast(&wrapper);
  }
  reportDone();
}

}  // namespace ORV
