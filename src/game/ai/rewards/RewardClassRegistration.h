#pragma once
// registerRewardClasses: the classes of game/ai/rewards that data names, into the factory maps
// where their data is read: the collectibles and rewards: Vells and the score counter's Vell, the
// Vell music manager, hearts, breakables and bubble prizes.
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerRewardClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
