// Build methods 2 and 6: the polyline as one strip in the upper half of the
// edge texture, shortened at both ends and finished with caps cut from the
// lower half that fade to the entry's extremity alpha. Method 2's caps cover a
// quarter of a texture repeat, method 6's half; both always build open strips.
// The strip and its caps wave when the configuration animates its vertices.

#include <algorithm>
#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "engine/terrain/build/ZodudStrip.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

/// A cap of a waving strip: its vertices take no wave of their own.
void emitQuadAnimated(const ZodudBuilder& builder, std::vector<ZodudAnimVertex>& vertices,
                      ZodudIndexList& list, const Vector2 points[4], const Vector2 uvs[4],
                      const std::uint32_t colours[4], bool diagonalHint) {
  // emitQuad writes static vertices only, so the quad is built in scratch lists where its indices
  // count from zero, and is then copied over. Each index is shifted by the number of waving
  // vertices already present: with 40 there, local index 2 becomes 42.
  std::vector<ZodudVertex> plain;
  ZodudIndexList indices;
  emitQuad(builder, plain, indices, points, uvs, colours, diagonalHint);
  const std::uint16_t first = std::uint16_t(vertices.size());
  for (const ZodudVertex& v : plain) {
    ZodudAnimVertex out;
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
    out.color = v.color;
    out.u = v.u;
    out.v = v.v;
    out.weight[0] = out.weight[1] = 0.0f;
    vertices.push_back(out);
  }
  for (std::uint16_t index : indices) list.push_back(std::uint16_t(first + index));
}

// Draws start cap, strip and end cap in that order, because the end cap begins at the u where the
// strip leaves the cursor. x is the cap's share of a texture repeat. There must be at least one
// run and one edge, which buildCappedStrip makes sure of.
void emitCappedStrip(ZodudBuilder& builder, const ZodudConfig& config, float x) {
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  const ZodudEdgeRun& run = lists.runs.front();
  const ZodudEdgeList& edges = lists.edges;
  const bool animated = s.animated != 0;
  const ZodudListSlot* slot = builder.findList(
      animated ? ZodudListKind::kAnimatedStrip : ZodudListKind::kStaticStrip, run.textureIndex);
  if (slot == nullptr) return;
  // The slot index belongs to the list family it was looked up in, so the bound is tested against
  // that same family.
  if (animated ? slot->list >= lists.animLists.size() : slot->list >= lists.staticLists.size()) return;
  const ZodudStripColours c =
      stripColours(builder.zodud(), config.m_textures[std::size_t(run.textureIndex)], false);
  const float u0 = runUVStart(builder);
  const float sign = s.extrusionSign * x;
  const bool flip = s.uvFlip != 0;
  // The caps' v at the bottom (l) and at the top (m): 1 and 0.5 unflipped, 0.5 and 1 flipped.
  // Either way the caps stay within 0.5 to 1 and the strip's rows within 0 to 0.5.
  const float l = flip ? 0.5f : 1.0f;
  const float m = flip ? 1.0f : 0.5f;
  const ZodudBuildEdge& first = edges.front();
  const ZodudBuildEdge& last = edges[s.edgeCount - 1];
  const bool collapsed = s.edgeCount == 1 && first.collapsed != 0;
  // A lone collapsed edge takes the mean of its two heights, so that both caps meet at one size:
  // heights 2 and 4 give 3.
  const float h = collapsed ? (first.startHeight + first.endHeight) * 0.5f : first.startHeight;
  const float offset = s.settings.edgeOffset;
  auto quad = [&](const Vector2 points[4], const Vector2 uvs[4], const std::uint32_t colours[4], bool hint) {
    if (animated) {
      emitQuadAnimated(builder, lists.animVertices, lists.animLists[slot->list], points, uvs, colours, hint);
    } else {
      emitQuad(builder, lists.staticVertices, lists.staticLists[slot->list], points, uvs, colours, hint);
    }
  };

  Vector2 points[4];
  std::uint32_t colours[4];
  // The length grows with the height so that the texture keeps its proportions. With textureLength
  // 4 and x 0.25, a height equal to the width gives a cap of length 1, half that height one of
  // 0.5.
  startCapQuadPoints(first, points, collapsed, offset, h, s.textureLength * x * first.startHeight / s.width);
  startCapQuadColours(colours, c.colour, c.top, c.extremity, c.mixed);
  const Vector2 startUVs[4] = {{u0 - sign, l}, {u0 - sign, m}, {u0, l}, {u0, m}};
  quad(points, startUVs, colours, true);

  ZodudStripCursor cursor;
  cursor.topUV = {u0, flip ? 0.5f : 0.0f};
  cursor.bottomUV = {u0, flip ? 0.0f : 0.5f};
  if (animated) {
    emitRunStripAnimated(builder, edges, run, lists.animVertices, lists.animLists[slot->list], c.top,
                         c.colour, s.extrusionSign, c.top, c.colour, cursor);
  } else {
    emitRunStrip(builder, edges, run, lists.staticVertices, lists.staticLists[slot->list], c.top, c.colour,
                 s.extrusionSign, c.top, c.colour, cursor);
  }

  // Read only after the strip is emitted, since the emission moves the cursor along; the end cap
  // continues the texture from here.
  const float a = cursor.bottomUV.x;
  endCapQuadPoints(last, points, collapsed, offset, collapsed ? h : last.endHeight,
                   s.textureLength * x * last.endHeight / s.width);
  endCapQuadColours(colours, c.colour, c.top, c.extremity, c.mixed);
  const Vector2 endUVs[4] = {{a, l}, {a, m}, {a + sign, l}, {a + sign, m}};
  quad(points, endUVs, colours, false);
}

}  // namespace

