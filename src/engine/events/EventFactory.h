#pragma once
// The event factory: registration of the engine's event classes, creation of
// an event by class id, the embedded form in which cooked data stores an
// owned event, and cloning by serialization.
//
// The factory map itself is owned by the actors manager; registration writes
// into whatever map it is given and may run more than once.

#include <cstdint>
#include <memory>

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/NameId.h"

namespace ORV {

class CSerializerObject;
class Event;

/// Number of engine event classes that registerEngineEventClasses enters.
inline constexpr std::uint32_t kEngineEventClassCount = 134;

/// Writes the entry (creator, kind test, id) of every engine event class into
/// events, in the engine's registration order. Running it again rewrites the
/// same entries.
void registerEngineEventClasses(ClassFactoryMap& events);

/// A new default event of class id, owned by the caller; null when the id is
/// not registered in factory (or names a class that is not an event).
Event* createEventByClassId(const ClassFactoryMap& factory, ClassId id);

/// The embedded form of an owned event: a group holding the class id ("NAME",
/// 0xFFFFFFFF for none) and the event's own stream. Reading 0xFFFFFFFF deletes
/// the held event; another class's id replaces it with a new event from the
/// factory (the serializer's default factory when null); the same id reuses it.
/// An id the factory cannot create leaves no event and fails the stream: the
/// event's bytes carry no length, so nothing after them could be read right.
void serializePolymorphicEvent(CSerializerObject& serializer, const char* name, Event*& event,
                               const ClassFactoryMap* factory, std::uint32_t flags);
void serializePolymorphicEvent(CSerializerObject& serializer, const char* name, std::unique_ptr<Event>& event,
                               const ClassFactoryMap* factory, std::uint32_t flags);

/// A new event of the source's class holding the source's stored fields
/// (written with flags 0x80, read with 0x40); sender, activator and every
/// run-time field are at their defaults. Owned by the caller. Null (and logged)
/// when the copy did not read back whole.
Event* cloneEventBySerialization(Event& source);

}  // namespace ORV
