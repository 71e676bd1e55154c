#pragma once
// Tav_HeroModes: the hero's movement mode (normal, hanging, on a rope, hover,
// wall run, swimming, swinging), the one before it, and the time in it.
//
// It records a change and calls no part: what a change brings belongs to the
// parts far above this one that own what it changes. A part or state that
// changes the mode asks Tav_HeroModeChangesListener; the controller answers,
// records the change here and tells those parts (each one's onModeChanged) in
// turn: the effects (the hover's loop), the air moves (the hover's light braked
// fall, the jump's gravity ended on the ground, the wall run's fresh history),
// the ground moves (the shape bits a mode other than normal drops, no sprint
// off the ground), the swimming (the water's physics and gravity) and hang (the
// hang or rope let go). A change asked for while the parts are being told of
// one is recorded here only at its turn, once that one has reached every part
// (Tav_HeroModeChangeRun), so what the modes report is the change the parts are
// told of.

#include <cstdint>

#include "game/hero/Tav_HeroModeChange.h"

namespace ORV {

struct Tav_HeroStep;

class Tav_HeroModes final {
 public:
  using Change = Tav_HeroModeChange;

  Tav_HeroModes() = default;
  Tav_HeroModes(const Tav_HeroModes&) = delete;
  Tav_HeroModes& operator=(const Tav_HeroModes&) = delete;

  /// The movement mode (Tav_HeroNumbers::MovementMode).
  std::int32_t get() const { return m_mode; }
  std::int32_t getPrevious() const { return m_previous; }
  /// Records the mode: the current one becomes the previous one and the time in the mode starts
  /// again (nothing when it is the current one).
  Change change(std::int32_t mode);
  /// The mode counts as the previous one too (a forced mode).
  void settle() { m_previous = m_mode; }
  /// The time in the mode grows by the step's time.
  void runClock(const Tav_HeroStep& step);

 private:
  std::int32_t m_mode = 0;
  std::int32_t m_previous = 0;
  float m_timeInMode = 0.0f;
};

}  // namespace ORV
