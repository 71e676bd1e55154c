#pragma once
// registerSpawnClasses: the classes of engine/spawn that data names, into the
// factory maps where their data is read: the sub-scene actor and its component.
// Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerSpawnClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
