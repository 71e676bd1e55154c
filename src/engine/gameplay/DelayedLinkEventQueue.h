#pragma once
// DelayedLinkEventQueue: events sent to linked children that wait for each
// child's "delay" tag (seconds). sendEventToLinkedChildren delivers at once to
// the children without a positive delay and queues one copy of the event (made
// by serialization: only the class's stored fields travel, the sender is 0)
// with the delayed children's handles. The engine update advances the queue
// once per frame with the fixed step, after the world update; a child is
// served in the first update in which the summed steps exceed its delay.
//
// New records wait in a pending list until the next update moves them to the
// active list, so a receiver may send delayed events while the queue delivers.
// The queue owns the copies: a record's copy is deleted once its last child
// is served or found gone; copies still waiting at shutdown are deleted
// undelivered.

#include <cstdint>
#include <vector>

#include "engine/core/TemplateSingleton.h"

namespace ORV {

class Event;
class LinkComponent;

/// One queued send: the copy and the children still waiting for it.
struct DelayedLinkEvent {
  struct Child {
    std::uint32_t handle = 0;
    float delaySec = 0.0f;
  };
  Event* event = nullptr;
  std::vector<Child> children;
  float elapsedSec = 0.0f;
};

class DelayedLinkEventQueue final : public TemplateSingleton<DelayedLinkEventQueue> {
 public:
  static constexpr std::uint32_t kInitialRecords = 10;

  DelayedLinkEventQueue();
  /// clear: every copy still waiting is deleted, undelivered.
  ~DelayedLinkEventQueue() override;

  /// Moves the pending records to the active list, then advances every active
  /// record by dtSec and serves the children whose delay has passed.
  void update(float dtSec);
  /// Deletes every copy of both lists and empties them.
  void clear();
  /// Queues a record; the queue takes the copy.
  void enqueue(Event* copy, std::vector<DelayedLinkEvent::Child> children);

  std::size_t getActiveCount() const { return m_active.size(); }
  std::size_t getPendingCount() const { return m_pending.size(); }

 private:
  static void advanceRecord(DelayedLinkEvent& record, float dtSec);

  std::vector<DelayedLinkEvent> m_active;
  std::vector<DelayedLinkEvent> m_pending;
};

/// Sends event (owned by the caller, not kept) to the children of link: at
/// once to those without a positive "delay" tag, through queue for the others.
/// untaggedOnly serves only children with a "delay" tag or without tags. A
/// null queue delivers the delayed children nothing.
void sendEventToLinkedChildren(DelayedLinkEventQueue* queue, LinkComponent& link, Event* event,
                               bool untaggedOnly);

}  // namespace ORV
