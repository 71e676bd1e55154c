/*
 * Turns the texture runs of a terrain piece into the PolyLine objects used for its collision.
 * makeCollisionRuns cuts the runs into unbroken stretches of colliding edges and sizes and empties
 * the polyline set. buildCollisionPolylines then traces each stretch into points and material
 * ranges and appends them to the polyline in its slot, and finishCollisionPolylines drops lines
 * that are too short and closes loops. That order matters: tracing adds to whatever a slot holds,
 * and the finishing step shifts slots when it erases lines. The shared state is the piece's
 * ZodudCollisionData, whose polylines, localPoints and worldCopies match by index; worldCopies is
 * filled only while local space is active.
 */
#include "engine/terrain/build/ZodudCollision.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actors/ActorServices.h"
#include "engine/physics/PolyLine.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudOutline.h"

namespace ORV {

namespace {

// A run whose texture index is negative or past the end of the texture list falls back to the
// collision settings of the whole configuration.
const ZodudCollisionConfig& runCollisionConfig(const ZodudConfig& config, const ZodudEdgeRun& run) {
  if (run.textureIndex >= 0 && std::size_t(run.textureIndex) < config.m_textures.size())
    return config.m_textures[std::size_t(run.textureIndex)].m_collision;
  return config.m_collision;
}

// FLT_MAX in x marks an extra point as not configured; y is not looked at.
bool extraPointSet(Vector2 p) { return p.x != FLT_MAX; }

/// A movable piece drops its local transform (it is built static again).
void resetMovableTransform(Zodud& zodud) {
  if (!zodud.isMovable() || zodud.collisionData() == nullptr) return;
  zodud.collisionData()->transform = Matrix44::identity();
  zodud.computeMeshBounds();
}

// ---- collision run walk ---------------------------------------------------------------

class CollisionRunWalk {
 public:
  // The configuration is dereferenced here, so the caller must have ruled out a null one. Builder,
  // edges, runs and output list are held by reference and must outlive the walk.
  CollisionRunWalk(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                   const std::vector<ZodudEdgeRun>& runs, ZodudCollisionRunList& out)
      : m_builder(builder),
        m_closed(builder.isLoop()),
        m_config(*builder.config()),
        m_edges(edges),
        m_runs(runs),
        m_out(out) {}

  // The run's first edge stands for the whole run here; single edges without collision are sorted
  // out later by walkEdges.
  bool runCollides(std::uint32_t r) const {
    const ZodudEdgeRun& run = m_runs[r];
    return runHasCollision(m_builder, run, m_edges[edgeOf(run, 0)]);
  }

  std::uint32_t edgeOf(const ZodudEdgeRun& run, std::uint32_t k) const { return m_builder.runEdge(run, k); }

  /// Where the walk of a closed piece starts so that no line is cut at the seam.
  void findStart(std::uint32_t& s, std::uint32_t& a) const {
    const std::uint32_t count = std::uint32_t(m_runs.size());
    // Scans run r from its last edge back to its first and puts the start just behind the last
    // edge without collision. In a run of 5 edges with such an edge at k = 2, the start is edge 3
    // of the same run; with it at k = 4, the start is edge 0 of the next run.
    auto search = [&](std::uint32_t r) {
      const ZodudEdgeRun& run = m_runs[r];
      for (std::uint32_t k = run.edgeCount; k-- > 0;) {
        if (!isNoCollisionEdge(m_edges[edgeOf(run, k)])) continue;
        if (k + 1 == run.edgeCount) {
          s = (r + 1) % count;
          a = 0;
        } else {
          s = r;
          a = k + 1;
        }
        return true;
      }
      return false;
    };
    // A gap in run 0 already gives a clean start. Otherwise the line through run 0 reaches back
    // over the seam, so the search goes backwards from the last run until it meets a gap or a run
    // that does not collide. If neither turns up, the whole ring is one line and any run boundary
    // will do as its start.
    if (search(0)) return;
    for (std::uint32_t r = count; r-- > 1;) {
      if (!runCollides(r)) return;
      s = r;
      a = 0;
      if (search(r)) return;
    }
  }

