/*
 * Builds a terrain piece: turns its points and configuration into static, animated and overlay
 * meshes, fluid, collision data and a region polyline. buildFrieze drives it: it brings the points
 * up to date, resets the build state, clamps the configuration into it, assigns index lists to
 * textures, lets one method write edges, runs and vertices into local lists, then makes meshes,
 * bounds and flags from them. The steps share one static ZodudBuildState, so one build must end
 * before another starts. The reset has to come before sanitizeZodudConfig, which corrects the
 * sizes the reset wrote, and both before fillListTable, which reads the method and the animated
 * flag.
 */
#include "engine/terrain/ZodudBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudCollision.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFill.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/ZodudOverlay.h"
#include "engine/terrain/ZodudRunUV.h"
#include "engine/terrain/ZodudStrip.h"
#include "engine/terrain/ZodudTileMethods.h"

namespace ORV {

// The one state all build steps share, created at the first call. It outlives a build, so a value
// that resetZodudBuildState does not set again carries over from the previous piece.
ZodudBuildState& zodudBuildState() {
  static ZodudBuildState state;
  return state;
}

namespace {

ZodudBuildState& state() { return zodudBuildState(); }

// Leaves the translation out, so the result is relative to the piece's position, the frame its
// local bounding box is kept in.
Vector2 rotateOnly(const Zodud& zodud, Vector2 p) {
  const Vector3 out = zodud.transformPoint(Vector3(p.x, p.y, 0.0f), false);
  return {out.x, out.y};
}

BoundingBox2 boundsBox(const ZodudMeshBounds& b) { return {{b.minX, b.minY}, {b.maxX, b.maxY}}; }

// Exact comparison with the origin. computeZodudLocalBounds uses it to leave out collision boxes
// that hold no extent, which would otherwise pull the origin into the union.
bool isAllZero(const BoundingBox2& box) { return box.min == Vector2() && box.max == Vector2(); }

/// The box of the four corners of box carried through the piece's rotation.
BoundingBox2 rotatedBox(const Zodud& zodud, const BoundingBox2& box) {
  // All four corners are needed: a square from (-1,-1) to (1,1) turned by 45 degrees sends min and
  // max to (0,-1.41) and (0,1.41), which alone would give a box without width.
  BoundingBox2 out = BoundingBox2::empty();
  for (Vector2 corner : {box.min, box.max, Vector2{box.min.x, box.max.y}, Vector2{box.max.x, box.min.y}})
    out.addPoint(rotateOnly(zodud, corner));
  return out;
}

// Gives each drawable texture entry its own index list. The key holds the list kind in the upper
// 16 bits and the texture index in the lower 16; the value pairs the mesh (0 static, 1 animated)
// with the list's position. Three static textures with entry 1 as fill give: fill list 0, entry 0
// list 1, entry 2 list 2.
void fillListTable(const ZodudConfig& config) {
  ZodudBuildState& s = state();
  s.listTable.clear();
  s.nextStaticList = 0;
  s.nextAnimatedList = 0;
  // The fill takes its slot first, so it is static list 0 whenever there is one; a negative index
  // means no fill.
  const std::int32_t fill = config.m_fillTextureIndex;
  if (fill >= 0)
    s.listTable[ZodudListKind::kFill << 16 | (std::uint32_t(fill) & 0xFFFFu)] = {0, s.nextStaticList++};
  const std::uint32_t method = s.settings.method;
  // Strips go to the animated lists only under these methods; under the others they stay static
  // even when the configuration has a vertex animation.
  const bool animatedMethod = method == 1 || method == 2 || method == 6 || method == 8;
  for (std::size_t i = 0; i < config.m_textures.size(); ++i) {
    // An entry skipped here gets no slot, which is why emitters must test the result of findList
    // for null.
    if (std::int32_t(i) == fill || config.m_textures[i].m_texturePath.isEmpty()) continue;
    if (s.animated != 0 && animatedMethod) {
      s.listTable[ZodudListKind::kAnimatedStrip << 16 | std::uint32_t(i)] = {1, s.nextAnimatedList++};
    } else {
      s.listTable[std::uint32_t(i)] = {0, s.nextStaticList++};
    }
  }
}

/// The cursor of a strip that starts at the build's UV origin with the piece's v range.
ZodudStripCursor originCursor(const Zodud& zodud) {
  // Both sides start at the same u; the flip swaps only v. With origin v 0 and size 1 the top gets
  // 0 and the bottom 1, flipped 1 and 0.
  const ZodudBuildState& s = state();
  ZodudStripCursor cursor;
  const float u = s.uvOrigin.x;
  const float v = s.uvOrigin.y;
  const float size = zodud.m_vSize;
  cursor.topUV = {u, s.uvFlip != 0 ? v + size : v};
  cursor.bottomUV = {u, s.uvFlip != 0 ? v : v + size};
  return cursor;
}

/// Emits the single run of methods 1 and 8 into the static or the waving lists.
void emitSingleRun(Zodud& zodud, const ZodudConfig& config, ZodudBuildLists& lists,
                   const ZodudStripColours& colours, std::uint32_t endTop, std::uint32_t endBottom,
                   ZodudStripCursor& cursor) {
  // Needs addSingleRun to have succeeded, since it reads the first run without a check. Emits
  // nothing when the run's texture has no list.
  const ZodudEdgeRun& run = lists.runs.front();
  const ZodudBuildState& s = state();
  if (s.animated != 0) {
    const ZodudListSlot* slot = s.findList(ZodudListKind::kAnimatedStrip, run.textureIndex);
    if (slot == nullptr || slot->list >= lists.animLists.size()) return;
    emitRunStripAnimated(zodud, config, lists.edges, run, lists.animVertices, lists.animLists[slot->list],
                         colours.top, colours.colour, s.extrusionSign, endTop, endBottom, cursor);
  } else {
    const ZodudListSlot* slot = s.findList(ZodudListKind::kStaticStrip, run.textureIndex);
    if (slot == nullptr || slot->list >= lists.staticLists.size()) return;
    emitRunStrip(zodud, config, lists.edges, run, lists.staticVertices, lists.staticLists[slot->list],
                 colours.top, colours.colour, s.extrusionSign, endTop, endBottom, cursor);
  }
}

}  // namespace

// Picks the first entry that has a path and is neither the secondary nor the fill texture, or -1.
// With entry 0 as fill, entry 1 without a path and entry 2 with one, the answer is 2.
std::int32_t firstEdgeTextureEntry(const ZodudConfig& config) {
  for (std::size_t i = 0; i < config.m_textures.size(); ++i) {
    const std::int32_t index = std::int32_t(i);
    if (index == config.m_secondaryTextureIndex || index == config.m_fillTextureIndex) continue;
    if (!config.m_textures[i].m_texturePath.isEmpty()) return index;
  }
  return -1;
}

// Replaces the runs with one that covers every edge, so the edge count must be final by now. The
// run is added even when no texture is found, with index -1; callers must check the result before
// they index the textures with it.
bool addSingleRun(const ZodudConfig& config, std::vector<ZodudEdgeRun>& runs) {
  runs.clear();
  ZodudEdgeRun run;
  run.firstEdge = 0;
  run.edgeCount = state().edgeCount;
  run.textureIndex = firstEdgeTextureEntry(config);
  runs.push_back(run);
  return run.textureIndex != -1;
}

// ============================================================================
// [SECTION] methods
// ============================================================================

void buildMethod1(Zodud& zodud, ZodudBuildLists& lists) {
  // One continuous strip with one texture: make the edges, solve the corners, put all edges in a
  // single run, scale its u and emit it from the UV origin.
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr) return;
  ZodudBuildState& s = state();
  makeZodudEdgeList(zodud, lists.edges);
  s.uvStep = 1.0f;
  solveZodudCorners(zodud, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!addSingleRun(*config, lists.runs)) {
    // Without an edge texture there is no strip to draw, only the fill band. The run with index -1
    // stays in the lists for the collision and fill steps that follow.
    emitFillBand(zodud, lists.edges, lists.staticVertices, lists.staticLists);
    return;
  }
  ZodudEdgeRun& run = lists.runs.front();
  if (zodud.isLoop()) {
    fitRunUV(zodud, *config, lists.edges, run);
  } else {
    computeRunTexturedLengths(zodud, *config, lists.edges, run);
    // An open strip keeps the texture's own size: with a uvStep of 1 and a texture length of 4 the
    // scale is 0.25, one repeat every 4 units. sanitizeZodudConfig keeps the length at 0.01 or
    // more, so the division is defined.
    run.uvScale = s.uvStep / s.textureLength;
  }
  const ZodudStripColours colours =
      stripColours(zodud, config->m_textures[std::size_t(run.textureIndex)], false);
  ZodudStripCursor cursor = originCursor(zodud);
  emitSingleRun(zodud, *config, lists, colours, colours.mixed, colours.extremity, cursor);
}

