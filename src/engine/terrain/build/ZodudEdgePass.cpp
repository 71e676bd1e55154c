/*
 * Cuts a piece's polyline into directed edges, then walks their corners in order until
 * neighbouring bands fit together. makeZodudEdgeList must run first, because it sets the edge
 * counts in the builder's state that solveZodudCorners reads and updates. The solver keeps a
 * current edge and its kept predecessor; a merge, an inserted edge or an averaged scale sends it
 * back one corner, since an earlier result has become stale. On a loop the corner between the last
 * kept edge and edge 0 is solved last. Finally finishZodudEdges trims the bands, drops disabled
 * edges and makes neighbours share their corner points.
 */
#include "engine/terrain/build/ZodudEdgePass.h"

#include <algorithm>
#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;

// Share of the band height lying below the polyline: at 0 the band's bottom runs along the
// polyline, at 1 its top does.
float offset(const ZodudBuilder& builder) { return builder.settings().edgeOffset; }

// A vector of length 1e-5 or less gives zero instead of a division by a tiny number. setEdgeVector
// and isUnit rely on that zero to detect degenerate edges.
Vector2 unit(Vector2 v) {
  const float length = v.length();
  return length > 1e-5f ? v / length : Vector2();
}

float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

/// Parameter t of the point p0 + t * d0 where it meets the line p1 + s * d1; false when parallel.
bool lineIntersection(Vector2 p0, Vector2 d0, Vector2 p1, Vector2 d1, float& t) {
  const float denominator = cross(d0, d1);
  if (std::fabs(denominator) <= 1e-9f) return false;
  // Example: p0 (0,0), d0 (0,1), p1 (-1,2), d1 (1,0) give a denominator of -1 and a numerator of
  // -2, so t is 2 and the lines meet at (0,2).
  t = cross(p1 - p0, d1) / denominator;
  return true;
}

bool isUnit(Vector2 d) { return std::fabs(d.x * d.x + d.y * d.y - 1.0f) <= 1e-5f; }

/// The rule for a texture switch at edge b given the next edge a (methods 2 and 6: a lone edge;
/// methods 0, 3 and 5: a change of texture or sector).
bool isSwitchEdge(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t a, std::uint32_t b) {
  const ZodudBuildMethod method = builder.method();
  if (isCappedStripMethod(method)) return countEnabledEdges(builder, edges) == 1;
  if (builder.config() == nullptr || edges.empty()) return false;
  // The neighbour is taken by list position, so a disabled edge is not skipped here. Edge 0 wraps
  // round to the end on a loop and is its own predecessor on an open piece.
  const std::uint32_t previous = b > 0 ? b - 1 : (builder.isLoop() ? builder.state().edgeCount - 1 : 0);
  if (method == ZodudBuildMethod::DirectionTextures)
    return sectorSwitchEdge(*builder.config(), edges, a, b, previous);
  if (isSectorMethod(method)) return sectorMethodSwitchEdge(builder, edges, a, b, previous);
  return false;
}

/// Methods 3 and 5 may put an extra edge of the skipped sector into a corner
/// that jumps over one (floor straight into ceiling); only below the maximum
/// edge count, so repeated passes cannot grow the list without end.
bool subdivideCorner(ZodudBuilder& builder, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p) {
  if (!isSectorMethod(builder.method())) return false;
  if (edges[c].cornerAngle == 0.0f || builder.isHole(edges[c]) || builder.isHole(edges[p])) return false;
  if (builder.state().edgeCount >= builder.state().maxEdgeCount) return false;
  return subdivideSectorCorner(builder, edges, c, p);
}

/// Keeps the kept-predecessor table in step with an edge inserted at position.
void insertBackEntry(std::vector<std::uint32_t>& back, std::uint32_t position, std::uint32_t edgeCount) {
  if (position < back.size()) {
    // The new slot starts as 0 and is filled when the corner walk reaches that edge. Later entries
    // that point at or past the insertion move up by one, because the edges they name have
    // shifted.
    back.insert(back.begin() + position, 0u);
    for (std::size_t i = position + 1; i < back.size(); ++i)
      if (back[i] >= position) ++back[i];
  }
  if (back.size() < edgeCount) back.resize(edgeCount, 0u);
}

// Example: an edge of length 10 with tStart 0.1 and tEnd 0.9 shows 8. A range trimmed past itself
// counts as 0, never as a negative length.
void updateVisibleLength(ZodudBuildEdge& e) {
  e.visibleLength = std::max(0.0f, e.length() * (e.tEnd - e.tStart));
}

// The edge stays enabled and keeps its vector, so it still takes part in corners. Equal tStart and
// tEnd make finishZodudEdges interpolate both band ends to the same place.
void collapseInPlace(ZodudBuildEdge& e) {
  e.collapsed = 1;
  e.visibleLength = 0.0f;
  e.tEnd = e.tStart;
}

