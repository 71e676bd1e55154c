// Build method 3: sector friezes. Edges are grouped into runs by direction
// sector (floor, wall going down, wall going up, ceiling; the configuration's
// half angle widens floor and ceiling), each run drawn from its sector's band
// in the top half of the texture, and the corners between runs take tiles cut
// from the bottom half. Runs holding a tagged edge may use the secondary
// texture entry.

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

// ---- method 3 layout: bands in the top half, corner tiles in the bottom half ----
struct SectorCorner {
  ZodudQuadUVs uvs;
  // When set, the tile has a second version half a texture further along u, and successive corners
  // of this kind take the two in turn.
  bool alternates;
};
struct SectorRow {
  float bottomV;
  float topV;
  // Multiplied by the extrusion sign when the strip is drawn. Only the ceiling row is negative,
  // and it is also the only one whose v grows from bottom to top, 0.375 to 0.5.
  float uSign;
  SectorCorner convex;
  SectorCorner concave;
};
// Indexed by the sector numbers sectorByAngle returns, so the row order is fixed. The four uvs of
// a tile follow the vertex order emitCornerTile uses for a convex or a concave corner.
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

bool runHasTaggedEdge(const ZodudBuilder& builder, const ZodudEdgeList& edges, const ZodudEdgeRun& run) {
  for (std::uint32_t k = 0; k < run.edgeCount; ++k) {
    if (edges[builder.runEdge(run, k)].tag != 0) return true;
  }
  return false;
}

// Picks bands and tiles from run.tag and draws every untagged run with the given entry, whatever
// textureIndex the run holds; that index serves the collision instead.
void emitMethod3(ZodudBuilder& builder, const ZodudConfig& config, std::int32_t entry) {
  const ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  ZodudIndexList* main = builder.staticList(entry);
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
    secondaryList = builder.staticList(secondary);
    secondaryColours = entryColours(config.m_textures[std::size_t(secondary)]);
  }
  const std::vector<ZodudEdgeRun>& runs = lists.runs;
  // On a loop the first run follows the last one, so the "previous run was tagged" state starts
  // from the last run. A lone run has no other run before it and starts untagged.
  bool tagged = secondaryList != nullptr && builder.isLoop() && runs.size() > 1 &&
                runHasTaggedEdge(builder, lists.edges, runs.back());
  for (const ZodudEdgeRun& run : runs) {
    const std::uint32_t sector = run.tag & 3u;
    const SectorRow& row = kSectorRows[sector];
    ZodudIndexList* stripList = main;
    ZodudIndexList* cornerList = main;
    ZodudStripColours strip = colours;
    ZodudStripColours corner = colours;
    // Stays -1 while the corner uses the main entry; the secondary entry sets it to 0 or 1, which
    // also switches off the alternation below.
    float g = -1.0f;
    if (secondaryList != nullptr && runHasTaggedEdge(builder, lists.edges, run)) {
      stripList = cornerList = secondaryList;
      strip = corner = secondaryColours;
      g = kSecondaryOffsets[sector][0];
      tagged = true;
    } else if (secondaryList != nullptr && tagged) {
      // The run after a tagged one keeps the main entry for its strip, but the corner joining the
      // two still comes from the secondary entry.
      cornerList = secondaryList;
      corner = secondaryColours;
      g = kSecondaryOffsets[sector][1];
      tagged = false;
    } else {
      tagged = false;
    }
    const ZodudBuildEdge& e = lists.edges[run.firstEdge];
    const ZodudBuildEdge& p = lists.edges[builder.previousEdge(run.firstEdge)];
    if (e.cornerAngle != 0.0f && !builder.isHole(e) && !builder.isHole(p)) {
      const bool convex = e.cornerAngle > 0.0f;
      const SectorCorner& record = convex ? row.convex : row.concave;
      float x = 0.0f;
      if (g != -1.0f) {
        // An offset of 1 moves the tile half a texture: a floor run after a tagged run has g = 1,
        // so x = 0.5.
        x = g * 0.5f;
      } else if (record.alternates) {
        // Counted apart for each sector and corner kind: the first convex floor corner gets x = 0,
        // the second 0.5, the third 0 again.
        std::uint32_t& at = alternate[sector][convex ? 0 : 1];
        x = float(at) * 0.5f;
        at = (at + 1) % 2;
      }
      emitCornerTile(builder, lists.staticVertices, *cornerList, e, p, record.uvs, x, corner.top,
                     corner.colour);
    }
    emitSectorStrip(builder, run, *stripList, strip.top, strip.colour, row.topV, row.bottomV,
                    row.uSign * s.extrusionSign);
  }
}

}  // namespace

// Splits the edges into runs that together cover each edge once. With no usable entry or no edges
// it leaves one run with texture -1 and returns false, so nothing is drawn while the collision
// still has a run to work on.
bool makeSectorRuns(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                    std::vector<ZodudEdgeRun>& runs) {
  const Zodud& zodud = builder.zodud();
  runs.clear();
  const std::uint32_t n = builder.state().edgeCount;
  runs.reserve(n);
  const ZodudConfig* config = builder.config();
  const std::int32_t fallback = config != nullptr ? firstEdgeTextureEntry(*config) : -1;
  if (fallback == -1 || n == 0) {
    runs.push_back({0, n, -1, 0, 1.0f});
    return false;
  }
  const bool bySector = zodud.getMethodVariant() != 5;
  std::uint32_t c = 0;
  // A loop starts at the first sector change, or a run crossing edge 0 would be cut in two.
  // Sectors 0, 0, 1, 1, 0 without holes start at edge 2 and give a run of edges 2 and 3, then one
  // of 4, 0 and 1.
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
    if (!bySector) {
      // In variant 5 each edge is a run of its own, and only the first sector comes from a
      // direction; later ones follow from which way the corners turn.
      sector = sectorTurn(sector, edges[next].cornerAngle);
    } else if (builder.isHole(edges[c])) {
      sector = sectorOf(zodud, edges[next].direction);
    } else {
      // The count check stops a loop from taking edges already covered. Holes end a run and then
      // form runs of one edge.
      while (covered + run.edgeCount < n && !builder.isHole(edges[next]) &&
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

void buildMethod3(ZodudBuilder& builder) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr) return;
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  makeZodudEdgeList(builder, lists.edges);
  s.uvStep = 0.25f;
  solveZodudCorners(builder, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!makeSectorRuns(builder, lists.edges, lists.runs)) return;
  fitRunsUV(builder, lists.edges, lists.runs);
  emitMethod3(builder, *config, firstEdgeTextureEntry(*config));
}

void buildSectorFrieze(ZodudBuilder& builder) {
  ZodudBuildLists& lists = builder.lists();
  buildMethod3(builder);
  // Merging has to wait until the drawing is done, because the strips and corner tiles need the
  // runs still split by sector.
  mergeEdgeRuns(builder, lists.runs);
  sectorFriezeCollision(builder, lists.edges, lists.runs);
}

}  // namespace ORV
