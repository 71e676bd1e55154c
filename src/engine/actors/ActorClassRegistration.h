#pragma once
// registerActorClasses: the classes of engine/actors that data names, into the
// factory maps where their data is read: the actor, its template, the graphic and physics components every
// actor may carry and the texture graphic component. Called by the engine runtime's class registration; may
// run again.

#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers every class of this folder with a data form into maps (a null map is skipped).
void registerActorClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
