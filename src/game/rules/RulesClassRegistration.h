#pragma once
// registerRulesClasses: the classes of game/rules that data names, into the factory maps
// where their data is read: the stand-alone templates of the game's rules: the game material (every
// game material file is read into it) and the game configuration (loaded by its class directly; registered
// so that tools know its data form).
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerRulesClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
