#pragma once
// Tav_MoveOnPolylineFromNautilus: moves the hero along his current edge by a
// distance, with collision (not while he runs on a wall). Run-time only.

#include "engine/events/Event.h"

namespace ORV {

class Tav_MoveOnPolylineFromNautilus final : public Event {
  ORV_DECLARE_EVENT(Tav_MoveOnPolylineFromNautilus, Event)
 public:
  float m_distance = 0.0f;
};

}  // namespace ORV
