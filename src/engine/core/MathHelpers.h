#pragma once
// Shared geometry helpers of the engine: angle wrapping and clamping (radians),
// segment and line intersections, closest points of two segments, box rotation,
// and the ear-clipping triangulation of terrain and shape outlines.

#include <cstdint>

#include "engine/core/BoundingBox2.h"
#include "engine/core/Vector2.h"

namespace ORV {

/// Single-precision pi and 2 pi as the engine uses them.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

/// angleRad itself when -pi < angleRad < pi; else wrapped into (-pi, pi].
float normalizeAngle(float angleRad);
/// The signed shortest turn from a to b, in (-pi, pi].
float angleDelta(float aRad, float bRad);
/// floor(x + 0.5): the depth key by which managers and physics layers group
/// objects; keys are compared exactly.
float roundToNearest(float x);
/// The angle when it lies on the arc running counter-clockwise from arcStart
/// to arcEnd; otherwise whichever of arcStart or arcEnd (as given) is nearer,
/// arcEnd on a tie.
float clampAngleToArc(float angleRad, float arcStartRad, float arcEndRad);

/// True when segments a0-a1 and b0-b1 meet (ends included): point = a0 + t (a1 - a0).
/// Parallel segments give false. point and t may be null.
bool segmentIntersection(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, Vector2* point, float* t);
/// Intersection of the infinite lines through a0, a1 and b0, b1; false when parallel.
bool lineIntersectionPoint(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, Vector2* point);
/// The same as a parameter t along a0-a1.
bool lineIntersectionParam(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, float* t);
/// Intersection of the lines a + s d and b + u e; false when parallel.
bool lineIntersectionPointDir(Vector2 a, Vector2 d, Vector2 b, Vector2 e, Vector2* point);
/// Squared distance between the closest points of two segments; the points go
/// to pa and pb when given.
float segmentClosestPoints(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, Vector2* pa, Vector2* pb);

/// Replaces box by the bounds of its four corners rotated by angleRad about the origin.
void rotateBoundingBox2(BoundingBox2& box, float angleRad);
/// The same, rotated about pivot.
void rotateBoundingBox2About(BoundingBox2& box, Vector2 pivot, float angleRad);

inline constexpr std::uint32_t kTriangulateMaxPoints = 1024;
/// Ear-clipping triangulation of a simple outline of count points (3..1024).
/// Writes triangles as triples of vertex indices, every one clockwise, into
/// outIndices (room for 3 (count - 2) indices). Returns the number of
/// triangles, count - 2, or 0 on failure (bad count, or no ear left to cut, as
/// for a self-intersecting outline). A quick clipper runs first; after six
/// passes without an ear a plain one, slower but sure to find the ears of a
/// simple outline, starts over. Uses no heap memory.
std::uint32_t triangulatePolygon(const Vector2* points, std::uint32_t count, std::uint16_t* outIndices);

}  // namespace ORV
