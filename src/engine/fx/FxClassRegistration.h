#pragma once
// registerFxClasses: the classes of engine/fx that data names, into the
// factory maps where their data is read: particles, FX banks, FX controllers, the feedback table and the
// game materials.
// Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerFxClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
