/*
 * Builds terrain edges whose texture band depends on which of four directions they face, for two
 * methods that differ in texture layout and in how corners and ends are closed. A build makes the
 * edge list, solves its corners, groups neighbouring edges of one sector into runs, fits UVs along
 * them and then emits a strip per run, with tiles or caps at the joins. Splitting reads solved
 * corner angles and emission reads fitted runs, so the order of these steps matters. Edge count,
 * heights and settings come from the shared build state, which must belong to the piece being
 * built. The collision path walks the same edges and runs into polylines divided by material.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudCollision.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudOutline.h"
#include "engine/terrain/ZodudRunUV.h"
#include "engine/terrain/ZodudStrip.h"
#include "engine/terrain/ZodudTileMethods.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;
// Sectors are numbered 0 for +x, 1 for -y, 2 for +y and 3 for -x, so right turns run 0, 1, 3, 2
// and back to 0. The left table is the exact inverse: kRightTurn[1] is 3 and kLeftTurn[3] is 1.
// Corner subdivision relies on this to step back from a sector to the one before it.
constexpr std::uint32_t kRightTurn[4] = {1, 3, 0, 2};
constexpr std::uint32_t kLeftTurn[4] = {2, 0, 3, 1};

ZodudBuildState& state() { return zodudBuildState(); }

/// Four UVs of a corner tile or cap in their order of emission.
using QuadUVs = std::array<Vector2, 4>;

// ---- method 3 layout: bands in the top half, corner tiles in the bottom half ----
struct SectorCorner {
  // Listed in the vertex order of emitTile, which differs between convex and concave tiles;
  // reordering either side alone turns or mirrors the tile.
  QuadUVs uvs;
  // When set, successive tiles of this kind and sector switch between the listed u and u + 0.5,
  // where the second copy of the tile lies.
  bool alternates;
};
struct SectorRow {
  float bottomV;
  float topV;
  // Multiplied by the build's extrusion sign, so -1 makes u run backwards along the strip.
  float uSign;
  SectorCorner convex;
  SectorCorner concave;
};
// Indexed by sector. The bands are 0.125 high and stacked from v = 0 to 0.5; the last one has topV
// 0.5 and bottomV 0.375, so it is flipped in v as well as run backwards in u.
constexpr SectorRow kSectorRows[4] = {
    {0.125f,
     0.0f,
     1.0f,
     {{{{0, 0.625f}, {0, 0.5f}, {0.25f, 0.625f}, {0.25f, 0.5f}}}, true},
     {{{{0.25f, 0.75f}, {0.25f, 0.625f}, {0.5f, 0.75f}, {0.5f, 0.625f}}}, true}},
    {0.25f,
     0.125f,
     1.0f,
     {{{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.625f}, {0.5f, 0.625f}}}, true},
     {{{{0.25f, 0.75f}, {0.5f, 0.75f}, {0.25f, 0.875f}, {0.5f, 0.875f}}}, false}},
    {0.375f,
     0.25f,
     1.0f,
     {{{{0.25f, 1.0f}, {0, 1.0f}, {0.25f, 0.875f}, {0, 0.875f}}}, false},
     {{{{0.25f, 0.75f}, {0, 0.75f}, {0.25f, 0.625f}, {0, 0.625f}}}, true}},
    {0.375f,
     0.5f,
     -1.0f,
     {{{{0.5f, 0.875f}, {0.5f, 1.0f}, {0.25f, 0.875f}, {0.25f, 1.0f}}}, false},
     {{{{0.25f, 0.75f}, {0.25f, 0.875f}, {0, 0.75f}, {0, 0.875f}}}, false}},
};
/// u offsets of the secondary entry: for a tagged run, for the run after one.
constexpr float kSecondaryOffsets[4][2] = {{0, 1}, {1, 0}, {1, 0}, {0, 1}};

// ---- method 5 layout ----
struct FixedSectorRow {
  float bottomV;
  float topV;
  float uDirection;
  QuadUVs convex;
  QuadUVs concave;
  // The A caps are 0.25 squares taken from the main entry; the B caps are 0.5 squares taken from
  // the secondary entry, whose whole texture they divide into four.
  QuadUVs startCapA;
  QuadUVs endCapA;
  QuadUVs startCapB;
  QuadUVs endCapB;
};
// Indexed by sector. Opposite sectors share one band turned by half a turn: sector 0 runs v from 0
// at the top to 0.25 at the bottom, and sector 3 uses the same band with both v ends swapped and u
// reversed. The A caps follow suit, so the start cap of sector 3 is the end cap tile of sector 0,
// rotated.
constexpr FixedSectorRow kFixedRows[4] = {
    {0.25f,
     0.0f,
     1.0f,
     {{{0, 0.75f}, {0, 0.5f}, {0.25f, 0.75f}, {0.25f, 0.5f}}},
     {{{0, 1}, {0, 0.75f}, {0.25f, 1}, {0.25f, 0.75f}}},
     {{{0.5f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.75f}, {0.75f, 0.75f}}},
     {{{0.5f, 0.75f}, {0.75f, 0.75f}, {0.5f, 1}, {0.75f, 1}}},
     {{{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}}},
     {{{0, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0.5f, 1}}}},
    {0.5f,
     0.25f,
     1.0f,
     {{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.5f, 0.75f}}},
     {{{0, 0.5f}, {0.25f, 0.5f}, {0, 0.75f}, {0.25f, 0.75f}}},
     {{{0.75f, 0.5f}, {1, 0.5f}, {0.75f, 0.75f}, {1, 0.75f}}},
     {{{0.75f, 0.75f}, {1, 0.75f}, {0.75f, 1}, {1, 1}}},
     {{{0.5f, 0}, {1, 0}, {0.5f, 0.5f}, {1, 0.5f}}},
     {{{0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1}, {1, 1}}}},
    {0.25f,
     0.5f,
     -1.0f,
     {{{0.25f, 1}, {0, 1}, {0.25f, 0.75f}, {0, 0.75f}}},
     {{{0.5f, 1}, {0.25f, 1}, {0.5f, 0.75f}, {0.25f, 0.75f}}},
     {{{1, 1}, {0.75f, 1}, {1, 0.75f}, {0.75f, 0.75f}}},
     {{{1, 0.75f}, {0.75f, 0.75f}, {1, 0.5f}, {0.75f, 0.5f}}},
     {{{1, 1}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0.5f}}},
     {{{1, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0.5f, 0}}}},
    {0.0f,
     0.25f,
     -1.0f,
     {{{0.5f, 0.75f}, {0.5f, 1}, {0.25f, 0.75f}, {0.25f, 1}}},
     {{{0.5f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.5f}, {0.25f, 0.75f}}},
     {{{0.75f, 1}, {0.5f, 1}, {0.75f, 0.75f}, {0.5f, 0.75f}}},
     {{{0.75f, 0.75f}, {0.5f, 0.75f}, {0.75f, 0.5f}, {0.5f, 0.5f}}},
     {{{0.5f, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0.5f}}},
     {{{0.5f, 0.5f}, {0, 0.5f}, {0.5f, 0}, {0, 0}}}},
};

// The half angle a sets how wide the +x and -x sectors are; the two vertical ones share the rest.
// With a = pi/4, a direction of (1, 1) lies on the border at pi/4 and gives 0, because the ranges
// include their ends and the first match wins. A zero vector has angle 0 and also gives 0.
std::uint32_t sectorByAngle(Vector2 d, float a) {
  const float angle = std::atan2(d.y, d.x);
  const struct {
    float min, max;
    // The -x sector needs two ranges because atan2 jumps from pi to -pi in the middle of it.
    std::uint32_t sector;
  } table[5] = {{-a, a, 0}, {a - kPi, -a, 1}, {a, kPi - a, 2}, {kPi - a, kPi, 3}, {-kPi, a - kPi, 3}};
  for (const auto& entry : table) {
    if (angle >= entry.min && angle <= entry.max) return entry.sector;
  }
  // Reached when no range matches, such as for a NaN angle.
  return 0;
}

// Values 0 to 3 force that sector on the whole piece, and higher values take it from the edge
// direction. Of these, 4 also lets corners be subdivided, and 5 makes each edge its own run, with
// sectors after the first following the turns instead of the directions.
std::uint32_t sectorMode(const Zodud& zodud) { return zodud.m_methodVariant; }

bool isMethod5() { return state().settings.method == 5; }

// Picks the classifier of the current method: method 5 has a constant half angle of pi/4, the
// other reads the angle from the configuration.
std::uint32_t methodSectorOf(const Zodud& zodud, const ZodudBuildEdge& edge) {
  return isMethod5() ? fixedSectorOf(zodud, edge.direction) : sectorOf(zodud, edge.direction);
}

/// The run's entry: its sector's entry of the quadrant table, else the default entry.
std::int32_t sectorEntry(const ZodudConfig& config, std::uint32_t sector, std::int32_t fallback) {
  if (sector < config.m_quadrantTextureIndices.size()) {
    const std::int32_t entry = config.m_quadrantTextureIndices[sector];
    // The table entry may be negative or name a texture that does not exist; both end at the
    // fallback, so the result indexes m_textures whenever the fallback does.
    if (entry >= 0 && std::size_t(entry) < config.m_textures.size()) return entry;
  }
  return fallback;
}

// Null means there is nowhere to draw the entry: no slot was made for it, the slot is in another
// bank, or its index is out of range. The pointer refers into lists.staticLists and dies if that
// vector is resized.
ZodudIndexList* staticListOf(ZodudBuildLists& lists, std::int32_t entry) {
  if (entry < 0) return nullptr;
  const ZodudListSlot* slot = state().findList(ZodudListKind::kStaticStrip, entry);
  if (slot == nullptr || slot->bank != 0 || slot->list >= lists.staticLists.size()) return nullptr;
  return &lists.staticLists[slot->list];
}

// A run on a loop may cross the seam, so the index wraps: with 5 edges, a run starting at 4 has
// edges 4, 0 and 1.
std::uint32_t edgeOf(const ZodudEdgeRun& run, std::uint32_t k) {
  const std::uint32_t n = state().edgeCount;
  return n == 0 ? run.firstEdge + k : (run.firstEdge + k) % n;
}

// This is the edge's own tag, which selects the secondary texture. The tag of a run is something
// else: it holds the sector.
bool runHasTaggedEdge(const ZodudEdgeList& edges, const ZodudEdgeRun& run) {
  for (std::uint32_t k = 0; k < run.edgeCount; ++k) {
    if (edges[edgeOf(run, k)].tag != 0) return true;
  }
  return false;
}

/// A corner tile: the outer (convex) or inner (concave) square at e's start.
void emitTile(std::vector<ZodudVertex>& vertices, ZodudIndexList& list, const ZodudBuildEdge& e,
              const ZodudBuildEdge& p, const QuadUVs& uvs, float uOffset, std::uint32_t top,
              std::uint32_t colour) {
  const ZodudBuildState& s = state();
  const bool convex = e.cornerAngle > 0.0f;
  Vector2 q[4];
  float z[4];
  std::uint32_t c[4];
  // A convex tile fills the gap outside the corner, with three vertices on the top line and one at
  // the bottom; a concave tile has three at the bottom and one on top. Heights and colours follow
  // that split.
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
  // The flag picks the diagonal: set, it joins the second and third vertices, otherwise the first
  // and fourth. By default a convex tile is cut from topCorner to startBottom and a concave one
  // from bottomCorner to startTop.
  bool flag = convex;
  // Only a convex tile can differ here, since the first and third vertices of a concave one share
  // a colour. A top byte of 0 against 255 below keeps the default cut; 255 against 0 moves it to
  // the line between the two top ends.
  if ((c[0] >> 24) != (c[2] >> 24)) flag = (c[0] >> 24) < (c[2] >> 24);
  if (flag) {
    list.insert(list.end(), {b0, t0, b1, t0, t1, b1});
  } else {
    list.insert(list.end(), {b0, t0, t1, b0, t1, b1});
  }
}

// Both ends of the strip get the same u from runUVStart, which belongs to the fitted run, so
// fitRunsUV has to come first. The top and bottom colours are passed again as the end colours,
// which leaves the strip without a fade at its ends.
void emitStrip(Zodud& zodud, const ZodudConfig& config, ZodudBuildLists& lists, const ZodudEdgeRun& run,
               ZodudIndexList& list, std::uint32_t top, std::uint32_t colour, float topV, float bottomV,
               float sign) {
  const float u0 = runUVStart();
  ZodudStripCursor cursor;
  cursor.topUV = {u0, topV};
  cursor.bottomUV = {u0, bottomV};
  emitRunStrip(zodud, config, lists.edges, run, lists.staticVertices, list, top, colour, sign, top, colour,
               cursor);
}

// ---- method 3 ----

void emitMethod3(Zodud& zodud, const ZodudConfig& config, ZodudBuildLists& lists, std::int32_t entry) {
  // Each run draws its corner tile first and then its strip. A run with a tagged edge draws both
  // from the secondary entry; the run right after it takes just its corner tile from there, so the
  // join matches the tagged strip it leaves.
  const ZodudBuildState& s = state();
  ZodudIndexList* main = staticListOf(lists, entry);
  if (main == nullptr) return;
  const ZodudStripColours colours = entryColours(config.m_textures[std::size_t(entry)]);
  // the alternating corners of this piece restart at offset 0
  std::uint32_t alternate[4][2] = {};
  // the secondary entry (tagged runs); one without a texture is not used
  const std::int32_t secondary = config.m_secondaryTextureIndex;
  ZodudIndexList* secondaryList = nullptr;
  ZodudStripColours secondaryColours;
  if (secondary >= 0 && std::size_t(secondary) < config.m_textures.size() &&
      !config.m_textures[std::size_t(secondary)].m_texturePath.isEmpty()) {
    secondaryList = staticListOf(lists, secondary);
    secondaryColours = entryColours(config.m_textures[std::size_t(secondary)]);
  }
  const std::vector<ZodudEdgeRun>& runs = lists.runs;
  // On a loop the first run follows the last one, so the flag starts from the last run's tags. A
  // single run has no other run before it and starts untagged.
  bool tagged = secondaryList != nullptr && zodud.isLoop() && runs.size() > 1 &&
                runHasTaggedEdge(lists.edges, runs.back());
  for (const ZodudEdgeRun& run : runs) {
    const std::uint32_t sector = run.tag & 3u;
    const SectorRow& row = kSectorRows[sector];
    ZodudIndexList* stripList = main;
    ZodudIndexList* cornerList = main;
    ZodudStripColours strip = colours;
    ZodudStripColours corner = colours;
    // -1 marks a corner that uses the main texture; the table itself holds just 0 and 1.
    float g = -1.0f;
    if (secondaryList != nullptr && runHasTaggedEdge(lists.edges, run)) {
      stripList = cornerList = secondaryList;
      strip = corner = secondaryColours;
      g = kSecondaryOffsets[sector][0];
      tagged = true;
    } else if (secondaryList != nullptr && tagged) {
      cornerList = secondaryList;
      corner = secondaryColours;
      g = kSecondaryOffsets[sector][1];
      tagged = false;
    } else {
      tagged = false;
    }
    const ZodudBuildEdge& e = lists.edges[run.firstEdge];
    const ZodudBuildEdge& p = lists.edges[previousEdgeIndex(run.firstEdge)];
    // Next to a hole there is no neighbouring strip to join, and a straight join leaves no gap to
    // fill.
    if (e.cornerAngle != 0.0f && !isHoleEdge(e) && !isHoleEdge(p)) {
      const bool convex = e.cornerAngle > 0.0f;
      const SectorCorner& record = convex ? row.convex : row.concave;
      float x = 0.0f;
      // A secondary tile takes its half from the table whatever the alternates flag says: in
      // sector 0 a tagged run shifts by 0 and the run after it by 0.5. A main tile that alternates
      // goes 0, 0.5, 0 and so on, counted separately per sector and per convex or concave kind.
      if (g != -1.0f) {
        x = g * 0.5f;
      } else if (record.alternates) {
        std::uint32_t& at = alternate[sector][convex ? 0 : 1];
        x = float(at) * 0.5f;
        at = (at + 1) % 2;
      }
      emitTile(lists.staticVertices, *cornerList, e, p, record.uvs, x, corner.top, corner.colour);
    }
    emitStrip(zodud, config, lists, run, *stripList, strip.top, strip.colour, row.topV, row.bottomV,
              row.uSign * s.extrusionSign);
  }
}

// ---- method 5 ----

std::uint32_t fixedSectorRunStart(const Zodud& zodud, const ZodudEdgeList& edges) {
  // Finds where to start splitting a loop so that no run is cut at the seam. The start must be a
  // sharp corner into another sector than that of edge 0; a softer change might be a stray edge
  // that belongs inside a run. Without such a corner, or on an open piece, splitting starts at
  // edge 0.
  const std::uint32_t n = state().edgeCount;
  if (!zodud.isLoop() || sectorMode(zodud) == 5 || n < 2) return 0;
  const std::uint32_t s0 = fixedSectorOf(zodud, edges[0].direction);
  const float w = minSwitchEdgeLength();
  for (std::uint32_t i = 1; i < n; ++i) {
    const float a = std::fabs(edges[i].cornerAngle);
    // The limits are radians, 67.5 and 60 degrees. A 70 degree corner is sharp at any length,
    // while one of 65 degrees counts only if the edge is at least w long.
    const bool sharp = a >= 1.1780972f || (a > 1.0471976f && edges[i].length() >= w);
    if (sharp && fixedSectorOf(zodud, edges[i].direction) != s0) return i;
  }
  return 0;
}

// Open pieces may take their caps from the secondary entry, while strips and corner tiles stay in
// the main one. A loop leaves the secondary list null, which forces the A caps.
void emitMethod5(Zodud& zodud, const ZodudConfig& config, ZodudBuildLists& lists, std::int32_t entry) {
  const ZodudBuildState& s = state();
  ZodudIndexList* main = staticListOf(lists, entry);
  if (main == nullptr) return;
  const ZodudStripColours c = stripColours(zodud, config.m_textures[std::size_t(entry)], false);
  ZodudIndexList* secondary = nullptr;
  const std::int32_t secondaryIndex = config.m_secondaryTextureIndex;
  if (secondaryIndex >= 0 && !zodud.isLoop() && std::size_t(secondaryIndex) < config.m_textures.size() &&
      !config.m_textures[std::size_t(secondaryIndex)].m_texturePath.isEmpty())
    secondary = staticListOf(lists, secondaryIndex);
  const ZodudEdgeList& edges = lists.edges;
  const std::uint32_t n = s.edgeCount;
  const bool single = n == 1;
  const bool collapsed = single && edges[0].collapsed != 0;
  // A lone collapsed edge uses one height for both caps, the mean of its ends: 2 and 4 give 3.
  // Otherwise each cap uses the height at its own end.
  const float h = collapsed ? (edges[0].startHeight + edges[0].endHeight) * 0.5f : edges[0].startHeight;
  const float offset = s.settings.edgeOffset;
  // With a single edge, the two ends would share one tag, so bits 1 and 2 of m_endsMode choose for
  // start and end separately. The null check comes first because emitCap dereferences the
  // secondary list whenever this returns true.
  auto capB = [&](std::uint32_t endsBit, const ZodudBuildEdge& edge) {
    if (secondary == nullptr) return false;
    return single ? (zodud.m_endsMode & endsBit) != 0 : edge.tag != 0;
  };
  auto emitCap = [&](const Vector2 points[4], const std::uint32_t colours[4], const QuadUVs& uvs, bool useB,
                     bool hint) {
    const Vector2 uv[4] = {uvs[0], uvs[1], uvs[2], uvs[3]};
    emitQuad(lists.staticVertices, useB ? *secondary : *main, points, uv, colours, hint);
  };
  for (const ZodudEdgeRun& run : lists.runs) {
    const FixedSectorRow& row = kFixedRows[run.tag & 3u];
    const ZodudBuildEdge& e = edges[run.firstEdge];
    // A zero corner angle means there is no corner to fill, so the run opens with a start cap; any
    // other run opens with a tile joining it to the edge before.
    if (e.cornerAngle == 0.0f) {
      Vector2 points[4];
      std::uint32_t colours[4];
      startCapQuadPoints(e, points, collapsed, offset, h, e.startHeight);
      startCapQuadColours(colours, c.colour, c.top, c.extremity, c.mixed);
      const bool useB = capB(1, e);
      emitCap(points, colours, useB ? row.startCapB : row.startCapA, useB, true);
    } else {
      const ZodudBuildEdge& p = edges[previousEdgeIndex(run.firstEdge)];
      emitTile(lists.staticVertices, *main, e, p, e.cornerAngle > 0.0f ? row.convex : row.concave, 0.0f,
               c.top, c.colour);
    }
    emitStrip(zodud, config, lists, run, *main, c.top, c.colour, row.topV, row.bottomV,
              s.extrusionSign * row.uDirection);
  }
  // The end cap belongs to the last edge of the last run, and takes its row from that run's
  // sector.
  if (!zodud.isLoop() && !lists.runs.empty()) {
    const ZodudEdgeRun& last = lists.runs.back();
    const FixedSectorRow& row = kFixedRows[last.tag & 3u];
    const ZodudBuildEdge& eL = edges[edgeOf(last, last.edgeCount - 1)];
    Vector2 points[4];
    std::uint32_t colours[4];
    endCapQuadPoints(eL, points, collapsed, offset, collapsed ? h : eL.endHeight, eL.endHeight);
    endCapQuadColours(colours, c.colour, c.top, c.extremity, c.mixed);
    const bool useB = capB(2, eL);
    emitCap(points, colours, useB ? row.endCapB : row.endCapA, useB, false);
  }
}

// ---- collision ----

enum class JoinMode { Start, Between, End };

const ZodudCollisionConfig& collisionRecord(const ZodudConfig& config, const ZodudEdgeRun& run) {
  if (run.textureIndex >= 0 && std::size_t(run.textureIndex) < config.m_textures.size())
    return config.m_textures[std::size_t(run.textureIndex)].m_collision;
  return config.m_collision;
}

// Takes a point on the corner's diagonal and pushes it along one edge normal by a fraction of that
// edge's height. A convex corner reads m_extraPoint4 and pushes outwards, a concave one reads
// m_extraPoint3 and pushes the other way. The nonzero word chooses the normal and height of the
// edge after the corner, zero those of the edge before it.
Vector2 sectorCornerCollisionPoint(const ZodudCollisionConfig& k, const ZodudCollisionRun& c,
                                   const ZodudBuildEdge& e, const ZodudBuildEdge& p) {
  if (e.cornerAngle > 0.0f) {
    const float y = c.side != 0 ? 1.0f - k.m_extraPoint4.y : k.m_extraPoint4.y;
    const Vector2 q = cornerPointAt(e, y);
    const float push = k.m_extraPoint4.x;
    return k.m_word2 != 0 ? q + e.normal * (push * e.startHeight) : q + p.normal * (push * p.endHeight);
  }
  const float y = c.side != 0 ? 1.0f - k.m_extraPoint3.y : k.m_extraPoint3.y;
  // The concave case measures from the opposite end: a y of 0.25 is looked up at 0.75 on side 0
  // and, after the flip above, at 0.25 on the other side.
  const Vector2 q = cornerPointAt(e, 1.0f - y);
  const float push = k.m_extraPoint3.x;
  return k.m_word1 != 0 ? q - e.normal * (push * e.startHeight) : q - p.normal * (push * p.endHeight);
}

// Here f is the band offset on the edge after the corner and f2 the one on the edge before.
// Between adds three points; Start leaves out the one on the earlier edge and End the one on the
// later edge, because those lie outside this collision run.
void sectorCollisionJoin(const ZodudConfig& config, const ZodudEdgeList& edges, const ZodudEdgeRun& run,
                         const ZodudCollisionRun& c, JoinMode mode, float f, float f2,
                         std::vector<Vector2>& points) {
  const ZodudBuildEdge& e = edges[run.firstEdge];
  const ZodudBuildEdge& p = edges[previousEdgeIndex(run.firstEdge)];
  const Vector2 p1 = bandPointAtEnd(p, f2);
  const Vector2 p2 = bandPointAtStart(e, f);
  const Vector2 p3 = sectorCornerCollisionPoint(collisionRecord(config, run), c, e, p);
  if (mode != JoinMode::Start) points.push_back(p1);
  points.push_back(p3);
  if (mode != JoinMode::End) points.push_back(p2);
}

// Each collision run becomes one polyline: a start, the points of its runs with joins between
// them, and an end. The offset h carries the current band position from one step to the next, so
// the end uses that of the last run spanned.
void buildSectorCollision(Zodud& zodud, const ZodudEdgeList& edges, const std::vector<ZodudEdgeRun>& runs,
                          const ZodudCollisionRunList& collisionRuns) {
  const ZodudConfig* config = zodud.getConfig();
  const std::uint32_t total = state().edgeCount;
  if (config == nullptr || total == 0 || runs.empty()) return;
  // method 5 may curve its joins through the corner point
  const bool curved = isMethod5() && config->m_collisionUseArcs != 0;
  const float density = state().settings.collisionArcSubdivision;
  const std::uint32_t runCount = std::uint32_t(runs.size());
  std::vector<Vector2> points;
  std::vector<ZodudMaterialRange> ranges;
  for (const ZodudCollisionRun& c : collisionRuns) {
    points.clear();
    ranges.clear();
    ZodudOutlineContext ctx{zodud, edges, ZodudBreakKind::NoCollision, points};
    const std::uint32_t firstRunIndex = c.runIndex % runCount;
    const ZodudEdgeRun& first = runs[firstRunIndex];
    float h = runCollisionOffset(*config, first, c.side);
    FilePath material = runGameMaterialPath(*config, first.textureIndex);
    std::uint32_t rangeStart = 0;
    // start
    if (first.textureIndex < 0 || c.startOffset == -1.0f) {
      collisionStartPoint(zodud, *config, edges, points, c.firstEdge % total, c, h);
    } else {
      const ZodudBuildEdge& e = edges[first.firstEdge];
      const ZodudBuildEdge& p = edges[previousEdgeIndex(first.firstEdge)];
      // Beyond the corner lies a hole without collision, so the line starts on this edge's own
      // point instead of reaching into the hole. The first run of an open piece has no edge before
      // it, hence the extra test.
      if ((firstRunIndex != 0 || zodud.isLoop()) && isHoleEdge(p) && isNoCollisionEdge(p)) {
        points.push_back(bandPointAtOwnPoint(zodud, e, h));
      } else if (curved) {
        const Vector2 q = sectorCornerCollisionPoint(collisionRecord(*config, first), c, e, p);
        collisionCurveBetween(ctx, p, e, 1, &q, c.startOffset, h, density);
      } else {
        sectorCollisionJoin(*config, edges, first, c, JoinMode::Start, h, c.startOffset, points);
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
          const ZodudBuildEdge& p = edges[previousEdgeIndex(run.firstEdge)];
          const Vector2 q = sectorCornerCollisionPoint(collisionRecord(*config, run), c, e, p);
          collisionCurveBetween(ctx, p, e, 0, &q, previousOffset, g, density);
        } else {
          sectorCollisionJoin(*config, edges, run, c, JoinMode::Between, g, previousOffset, points);
        }
        const std::uint32_t added = std::uint32_t(points.size()) - before;
        const FilePath path = runGameMaterialPath(*config, run.textureIndex);
        if (!(path == material)) {
          // The old material keeps all but the last two points of the join. If a mitred join adds
          // points 10, 11 and 12, its range ends at 11 and the new one starts there, at the corner
          // point. A join of two points or fewer gives the boundary before its first point.
          const std::uint32_t end = before + (added > 2 ? added - 2 : 0);
          ranges.push_back({rangeStart, end, material});
          rangeStart = end;
          material = path;
        }
      }
      // The collision run may begin partway into its first run and stop before the end of its
      // last, so skipping applies just to those two.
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
      collisionEndPoint(zodud, *config, points, edges, lastEdge, c, h);
    } else {
      const ZodudBuildEdge& e = edges[after.firstEdge];
      const ZodudBuildEdge& p = edges[previousEdgeIndex(after.firstEdge)];
      if (isHoleEdge(e) && isNoCollisionEdge(e)) {
        points.push_back(bandPointAtPolylinePoint(zodud, p, e.pointIndex, h));
      } else if (curved) {
        const Vector2 q = sectorCornerCollisionPoint(collisionRecord(*config, after), c, e, p);
        collisionCurveBetween(ctx, p, e, -1, &q, h, c.endOffset, density);
      } else {
        sectorCollisionJoin(*config, edges, after, c, JoinMode::End, c.endOffset, h, points);
      }
    }
    // Closes the range still open, so even a polyline of one material hands over a range.
    ranges.push_back({rangeStart, std::uint32_t(points.size()), material});
    appendCollisionPoints(zodud, *config, points, ranges, c);
  }
}

using SectorFunction = std::uint32_t (*)(const Zodud&, Vector2);

// Inserts an edge where a corner jumps over a sector, so that the turn has a tile for each step.
// Returns true only if the edge list grew, in which case indices held by the caller may no longer
// match.
bool subdivideCornerBySectors(const Zodud& zodud, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p,
                              SectorFunction sector) {
  if (sectorMode(zodud) != 4) return false;
  const std::uint32_t a = sector(zodud, edges[c].direction);
  const std::uint32_t b = sector(zodud, edges[p].direction);
  if (a == b) return false;
  // the sector one turn before a: a plain one-step corner needs nothing
  const std::uint32_t d = edges[c].cornerAngle > 0.0f ? kLeftTurn[a] : kRightTurn[a];
  if (b == d) return false;
  // makeCornerEdge moves both neighbours in place, so copies are needed to undo it.
  const ZodudBuildEdge keptC = edges[c];
  const ZodudBuildEdge keptP = edges[p];
  const ZodudBuildEdge n = makeCornerEdge(edges, c, p);
  const Vector2 zero;
  // The new edge must face the missing sector, and the shortened neighbours must keep a direction
  // and their own sectors. Otherwise the split would create a new mismatch, and the corner is
  // restored.
  const bool fits = n.direction != zero && edges[c].direction != zero && edges[p].direction != zero &&
                    sector(zodud, n.direction) == d && sector(zodud, edges[c].direction) == a &&
                    sector(zodud, edges[p].direction) == b;
  if (!fits) {
    edges[c] = keptC;
    edges[p] = keptP;
    return false;
  }
  insertEdge(edges, n, c);
  return true;
}

}  // namespace

// Cuts the corner between p and c with a short edge and shortens both neighbours in the list to
// meet it. The new edge is only returned; the caller inserts it. The corner normal and angle of c
// must already be solved, since they give the direction and length of the cut.
ZodudBuildEdge makeCornerEdge(ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p) {
  ZodudBuildEdge& ce = edges[c];
  ZodudBuildEdge& pe = edges[p];
  const Vector2 j = ce.start;
  const Vector2 t{ce.cornerNormal.y, -ce.cornerNormal.x};
  const float angle = ce.cornerAngle;
  const float o = angle < 0.0f ? 1.0f - state().settings.edgeOffset : state().settings.edgeOffset;
  // b is half the length of the new edge and grows with the angle: a height of 2, an angle of pi/2
  // and an offset of 0.5 give 2 * 0.5 * 0.5 = 0.5, an edge of length 1. The 0.001 floor keeps the
  // edge from vanishing when the offset factor is 0.
  const float b = ce.startHeight * std::fabs(angle) / kPi * std::max(0.001f, o);

  ZodudBuildEdge n;
  n.enabled = 1;
  n.collapsed = 1;
  n.startScale = n.baseScale = 1.0f;
  n.startHeight = n.endHeight = 1.0f;
  n.tEnd = 1.0f;
  // Normally the cut is centred on the corner. For edge 0 it lies wholly before it, with the same
  // length, so that the start of the first edge stays where it is.
  n.start = c == 0 ? j - t * (2.0f * b) : j - t * b;
  n.mode = ce.mode;
  n.pointIndex = ce.pointIndex;
  copyEdgeScales(n, pe, ce);

  // The end has to be taken before the start moves, so that only the near end of c shifts and the
  // next corner stays in place.
  const Vector2 cEnd = ce.start + ce.vector;
  if (c != 0) ce.start = j + t * b;
  const Vector2 nVector = ce.start - n.start;
  setEdgeVector(n, nVector.x, nVector.y);
  setEdgeVector(ce, cEnd.x - ce.start.x, cEnd.y - ce.start.y);
  setEdgeVector(pe, n.start.x - pe.start.x, n.start.y - pe.start.y);
  return n;
}

bool subdivideSectorCorner(const Zodud& zodud, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p) {
  return subdivideCornerBySectors(zodud, edges, c, p, &sectorOf);
}

bool subdivideFixedSectorCorner(const Zodud& zodud, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p) {
  return subdivideCornerBySectors(zodud, edges, c, p, &fixedSectorOf);
}

std::uint32_t sectorOf(const Zodud& zodud, Vector2 d) {
  if (sectorMode(zodud) < 4) return sectorMode(zodud);
  const ZodudConfig* config = zodud.getConfig();
  // The clamp keeps every range of sectorByAngle in order; beyond pi/2 the vertical sectors would
  // have their minimum above their maximum.
  const float a = config != nullptr ? std::clamp(config->m_sectorHalfAngle, 0.0f, kPi / 2.0f) : kPi / 4.0f;
  return sectorByAngle(d, a);
}

std::uint32_t fixedSectorOf(const Zodud& zodud, Vector2 d) {
  if (sectorMode(zodud) < 4) return sectorMode(zodud);
  return sectorByAngle(d, kPi / 4.0f);
}

// A positive angle is a right turn. Zero counts as a left turn, which matters in variant 5, where
// each edge steps the sector.
std::uint32_t sectorTurn(std::uint32_t sector, float angle) {
  return angle > 0.0f ? kRightTurn[sector & 3u] : kLeftTurn[sector & 3u];
}

// An edge switches when its sector differs from both the previous edge's and that of edge a.
// Variant 5 switches at every edge, and an index outside the list gives false.
bool sectorMethodSwitchEdge(const Zodud& zodud, const ZodudEdgeList& edges, std::uint32_t a,
                            std::uint32_t index, std::uint32_t previousIndex) {
  if (sectorMode(zodud) == 5) return true;
  if (a >= edges.size() || index >= edges.size() || previousIndex >= edges.size()) return false;
  const std::uint32_t s = methodSectorOf(zodud, edges[index]);
  return s != methodSectorOf(zodud, edges[previousIndex]) && s != methodSectorOf(zodud, edges[a]);
}

// Groups edges into runs that cover the list exactly once, in order, with the sector stored as the
// run's tag. Without a usable texture entry or without edges, it leaves one run with texture -1
// and returns false, which stops the mesh build.
bool makeSectorRuns(const Zodud& zodud, const ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs) {
  runs.clear();
  const std::uint32_t n = state().edgeCount;
  runs.reserve(n);
  const ZodudConfig* config = zodud.getConfig();
  const std::int32_t fallback = config != nullptr ? firstEdgeTextureEntry(*config) : -1;
  if (fallback == -1 || n == 0) {
    runs.push_back({0, n, -1, 0, 1.0f});
    return false;
  }
  const bool bySector = sectorMode(zodud) != 5;
  std::uint32_t c = 0;
  // A loop starts at the first sector change so that the run over the seam stays whole: sectors 0
  // 0 1 1 0 start at edge 2 and give a run of edges 2 and 3, then one of 4, 0 and 1.
  if (zodud.isLoop() && bySector) {
    const std::uint32_t s0 = sectorOf(zodud, edges[0].direction);
    for (std::uint32_t i = 1; i < n; ++i) {
      if (sectorOf(zodud, edges[i].direction) != s0) {
        c = i;
        break;
      }
    }
  }
  std::uint32_t sector = sectorOf(zodud, edges[c].direction);
  std::uint32_t covered = 0;
  while (covered < n) {
    ZodudEdgeRun run{c, 1, sectorEntry(*config, sector, fallback), sector, 1.0f};
    std::uint32_t next = (c + 1) % n;
    // Variant 5 ignores directions after the first edge and turns the sector at each corner, so
    // the corner angles must be solved by now.
    if (!bySector) {
      sector = sectorTurn(sector, edges[next].cornerAngle);
    } else if (isHoleEdge(edges[c])) {
      sector = sectorOf(zodud, edges[next].direction);
    } else {
      while (covered + run.edgeCount < n && !isHoleEdge(edges[next]) &&
             sectorOf(zodud, edges[next].direction) == sector) {
        run.edgeCount += 1;
        next = (next + 1) % n;
      }
      sector = sectorOf(zodud, edges[next].direction);
    }
    runs.push_back(run);
    covered += run.edgeCount;
    c = next;
  }
  return true;
}

// Like makeSectorRuns, but with the constant sector width, and tolerant of a single stray edge so
// that a small bump does not break the band.
bool splitRunsByFixedSector(const Zodud& zodud, const ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs) {
  runs.clear();
  const std::uint32_t n = state().edgeCount;
  runs.reserve(n);
  const ZodudConfig* config = zodud.getConfig();
  const std::int32_t fallback = config != nullptr ? firstEdgeTextureEntry(*config) : -1;
  if (fallback == -1 || n == 0) {
    runs.push_back({0, n, -1, 0, 1.0f});
    return false;
  }
  const float w = minSwitchEdgeLength();
  auto sharp = [&](const ZodudBuildEdge& e) {
    const float a = std::fabs(e.cornerAngle);
    return a >= 1.1780972f || (a > 1.0471976f && e.length() >= w);
  };
  std::uint32_t e = fixedSectorRunStart(zodud, edges);
  std::uint32_t sector = fixedSectorOf(zodud, edges[e].direction);
  std::uint32_t covered = 0;
  while (covered < n) {
    ZodudEdgeRun run{e, 1, sectorEntry(*config, sector, fallback), sector, 1.0f};
    covered += 1;
    std::uint32_t next = (e + 1) % n;
    if (sectorMode(zodud) == 5) {
      sector = sectorTurn(sector, edges[next].cornerAngle);
    } else if (isHoleEdge(edges[e])) {
      sector = fixedSectorOf(zodud, edges[next].direction);
    } else {
      bool tookOther = false;
      while (covered < n) {
        const ZodudBuildEdge& p = edges[next];
        if (isHoleEdge(p)) break;
        const std::uint32_t ps = fixedSectorOf(zodud, p.direction);
        if (ps != run.tag) {
          // one stray edge between two of the run's sector stays in the run
          const bool lone = !tookOther && !sharp(p) && n - covered >= 2 &&
                            fixedSectorOf(zodud, edges[(next + 1) % n].direction) == run.tag;
          if (!lone) break;
          tookOther = true;
        } else {
          tookOther = false;
        }
        run.edgeCount += 1;
        covered += 1;
        next = (next + 1) % n;
      }
      sector = fixedSectorOf(zodud, edges[next].direction);
    }
    runs.push_back(run);
    e = next;
  }
  return true;
}

// Nothing is emitted if there are no edges or no texture entry. The early return on failed runs
// also guarantees that the entry passed on is not -1.
void buildMethod3(Zodud& zodud, ZodudBuildLists& lists) {
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr) return;
  ZodudBuildState& s = state();
  makeZodudEdgeList(zodud, lists.edges);
  s.uvStep = 0.25f;
  solveZodudCorners(zodud, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!makeSectorRuns(zodud, lists.edges, lists.runs)) return;
  fitRunsUV(zodud, lists.edges, lists.runs);
  emitMethod3(zodud, *config, lists, firstEdgeTextureEntry(*config));
}

void buildMethod5(Zodud& zodud, ZodudBuildLists& lists) {
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr) return;
  ZodudBuildState& s = state();
  makeZodudEdgeList(zodud, lists.edges);
  s.uvStep = 0.25f;
  // An open piece is trimmed before the corners are solved, so that the solver and the UV fit see
  // the shortened end edges.
  if (!zodud.isLoop()) trimStripEnds(lists.edges, s.width);
  solveZodudCorners(zodud, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!splitRunsByFixedSector(zodud, lists.edges, lists.runs)) return;
  fitRunsUV(zodud, lists.edges, lists.runs);
  emitMethod5(zodud, *config, lists, firstEdgeTextureEntry(*config));
}

// Expects edges and runs already built for this piece, along with the build state they came from.
// The polylines are finished once, after all of them have been appended.
void sectorFriezeCollision(Zodud& zodud, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs) {
  ZodudCollisionRunList collisionRuns;
  if (!makeCollisionRuns(zodud, edges, runs, collisionRuns)) return;
  buildSectorCollision(zodud, edges, runs, collisionRuns);
  finishCollisionPolylines(zodud);
}

}  // namespace ORV
