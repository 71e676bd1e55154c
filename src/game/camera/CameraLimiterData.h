#pragma once
// CameraLimiterData: the camera limiter of the moment, which the player's code
// uses to keep the player within (or push him back into) the part of the level
// the camera may show: margins and extensions around the visible rectangle and
// a limiter rectangle from the camera modifier zone. Tav_EventQueryCameraLimiter
// (game/events) asks the main camera controller for it.

#include <cstdint>

namespace ORV {

struct CameraLimiterData {
  std::uint32_t marginsEnabled = 0;
  float leftMargin = 0.0f;
  float rightMargin = 0.0f;
  float topMargin = 0.0f;
  float bottomMargin = 0.0f;
  /// A side whose flag is 0 uses 100.0 instead of its margin.
  std::uint32_t leftMarginSet = 0;
  std::uint32_t rightMarginSet = 0;
  std::uint32_t topMarginSet = 0;
  std::uint32_t bottomMarginSet = 0;
  float pushStrength = 0.0f;
  std::uint32_t pushInterrupts = 1;
  std::uint32_t extensionsEnabled = 0;
  float leftExtension = 0.0f;
  float rightExtension = 0.0f;
  float topExtension = 0.0f;
  float bottomExtension = 0.0f;
  float factor = 2.0f;
  std::uint32_t playerOption = 1;
  /// min x, min y, max x, max y
  float limiterRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t limitLeft = 0;
  std::uint32_t limitRight = 0;
  std::uint32_t limitTop = 0;
  std::uint32_t limitBottom = 0;
};

}  // namespace ORV