/// The miter point where the line through c.start along the corner normal meets
/// the two lines given by side (0 bottom, 1 top); false when a pair is parallel
/// or, on the inner side, a meeting point lies behind c.start.
bool miterPoint(const ZodudBuildEdge& c, const ZodudBuildEdge& p, Vector2 normal, bool top, bool inner,
                Vector2& out) {
  const Vector2 pStart = top ? p.startTop : p.startBottom;
  const Vector2 pEnd = top ? p.endTop : p.endBottom;
  const Vector2 cStart = top ? c.startTop : c.startBottom;
  const Vector2 cEnd = top ? c.endTop : c.endBottom;
  float t1 = 0.0f;
  float t2 = 0.0f;
  if (!lineIntersection(c.start, normal, pStart, pEnd - pStart, t1)) return false;
  if (!lineIntersection(c.start, normal, cStart, cEnd - cStart, t2)) return false;
  const Vector2 a = c.start + normal * t1;
  const Vector2 b = c.start + normal * t2;
  if (inner && ((a - c.start).dot(c.vector) < -1e-5f || (b - c.start).dot(c.vector) < -1e-5f)) return false;
  // With equal heights on both sides the two meeting points agree up to rounding; when the bands
  // differ in height, the midpoint is the compromise.
  out = (a + b) * 0.5f;
  return true;
}

// Solves the corner where p runs into c, leaving the result in c, and returns false when the
// caller has to merge the two edges. The sign of cornerAngle names the inner side: p along (1,0)
// and c along (0,1) give a corner normal of about (-0.71, 0.71) and an angle of -pi/2, so negative
// means the top is inside and positive means the bottom is.
bool computeCorner(const ZodudBuilder& builder, ZodudBuildEdge& c, ZodudBuildEdge& p, float cornerLength,
                   float& cosine) {
  // A degenerate direction fails here, so the edge is merged away before its normal can distort
  // the miter.
  if (!isUnit(p.direction) || !isUnit(c.direction)) return false;
  const float width = builder.state().width;
  const float h = c.startScale * width;
  // The height at the corner comes from c's start scale and is written to both edges, so both
  // bands must be recomputed before any miter is taken from them.
  c.startHeight = h;
  p.endHeight = h;
  computeEdgeBand(builder, c);
  computeEdgeBand(builder, p);
  cosine = p.direction.dot(c.direction);
  // Edges that run straight on need no miter. The angle is set to exactly 0, which the solver
  // later tests to choose merging over collapsing.
  if (cosine + 1e-5f >= 1.0f) {
    cosine = 1.0f;
    c.topCorner = c.startTop;
    c.bottomCorner = c.startBottom;
    c.cornerAngle = 0.0f;
    c.cornerNormal = c.normal;
    return true;
  }
  const float e = c.startScale * cornerLength;
  const float o = offset(builder);
  // A full reversal has no usable mean normal. It is solvable only when the polyline is one border
  // of the band: that border turns on the spot, and the other corner point is pushed out along p.
  // Any other offset reports failure.
  if (cosine - 1e-5f <= -1.0f) {
    cosine = -1.0f;
    if (o == 1.0f) {
      c.topCorner = c.start;
      c.bottomCorner = c.start + p.direction * e;
      c.cornerNormal = -p.direction;
      c.cornerAngle = -kPi;
      return true;
    }
    if (o == 0.0f) {
      c.bottomCorner = c.start;
      c.topCorner = c.start + p.direction * e;
      c.cornerNormal = p.direction;
      c.cornerAngle = kPi;
      return true;
    }
    return false;
  }
  c.cornerNormal = unit((p.normal + c.normal) * 0.5f);
  const float dot = p.direction.dot(c.direction);
  float a = dot > 1.0f ? 0.0f : (dot < -1.0f ? kPi : std::acos(dot));
  if (c.vector.dot(c.cornerNormal) < 0.0f) a = -a;
  c.cornerAngle = -a;
  Vector2 bottom;
  Vector2 top;
  if (!miterPoint(c, p, c.cornerNormal, false, c.cornerAngle > 0.0f, bottom)) return false;
  if (!miterPoint(c, p, c.cornerNormal, true, c.cornerAngle < 0.0f, top)) return false;
  // When the polyline itself is the inner border, the inner corner is exactly the polyline point,
  // so the computed miter is replaced by it.
  if (o == 1.0f && a > 0.0f) {
    c.bottomCorner = bottom;
    c.topCorner = c.start;
  } else if (o == 0.0f && a < 0.0f) {
    c.bottomCorner = c.start;
    c.topCorner = top;
  } else {
    c.bottomCorner = bottom;
    c.topCorner = top;
  }
  // A sharp corner would send the outer miter point far away. The inner point stays fixed and the
  // outer one is pulled back along the corner normal until the two are e apart.
  if ((c.topCorner - c.bottomCorner).length() > e) {
    if (c.cornerAngle >= 0.0f) {
      c.topCorner = c.bottomCorner + c.cornerNormal * e;
    } else {
      c.bottomCorner = c.topCorner - c.cornerNormal * e;
    }
  }
  return true;
}

/// Parameter along edge e of the foot of point i on its line.
float projectOnEdge(const ZodudBuildEdge& e, Vector2 i) {
  const float lengthSquared = e.vector.lengthSquared();
  return lengthSquared > 0.0f ? (i - e.start).dot(e.vector) / lengthSquared : 0.0f;
}

