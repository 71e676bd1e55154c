#pragma once
// Tav_EventVellReachesScore: a flying Vell reached the on-screen score. The
// score-Vell component sends it to its own actor (as sender too) once per
// flying record; the score-Vell behaviour lowers its pending count and raises
// the level's Vell counter by the count.
//
// Stored: reserved (always 0), count, playerIndex.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventVellReachesScore final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventVellReachesScore, 0x70289424u, Event)
  ORV_DECLARE_CREATABLE(Tav_EventVellReachesScore)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_reserved = 0;
  /// Vells arriving with this record.
  std::uint32_t m_count = 0;
  /// The flying record's player word (0: the game has one player).
  std::uint32_t m_playerIndex = 0;
};

}  // namespace ORV
