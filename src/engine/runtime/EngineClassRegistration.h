#pragma once
// registerEngineClasses: fills the engine's class factories once at start-up,
// before any data is read, by calling each engine folder's own registration
// (registerXClasses in engine/<folder>/XClassRegistration.h), floor by floor.
// It may run more than once (the game's registration runs it again first):
// each run writes the same entries again.
//
// A class with a data form joins the registration of its own folder, in the
// factory its data is read through; a new folder with such classes adds its
// function to the list in the .cpp.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every engine class into maps, and the scene objects and resource
/// data classes into the base object factory and the resource manager that exist.
void registerEngineClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
