// Build method 0: each edge is dressed with the texture its direction asks
// for (17 direction sectors), runs of one texture are split at sharp corners,
// and an arc-shaped corner piece joins two runs, cut from a fixed corner area
// of each run's texture.

#include <algorithm>
#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudMeshEmission.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "engine/terrain/build/ZodudStrip.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;
// 30 degrees. From this angle on, a corner splits a run even when the texture stays the same.
constexpr float kSharpCorner = kPi / 6.0f;

/// Corner area rows (centre, rim start, rim end) by corner class, for the run after the corner.
constexpr Vector2 kThisRunCorner[9][3] = {
    {{0.75f, 0.75f}, {0.5732233f, 0.9267767f}, {0.75f, 0.5f}},
    {{0.75f, 0.75f}, {0.5732233f, 0.9267767f}, {0.75f, 0.5f}},
    {{0.25f, 0.5f}, {0.0f, 0.5f}, {0.25f, 0.25f}},
    {{0.25f, 0.75f}, {0.0732233f, 0.5732233f}, {0.25f, 0.5f}},
    {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    {{0.75f, 0.75f}, {0.75f, 1.0f}, {0.5732233f, 0.9267767f}},
    {{0.5f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.25f}},
    {{0.25f, 0.75f}, {0.25f, 1.0f}, {0.0732233f, 0.5732233f}},
    {{0.25f, 0.75f}, {0.25f, 1.0f}, {0.0732233f, 0.5732233f}},
};
/// The same for the run before the corner.
constexpr Vector2 kPreviousRunCorner[9][3] = {
    {{0.25f, 0.75f}, {0.25f, 0.5f}, {0.4267767f, 0.9267767f}},
    {{0.25f, 0.75f}, {0.25f, 0.5f}, {0.4267767f, 0.9267767f}},
    {{0.75f, 0.5f}, {0.75f, 0.25f}, {1.0f, 0.5f}},
    {{0.75f, 0.75f}, {0.75f, 0.5f}, {0.9267767f, 0.5732233f}},
    {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    {{0.25f, 0.75f}, {0.4267767f, 0.9267767f}, {0.25f, 1.0f}},
    {{0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.5f}},
    {{0.75f, 0.75f}, {0.9267767f, 0.5732233f}, {0.75f, 1.0f}},
    {{0.75f, 0.75f}, {0.9267767f, 0.5732233f}, {0.75f, 1.0f}},
};
/// The angle the corner area's UVs sweep, by corner class.
constexpr float kCornerSweep[9] = {3 * kPi / 4, 3 * kPi / 4, kPi / 2,     kPi / 4,    0.0f,
                                   kPi / 4,     kPi / 2,     3 * kPi / 4, 3 * kPi / 4};

bool isSharp(const ZodudBuildEdge& edge) { return std::fabs(edge.cornerAngle) >= kSharpCorner; }

std::uint32_t runLastEdge(const ZodudBuilder& builder, const ZodudEdgeRun& run) {
  const std::uint32_t n = builder.state().edgeCount;
  // n is added before the 1 is taken off, and the remainder wraps closed pieces: with n 6, first
  // edge 4 and three edges, 12 % 6 gives edge 0.
  return (run.firstEdge + run.edgeCount + n - 1) % n;
}

/// The run start of a closed piece: the first sharp corner or change of texture.
std::uint32_t sectorRunStart(const ZodudBuilder& builder, const ZodudConfig& config,
                             const ZodudEdgeList& edges) {
  const std::uint32_t n = builder.state().edgeCount;
  // When edge 0 already starts at a sharp corner, the list start is a run boundary and needs no
  // shift.
  if (!builder.isLoop() || n < 2 || isSharp(edges[0])) return 0;
  const std::int32_t t0 = sectorTextureOf(config, edges[0]);
  for (std::uint32_t i = 1; i < n; ++i) {
    if (isSharp(edges[i]) || sectorTextureOf(config, edges[i]) != t0) return i;
  }
  return 0;
}

// Draws for each textured run the corner before it, then its strip. The corner fan is emitted
// twice over the same points, once into the previous run's list and once into this run's, each
// with its own corner area.
void emitMethod0Runs(ZodudBuilder& builder, const ZodudConfig& config) {
  ZodudBuildLists& lists = builder.lists();
  const ZodudBuildState& s = builder.state();
  const std::vector<ZodudEdgeRun>& runs = lists.runs;
  const ZodudEdgeList& edges = lists.edges;
  const float u0 = runUVStart(builder);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const ZodudEdgeRun& run = runs[i];
    // The first run looks back to the last one, which closes the ring on a closed piece. The link
    // is used only when the corner angle is not zero.
    const ZodudEdgeRun& previous = runs[i == 0 ? runs.size() - 1 : i - 1];
    if (run.textureIndex < 0) continue;
    ZodudIndexList* list = builder.staticList(run.textureIndex);
    if (list == nullptr) continue;
    const ZodudStripColours colours = entryColours(config.m_textures[std::size_t(run.textureIndex)]);
    const ZodudBuildEdge& e = edges[run.firstEdge];
    const float a = e.cornerAngle;
    if (a != 0.0f) {
      const ZodudBuildEdge& last = edges[runLastEdge(builder, previous)];
      // A right turn opens on the top side, so the fan pivots on the bottom corner; a left turn is
      // the reverse. The left turn also swaps rim start and end, because emitCornerPiece rotates
      // in one direction only.
      const Vector2 pivot = a > 0.0f ? e.bottomCorner : e.topCorner;
      const Vector2 rimStart = a > 0.0f ? last.endTop : e.startBottom;
      const Vector2 rimEnd = a > 0.0f ? e.startTop : last.endBottom;
      if (previous.textureIndex >= 0) {
        if (ZodudIndexList* previousList = builder.staticList(previous.textureIndex)) {
          const ZodudStripColours p = entryColours(config.m_textures[std::size_t(previous.textureIndex)]);
          emitCornerPiece(builder, lists.staticVertices, *previousList, true, pivot, rimStart, rimEnd, a,
                          a > 0.0f ? p.colour : p.top, a > 0.0f ? p.top : p.colour);
        }
      }
      emitCornerPiece(builder, lists.staticVertices, *list, false, pivot, rimStart, rimEnd, a,
                      a > 0.0f ? colours.colour : colours.top, a > 0.0f ? colours.top : colours.colour);
    }
    ZodudStripCursor cursor;
    cursor.topUV = {u0, 0.0f};
    // The strip uses the top quarter of the texture, v 0 to 0.25.
    cursor.bottomUV = {u0, 0.25f};
    emitRunStrip(builder, edges, run, lists.staticVertices, *list, colours.top, colours.colour,
                 s.extrusionSign, colours.top, colours.colour, cursor);
  }
}

}  // namespace

