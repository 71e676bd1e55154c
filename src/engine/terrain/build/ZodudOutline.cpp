/*
 * Traces a line along the edge bands of a terrain piece and appends its points to the output list
 * of a ZodudOutlineContext. The line lies at a fraction f across the band, 0 being the bottom line
 * and 1 the top line. For two neighbouring runs a join function handles the corner between them,
 * and a run function then handles the corners inside the second one. Both ask collisionGap first,
 * and only if it reports no break do they add an arc, a curve, a mitre or a plain point. The
 * caller has to go through the runs in order, since points are only appended.
 */
#include "engine/terrain/build/ZodudOutline.h"

#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudRunUV.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;

// The context decides what interrupts the line: holes, or edges without collision. The same
// tracing code thus serves both kinds of outline.
bool breaks(const ZodudOutlineContext& ctx, const ZodudBuildEdge& e) {
  return ctx.breakKind == ZodudBreakKind::Holes ? ctx.builder.isHole(e) : isNoCollisionEdge(e);
}

/// The point at position with direction d at fraction f across the band of height H.
Vector2 polylineBandPoint(const ZodudBuilder& builder, Vector2 position, Vector2 d, float scale, float f) {
  // n is d turned a quarter to the left. With d = (1, 0), scale 1, width 2 and edgeOffset 0.5, the
  // bottom lies 1 below position and the top 1 above, so f = 0.5 falls on position itself.
  const Vector2 n{-d.y, d.x};
  const float h = scale * builder.state().width;
  const Vector2 bottom = position - n * (h * builder.settings().edgeOffset);
  return bottom + n * (h * f);
}

const PolyLineEdge* pointAt(const ZodudBuilder& builder, std::uint32_t index) {
  const std::vector<PolyLineEdge>& points = builder.zodud().pointList().m_edges;
  return index < points.size() ? &points[index] : nullptr;
}

/// How much larger than a plain arc a corner between two different heights is.
float cornerSizeFactor(const ZodudBuilder& builder, const ZodudBuildEdge& next, const ZodudBuildEdge& prev) {
  // With startScale 1, heights 2 and 6 and width 2 the factor is max(1, 4 / 2) = 2, so a large
  // step in height gets more segments.
  return std::max(next.startScale, std::fabs(next.startHeight - prev.endHeight) / builder.state().width);
}

/// Control points of the join curve from p0 (prev's end) to p3 (next's start),
/// pulled along the two edges by their share of the turn.
void curveControlPoints(const ZodudBuildEdge& prev, const ZodudBuildEdge& next, Vector2& c1, Vector2& c2,
                        float factor1, float factor2) {
  // c1 and c2 must already hold the two end points, as they are only shifted here. For a quarter
  // turn, startHeight 2 and factor1 0.5, c1 moves 2 * 0.5 * 0.5 = 0.5 along prev. Without a turn
  // both stay on the ends.
  const float turn = std::fabs(next.cornerAngle) / kPi;
  c1 += prev.direction * (next.startHeight * turn * factor1);
  c2 -= next.direction * (prev.endHeight * turn * factor2);
}

Vector2 bezier(Vector2 p0, Vector2 c1, Vector2 c2, Vector2 p3, float t) {
  const float r = 1.0f - t;
  return p0 * (r * r * r) + c1 * (3.0f * r * r * t) + c2 * (3.0f * r * t * t) + p3 * (t * t * t);
}

}  // namespace

Vector2 bandPointAtOwnPoint(const ZodudBuilder& builder, const ZodudBuildEdge& edge, float f) {
  const PolyLineEdge* point = pointAt(builder, edge.pointIndex);
  if (point == nullptr) return bandPointAtStart(edge, f);
  return polylineBandPoint(builder, point->m_pos, point->m_direction, point->m_scale, f);
}

// Cuts the edge's band square at another polyline point: position and scale come from that point,
// the direction from the edge's own. If either point does not exist, the end of the edge is used.
Vector2 bandPointAtPolylinePoint(const ZodudBuilder& builder, const ZodudBuildEdge& edge,
                                 std::uint32_t pointIndex, float f) {
  const PolyLineEdge* point = pointAt(builder, pointIndex);
  const PolyLineEdge* own = pointAt(builder, edge.pointIndex);
  if (point == nullptr || own == nullptr) return bandPointAtEnd(edge, f);
  return polylineBandPoint(builder, point->m_pos, own->m_direction, point->m_scale, f);
}

