#pragma once
// registerLevelClasses: the classes of game/level that data names, into the factory maps
// where their data is read: the level mechanics: fog, eyes, child launchers and prize platforms,
// skull coins, swings and swing ropes, blocks to push, rings to hang on, the hazards, bounce triggers,
// platforms, platform and branch trees, and the action that opens a geyser.
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerLevelClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
