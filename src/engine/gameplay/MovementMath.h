#pragma once
// Movement math of the gameplay layer: a speed-, amount- and slope-dependent
// factor for the hero's movement, and an edge direction with its normal for
// the characters kept on polylines. No state.

#include "engine/core/Vector2.h"

namespace ORV {

/// (1 - min(speed, maxSpeed) / maxSpeed) x clamp(amount / fullAmount, 0, 1),
/// and, with useAngle, times a factor running from factorAtMin to factorAtMax
/// as the angle between direction and the frame's down axis (sin angle,
/// -cos angle) runs from minAngle to maxAngle (radians, clamped). A maxSpeed,
/// fullAmount or angle range of 0 is guarded: its part counts as 0 (speed,
/// amount) or as the factor at the minimum (angle) instead of dividing by 0.
float speedAndAngleFactor(Vector2 direction, bool useAngle, float speed, float maxSpeed, float amount,
                          float fullAmount, float angleRad, float minAngleRad, float maxAngleRad,
                          float factorAtMin, float factorAtMax);

/// direction := -source when reverse, else source; normal := direction turned
/// a quarter turn counter-clockwise, (-y, x).
void directionAndNormal(bool reverse, Vector2 source, Vector2& outDirection, Vector2& outNormal);

}  // namespace ORV
