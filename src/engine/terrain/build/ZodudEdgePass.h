#pragma once
// The edge pass every terrain build method starts with: the piece's polyline
// is cut into ZodudBuildEdge records (one per segment of non-zero length) and
// the corners between consecutive edges are solved: where the bands of two
// edges meet on both sides (the miter points), how far the inner side is
// shortened so the bands do not overlap, which edges are too short to carry
// texture (merged into their predecessor or collapsed), and how long the
// outer miter may grow. Also the small edge helpers the other passes share.
//
// All index arithmetic is modulo the edge count on a closed (looped) piece.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudBuildTypes.h"

namespace ORV {

class ZodudBuilder;

/// Fills edges from the piece's points; sets the build's edge counts.
void makeZodudEdgeList(ZodudBuilder& builder, ZodudEdgeList& edges);
/// Solves every corner and finishes the list (enabled edges moved to the front).
void solveZodudCorners(ZodudBuilder& builder, ZodudEdgeList& edges, bool collapseLastEdge);

// ---- helpers ----------------------------------------------------------------------
bool setEdgeVector(ZodudBuildEdge& edge, float vx, float vy);
void moveEdgeStart(ZodudBuildEdge& edge, Vector2 newStart);
/// The band corners from the edge's heights and the build's band offset.
void computeEdgeBand(const ZodudBuilder& builder, ZodudBuildEdge& edge);
Vector2 bandPointAtStart(const ZodudBuildEdge& edge, float f);
Vector2 bandPointAtEnd(const ZodudBuildEdge& edge, float f);
Vector2 cornerPointAt(const ZodudBuildEdge& edge, float f);
bool heightsMatch(const ZodudBuildEdge& a, const ZodudBuildEdge& b);
/// For an edge inserted between before and after: its scale from after, its heights bridging the two.
void copyEdgeScales(ZodudBuildEdge& out, const ZodudBuildEdge& before, const ZodudBuildEdge& after);
/// Inserts edge at position (the end of the list when position is 0) and counts it.
void insertEdge(ZodudBuilder& builder, ZodudEdgeList& edges, const ZodudBuildEdge& edge,
                std::uint32_t position);
bool isNoCollisionEdge(const ZodudBuildEdge& edge);
/// Square start of a strip at the edge's polyline point: (bottom, top).
void startCapPoints(const ZodudBuilder& builder, const ZodudBuildEdge& edge, Vector2& bottom, Vector2& top);
/// Square end at the given polyline point with the edge's starting point direction.
void endCapPoints(const ZodudBuilder& builder, const ZodudBuildEdge& edge, std::uint32_t pointIndex,
                  Vector2& bottom, Vector2& top);
std::uint32_t countEnabledEdges(const ZodudBuilder& builder, const ZodudEdgeList& edges);
std::uint32_t countCollapsedEdges(const ZodudBuilder& builder, const ZodudEdgeList& edges);
/// Edges shorter than these (times the two ends' mean scale) collapse at ordinary and at
/// texture-switch corners.
float minCornerEdgeLength(const ZodudBuilder& builder);
float minSwitchEdgeLength(const ZodudBuilder& builder);

}  // namespace ORV
