#pragma once
// registerTweenClasses: the classes of engine/tween that data names, into the
// factory maps where their data is read: tweens, curves, trajectories and link curves.
// Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerTweenClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
