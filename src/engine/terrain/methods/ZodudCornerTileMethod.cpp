// Build method 5: a four-sided texture with corner tiles. One texture is cut
// into fixed areas: a band per direction sector (sectors by quarter turns, or
// following the turns in sector mode 5), convex and concave corner tiles, and
// start and end caps for open pieces, which the secondary entry may replace.
// One stray edge between two edges of a run's sector stays in the run.

#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudMeshEmission.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "engine/terrain/build/ZodudStrip.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

// ---- method 5 layout ----
struct FixedSectorRow {
  // The v rows of the sector's band. Rows 2 and 3 of the table reuse the bands of rows 1 and 0
  // with top and bottom exchanged.
  float bottomV;
  float topV;
  // Multiplies the extrusion sign, so the sectors with -1 read their band backwards in u as well
  // as in v.
  float uDirection;
  ZodudQuadUVs convex;
  ZodudQuadUVs concave;
  // The A caps are quarter by quarter areas of the main texture.
  ZodudQuadUVs startCapA;
  ZodudQuadUVs endCapA;
  // The B caps are half by half areas and apply to the secondary texture only.
  ZodudQuadUVs startCapB;
  ZodudQuadUVs endCapB;
};
// Indexed by run tag, that is by sector. The four UVs of each tile or cap stand in emission order,
// so reordering them turns or mirrors the picture.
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

// On a closed piece, picks a first edge that begins a new sector at a sharp corner, so that a run
// crossing the end of the edge list is not cut in two. With sectors 0, 0, 1, 1, 0 and a right
// angle at edge 2 it returns 2, and edges 4, 0 and 1 can form one run.
std::uint32_t fixedSectorRunStart(const ZodudBuilder& builder, const ZodudEdgeList& edges) {
  const Zodud& zodud = builder.zodud();
  const std::uint32_t n = builder.state().edgeCount;
  if (!zodud.isLoop() || zodud.getMethodVariant() == 5 || n < 2) return 0;
  const std::uint32_t s0 = fixedSectorOf(zodud, edges[0].direction);
  const float w = minSwitchEdgeLength(builder);
  for (std::uint32_t i = 1; i < n; ++i) {
    const float a = std::fabs(edges[i].cornerAngle);
    // Sharp means at least 67.5 degrees, or more than 60 degrees when the edge is at least w long.
    // splitRunsByFixedSector uses the same limits; keep the two in step.
    const bool sharp = a >= 1.1780972f || (a > 1.0471976f && edges[i].length() >= w);
    if (sharp && fixedSectorOf(zodud, edges[i].direction) != s0) return i;
  }
  return 0;
}

void emitMethod5(ZodudBuilder& builder, const ZodudConfig& config, std::int32_t entry) {
  const Zodud& zodud = builder.zodud();
  const ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  ZodudIndexList* main = builder.staticList(entry);
  if (main == nullptr) return;
  const ZodudStripColours c = stripColours(zodud, config.m_textures[std::size_t(entry)], false);
  // Stays null for a closed piece, an index out of range or an empty texture path; the caps then
  // come from the main texture.
  ZodudIndexList* secondary = nullptr;
  const std::int32_t secondaryIndex = config.m_secondaryTextureIndex;
  if (secondaryIndex >= 0 && !zodud.isLoop() && std::size_t(secondaryIndex) < config.m_textures.size() &&
      !config.m_textures[std::size_t(secondaryIndex)].m_texturePath.isEmpty())
    secondary = builder.staticList(secondaryIndex);
  const ZodudEdgeList& edges = lists.edges;
  const std::uint32_t n = s.edgeCount;
  const bool single = n == 1;
  const bool collapsed = single && edges[0].collapsed != 0;
  const float h = collapsed ? (edges[0].startHeight + edges[0].endHeight) * 0.5f : edges[0].startHeight;
  const float offset = s.settings.edgeOffset;
  // A single edge serves both ends, so the ends mode decides by bit, 1 for the start and 2 for the
  // end: mode 2 gives an A start cap and a B end cap. With more edges, the tag of the end's own
  // edge decides.
  auto capB = [&](std::uint32_t endsBit, const ZodudBuildEdge& edge) {
    if (secondary == nullptr) return false;
    return single ? (zodud.getEndsMode() & endsBit) != 0 : edge.tag != 0;
  };
  auto emitCap = [&](const Vector2 points[4], const std::uint32_t colours[4], const ZodudQuadUVs& uvs,
                     bool useB, bool hint) {
    emitQuad(builder, lists.staticVertices, useB ? *secondary : *main, points, uvs.data(), colours, hint);
  };
  for (const ZodudEdgeRun& run : lists.runs) {
    const FixedSectorRow& row = kFixedRows[run.tag & 3u];
    const ZodudBuildEdge& e = edges[run.firstEdge];
    // A corner angle of exactly zero marks a run with no corner before it, which opens with a cap.
    // Any other angle opens with a tile joined to the previous edge, convex for a right turn and
    // concave for a left one.
    if (e.cornerAngle == 0.0f) {
      Vector2 points[4];
      std::uint32_t colours[4];
      // The cap is as long as the edge is high, to match its square texture area.
      startCapQuadPoints(e, points, collapsed, offset, h, e.startHeight);
      startCapQuadColours(colours, c.colour, c.top, c.extremity, c.mixed);
      const bool useB = capB(1, e);
      emitCap(points, colours, useB ? row.startCapB : row.startCapA, useB, true);
    } else {
      const ZodudBuildEdge& p = edges[builder.previousEdge(run.firstEdge)];
      emitCornerTile(builder, lists.staticVertices, *main, e, p,
                     e.cornerAngle > 0.0f ? row.convex : row.concave, 0.0f, c.top, c.colour);
    }
    emitSectorStrip(builder, run, *main, c.top, c.colour, row.topV, row.bottomV,
                    s.extrusionSign * row.uDirection);
  }
  // Only the last run of an open piece gets an end cap here; a closed piece ends at the corner its
  // first run has already dressed.
  if (!zodud.isLoop() && !lists.runs.empty()) {
    const ZodudEdgeRun& last = lists.runs.back();
    const FixedSectorRow& row = kFixedRows[last.tag & 3u];
    const ZodudBuildEdge& eL = edges[builder.runEdge(last, last.edgeCount - 1)];
    Vector2 points[4];
    std::uint32_t colours[4];
    endCapQuadPoints(eL, points, collapsed, offset, collapsed ? h : eL.endHeight, eL.endHeight);
    endCapQuadColours(colours, c.colour, c.top, c.extremity, c.mixed);
    const bool useB = capB(2, eL);
    emitCap(points, colours, useB ? row.endCapB : row.endCapA, useB, false);
  }
}

}  // namespace

