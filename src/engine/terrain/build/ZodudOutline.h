#pragma once
// Outline points of a terrain piece at a band offset: the fill's outline and
// the collision polylines follow a line inside the drawn band, at a fraction f
// of the band's height counted from its bottom line (0 bottom, 1 top). These
// generators trace such a line along a run's corners (arc, curve or mitre),
// across the join of two runs whose fractions differ, and around edges that
// break the line (holes, or edges without collision), where it drops to the
// bottom line at the polyline point. Each appends to a point list.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudEdgePass.h"

namespace ORV {

class ZodudBuilder;

/// Which edges break the line.
enum class ZodudBreakKind : std::uint8_t { Holes, NoCollision };

using ZodudPointList = std::vector<Vector2>;

struct ZodudOutlineContext {
  const ZodudBuilder& builder;
  const ZodudEdgeList& edges;
  ZodudBreakKind breakKind;
  ZodudPointList& out;
};

void collisionRunPoints(ZodudOutlineContext& ctx, const ZodudEdgeRun& run, std::uint32_t skip,
                        std::uint32_t trailing, float f, float density);
void collisionRunPointsMitred(ZodudOutlineContext& ctx, const ZodudEdgeRun& run, std::uint32_t skip,
                              std::uint32_t trailing, float f);
bool collisionGap(ZodudOutlineContext& ctx, const ZodudBuildEdge& next, const ZodudBuildEdge& prev, float f);
void collisionArcCorner(ZodudOutlineContext& ctx, const ZodudBuildEdge& next, const ZodudBuildEdge& prev,
                        float f, float density);
void collisionMitreCorner(ZodudOutlineContext& ctx, const ZodudBuildEdge& next, const ZodudBuildEdge& prev,
                          float f);
void collisionCurveBetween(ZodudOutlineContext& ctx, const ZodudBuildEdge& prev, const ZodudBuildEdge& next,
                           int part, const Vector2* fixedControl, float f0, float f1, float density);
/// prevRun may be null (the first run of an open piece).
void collisionJoinCurved(ZodudOutlineContext& ctx, const ZodudEdgeRun* prevRun, const ZodudEdgeRun& nextRun,
                         float f0, float f1, float density);
void collisionJoinStraight(ZodudOutlineContext& ctx, const ZodudEdgeRun* prevRun, const ZodudEdgeRun& nextRun,
                           float f1, float f0);
/// The start point, end point and middle of the join curve between prev's end at f0 and next's start at f1.
void curveMidpoint(const ZodudBuildEdge& next, const ZodudBuildEdge& prev, float f1, float f0, Vector2& start,
                   Vector2& end, Vector2& middle);
/// The polyline band point of the edge's own point at f.
Vector2 bandPointAtOwnPoint(const ZodudBuilder& builder, const ZodudBuildEdge& edge, float f);
/// The polyline band point at pointIndex with the direction of the edge's own point.
Vector2 bandPointAtPolylinePoint(const ZodudBuilder& builder, const ZodudBuildEdge& edge,
                                 std::uint32_t pointIndex, float f);

}  // namespace ORV