// The order is outer bottom, outer top, inner bottom, inner top. The colours and UVs of a cap use
// the same order, so the three must change together.
void startCapQuadPoints(const ZodudBuildEdge& e, Vector2 q[4], bool fromPoint, float offset, float h,
                        float length) {
  q[0] = e.startBottom - e.direction * length;
  q[1] = e.startTop - e.direction * length;
  if (fromPoint) {
    // The polyline point lies offset * h above the bottom: with offset 0.25 and h 4 the bottom is
    // 1 below the point along the normal and the top 3 above it.
    q[2] = e.start - e.normal * (offset * h);
    q[3] = q[2] + e.normal * h;
  } else {
    q[2] = e.startBottom;
    q[3] = e.startTop;
  }
}

void endCapQuadPoints(const ZodudBuildEdge& e, Vector2 q[4], bool fromPoint, float offset, float h,
                      float length) {
  if (fromPoint) {
    // The same formula as the inner side of the start cap; given the same h, the two caps share
    // this side exactly.
    q[0] = e.start - e.normal * (offset * h);
    q[1] = q[0] + e.normal * h;
    q[2] = e.start + e.direction * length - e.normal * (offset * e.endHeight);
    q[3] = q[2] + e.normal * e.endHeight;
  } else {
    q[0] = e.endBottom;
    q[1] = e.endTop;
    q[2] = e.endBottom + e.direction * length;
    q[3] = e.endTop + e.direction * length;
  }
}

void startCapQuadColours(std::uint32_t out[4], std::uint32_t colour, std::uint32_t top,
                         std::uint32_t extremity, std::uint32_t mixed) {
  out[0] = extremity;
  out[1] = mixed;
  out[2] = colour;
  out[3] = top;
}

void endCapQuadColours(std::uint32_t out[4], std::uint32_t colour, std::uint32_t top, std::uint32_t extremity,
                       std::uint32_t mixed) {
  out[0] = colour;
  out[1] = top;
  out[2] = extremity;
  out[3] = mixed;
}

// x is a length, scaled at each end by that end's size. Must run before the corners are solved,
// because the caps attach to the solved end points.
void trimStripEnds(const ZodudBuilder& builder, ZodudEdgeList& edges, float x) {
  const std::uint32_t n = builder.state().edgeCount;
  if (n == 0 || edges.empty()) return;
  ZodudBuildEdge& first = edges.front();
  const float length = first.length();
  const float t = first.startScale * x;
  float along = 0.0f;
  // A single edge gives up at most just under half its length here, leaving the rest for its other
  // end. With length 2 and t 1.5 the start moves by 0.999.
  if (n == 1 && t > 0.5f * length + 0.001f) {
    along = 0.5f * length - 0.001f;
  } else if (length > t + 0.001f) {
    along = t;
  } else {
    along = length - 0.001f;
  }
  moveEdgeStart(first, first.start + first.direction * along);
  ZodudBuildEdge& last = edges[n - 1];
  const float end = last.endHeight / builder.state().width * x;
  // An edge too short for the cap keeps a length of 0.001 instead of vanishing or reversing, so
  // its direction stays usable.
  const Vector2 shortened =
      last.length() > end + 0.001f ? last.vector - last.direction * end : last.direction * 0.001f;
  setEdgeVector(last, shortened.x, shortened.y);
}

void buildCappedStrip(ZodudBuilder& builder) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr) return;
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  const bool quarter = builder.method() == ZodudBuildMethod::CappedStrip;
  const float fraction = quarter ? 0.25f : 0.5f;
  makeZodudEdgeList(builder, lists.edges);
  // Twice the cap fraction, which is the u both caps take together: 0.25 + 0.25 = 0.5 for method
  // 2.
  s.uvStep = quarter ? 0.5f : 1.0f;
  // The same product of textureLength and fraction sets the cap lengths in emitCappedStrip, so the
  // end cap fills the length trimmed there.
  trimStripEnds(builder, lists.edges, s.textureLength * fraction);
  solveZodudCorners(builder, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!addSingleRun(builder, lists.runs)) return;
  fitRunUV(builder, lists.edges, lists.runs.front());
  emitCappedStrip(builder, *config, fraction);
}

void buildCappedStripFrieze(ZodudBuilder& builder) {
  ZodudBuildLists& lists = builder.lists();
  // May return early with no strip drawn; the collision step still runs on whatever edges and runs
  // the lists then hold.
  buildCappedStrip(builder);
  sharedStripCollision(builder, lists.edges, lists.runs);
}

}  // namespace ORV
