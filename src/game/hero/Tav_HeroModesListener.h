#pragma once
// Tav_HeroModesListener: a part that brings some of what a change of the
// hero's movement mode brings (Tav_HeroModes). It stands on the base floor,
// beside the modes; the parts that own what a change of mode changes answer it
// (Tav_HeroModes.h lists them), each its own share, told by the controller as
// it brings the change about (Tav_HeroModeChangesListener).

#include <cstdint>

namespace ORV {

/// A part that brings its share of what a change of mode brings.
class Tav_HeroModesListener {
 public:
  /// The mode went from previous to mode (get() and getPrevious() say so already).
  virtual void onModeChanged(std::int32_t previous, std::int32_t mode) = 0;
  /// A forced mode (force), after the change: the hover's loop stops.
  virtual void onModeForced() {}

 protected:
  ~Tav_HeroModesListener() = default;
};

}  // namespace ORV