void buildMethod8(Zodud& zodud, ZodudBuildLists& lists, std::uint32_t& atlasCell) {
  // Stretches one picture, a whole texture or one atlas cell, once over the entire polyline.
  // atlasCell is a reference to the piece's own value, so the clamp below is stored in the piece.
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr || config->m_textures.empty()) return;
  ZodudBuildState& s = state();
  Vector2 topUV{0.0f, 0.0f};
  Vector2 bottomUV{0.0f, 1.0f};
  bool usesAtlas = false;
  float cellHeight = 0.0f;
  // the picture: the edge texture, or one cell of its atlas
  s.uvStep = 1.0f;
  const std::int32_t entry = firstEdgeTextureEntry(*config);
  if (entry == -1) return;
  const ZodudTextureConfig& texture = config->m_textures[std::size_t(entry)];
  // The atlas can be read only from the texture resource, so without a valid handle nothing is
  // emitted.
  if (texture.m_texturePath.isEmpty() || !texture.m_texture.isValid()) return;
  if (texture.m_texture.get()->getType() == ResourceType::kTexture) {
    const UVAtlas* atlas = static_cast<const Texture*>(texture.m_texture.get())->getAtlas();
    if (atlas != nullptr && atlas->getCellCount() > 0) {
      usesAtlas = true;
      // With 4 cells, cell 9 becomes 3. The count was tested above zero first, otherwise count - 1
      // would turn into a huge unsigned value.
      atlasCell = std::min<std::uint32_t>(atlasCell, std::uint32_t(atlas->getCellCount() - 1));
      const UVRect cell = atlas->getUV(std::int32_t(atlasCell));
      s.uvStep = std::fabs(cell.right - cell.left);
      topUV = {cell.left, cell.top};
      bottomUV = {cell.left, cell.bottom};
      cellHeight = std::fabs(cell.top - cell.bottom);
    }
  }
  // the band width that keeps the picture's aspect over the polyline
  float length = 0.0f;
  const std::vector<PolyLineEdge>& points = zodud.pointList().m_edges;
  if (config->m_scaleHeightWithLength != 0 && s.uvStep > 0.0f && points.size() >= 2) {
    // Band width per unit of polyline length. Width 2 and texture length 4 give 0.5, so a polyline
    // of length 10 gets width 5. For a cell 0.25 wide and 0.5 high in UV the ratio becomes 0.5 *
    // 0.5 / 0.25 = 1, and the width 10.
    float ratio = s.width / s.textureLength;
    if (usesAtlas) ratio = ratio * cellHeight / s.uvStep;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      length += (points[i + 1].m_pos - points[i].m_pos).length();
    // Must happen before the edges are made below, and inverseWidth must follow it. The lower
    // bound keeps the inverse finite when all points coincide.
    s.width = std::max(ratio * length, 0.01f);
    s.inverseWidth = 1.0f / s.width;
  }
  makeZodudEdgeList(zodud, lists.edges);
  solveZodudCorners(zodud, lists.edges, true);
  if (s.edgeCount == 0) return;
  // the strip reaches the polyline's ends again
  if (length != 0.0f) {
    // Length is nonzero only when the width was fitted above. What the solved corners took from
    // the visible length is shared between both ends: length 10 with 8 visible moves each end out
    // by 1.
    float visible = 0.0f;
    for (std::uint32_t i = 0; i < s.edgeCount; ++i) visible += lists.edges[i].visibleLength;
    const float x = (length - visible) * 0.5f;
    if (x > 1e-5f) {
      ZodudBuildEdge& first = lists.edges.front();
      const Vector2 back = first.direction * x;
      first.start -= back;
      first.startBottom -= back;
      first.startTop -= back;
      first.bottomCorner = first.startBottom;
      first.topCorner = first.startTop;
      // The start moved back by the same amount, so start plus vector still gives the old end
      // point.
      first.vector += back;
      first.visibleLength += x;
      // The edge has visible length again, so a collapsed mark from the corner solving no longer
      // holds.
      first.collapsed = 0;
      // With a single edge this is the same element as the first, and its vector and visible
      // length grow by x twice, once for each end. The start stays put here; only the end moves
      // ahead.
      ZodudBuildEdge& last = lists.edges[s.edgeCount - 1];
      const Vector2 ahead = last.direction * x;
      last.vector += ahead;
      last.visibleLength += x;
      last.endBottom += ahead;
      last.endTop += ahead;
      last.collapsed = 0;
    }
  }
  if (!addSingleRun(*config, lists.runs)) return;
  ZodudEdgeRun& run = lists.runs.front();
  computeRunTexturedLengths(zodud, *config, lists.edges, run);
  float sum = 0.0f;
  for (std::uint32_t i = 0; i < s.edgeCount; ++i) sum += lists.edges[i].texturedLength;
  // Maps the whole textured length to one picture width: a uvStep of 1 over a sum of 8 gives
  // 0.125. A zero sum leaves the run's initial scale and avoids the division.
  if (sum > 0.0f) run.uvScale = s.uvStep / sum;
  if (s.uvFlip != 0) std::swap(topUV.y, bottomUV.y);
  // With a negative extrusion sign the strip starts at the other side of the picture: for a cell
  // from u 0.25 to 0.5 the start moves to 0.5.
  if (s.extrusionSign < 0.0f) {
    topUV.x += s.uvStep;
    bottomUV.x += s.uvStep;
  }
  const ZodudStripColours colours =
      s.edgeCount < 2 ? entryColours(texture) : stripColours(zodud, texture, false);
  // A strip of one edge ends in the entry's own colours; from two edges on the ends take the mixed
  // and extremity colours from stripColours.
  const std::uint32_t endTop = s.edgeCount < 2 ? colours.top : colours.mixed;
  const std::uint32_t endBottom = s.edgeCount < 2 ? colours.colour : colours.extremity;
  ZodudStripCursor cursor;
  cursor.topUV = topUV;
  cursor.bottomUV = bottomUV;
  emitSingleRun(zodud, *config, lists, colours, endTop, endBottom, cursor);
}

