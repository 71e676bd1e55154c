#pragma once
// Tav_EventNodeReached: the boss plant reached a node. The node sends its
// template's copy (sender: the node, activated, activator: the plant's actor)
// to the plant's actor and to its linked children. The boss camera switches
// on or off and moves its depth and offset towards the given ones over the
// given times (0: at once); the camera limiter reacts too.
//
// Stored: the trigger's fields, then every field below in order, each block
// of four floats as one group.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/EventTrigger.h"

namespace ORV {

class Tav_EventNodeReached final : public EventTrigger {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventNodeReached, 0x937550d3u, EventTrigger)
  ORV_DECLARE_CREATABLE(Tav_EventNodeReached)
  ORV_EVENT_STORED_FIELDS

  /// Non-zero: the boss camera turns on.
  std::int32_t m_cameraOn = 0;
  /// Non-zero (and not m_cameraOn): the boss camera turns off.
  std::int32_t m_cameraOff = 0;
  /// Non-zero: the camera's depth moves there.
  float m_depth = 0.0f;
  /// Not (0, 0): the camera's offset moves there.
  Vector2 m_offset{0.0f, 0.0f};
  float m_depthDurationSec = 1.0f;
  float m_offsetDurationSec = 1.0f;
  /// The camera limiter's keep-in margins (left, right, top, bottom).
  float m_curve0[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  /// The camera limiter's kill margins (left, right, top, bottom).
  float m_curve1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ORV
