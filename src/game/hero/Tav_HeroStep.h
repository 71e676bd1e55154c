#pragma once
// Tav_HeroStep: what one frame of the hero hands each part's step: the time
// step, the frame's input (the action codes' block, the buffers and the
// stick's record), the gravity at his place and his body's motion (his
// character physics). The controller makes one each update and gives it to
// the steps it runs; a step reads these, not the hero.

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
};

}  // namespace ORV
