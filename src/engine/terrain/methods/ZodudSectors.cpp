// The direction sectors of build methods 3 and 5: which of floor, wall going
// down, wall going up or ceiling an edge belongs to (or the one the piece's
// sector mode fixes), how a corner that skips a sector gets an edge of its
// own, the corner tiles and strips both methods emit, and their collision,
// whose joins between runs pass through the corner point each texture entry's
// collision record places.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudOutline.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "engine/terrain/build/ZodudStrip.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;
// Going right leads from floor to wall going down, ceiling, wall going up and back to floor. The
// left table is the exact inverse, so a change to one needs the matching change in the other.
constexpr std::uint32_t kRightTurn[4] = {1, 3, 0, 2};
constexpr std::uint32_t kLeftTurn[4] = {2, 0, 3, 1};

// The ceiling needs two rows because atan2 jumps from pi to -pi in the middle of it. Limits are
// inclusive and the first match wins, so an angle of exactly a is floor. With a = pi/4, direction
// (0, -1) has angle -pi/2 and falls in sector 1. A zero direction has angle 0 and counts as floor.
std::uint32_t sectorByAngle(Vector2 d, float a) {
  const float angle = std::atan2(d.y, d.x);
  const struct {
    float min, max;
    std::uint32_t sector;
  } table[5] = {{-a, a, 0}, {a - kPi, -a, 1}, {a, kPi - a, 2}, {kPi - a, kPi, 3}, {-kPi, a - kPi, 3}};
  for (const auto& entry : table) {
    if (angle >= entry.min && angle <= entry.max) return entry.sector;
  }
  return 0;
}

// Variants 0 to 3 force that sector on every edge, and higher ones go by direction. Only 4 lets
// corners be cut by an extra edge, and 5 makes every edge a switch.
std::uint32_t sectorMode(const Zodud& zodud) { return zodud.getMethodVariant(); }

bool isMethod5(const ZodudBuilder& builder) { return builder.method() == ZodudBuildMethod::CornerTiles; }

// Method 5 uses the fixed quarter-pi half angle and method 3 the configured one, so code shared by
// both must ask here to agree with the runs.
std::uint32_t methodSectorOf(const ZodudBuilder& builder, const ZodudBuildEdge& edge) {
  return isMethod5(builder) ? fixedSectorOf(builder.zodud(), edge.direction)
                            : sectorOf(builder.zodud(), edge.direction);
}

// ---- collision ----

enum class JoinMode { Start, Between, End };

const ZodudCollisionConfig& collisionRecord(const ZodudConfig& config, const ZodudEdgeRun& run) {
  if (run.textureIndex >= 0 && std::size_t(run.textureIndex) < config.m_textures.size())
    return config.m_textures[std::size_t(run.textureIndex)].m_collision;
  return config.m_collision;
}

// Places the collision's corner point: y picks the position across the corner, mirrored for the
// other side, and x pushes it along a normal in proportion to that edge's height. Convex corners
// push along the normal, concave ones against it. With y = 0.25, side 0 looks up 0.25 on a convex
// corner and 0.75 on a concave one. The word flag chooses between the edge after the corner and
// the one before.
Vector2 sectorCornerCollisionPoint(const ZodudCollisionConfig& k, const ZodudCollisionRun& c,
                                   const ZodudBuildEdge& e, const ZodudBuildEdge& p) {
  if (e.cornerAngle > 0.0f) {
    const float y = c.side != 0 ? 1.0f - k.m_extraPoint4.y : k.m_extraPoint4.y;
    const Vector2 q = cornerPointAt(e, y);
    const float push = k.m_extraPoint4.x;
    return k.m_word2 != 0 ? q + e.normal * (push * e.startHeight) : q + p.normal * (push * p.endHeight);
  }
  const float y = c.side != 0 ? 1.0f - k.m_extraPoint3.y : k.m_extraPoint3.y;
  const Vector2 q = cornerPointAt(e, 1.0f - y);
  const float push = k.m_extraPoint3.x;
  return k.m_word1 != 0 ? q - e.normal * (push * e.startHeight) : q - p.normal * (push * p.endHeight);
}

