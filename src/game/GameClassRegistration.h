#pragma once
// registerGameClasses: every game class with a data form, into the engine's
// factory maps, after the engine's own (registerEngineClasses runs first, so a
// caller that registers only the game's classes gets the engine's too).
//
// Each folder of the game registers its own classes (its <Folder>ClassRegistration
// file); this file, at the root of the layer, calls them in the order of the
// floors. A class joins its folder's registration when it is built: data naming a
// class that is not registered drops that element. The game's events and stims
// are one table (game/events/GameEventRegistration.h).

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers the engine's classes and then the game's into maps (a null map is skipped).
void registerGameClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
