#pragma once
// registerPhysicsClasses: the classes of engine/physics that data names, into the
// factory maps where their data is read: the character physics, the moving platforms and the polylines
// (the game materials' data form is engine/fx's). Called by the engine runtime's class registration; may run
// again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerPhysicsClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