// Adds up to three points in travel order: the end of the previous edge at f2, the corner point,
// and the start of this run's edge at f. A start join leaves out the first and an end join the
// last, as those lie on the neighbour outside this polyline.
void sectorCollisionJoin(const ZodudBuilder& builder, const ZodudEdgeList& edges, const ZodudEdgeRun& run,
                         const ZodudCollisionRun& c, JoinMode mode, float f, float f2,
                         std::vector<Vector2>& points) {
  const ZodudConfig& config = *builder.config();
  const ZodudBuildEdge& e = edges[run.firstEdge];
  const ZodudBuildEdge& p = edges[builder.previousEdge(run.firstEdge)];
  const Vector2 p1 = bandPointAtEnd(p, f2);
  const Vector2 p2 = bandPointAtStart(e, f);
  const Vector2 p3 = sectorCornerCollisionPoint(collisionRecord(config, run), c, e, p);
  if (mode != JoinMode::Start) points.push_back(p1);
  points.push_back(p3);
  if (mode != JoinMode::End) points.push_back(p2);
}

// Makes one polyline per collision run: a start, the points of each spanned run with joins between
// them, and an end. Alongside it, the ranges record which stretch of points carries which game
// material.
void buildSectorCollision(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                          const std::vector<ZodudEdgeRun>& runs, const ZodudCollisionRunList& collisionRuns) {
  Zodud& zodud = builder.zodud();
  const ZodudConfig* config = builder.config();
  const std::uint32_t total = builder.state().edgeCount;
  // Also protects the modulo operations below, which divide by the edge and run counts.
  if (config == nullptr || total == 0 || runs.empty()) return;
  // method 5 may curve its joins through the corner point
  const bool curved = isMethod5(builder) && config->m_collisionUseArcs != 0;
  const float density = builder.settings().collisionArcSubdivision;
  const std::uint32_t runCount = std::uint32_t(runs.size());
  std::vector<Vector2> points;
  std::vector<ZodudMaterialRange> ranges;
  for (const ZodudCollisionRun& c : collisionRuns) {
    points.clear();
    ranges.clear();
    ZodudOutlineContext ctx{builder, edges, ZodudBreakKind::NoCollision, points};
    const std::uint32_t firstRunIndex = c.runIndex % runCount;
    const ZodudEdgeRun& first = runs[firstRunIndex];
    float h = runCollisionOffset(*config, first, c.side);
    FilePath material = runGameMaterialPath(*config, first.textureIndex);
    std::uint32_t rangeStart = 0;
    // start
    if (first.textureIndex < 0 || c.startOffset == -1.0f) {
      collisionStartPoint(builder, edges, points, c.firstEdge % total, c, h);
    } else {
      const ZodudBuildEdge& e = edges[first.firstEdge];
      const ZodudBuildEdge& p = edges[builder.previousEdge(first.firstEdge)];
      // After a hole without collision there is nothing to join to, so the line begins at the
      // edge's own point. On an open piece, run 0 has no real predecessor, hence the loop test.
      if ((firstRunIndex != 0 || builder.isLoop()) && builder.isHole(p) && isNoCollisionEdge(p)) {
        points.push_back(bandPointAtOwnPoint(builder, e, h));
      } else if (curved) {
        const Vector2 q = sectorCornerCollisionPoint(collisionRecord(*config, first), c, e, p);
        collisionCurveBetween(ctx, p, e, 1, &q, c.startOffset, h, density);
      } else {
        sectorCollisionJoin(builder, edges, first, c, JoinMode::Start, h, c.startOffset, points);
      }
    }
    // runs and the joins between them
    const ZodudEdgeRun* previous = nullptr;
    float previousOffset = h;
    for (std::uint32_t j = 0; j < c.runsSpanned; ++j) {
      const ZodudEdgeRun& run = runs[(c.runIndex + j) % runCount];
      const float g = runCollisionOffset(*config, run, c.side);
      if (j > 0 && previous != nullptr) {
        const std::uint32_t before = std::uint32_t(points.size());
        if (curved) {
          const ZodudBuildEdge& e = edges[run.firstEdge];
          const ZodudBuildEdge& p = edges[builder.previousEdge(run.firstEdge)];
          const Vector2 q = sectorCornerCollisionPoint(collisionRecord(*config, run), c, e, p);
          collisionCurveBetween(ctx, p, e, 0, &q, previousOffset, g, density);
        } else {
          sectorCollisionJoin(builder, edges, run, c, JoinMode::Between, g, previousOffset, points);
        }
        const std::uint32_t added = std::uint32_t(points.size()) - before;
        const FilePath path = runGameMaterialPath(*config, run.textureIndex);
        if (!(path == material)) {
          // The material changes at the corner point, not at the end of the join. If 10 points
          // exist and a join adds 10, 11 and 12, the old range ends at 11 and the new one starts
          // there. A join of two points or fewer switches at its first index.
          const std::uint32_t end = before + (added > 2 ? added - 2 : 0);
          ranges.push_back({rangeStart, end, material});
          rangeStart = end;
          material = path;
        }
      }
      // The skipped edges apply to the first spanned run and the trailing ones to the last; when
      // only one run is spanned, it gets both.
      const std::uint32_t skip = j == 0 ? c.firstEdgeOffset : 0;
      const std::uint32_t trailing = j + 1 == c.runsSpanned ? c.trailingCount : 0;
      if (config->m_collisionUseArcs != 0) {
        collisionRunPoints(ctx, run, skip, trailing, g, density);
      } else {
        collisionRunPointsMitred(ctx, run, skip, trailing, g);
      }
      previous = &run;
      previousOffset = g;
      h = g;
    }
    // end
    const std::uint32_t lastEdge = (c.firstEdge + c.edgeCount + total - 1) % total;
    const ZodudEdgeRun& after = runs[(c.runIndex + c.runsSpanned) % runCount];
    if (after.textureIndex < 0 || c.endOffset == -1.0f) {
      collisionEndPoint(builder, points, edges, lastEdge, c, h);
    } else {
      const ZodudBuildEdge& e = edges[after.firstEdge];
      const ZodudBuildEdge& p = edges[builder.previousEdge(after.firstEdge)];
      if (builder.isHole(e) && isNoCollisionEdge(e)) {
        points.push_back(bandPointAtPolylinePoint(builder, p, e.pointIndex, h));
      } else if (curved) {
        // The corner belongs to the run that begins there, so the end join reads the record of the
        // following run rather than the last spanned one.
        const Vector2 q = sectorCornerCollisionPoint(collisionRecord(*config, after), c, e, p);
        collisionCurveBetween(ctx, p, e, -1, &q, h, c.endOffset, density);
      } else {
        sectorCollisionJoin(builder, edges, after, c, JoinMode::End, c.endOffset, h, points);
      }
    }
    ranges.push_back({rangeStart, std::uint32_t(points.size()), material});
    appendCollisionPoints(zodud, *config, points, ranges, c);
  }
}