/// True when the two bands overlap beyond repair.
bool trimCornerOverlap(const ZodudBuilder& builder, ZodudBuildEdge& c, ZodudBuildEdge& p, float cosine) {
  // Straight and fully reversed corners have no inner overlap to cut, so both edges keep their
  // full range here. The exact comparison works because computeCorner snaps these cosines to 1 and
  // -1.
  if (cosine == 1.0f || cosine == -1.0f) {
    p.tEnd = 1.0f;
    c.tStart = 0.0f;
    return false;
  }
  const Vector2 inner = c.cornerAngle < 0.0f ? c.topCorner : c.bottomCorner;
  if (p.vector.lengthSquared() <= 0.0f || c.vector.lengthSquared() <= 0.0f) return true;
  // Both edges are cut at the foot of the inner corner point. Example: p runs from (0,0) to
  // (10,0), c from (10,0) to (10,10), height 2, offset 0.5: the inner point is (9,1), so p.tEnd
  // becomes 0.9 and c.tStart 0.1.
  const float t = projectOnEdge(p, inner);
  p.tEnd = t;
  // The cut must fall on the edge, give or take 0.001, and must not lie before p's own start by
  // more than the tolerance. Otherwise p is used up by its two corners and the caller merges.
  if (t + 0.001f < 0.0f || t - 0.001f > 1.0f || t + builder.state().cornerOverlapTolerance < p.tStart)
    return true;
  c.tStart = projectOnEdge(c, inner);
  if (c.tStart > 1.0f + 0.001f || c.tStart < -0.001f) return true;
  // A cut slightly before tStart was tolerated above; clamping keeps the range from running
  // backwards.
  p.tEnd = std::max(p.tEnd, p.tStart);
  return false;
}

bool shouldCollapseEdge(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t p,
                        std::uint32_t c, std::int64_t k, float threshold) {
  // When holes are honoured, neither a hole nor an edge next to one in this test is collapsed,
  // because that would shift the borders of the hole. k may be -1 or past the end, hence the range
  // check.
  if (builder.state().honourHoles != 0) {
    if (builder.isHole(edges[p]) || builder.isHole(edges[c])) return false;
    if (k >= 0 && k < std::int64_t(builder.state().edgeCount) && builder.isHole(edges[std::size_t(k)]))
      return false;
  }
  return threshold >= edges[p].visibleLength;
}

// Shrinks p to nothing and closes the gap by sliding c back along p by the length p still showed.
// The following enabled edge has its start moved to c's new end but keeps its own end, so the
// shift does not spread down the list.
void collapseEdge(const ZodudBuilder& builder, ZodudEdgeList& edges, std::uint32_t p, std::uint32_t c) {
  ZodudBuildEdge& pe = edges[p];
  const float v = pe.visibleLength;
  collapseInPlace(pe);
  if (v < 0.01f) return;
  std::int64_t next = -1;
  for (std::uint32_t i = c + 1; i < builder.state().edgeCount; ++i) {
    if (edges[i].enabled) {
      next = i;
      break;
    }
  }
  // On a loop, c without a successor runs into edge 0, whose start is not moved here, so the
  // geometry is left in place.
  if (next < 0 && builder.isLoop()) return;
  ZodudBuildEdge& ce = edges[c];
  const Vector2 d = pe.direction * v;
  for (Vector2* point :
       {&ce.start, &ce.topCorner, &ce.bottomCorner, &ce.startBottom, &ce.startTop, &ce.endBottom, &ce.endTop})
    *point -= d;
  if (next >= 0) moveEdgeStart(edges[std::size_t(next)], ce.start + ce.vector);
}

// Disables c and stretches p from its start to c's end. Since p gets a new direction, the corner
// at its start is out of date and the caller has to step back to it.
void mergeEdgeIntoPrevious(ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p, std::uint32_t pp) {
  ZodudBuildEdge& ce = edges[c];
  ZodudBuildEdge& pe = edges[p];
  const Vector2 cEnd = ce.start + ce.vector;
  ce.enabled = 0;
  pe.collapsed = 0;
  // Undoes the averaging of scales that an earlier collapse attempt may have made.
  pe.startScale = pe.baseScale;
  pe.endHeight = ce.endHeight;
  pe.tStart = 0.0f;
  pe.tEnd = 1.0f;
  // If the edge before p had collapsed, collapseEdge may have slid p's start back. The collapse is
  // undone and p starts again at that edge's true end, so it can be judged afresh against the new
  // p.
  if (pp != p && edges[pp].collapsed) {
    edges[pp].collapsed = 0;
    pe.start = edges[pp].start + edges[pp].vector;
  }
  setEdgeVector(pe, cEnd.x - pe.start.x, cEnd.y - pe.start.y);
}

void syncCornerHeights(ZodudBuildEdge& c, ZodudBuildEdge& p) {
  const float h2 = (p.endTop - p.endBottom).lengthSquared();
  const float k2 = (c.startTop - c.startBottom).lengthSquared();
  // The heights are compared squared and the stored ones replaced only on a visible step or when c
  // is collapsed. Equal results are then nudged 1e-5 apart, so that heightsMatch treats the joint
  // as a step.
  if (k2 < h2 - 0.01f || k2 > h2 + 0.01f || c.collapsed) {
    p.endHeight = std::sqrt(h2);
    c.startHeight = std::sqrt(k2);
    if (p.endHeight == c.startHeight) c.startHeight -= 1e-5f;
  }
}