// ============================================================================
// [SECTION] the road
// ============================================================================

void resetZodudBuildState(Zodud& zodud) {
  // Drops what the last build made and loads the state with the piece's raw values. Sizes can
  // still be zero or negative afterwards; sanitizeZodudConfig corrects them.
  ZodudBuildState& s = state();
  releaseZodudAnimatedMesh(zodud);
  releaseZodudStaticMesh(zodud);
  releaseZodudOverlayMesh(zodud);
  releaseZodudFluid(zodud);
  // Makes the collision polylines take the new points at the sync later in the build.
  zodud.m_pointsSynced = 0;
  s.edgeCount = 0;
  s.animated = 0;
  s.pairOpen = 0;
  zodud.m_fillResult = 0;
  s.honourHoles = 1;
  s.uvStep = 1.0f;
  s.settings = ZodudBuildSettings();
  // The collision data object itself survives the rebuild, so its boxes must be cleared or the old
  // meshes' extents would leak into the new bounds.
  if (zodud.m_collisionData) {
    zodud.m_collisionData->staticBox = BoundingBox2();
    zodud.m_collisionData->animatedBox = BoundingBox2();
    zodud.m_collisionData->overlayBox = BoundingBox2();
    zodud.m_collisionData->pointBox = BoundingBox2::empty();
  }
  s.extrusionSign = zodud.m_flipU ? -1.0f : 1.0f;
  s.uvFlip = zodud.m_flipV ? 1u : 0u;
  s.uvOrigin = zodud.m_uvOffset;
  const ZodudConfig* config = zodud.getConfig();
  if (config != nullptr) {
    // The configuration's inversion combines with the piece's own flip, so two flips cancel out:
    // flipU gives -1 and the inversion turns it back to 1.
    if (config->m_invertFlipU != 0) s.extrusionSign = -s.extrusionSign;
    if (config->m_invertFlipV != 0) s.uvFlip ^= 1u;
    s.cornerOverlapTolerance = std::clamp(config->m_edgeIntersectMargin, 0.0f, 1.0f);
    const float k = zodud.m_sizeScale;
    // Object scale acts per axis: y on the height and the depth offsets, x on the texture length.
    // Height 2, size scale 0.5 and object scale (3, 4) give width 4. Without it the depth offsets
    // are taken unscaled, even by the size scale.
    if (config->m_useObjectScale != 0) {
      const Vector2 scale = zodud.getScale();
      s.width = scale.y * k * config->m_height;
      s.textureLength = k * scale.x * config->m_width;
      s.topZ = config->m_vertexDepthOffsets.x * scale.y * k;
      s.bottomZ = config->m_vertexDepthOffsets.y * scale.y * k;
    } else {
      s.width = k * config->m_height;
      s.textureLength = k * config->m_width;
      s.topZ = config->m_vertexDepthOffsets.x;
      s.bottomZ = config->m_vertexDepthOffsets.y;
    }
  }
  // The region polyline holds the old points; removing it makes buildRegionPolyline create a fresh
  // one.
  zodud.destroyRegionPolyline();
}

