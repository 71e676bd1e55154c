#pragma once
// registerGameplayClasses: the classes of engine/gameplay that data names, into the
// factory maps where their data is read: links, factions, detectors, triggers, spawners and the small
// gameplay components. Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerGameplayClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