// Makes p's end and c's start share the inner corner point, leaving the outer side open for a
// corner piece. ppi is the edge before p, or -1 when there is none to adjust.
void joinCorner(ZodudEdgeList& edges, std::uint32_t ci, std::uint32_t pi, std::int64_t ppi, bool all) {
  ZodudBuildEdge& c = edges[ci];
  ZodudBuildEdge& p = edges[pi];
  ZodudBuildEdge* pp = ppi >= 0 ? &edges[std::size_t(ppi)] : nullptr;
  if (p.collapsed) {
    p.endBottom = p.startBottom;
    p.endTop = p.startTop;
  }
  // At a full reversal the two bands lie on top of each other and have no common inner point.
  if (c.cornerAngle == kPi || c.cornerAngle == -kPi) return;
  bool plain = true;
  const bool sameSign = (p.cornerAngle >= 0.0f) == (c.cornerAngle >= 0.0f);
  // A collapsed p has two corners in one place. If both turn the same way they also share the
  // inner side, so their two inner points must become one, or a gap would remain.
  if (p.collapsed && sameSign) {
    if (c.cornerAngle <= 0.0f) {
      if (pp != nullptr && (!pp->collapsed || all || pp->cornerAngle > 0.0f)) {
        const Vector2 m = (c.topCorner + p.topCorner) * 0.5f;
        // The outer point moves by the same amount as the inner one, which keeps p's height and
        // slant. This must come before p.topCorner is overwritten.
        p.endBottom += m - p.topCorner;
        p.topCorner = c.topCorner = c.startTop = p.endTop = pp->endTop = m;
        if (pp->collapsed) pp->startTop = m;
        plain = false;
      } else {
        c.topCorner = p.topCorner;
      }
    } else {
      if (pp != nullptr && (!pp->collapsed || all || pp->cornerAngle < 0.0f)) {
        const Vector2 m = (c.bottomCorner + p.bottomCorner) * 0.5f;
        p.endTop += m - p.bottomCorner;
        p.bottomCorner = c.bottomCorner = c.startBottom = p.endBottom = pp->endBottom = m;
        if (pp->collapsed) pp->startBottom = m;
        plain = false;
      } else {
        c.bottomCorner = p.bottomCorner;
      }
    }
  }
  if (plain) {
    if (c.cornerAngle <= 0.0f) {
      c.startTop = p.endTop = c.topCorner;
    } else {
      c.startBottom = p.endBottom = c.bottomCorner;
    }
  }
  // The joins above moved only p's end, so its start is folded onto it again to keep the edge
  // without length.
  if (p.collapsed) {
    p.startBottom = p.endBottom;
    p.startTop = p.endTop;
  }
  syncCornerHeights(c, p);
}

void joinZodudCorners(const ZodudBuilder& builder, ZodudEdgeList& edges) {
  const std::uint32_t count = builder.state().edgeCount;
  if (count < 2) return;
  // An open piece has no corner at edge 0, so joining starts at 1 and passes no edge before p.
  if (!builder.isLoop()) {
    for (std::uint32_t i = 1; i < count; ++i) joinCorner(edges, i, i - 1, -1, false);
    ZodudBuildEdge& last = edges[count - 1];
    if (last.collapsed) {
      last.endBottom = last.startBottom;
      last.endTop = last.startTop;
    }
    return;
  }
  bool all = true;
  for (std::uint32_t i = 0; i < count; ++i) all = all && edges[i].enabled && edges[i].collapsed;
  // The walk begins at the closing corner, where p is the last edge and the edge before it is
  // count - 2. With fewer than three edges there is no separate one.
  std::int64_t pp = count >= 3 ? std::int64_t(count - 2) : -1;
  for (std::uint32_t i = 0; i < count; ++i) {
    joinCorner(edges, i, builder.previousEdge(i), pp, all);
    pp = builder.previousEdge(i);
  }
  ZodudBuildEdge& z = edges[count - 1];
  // With the whole loop collapsed, the inner points must be one single point; the last edge's
  // corner supplies it.
  if (all) {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (z.cornerAngle > 0.0f) {
        edges[i].bottomCorner = edges[i].startBottom = edges[i].endBottom = z.bottomCorner;
      } else {
        edges[i].topCorner = edges[i].startTop = edges[i].endTop = z.topCorner;
      }
    }
    return;
  }
  // The last edge was joined to edge 0 at the first step, but its start may have moved at the
  // final step. It is folded again and the new inner point is handed on to edge 0.
  if (count > 3 && z.collapsed) {
    z.endBottom = z.startBottom;
    z.endTop = z.startTop;
    ZodudBuildEdge& first = edges[0];
    if (first.cornerAngle > 0.0f) {
      if (first.collapsed) {
        first.endBottom = first.startBottom;
      } else {
        first.bottomCorner = first.startBottom = z.startBottom;
      }
    } else {
      first.topCorner = first.startTop = z.startTop;
      if (first.collapsed) first.endTop = z.startTop;
    }
  }
}

