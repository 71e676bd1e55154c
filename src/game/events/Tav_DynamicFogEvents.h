#pragma once
// The dynamic fog's settings (run-time only): Tav_EventDynamicFogParamSet gives
// the fog a colour (packed 0xAARRGGBB) and a distance, unless its template
// locks it; Tav_EventDynamicFogParamQuery asks for them, packed the same way.

#include <cstdint>

#include "engine/core/ColorRGBA.h"
#include "engine/events/Event.h"

namespace ORV {

/// The colour of a packed 0xAARRGGBB word, each byte divided by 255.
ColorRGBA fogColorFromPacked(std::uint32_t argb);
/// The colour packed as 0xAARRGGBB, each channel clamped to [0, 1] and truncated to a byte (x 255).
std::uint32_t packFogColor(const ColorRGBA& color);

class Tav_EventDynamicFogParamSet final : public Event {
  ORV_DECLARE_EVENT(Tav_EventDynamicFogParamSet, Event)
 public:
  std::uint32_t m_color = 0;
  float m_distance = 30.0f;
};

class Tav_EventDynamicFogParamQuery final : public Event {
  ORV_DECLARE_EVENT(Tav_EventDynamicFogParamQuery, Event)
 public:
  std::uint32_t m_color = 0;
  float m_distance = 30.0f;
  /// Answer: 1 once a fog answered.
  std::int32_t m_answered = 0;
};

}  // namespace ORV