  void walkEdges(std::uint32_t r, std::uint32_t from, std::uint32_t to) {
    const ZodudEdgeRun& run = m_runs[r];
    for (std::uint32_t k = from; k < to; ++k) {
      const std::uint32_t e = edgeOf(run, k);
      if (isNoCollisionEdge(m_edges[e])) {
        // A gap at the run's first edge means the line ended with the previous run complete, so
        // nothing is left out. Otherwise the gap and everything behind it is left out: a gap at k
        // = 7 in a run of 10 edges gives 3.
        close(k == 0 ? 0 : run.edgeCount - k);
        continue;
      }
      if (m_open) {
        m_current.edgeCount += 1;
        // A line that stays open across a run boundary counts the new run once, on the first edge
        // it takes from it.
        if (r != m_lastRun) m_current.runsSpanned += 1;
      } else {
        open(r, e, k);
      }
      m_lastRun = r;
    }
  }

  void walk() {
    const std::uint32_t count = std::uint32_t(m_runs.size());
    std::uint32_t s = 0;
    std::uint32_t a = 0;
    // A line can be cut at the seam only if run 0 collides, so otherwise the walk simply starts at
    // run 0.
    if (m_closed && runCollides(0)) findStart(s, a);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t r = (s + i) % count;
      if (!runCollides(r)) {
        close(0);
        continue;
      }
      walkEdges(r, r == s ? a : 0, m_runs[r].edgeCount);
    }
    // The edges of the starting run that were skipped at first come last, which completes the
    // circle. The line still open from the preceding run continues into them.
    if (runCollides(s) && a > 0) walkEdges(s, 0, a);
    close(0);
  }

 private:
  // The walk works on side 0 only; otherSideCopy later turns these values over for the other side.
  float offsetOf(std::uint32_t r) const { return runCollisionOffset(m_config, m_runs[r], 0); }

  void open(std::uint32_t r, std::uint32_t e, std::uint32_t k) {
    const std::uint32_t count = std::uint32_t(m_runs.size());
    m_current = ZodudCollisionRun();
    m_current.runIndex = r;
    m_current.firstEdge = e;
    m_current.edgeCount = 1;
    m_current.firstEdgeOffset = k;
    // The neighbour's offset is recorded only when the line begins on a run boundary that has a
    // run before it. The first run of an open piece has none and keeps -1.
    if (k == 0 && (r > 0 || m_closed)) m_current.startOffset = offsetOf((r + count - 1) % count);
    m_open = true;
  }

  // Does nothing when no line is open, so callers may close at every gap without checking. The
  // slot is the line's position in the output list, which later picks its polyline.
  void close(std::uint32_t trailing) {
    if (!m_open) return;
    const std::uint32_t count = std::uint32_t(m_runs.size());
    m_current.slot = std::uint32_t(m_out.size());
    m_current.trailingCount = trailing;
    // With no edges left out, the line ends on a run boundary, so the following run's offset is
    // recorded for the join. The last run of an open piece has no follower and keeps -1.
    if (trailing == 0 && (m_closed || m_lastRun + 1 != count))
      m_current.endOffset = offsetOf((m_lastRun + 1) % count);
    m_out.push_back(m_current);
    m_open = false;
  }

