#pragma once
// Container and polymorphic-field helpers over CSerializerObject, used by every
// data class in its serializeFields. On the wire every container is a u32
// count followed by its elements back to back; each element sits in its own
// group (name, index). Reading refuses a count the remaining data cannot hold.
//
//   serializeContainer(s, "points", m_points, [](CSerializerObject& s, Vector2& p) {
//     s.serializeVector2("VAL", p);
//   }, 8);
//   serializePlainList(s, "points", m_points);  // the same stream, read in bulk
//   serializePolymorphicList(s, "COMPONENTS", m_components, &componentFactory, flags);
//   serializePolymorphicObject(s, "event", m_event, &eventFactory, flags);
//
// Reading hands each container's size to readContainerCount and each held
// object's class id to the "NAME" field before the stream gives its own: a
// serializer whose data leaves a field out (the content tool's JSON) leaves the
// container and the objects as the class made them.
//
// Polymorphic fields write each object as its class id ("NAME") and its own
// serialize stream. Reading creates objects through a ClassFactoryMap with the
// element type as the required base (T::kClassId): an id that the factory does
// not create drops the element. Such a class must have no fields in the stream,
// since elements carry no length.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/EngineArray.h"
#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "framework/Assert.h"

namespace ORV {

// ---- owned-pointer slots and lists --------------------------------------------------

namespace detail {

template <class T>
T* slotGet(const std::unique_ptr<T>& slot) {
  return slot.get();
}
template <class T>
void slotSet(std::unique_ptr<T>& slot, T* object) {
  slot.reset(object);
}
template <class T>
T* slotGet(T* const& slot) {
  return slot;
}
template <class T>
void slotSet(T*& slot, T* object) {
  if (slot != object) delete slot;
  slot = object;
}

template <class T>
std::uint32_t listSize(const std::vector<T>& list) {
  return std::uint32_t(list.size());
}
template <class T, std::uint32_t G>
std::uint32_t listSize(const EngineArray<T, G>& list) {
  return list.size();
}
/// Deletes the owned elements from index n on; new slots are empty.
template <class T>
void listResize(std::vector<std::unique_ptr<T>>& list, std::uint32_t n) {
  list.resize(n);
}
template <class T>
void listResize(std::vector<T*>& list, std::uint32_t n) {
  for (std::size_t i = n; i < list.size(); ++i) delete list[i];
  list.resize(n, nullptr);
}
template <class T, std::uint32_t G>
void listResize(EngineArray<T*, G>& list, std::uint32_t n) {
  for (std::uint32_t i = n; i < list.size(); ++i) delete list[i];
  list.resize(n);
}

template <class T>
struct ListElement;
template <class T>
struct ListElement<std::vector<std::unique_ptr<T>>> {
  using Type = T;
};
template <class T>
struct ListElement<std::vector<T*>> {
  using Type = T;
};
template <class T, std::uint32_t G>
struct ListElement<EngineArray<T*, G>> {
  using Type = T;
};

/// The values a plain list holds: their size in the stream, the field that
/// reads or writes one, and how one is decoded from bytes taken in bulk.
template <class T>
struct PlainValue;
template <>
struct PlainValue<std::uint32_t> {
  static constexpr std::uint32_t kBytes = 4;
  static void visit(CSerializerObject& s, std::uint32_t& v) { s.serializeU32("VAL", v); }
  static void load(const std::uint8_t* from, std::uint32_t& v) { v = MemoryArchive::loadU32(from); }
};
template <>
struct PlainValue<std::int32_t> {
  static constexpr std::uint32_t kBytes = 4;
  static void visit(CSerializerObject& s, std::int32_t& v) { s.serializeI32("VAL", v); }
  static void load(const std::uint8_t* from, std::int32_t& v) {
    v = std::int32_t(MemoryArchive::loadU32(from));
  }
};
template <>
struct PlainValue<float> {
  static constexpr std::uint32_t kBytes = 4;
  static void visit(CSerializerObject& s, float& v) { s.serializeF32("VAL", v); }
  static void load(const std::uint8_t* from, float& v) { v = MemoryArchive::loadF32(from); }
};
template <>
struct PlainValue<NameId> {
  static constexpr std::uint32_t kBytes = 4;
  static void visit(CSerializerObject& s, NameId& v) { s.serializeNameId("VAL", v); }
  static void load(const std::uint8_t* from, NameId& v) { v = NameId(MemoryArchive::loadU32(from)); }
};
template <>
struct PlainValue<Vector2> {
  static constexpr std::uint32_t kBytes = 8;
  static void visit(CSerializerObject& s, Vector2& v) { s.serializeVector2("VAL", v); }
  static void load(const std::uint8_t* from, Vector2& v) {
    v.x = MemoryArchive::loadF32(from);
    v.y = MemoryArchive::loadF32(from + 4);
  }
};
template <>
struct PlainValue<Vector3> {
  static constexpr std::uint32_t kBytes = 12;
  static void visit(CSerializerObject& s, Vector3& v) { s.serializeVector3("VAL", v); }
  static void load(const std::uint8_t* from, Vector3& v) {
    v.x = MemoryArchive::loadF32(from);
    v.y = MemoryArchive::loadF32(from + 4);
    v.z = MemoryArchive::loadF32(from + 8);
  }
};

/// Reads or writes count elements already sized in list, each in its group;
/// stops at the first refused group or failure.
template <class List, class ElementFn>
void serializeElements(CSerializerObject& serializer, const char* name, List& list, std::uint32_t count,
                       ElementFn& element) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!serializer.openGroup(name, i)) return;
    element(serializer, list[i]);
    serializer.closeGroup();
    if (serializer.hasFailed()) return;
  }
}

