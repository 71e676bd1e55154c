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
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/Event.h"
#include "engine/events/EventFactory.h"
#include "platform/Log.h"
#include "support/FuzzSeeds.h"

namespace {

const ORV::ClassFactoryMap& events() {
  static const ORV::ClassFactoryMap* map = [] {
    auto* made = new ORV::ClassFactoryMap();
    ORV::registerEngineEventClasses(*made);
    return made;
  }();
  return *map;
}

std::vector<std::vector<std::uint8_t>> seeds() {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& [id, entry] : events()) {
    std::unique_ptr<ORV::Event> event(ORV::createEventByClassId(events(), ORV::ClassId(id)));
    if (!event) continue;
    ORV::MemoryArchive archive;
    {
      ORV::CSerializerObjectBinary writer(&archive, false);
      ORV::serializePolymorphicEvent(writer, "event", event, &events(), ORV::SerializeFlags::kData);
    }
    out.emplace_back(archive.getData(), archive.getData() + archive.getSize());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TestSupport::writeFuzzSeedsIfAsked(seeds, ".evt");
  Platform::setLogSink([](const char*, void*) {}, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ORV::MemoryArchive archive(data, size, "fuzz.evt");
  ORV::CSerializerObjectBinary reader(&archive, false);
  std::unique_ptr<ORV::Event> event;
  ORV::serializePolymorphicEvent(reader, "event", event, &events(), ORV::SerializeFlags::kData);
  if (archive.getCursor() < 0 || static_cast<std::size_t>(archive.getCursor()) > size) std::abort();
  if (event && !reader.hasFailed()) {
    std::unique_ptr<ORV::Event> copy(ORV::cloneEventBySerialization(*event));
    if (copy && copy->getClassId() != event->getClassId()) std::abort();
  }
  return 0;
}