  const ZodudBuilder& m_builder;
  bool m_closed;
  const ZodudConfig& m_config;
  const ZodudEdgeList& m_edges;
  const std::vector<ZodudEdgeRun>& m_runs;
  ZodudCollisionRunList& m_out;
  // Holds a line in progress only while m_open is true; open() starts it afresh.
  ZodudCollisionRun m_current;
  bool m_open = false;
  // The run of the last edge taken into a line. It tells walkEdges when a boundary is crossed and
  // close() which run comes next.
  std::uint32_t m_lastRun = 0;
};

// Keeps -1, which means no neighbour, and mirrors real offsets: 0.25 becomes 0.75. The formula is
// the same as in runCollisionOffset, so the exact comparison in buildCollisionPolylines still
// finds equal offsets equal.
float otherSide(float offset) { return offset == -1.0f ? offset : 1.0f - offset; }

/// The copy of a collision run for the other side of the band. Its start and
/// end offsets are turned over like the run's own offset, so that the ends
/// compare like with like.
ZodudCollisionRun otherSideCopy(const ZodudCollisionRun& run, std::uint32_t slot, std::uint32_t side) {
  ZodudCollisionRun copy = run;
  copy.slot = slot;
  copy.side = side;
  copy.startOffset = otherSide(run.startOffset);
  copy.endOffset = otherSide(run.endOffset);
  return copy;
}

// Returns the number of polylines needed, which is not always the number of collision runs. Each
// copy is a finished temporary before push_back can move the list, and the copies go behind the
// originals so that side 0 is traced first.
std::uint32_t duplicateCollisionRuns(const ZodudBuilder& builder, ZodudCollisionRunList& runs) {
  const ZodudConfig& config = *builder.config();
  const std::uint32_t n = std::uint32_t(runs.size());
  // A single line around the whole closed piece gets its other side as a second ring in slot 1,
  // whatever the mode. Side 2 still makes appendCollisionPoints close that ring with its own first
  // point.
  if (builder.isLoop() && n == 1 && runs[0].edgeCount == builder.state().edgeCount) {
    runs.push_back(otherSideCopy(runs[0], 1, 2));
    return 2;
  }
  // Mode 1 gives the other sides new slots behind the originals: three lines in slots 0 to 2 get
  // copies in slots 3 to 5.
  if (config.m_collisionMode == 1) {
    for (std::uint32_t i = 0; i < n; ++i) runs.push_back(otherSideCopy(runs[i], n + i, 1));
    return 2 * n;
  }
  // The copies share the slot of their original, so the number of polylines stays n.
  for (std::uint32_t i = 0; i < n; ++i) runs.push_back(otherSideCopy(runs[i], runs[i].slot, 2));
  return n;
}

// On a closed piece with a single texture run, a line may pass the end of the run and go on at its
// beginning, which a skip and a trailing count cannot express. The run's start is therefore moved
// to that line's first edge. This changes the caller's run list as well as the collision runs.
void rebaseLoopCollisionRuns(const ZodudBuilder& builder, std::vector<ZodudEdgeRun>& runs,
                             ZodudCollisionRunList& collisionRuns) {
  if (!builder.isLoop() || runs.size() > 1) return;
  const std::uint32_t total = builder.state().edgeCount;
  if (total == 0) return;
  const ZodudCollisionRun* found = nullptr;
  for (const ZodudCollisionRun& c : collisionRuns) {
    // Skipped and left-out edges together exceed the run only when the line wraps. With 10 edges
    // and one gap at 4, the line starts at 5 and leaves out 6, and 10 - 5 < 6.
    if (total - c.firstEdgeOffset < c.trailingCount) {
      found = &c;
      break;
    }
  }
  if (found == nullptr) return;
  const std::uint32_t b = found->firstEdgeOffset;
  // Every line is shifted by the same amount, as they all lie in this run. In the example b is 5:
  // the offset becomes 0, the left-out count (5 + 6) % 10 = 1, and the run starts at edge 5, which
  // leaves the 9 colliding edges. The absolute firstEdge of the lines stays valid.
  for (ZodudCollisionRun& c : collisionRuns) {
    c.firstEdgeOffset = (total + c.firstEdgeOffset - b) % total;
    c.trailingCount = (b + c.trailingCount) % total;
  }
  if (!runs.empty()) runs[0].firstEdge = (b + runs[0].firstEdge) % total;
}

/// The point list of one collision line with its last two points, as the append rule needs them.
struct AppendCursor {
  PolyLine& line;
  BoundingBox2& box;
  float tolerance;
  // The huge starting values keep the first point from being taken for a duplicate of a previous
  // one.
  Vector2 last{FLT_MAX, FLT_MAX};
  Vector2 before{-FLT_MAX, -FLT_MAX};
  std::uint32_t count = 0;

  // Tells whether the last point lies closer than the tolerance to the straight line from the
  // point before it to q. If q falls back onto that earlier point there is no direction to measure
  // against, and the last point counts as redundant.
  bool withinLine(Vector2 q) const {
    const Vector2 d = q - before;
    const float length = d.length();
    if (length < 1e-5f) return true;
    const Vector2 normal{-d.y / length, d.x / length};
    return std::fabs((last - before).dot(normal)) < tolerance;
  }

  void append(Vector2 q, NameId material, bool hasMaterial) {
    // Points less than 0.1 apart are merged, since the comparison is on the squared distance.
    if ((q - last).lengthSquared() < 0.01f) return;
    PolyPointList& points = line.points();
    // A redundant last point is moved to q instead of adding another. With points (0, 0) and (5,
    // 0.1), tolerance 0.2 and q = (10, 0), the deviation is 0.1, so the second point becomes (10,
    // 0). The box is only ever enlarged, so it still covers the old position.
    if (count >= 2 && withinLine(q)) {
      points.setPointPosition(q, count - 1);
      if (hasMaterial) points.setEdgeGameMaterial(material, count - 1);
      line.markDirty();
      box.addPoint(q);
      last = q;
      return;
    }
    points.insertPoint(q);
    if (hasMaterial) points.setEdgeGameMaterial(material, count);
    line.markDirty();
    box.addPoint(q);
    count += 1;
    before = last;
    last = q;
  }
};

// Takes ownership of the line and accepts null. The line is taken out of collision and
// disconnected before its memory goes.
void destroyPolyline(PolyLine* line) {
  if (line == nullptr) return;
  line->deactivateCollision();
  line->disconnect();
  delete line;
}

}  // namespace

