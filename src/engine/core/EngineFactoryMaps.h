#pragma once
// EngineFactoryMaps: the class factory maps that data is read through, by
// role, as the running engine holds them (the actors manager's and the
// template database's). Each engine folder registers its own classes into them
// (its registerXClasses), the runtime calls those once at start-up before any
// data is read, and the game adds its classes to the same maps. Registering
// again writes the same entries again.

#include "engine/core/ClassFactory.h"
#include "engine/core/ClassFactoryMap.h"

namespace ORV {

/// The factory maps registration writes into. A null map is skipped.
struct EngineFactoryMaps {
  ClassFactoryMap* components = nullptr;
  ClassFactoryMap* componentTemplates = nullptr;
  ClassFactoryMap* aiBehaviorTemplates = nullptr;
  ClassFactoryMap* aiActionTemplates = nullptr;
  ClassFactoryMap* events = nullptr;
  ClassFactoryMap* animTreeNodeTemplates = nullptr;
  ClassFactoryMap* templateObjects = nullptr;
};

/// Registers an actor component and its template: the component where actors
/// read their components, the template where templates are read.
template <class Component, class Template>
void registerComponentClasses(const EngineFactoryMaps& maps) {
  if (maps.components) registerClass<Component>(*maps.components);
  if (maps.componentTemplates) registerClass<Template>(*maps.componentTemplates);
}

}  // namespace ORV
