#pragma once
// The cubic Bezier curve of four control points: its point and its derivative
// at a parameter u in [0, 1], in the Bernstein form every cubic of the engine
// shares (curve components, ballistic arcs, trajectory jumps, AI flights).

#include "engine/core/Vector3.h"

namespace ORV {

/// The cubic Bezier point of p at u.
Vector3 cubicBezierPoint(const Vector3 (&p)[4], float u);
/// Its derivative 3[-(1-u)^2 P0 + (1-u)(1-3u) P1 + u(2-3u) P2 + u^2 P3].
Vector3 cubicBezierDerivative(const Vector3 (&p)[4], float u);

}  // namespace ORV