// ============================================================================
// [SECTION] shared pieces
// ============================================================================

bool runHasCollision(const ZodudBuilder& builder, const ZodudEdgeRun& run, const ZodudBuildEdge& firstEdge) {
  const ZodudConfig& config = *builder.config();
  // A run without a valid texture entry depends on the general switch alone and skips the fluid
  // rule below.
  if (run.textureIndex < 0 || std::size_t(run.textureIndex) >= config.m_textures.size())
    return config.m_collision.m_enabled != 0;
  if (config.m_textures[std::size_t(run.textureIndex)].m_collision.m_enabled == 0) return false;
  // With a fluid method, a textured run collides only if its first edge starts at a hole the build
  // honours.
  if (isFluidMethod(builder.method())) return builder.isHole(firstEdge);
  return true;
}

FilePath runGameMaterialPath(const ZodudConfig& config, std::int32_t textureEntryIndex) {
  if (textureEntryIndex >= 0 && std::size_t(textureEntryIndex) < config.m_textures.size()) {
    const FilePath& path = config.m_textures[std::size_t(textureEntryIndex)].m_gameMaterial;
    if (!path.isEmpty()) return path;
  }
  return config.m_gameMaterial;
}

// The configured value is clamped before it is mirrored, so the result stays within 0 to 1 on
// either side.
float runCollisionOffset(const ZodudConfig& config, const ZodudEdgeRun& run, std::uint32_t side) {
  const float offset = std::clamp(runCollisionConfig(config, run).m_offset, 0.0f, 1.0f);
  return side != 0 ? 1.0f - offset : offset;
}

void collisionStartPoint(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                         std::vector<Vector2>& points, std::uint32_t edgeIndex, const ZodudCollisionRun& run,
                         float offset) {
  const ZodudConfig& config = *builder.config();
  const ZodudBuildEdge& e = edges[edgeIndex];
  // Behind a gap the line starts at the edge's own polyline point, without corner or extra points.
  // The index test keeps edge 0 of an open piece from wrapping round to the last edge.
  if ((edgeIndex > 0 || builder.isLoop()) && isNoCollisionEdge(edges[builder.previousEdge(edgeIndex)])) {
    points.push_back(bandPointAtOwnPoint(builder, e, offset));
    return;
  }
  if (e.cornerAngle != 0.0f) {
    points.push_back(cornerPointAt(e, offset));
  } else {
    // Extra points are given in units of the band height and lie before the edge's start. With
    // height 40, the point (0.5, 0.25) sits 20 back along the edge and 10 across from the bottom
    // line, or 30 across for the other side.
    const float h = e.startHeight;
    for (Vector2 extra : {config.m_collision.m_extraPoint1, config.m_collision.m_extraPoint2}) {
      if (!extraPointSet(extra)) continue;
      const float across = run.side != 0 ? 1.0f - extra.y : extra.y;
      points.push_back(e.startBottom - e.direction * (extra.x * h) + e.normal * (across * h));
    }
  }
  points.push_back(bandPointAtStart(e, offset));
}

void collisionEndPoint(const ZodudBuilder& builder, std::vector<Vector2>& points, const ZodudEdgeList& edges,
                       std::uint32_t lastEdgeIndex, const ZodudCollisionRun& run, float offset) {
  const ZodudConfig& config = *builder.config();
  const ZodudBuildEdge& e = edges[lastEdgeIndex];
  // At the open end of the piece the extra points follow the band's end in the reverse order of
  // the start, and reach forwards along the edge instead of back.
  if (!builder.isLoop() && lastEdgeIndex + 1 == builder.state().edgeCount) {
    points.push_back(bandPointAtEnd(e, offset));
    const float h = e.endHeight;
    for (Vector2 extra : {config.m_collision.m_extraPoint2, config.m_collision.m_extraPoint1}) {
      if (!extraPointSet(extra)) continue;
      const float across = run.side != 0 ? 1.0f - extra.y : extra.y;
      points.push_back(e.endBottom + e.direction * (extra.x * h) + e.normal * (across * h));
    }
    return;
  }
  const ZodudBuildEdge& next = edges[builder.nextEdge(lastEdgeIndex)];
  if (isNoCollisionEdge(next)) {
    points.push_back(bandPointAtPolylinePoint(builder, e, next.pointIndex, offset));
    return;
  }
  // A corner needs both the end of this edge's band and the corner point; without one, the start
  // of the next edge's band serves as the end.
  if (next.cornerAngle != 0.0f) {
    points.push_back(bandPointAtEnd(e, offset));
    points.push_back(cornerPointAt(next, offset));
  } else {
    points.push_back(bandPointAtStart(next, offset));
  }
}

