#pragma once
// What the event-stream fuzz targets share: the seed streams (a default event
// of each class, embedded as cooked data holds it: class id, then the event's
// own fields) and the run over one input, which reads the bytes as such an
// event through a factory and copies an event read whole by serialization.
// Reading must give an event or none with a failed stream, never a crash, a
// read outside the data or an allocation the data cannot justify.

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

namespace TestSupport {

/// The embedded stream of a default event of each class id that events creates.
inline std::vector<std::vector<std::uint8_t>> eventStreamSeeds(const ORV::ClassFactoryMap& events,
                                                               const std::vector<std::uint32_t>& ids) {
  std::vector<std::vector<std::uint8_t>> out;
  for (std::uint32_t id : ids) {
    std::unique_ptr<ORV::Event> event(ORV::createEventByClassId(events, ORV::ClassId(id)));
    if (!event) continue;
    ORV::MemoryArchive archive;
    {
      ORV::CSerializerObjectBinary writer(&archive, false);
      ORV::serializePolymorphicEvent(writer, "event", event, &events, ORV::SerializeFlags::kData);
    }
    out.emplace_back(archive.getData(), archive.getData() + archive.getSize());
  }
  return out;
}

/// Reads data as an embedded event through events; aborts on a cursor outside
/// the data or a copy of another class than its source.
inline void fuzzEventStream(const ORV::ClassFactoryMap& events, const std::uint8_t* data, std::size_t size) {
  ORV::MemoryArchive archive(data, size, "fuzz.evt");
  ORV::CSerializerObjectBinary reader(&archive, false);
  std::unique_ptr<ORV::Event> event;
  ORV::serializePolymorphicEvent(reader, "event", event, &events, ORV::SerializeFlags::kData);
  if (archive.getCursor() < 0 || static_cast<std::size_t>(archive.getCursor()) > size) std::abort();
  if (event && !reader.hasFailed()) {
    std::unique_ptr<ORV::Event> copy(ORV::cloneEventBySerialization(*event));
    if (copy && copy->getClassId() != event->getClassId()) std::abort();
  }
}

}  // namespace TestSupport
