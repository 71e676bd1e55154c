#pragma once
// registerSceneClasses: the classes of engine/scene that data names, into the
// factory maps where their data is read: the scene.
// Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerSceneClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
