// libFuzzer target over event streams: any bytes read as an event held in
// cooked data (class id, then the event's own fields) through the engine's
// event factory must give an event or none with a failed stream, never a crash,
// a read outside the data or an allocation the data cannot justify. An event
// read whole is then copied by serialization, as the engine copies events.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes
// every engine event class's default stream there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/events/EventFactory.h"
#include "support/EventStreamFuzzing.h"
#include "support/FuzzTarget.h"

namespace {

struct EventClasses {
  EventClasses() { ORV::registerEngineEventClasses(map); }
  ORV::ClassFactoryMap map;
};

const ORV::ClassFactoryMap& events() { return TestSupport::fuzzFixture<EventClasses>().map; }

std::vector<std::vector<std::uint8_t>> seeds() {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, entry] : events()) ids.push_back(id);
  return TestSupport::eventStreamSeeds(events(), ids);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".evt"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TestSupport::fuzzEventStream(events(), data, size);
  return 0;
}
