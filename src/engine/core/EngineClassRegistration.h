#pragma once
// registerEngineClasses: fills the engine's class factories once at start-up,
// before any data is read. It may run more than once (the game's registration
// runs it again first): each run writes the same entries again.
//
// Factories by role, in registration order: components, component templates,
// AI behaviour templates, AI action templates, events, anim-tree node
// templates, template objects. Every entry is id -> {creator, kind test, id}.

#include "engine/core/ClassFactoryMap.h"

namespace ORV {

/// The factory maps registration writes into (owned by the actors manager and
/// the template database). A null map is skipped.
struct EngineFactoryMaps {
  ClassFactoryMap* components = nullptr;
  ClassFactoryMap* componentTemplates = nullptr;
  ClassFactoryMap* aiBehaviorTemplates = nullptr;
  ClassFactoryMap* aiActionTemplates = nullptr;
  ClassFactoryMap* events = nullptr;
  ClassFactoryMap* animTreeNodeTemplates = nullptr;
  ClassFactoryMap* templateObjects = nullptr;
};

/// Registers every engine class into maps.
void registerEngineClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
