#pragma once
// Tav_HeroModeChangesListener: who brings a change of the hero's movement mode
// about. A part or state that changes the mode asks it; the controller answers,
// records the change in Tav_HeroModes, then tells each part that owns what the
// change changes its share (its onModeChanged), in the order
// Tav_PlayerControllerComponent.cpp gives. A change asked while the parts are
// told of another (a share that lets go of a rope) is brought about after it, in
// order (Tav_HeroModeChangeRun). It stands on the base floor beside the modes, so
// any part may ask it.

#include <cstdint>

namespace ORV {

/// Who brings a change of the movement mode about.
class Tav_HeroModeChangesListener {
 public:
  /// The mode, and the parts bring what goes with it (nothing when it is the current one then).
  /// Asked while a change is brought about, it comes once that one has reached every part.
  virtual void changeMode(std::int32_t mode) = 0;
  /// changeMode, then, after every change it set off, the mode counts as the previous one too and
  /// the hover loop stops.
  virtual void forceMode(std::int32_t mode) = 0;

 protected:
  ~Tav_HeroModeChangesListener() = default;
};

}  // namespace ORV