// Keeps the second half of the join, from the middle on. collisionJoinEndHalf passes the same two
// edges and fractions in the same order for the line on the other side of the boundary, so both
// compute the same middle point and meet there.
void collisionJoinStartHalf(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t i, float f,
                            float f0, std::vector<Vector2>& points) {
  Vector2 start;
  Vector2 end;
  Vector2 middle;
  curveMidpoint(edges[i], edges[builder.previousEdge(i)], f, f0, start, end, middle);
  points.push_back(middle);
  points.push_back(end);
}

void collisionJoinEndHalf(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t i, float f,
                          float f1, std::vector<Vector2>& points) {
  Vector2 start;
  Vector2 end;
  Vector2 middle;
  curveMidpoint(edges[builder.nextEdge(i)], edges[i], f1, f, start, end, middle);
  points.push_back(start);
  points.push_back(middle);
}

// Adds to the points the polyline already holds, which is how side 2 continues behind side 0 in a
// shared slot. Fewer than two points, missing collision data or a slot outside the set leave
// everything untouched.
void appendCollisionPoints(Zodud& zodud, const ZodudConfig& config, const std::vector<Vector2>& points,
                           const std::vector<ZodudMaterialRange>& ranges, const ZodudCollisionRun& run) {
  if (points.size() < 2 || zodud.collisionData() == nullptr) return;
  ZodudCollisionData& data = *zodud.collisionData();
  if (run.slot >= data.polylines.size()) return;
  PolyLine& line = *data.polylines[run.slot];
  PolyPointList& list = line.points();
  AppendCursor cursor{line, data.pointBox, config.m_collisionTolerance};
  cursor.count = list.getCount();
  // Picks up the last two points already in the line, so that duplicate removal and straightening
  // also work where the new points join on.
  if (cursor.count > 0) {
    cursor.last = list.m_edges[cursor.count - 1].m_pos;
    if (cursor.count > 1) cursor.before = list.m_edges[cursor.count - 2].m_pos;
    // The last point of the first side is where the line crosses to the other side, so it takes
    // the separate start material.
    if (run.side == 2 && !config.m_gameMaterialStart.isEmpty())
      list.setEdgeGameMaterial(config.m_gameMaterialStart.getNameId(), cursor.count - 1);
  }
  // Exactly one of flip and other side reverses the order. Without flip, side 0 runs forwards and
  // side 2 backwards, so the appended side leads back to the beginning of the first; with flip the
  // two swap.
  const bool backwards = (config.m_collisionFlip != 0) != (run.side != 0);
  auto appendRange = [&](const ZodudMaterialRange& range) {
    const bool hasMaterial = !range.material.isEmpty();
    const NameId material = hasMaterial ? range.material.getNameId() : NameId();
    // Ranges are cut to the points that exist, and a range left empty is skipped.
    const std::uint32_t end = std::min<std::uint32_t>(range.end, std::uint32_t(points.size()));
    if (range.first >= end) return;
    if (backwards) {
      for (std::uint32_t i = end; i-- > range.first;) cursor.append(points[i], material, hasMaterial);
    } else {
      for (std::uint32_t i = range.first; i < end; ++i) cursor.append(points[i], material, hasMaterial);
    }
  };
  if (backwards) {
    // Ranges and the points inside them must both be reversed, or the materials would end up on
    // the wrong stretch.
    for (std::size_t r = ranges.size(); r-- > 0;) appendRange(ranges[r]);
  } else {
    for (const ZodudMaterialRange& range : ranges) appendRange(range);
  }
  if (run.side == 2 && list.getCount() > 0) {
    if (!config.m_gameMaterialEnd.isEmpty())
      list.setEdgeGameMaterial(config.m_gameMaterialEnd.getNameId(), list.getCount() - 1);
    // The first point is copied by value because inserting may move the list's storage. It goes in
    // directly rather than through the cursor, which could merge it away, and
    // finishCollisionPolylines then sees equal ends and sets the loop flag.
    const PolyLineEdge first = list.m_edges.front();
    list.insertPoint(first.m_pos);
    list.m_edges.back().m_gameMaterial = first.m_gameMaterial;
    line.markDirty();
  }
}