void sanitizeZodudConfig(Zodud& zodud) {
  ZodudBuildState& s = state();
  // Drops the sign and lifts zero to 0.01, so that inverseWidth and the u scales, which divide by
  // these sizes, stay finite.
  s.width = std::max(std::fabs(s.width), 0.01f);
  s.textureLength = std::max(std::fabs(s.textureLength), 0.01f);
  s.inverseWidth = 1.0f / s.width;
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr) return;
  ZodudBuildSettings& settings = s.settings;
  // Methods 0 to 9 are taken as they are; 10 and above fall back to method 1.
  settings.method = config->m_buildMethod >= 10 ? 1u : config->m_buildMethod;
  // methods 2 and 6 draw open strips: a closed piece is opened for them and closed again after
  PolyPointList& points = zodud.pointList();
  // The mark lives on the piece and so lasts across builds: a loop opened under method 2 is closed
  // again by the first build under, say, method 0. Pieces that were open from the start carry no
  // mark and stay open.
  if ((settings.method == 2 || settings.method == 6) && points.isLoop()) {
    points.setLoop(false);
    zodud.m_loopOpened = 1;
  } else if (settings.method != 2 && settings.method != 6 && zodud.m_loopOpened != 0) {
    zodud.m_loopOpened = 0;
    points.setLoop(true);
  }
  settings.minLengthFactor = std::max(config->m_minLengthFactor, 0.0f);
  settings.minLengthFactorAlt = std::max(config->m_minLengthFactorAlt, 0.0f);
  settings.arcSubdivision = std::clamp(config->m_arcSubdivision, 0.0f, 10.0f);
  settings.fillArcSubdivision = std::clamp(config->m_fillArcSubdivision, 0.0f, 10.0f);
  settings.collisionArcSubdivision = std::clamp(config->m_collisionArcSubdivision, 0.0f, 10.0f);
  float corner = std::max(config->m_cornerFactor, 1.0f);
  // Values from 1.4 to 1.51 snap to the square root of 2: 1.5 becomes 1.4142135, while 1.52 is
  // kept.
  if (corner >= 1.4f && corner <= 1.51f) corner = 1.4142135f;
  // Comes after the snap, so the fluid methods end with a factor of at least 10.
  if (settings.method == 4 || settings.method == 7) corner = std::max(corner, 10.0f);
  settings.cornerFactor = corner;
  // Only ever sets the flag; the reset has cleared it. fillListTable reads it to choose between
  // static and animated lists.
  if (config->m_vertexAnim.isAnimated()) {
    s.animated = 1;
    s.wavePhase = Vector2();
    s.secondWaveAngle = 0.0f;
    if (config->m_vertexAnim.m_phaseStep == 0.0f) zodud.m_vertexAnimPhase = 0.0f;
  }
  settings.edgeOffset = std::clamp(config->m_edgeOffset, 0.0f, 1.0f);
}

