#include "game/ai/core/FollowTargetBySpeed.h"

#include <algorithm>
#include <cmath>

namespace ORV {

Vector3 followTargetBySpeed(const Vector3& position, Vector3& targetVelocity, Vector3& lastTarget,
                            const Vector3& target, const FollowBySpeed& follow, float dtSec) {
  // a step of no time measures no velocity (and must not divide by it)
  if (dtSec > 0.0f) {
    const Vector3 measured = (target - lastTarget) * (1.0f / dtSec);
    targetVelocity += (measured - targetVelocity) * follow.smoothing;
  }
  lastTarget = target;

  const float speed = std::sqrt(targetVelocity.dot(targetVelocity));
  const float range = follow.fastSpeed - follow.slowSpeed;
  float ratio = 0.0f;
  if (range != 0.0f) {
    ratio = std::clamp((speed - follow.slowSpeed) / range, 0.0f, 1.0f);
  } else {
    ratio = speed >= follow.fastSpeed ? 1.0f : 0.0f;
  }
  float factor =
      std::clamp(follow.factorAtSlow + (follow.factorAtFast - follow.factorAtSlow) * ratio, 0.0f, 1.0f);
  // values from data that make no number leave the follower where it is
  if (std::isnan(factor)) factor = 0.0f;
  return position + (target - position) * factor;
}

}  // namespace ORV