// ============================================================================
// [SECTION] the passes
// ============================================================================

bool makeCollisionRuns(const ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs,
                       ZodudCollisionRunList& collisionRuns) {
  Zodud& zodud = builder.zodud();
  collisionRuns.clear();
  const ZodudConfig* config = builder.config();
  // Shared exit for a piece without collision: old polylines are removed and the local space state
  // is brought in line with the request, even if no configuration exists.
  auto noCollision = [&]() {
    if (!zodud.isLocalSpaceRequested()) resetMovableTransform(zodud);
    destroyCollisionPolylines(zodud);
    zodud.setLocalSpaceActive(zodud.isLocalSpaceRequested());
    return false;
  };
  // The general switch overrides the texture entries: when it is off, no run gets collision. The
  // null check must also come before the walk, which dereferences the configuration.
  if (config == nullptr || runs.empty() || config->m_collision.m_enabled == 0 ||
      builder.state().edgeCount == 0)
    return noCollision();
  CollisionRunWalk walk(builder, edges, runs, collisionRuns);
  walk.walk();
  if (collisionRuns.empty()) return noCollision();
  const std::uint32_t count = config->m_collisionMode != 0 ? duplicateCollisionRuns(builder, collisionRuns)
                                                           : std::uint32_t(collisionRuns.size());
  // Also empties the polylines that are kept, which the appending in buildCollisionPolylines
  // relies on.
  resizeCollisionPolylines(zodud, count);
  rebaseLoopCollisionRuns(builder, runs, collisionRuns);
  return true;
}

void buildCollisionPolylines(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                             const std::vector<ZodudEdgeRun>& runs,
                             const ZodudCollisionRunList& collisionRuns) {
  Zodud& zodud = builder.zodud();
  const ZodudConfig* config = builder.config();
  const std::uint32_t total = builder.state().edgeCount;
  if (config == nullptr || total == 0 || runs.empty()) return;
  const std::uint32_t runCount = std::uint32_t(runs.size());
  std::vector<Vector2> points;
  points.reserve(3 * total + 3);
  std::vector<ZodudMaterialRange> ranges;
  for (const ZodudCollisionRun& c : collisionRuns) {
    points.clear();
    ranges.clear();
    ZodudOutlineContext ctx{builder, edges, ZodudBreakKind::NoCollision, points};
    const ZodudEdgeRun& firstRun = runs[c.runIndex % runCount];
    float h = runCollisionOffset(*config, firstRun, c.side);
    FilePath material = runGameMaterialPath(*config, firstRun.textureIndex);
    std::uint32_t rangeStart = 0;
    const std::uint32_t firstEdge = c.firstEdge % total;
    // A differing offset in the run before means the line starts halfway through the step between
    // the two. The exact comparison is intended, as both values come from the same calculation.
    if (c.startOffset != -1.0f && c.startOffset != h) {
      collisionJoinStartHalf(builder, edges, firstEdge, h, c.startOffset, points);
    } else {
      collisionStartPoint(builder, edges, points, firstEdge, c, h);
    }
    const ZodudEdgeRun* previous = nullptr;
    float previousOffset = h;
    for (std::uint32_t j = 0; j < c.runsSpanned; ++j) {
      const ZodudEdgeRun& run = runs[(c.runIndex + j) % runCount];
      const float g = runCollisionOffset(*config, run, c.side);
      if (j > 0) {
        const std::uint32_t before = std::uint32_t(points.size());
        // Bridges the step from the previous run's offset to this one before the new run's own
        // points follow.
        collisionJoinStraight(ctx, previous, run, g, previousOffset);
        const std::uint32_t added = std::uint32_t(points.size()) - before;
        const FilePath path = runGameMaterialPath(*config, run.textureIndex);
        if (!(path == material) || path.getNameId() != material.getNameId()) {
          // On a change of material, the last two points of the join already belong to the new
          // one. With 10 points before and 5 added, the old range ends at 13; with two or fewer
          // added, it ends where the join began.
          const std::uint32_t end = before + (added > 2 ? added - 2 : 0);
          ranges.push_back({rangeStart, end, material});
          rangeStart = end;
          material = path;
        }
      }
      // Only the first run skips edges at its front and only the last leaves some out at its back.
      // A line within one run gets both: offset 2 and trailing 3 in a run of 10 leave 5 edges.
      const std::uint32_t skip = j == 0 ? c.firstEdgeOffset : 0;
      const std::uint32_t trailing = j + 1 == c.runsSpanned ? c.trailingCount : 0;
      if (config->m_collisionUseArcs != 0) {
        collisionRunPoints(ctx, run, skip, trailing, g, builder.settings().collisionArcSubdivision);
      } else {
        collisionRunPointsMitred(ctx, run, skip, trailing, g);
      }
      previous = &run;
      previousOffset = g;
      h = g;
    }
    // Wraps on closed pieces: first edge 8 with 5 edges out of 10 ends at edge 2.
    const std::uint32_t lastEdge = (c.firstEdge + c.edgeCount + total - 1) % total;
    if (c.endOffset == -1.0f || c.endOffset == h) {
      collisionEndPoint(builder, points, edges, lastEdge, c, h);
    } else {
      collisionJoinEndHalf(builder, edges, lastEdge, h, c.endOffset, points);
    }
    // The last range takes in the end points just added, and covers the whole line if the material
    // never changed.
    ranges.push_back({rangeStart, std::uint32_t(points.size()), material});
    appendCollisionPoints(zodud, *config, points, ranges, c);
  }
}