void makeCollapsedLoopEdges(ZodudBuilder& builder, ZodudEdgeList& edges) {
  const std::vector<PolyLineEdge>& points = builder.zodud().pointList().m_edges;
  const float width = builder.state().width;
  const float cornerLength = builder.settings().cornerFactor * width;
  Vector2 centre;
  // The last point is left out of the mean; where it repeats the first to close the loop, that
  // point would otherwise weigh double.
  const std::size_t n = points.size() > 1 ? points.size() - 1 : points.size();
  for (std::size_t i = 0; i < n; ++i) centre += points[i].m_pos;
  if (n > 0) centre = centre / float(n);
  Vector2 normal{0.0f, 1.0f};
  if (points.size() >= 2) {
    const Vector2 d = unit(points[1].m_pos - points[0].m_pos);
    if (d.lengthSquared() > 0.0f) normal = {-d.y, d.x};
  }
  const float s = points.empty() ? 0.0f : normal.dot(points[0].m_pos - centre);
  // Tells which side of the band faces the centre. Example: the square (0,0), (2,0), (2,2), (0,2)
  // has centre (1,1) and first normal (0,1), so s is -1 and the normals point inward: the tops
  // then meet in the centre and the bottoms lie outside.
  const bool inward = s < -0.001f;
  const float m = inward ? -kPi / 2 : kPi / 2;
  const float o = inward ? -kPi / 4 : kPi / 4;
  auto rotate = [](Vector2 v, float angle) {
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    return Vector2{v.x * c - v.y * sn, v.x * sn + v.y * c};
  };
  edges.assign(4, ZodudBuildEdge());
  builder.state().edgeCount = 4;
  for (int k = 0; k < 4; ++k) {
    ZodudBuildEdge& e = edges[std::size_t(k)];
    const Vector2 nk = rotate(normal, -float(k) * m);
    const Vector2 gk = rotate(normal, o - float(k) * m);
    e.start = centre;
    e.normal = nk;
    e.cornerNormal = gk;
    e.cornerAngle = m;
    e.enabled = 1;
    e.collapsed = 1;
    e.startHeight = e.endHeight = width;
    e.startScale = e.baseScale = 1.0f;
    if (inward) {
      e.vector = {-nk.y, nk.x};
      e.topCorner = centre;
      e.bottomCorner = centre + gk * cornerLength;
      e.startBottom = e.endBottom = centre + nk * width;
      e.startTop = e.endTop = centre;
    } else {
      e.vector = {nk.y, -nk.x};
      e.topCorner = centre + gk * cornerLength;
      e.bottomCorner = centre;
      e.startBottom = e.endBottom = centre;
      e.startTop = e.endTop = centre + nk * width;
    }
    e.direction = unit(e.vector);
  }
}

// Trims the bands to their visible range and moves enabled edges to the front. Indices into the
// list taken before this call are no longer valid afterwards.
void finishZodudEdges(ZodudBuilder& builder, ZodudEdgeList& edges) {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < builder.state().edgeCount; ++i) {
    ZodudBuildEdge e = edges[i];
    if (!e.enabled) continue;
    const float s = e.tStart;
    const float t = e.tEnd;
    // The untrimmed ends are saved because the new starts are interpolated towards them after the
    // ends have been overwritten.
    const Vector2 oldEndBottom = e.endBottom;
    const Vector2 oldEndTop = e.endTop;
    e.endBottom = e.startBottom + (oldEndBottom - e.startBottom) * t;
    e.endTop = e.startTop + (oldEndTop - e.startTop) * t;
    e.startBottom = e.startBottom + (oldEndBottom - e.startBottom) * s;
    e.startTop = e.startTop + (oldEndTop - e.startTop) * s;
    edges[kept++] = e;
  }
  builder.state().edgeCount = kept;
  edges.resize(kept);
  // This is also where a loop arrives after the solver gave up and set the edge count to 0.
  if (kept <= 1 && builder.isLoop()) {
    makeCollapsedLoopEdges(builder, edges);
  } else {
    joinZodudCorners(builder, edges);
  }
}

// Gives an edge without a neighbour a square corner made from its own band start.
void setOwnCorner(ZodudBuildEdge& e) {
  e.cornerNormal = e.normal;
  e.topCorner = e.startTop;
  e.bottomCorner = e.startBottom;
  e.cornerAngle = 0.0f;
}

}  // namespace

// ============================================================================
// [SECTION] helpers
// ============================================================================

bool setEdgeVector(ZodudBuildEdge& edge, float vx, float vy) {
  edge.vector = {vx, vy};
  edge.direction = unit(edge.vector);
  edge.normal = {-edge.direction.y, edge.direction.x};
  // False means the vector was too short to have a direction; direction and normal are then zero.
  return edge.direction.lengthSquared() > 0.0f;
}

// The end point stays where it is, so length, direction and normal all change.
void moveEdgeStart(ZodudBuildEdge& edge, Vector2 newStart) {
  const Vector2 end = edge.start + edge.vector;
  edge.start = newStart;
  setEdgeVector(edge, end.x - newStart.x, end.y - newStart.y);
}

