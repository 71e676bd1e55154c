/*
 * Keeps listeners grouped by event class and calls those whose class matches an event. add and
 * both removal methods erase an entry once its list is empty, so an entry in m_entries has at
 * least one listener. add and remove fill a gap with the last listener, so the calling order may
 * differ from the order of registration. dispatch walks a copy, because onEvent may come back into
 * the table and change m_entries.
 */
#include "engine/actors/EventListenerTable.h"

#include <algorithm>

#include "engine/events/Event.h"

namespace ORV {

void EventListenerTable::add(ClassId classId, IsKindOfFn isKindOf, IEventListener* listener) {
  // Points into m_entries, so it holds only until an erase or push_back moves the elements; it is
  // set again after both.
  EventListenerEntry* exact = nullptr;
  for (std::size_t i = 0; i < m_entries.size();) {
    EventListenerEntry& entry = m_entries[i];
    auto& list = entry.listeners;
    // the entry's listeners are searched only where the two classes are related
    const auto held = [&] { return std::find(list.begin(), list.end(), listener); };
    if (entry.classId == classId) {
      exact = &entry;
    } else if (isKindOf(entry.classId)) {
      // the new class derives from this entry's class: already covered
      if (held() != list.end()) return;
    } else if (entry.isKindOf != nullptr && entry.isKindOf(classId)) {
      // this entry's class derives from the new class: the new entry covers it
      if (const auto it = held(); it != list.end()) {
        *it = list.back();
        list.pop_back();
        if (list.empty()) {
          m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
          // The erase moved the later entries down, so exact is searched anew: if it stood at
          // index 2 and entry 0 went, it is now at 1.
          exact = nullptr;
          for (EventListenerEntry& again : m_entries) {
            if (again.classId == classId) exact = &again;
          }
          // No ++i here: the entry after the erased one now stands at i.
          continue;
        }
      }
    }
    ++i;
  }
  if (exact == nullptr) {
    m_entries.push_back(EventListenerEntry{classId, isKindOf, {}});
    exact = &m_entries.back();
  }
  if (std::find(exact->listeners.begin(), exact->listeners.end(), listener) == exact->listeners.end()) {
    exact->listeners.push_back(listener);
  }
}

void EventListenerTable::remove(ClassId classId, IEventListener* listener) {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    EventListenerEntry& entry = m_entries[i];
    const bool matches = entry.classId == classId || (entry.isKindOf != nullptr && entry.isKindOf(classId));
    if (!matches) continue;
    auto& list = entry.listeners;
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
      if (list.empty()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
}

void EventListenerTable::removeEverywhere(IEventListener* listener) {
  for (EventListenerEntry& entry : m_entries) std::erase(entry.listeners, listener);
  std::erase_if(m_entries, [](const EventListenerEntry& entry) { return entry.listeners.empty(); });
}

void EventListenerTable::dispatch(Event* event) const {
  // the matching entries are copied first, so that no entry is skipped when another goes
  struct PendingEntry {
    ClassId classId;
    std::vector<IEventListener*> listeners;
  };
  std::vector<PendingEntry> pending;
  for (const EventListenerEntry& entry : m_entries) {
    if (event->isKindOf(entry.classId)) pending.push_back(PendingEntry{entry.classId, entry.listeners});
  }
  for (const PendingEntry& entry : pending) {
    for (IEventListener* listener : entry.listeners) {
      // Found again by class id before each call, since the previous onEvent may have moved or
      // erased the entry.
      const auto current =
          std::find_if(m_entries.begin(), m_entries.end(),
                       [&entry](const EventListenerEntry& e) { return e.classId == entry.classId; });
      // The whole entry is gone, so none of its copied listeners is still registered in it.
      if (current == m_entries.end()) break;
      const auto& listeners = current->listeners;
      if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) continue;
      listener->onEvent(event);
    }
  }
}

}  // namespace ORV
