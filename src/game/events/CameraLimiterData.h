#pragma once
// CameraLimiterData: the camera limiter of the moment, which the hero's code
// uses to keep him within (or push him back into) the part of the level the
// camera shows, and to kill him when he leaves it: a keep-in rectangle (the
// visible rectangle grown by the margins), a kill rectangle (grown by the
// extensions) and the camera zone's rectangle, whose flagged sides clamp them.
// Tav_EventQueryCameraLimiter (game/events) asks the main camera controller for
// it; the platformer camera or a Tav_CameraLimiterComponent answers.

#include <cstdint>

namespace ORV {

struct CameraLimiterData {
  /// The keep-in rectangle applies.
  std::uint32_t marginsEnabled = 0;
  /// How far the keep-in rectangle reaches beyond the visible one (negative: inside it).
  float leftMargin = 0.0f;
  float rightMargin = 0.0f;
  float topMargin = 0.0f;
  float bottomMargin = 0.0f;
  /// A side whose flag is 0 uses 100.0 instead of its margin.
  std::uint32_t leftMarginSet = 0;
  std::uint32_t rightMarginSet = 0;
  std::uint32_t topMarginSet = 0;
  std::uint32_t bottomMarginSet = 0;
  /// Strength of the push back inside.
  float pushStrength = 0.0f;
  /// A pushed hero stops hovering.
  std::uint32_t pushInterrupts = 1;
  /// The kill rectangle applies.
  std::uint32_t extensionsEnabled = 0;
  /// How far the kill rectangle reaches beyond the visible one.
  float leftExtension = 0.0f;
  float rightExtension = 0.0f;
  float topExtension = 0.0f;
  float bottomExtension = 0.0f;
  /// Seconds off screen before the hero dies.
  float factor = 2.0f;
  /// Passed on to the hero, who keeps the last value.
  std::uint32_t playerOption = 1;
  /// The camera zone's rectangle: min x, min y, max x, max y.
  float limiterRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  /// Which sides of the zone's rectangle clamp the keep-in and kill rectangles.
  std::uint32_t limitLeft = 0;
  std::uint32_t limitRight = 0;
  std::uint32_t limitTop = 0;
  std::uint32_t limitBottom = 0;
};

}  // namespace ORV