void computeEdgeBand(const ZodudBuilder& builder, ZodudBuildEdge& e) {
  const float o = offset(builder);
  // Example: start (0,0), normal (0,1), height 2 and offset 0.5 give a bottom of (0,-1) and a top
  // of (0,1). The full segment is used; tStart and tEnd are applied later.
  e.startBottom = e.start - e.normal * (e.startHeight * o);
  e.startTop = e.startBottom + e.normal * e.startHeight;
  e.endBottom = e.start + e.vector - e.normal * (e.endHeight * o);
  e.endTop = e.endBottom + e.normal * e.endHeight;
}

Vector2 bandPointAtStart(const ZodudBuildEdge& e, float f) {
  return e.startBottom + (e.startTop - e.startBottom) * f;
}
Vector2 bandPointAtEnd(const ZodudBuildEdge& e, float f) {
  return e.endBottom + (e.endTop - e.endBottom) * f;
}
Vector2 cornerPointAt(const ZodudBuildEdge& e, float f) {
  return e.bottomCorner + (e.topCorner - e.bottomCorner) * f;
}
void copyEdgeScales(ZodudBuildEdge& out, const ZodudBuildEdge& before, const ZodudBuildEdge& after) {
  out.startScale = after.startScale;
  out.startHeight = before.endHeight;
  out.endHeight = after.startHeight;
}

void insertEdge(ZodudBuilder& builder, ZodudEdgeList& edges, const ZodudBuildEdge& edge,
                std::uint32_t position) {
  ZodudBuildState& s = builder.state();
  if (edges.size() > s.edgeCount) edges.resize(s.edgeCount);
  // Position 0 means the end because the corner before edge 0 is the closing corner of a loop, so
  // an edge put into it follows the last one.
  const std::size_t at = position == 0 ? edges.size() : std::min<std::size_t>(position, edges.size());
  edges.insert(edges.begin() + std::ptrdiff_t(at), edge);
  s.edgeCount += 1;
}

// Exact comparison on purpose: syncCornerHeights separates the heights by a tiny amount where a
// step must be noticed.
bool heightsMatch(const ZodudBuildEdge& a, const ZodudBuildEdge& b) { return a.endHeight == b.startHeight; }
bool isNoCollisionEdge(const ZodudBuildEdge& e) { return (e.mode & 1u) != 0; }

void startCapPoints(const ZodudBuilder& builder, const ZodudBuildEdge& edge, Vector2& bottom, Vector2& top) {
  const std::vector<PolyLineEdge>& points = builder.zodud().pointList().m_edges;
  // Without a matching polyline point the edge's own band start serves as the cap.
  if (edge.pointIndex >= points.size()) {
    bottom = edge.startBottom;
    top = edge.startTop;
    return;
  }
  const PolyLineEdge& point = points[edge.pointIndex];
  const Vector2 d = point.m_direction;
  const float h = point.m_scale * builder.state().width;
  // The cap lies 0.001 before the point, against the direction of travel, and takes its height
  // from the point's own scale rather than from the solved corner.
  bottom = point.m_pos + Vector2{d.y, -d.x} * (h * offset(builder)) - d * 0.001f;
  top = bottom + Vector2{-d.y, d.x} * h;
}

void endCapPoints(const ZodudBuilder& builder, const ZodudBuildEdge& edge, std::uint32_t pointIndex,
                  Vector2& bottom, Vector2& top) {
  const std::vector<PolyLineEdge>& points = builder.zodud().pointList().m_edges;
  if (pointIndex >= points.size() || edge.pointIndex >= points.size()) {
    bottom = edge.endBottom;
    top = edge.endTop;
    return;
  }
  const PolyLineEdge& point = points[pointIndex];
  // The direction comes from the point where the edge starts, while position and scale come from
  // the end point. The cap is set 0.001 beyond it.
  const Vector2 d = points[edge.pointIndex].m_direction;
  const float h = point.m_scale * builder.state().width;
  bottom = point.m_pos + Vector2{d.y, -d.x} * (h * offset(builder)) + d * 0.001f;
  top = bottom + Vector2{-d.y, d.x} * h;
}

std::uint32_t countEnabledEdges(const ZodudBuilder& builder, const ZodudEdgeList& edges) {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < builder.state().edgeCount && i < edges.size(); ++i)
    n += edges[i].enabled ? 1 : 0;
  return n;
}

std::uint32_t countCollapsedEdges(const ZodudBuilder& builder, const ZodudEdgeList& edges) {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < builder.state().edgeCount && i < edges.size(); ++i)
    n += (edges[i].enabled && edges[i].collapsed) ? 1 : 0;
  return n;
}

float minCornerEdgeLength(const ZodudBuilder& builder) {
  const ZodudBuildState& s = builder.state();
  return s.textureLength * s.uvStep * s.settings.minLengthFactor;
}

float minSwitchEdgeLength(const ZodudBuilder& builder) {
  const ZodudBuildState& s = builder.state();
  return s.textureLength * s.uvStep * s.settings.minLengthFactorAlt;
}

// ============================================================================
// [SECTION] the edge list
// ============================================================================

