#pragma once
// registerGameClasses: every game class with a data form, into the engine's
// factory maps (next to registerEngineClasses).

#include "engine/core/EngineClassRegistration.h"

namespace ORV {

void registerGameClasses(const EngineFactoryMaps& maps);

}  // namespace ORV
