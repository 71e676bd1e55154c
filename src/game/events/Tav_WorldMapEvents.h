#pragma once
// World map events. The game manager takes Tav_EventGoToWorldMap and
// Tav_EventWorldMapUnlock without effect; the others are read from data and
// nothing handles them.
//
// Stored: Tav_EventGoToWorldMap its two values; Tav_EventWorldMapUnlock its
// unlock list (a count, then each name id), then value0, id, value1. The
// others are run-time only.

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventGoToWorldMap final : public Event {
  ORV_DECLARE_EVENT(Tav_EventGoToWorldMap, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_value0 = 1;
  std::int32_t m_value1 = 0;
};

class Tav_EventWorldMapUnlock final : public Event {
  ORV_DECLARE_EVENT(Tav_EventWorldMapUnlock, Event)
  ORV_EVENT_STORED_FIELDS

  std::vector<NameId> m_unlocks;
  std::int32_t m_value0 = 0;
  NameId m_id;
  std::int32_t m_value1 = 0;
};

class Tav_EventWMOpenPaths final : public Event {
  ORV_DECLARE_EVENT(Tav_EventWMOpenPaths, Event)
};

class Tav_EventFetchWMOpenPaths final : public Event {
  ORV_DECLARE_EVENT(Tav_EventFetchWMOpenPaths, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventWMDisplayWorldRecap final : public Event {
  ORV_DECLARE_EVENT(Tav_EventWMDisplayWorldRecap, Event)
 public:
  std::int32_t m_value = -1;
  std::uint32_t m_word0 = 0;
};

}  // namespace ORV