std::uint32_t directionSectorOf(Vector2 d) {
  // Adding half a step before the floor rounds to the nearest sixteenth of a turn: (1, 0) gives 8
  // and (0, 1) gives 12. (-1, 0) falls on either end of the range, depending on the sign of a zero
  // y.
  const float s = std::floor((std::atan2(d.y, d.x) + kPi) / (kPi / 8.0f) + 0.5f);
  return zodudCount(s, 16);
}

std::int32_t sectorTextureOf(const ZodudConfig& config, const ZodudBuildEdge& edge) {
  const std::uint32_t sector = directionSectorOf(edge.direction);
  // Returns -1 both for a sector without a slot and for an entry outside the texture list, so
  // callers may index m_textures with any result that is not negative.
  if (sector >= config.m_directionTextureIndices.size()) return -1;
  const std::int32_t entry = config.m_directionTextureIndices[sector];
  return entry >= 0 && std::size_t(entry) < config.m_textures.size() ? entry : -1;
}

bool sectorSwitchEdge(const ZodudConfig& config, const ZodudEdgeList& edges, std::uint32_t a,
                      std::uint32_t index, std::uint32_t previousIndex) {
  if (a >= edges.size() || index >= edges.size() || previousIndex >= edges.size()) return false;
  const std::int32_t t = sectorTextureOf(config, edges[index]);
  // No switch unless a run boundary lies at index itself; the lines below then ask for a second
  // one at a. If a is the edge after index, textures 1, 2, 1 give true, and 1, 2, 2 with soft
  // corners give false.
  if (t == sectorTextureOf(config, edges[previousIndex]) && !isSharp(edges[index])) return false;
  if (sectorTextureOf(config, edges[a]) != t) return true;
  return isSharp(edges[a]);
}

bool splitRunsBySector(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                       std::vector<ZodudEdgeRun>& runs) {
  runs.clear();
  const std::uint32_t n = builder.state().edgeCount;
  runs.reserve(n);
  const ZodudConfig* config = builder.config();
  if (config == nullptr || firstEdgeTextureEntry(*config) == -1) {
    // The run with texture -1 keeps all edges together for the collision step, while false stops
    // the drawing.
    runs.push_back({0, n, -1, 0, 1.0f});
    return false;
  }
  std::uint32_t i = sectorRunStart(builder, *config, edges);
  std::int32_t texture = sectorTextureOf(*config, edges[i]);
  std::uint32_t covered = 0;
  while (covered < n) {
    ZodudEdgeRun run{i, 1, texture, 0, 1.0f};
    std::uint32_t next = (i + 1) % n;
    // The count keeps a run from wrapping into edges already taken. Textures 1, 1, 2, 2, 2 with a
    // sharp corner at edge 4 give runs of two, two and one edge.
    while (covered + run.edgeCount < n) {
      const std::int32_t t = sectorTextureOf(*config, edges[next]);
      if (t != texture) {
        // Carried over to the next run; after a sharp corner within one texture it simply keeps
        // its value.
        texture = t;
        break;
      }
      if (isSharp(edges[next])) break;
      run.edgeCount += 1;
      next = (next + 1) % n;
    }
    runs.push_back(run);
    covered += run.edgeCount;
    i = next;
  }
  return true;
}

