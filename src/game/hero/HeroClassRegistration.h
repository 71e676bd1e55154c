#pragma once
// registerHeroClasses: the classes of game/hero that data names, into the factory maps
// where their data is read: the hero controller, its base (a component of its own, for
// actors driven without the hero's states), the character debugger, and the swing node of the hero's
// animation trees (an engine node kind that only the game's trees use).
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerHeroClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
