#pragma once
// Event: the base of every engine and game message, and IEventListener, the
// interface of whatever receives events.
//
// An event travels three ways: sent to one actor (which calls the listeners its
// components registered for the event's class), broadcast to the global
// listeners of the EventManager, or stored in cooked data and created by class
// id from the event factory (EventFactory.h). Queries are events too: the
// receiver fills fields that the sender reads when the send returns.
//
// Every event class follows the same rules: its ClassId is the NameId of its
// name, isKindOf answers its own id and every ancestor's, the constructor sets
// the sender to 0 and every field to its default, and serializeFields visits
// the base's fields first and then the class's stored fields. Fields not
// visited by serializeFields are run-time only: a clone made by serialization
// holds them at their defaults.
//
// The message classes derived from Event keep their payload in public fields
// (m_...): senders fill them, receivers read and, for queries, answer in them.

#include <cstdint>

#include "engine/core/CSerializerObject.h"
#include "engine/core/IRTTIObject.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {

class Event : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(Event)
  ORV_DECLARE_CREATABLE(Event)

 public:
  Event() = default;
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;
  ~Event() override = default;

  /// Opens an unnamed group; when the serializer accepts it, serializeFields
  /// with the same flags, then closes the group.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// The base writes one placeholder word (0) and reads one word that it
  /// discards: the sender is never stored.
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  /// The object that activated the event; 0 for events without an activator.
  virtual ObjectHandle getActivator() const { return ObjectHandle(0u); }
  /// Ignored by events without an activator.
  virtual void setActivator(ObjectHandle activator) {}
  /// Ignored by events without a secondary handle.
  virtual void setSecondaryHandle(std::uint32_t handle) {}

  /// The handle of the sending object (0: no sender). Set by whoever sends the event.
  ObjectHandle getSender() const { return m_sender; }
  void setSender(ObjectHandle sender) { m_sender = sender; }

  /// A new default instance of the event's class, owned by the caller.
  Event* createNewEvent() const { return static_cast<Event*>(createNew()); }

 private:
  ObjectHandle m_sender{0u};
};

/// Receives events: broadcasts from the EventManager, or events an actor
/// forwards to the listeners its components registered.
class IEventListener {
 public:
  virtual ~IEventListener() = default;
  /// The event is owned by the sender and lives only for this call.
  virtual void onEvent(Event* event) = 0;
};

}  // namespace ORV

/// Class body of an event class: id (the NameId of its name), kind test
/// through its base, static creator and createNew.
#define ORV_DECLARE_EVENT(Class, Base) \
  ORV_DECLARE_CLASS(Class, Base)       \
  ORV_DECLARE_CREATABLE(Class)

/// Declares the serializeFields override of an event class with stored fields.
#define ORV_EVENT_STORED_FIELDS \
 public:                        \
  void serializeFields(::ORV::CSerializerObject& serializer, std::uint32_t flags) override;
