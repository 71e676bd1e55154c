#include "engine/core/EngineFrameCounter.h"

namespace ORV {

namespace {

EngineFrameCounter* g_installed = nullptr;

}  // namespace

void installEngineFrameCounter(EngineFrameCounter* counter) { g_installed = counter; }

EngineFrameCounter& engineFrameCounter() {
  if (g_installed != nullptr) return *g_installed;
  // outside a runtime only: a test of one class counts here
  static EngineFrameCounter standIn;
  return standIn;
}

std::uint32_t engineFrame() { return engineFrameCounter().now(); }

}  // namespace ORV
