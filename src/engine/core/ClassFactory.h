#pragma once
// Creating objects by class id: data files name the class of every polymorphic
// object by its ClassId, and the factories (ClassFactoryMaps filled once at
// engine start-up) turn the id back into an object. Creation asks for a
// required base class: an id that is unknown, or whose class is not of that
// kind (a data file naming a polyline where a pickable is expected), creates
// nothing, and the caller drops the element.

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/IRTTIObject.h"

namespace ORV {

/// Stated ids of the base classes that creation by id asks for.
namespace RequiredBase {
inline constexpr ClassId kPickable{0x2371cc09u};
inline constexpr ClassId kScene{0x0c75b172u};
inline constexpr ClassId kActorComponent{0x9f18a5d3u};
inline constexpr ClassId kTemplateActorComponent{0x5bb50d69u};
}  // namespace RequiredBase

/// A new object of class id from map, when the entry's kind test answers true
/// for id and for requiredBase; else null. The caller owns the result.
IRTTIObject* createObjectOfKind(const ClassFactoryMap& map, ClassId id, ClassId requiredBase);

/// createObjectOfKind with T's class as the required base, typed. A created
/// object that is not a T after all is deleted and null returned.
template <class T>
T* createObjectOfKindAs(const ClassFactoryMap& map, ClassId id) {
  IRTTIObject* object = createObjectOfKind(map, id, T::kClassId);
  if (object == nullptr) return nullptr;
  T* typed = dynamic_cast<T*>(object);
  if (typed == nullptr) delete object;
  return typed;
}

/// Writes T's entry into map (again, when it is there): T's static creator,
/// static kind test, id and name.
template <class T>
void registerClass(ClassFactoryMap& map) {
  ClassFactoryEntry& entry = map.findOrInsert(T::kClassId);
  entry.create = &T::createInstance;
  entry.isKindOf = &T::isClassKindOf;
  entry.classId = T::kClassId.value();
  entry.className = T::kClassName;
}

}  // namespace ORV