using SectorFunction = std::uint32_t (*)(const Zodud&, Vector2);

// Gives a corner that skips a sector an edge in the sector between. For a right turn from floor (b
// = 0) to ceiling (a = 3), d is kLeftTurn[3] = 1, so the new edge has to be a wall going down.
// Returns true only if an edge was inserted.
bool subdivideCornerBySectors(ZodudBuilder& builder, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p,
                              SectorFunction sector) {
  const Zodud& zodud = builder.zodud();
  if (sectorMode(zodud) != 4) return false;
  const std::uint32_t a = sector(zodud, edges[c].direction);
  const std::uint32_t b = sector(zodud, edges[p].direction);
  if (a == b) return false;
  // the sector one turn before a: a plain one-step corner needs nothing
  const std::uint32_t d = edges[c].cornerAngle > 0.0f ? kLeftTurn[a] : kRightTurn[a];
  if (b == d) return false;
  // makeCornerEdge shortens both neighbours in place, so they are copied first and put back when
  // the result does not fit.
  const ZodudBuildEdge keptC = edges[c];
  const ZodudBuildEdge keptP = edges[p];
  const ZodudBuildEdge n = makeCornerEdge(builder, edges, c, p);
  const Vector2 zero;
  // The cut can turn a short neighbour round or leave it without a direction, so all three edges
  // must still lie in the sectors expected of them.
  const bool fits = n.direction != zero && edges[c].direction != zero && edges[p].direction != zero &&
                    sector(zodud, n.direction) == d && sector(zodud, edges[c].direction) == a &&
                    sector(zodud, edges[p].direction) == b;
  if (!fits) {
    edges[c] = keptC;
    edges[p] = keptP;
    return false;
  }
  insertEdge(builder, edges, n, c);
  return true;
}

}  // namespace

