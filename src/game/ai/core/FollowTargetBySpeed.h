#pragma once
// followTargetBySpeed: moves a follower a fraction of the way to a target each
// step, the fraction growing with the target's speed, so that a companion
// lingers while its target stands and keeps up when it runs.

#include "engine/core/Vector3.h"

namespace ORV {

/// How a follower follows: the target's estimated velocity is eased towards
/// its measured one by smoothing (0: never, 1: at once); its length is mapped
/// to [0, 1] between slowSpeed and fastSpeed (metres a second), and the
/// fraction of the way moved each step goes from factorAtSlow to factorAtFast
/// (clamped to [0, 1]).
struct FollowBySpeed {
  float smoothing = 1.0f;
  float slowSpeed = 0.0f;
  float fastSpeed = 1.0f;
  float factorAtSlow = 0.0f;
  float factorAtFast = 1.0f;
};

/// The follower's new position (x, y and depth) after one step of dtSec
/// towards target. lastTarget and targetVelocity are the follower's state
/// between steps and are updated; a step of no time leaves the velocity as it
/// is. Equal slow and fast speeds switch from slow to fast at that speed.
Vector3 followTargetBySpeed(const Vector3& position, Vector3& targetVelocity, Vector3& lastTarget,
                            const Vector3& target, const FollowBySpeed& follow, float dtSec);

}  // namespace ORV