void emitCornerPiece(const ZodudBuilder& builder, std::vector<ZodudVertex>& vertices, ZodudIndexList& list,
                     bool previousTable, Vector2 pivot, Vector2 rimStart, Vector2 rimEnd, float angle,
                     std::uint32_t centreColour, std::uint32_t rimColour) {
  const ZodudBuildState& s = builder.state();
  const float density = s.settings.arcSubdivision;
  const std::uint32_t n = roundedSegmentCount(std::fabs(angle), density, 1.0f);
  // Smaller angles are classed as 30 degrees, because class 4 has only zeros in its tables. A
  // corner of 10 degrees would otherwise land there and draw a single texel.
  const float classAngle = std::fabs(angle) >= kSharpCorner ? angle : std::copysign(kSharpCorner, angle);
  // Rounds to eighths of a turn and counts down: 90 degrees gives 8 - 6 = 2 and -90 degrees gives
  // 8 - 2 = 6.
  const int h = 8 - int(zodudCount(std::floor((classAngle + kPi) * 4.0f / kPi + 0.5f), 8));
  const Vector2* row = previousTable ? kPreviousRunCorner[h] : kThisRunCorner[h];
  const float centreZ = angle > 0.0f ? s.bottomZ : s.topZ;
  const float rimZ = angle > 0.0f ? s.topZ : s.bottomZ;
  const std::uint16_t centre = std::uint16_t(vertices.size());
  vertices.push_back({pivot.x, pivot.y, centreZ, centreColour, row[0].x, row[0].y});
  vertices.push_back({rimStart.x, rimStart.y, rimZ, rimColour, row[1].x, row[1].y});
  // Opens the first triangle with two indices. Each loop step closes it with its new vertex and
  // opens the next one; the last push below closes the fan. Two segments give four vertices and
  // six indices.
  list.push_back(centre);
  list.push_back(std::uint16_t(centre + 1));
  // The angle's sign is dropped, and the points turn clockwise with y up. The rim ends must
  // therefore be passed in clockwise order.
  const float step = std::fabs(angle) / float(n);
  const float uvStep = kCornerSweep[h] / float(n);
  Vector2 point = rimStart;
  Vector2 uv = row[1];
  for (std::uint32_t k = 1; k < n; ++k) {
    const Vector2 d = point - pivot;
    point = {pivot.x + d.x * std::cos(step) + d.y * std::sin(step),
             pivot.y - d.x * std::sin(step) + d.y * std::cos(step)};
    const Vector2 du = uv - row[0];
    // UVs turn the opposite way to the points. In class 2 of the run after the corner, (0, 0.5)
    // turned by 90 degrees around (0.25, 0.5) ends at (0.25, 0.25), the row's rim end.
    uv = {row[0].x + du.x * std::cos(uvStep) - du.y * std::sin(uvStep),
          row[0].y + du.x * std::sin(uvStep) + du.y * std::cos(uvStep)};
    const std::uint16_t index = std::uint16_t(vertices.size());
    vertices.push_back({point.x, point.y, rimZ, rimColour, uv.x, uv.y});
    list.insert(list.end(), {index, centre, index});
  }
  // The index is taken before the push, so it names the vertex added next. That vertex uses rimEnd
  // itself, not a rotated point, so rounding leaves no gap to the strip.
  list.push_back(std::uint16_t(vertices.size()));
  vertices.push_back({rimEnd.x, rimEnd.y, rimZ, rimColour, row[2].x, row[2].y});
}

void buildMethod0(ZodudBuilder& builder) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr) return;
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  makeZodudEdgeList(builder, lists.edges);
  s.uvStep = 0.25f;
  s.cornerOverlapTolerance = 0.0f;
  solveZodudCorners(builder, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!splitRunsBySector(builder, lists.edges, lists.runs)) return;
  // A false result skips the drawing, but edges and runs stay in the lists for the collision step.
  if (!fitRunsUV(builder, lists.edges, lists.runs)) return;
  emitMethod0Runs(builder, *config);
}

void buildDirectionTextureFrieze(ZodudBuilder& builder) {
  ZodudBuildLists& lists = builder.lists();
  buildMethod0(builder);
  // Comes after the drawing, which needs the runs still split by texture and corner.
  mergeEdgeRuns(builder, lists.runs);
  sharedStripCollision(builder, lists.edges, lists.runs);
}

}  // namespace ORV
