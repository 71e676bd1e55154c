/*
 * Builds the textured inside of a terrain piece and the fill-only band along its edges.
 * buildZodudFill is the way in for the inside: makeFillOutline gathers points from the edge bands
 * run by run, and triangulateFill cleans them, cuts them into triangles and appends the result to
 * the caller's vertices and fill index list. emitFillBand draws quads through the same texture
 * mapping. It also changes shared state, namely the fillOffsetsZero setting and the edges' end
 * points, so it has to run before buildZodudFill if the outline is to follow the band's bottom
 * line.
 */
#include "engine/terrain/build/ZodudFill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathHelpers.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudStrip.h"

namespace ORV {

namespace {

// Index of the run's last edge. A run may pass the end of the edge array, hence the modulo: with 8
// edges, a run of 3 from edge 6 ends at (6 + 3 - 1) % 8 = 0. With no edges the modulo would divide
// by zero, so firstEdge is returned as it is.
std::uint32_t lastEdgeOf(const ZodudBuilder& builder, const ZodudEdgeRun& run) {
  const std::uint32_t n = builder.state().edgeCount;
  return n == 0 ? run.firstEdge : (run.firstEdge + run.edgeCount - 1) % n;
}

/// The configuration's own fill line offset as this build reads it.
float ownFillLineOffset(const ZodudBuilder& builder) {
  return builder.settings().fillOffsetsZero != 0 ? 0.0f : builder.config()->m_fillLineOffset;
}

}  // namespace

// The result is a fraction across the edge band, 0 at its bottom line and 1 at its top line. The
// zero switch is tested first, so once emitFillBand has set it, the offsets of the texture entries
// no longer count either.
float fillLineOffset(const ZodudBuilder& builder, std::int32_t textureIndex) {
  if (builder.settings().fillOffsetsZero != 0) return 0.0f;
  const ZodudConfig& config = *builder.config();
  float f = config.m_fillLineOffset;
  if (textureIndex >= 0 && std::size_t(textureIndex) < config.m_textures.size())
    f = config.m_textures[std::size_t(textureIndex)].m_fillOffset;
  return std::clamp(f, 0.0f, 1.0f);
}

ZodudFillUvTransform fillUvTransform(const Zodud& zodud, const ZodudConfig& config) {
  ZodudFillUvTransform t;
  t.cosA = std::cos(config.m_fillUvAngle);
  t.sinA = std::sin(config.m_fillUvAngle);
  float su = config.m_fillUvScale.x;
  float sv = config.m_fillUvScale.y;
  // fabs keeps a mirrored piece from flipping the texture: an object scale of -2 counts as 2.
  if (config.m_useObjectScale != 0) {
    su *= std::fabs(zodud.getScale().x);
    sv *= std::fabs(zodud.getScale().y);
  }
  // Stored inverted so that fillUv only has to multiply. A scale of 0 gives 0 rather than an
  // infinite factor, and that texture axis then stays at one coordinate.
  t.iu = su != 0.0f ? 1.0f / su : 0.0f;
  t.iv = sv != 0.0f ? 1.0f / sv : 0.0f;
  return t;
}

// Rotates the world position, then shifts and scales it; a piece that asked for local space keeps
// its own coordinates. v runs against y: with angle 0, scale 2 on both axes and no offset, the
// point (4, 6) gives e = 4 and f = -6, so the result is (2, -3).
Vector2 fillUv(const Zodud& zodud, const ZodudFillUvTransform& t, Vector2 p) {
  if (!zodud.isLocalSpaceRequested()) p += zodud.getCurrentPos().xy();
  const float e = p.x * t.cosA - p.y * t.sinA;
  const float f = -p.x * t.sinA - p.y * t.cosA;
  const Vector2 offset = zodud.getFillUvOffset();
  return {t.iu * (offset.x + e), t.iv * (f - offset.y)};
}

void makeFillOutline(const ZodudBuilder& builder, ZodudPointList& outline, const ZodudEdgeList& edges,
                     const std::vector<ZodudEdgeRun>& runs) {
  const ZodudConfig& config = *builder.config();
  const std::uint32_t count = builder.state().edgeCount;
  if (runs.empty() || count == 0) return;
  const float density = builder.settings().fillArcSubdivision;
  outline.reserve(config.m_fillUseArcs != 0 ? count * (zodudCount(density, 10) + 2) : count * 3 + 3);
  ZodudOutlineContext ctx{builder, edges, ZodudBreakKind::Holes, outline};
  const ZodudEdgeRun* previous = nullptr;
  // On an open piece previous is still null at the first run, and the join functions return before
  // they read this value.
  float previousOffset = -1.0f;
  if (builder.isLoop()) {
    // On a loop the last run comes before the first one, so the first join below makes the closing
    // corner.
    previous = &runs.back();
    previousOffset = fillLineOffset(builder, runs.back().textureIndex);
  } else {
    // An open piece gets its closing side up front: the end of the last edge, then the start of
    // the first edge, from where the runs carry on. If the edge is a hole, the polyline point
    // itself is used instead of a point on the band.
    const ZodudBuildEdge& last = edges[lastEdgeOf(builder, runs.back())];
    const float lastOffset = fillLineOffset(builder, runs.back().textureIndex);
    const std::vector<PolyLineEdge>& points = builder.zodud().pointList().m_edges;
    if (builder.isHole(last) && last.pointIndex + 1 < points.size()) {
      outline.push_back(points[last.pointIndex + 1].m_pos);
    } else {
      outline.push_back(bandPointAtEnd(last, lastOffset));
    }
    const ZodudBuildEdge& first = edges[runs.front().firstEdge % count];
    const float firstOffset = fillLineOffset(builder, runs.front().textureIndex);
    if (builder.isHole(first) && first.pointIndex < points.size()) {
      outline.push_back(points[first.pointIndex].m_pos);
    } else {
      outline.push_back(bandPointAtStart(first, firstOffset));
    }
  }
  // The join makes the corner in front of the run, the second call the corners inside it, so no
  // corner is traced twice. Mind the argument order: the curved join takes the previous offset
  // first, the straight join takes it last.
  for (const ZodudEdgeRun& run : runs) {
    const float g = fillLineOffset(builder, run.textureIndex);
    if (config.m_fillUseArcs != 0) {
      collisionJoinCurved(ctx, previous, run, previousOffset, g, density);
      collisionRunPoints(ctx, run, 0, 0, g, density);
    } else {
      collisionJoinStraight(ctx, previous, run, g, previousOffset);
      collisionRunPointsMitred(ctx, run, 0, 0, g);
    }
    previous = &run;
    previousOffset = g;
  }
}

void cleanFillOutline(const ZodudBuilder& builder, const ZodudPointList& outline, ZodudPointList& cleaned) {
  cleaned.clear();
  cleaned.reserve(outline.size());
  // Decided by the configuration's own offset, not by the offsets of the entries the runs use.
  const bool mergeCollinear = ownFillLineOffset(builder) != 0.0f;
  for (const Vector2& p : outline) {
    // Squared distances are compared, so 1e-4 stands for a distance of 0.01.
    if (!cleaned.empty() && (p - cleaned.back()).lengthSquared() < 1e-4f) continue;
    if (cleaned.size() >= 2 && mergeCollinear) {
      const Vector2 before = cleaned[cleaned.size() - 2];
      const Vector2 line = p - before;
      const float length = line.length();
      const Vector2 normal = length > 1e-5f ? Vector2{-line.y, line.x} / length : Vector2();
      // If the last kept point lies within 0.01 of the line from the point before it to p, p
      // replaces it. For (0, 0), (5, 0.005), (10, 0) the middle point is 0.005 off the line, so
      // (0, 0) and (10, 0) remain.
      if (std::fabs((cleaned.back() - before).dot(normal)) <= 0.01f) {
        cleaned.back() = p;
        continue;
      }
    }
    cleaned.push_back(p);
  }
  // the outline is closed: a last point on the first one adds nothing
  while (cleaned.size() > 1 && (cleaned.back() - cleaned.front()).lengthSquared() < 1e-4f) cleaned.pop_back();
}

// The fill texture index must be valid here; buildZodudFill checks it. The returns of false all
// come before the first append, so a failed fill leaves vertices and list as they were.
bool triangulateFill(const ZodudBuilder& builder, const ZodudPointList& outline,
                     std::vector<ZodudVertex>& vertices, ZodudIndexList& list) {
  const Zodud& zodud = builder.zodud();
  const ZodudConfig& config = *builder.config();
  ZodudPointList cleaned;
  cleanFillOutline(builder, outline, cleaned);
  const std::size_t n = cleaned.size();
  if (n <= 2 || n > kTriangulateMaxPoints) return false;
  // A simple polygon of n points splits into n - 2 triangles, so a square needs room for 2 * 3 = 6
  // indices.
  std::vector<std::uint16_t> triangles((n - 2) * 3);
  const std::uint32_t count = triangulatePolygon(cleaned.data(), std::uint32_t(n), triangles.data());
  if (count == 0) return false;
  const std::size_t base = vertices.size();
  // Keeps base + triangles[i] within 16 bits when the indices are narrowed below.
  if (base + n > kMaxMeshVertices) return false;
  const std::uint32_t colour = config.m_textures[std::size_t(config.m_fillTextureIndex)].m_color;
  const ZodudFillUvTransform transform = fillUvTransform(zodud, config);
  // Asks for twice the present size plus n, so that repeated appends do not reallocate each time.
  if (vertices.capacity() < base + n) vertices.reserve(2 * base + n);
  for (const Vector2& p : cleaned) {
    const Vector2 uv = fillUv(zodud, transform, p);
    vertices.push_back({p.x, p.y, 0.0f, colour, uv.x, uv.y});
  }
  list.reserve(list.size() + 3 * count);
  for (std::uint32_t i = 0; i < 3 * count; ++i) list.push_back(std::uint16_t(base + triangles[i]));
  return true;
}

bool buildZodudFill(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                    const std::vector<ZodudEdgeRun>& runs, std::vector<ZodudVertex>& vertices,
                    std::vector<ZodudIndexList>& lists) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr || config->m_fillTextureIndex < 0 ||
      std::size_t(config->m_fillTextureIndex) >= config->m_textures.size() || runs.empty())
    return false;
  const ZodudListSlot* slot = builder.findList(ZodudListKind::kFill, config->m_fillTextureIndex);
  if (slot == nullptr || slot->list >= lists.size()) return false;
  ZodudPointList outline;
  makeFillOutline(builder, outline, edges, runs);
  return triangulateFill(builder, outline, vertices, lists[slot->list]);
}

