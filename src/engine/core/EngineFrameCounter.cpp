#include "engine/core/EngineFrameCounter.h"

#include "framework/Assert.h"

namespace ORV {

namespace {

EngineFrameCounter* g_installed = nullptr;

}  // namespace

void installEngineFrameCounter(EngineFrameCounter* counter) { g_installed = counter; }

EngineFrameCounter& engineFrameCounter() {
  // no shared stand-in: a test that forgot its install would count on from the last one's frame
  VESK_ASSERT_TEXT(g_installed != nullptr, "engineFrameCounter() with no counter installed");
  return *g_installed;
}

std::uint32_t engineFrame() { return engineFrameCounter().now(); }

}  // namespace ORV
