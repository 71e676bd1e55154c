// Build method 9: the scattered overlay. Instead of a strip, cells of the
// edge texture's UV atlas are laid along every edge as separate quads of
// random length, place across the band, mirroring and cell (leaves, stones,
// tufts). Each edge seeds its own generator from its geometry, so the same
// piece always gets the same overlay. The quads' top vertices follow one of
// eight animated points, so the pieces sway with the vertex animation; without
// a vertex animation there is no overlay. No collision.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudMeshEmission.h"
#include "engine/terrain/build/ZodudStrip.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

// Returns null when the texture is unset or the resource is of another type; the type check is
// what makes the downcast valid.
const UVAtlas* atlasOf(const ZodudTextureConfig& entry) {
  if (!entry.m_texture.isValid()) return nullptr;
  const Resource* resource = entry.m_texture.get();
  if (resource == nullptr || resource->getType() != ResourceType::kTexture) return nullptr;
  return static_cast<const Texture*>(resource)->getAtlas();
}

}  // namespace

// One step of a linear congruential generator, where unsigned overflow supplies the modulo 2^32.
// Changing either constant changes every overlay.
std::uint32_t overlayRandomStep(std::uint32_t x) { return x * 1664525u + 1013904223u; }

float overlayRandomUnit(std::uint32_t x) {
  const std::uint32_t bits = 0x3F800000u | (x >> 9);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f - 1.0f;
}

// Clears both lists before any check, so a false return leaves them empty. buildOverlayFrieze
// counts on this, as it ignores the result and passes the lists on.
bool buildOverlay(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudOverlayVertex>& vertices,
                  std::vector<std::uint16_t>& indices) {
  vertices.clear();
  indices.clear();
  const ZodudConfig* config = builder.config();
  ZodudBuildState& s = builder.state();
  if (config == nullptr || s.animated == 0) return false;
  const std::int32_t entryIndex = firstEdgeTextureEntry(*config);
  if (entryIndex < 0) return false;
  const ZodudTextureConfig& entry = config->m_textures[std::size_t(entryIndex)];
  if (entry.m_texturePath.isEmpty()) return false;
  makeZodudEdgeList(builder, edges);
  solveZodudCorners(builder, edges, true);
  if (s.edgeCount == 0) return false;
  const UVAtlas* atlas = atlasOf(entry);
  if (atlas == nullptr || atlas->getCellCount() == 0) return false;
  scatterOverlayCells(builder, edges, *atlas, vertices, indices);
  return !vertices.empty();
}