inline const ClassFactoryMap* pickFactory(const CSerializerObject& serializer,
                                          const ClassFactoryMap* factory) {
  return factory ? factory : serializer.getDefaultFactory();
}

}  // namespace detail

// ---- plain containers ------------------------------------------------------------------

/// A list of records: u32 count, then each element in its group through
/// element(serializer, value). minBytesEach: least bytes one element takes in
/// the stream (0 when an element may be empty).
template <class List, class ElementFn>
void serializeContainer(CSerializerObject& serializer, const char* name, List& list, ElementFn&& element,
                        std::uint32_t minBytesEach = 1) {
  CSerializerObject::describeContainer(serializer, name);
  std::uint32_t count = std::uint32_t(list.size());
  if (serializer.isReading()) {
    if (!serializer.readContainerCount(name, count, minBytesEach)) return;
    list.resize(count);
  } else {
    count = std::uint32_t(list.size());
    serializer.writeContainerCount(name, count);
  }
  detail::serializeElements(serializer, name, list, count, element);
}

/// A list of plain values (u32, i32, f32, NameId, Vector2 or Vector3), each
/// a field named "VAL": the stream of serializeContainer with that field, but
/// a binary reader takes all the values behind one bounds test.
template <class List>
void serializePlainList(CSerializerObject& serializer, const char* name, List& list) {
  using Plain = detail::PlainValue<std::remove_cvref_t<decltype(list[0])>>;
  auto element = [](CSerializerObject& s, auto& value) { Plain::visit(s, value); };
  if (!serializer.isReading()) {
    serializeContainer(serializer, name, list, element, Plain::kBytes);
    return;
  }
  CSerializerObject::describeContainer(serializer, name);
  std::uint32_t count = std::uint32_t(list.size());
  if (!serializer.readContainerCount(name, count, Plain::kBytes)) return;
  list.resize(count);
  if (const std::uint8_t* bytes = serializer.takePlainValues(count, Plain::kBytes)) {
    for (std::uint32_t i = 0; i < count; ++i) Plain::load(bytes + std::size_t(i) * Plain::kBytes, list[i]);
    return;
  }
  detail::serializeElements(serializer, name, list, count, element);
}

/// A list of records that serialize themselves: each element's serialize(serializer, flags).
template <class List>
void serializeObjectContainer(CSerializerObject& serializer, const char* name, List& list,
                              std::uint32_t flags, std::uint32_t minBytesEach = 0) {
  serializeContainer(
      serializer, name, list, [flags](CSerializerObject& s, auto& value) { value.serialize(s, flags); },
      minBytesEach);
}

/// NameId lists: each element a NameId named "VAL".
inline void serializeNameIdVector(CSerializerObject& serializer, const char* name,
                                  std::vector<NameId>& list) {
  serializePlainList(serializer, name, list);
}
template <std::uint32_t G>
void serializeNameIdArray(CSerializerObject& serializer, const char* name, EngineArray<NameId, G>& list) {
  serializePlainList(serializer, name, list);
}

/// FilePath lists: each element a FilePath record named "VAL".
inline void serializeFilePathVector(CSerializerObject& serializer, const char* name,
                                    std::vector<FilePath>& list) {
  serializeContainer(
      serializer, name, list, [](CSerializerObject& s, FilePath& p) { s.serializeFilePath("VAL", p); }, 12);
}

