#pragma once
// registerRenderClasses: the classes of engine/render that data names, into the
// factory maps where their data is read: the texture graphic component.
// Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerRenderClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
