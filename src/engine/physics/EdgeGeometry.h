#pragma once
// Edge geometry helpers over PolyLine edges, used by the character physics,
// the hero, the AI and shadow placement: walk from edge to edge across chained
// polylines and loops, read an edge's geometry at a moment between two frames
// (moving polylines), describe the corner at either end of an edge (a missing
// neighbour stands in as a virtual edge of length 1 along gravity), classify
// an edge as ground, wall or ceiling against gravity, and measure runs.
//
// An edge is a polyline and an index i (0 <= i < point count - 1). The left
// normal of (x, y) is (-y, x). The signed angle of a unit direction is acos(x)
// when y > 0, else -acos(x); every acos takes its argument clamped to [-1, 1].

#include <cstdint>

#include "engine/core/Vector2.h"

namespace ORV {

class PolyLine;
class PolyLineEdge;

/// The corner at one end of an edge.
struct EdgeCorner {
  /// Polyline of the neighbouring edge, null when there is none.
  PolyLine* m_adjacentPolyline = nullptr;
  Vector2 m_adjacentDirection;
  /// Left normal of the adjacent direction.
  Vector2 m_adjacentNormal;
  Vector2 m_adjacentStart;
  /// The edge's start (start corner) or end point (end corner).
  Vector2 m_cornerPoint;
  /// Left normals of the edges before and after the corner in polyline order.
  Vector2 m_normalBefore;
  Vector2 m_normalAfter;
  /// -(dirBefore . dirAfter) clamped: -1 straight on, 1 a full turn back.
  float m_cornerCos = 0.0f;
  float m_cornerCross = 0.0f;
  float m_distanceFromCorner = 0.0f;
  float m_adjacentLength = 0.0f;
  float m_adjacentAngle = 0.0f;
  std::int32_t m_adjacentEdge = -1;
};

/// acos with its argument clamped to [-1, 1].
float clampedAcos(float x);
/// acos(x) when y > 0, else -acos(x).
float signedAngleOf(Vector2 direction);
/// True when the signed angles of a and b differ by at most pi/4. The
/// character physics' edge-block direction test is this one.
bool vectorsWithin45Degrees(Vector2 a, Vector2 b);

/// The next (forward) or previous edge, following loops and linked polylines;
/// false with null and -1 when there is none.
bool adjacentPolylineEdge(PolyLine* polyline, std::uint32_t edge, bool forward, PolyLine*& outPolyline,
                          std::int32_t& outEdge);
/// The edge's start, vector, direction and length at time t of the frame
/// (interpolated on a moving polyline that changed, unless t is 1).
void edgeGeometryAt(const PolyLine& polyline, const PolyLineEdge& record, std::uint32_t edge,
                    Vector2& outStart, Vector2& outVector, Vector2& outDirection, float& outLength, float t);
void describeEdgeCorner(PolyLine* polyline, const PolyLineEdge& record, std::uint32_t edge,
                        Vector2 gravityDirection, bool atStart, EdgeCorner& out, float t, float distance);
/// 0 ground, 1 wall, 2 ceiling.
std::uint32_t edgeOrientationClass(Vector2 edgeDirection, Vector2 gravityDirection);
bool edgesWithin45Degrees(const PolyLineEdge& a, const PolyLineEdge& b);
/// The friction of the edge's material, 1 without one.
float edgeMaterialFactor(const PolyLineEdge& record);
/// Walks from the point's place on the edge past distance, looking for an
/// edge whose angle to reference lies in [minAngle, maxAngle]; the starting
/// edge is never tested.
bool findEdgeAheadInAngleRange(Vector2 point, PolyLine* polyline, std::uint32_t edge, bool backward,
                               Vector2 reference, PolyLine** outPolyline, std::int32_t* outEdge,
                               float distance, float minAngle, float maxAngle);
/// How far a run of consecutive non-ground edges (steeper than 65 degrees) reaches.
bool measureNonGroundRun(bool backward, Vector2 point, PolyLine* polyline, std::uint32_t edge,
                         Vector2 gravityDirection, float& outDistance, Vector2& outPoint, float limit);

}  // namespace ORV
