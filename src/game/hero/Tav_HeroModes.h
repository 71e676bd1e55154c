#pragma once
// Tav_HeroModes: the hero's movement mode (normal, hanging, on a rope, hover,
// wall run, swimming, swinging), the one before it, and the time in it. A
// change of mode brings what goes with it: the hover's light braked fall and
// its loop, the shape bits a mode other than normal drops, the jump's gravity
// ended on the ground, no sprint off the ground, the water's physics and its
// gravity, the wall run's fresh history; leaving a hang or a rope lets it go.
//
// His controller owns it and runs its clock every update; it reads the hero
// through his public face and his other parts.

#include <cstdint>

namespace ORV {

class Tav_PlayerControllerComponent;

class Tav_HeroModes final {
 public:
  explicit Tav_HeroModes(Tav_PlayerControllerComponent& hero) : m_hero(hero) {}
  Tav_HeroModes(const Tav_HeroModes&) = delete;
  Tav_HeroModes& operator=(const Tav_HeroModes&) = delete;

  /// The movement mode (Tav_PlayerControllerComponent::MovementMode).
  std::int32_t get() const { return m_mode; }
  std::int32_t getPrevious() const { return m_previous; }
  /// The mode and what goes with it (nothing when it is the current one).
  void change(std::int32_t mode);
  /// change, then the mode counts as the previous one too and the hover loop stops.
  void force(std::int32_t mode);
  /// The time in the mode grows by dt seconds.
  void runClock(float dt) { m_timeInMode += dt; }

 private:
  Tav_PlayerControllerComponent& m_hero;
  std::int32_t m_mode = 0;
  std::int32_t m_previous = 0;
  float m_timeInMode = 0.0f;
};

}  // namespace ORV