// Lays quads along each visible edge until the next one would pass the edge's end. The random
// values are drawn in a fixed order, so adding, removing or reordering a draw changes every quad
// after it. The edges must already have their corners solved.
void scatterOverlayCells(const ZodudBuilder& builder, const ZodudEdgeList& edges, const UVAtlas& atlasRef,
                         std::vector<ZodudOverlayVertex>& vertices, std::vector<std::uint16_t>& indices) {
  const UVAtlas* atlas = &atlasRef;
  const Zodud& zodud = builder.zodud();
  const ZodudConfig* config = builder.config();
  const ZodudBuildState& s = builder.state();
  if (config == nullptr || atlas->getCellCount() == 0) return;
  const std::int32_t entryIndex = firstEdgeTextureEntry(*config);
  if (entryIndex < 0) return;
  const ZodudTextureConfig& entry = config->m_textures[std::size_t(entryIndex)];
  float size = config->m_overlayScale;
  // The object's scale counts as the mean of x and y: a scale of (2, 4) multiplies the size by 3.
  if (config->m_useObjectScale != 0) size *= (zodud.getScale().x + zodud.getScale().y) * 0.5f;
  // Full density gives a jitter of 0, so quads start at the edge's beginning and advance by
  // exactly half a length. Lower densities allow wider random gaps.
  const float jitter = 1.0f - std::clamp(config->m_overlayDensity, 0.0f, 1.0f);
  const float width = s.width;
  const std::uint32_t n = std::uint32_t(atlas->getCellCount());
  const ZodudStripColours colours = entryColours(entry);
  std::uint32_t flag = 0;
  for (std::uint32_t i = 0; i < s.edgeCount; ++i) {
    const ZodudBuildEdge& e = edges[i];
    if (e.collapsed != 0 || builder.isHole(e)) continue;
    // The seed comes from this edge alone, so changes to other edges do not disturb its overlay
    // unless they alter its start or visible length.
    const std::uint32_t seed = zodudCount(std::fabs(e.startBottom.x) * e.visibleLength, 0xFFFFFFFFu);
    std::uint32_t r0 = seed;
    std::uint32_t cell = 0;
    // With a single cell no number is drawn, so the rest of the sequence starts from the seed
    // itself.
    if (n != 1) {
      r0 = overlayRandomStep(seed);
      cell = r0 % n;
    }
    UVRect rect = atlas->getUV(std::int32_t(cell));
    float uw = rect.right - rect.left;
    float vh = rect.bottom - rect.top;
    float length = size * uw;
    const std::uint32_t r1 = overlayRandomStep(r0);
    // Moves u by a whole number of cell widths, from 0 to 100. With a width of 0.25 and a
    // remainder of 6, the shift is 1.5.
    float shift = float(r1 % 101u) * uw;
    const std::uint32_t r2 = overlayRandomStep(r1);
    std::uint32_t mirror = r2;
    const std::uint32_t r3 = overlayRandomStep(r2);
    // The fractional part of ten times the random value places the quad across the band: 0.37
    // gives 3.7, so 0.7 of the width.
    float across = width * std::fmod(10.0f * overlayRandomUnit(r3), 1.0f);
    const std::uint32_t r4 = overlayRandomStep(r3);
    const float spacing = jitter * overlayRandomUnit(r4);
    float pos = 2.0f * spacing;
    std::uint32_t r = r4;
    // Tests the first quad, since the do loop checks its condition after drawing. The vertex limit
    // keeps indices within 16 bits: with 65532 vertices present, four more would make 65536, so
    // nothing is added.
    if (length + 2.0f * spacing > e.visibleLength || vertices.size() + 4 > 0xFFFFu) continue;
    do {
      const float height = size * vh;
      // The corners are bottom and top at the start, then bottom and top at the end; the UVs and
      // colours below use the same order.
      const Vector2 a = e.startBottom + e.direction * pos + e.normal * across;
      const Vector2 b = a + e.normal * height;
      const Vector2 c = a + e.direction * length;
      const Vector2 d = c + e.normal * height;
      const float ua = rect.left + shift;
      const float ub = rect.right + shift;
      const bool mirrored = overlayRandomUnit(mirror) > 0.5f;
      const float startU = mirrored ? ua : ub;
      const float endU = mirrored ? ub : ua;
      const Vector2 points[4] = {a, b, c, d};
      const Vector2 uvs[4] = {
          {startU, rect.bottom}, {startU, rect.top}, {endU, rect.bottom}, {endU, rect.top}};
      const std::uint32_t quadColours[4] = {colours.colour, colours.top, colours.colour, colours.top};
      // Passes 1 to 8 in turn, and the count carries on from one edge to the next instead of
      // restarting. The range matches the eight animated points filled by buildOverlayWaves.
      flag += 1;
      addOverlayQuad(vertices, indices, points, uvs, quadColours, flag);
      flag %= 8;
      const std::uint32_t ra = overlayRandomStep(r);
      // Advances by at least half of the quad just drawn, so neighbours may overlap by up to half.
      // With a length of 4, a jitter of 0.5 and a random value of 0.8, the choice is between 2 and
      // 0.8, and 2 wins.
      pos += std::max(length * 0.5f, 2.0f * jitter * overlayRandomUnit(ra));
      const std::uint32_t rb = overlayRandomStep(ra);
      rect = atlas->getUV(std::int32_t((rb % 1001u) % n));
      uw = rect.right - rect.left;
      vh = rect.bottom - rect.top;
      const std::uint32_t rc = overlayRandomStep(rb);
      // Later quads vary from 0.8 to just under 1.2 times their cell's length, so 10 becomes 8 to
      // 12. The first quad of an edge keeps the plain length.
      length = size * uw * (0.8f + 0.4f * overlayRandomUnit(rc));
      const std::uint32_t rd = overlayRandomStep(rc);
      shift = float(rd % 101u) * uw;
      const std::uint32_t re = overlayRandomStep(rd);
      mirror = re;
      const std::uint32_t rf = overlayRandomStep(re);
      across = width * std::fmod(10.0f * overlayRandomUnit(rf), 1.0f);
      r = rf;
    } while (pos + length <= e.visibleLength && vertices.size() + 4 <= 0xFFFFu);
  }
}

// Fills the eight points that the quads' top vertices follow, so the overlay mesh must exist
// first. Each point uses the current phases before they are stepped: with a step of 0.5, point 3
// is 1.5 past the start. The phases live in the build state and end eight steps further on.
void buildOverlayWaves(ZodudBuilder& builder, const ZodudVertexAnimConfig& anim) {
  ZodudOverlayMesh* mesh = builder.zodud().overlayMesh();
  if (mesh == nullptr) return;
  ZodudOverlayMesh& overlay = *mesh;
  ZodudBuildState& s = builder.state();
  overlay.waveBase = {std::cos(anim.m_direction), std::sin(anim.m_direction)};
  for (int k = 0; k < 8; ++k) {
    overlay.basePoints[k] = {std::cos(s.wavePhase.x), std::sin(s.wavePhase.y)};
    overlay.offsets[k] = {std::cos(s.secondWaveAngle), std::sin(s.secondWaveAngle)};
    s.wavePhase += anim.m_oscillatorStep;
    s.secondWaveAngle += anim.m_oscillatorStep3;
  }
}

void buildOverlayFrieze(ZodudBuilder& builder) {
  std::vector<ZodudOverlayVertex> vertices;
  std::vector<std::uint16_t> indices;
  buildOverlay(builder, builder.lists().edges, vertices, indices);
  resizeCollisionPolylines(builder.zodud(), 0);
  buildZodudOverlayMesh(builder, vertices, indices);
  buildOverlayWaves(builder, builder.config()->m_vertexAnim);
}

}  // namespace ORV
