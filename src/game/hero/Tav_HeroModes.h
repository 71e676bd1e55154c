#pragma once
// Tav_HeroModes: the hero's movement mode (normal, hanging, on a rope, hover,
// wall run, swimming, swinging), the one before it, and the time in it.
//
// What a change of mode brings (the hover's light braked fall and its loop,
// the shape bits a mode other than normal drops, the jump's gravity ended on
// the ground, no sprint off the ground, the water's physics and its gravity,
// the wall run's fresh history, the hang or rope let go) reaches parts far
// above this one: the mode tells its listener, the controller, which brings it.

#include <cstdint>

#include "game/hero/Tav_HeroModesListener.h"

namespace ORV {

struct Tav_HeroStep;

class Tav_HeroModes final {
 public:
  /// Who brings what a change of mode brings.
  using Listener = Tav_HeroModesListener;

  explicit Tav_HeroModes(Listener& listener) : m_listener(listener) {}
  Tav_HeroModes(const Tav_HeroModes&) = delete;
  Tav_HeroModes& operator=(const Tav_HeroModes&) = delete;

  /// The movement mode (Tav_HeroNumbers::MovementMode).
  std::int32_t get() const { return m_mode; }
  std::int32_t getPrevious() const { return m_previous; }
  /// The mode, and its listener brings what goes with it (nothing when it is the current one).
  void change(std::int32_t mode);
  /// change, then the mode counts as the previous one too and the hover loop stops.
  void force(std::int32_t mode);
  /// The time in the mode grows by the step's time.
  void runClock(const Tav_HeroStep& step);

 private:
  Listener& m_listener;
  std::int32_t m_mode = 0;
  std::int32_t m_previous = 0;
  float m_timeInMode = 0.0f;
};

}  // namespace ORV