// The bottom sides meet in one point at a convex corner and the top sides at a concave one, so the
// quad takes its three other points from the opposite side. The uvs must be listed in this same
// order.
void emitCornerTile(const ZodudBuilder& builder, std::vector<ZodudVertex>& vertices, ZodudIndexList& list,
                    const ZodudBuildEdge& e, const ZodudBuildEdge& p, const ZodudQuadUVs& uvs, float uOffset,
                    std::uint32_t top, std::uint32_t colour) {
  const ZodudBuildState& s = builder.state();
  const bool convex = e.cornerAngle > 0.0f;
  Vector2 q[4];
  float z[4];
  std::uint32_t c[4];
  if (convex) {
    q[0] = p.endTop;
    q[1] = e.topCorner;
    q[2] = e.startBottom;
    q[3] = e.startTop;
    z[0] = z[1] = z[3] = s.topZ;
    z[2] = s.bottomZ;
    c[0] = c[1] = c[3] = top;
    c[2] = colour;
  } else {
    q[0] = e.bottomCorner;
    q[1] = p.endBottom;
    q[2] = e.startBottom;
    q[3] = e.startTop;
    z[0] = z[1] = z[2] = s.bottomZ;
    z[3] = s.topZ;
    c[0] = c[1] = c[2] = colour;
    c[3] = top;
  }
  const std::uint16_t first = std::uint16_t(vertices.size());
  for (int k = 0; k < 4; ++k) vertices.push_back({q[k].x, q[k].y, z[k], c[k], uvs[k].x + uOffset, uvs[k].y});
  const std::uint16_t b0 = first;
  const std::uint16_t t0 = std::uint16_t(first + 1);
  const std::uint16_t b1 = std::uint16_t(first + 2);
  const std::uint16_t t1 = std::uint16_t(first + 3);
  // By default the diagonal runs from the outer corner to the point where the sides meet. A convex
  // tile whose highest colour byte is larger at the top than at the bottom uses the other
  // diagonal; a concave tile has c[0] equal to c[2] and never changes.
  bool flag = convex;
  if ((c[0] >> 24) != (c[2] >> 24)) flag = (c[0] >> 24) < (c[2] >> 24);
  if (flag) {
    list.insert(list.end(), {b0, t0, b1, t0, t1, b1});
  } else {
    list.insert(list.end(), {b0, t0, t1, b0, t1, b1});
  }
}

// Each run starts with a new cursor at the build's run start, so u does not carry over from the
// run before. Passing the same colours for the ends means no fade there.
void emitSectorStrip(ZodudBuilder& builder, const ZodudEdgeRun& run, ZodudIndexList& list, std::uint32_t top,
                     std::uint32_t colour, float topV, float bottomV, float sign) {
  const float u0 = runUVStart(builder);
  ZodudStripCursor cursor;
  cursor.topUV = {u0, topV};
  cursor.bottomUV = {u0, bottomV};
  ZodudBuildLists& lists = builder.lists();
  emitRunStrip(builder, lists.edges, run, lists.staticVertices, list, top, colour, sign, top, colour, cursor);
}

/// The run's entry: its sector's entry of the quadrant table, else the default entry.
std::int32_t sectorEntry(const ZodudConfig& config, std::uint32_t sector, std::int32_t fallback) {
  if (sector < config.m_quadrantTextureIndices.size()) {
    const std::int32_t entry = config.m_quadrantTextureIndices[sector];
    if (entry >= 0 && std::size_t(entry) < config.m_textures.size()) return entry;
  }
  return fallback;
}