void finishCollisionPolylines(Zodud& zodud) {
  if (zodud.collisionData() == nullptr) return;
  ZodudCollisionData& data = *zodud.collisionData();
  const bool movable = zodud.isLocalSpaceActive();
  std::size_t i = 0;
  while (i < data.polylines.size()) {
    PolyLine* line = data.polylines[i];
    PolyLine* world = movable && i < data.worldCopies.size() ? data.worldCopies[i] : nullptr;
    PolyPointList& points = line->points();
    if (points.getCount() > 1) {
      const Vector2 first = points.m_edges.front().m_pos;
      const Vector2 last = points.m_edges.back().m_pos;
      // Ends within 0.1 of each other on both axes count as closed.
      const bool loop = std::fabs(first.x - last.x) < 0.1f && std::fabs(first.y - last.y) < 0.1f;
      if (world != nullptr) {
        const Matrix44 transform = zodud.getTransform(true);
        // The world copy is rebuilt from the line's points before the line itself is recentred,
        // and takes over the material of every edge.
        PolyPointList& copy = world->points();
        copy.m_edges.clear();
        for (const PolyLineEdge& edge : points.m_edges) {
          float out[4];
          transformPoint4(transform, edge.m_pos.x, edge.m_pos.y, zodud.getCurrentPos().z, out);
          copy.insertPoint({out[0], out[1]});
          copy.m_edges.back().m_gameMaterial = edge.m_gameMaterial;
          data.pointBox.addPoint({out[0], out[1]});
        }
        if (loop) copy.setLoop(true);
        world->recenterOnFirstPoint();
      }
      if (loop) points.setLoop(true);
      line->recenterOnFirstPoint();
      ++i;
      continue;
    }
    // Lines with fewer than two points are removed together with their entries at the same index
    // in the other lists. The index stays put because the next line has moved into this place.
    destroyPolyline(line);
    data.polylines.erase(data.polylines.begin() + std::ptrdiff_t(i));
    if (i < data.worldCopies.size()) {
      destroyPolyline(data.worldCopies[i]);
      data.worldCopies.erase(data.worldCopies.begin() + std::ptrdiff_t(i));
    }
    if (i < data.localPoints.size()) data.localPoints.erase(data.localPoints.begin() + std::ptrdiff_t(i));
  }
  if (data.polylines.empty()) return;
  if (IPickableHost* host = actorServices().host) host->requestLinkRebuild(zodud);
}

void sharedStripCollision(const ZodudBuilder& builder, ZodudEdgeList& edges,
                          std::vector<ZodudEdgeRun>& runs) {
  ZodudCollisionRunList collisionRuns;
  // A false result means the old polylines have already been destroyed, so nothing is left to
  // trace or finish.
  if (!makeCollisionRuns(builder, edges, runs, collisionRuns)) return;
  buildCollisionPolylines(builder, edges, runs, collisionRuns);
  finishCollisionPolylines(builder.zodud());
}

// ============================================================================
// [SECTION] the polyline set
// ============================================================================

