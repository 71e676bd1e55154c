#pragma once
// registerBossClasses: the classes of game/bosses that data names, into the factory maps
// where their data is read: the boss plant and the nodes of its path.
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerBossClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
