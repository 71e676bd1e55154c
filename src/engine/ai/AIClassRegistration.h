#pragma once
// registerAIClasses: the classes of engine/ai that data names, into the
// factory maps where their data is read: the AI components, behaviours and actions.
// Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerAIClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
