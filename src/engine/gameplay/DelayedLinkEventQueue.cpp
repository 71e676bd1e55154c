/*
 * Delivers an event to linked children, at once or after a delay of their own.
 * sendEventToLinkedChildren sorts the children and queues one shared copy for the late ones;
 * update activates the pending records and has advanceRecord serve whoever is due. Waiting
 * children are held by handle and looked up on delivery, so one that has gone meanwhile is simply
 * skipped.
 */
#include "engine/gameplay/DelayedLinkEventQueue.h"

#include <utility>

#include "engine/actors/Pickable.h"
#include "engine/core/BaseObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/Event.h"
#include "engine/gameplay/LinkComponent.h"

namespace ORV {

namespace {

const NameId kDelayTag = NameId::fromCString("delay");

}  // namespace

DelayedLinkEventQueue::DelayedLinkEventQueue() {
  m_active.reserve(kInitialRecords);
  m_pending.reserve(kInitialRecords);
}

DelayedLinkEventQueue::~DelayedLinkEventQueue() { clear(); }

void DelayedLinkEventQueue::clear() {
  for (DelayedLinkEvent& record : m_active) delete record.event;
  for (DelayedLinkEvent& record : m_pending) delete record.event;
  m_active.clear();
  m_pending.clear();
}

void DelayedLinkEventQueue::enqueue(Event* copy, std::vector<DelayedLinkEvent::Child> children) {
  m_pending.push_back(DelayedLinkEvent{copy, std::move(children), 0.0f});
}

void DelayedLinkEventQueue::update(float dtSec) {
  for (DelayedLinkEvent& record : m_pending) m_active.push_back(std::move(record));
  m_pending.clear();
  // by index: delivery may queue new records, which go to the pending list
  for (std::size_t j = 0; j < m_active.size();) {
    // The reference stays valid during delivery because enqueue grows only the pending list.
    advanceRecord(m_active[j], dtSec);
    if (!m_active[j].children.empty()) {
      ++j;
      continue;
    }
    delete m_active[j].event;
    // j stays put, since the next record has moved into this slot.
    m_active.erase(m_active.begin() + std::ptrdiff_t(j));
  }
}

void DelayedLinkEventQueue::advanceRecord(DelayedLinkEvent& record, float dtSec) {
  record.elapsedSec += dtSec;
  for (std::size_t i = 0; i < record.children.size();) {
    // The comparison is strict: with a delay of 0.5 and steps of 0.25 the sums are 0.25, 0.5 and
    // 0.75, so the third update delivers.
    if (!(record.elapsedSec > record.children[i].delaySec)) {
      ++i;
      continue;
    }
    // The handle is copied out before the erase destroys its entry; i is not advanced, as the next
    // child takes the same index.
    const ObjectHandle handle(record.children[i].handle);
    record.children.erase(record.children.begin() + std::ptrdiff_t(i));
    BaseObject* object = handle.getObject();
    if (object != nullptr && object->isKindOf(Pickable::kClassId))
      static_cast<Pickable*>(object)->onEvent(record.event);
  }
}

void sendEventToLinkedChildren(DelayedLinkEventQueue* queue, LinkComponent& link, Event* event,
                               bool untaggedOnly) {
  std::vector<DelayedLinkEvent::Child> delayed;
  std::vector<LinkChildEntry>& children = link.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    float delay = 0.0f;
    const bool hasDelay = children[i].getFloatTag(kDelayTag, delay);
    // A child whose only tag is a delay of 0 still passes this filter and is served at once.
    if (untaggedOnly && !hasDelay && !children[i].tags.empty()) continue;
    Pickable* child = link.resolveChild(children[i]);
    if (child == nullptr) continue;
    if (hasDelay && delay > 0.0f) {
      delayed.push_back({child->getHandle().value(), delay});
    } else {
      child->onEvent(event);
    }
  }
  if (delayed.empty() || queue == nullptr) return;
  // The caller keeps its event and may end its life after this call, so the waiting children need
  // an object that the queue owns.
  Event* copy = event->createNewEvent();
  copyObjectBySerialization(*event, *copy, SerializeFlags::kSnapshot, SerializeFlags::kData, nullptr, 16);
  queue->enqueue(copy, std::move(delayed));
}

}  // namespace ORV