// Joins the points with the boxes of what was built into the piece's local box. It widens the mesh
// bounds in place, so it must run once per mesh build; a second call would widen them again.
void computeZodudLocalBounds(Zodud& zodud, const ZodudConfig& config) {
  if (zodud.m_animatedMesh) {
    // Waving vertices leave their rest position, so each side grows by the larger amplitude: (2,
    // -5) widens by 5.
    const float a =
        std::max(std::fabs(config.m_vertexAnim.m_amplitude.x), std::fabs(config.m_vertexAnim.m_amplitude.y));
    ZodudMeshBounds& b = zodud.m_animatedMesh->bounds;
    b.minX -= a;
    b.minY -= a;
    b.maxX += a;
    b.maxY += a;
  }
  if (config.m_vertexDepthOffsets.x != 0.0f || config.m_vertexDepthOffsets.y != 0.0f) {
    // Offsets of (-1, 2) widen each side by 3. The animated mesh takes it when there is one,
    // otherwise the static mesh; not both.
    const float a = std::fabs(config.m_vertexDepthOffsets.x) + std::fabs(config.m_vertexDepthOffsets.y);
    ZodudMeshBounds* b = zodud.m_animatedMesh ? &zodud.m_animatedMesh->bounds
                                              : (zodud.m_staticMesh ? &zodud.m_staticMesh->bounds : nullptr);
    if (b != nullptr) {
      b->minX -= a;
      b->minY -= a;
      b->maxX += a;
      b->maxY += a;
    }
  }
  BoundingBox2 box = BoundingBox2::empty();
  // Starting from the points gives a usable box even when the build made no mesh.
  for (const PolyLineEdge& point : zodud.pointList().m_edges) box.addPoint(rotateOnly(zodud, point.m_pos));
  if (zodud.isMovable()) {
    zodud.computeMeshBounds();
    // The collision data's boxes include the piece's position; subtracting it brings them into the
    // same frame as the rotated points.
    const Vector2 at = zodud.getCurrentPos().xy();
    if (zodud.m_collisionData) {
      if (zodud.m_staticMesh && !isAllZero(zodud.m_collisionData->staticBox))
        box.addBox(zodud.m_collisionData->staticBox.translated(-at));
      if (zodud.m_animatedMesh) box.addBox(zodud.m_collisionData->animatedBox.translated(-at));
      if (zodud.m_overlayMesh && !isAllZero(zodud.m_collisionData->overlayBox))
        box.addBox(zodud.m_collisionData->overlayBox.translated(-at));
    }
  } else {
    if (zodud.m_staticMesh && zodud.m_staticMesh->bounds.empty == 0)
      box.addBox(rotatedBox(zodud, boundsBox(zodud.m_staticMesh->bounds)));
    if (zodud.m_animatedMesh && zodud.m_animatedMesh->bounds.empty == 0)
      box.addBox(rotatedBox(zodud, boundsBox(zodud.m_animatedMesh->bounds)));
    if (zodud.m_collisionData && !zodud.m_collisionData->pointBox.isEmpty())
      box.addBox(rotatedBox(zodud, zodud.m_collisionData->pointBox));
    if (zodud.m_overlayMesh && zodud.m_overlayMesh->bounds.empty == 0)
      box.addBox(rotatedBox(zodud, boundsBox(zodud.m_overlayMesh->bounds)));
    // One thin side is enough to widen both: a flat line of 10 by 0 becomes 12 by 2.
    if (!box.isEmpty() && (box.max.x - box.min.x < 1.0f || box.max.y - box.min.y < 1.0f)) {
      box.min -= Vector2{1.0f, 1.0f};
      box.max += Vector2{1.0f, 1.0f};
    }
  }
  // A piece without points or meshes keeps the box it had.
  if (!box.isEmpty()) zodud.setLocalBoundingBox(box);
}