void makeZodudEdgeList(ZodudBuilder& builder, ZodudEdgeList& edges) {
  edges.clear();
  ZodudBuildState& s = builder.state();
  s.edgeCount = 0;
  s.maxEdgeCount = 0;
  const std::vector<PolyLineEdge>& points = builder.zodud().pointList().m_edges;
  const std::size_t n = points.size();
  if (n <= 1) return;
  auto startAt = [&](std::size_t j) {
    ZodudBuildEdge e;
    const PolyLineEdge& point = points[j];
    e.start = point.m_pos;
    e.mode = std::uint8_t(point.m_mode);
    e.tag = point.m_attribute;
    e.startScale = e.baseScale = point.m_scale;
    e.startHeight = point.m_scale * s.width;
    e.tEnd = 1.0f;
    e.enabled = 1;
    e.pointIndex = std::uint32_t(j);
    return e;
  };
  // The record stays open until a point far enough away ends it. For points A, A, B the second A
  // is skipped and one edge runs from A to B with pointIndex 0; the record still open after the
  // last point is dropped.
  ZodudBuildEdge record = startAt(0);
  for (std::size_t j = 1; j < n; ++j) {
    const Vector2 v = points[j].m_pos - record.start;
    if (!setEdgeVector(record, v.x, v.y)) continue;
    record.endHeight = points[j].m_scale * s.width;
    edges.push_back(record);
    record = startAt(j);
  }
  // When all points coincide, a horizontal edge 0.02 long centred on the last point keeps the list
  // from being empty.
  if (edges.empty()) {
    const PolyLineEdge& last = points[n - 1];
    ZodudBuildEdge e = startAt(n - 1);
    e.start = {last.m_pos.x - 0.01f, last.m_pos.y};
    e.vector = {0.02f, 0.0f};
    e.direction = {1.0f, 0.0f};
    e.normal = {0.0f, 1.0f};
    e.endHeight = e.startHeight;
    edges.push_back(e);
  }
  s.edgeCount = std::uint32_t(edges.size());
  // Upper bound that subdivideCorner checks: a piece of 4 edges may grow to 12.
  s.maxEdgeCount = 3 * s.edgeCount;
}

