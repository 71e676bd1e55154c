#pragma once
// EventListenerTable: an actor's listeners by event class. One entry per class,
// each with the static class test of that class, so that an event reaches the
// listeners of its own class and of every class it derives from. A listener is
// held once per branch of the class tree: registering it for a class its entry
// already covers does nothing, and registering it for a base class moves it out
// of the entries of derived classes.

#include <vector>

#include "engine/core/IRTTIObject.h"

namespace ORV {

class Event;
class IEventListener;

/// The listeners registered for one event class.
struct EventListenerEntry {
  ClassId classId;
  /// Static class test of the event class (its own id and its ancestors' ids).
  IsKindOfFn isKindOf = nullptr;
  std::vector<IEventListener*> listeners;
};

class EventListenerTable final {
 public:
  /// Registers listener for events of classId, whose class test is isKindOf (not null).
  void add(ClassId classId, IsKindOfFn isKindOf, IEventListener* listener);
  /// Removes listener from the first entry of classId or of a class deriving from
  /// it; an entry left empty goes.
  void remove(ClassId classId, IEventListener* listener);
  /// Sends event to the listeners of every entry whose class it is a kind of. The
  /// walk covers the entries and listeners present when it starts: a listener may
  /// unregister itself or others meanwhile (emptying and erasing an entry) without
  /// another entry being skipped, and a listener that left its entry is not called.
  void dispatch(Event* event) const;
  /// Removes listener from every entry (it is going away); entries left empty go.
  void removeEverywhere(IEventListener* listener);
  void clear() { m_entries.clear(); }

  const std::vector<EventListenerEntry>& entries() const { return m_entries; }
  bool empty() const { return m_entries.empty(); }

 private:
  std::vector<EventListenerEntry> m_entries;
};

}  // namespace ORV