void buildRegionPolyline(Zodud& zodud, const ZodudConfig& config) {
  if (!config.m_regionType.isValid()) return;
  // A nonzero handle is not enough, since the object behind it may be gone; both are checked
  // before the polyline is kept.
  const bool live = zodud.m_regionPolyline.value() != 0 && zodud.m_regionPolyline.getObject() != nullptr;
  if (!live) {
    auto* region = new PolyLine();
    for (const PolyLineEdge& point : zodud.pointList().m_edges) {
      // The region's points are stored in world space, translation included, since the polyline is
      // an object apart from the piece.
      const Vector3 world = zodud.transformPoint(Vector3(point.m_pos.x, point.m_pos.y, 0.0f), true);
      region->points().insertPoint({world.x, world.y});
    }
    region->points().setLoop(zodud.isLoop());
    region->markDirty();
    // The piece keeps only the handle, which resetZodudBuildState and later builds use to find and
    // remove the polyline.
    zodud.m_regionPolyline = region->getHandle();
    region->forceUpdate();
    region->setOwnerZodud(&zodud);
    region->points().setGameMaterial(config.gameMaterialId());
  }
  if (zodud.isActive()) zodud.registerRegion();
}

void buildFrieze(Zodud& zodud) {
  // Returns before the pending flag is cleared, so the build stays due until rendering is enabled.
  // Without an adapter the build still runs.
  if (GFXAdapter* adapter = GFXAdapter::instance(); adapter != nullptr && adapter->isRenderingDisabled() != 0)
    return;
  ZodudBuildState& s = state();
  // the piece is known to the edge pass for the length of this build only
  struct CurrentPiece {
    // The destructor clears the pointer on the early returns too, so no later code sees a piece
    // whose build has ended.
    explicit CurrentPiece(const Zodud& zodud) { state().zodud = &zodud; }
    ~CurrentPiece() { state().zodud = nullptr; }
    CurrentPiece(const CurrentPiece&) = delete;
    CurrentPiece& operator=(const CurrentPiece&) = delete;
  } current(zodud);
  s.listTable.clear();
  s.nextStaticList = 0;
  s.nextAnimatedList = 0;
  zodud.unregisterRegion();

  ZodudConfig* config = zodud.getConfig();
  PolyPointList& points = zodud.pointList();
  // Shared by the path without a configuration and the normal one. The loop change must be applied
  // before the edges are recomputed; the box from the points is provisional until
  // computeZodudLocalBounds replaces it.
  auto prepareTopology = [&]() {
    zodud.m_flags &= std::uint8_t(~Zodud::kFlagPendingBuild);
    points.applyLoopChange();
    points.recomputeEdges();
    if (!points.m_edges.empty()) zodud.setLocalBoundingBox({points.m_boundsMin, points.m_boundsMax});
  };
  // The flag is cleared here as well, so a piece without a configuration is not rebuilt on every
  // update; setting one requests a build again.
  if (config == nullptr) {
    prepareTopology();
    zodud.clearBuild();
    return;
  }
  // The configured depth replaces the piece's own while x and y stay. This must precede
  // getTransform below, which puts the depth into a static piece's vertices.
  if (config->m_useDepth != 0) {
    zodud.setInitialDepth(config->m_depth);
    zodud.setPos(Vector3(zodud.getCurrentPos().x, zodud.getCurrentPos().y, zodud.getWorldInitialDepth()));
    // Moving a piece requests a build; the flag is dropped so that this build does not trigger the
    // next one.
    zodud.m_flags &= std::uint8_t(~Zodud::kFlagPendingBuild);
  }
  prepareTopology();
  if (zodud.isDataError()) {
    zodud.clearBuild();
    return;
  }
  // Local-space pieces keep their transform and mesh boxes in the collision data, so it has to
  // exist before anything is built. The active mode counts too, for a piece that is just leaving
  // local space.
  if ((zodud.m_localSpace != 0 || zodud.m_localSpaceActive != 0) && !zodud.m_collisionData)
    zodud.createCollisionData();
  Matrix44 transform = Matrix44::identity();
  // Decided once, because the collision build can change the active mode midway; meshes, depth and
  // flags must all follow one answer. A static piece gets world-space vertices, a movable one is
  // built with a null transform.
  const bool movable = zodud.isMovable();
  if (!movable) transform = zodud.getTransform(true);
  if (config->m_texturesRequested == 0) config->requestResources();

  resetZodudBuildState(zodud);
  sanitizeZodudConfig(zodud);
  // Collision is taken down while its polylines are rebuilt and brought back further down, once
  // they hold the new points.
  const bool wasActive = zodud.isActive();
  if (wasActive) zodud.deactivateCollision();
  points.setGameMaterial(config->gameMaterialId());
  fillListTable(*config);

  ZodudBuildLists lists;
  // The counters come from fillListTable, so each slot's list number is a valid index here.
  lists.staticLists.resize(s.nextStaticList);
  lists.animLists.resize(s.nextAnimatedList);
  switch (s.settings.method) {
    case 0:
      buildMethod0(zodud, lists);
      mergeEdgeRuns(zodud, lists.runs);
      sharedStripCollision(zodud, lists.edges, lists.runs);
      break;
    case 2:
    case 6:
      buildCappedStrip(zodud, lists, s.settings.method);
      sharedStripCollision(zodud, lists.edges, lists.runs);
      break;
    case 3:
      buildMethod3(zodud, lists);
      mergeEdgeRuns(zodud, lists.runs);
      sectorFriezeCollision(zodud, lists.edges, lists.runs);
      break;
    case 5:
      buildMethod5(zodud, lists);
      mergeEdgeRuns(zodud, lists.runs);
      sectorFriezeCollision(zodud, lists.edges, lists.runs);
      break;
    case 1:
      buildMethod1(zodud, lists);
      sharedStripCollision(zodud, lists.edges, lists.runs);
      break;
    case 4:
    case 7:
      buildMethod4(zodud, lists);
      // Unlike the other methods, the fluid ones build their collision from the runs before these
      // are merged.
      fluidCollision(zodud, lists.edges, lists.runs, s.settings.method);
      mergeEdgeRuns(zodud, lists.runs);
      // Cleared only once the method has built its edges, so it affects just the later steps; the
      // next reset sets it again.
      if (s.settings.method == 4) s.honourHoles = 0;
      break;
    case 9: {
      std::vector<ZodudOverlayVertex> overlayVertices;
      std::vector<std::uint16_t> overlayIndices;
      buildOverlay(zodud, lists.edges, overlayVertices, overlayIndices);
      // Methods 9 and 8 have no collision; this also drops the lines left by an earlier build with
      // another method.
      resizeCollisionPolylines(zodud, 0);
      buildZodudOverlayMesh(zodud, overlayVertices, overlayIndices, movable ? nullptr : &transform);
      buildOverlayWaves(zodud, config->m_vertexAnim);
      break;
    }
    case 8:
      buildMethod8(zodud, lists, zodud.m_atlasCell);
      resizeCollisionPolylines(zodud, 0);
      break;
    default:
      resizeCollisionPolylines(zodud, 0);
      break;
  }
  // Stores the origin as the build left it, so the next reset starts from the normalised u.
  zodud.m_uvOffset = s.uvOrigin;
  // Needs the finished edges and runs and adds to the static vertices, so it must run after the
  // method and before the static mesh is built.
  zodud.m_fillResult =
      buildZodudFill(zodud, lists.edges, lists.runs, lists.staticVertices, lists.staticLists) ? 1 : 0;
  zodud.syncCollisionPolylines();
  buildZodudAnimatedMesh(zodud, lists.animVertices, lists.animLists, movable ? nullptr : &transform);
  buildZodudStaticMesh(zodud, lists.staticVertices, lists.staticLists, movable ? nullptr : &transform);
  zodud.setMeshColors();
  // Needs the finished meshes, and must come before the piece is registered in the world cells
  // with its box.
  computeZodudLocalBounds(zodud, *config);
  if (zodud.m_collisionData) {
    // A movable piece collides through the world copies, a static one through the polylines
    // themselves, so the depth goes to whichever set is in use.
    for (PolyLine* line : movable ? zodud.m_collisionData->worldCopies : zodud.m_collisionData->polylines)
      line->setDepth(zodud.getCurrentPos().z);
    zodud.updateCollisionPolylines(0.0f);
  }
  buildRegionPolyline(zodud, *config);
  std::uint8_t cellFlags = zodud.getCellFlags();
  // The bit is clear while the piece registers in the world cells and is set again only
  // afterwards, for static pieces.
  cellFlags &= std::uint8_t(~Zodud::kCellFlagUntransformed);
  zodud.setCellFlags(cellFlags);
  if (wasActive) zodud.activateCollision();
  zodud.registerInWorldCells();
  if (!movable) zodud.setCellFlags(std::uint8_t(zodud.getCellFlags() | Zodud::kCellFlagUntransformed));

  // Copied only now because activating collision can change the flags; an earlier copy would undo
  // that when it is written back below.
  std::uint8_t flags = zodud.m_flags;
  flags = movable ? std::uint8_t(flags | Zodud::kFlagNeedsUpdates)
                  : std::uint8_t(flags & ~Zodud::kFlagNeedsUpdates);
  zodud.m_updateFlags = 0;
  if (s.settings.method == 4 || s.settings.method == 7) {
    zodud.m_updateFlags = 1;
    flags |= Zodud::kFlagNeedsUpdates;
  }
  // Replaces the fluid's kind: a method 4 piece with a phase step of 0.1 ends with 3, not 1. Steps
  // below 1e-5 count as none.
  if (std::fabs(config->m_vertexAnim.m_phaseStep) >= 1e-5f) {
    zodud.m_updateFlags = 3;
    flags |= Zodud::kFlagNeedsUpdates;
  }
  // These meshes need updates even when the update kind stays 0.
  if (zodud.m_animatedMesh || zodud.m_overlayMesh) flags |= Zodud::kFlagNeedsUpdates;
  bool animatedTextures = false;
  for (const ZodudTextureConfig& entry : config->m_textures)
    animatedTextures =
        animatedTextures || (entry.m_type == ZodudTextureConfig::kTypeAnimated && entry.m_texture.isValid());
  flags = animatedTextures ? std::uint8_t(flags | Zodud::kFlagAnimatedTextures)
                           : std::uint8_t(flags & ~Zodud::kFlagAnimatedTextures);
  zodud.m_flags = flags;

  if (movable) {
    zodud.updateLocalBounds();
  } else {
    zodud.refreshWorldBox();
    BoundingBox2 culling = zodud.getWorldBox();
    // Distance below the zero plane. At z -10 with a horizontal extent of 0.5 the box grows by 5
    // on the left and right; at z 0 or above, or without a camera, it stays as it is.
    const float d = -zodud.getCurrentPos().z;
    if (const Camera* camera = zodudCullingCamera(); camera != nullptr && d >= 1e-5f) {
      culling.min -= Vector2{d * camera->horizontalExtent, d * camera->verticalExtent};
      culling.max += Vector2{d * camera->horizontalExtent, d * camera->verticalExtent};
    }
    zodud.m_cullingBox = culling;
  }
  if (zodud.m_collisionData) {
    const bool hasLines =
        !zodud.m_collisionData->polylines.empty() || !zodud.m_collisionData->worldCopies.empty();
    zodud.setCellFlags(hasLines ? std::uint8_t(zodud.getCellFlags() | Zodud::kCellFlagHasCollision)
                                : std::uint8_t(zodud.getCellFlags() & ~Zodud::kCellFlagHasCollision));
    // Empty collision data is dropped only for pieces outside local space; the others still need
    // its transform and boxes.
    if (zodud.m_localSpace == 0 && zodud.m_localSpaceActive == 0 &&
        zodud.m_collisionData->localPoints.empty() && !hasLines)
      zodud.deleteCollisionData();
  }
}

}  // namespace ORV