void emitFillBand(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudVertex>& vertices,
                  std::vector<ZodudIndexList>& lists, float solidShare) {
  const Zodud& zodud = builder.zodud();
  const ZodudConfig* config = builder.config();
  const std::uint32_t count = builder.state().edgeCount;
  if (config == nullptr || config->m_fillTextureIndex < 0 ||
      std::size_t(config->m_fillTextureIndex) >= config->m_textures.size() || count == 0)
    return;
  // the band's own fill outline runs along its bottom line, for this build only
  builder.state().settings.fillOffsetsZero = 1;
  const ZodudStripColours colours = entryColours(config->m_textures[std::size_t(config->m_fillTextureIndex)]);
  // Only the top byte, the alpha, is cleared. The colour channels stay, so the band fades out
  // without changing its hue.
  const std::uint32_t clearTop = colours.top & 0x00FFFFFFu;
  const std::uint32_t quadColours[4] = {colours.colour, clearTop, colours.colour, clearTop};
  const std::uint32_t solidColours[4] = {colours.colour, colours.colour, colours.colour, colours.colour};
  const float solid = std::clamp(solidShare, 0.0f, 1.0f);
  const ZodudListSlot* slot = builder.findList(ZodudListKind::kFill, config->m_fillTextureIndex);
  // fillOffsetsZero is already set at this point, so a missing list skips the drawing but not the
  // change of the offsets.
  if (slot == nullptr || slot->list >= lists.size()) return;
  ZodudIndexList& list = lists[slot->list];
  const ZodudFillUvTransform transform = fillUvTransform(zodud, *config);
  for (std::uint32_t i = 0; i < count; ++i) {
    const ZodudBuildEdge& e = edges[i];
    // Corner order is start bottom, start top, end bottom, end top. The end is taken from the next
    // edge's corner where there is one, so neighbouring quads meet without a gap; only the last
    // edge of an open piece keeps its own end.
    Vector2 points[4] = {e.bottomCorner, e.topCorner, e.endBottom, e.endTop};
    if (i + 1 < count) {
      points[2] = edges[i + 1].bottomCorner;
      points[3] = edges[i + 1].topCorner;
    } else if (zodud.isLoop()) {
      points[2] = edges[0].bottomCorner;
      points[3] = edges[0].topCorner;
    }
    // With a share of 0.25, a band from height 0 to 10 is solid up to 2.5 and fades from 2.5 to
    // 10. The fading quad then starts on the same two points where the solid one ends.
    if (solid > 0.0f) {
      // solid from the bottom line up to the share's line, fading only above it
      const Vector2 start = points[0] + (points[1] - points[0]) * solid;
      const Vector2 end = points[2] + (points[3] - points[2]) * solid;
      const Vector2 below[4] = {points[0], start, points[2], end};
      Vector2 uvs[4];
      for (int k = 0; k < 4; ++k) uvs[k] = fillUv(zodud, transform, below[k]);
      emitQuad(builder, vertices, list, below, uvs, solidColours, false);
      points[0] = start;
      points[2] = end;
    }
    Vector2 uvs[4];
    for (int k = 0; k < 4; ++k) uvs[k] = fillUv(zodud, transform, points[k]);
    emitQuad(builder, vertices, list, points, uvs, quadColours, false);
  }
  // Writes the shared corners back as the edges' start and end points, so that later steps see the
  // band as it was drawn. On an open piece the end of the last edge is left alone.
  for (std::uint32_t i = 0; i < count; ++i) {
    ZodudBuildEdge& e = edges[i];
    e.startBottom = e.bottomCorner;
    e.startTop = e.topCorner;
    if (i > 0 || zodud.isLoop()) {
      ZodudBuildEdge& before = edges[builder.previousEdge(i)];
      before.endBottom = e.bottomCorner;
      before.endTop = e.topCorner;
    }
  }
}

}  // namespace ORV
