#pragma once
// Tav_HeroModes: the hero's movement mode (normal, hanging, on a rope, hover,
// wall run, swimming, swinging), the one before it, and the time in it.
//
// What a change of mode brings belongs to the parts far above this one that
// own what it changes; each is one of its listeners, told in the order they
// were given (Tav_PlayerControllerComponent.cpp): the effects (the hover's
// loop), the air moves (the hover's light braked fall, the jump's gravity
// ended on the ground, the wall run's fresh history), the ground moves (the
// shape bits a mode other than normal drops, no sprint off the ground), the
// swimming (the water's physics and gravity) and hang (the hang or rope let
// go).

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/hero/Tav_HeroModesListener.h"

namespace ORV {

struct Tav_HeroStep;

class Tav_HeroModes final {
 public:
  /// A part that brings some of what a change of mode brings.
  using Listener = Tav_HeroModesListener;

  /// Its listeners, in the order a change tells them.
  explicit Tav_HeroModes(std::initializer_list<Listener*> listeners) : m_listeners(listeners) {}
  Tav_HeroModes(const Tav_HeroModes&) = delete;
  Tav_HeroModes& operator=(const Tav_HeroModes&) = delete;

  /// The movement mode (Tav_HeroNumbers::MovementMode).
  std::int32_t get() const { return m_mode; }
  std::int32_t getPrevious() const { return m_previous; }
  /// The mode, and its listeners bring what goes with it (nothing when it is the current one).
  void change(std::int32_t mode);
  /// change, then the mode counts as the previous one too and the hover loop stops.
  void force(std::int32_t mode);
  /// The time in the mode grows by the step's time.
  void runClock(const Tav_HeroStep& step);

 private:
  std::vector<Listener*> m_listeners;
  std::int32_t m_mode = 0;
  std::int32_t m_previous = 0;
  float m_timeInMode = 0.0f;
};

}  // namespace ORV