void createCollisionPolyline(Zodud& zodud) {
  // Creates the collision data on first use and adds one entry to each parallel list. A world copy
  // is made only while local space is active, so that state must be set before calling this.
  if (zodud.collisionData() == nullptr) zodud.createCollisionData();
  ZodudCollisionData& data = *zodud.collisionData();
  const float z = zodud.getCurrentPos().z;
  auto make = [&]() {
    auto* line = new PolyLine();
    line->setOwnerZodud(&zodud);
    line->setDepth(z);
    return line;
  };
  data.polylines.push_back(make());
  data.localPoints.emplace_back();
  if (zodud.isLocalSpaceActive()) data.worldCopies.push_back(make());
}

void destroyCollisionPolylines(Zodud& zodud) {
  if (zodud.collisionData() == nullptr) return;
  // Collision of the piece is switched off before its lines are deleted. The data object itself
  // stays for reuse.
  zodud.deactivateCollision();
  ZodudCollisionData& data = *zodud.collisionData();
  for (PolyLine* line : data.worldCopies) destroyPolyline(line);
  for (PolyLine* line : data.polylines) destroyPolyline(line);
  data.worldCopies.clear();
  data.polylines.clear();
  data.localPoints.clear();
}

// Needs existing collision data, as there is no null check; an index past the end is ignored. The
// polyline objects are kept and only emptied, along with their local points and world copy.
void resetCollisionPolyline(Zodud& zodud, std::uint32_t index) {
  ZodudCollisionData& data = *zodud.collisionData();
  if (index >= data.polylines.size()) return;
  data.polylines[index]->clear();
  data.polylines[index]->points().setLoop(false);
  data.polylines[index]->markDirty();
  if (index < data.localPoints.size()) data.localPoints[index].clear();
  if (index < data.worldCopies.size()) {
    data.worldCopies[index]->clear();
    data.worldCopies[index]->points().setLoop(false);
    data.worldCopies[index]->markDirty();
  }
}

void resizeCollisionPolylines(Zodud& zodud, std::uint32_t count) {
  if (count > 0 && zodud.collisionData() == nullptr) zodud.createCollisionData();
  if (zodud.collisionData() == nullptr) return;
  ZodudCollisionData& data = *zodud.collisionData();
  const bool wanted = zodud.isLocalSpaceRequested();
  // A switch between local and world space rebuilds the whole set. The flag changes after the old
  // lines are gone and before new ones are made, because createCollisionPolyline reads it to
  // decide on world copies.
  if (wanted != zodud.isLocalSpaceActive()) {
    if (!wanted) resetMovableTransform(zodud);
    destroyCollisionPolylines(zodud);
    zodud.setLocalSpaceActive(wanted);
    for (std::uint32_t i = 0; i < count; ++i) createCollisionPolyline(zodud);
    return;
  }
  // Every remaining line is emptied first, then the set is trimmed from the back or extended to
  // the wanted count.
  for (std::uint32_t i = 0; i < data.polylines.size(); ++i) resetCollisionPolyline(zodud, i);
  while (data.polylines.size() > count) {
    destroyPolyline(data.polylines.back());
    data.polylines.pop_back();
    if (data.worldCopies.size() > data.polylines.size()) {
      destroyPolyline(data.worldCopies.back());
      data.worldCopies.pop_back();
    }
    if (data.localPoints.size() > data.polylines.size()) data.localPoints.pop_back();
  }
  while (data.polylines.size() < count) createCollisionPolyline(zodud);
}

// Also returns -1 without collision data. Clearing goes through resetCollisionPolyline, so the
// loop flag, local points and world copy of the returned index are reset too.
std::int32_t clearFirstShortPolyline(Zodud& zodud) {
  if (zodud.collisionData() == nullptr) return -1;
  ZodudCollisionData& data = *zodud.collisionData();
  for (std::size_t i = 0; i < data.polylines.size(); ++i) {
    if (data.polylines[i]->getPosCount() > 1) continue;
    resetCollisionPolyline(zodud, std::uint32_t(i));
    return std::int32_t(i);
  }
  return -1;
}

void refreshWorldCollisionCopies(Zodud& zodud) {
  ZodudCollisionData* data = zodud.collisionData();
  if (data == nullptr) return;
  zodud.syncCollisionPolylines();
  for (PolyLine* line : data->worldCopies) {
    // The update is forced before the bounds are read, so that they reflect the points just
    // synchronised. The shared box is extended, not reset.
    line->markDirty();
    line->forceUpdate();
    data->pointBox.addPoint(line->getAbsoluteBoundsMin());
    data->pointBox.addPoint(line->getAbsoluteBoundsMax());
  }
}

}  // namespace ORV
