#pragma once
// Tav_HeroStep: what one frame of the hero hands each part's step: the time
// step, the frame's input (the action codes' block, the buffers and the
// stick's record), the gravity at his place and his body's motion (his
// character physics). The controller makes one each update and gives it to
// the steps it runs; a step reads these, not the hero.
//
// It is also the hero's one road between per-second rates and per-step
// amounts. His body's physics integrates by the engine's fixed step whatever
// the frame's time was (a force changes the speed by force * step, a speed
// moves him by speed * step), so those conversions go by the engine's step,
// not by dt; dt is what his timers run down by.

#include "engine/core/EngineStep.h"

namespace ORV {

class CharacterPhysics;
class Tav_HeroGravity;
class Tav_HeroInputRoad;

struct Tav_HeroStep {
  /// Seconds this frame.
  float dt = 0.0f;
  const Tav_HeroInputRoad& input;
  const Tav_HeroGravity& gravity;
  /// His character physics (null without one).
  CharacterPhysics* motion = nullptr;

  /// A per-second rate as the amount one body step adds: a force as the speed
  /// change it makes, a speed as the way it moves him, an angular speed as its turn.
  template <class T>
  static constexpr T perStep(T perSecond) {
    return perSecond * kEngineStep;
  }
  /// A per-step amount as the per-second rate that makes it in one body step:
  /// a speed change as the force that makes it.
  template <class T>
  static constexpr T perSecond(T perStep) {
    return perStep / kEngineStep;
  }
  /// A count of engine steps as seconds.
  static constexpr float stepsTime(float steps) { return steps / kEngineStepsPerSecond; }
};

}  // namespace ORV
