#pragma once
// registerAICoreClasses: the classes of game/ai/core that data names, into the factory maps
// where their data is read: the AI framework's components (avoidance, the fixed and the
// simple AI), its common behaviours (sleep, receive hit, death, hit wall, look at) and its common actions
// (attacks, hit reactions, explosions and moves).
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerAICoreClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
