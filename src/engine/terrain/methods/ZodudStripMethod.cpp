// Build method 1: the whole polyline as one continuous strip in the edge
// texture. A closed piece repeats a whole number of texture lengths around
// its loop; an open one fades to the entry's extremity alpha at its ends.
// Without an edge texture the fill entry's band is drawn instead. The strip
// waves when the configuration animates its vertices.

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudFill.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "engine/terrain/build/ZodudStrip.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

/// The cursor of a strip that starts at the build's UV origin with the piece's v range.
ZodudStripCursor originCursor(const ZodudBuilder& builder) {
  const ZodudBuildState& s = builder.state();
  ZodudStripCursor cursor;
  const float u = s.uvOrigin.x;
  const float v = s.uvOrigin.y;
  const float size = builder.zodud().getVSize();
  cursor.topUV = {u, s.uvFlip != 0 ? v + size : v};
  cursor.bottomUV = {u, s.uvFlip != 0 ? v : v + size};
  return cursor;
}

}  // namespace

void emitSingleRun(ZodudBuilder& builder, const ZodudStripColours& colours, std::uint32_t endTop,
                   std::uint32_t endBottom, ZodudStripCursor& cursor) {
  ZodudBuildLists& lists = builder.lists();
  const ZodudEdgeRun& run = lists.runs.front();
  const ZodudBuildState& s = builder.state();
  if (s.animated != 0) {
    const ZodudListSlot* slot = builder.findList(ZodudListKind::kAnimatedStrip, run.textureIndex);
    if (slot == nullptr || slot->list >= lists.animLists.size()) return;
    emitRunStripAnimated(builder, lists.edges, run, lists.animVertices, lists.animLists[slot->list],
                         colours.top, colours.colour, s.extrusionSign, endTop, endBottom, cursor);
  } else {
    const ZodudListSlot* slot = builder.findList(ZodudListKind::kStaticStrip, run.textureIndex);
    if (slot == nullptr || slot->list >= lists.staticLists.size()) return;
    emitRunStrip(builder, lists.edges, run, lists.staticVertices, lists.staticLists[slot->list], colours.top,
                 colours.colour, s.extrusionSign, endTop, endBottom, cursor);
  }
}

void buildMethod1(ZodudBuilder& builder) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr) return;
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  makeZodudEdgeList(builder, lists.edges);
  s.uvStep = 1.0f;
  solveZodudCorners(builder, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!addSingleRun(builder, lists.runs)) {
    emitFillBand(builder, lists.edges, lists.staticVertices, lists.staticLists);
    return;
  }
  ZodudEdgeRun& run = lists.runs.front();
  if (builder.isLoop()) {
    fitRunUV(builder, lists.edges, run);
  } else {
    computeRunTexturedLengths(builder, lists.edges, run);
    run.uvScale = s.uvStep / s.textureLength;
  }
  const ZodudStripColours colours =
      stripColours(builder.zodud(), config->m_textures[std::size_t(run.textureIndex)], false);
  ZodudStripCursor cursor = originCursor(builder);
  emitSingleRun(builder, colours, colours.mixed, colours.extremity, cursor);
}

void buildStripFrieze(ZodudBuilder& builder) {
  ZodudBuildLists& lists = builder.lists();
  buildMethod1(builder);
  sharedStripCollision(builder, lists.edges, lists.runs);
}

}  // namespace ORV
