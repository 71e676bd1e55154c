#pragma once
// Tav_EventQueryCameraLimiter: the game's camera director asks its main camera
// controller's actor for the camera limiter of the moment every update and
// keeps the answer (the defaults when nobody answers); the platformer camera
// and the camera limiter answer it. Run-time only.

#include <cstdint>

#include "engine/events/Event.h"
#include "game/events/CameraLimiterData.h"

namespace ORV {

class Tav_EventQueryCameraLimiter final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventQueryCameraLimiter, 0x1556d674u, Event)
  ORV_DECLARE_CREATABLE(Tav_EventQueryCameraLimiter)

 public:
  CameraLimiterData m_data;
  /// Answer: non-zero once a camera answered.
  std::uint32_t m_answered = 0;
};

}  // namespace ORV