/// A map keyed by NameId: per entry in ascending unsigned key order, the key as
/// a NameId named "key", then value(serializer, mapped value). Reading inserts
/// each entry under its key.
template <class Value, class Compare, class Alloc, class ValueFn>
void serializeKeyedMap(CSerializerObject& serializer, const char* name,
                       std::map<NameId, Value, Compare, Alloc>& map, ValueFn&& value,
                       std::uint32_t minValueBytes = 0) {
  CSerializerObject::describeContainer(serializer, name);
  if (serializer.isReading()) {
    std::vector<NameId> heldKeys;
    heldKeys.reserve(map.size());
    for (const auto& entry : map) heldKeys.push_back(entry.first);
    std::uint32_t count = std::uint32_t(heldKeys.size());
    if (!serializer.readContainerCount(name, count, 4 + minValueBytes)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!serializer.openGroup(name, i)) return;
      NameId key = i < heldKeys.size() ? heldKeys[i] : NameId();
      serializer.serializeNameId("key", key);
      value(serializer, map[key]);
      serializer.closeGroup();
      if (serializer.hasFailed()) return;
    }
    return;
  }
  serializer.writeContainerCount(name, std::uint32_t(map.size()));
  std::uint32_t i = 0;
  for (auto& [key, mapped] : map) {
    serializer.openGroup(name, i++);
    NameId keyCopy = key;
    serializer.serializeNameId("key", keyCopy);
    value(serializer, mapped);
    serializer.closeGroup();
  }
}

// ---- polymorphic fields ------------------------------------------------------------------

/// One owned object of any class derived from T, or none (a std::unique_ptr<T>
/// or an owning T*). Reading keeps the held object when the id matches its
/// class, else replaces it from factory (the serializer's default factory when
/// null); an id that cannot be created leaves none and reads nothing more.
template <class Slot>
void serializePolymorphicObject(CSerializerObject& serializer, const char* name, Slot& slot,
                                const ClassFactoryMap* factory, std::uint32_t flags) {
  using T = std::remove_pointer_t<decltype(detail::slotGet(slot))>;
  if (!serializer.openGroup(name)) return;
  if (!serializer.isReading()) {
    T* object = detail::slotGet(slot);
    NameId id;
    if (object) {
      VESK_ASSERT_TEXT(serializer.getFlags() & CSerializerObject::kFlagPolymorphic,
                       "polymorphic object written without serializer flag bit 0");
      id = object->getClassId();
    }
    serializer.serializeNameId("NAME", id);
    if (object) object->serialize(serializer, flags);
    serializer.closeGroup();
    return;
  }
  NameId id = detail::slotGet(slot) != nullptr ? detail::slotGet(slot)->getClassId() : NameId();
  serializer.serializeNameId("NAME", id);
  if (!id.isValid() || serializer.hasFailed()) {
    detail::slotSet(slot, static_cast<T*>(nullptr));
  } else {
    T* current = detail::slotGet(slot);
    if (current == nullptr || current->getClassId() != id) {
      detail::slotSet(slot, static_cast<T*>(nullptr));
      const ClassFactoryMap* map = detail::pickFactory(serializer, factory);
      if (map) detail::slotSet(slot, createObjectOfKindAs<T>(*map, id));
    }
    if (T* object = detail::slotGet(slot)) object->serialize(serializer, flags);
  }
  serializer.closeGroup();
}

