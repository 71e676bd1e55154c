#pragma once
// registerAnimationClasses: the classes of engine/animation that data names, into the
// factory maps where their data is read: the animated components, the simple animation renderer and the
// anim-tree node templates. Called by the engine runtime's class registration; may run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerAnimationClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
