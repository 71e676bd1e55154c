/*
 * Looks up a class entry and creates its object only after every check passes, so a refusal
 * allocates nothing.
 */
#include "engine/core/ClassFactory.h"

namespace ORV {

IRTTIObject* createObjectOfKind(const ClassFactoryMap& map, ClassId id, ClassId requiredBase) {
  const ClassFactoryEntry* entry = map.find(id);
  if (entry == nullptr || entry->create == nullptr || entry->isKindOf == nullptr) return nullptr;
  // Testing id as well refuses an entry whose kind test belongs to another class.
  if (!entry->isKindOf(id) || !entry->isKindOf(requiredBase)) return nullptr;
  return entry->create();
}

}  // namespace ORV