// Returns true when it has dealt with the corner, and the caller must then add nothing more there.
// If the polyline point does not exist it returns false, even at a break.
bool collisionGap(ZodudOutlineContext& ctx, const ZodudBuildEdge& next, const ZodudBuildEdge& prev, float f) {
  const bool nextBreaks = breaks(ctx, next);
  const bool prevBreaks = breaks(ctx, prev);
  const PolyLineEdge* point = pointAt(ctx.builder, next.pointIndex);
  if (point == nullptr || (!nextBreaks && !prevBreaks)) return false;
  if (nextBreaks && prevBreaks) {
    ctx.out.push_back(point->m_pos);
    return true;
  }
  // The band ends here, so the line goes from f down to the bottom. In the opposite case below,
  // where a band begins, it goes from the bottom up to f. The order follows the direction of
  // travel and keeps the outline from crossing itself.
  if (nextBreaks) {
    const PolyLineEdge* own = pointAt(ctx.builder, prev.pointIndex);
    const Vector2 d = own != nullptr ? own->m_direction : prev.direction;
    ctx.out.push_back(polylineBandPoint(ctx.builder, point->m_pos, d, point->m_scale, f));
    ctx.out.push_back(polylineBandPoint(ctx.builder, point->m_pos, d, point->m_scale, 0.0f));
    return true;
  }
  ctx.out.push_back(polylineBandPoint(ctx.builder, point->m_pos, point->m_direction, point->m_scale, 0.0f));
  ctx.out.push_back(polylineBandPoint(ctx.builder, point->m_pos, point->m_direction, point->m_scale, f));
  return true;
}

void collisionMitreCorner(ZodudOutlineContext& ctx, const ZodudBuildEdge& next, const ZodudBuildEdge& prev,
                          float f) {
  ctx.out.push_back(bandPointAtEnd(prev, f));
  ctx.out.push_back(cornerPointAt(next, f));
  ctx.out.push_back(bandPointAtStart(next, f));
}

void collisionArcCorner(ZodudOutlineContext& ctx, const ZodudBuildEdge& next, const ZodudBuildEdge& prev,
                        float f, float density) {
  // An arc around one pivot keeps its radius, so it cannot join two bands of different height; a
  // curve does that instead.
  if (prev.endHeight != next.startHeight) {
    collisionCurveBetween(ctx, prev, next, 0, nullptr, f, f, density);
    return;
  }
  const float a = next.cornerAngle;
  // The pivot is the inner side of the turn, the bottom for a positive angle and the top for a
  // negative one. The distance from it therefore grows with f or with 1 - f, and the segment count
  // follows that share.
  const Vector2 pivot = a > 0.0f ? next.bottomCorner : next.topCorner;
  const std::uint32_t segments =
      roundedSegmentCount(std::fabs(a) * (a > 0.0f ? f : 1.0f - f), density, next.startScale);
  Vector2 point = bandPointAtEnd(prev, f);
  ctx.out.push_back(point);
  // The step keeps the sign of the angle: -1.2 over 4 segments gives -0.3. Sine and cosine are
  // computed once and each point is turned from the one before, which adds segments + 1 points in
  // all.
  const float step = std::fabs(a) / float(segments) * (a > 0.0f ? 1.0f : -1.0f);
  const float c = std::cos(step);
  const float s = std::sin(step);
  for (std::uint32_t i = 0; i < segments; ++i) {
    const Vector2 d = point - pivot;
    point = {pivot.x + c * d.x + s * d.y, pivot.y - s * d.x + c * d.y};
    ctx.out.push_back(point);
  }
}

// Adds a cubic curve from the end of prev at f0 to the start of next at f1. A part of 0 gives the
// whole curve, a negative part its first half and a positive part its second half. A fixedControl
// replaces both computed control points.
void collisionCurveBetween(ZodudOutlineContext& ctx, const ZodudBuildEdge& prev, const ZodudBuildEdge& next,
                           int part, const Vector2* fixedControl, float f0, float f1, float density) {
  const Vector2 p0 = bandPointAtEnd(prev, f0);
  const Vector2 p3 = bandPointAtStart(next, f1);
  const float a = next.cornerAngle;
  const float m = (f0 + f1) * 0.5f;
  const std::uint32_t segments = roundedSegmentCount(std::fabs(a) * (a >= 0.0f ? m : 1.0f - m), density,
                                                     cornerSizeFactor(ctx.builder, next, prev));
  std::uint32_t l = segments < 3 ? 2 : segments;
  Vector2 c1 = p0;
  Vector2 c2 = p3;
  if (fixedControl != nullptr) {
    c1 = c2 = *fixedControl;
    l += l & 1u;
  } else {
    curveControlPoints(prev, next, c1, c2, a < 0.0f ? 1.0f - f1 : f1, a < 0.0f ? 1.0f - f0 : f0);
  }
  // A half has to end exactly at t = 0.5, so the divisions are rounded up to an even number. With
  // l = 5 the whole curve uses steps of 1/5, while the halves use 6 divisions: i = 0 to 3 and i =
  // 3 to 6. Both halves contain the midpoint.
  const std::uint32_t even = l + (l & 1u);
  std::uint32_t from = 0;
  std::uint32_t to = l;
  std::uint32_t divisions = l;
  if (part > 0) {
    from = even / 2;
    to = even;
    divisions = even;
  } else if (part < 0) {
    to = even / 2;
    divisions = even;
  }
  for (std::uint32_t i = from; i <= to; ++i)
    ctx.out.push_back(bezier(p0, c1, c2, p3, float(i) / float(divisions)));
}

