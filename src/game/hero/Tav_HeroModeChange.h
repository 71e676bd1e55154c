#pragma once
// Tav_HeroModeChange: what recording a movement mode did (Tav_HeroModes::change),
// handed to whoever brings the change about.

#include <cstdint>

namespace ORV {

/// The mode before the change and the one now, or nothing (happened false) when the mode asked
/// was the current one.
struct Tav_HeroModeChange {
  bool happened = false;
  std::int32_t previous = 0;
  std::int32_t mode = 0;
};

}  // namespace ORV
