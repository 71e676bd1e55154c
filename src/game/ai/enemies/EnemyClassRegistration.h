#pragma once
// registerEnemyClasses: the classes of game/ai/enemies that data names, into the factory maps
// where their data is read: the enemies: the walking-enemy AI and its hit reactions, the
// Cindrel, the Crumbler and its hat, the Zibber, the flying bomb, the bubble death of a trapped
// enemy, and actors of bound pieces such as the shooting pirate ship.
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerEnemyClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