// Cuts the corner with a short edge at right angles to the corner normal and moves both neighbours
// to meet it. The caller inserts the returned edge, or restores the neighbours.
ZodudBuildEdge makeCornerEdge(const ZodudBuilder& builder, ZodudEdgeList& edges, std::uint32_t c,
                              std::uint32_t p) {
  ZodudBuildEdge& ce = edges[c];
  ZodudBuildEdge& pe = edges[p];
  const Vector2 j = ce.start;
  const Vector2 t{ce.cornerNormal.y, -ce.cornerNormal.x};
  const float angle = ce.cornerAngle;
  const float o = angle < 0.0f ? 1.0f - builder.settings().edgeOffset : builder.settings().edgeOffset;
  // Half the length of the new edge. Height 2, angle pi/2 and offset 0.5 give 2 * 0.5 * 0.5 = 0.5,
  // so the edge is 1 long. The 0.001 floor stops a zero offset from collapsing it.
  const float b = ce.startHeight * std::fabs(angle) / kPi * std::max(0.001f, o);

  ZodudBuildEdge n;
  n.enabled = 1;
  n.collapsed = 1;
  n.startScale = n.baseScale = 1.0f;
  n.startHeight = n.endHeight = 1.0f;
  n.tEnd = 1.0f;
  // Edge 0 keeps its start, so there the whole length 2b is taken from the previous edge instead
  // of b from each side.
  n.start = c == 0 ? j - t * (2.0f * b) : j - t * b;
  n.mode = ce.mode;
  n.pointIndex = ce.pointIndex;
  copyEdgeScales(n, pe, ce);

  // Saved before the start moves, so that the far end of the edge stays where it was.
  const Vector2 cEnd = ce.start + ce.vector;
  if (c != 0) ce.start = j + t * b;
  const Vector2 nVector = ce.start - n.start;
  setEdgeVector(n, nVector.x, nVector.y);
  setEdgeVector(ce, cEnd.x - ce.start.x, cEnd.y - ce.start.y);
  setEdgeVector(pe, n.start.x - pe.start.x, n.start.y - pe.start.y);
  return n;
}

// Uses the same sector rule as the method being built; otherwise a cut could disagree with the
// later grouping into runs.
bool subdivideSectorCorner(ZodudBuilder& builder, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p) {
  return subdivideCornerBySectors(builder, edges, c, p, isMethod5(builder) ? &fixedSectorOf : &sectorOf);
}

// The half angle is held between 0 and pi/2. At pi/2 the walls vanish, leaving floor and ceiling;
// at 0 only exactly horizontal edges are not walls.
std::uint32_t sectorOf(const Zodud& zodud, Vector2 d) {
  if (sectorMode(zodud) < 4) return sectorMode(zodud);
  const ZodudConfig* config = zodud.getConfig();
  const float a = config != nullptr ? std::clamp(config->m_sectorHalfAngle, 0.0f, kPi / 2.0f) : kPi / 4.0f;
  return sectorByAngle(d, a);
}

std::uint32_t fixedSectorOf(const Zodud& zodud, Vector2 d) {
  if (sectorMode(zodud) < 4) return sectorMode(zodud);
  return sectorByAngle(d, kPi / 4.0f);
}

// An angle of 0 takes the left table, like a negative one.
std::uint32_t sectorTurn(std::uint32_t sector, float angle) {
  return angle > 0.0f ? kRightTurn[sector & 3u] : kLeftTurn[sector & 3u];
}

// True when the edge's sector differs from that of both other edges. An index out of range gives
// false, except in variant 5, which answers before the check.
bool sectorMethodSwitchEdge(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t a,
                            std::uint32_t index, std::uint32_t previousIndex) {
  if (sectorMode(builder.zodud()) == 5) return true;
  if (a >= edges.size() || index >= edges.size() || previousIndex >= edges.size()) return false;
  const std::uint32_t s = methodSectorOf(builder, edges[index]);
  return s != methodSectorOf(builder, edges[previousIndex]) && s != methodSectorOf(builder, edges[a]);
}

// The polylines are finished once, after every run has added its points, and not at all when there
// are no collision runs.
void sectorFriezeCollision(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs) {
  ZodudCollisionRunList collisionRuns;
  if (!makeCollisionRuns(builder, edges, runs, collisionRuns)) return;
  buildSectorCollision(builder, edges, runs, collisionRuns);
  finishCollisionPolylines(builder.zodud());
}

}  // namespace ORV
