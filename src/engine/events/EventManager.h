#pragma once
// EventManager: the global listeners of event classes and the broadcast that
// reaches them. One instance exists while the engine runs (created after the
// physics world, before the template database).
//
// Entries {class id, listeners in registration order} stay in creation order
// and are never removed; a broadcast visits every entry whose class the event
// is a kind of, in entry order (not in order of specialisation), so a listener
// registered for a base class and for the exact class is called once per entry.
//
// Changes during a broadcast (listeners may register, unregister, send and
// broadcast from onEvent; broadcasts nest):
// - a new entry is not visited by the broadcasts under way;
// - a listener appended to an entry a broadcast has begun is not called by it;
//   one appended to an entry it has not reached yet is;
// - a removed listener is never called again, not even by the broadcast under
//   way; its slot is cleared at once and the lists are compacted when the
//   outermost broadcast ends, so no listener is skipped or called twice and no
//   read goes past the end of a list.

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"

namespace ORV {

class Event;
class IEventListener;

class EventManager final : public TemplateSingleton<EventManager> {
 public:
  EventManager() = default;
  /// Listeners still registered are not told.
  ~EventManager() override = default;

  /// Adds listener to the entry of exactly classId (created when missing). A
  /// listener is held at most once per entry.
  void registerListener(ClassId classId, IEventListener* listener);
  /// Removes listener from the entry of exactly classId; the entry stays, even
  /// empty. Nothing happens when either is not registered.
  void unregisterListener(ClassId classId, IEventListener* listener);
  /// Calls onEvent on the listeners of every entry whose class the event is a
  /// kind of. The event stays the caller's.
  void broadcast(Event* event);

  // ---- inspection ----------------------------------------------------------
  std::uint32_t getEntryCount() const { return std::uint32_t(m_entries.size()); }
  ClassId getEntryClassId(std::uint32_t index) const { return m_entries[index].classId; }
  /// Listeners of the entry of exactly classId, 0 when there is none.
  std::uint32_t getListenerCount(ClassId classId) const;
  bool isBroadcasting() const { return m_broadcastDepth > 0; }

 private:
  struct Entry {
    ClassId classId;
    /// Registration order; a null slot is a listener removed during a broadcast.
    std::vector<IEventListener*> listeners;
  };

  Entry* findEntry(ClassId classId);
  const Entry* findEntry(ClassId classId) const;
  /// Drops the slots cleared during the broadcasts that just ended.
  void compactRemovedSlots();

  std::vector<Entry> m_entries;
  std::uint32_t m_broadcastDepth = 0;
  bool m_hasClearedSlots = false;
};

}  // namespace ORV
