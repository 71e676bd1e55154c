// libFuzzer target over game event streams: any bytes read as an event held in
// cooked data through the factory that holds the engine's and the game's
// events (the world map's unlock list and the HUD's texts are the counted
// parts) must give an event or none with a failed stream, never a crash, a
// read outside the data or an allocation the data cannot justify.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes
// every game event class's default stream there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/events/EventFactory.h"
#include "game/GameClassRegistration.h"
#include "game/events/GameEventRegistration.h"
#include "support/EventStreamFuzzing.h"
#include "support/FuzzTarget.h"

namespace {

struct EventClasses {
  EventClasses() {
    ORV::registerEngineEventClasses(map);
    ORV::registerGameEvents(map);
  }
  ORV::ClassFactoryMap map;
};

const ORV::ClassFactoryMap& events() { return TestSupport::fuzzFixture<EventClasses>().map; }

std::vector<std::vector<std::uint8_t>> seeds() {
  std::vector<std::uint32_t> ids;
  for (const ORV::ClassFactoryEntry& entry : ORV::gameEventClasses()) ids.push_back(entry.classId);
  return TestSupport::eventStreamSeeds(events(), ids);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".evt"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TestSupport::fuzzEventStream(events(), data, size);
  return 0;
}