/// A list of owned objects (std::vector<std::unique_ptr<T>>, std::vector<T*> or
/// EngineArray<T*>), never holding null. Reading reuses an element whose class
/// matches the id read, creates the others from factory, and drops elements the
/// factory cannot create: the list ends shorter and later elements keep their order.
template <class List>
void serializePolymorphicList(CSerializerObject& serializer, const char* name, List& list,
                              const ClassFactoryMap* factory, std::uint32_t flags) {
  using T = typename detail::ListElement<List>::Type;
  CSerializerObject::describeFactory(serializer, name, factory);
  if (!serializer.isReading()) {
    const std::uint32_t count = detail::listSize(list);
    serializer.writeContainerCount(name, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      serializer.openGroup(name, i);
      VESK_ASSERT_TEXT(serializer.getFlags() & CSerializerObject::kFlagPolymorphic,
                       "polymorphic object written without serializer flag bit 0");
      T* object = detail::slotGet(list[i]);
      VESK_ASSERT_TEXT(object != nullptr, "null element in a polymorphic list");
      NameId id = object->getClassId();
      serializer.serializeNameId("NAME", id);
      object->serialize(serializer, flags);
      serializer.closeGroup();
    }
    return;
  }

  std::uint32_t count = detail::listSize(list);
  // every element carries at least its 4-byte class id
  if (!serializer.readContainerCount(name, count, 4)) count = 0;
  if (detail::listSize(list) != count) detail::listResize(list, count);
  const ClassFactoryMap* map = detail::pickFactory(serializer, factory);
  std::uint32_t j = 0;
  while (j < count) {
    if (!serializer.openGroup(name, j) || serializer.hasFailed()) {
      // damaged data: keep no element that was not read
      detail::listResize(list, j);
      return;
    }
    T* current = detail::slotGet(list[j]);
    NameId id = current != nullptr ? current->getClassId() : NameId();
    serializer.serializeNameId("NAME", id);
    if (current != nullptr && current->getClassId() == id) {
      current->serialize(serializer, flags);
    } else {
      detail::slotSet(list[j], static_cast<T*>(nullptr));
      T* created = (id.isValid() && map) ? createObjectOfKindAs<T>(*map, id) : nullptr;
      if (created != nullptr) {
        detail::slotSet(list[j], created);
        created->serialize(serializer, flags);
      } else {
        // Dropped: the list loses its last slot and the next element read goes into slot j.
        --count;
        detail::listResize(list, count);
        serializer.closeGroup();
        continue;
      }
    }
    serializer.closeGroup();
    ++j;
  }
}

// ---- small groups -------------------------------------------------------------------------

/// One group holding min and max as two Vector2.
inline void serializeBoundingBox2(CSerializerObject& serializer, const char* name, BoundingBox2& box) {
  if (!serializer.openGroup(name)) return;
  serializer.serializeVector2("MIN", box.min);
  serializer.serializeVector2("MAX", box.max);
  serializer.closeGroup();
}

/// One group holding four f32 in memory order.
inline void serializeFloat4Group(CSerializerObject& serializer, const char* name, float (&values)[4]) {
  if (!serializer.openGroup(name)) return;
  for (float& value : values) serializer.serializeF32("VAL", value);
  serializer.closeGroup();
}

// ---- cloning -------------------------------------------------------------------------------

/// Reads the stream held by serializer's archive, from its start, into target
/// with readFlags. Empty when the stream read back whole; otherwise what went
/// wrong: the stream's failure, or the bytes left unread (a class the reading
/// factory does not make, or fields out of step), which leave target half
/// filled: the caller discards it or reports it.
template <class Target>
std::string readBackWhole(CSerializerObjectBinary& serializer, Target& target, std::uint32_t readFlags) {
  serializer.rewindForReading();
  target.serialize(serializer, readFlags);
  if (serializer.hasFailed()) return serializer.getError();
  const MemoryArchive& archive = *serializer.getArchive();
  if (archive.bytesLeft() != 0) {
    return "at byte " + std::to_string(archive.getCursor()) + ": " + std::to_string(archive.bytesLeft()) +
           " bytes left unread";
  }
  return {};
}

/// Writes source into a memory archive with writeFlags, rewinds, and reads the
/// stream into target with readFlags: only serialized fields are copied (0x80
/// and 0x40 for snapshots, 8 and 4 for checkpoint states). reserveBytes sizes
/// the archive up front. false when the stream did not read back whole (failed
/// or bytes left unread); then error, when given, says why.
template <class Source, class Target>
bool copyObjectBySerialization(Source& source, Target& target, std::uint32_t writeFlags,
                               std::uint32_t readFlags, std::string* error = nullptr,
                               std::uint32_t reserveBytes = 640) {
  CSerializerObjectBinary serializer(new MemoryArchive(reserveBytes), true);
  source.serialize(serializer, writeFlags);
  std::string failure = readBackWhole(serializer, target, readFlags);
  if (error != nullptr) *error = failure;
  return failure.empty();
}

/// The stream of object written with flags, as bytes (a cooked file when the
/// object is a file's root and flags selects the fields its readers visit).
template <class Object>
std::vector<std::uint8_t> writeObjectToBytes(Object& object, std::uint32_t flags) {
  MemoryArchive archive;
  {
    CSerializerObjectBinary serializer(&archive, false);
    object.serialize(serializer, flags);
  }
  const std::uint8_t* data = archive.getData();
  return std::vector<std::uint8_t>(data, data + archive.getSize());
}

}  // namespace ORV
