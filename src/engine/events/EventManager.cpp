/*
 * Keeps a list of listeners for each class id and hands an event to the lists whose class it is a
 * kind of. Registration, removal and counting look an entry up by its exact id, while broadcast
 * alone matches base classes, through isKindOf. The depth counter and the cleared-slot flag link
 * removal to broadcast: while the depth is above zero a removal only nulls its slot, and the end
 * of the outermost broadcast closes the gaps.
 */
#include "engine/events/EventManager.h"

#include <algorithm>

#include "engine/events/Event.h"
#include "framework/Assert.h"

namespace ORV {

EventManager::Entry* EventManager::findEntry(ClassId classId) {
  for (Entry& entry : m_entries) {
    if (entry.classId == classId) return &entry;
  }
  return nullptr;
}

const EventManager::Entry* EventManager::findEntry(ClassId classId) const {
  for (const Entry& entry : m_entries) {
    if (entry.classId == classId) return &entry;
  }
  return nullptr;
}

std::uint32_t EventManager::getListenerCount(ClassId classId) const {
  const Entry* entry = findEntry(classId);
  if (entry == nullptr) return 0;
  return std::uint32_t(std::count_if(entry->listeners.begin(), entry->listeners.end(),
                                     [](const IEventListener* l) { return l != nullptr; }));
}

void EventManager::registerListener(ClassId classId, IEventListener* listener) {
  VESK_ASSERT(listener != nullptr);
  Entry* entry = findEntry(classId);
  if (entry == nullptr) {
    m_entries.push_back(Entry{classId, {}});
    // Taken after push_back, which may reallocate m_entries and invalidate earlier pointers into
    // it.
    entry = &m_entries.back();
  }
  auto& listeners = entry->listeners;
  // A slot nulled during a broadcast does not match, so re-registering appends: {A, B} becomes
  // {null, B, A}, then {B, A} once compacted.
  if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
  listeners.push_back(listener);
}

void EventManager::unregisterListener(ClassId classId, IEventListener* listener) {
  if (listener == nullptr) return;
  Entry* entry = findEntry(classId);
  if (entry == nullptr) return;
  auto& listeners = entry->listeners;
  auto it = std::find(listeners.begin(), listeners.end(), listener);
  if (it == listeners.end()) return;
  if (m_broadcastDepth > 0) {
    // a broadcast walks this list by index: keep its length until it ends
    *it = nullptr;
    m_hasClearedSlots = true;
    return;
  }
  listeners.erase(it);
}

void EventManager::broadcast(Event* event) {
  if (event == nullptr) return;
  // ends the broadcast also when a listener unwinds through it
  struct DepthScope {
    EventManager& manager;
    explicit DepthScope(EventManager& m) : manager(m) { ++manager.m_broadcastDepth; }
    ~DepthScope() {
      --manager.m_broadcastDepth;
      // A nested broadcast ending takes the depth from 2 to 1 and must not compact, since the
      // outer loop still indexes the same lists.
      if (manager.m_broadcastDepth == 0 && manager.m_hasClearedSlots) manager.compactRemovedSlots();
    }
  } scope(*this);
  // entries created by a listener are not visited by this broadcast
  const std::size_t entryCount = m_entries.size();
  for (std::size_t e = 0; e < entryCount; ++e) {
    if (!event->isKindOf(m_entries[e].classId)) continue;
    const std::size_t listenerCount = m_entries[e].listeners.size();
    for (std::size_t i = 0; i < listenerCount; ++i) {
      // fetched afresh: a listener may register and so move either array
      IEventListener* listener = m_entries[e].listeners[i];
      if (listener != nullptr) listener->onEvent(event);
    }
  }
}

void EventManager::compactRemovedSlots() {
  for (Entry& entry : m_entries) {
    auto& listeners = entry.listeners;
    // std::remove keeps the order of the remaining listeners, so registration order survives.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
  }
  m_hasClearedSlots = false;
}

}  // namespace ORV