void solveZodudCorners(ZodudBuilder& builder, ZodudEdgeList& edges, bool collapseLastEdge) {
  ZodudBuildState& s = builder.state();
  if (builder.config() == nullptr || s.edgeCount == 0) return;
  const float a = minCornerEdgeLength(builder);
  const float b = minSwitchEdgeLength(builder);
  const bool closed = builder.isLoop();

  // A lone edge has no corner to solve; it only gets its band and is collapsed if it is too short.
  if (s.edgeCount == 1) {
    ZodudBuildEdge& e = edges[0];
    const bool collapsed = e.collapsed != 0;
    computeEdgeBand(builder, e);
    if (collapsed) {
      e.endBottom = e.startBottom;
      e.endTop = e.startTop;
    }
    e.visibleLength = e.length();
    if (e.visibleLength <= (isSwitchEdge(builder, edges, 0, 0) ? b : a)) {
      e.collapsed = 1;
      e.visibleLength = 0.0f;
      e.tStart = e.tEnd = 0.0f;
      e.endBottom = e.startBottom;
      e.endTop = e.startTop;
    }
    setOwnCorner(e);
    finishZodudEdges(builder, edges);
    return;
  }

  const float cornerLength = s.settings.cornerFactor * s.width;
  // back[i] is the nearest kept edge before i. Merged edges stay in the list as disabled entries,
  // so i - 1 would not do.
  std::vector<std::uint32_t> back(std::max(s.maxEdgeCount, s.edgeCount), 0u);
  // Stepping back can repeat work, so the number of steps is capped: 5 edges get 100 steps, 20
  // edges get 400.
  const std::uint64_t limit = std::max<std::uint64_t>(100, std::uint64_t(s.edgeCount) * s.edgeCount);
  std::uint64_t steps = 0;
  bool limitReached = false;
  bool closingSubdivided = false;
  std::uint32_t p = 0;
  std::uint32_t c = 1;
  auto stepBack = [&]() {
    // Makes p the current edge again, so that the corner at its start is solved anew. Edge 0 has
    // no corner in this walk, so the walk restarts at 1.
    c = p == 0 ? 1 : p;
    p = back[c];
  };
  auto threshold = [&](std::uint32_t ci, std::uint32_t pi) {
    // Example: a minimum of 4 with end scales 1 and 2 becomes 4 * 3 * 0.5 = 6.
    return (isSwitchEdge(builder, edges, ci, pi) ? b : a) * (edges[ci].startScale + edges[pi].startScale) *
           0.5f;
  };

  for (;;) {
    // the corner loop
    while (c < s.edgeCount) {
      if (++steps > limit) {
        limitReached = true;
        break;
      }
      if (!edges[c].enabled) {
        ++c;
        continue;
      }
      float cosine = 0.0f;
      bool merge = !computeCorner(builder, edges[c], edges[p], cornerLength, cosine);
      // An inserted edge changes the corner between p and c, so nothing computed for it may be
      // kept and the walk resumes one corner earlier.
      if (!merge && subdivideCorner(builder, edges, c, p)) {
        insertBackEntry(back, c, s.edgeCount);
        stepBack();
        continue;
      }
      if (!merge) merge = trimCornerOverlap(builder, edges[c], edges[p], cosine);
      if (!merge) {
        updateVisibleLength(edges[p]);
        // On a loop, edge 0 does not have its final tStart until the closing corner is solved, so
        // its length is judged at the very end.
        if (!(closed && p == 0)) {
          const float t = threshold(c, p);
          if (edges[p].collapsed || shouldCollapseEdge(builder, edges, p, c, std::int64_t(p) - 1, t)) {
            if (edges[c].cornerAngle == 0.0f) {
              // Without a turn there is no corner to preserve, so the short edge is absorbed
              // instead of collapsed.
              merge = true;
            } else if (std::fabs(edges[c].startScale - edges[p].startScale) > 1e-5f) {
              const float mean = (edges[c].startScale + edges[p].startScale) * 0.5f;
              // Both ends of a collapsed edge fall together and need one height, so scales 1 and 2
              // both become 1.5. This alters p's start corner, so p is only marked here; the
              // second visit finds equal scales and calls collapseEdge.
              edges[c].startScale = edges[p].startScale = mean;
              edges[p].collapsed = 1;
              stepBack();
              continue;
            } else {
              collapseEdge(builder, edges, p, c);
            }
          }
        }
      }
      if (merge) {
        mergeEdgeIntoPrevious(edges, c, p, back[p]);
        stepBack();
        continue;
      }
      back[c] = p;
      p = c;
      ++c;
    }

    if (!closed || countEnabledEdges(builder, edges) < 2) break;
    // the closing corner, between the last kept edge p and edge 0
    if (limitReached) {
      // A loop that was not solved within the limit is given up entirely; an open piece goes on
      // with the corners reached so far.
      s.edgeCount = 0;
      break;
    }
    float cosine = 0.0f;
    bool merge = !computeCorner(builder, edges[0], edges[p], cornerLength, cosine);
    if (!merge && !closingSubdivided && subdivideCorner(builder, edges, 0, p)) {
      // the new edge went to the end of the list: solve from p onwards again (once)
      closingSubdivided = true;
      if (back.size() < s.edgeCount) back.resize(s.edgeCount, 0u);
      c = p;
      p = back[p];
      continue;
    }
    if (!merge) merge = trimCornerOverlap(builder, edges[0], edges[p], cosine);
    bool finished = false;
    if (!merge) {
      updateVisibleLength(edges[p]);
      const float t = threshold(0, p);
      // Same choice as in the walk, but a collapse here happens in place: sliding edge 0 back
      // would spoil its already solved corner with the next edge.
      if (!edges[p].collapsed && !shouldCollapseEdge(builder, edges, p, 0, std::int64_t(p) - 1, t)) {
        finished = true;
      } else if (edges[0].cornerAngle == 0.0f) {
        merge = true;
      } else if (std::fabs(edges[0].startScale - edges[p].startScale) <= 1e-5f) {
        collapseInPlace(edges[p]);
        finished = true;
      } else {
        // Edge 0 keeps its scale and p adopts it. p's start corner then has to be solved again,
        // and the next visit finds equal scales.
        edges[p].startScale = edges[0].startScale;
        collapseInPlace(edges[p]);
        c = p;
        p = back[p];
        continue;
      }
    }
    if (merge) {
      const std::uint32_t q = back[p];
      // Only edge 0 is left to merge into, so no loop would remain; a count of 0 makes
      // finishZodudEdges build the four collapsed edges.
      if (q == 0) {
        s.edgeCount = 0;
        break;
      }
      mergeEdgeIntoPrevious(edges, p, q, back[q]);
      c = q;
      p = back[q];
      continue;
    }
    if (finished) {
      // Both ends of edge 0 are settled only now, so its postponed length test follows.
      updateVisibleLength(edges[0]);
      if (!builder.isHole(edges[p])) {
        std::uint32_t firstEnabled = 1;
        while (firstEnabled < s.edgeCount && !edges[firstEnabled].enabled) ++firstEnabled;
        if (firstEnabled >= s.edgeCount) firstEnabled = 0;
        const float t = isSwitchEdge(builder, edges, 0, p) ? b : a;
        // If the other enabled edges are all collapsed, edge 0 collapses too, whatever its length.
        // Example: 4 enabled and 3 collapsed gives 3 <= 3.
        if (countEnabledEdges(builder, edges) - 1 <= countCollapsedEdges(builder, edges) ||
            shouldCollapseEdge(builder, edges, 0, firstEnabled, std::int64_t(p) - 1, t)) {
          collapseInPlace(edges[0]);
        }
      }
    }
    break;
  }

  if (!closed && s.edgeCount > 0) {
    std::uint32_t first = 0;
    while (first < s.edgeCount && !edges[first].enabled) ++first;
    std::uint32_t last = s.edgeCount - 1;
    while (last > 0 && !edges[last].enabled) --last;
    if (first < s.edgeCount) {
      // With one edge left, no corner has computed its band since the last merge, so that is done
      // here.
      if (first == last) computeEdgeBand(builder, edges[first]);
      setOwnCorner(edges[first]);
      ZodudBuildEdge& e = edges[last];
      // The walk updates the length of p only, so the last edge has not been measured yet.
      updateVisibleLength(e);
      if (collapseLastEdge && e.visibleLength <= (isSwitchEdge(builder, edges, 0, 0) ? b : a))
        collapseInPlace(e);
    }
  }
  finishZodudEdges(builder, edges);
}

}  // namespace ORV
