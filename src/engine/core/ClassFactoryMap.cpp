/*
 * Looks entries up without inserting; results survive later insertions, since std::map nodes never
 * move, but not destroyNodes.
 */
#include "engine/core/ClassFactoryMap.h"

namespace ORV {

const ClassFactoryEntry* ClassFactoryMap::find(ClassId id) const {
  auto it = m_entries.find(id.value());
  return it != m_entries.end() ? &it->second : nullptr;
}

ClassFactoryMap::const_iterator findFactoryEntry(const ClassFactoryMap& map, ClassId id) {
  return map.findEntry(id);
}

}  // namespace ORV