void curveMidpoint(const ZodudBuildEdge& next, const ZodudBuildEdge& prev, float f1, float f0, Vector2& start,
                   Vector2& end, Vector2& middle) {
  start = bandPointAtEnd(prev, f0);
  end = bandPointAtStart(next, f1);
  Vector2 c1 = start;
  Vector2 c2 = end;
  const float a = next.cornerAngle;
  curveControlPoints(prev, next, c1, c2, a < 0.0f ? 1.0f - f1 : f1, a < 0.0f ? 1.0f - f0 : f0);
  // This is the cubic at t = 0.5, where the weights are 1/8, 3/8, 3/8 and 1/8. It is the middle of
  // the curve that collisionCurveBetween draws without a fixed control point.
  middle = (start + end + (c1 + c2) * 3.0f) / 8.0f;
}

// Starts at the second edge because the corner in front of the run belongs to the join. With 5
// edges and nothing skipped, k runs from 1 to 4; with skip and trailing both 1, only 2 and 3
// remain.
void collisionRunPoints(ZodudOutlineContext& ctx, const ZodudEdgeRun& run, std::uint32_t skip,
                        std::uint32_t trailing, float f, float density) {
  if (skip + 1 + trailing >= run.edgeCount) return;
  for (std::uint32_t k = skip + 1; k + trailing < run.edgeCount; ++k) {
    const ZodudBuildEdge& prev = ctx.edges[ctx.builder.runEdge(run, k - 1)];
    const ZodudBuildEdge& next = ctx.edges[ctx.builder.runEdge(run, k)];
    if (collisionGap(ctx, next, prev, f)) continue;
    if (next.cornerAngle != 0.0f) {
      collisionArcCorner(ctx, next, prev, f, density);
    } else {
      ctx.out.push_back(bandPointAtStart(next, f));
    }
  }
}

// The same walk as collisionRunPoints, but with a fixed three points per corner instead of an arc,
// so no density is needed.
void collisionRunPointsMitred(ZodudOutlineContext& ctx, const ZodudEdgeRun& run, std::uint32_t skip,
                              std::uint32_t trailing, float f) {
  if (skip + 1 + trailing >= run.edgeCount) return;
  for (std::uint32_t k = skip + 1; k + trailing < run.edgeCount; ++k) {
    const ZodudBuildEdge& prev = ctx.edges[ctx.builder.runEdge(run, k - 1)];
    const ZodudBuildEdge& next = ctx.edges[ctx.builder.runEdge(run, k)];
    if (collisionGap(ctx, next, prev, f)) continue;
    if (next.cornerAngle != 0.0f) {
      collisionMitreCorner(ctx, next, prev, f);
    } else {
      ctx.out.push_back(bandPointAtStart(next, f));
    }
  }
}

// Without a previous run, as at the start of an open piece, nothing is added. Equal offsets give
// the same corner as inside a run; different ones need a curve that also moves across the band
// from f0 to f1.
void collisionJoinCurved(ZodudOutlineContext& ctx, const ZodudEdgeRun* prevRun, const ZodudEdgeRun& nextRun,
                         float f0, float f1, float density) {
  if (prevRun == nullptr || prevRun->edgeCount == 0 || nextRun.edgeCount == 0) return;
  const ZodudBuildEdge& prev = ctx.edges[ctx.builder.runEdge(*prevRun, prevRun->edgeCount - 1)];
  const ZodudBuildEdge& next = ctx.edges[ctx.builder.runEdge(nextRun, 0)];
  if (collisionGap(ctx, next, prev, f1)) return;
  if (f0 != f1) {
    collisionCurveBetween(ctx, prev, next, 0, nullptr, f0, f1, density);
  } else {
    collisionArcCorner(ctx, next, prev, f1, density);
  }
}

void collisionJoinStraight(ZodudOutlineContext& ctx, const ZodudEdgeRun* prevRun, const ZodudEdgeRun& nextRun,
                           float f1, float f0) {
  if (prevRun == nullptr || prevRun->edgeCount == 0 || nextRun.edgeCount == 0) return;
  const ZodudBuildEdge& prev = ctx.edges[ctx.builder.runEdge(*prevRun, prevRun->edgeCount - 1)];
  const ZodudBuildEdge& next = ctx.edges[ctx.builder.runEdge(nextRun, 0)];
  if (collisionGap(ctx, next, prev, f1)) return;
  // Different offsets are bridged by three points: both ends and the middle of the curve that the
  // curved join would follow. Note that f1, the offset of the next run, comes before f0 in the
  // parameters.
  if (f0 != f1) {
    Vector2 start;
    Vector2 end;
    Vector2 middle;
    curveMidpoint(next, prev, f1, f0, start, end, middle);
    ctx.out.insert(ctx.out.end(), {start, middle, end});
  } else {
    collisionMitreCorner(ctx, next, prev, f0);
  }
}

}  // namespace ORV
