#pragma once
// Engine runtime options for tests that make their actors by hand: without the
// actor resource service an actor is ready on the frame it is made.

#include "engine/runtime/EngineRuntime.h"

namespace TestSupport {

inline ORV::EngineRuntimeOptions bareEngineOptions() {
  ORV::EngineRuntimeOptions options;
  options.withoutActorResources = true;
  return options;
}

}  // namespace TestSupport
