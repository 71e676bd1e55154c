#pragma once
// ClassFactoryMap: the ordered map from ClassId to creation entry behind every
// object factory. Keys are compared as unsigned 32-bit values.

#include <cstdint>
#include <map>

#include "engine/core/IRTTIObject.h"
#include "engine/core/NameId.h"

namespace ORV {

/// How a factory creates one class.
struct ClassFactoryEntry {
  /// A new, default-constructed object of the class, owned by the caller.
  CreateObjectFn create = nullptr;
  /// The class's static kind test.
  IsKindOfFn isKindOf = nullptr;
  /// The key again.
  std::uint32_t classId = 0;
  /// The class's name (its kClassName), for tools that show or take classes by name.
  const char* className = nullptr;
};

class ClassFactoryMap final {
 public:
  using Map = std::map<std::uint32_t, ClassFactoryEntry>;
  using const_iterator = Map::const_iterator;

  ClassFactoryMap() = default;
  ClassFactoryMap(const ClassFactoryMap&) = delete;
  ClassFactoryMap& operator=(const ClassFactoryMap&) = delete;

  /// The entry for id, inserting an all-zero entry when absent; the caller
  /// fills create, isKindOf and classId.
  ClassFactoryEntry& findOrInsert(ClassId id) { return m_entries[id.value()]; }
  /// The entry for id, or null.
  const ClassFactoryEntry* find(ClassId id) const;
  /// The position of id, or end().
  const_iterator findEntry(ClassId id) const { return m_entries.find(id.value()); }
  bool contains(ClassId id) const { return m_entries.count(id.value()) != 0; }
  /// Frees every entry.
  void destroyNodes() { m_entries.clear(); }

  std::size_t size() const { return m_entries.size(); }
  bool isEmpty() const { return m_entries.empty(); }
  /// Entries in ascending unsigned id order.
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

 private:
  Map m_entries;
};

/// The entry for id in map, or map.end() (the end marker).
ClassFactoryMap::const_iterator findFactoryEntry(const ClassFactoryMap& map, ClassId id);

}  // namespace ORV
