#pragma once
// The direction a stim pushes its receiver in: the stim's own direction, or,
// for a radial stim, away from the stim's position.

#include "engine/core/Vector2.h"

namespace ORV {

/// Radial: the unit vector from stimPosition to receiverPosition, or (0, 0)
/// when they are at most 1e-5 apart. Otherwise the given direction.
Vector2 stimDirectionSeenBy(bool radial, Vector2 givenDirection, Vector2 stimPosition,
                            Vector2 receiverPosition);

}  // namespace ORV