bool splitRunsByFixedSector(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                            std::vector<ZodudEdgeRun>& runs) {
  const Zodud& zodud = builder.zodud();
  runs.clear();
  const std::uint32_t n = builder.state().edgeCount;
  runs.reserve(n);
  const ZodudConfig* config = builder.config();
  const std::int32_t fallback = config != nullptr ? firstEdgeTextureEntry(*config) : -1;
  if (fallback == -1 || n == 0) {
    // One run over all edges with texture -1 is still left behind, because the collision step runs
    // even though nothing is drawn.
    runs.push_back({0, n, -1, 0, 1.0f});
    return false;
  }
  const float w = minSwitchEdgeLength(builder);
  auto sharp = [&](const ZodudBuildEdge& e) {
    const float a = std::fabs(e.cornerAngle);
    return a >= 1.1780972f || (a > 1.0471976f && e.length() >= w);
  };
  std::uint32_t e = fixedSectorRunStart(builder, edges);
  std::uint32_t sector = fixedSectorOf(zodud, edges[e].direction);
  // Counts edges taken rather than comparing indices, since next wraps past the end of the list
  // when the start is not edge 0.
  std::uint32_t covered = 0;
  while (covered < n) {
    ZodudEdgeRun run{e, 1, sectorEntry(*config, sector, fallback), sector, 1.0f};
    covered += 1;
    std::uint32_t next = (e + 1) % n;
    if (zodud.getMethodVariant() == 5) {
      // In this mode each edge is its own run, and its sector follows from the turn at its start,
      // not from its direction.
      sector = sectorTurn(sector, edges[next].cornerAngle);
    } else if (builder.isHole(edges[e])) {
      sector = fixedSectorOf(zodud, edges[next].direction);
    } else {
      bool tookOther = false;
      while (covered < n) {
        const ZodudBuildEdge& p = edges[next];
        if (builder.isHole(p)) break;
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

void buildMethod5(ZodudBuilder& builder) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr) return;
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  makeZodudEdgeList(builder, lists.edges);
  s.uvStep = 0.25f;
  // Makes room for the caps: the end loses endHeight / width * width, which is just the cap length
  // endHeight. Closed pieces have no ends to shorten.
  if (!builder.isLoop()) trimStripEnds(builder, lists.edges, s.width);
  solveZodudCorners(builder, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!splitRunsByFixedSector(builder, lists.edges, lists.runs)) return;
  fitRunsUV(builder, lists.edges, lists.runs);
  emitMethod5(builder, *config, firstEdgeTextureEntry(*config));
}

void buildCornerTileFrieze(ZodudBuilder& builder) {
  ZodudBuildLists& lists = builder.lists();
  buildMethod5(builder);
  // Merging waits until the strips are out, because emitMethod5 picks tiles and bands by the
  // unmerged runs.
  mergeEdgeRuns(builder, lists.runs);
  sectorFriezeCollision(builder, lists.edges, lists.runs);
}

}  // namespace ORV
