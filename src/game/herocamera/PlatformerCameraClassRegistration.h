#pragma once
// registerPlatformerCameraClasses: the classes of game/herocamera that data names, into the factory
// maps where their data is read: the platformer camera, which follows the hero. Called by
// registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerPlatformerCameraClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
