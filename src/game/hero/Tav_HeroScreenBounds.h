#pragma once
// Tav_HeroScreenBounds: the hero's screen rules, read from the camera
// director's limiter every frame. Outside the keep-in rectangle he is pushed
// back (harder the farther out, softer when he already comes back) and stops
// hovering when the limiter asks; when he is off screen and wholly beyond the
// kill rectangle for more than 0.1 s he dies, and off screen for longer than
// the limiter's off-screen delay he dies too. A swinging hero is not pushed.
//
// The rules apply only while the hero is a living, enabled camera subject of
// the game's camera director.

#include "engine/core/Vector2.h"

namespace ORV {

class Tav_PlayerControllerComponent;

class Tav_HeroScreenBounds {
 public:
  /// Beyond the kill rectangle for longer than this kills.
  static constexpr float kKillDelaySec = 0.1f;

  /// One frame of the rules for hero.
  void update(Tav_PlayerControllerComponent& hero, float dt);

  float getTimeOutsideKillRect() const { return m_outsideKillSec; }
  float getTimeOffScreen() const { return m_offScreenSec; }
  /// How far the hero lay outside the keep-in rectangle this frame (0 inside).
  Vector2 getKeepInOvershoot() const { return m_overshoot; }

 private:
  float m_outsideKillSec = 0.0f;
  float m_offScreenSec = 0.0f;
  Vector2 m_overshoot;
};

}  // namespace ORV
