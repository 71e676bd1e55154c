// Build method 8: one picture (the edge texture, or one cell of its atlas)
// stretched once along the whole polyline. The band's width follows the
// polyline's length so the picture keeps its aspect, unless the configuration
// says otherwise; the strip is lengthened again to the polyline's ends. No
// collision.

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "engine/terrain/build/ZodudStrip.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

// Settles the picture's UV rectangle and the band width first, because the edge list and corners
// are built from that state. It then lengthens the ends and scales the UVs so that the picture
// fits exactly once.
void buildMethod8(ZodudBuilder& builder) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr || config->m_textures.empty()) return;
  Zodud& zodud = builder.zodud();
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  Vector2 topUV{0.0f, 0.0f};
  Vector2 bottomUV{0.0f, 1.0f};
  bool usesAtlas = false;
  float cellHeight = 0.0f;
  // the picture: the edge texture, or one cell of its atlas
  s.uvStep = 1.0f;
  const std::int32_t entry = firstEdgeTextureEntry(*config);
  if (entry == -1) return;
  const ZodudTextureConfig& texture = config->m_textures[std::size_t(entry)];
  if (texture.m_texturePath.isEmpty() || !texture.m_texture.isValid()) return;
  if (texture.m_texture.get()->getType() == ResourceType::kTexture) {
    const UVAtlas* atlas = static_cast<const Texture*>(texture.m_texture.get())->getAtlas();
    if (atlas != nullptr && atlas->getCellCount() > 0) {
      usesAtlas = true;
      // A cell number past the end falls back to the last cell and is stored back in the piece:
      // cell 7 of a 4-cell atlas becomes 3.
      const std::uint32_t atlasCell =
          std::min<std::uint32_t>(zodud.getAtlasCell(), std::uint32_t(atlas->getCellCount() - 1));
      zodud.setAtlasCell(atlasCell);
      const UVRect cell = atlas->getUV(std::int32_t(atlasCell));
      s.uvStep = std::fabs(cell.right - cell.left);
      topUV = {cell.left, cell.top};
      bottomUV = {cell.left, cell.bottom};
      cellHeight = std::fabs(cell.top - cell.bottom);
    }
  }
  // the band width that keeps the picture's aspect over the polyline
  float length = 0.0f;
  // Stays 0 when the width is not adapted, which also switches off the lengthening of the ends
  // below.
  const std::vector<PolyLineEdge>& points = zodud.pointList().m_edges;
  if (config->m_scaleHeightWithLength != 0 && s.uvStep > 0.0f && points.size() >= 2) {
    float ratio = s.width / s.textureLength;
    // A cell has its own aspect, so the ratio is corrected by the cell's height over its width. A
    // width of 1 and a texture length of 2 give 0.5; a cell 0.5 high and 0.25 wide makes that 1,
    // so a polyline 6 long gets a band 6 wide.
    if (usesAtlas) ratio = ratio * cellHeight / s.uvStep;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      length += (points[i + 1].m_pos - points[i].m_pos).length();
    // The lower bound keeps the inverse width finite when all points coincide.
    s.width = std::max(ratio * length, 0.01f);
    s.inverseWidth = 1.0f / s.width;
  }
  makeZodudEdgeList(builder, lists.edges);
  solveZodudCorners(builder, lists.edges, true);
  if (s.edgeCount == 0) return;
  // the strip reaches the polyline's ends again
  if (length != 0.0f) {
    float visible = 0.0f;
    for (std::uint32_t i = 0; i < s.edgeCount; ++i) visible += lists.edges[i].visibleLength;
    // Solving the corners can leave the visible edges shorter than the polyline, and each end gets
    // half the difference. For a length of 10 with 8 visible, both ends grow by 1. With a single
    // edge, first and last are the same one and it receives both extensions.
    const float x = (length - visible) * 0.5f;
    if (x > 1e-5f) {
      ZodudBuildEdge& first = lists.edges.front();
      const Vector2 back = first.direction * x;
      first.start -= back;
      first.startBottom -= back;
      first.startTop -= back;
      first.bottomCorner = first.startBottom;
      first.topCorner = first.startTop;
      first.vector += back;
      first.visibleLength += x;
      // An end edge that had collapsed has length again, so it must count as drawn.
      first.collapsed = 0;
      ZodudBuildEdge& last = lists.edges[s.edgeCount - 1];
      const Vector2 ahead = last.direction * x;
      last.vector += ahead;
      last.visibleLength += x;
      last.endBottom += ahead;
      last.endTop += ahead;
      last.collapsed = 0;
    }
  }
  if (!addSingleRun(builder, lists.runs)) return;
  ZodudEdgeRun& run = lists.runs.front();
  computeRunTexturedLengths(builder, lists.edges, run);
  float sum = 0.0f;
  for (std::uint32_t i = 0; i < s.edgeCount; ++i) sum += lists.edges[i].texturedLength;
  // Scales the textured lengths so that their sum covers the picture's u range once: a sum of 4
  // and a step of 0.25 give 0.0625. This has to follow the lengthening of the ends.
  if (sum > 0.0f) run.uvScale = s.uvStep / sum;
  if (s.uvFlip != 0) std::swap(topUV.y, bottomUV.y);
  // With a negative extrusion sign the strip starts from the other side of the picture: a cell
  // starting at 0.25 with a step of 0.25 starts at 0.5.
  if (s.extrusionSign < 0.0f) {
    topUV.x += s.uvStep;
    bottomUV.x += s.uvStep;
  }
  const ZodudStripColours colours =
      s.edgeCount < 2 ? entryColours(texture) : stripColours(zodud, texture, false);
  const std::uint32_t endTop = s.edgeCount < 2 ? colours.top : colours.mixed;
  const std::uint32_t endBottom = s.edgeCount < 2 ? colours.colour : colours.extremity;
  ZodudStripCursor cursor;
  cursor.topUV = topUV;
  cursor.bottomUV = bottomUV;
  emitSingleRun(builder, colours, endTop, endBottom, cursor);
}

// The collision polylines are dropped even when buildMethod8 returns early, so none are left over
// from a previous build.
void buildPictureFrieze(ZodudBuilder& builder) {
  buildMethod8(builder);
  resizeCollisionPolylines(builder.zodud(), 0);
}

}  // namespace ORV
