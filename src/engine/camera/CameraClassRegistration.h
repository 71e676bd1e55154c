#pragma once
// registerCameraClasses: the classes of engine/camera that data names, into the
// factory maps where their data is read: the in-game camera, camera modifier zones, subjects and the shake
// configuration. Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerCameraClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
