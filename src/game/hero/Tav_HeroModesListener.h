#pragma once
// Tav_HeroModesListener: who answers for what a change of the hero's movement
// mode brings (Tav_HeroModes). It stands on the base floor, beside its part,
// which names it as its Listener; the controller answers it and includes this
// header alone, so a change to the part's header rebuilds only the part's
// users.

#include <cstdint>

namespace ORV {

/// Who brings what a change of mode brings.
class Tav_HeroModesListener {
 public:
  /// The mode went from previous to mode (get() and getPrevious() say so already).
  virtual void onModeChanged(std::int32_t previous, std::int32_t mode) = 0;
  /// A forced mode (force): the hover's loop stops.
  virtual void onModeForced() = 0;

 protected:
  ~Tav_HeroModesListener() = default;
};

}  // namespace ORV
