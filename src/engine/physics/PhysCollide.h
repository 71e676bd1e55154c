#pragma once
// Shape-pair collision tests and segment casts. A query moves shape A (the
// tested side) along its sweep and tests it against B's sweep; each touching
// becomes a PhysContact in a list of 15. The tests are exact geometric
// routines with fixed tolerances: every normalisation treats a length of
// 1e-5 or less as zero; circles are widened by 1e-5 in the static and swept
// segment tests and in the circle-polygon test. They never allocate.
//
// collideShapes picks the test by the two shapes' kinds; the pair tests
// append only while the list has room (the circle-polyline test stops at a
// full list, the others go on and drop what does not fit).

#include <cstdint>

#include "engine/core/PhysContact.h"
#include "engine/core/Vector2.h"

namespace ORV {

class PhysShape;
class PhysShapeCircle;
class PolyLine;

/// Fills pos, angle and shape; for a circle also prevPos, delta, length,
/// direction and moved. Other kinds get moved 0 (the caller starts from a zeroed sweep).
void makeShapeSweep(Vector2 from, Vector2 to, PhysShape* shape, PhysSweep& sweep, float angleRad);

/// Runs the pair test of the two shapes' kinds; true when a touching was found.
bool collideShapes(const PhysSweep& a, const PhysSweep& b, PhysContactList& list);

bool collideCircleCircle(const PhysSweep& a, const PhysSweep& b, PhysContactList& list);
bool collideCirclePolyline(const PhysSweep& a, const PhysSweep& b, PhysContactList& list);
bool collideCircleMovingPolyline(const PhysSweep& a, const PhysSweep& b, PhysContactList& list);
bool collideCirclePolygon(const PhysSweep& a, const PhysSweep& b, PhysContactList& list);
bool collidePolygonPolygon(const PhysSweep& a, const PhysSweep& b, PhysContactList& list);
/// a is the polyline, b the polygon; the contacts describe the polygon.
bool collidePolylinePolygon(const PhysSweep& a, const PhysSweep& b, PhysContactList& list);

/// A still circle (centre, radius r already widened) against one edge; fills
/// point, center, normal and t 0 on a touching.
bool circleSegment(Vector2 center, float r, Vector2 edgeStart, Vector2 edgeDirection, float edgeLength,
                   PhysContact& out);
/// A circle of radius r (already widened) moving from c0 along unit v for
/// length l against one edge; fills point, center, normal and t on the first touching.
bool sweepCircleSegment(Vector2 c0, Vector2 v, float l, float r, Vector2 edgeStart, Vector2 edgeDirection,
                        float edgeLength, PhysContact& out);

/// The segment-cast test of the shape's kind (circle, polyline, polygon);
/// position and angle place circles and polygons. Appends at most one hit.
bool rayCastShape(Vector2 from, Vector2 to, const PhysShape& shape, Vector2 position, PhysRayHitList& list,
                  float angleRad);

/// Triangle helpers of the moving-polyline test (clockwise triangles).
bool circleTriangle(const Vector2 (&triangle)[3], Vector2 center, float r);
/// 0, 0.5 or 1 when the circle moving from c0 to c1 touches the triangle; -1 otherwise.
float sweepCircleTriangle(const Vector2 (&triangle)[3], Vector2 c0, Vector2 c1, float r);

}  // namespace ORV
