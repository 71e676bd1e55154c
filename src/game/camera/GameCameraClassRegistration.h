#pragma once
// registerGameCameraClasses: the classes of game/camera that data names, into the factory maps
// where their data is read: the camera limiter and the boss camera.
// Called by registerGameClasses; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerGameCameraClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
