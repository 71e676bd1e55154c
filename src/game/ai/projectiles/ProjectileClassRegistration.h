#pragma once
// registerProjectileClasses: the classes of game/ai/projectiles that data names, into the factory maps
// where their data is read: the bullets, homing bullets and bullet launchers.
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerProjectileClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
