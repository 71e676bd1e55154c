/*
 * Runs one build of a terrain piece, from its polyline and configuration to meshes, collision and
 * bounds. build() turns away pieces it cannot build, then start() resets the working state and
 * corrects the configuration's values into it. The list table gives each usable texture entry an
 * index list, the chosen method's pass works on the shared edges, runs, vertices and lists, and
 * the fill and mesh passes read the same containers after it. The order is fixed: the list table
 * reads the corrected settings, and the bounds, flags and boxes read the finished meshes.
 */
#include "engine/terrain/build/ZodudBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/Matrix44.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudFill.h"
#include "engine/terrain/build/ZodudMeshEmission.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

// The point goes in at depth 0 and the resulting depth is dropped. computeLocalBounds puts the
// results in one box with movable pieces' boxes, which it first makes relative to the piece's
// position.
Vector2 rotateOnly(const Zodud& zodud, Vector2 p) {
  const Vector3 out = zodud.transformPoint(Vector3(p.x, p.y, 0.0f), false);
  return {out.x, out.y};
}

BoundingBox2 boundsBox(const ZodudMeshBounds& b) { return {{b.minX, b.minY}, {b.maxX, b.maxY}}; }

/// The first value of the piece, or else of its configuration, that is no finite number.
struct NonFiniteBuildInput {
  std::string piece;
  std::string config;

  bool empty() const { return piece.empty() && config.empty(); }
  std::string describe() const { return piece.empty() ? "its configuration's " + config : piece; }
};

// The configuration is searched only when the piece has no such value, so at most one of the two
// strings is filled and describe() names a single culprit.
NonFiniteBuildInput nonFiniteBuildInput(const Zodud& zodud, const ZodudConfig& config) {
  NonFiniteBuildInput bad{zodud.findNonFiniteValue(), std::string()};
  if (bad.piece.empty()) bad.config = config.findNonFiniteValue();
  return bad;
}

// Both corners at the origin is read by computeLocalBounds as a box nothing was put in; adding it
// would stretch the bounds to the origin for no reason.
bool isAllZero(const BoundingBox2& box) { return box.min == Vector2() && box.max == Vector2(); }

/// The box of the four corners of box carried through the piece's rotation.
BoundingBox2 rotatedBox(const Zodud& zodud, const BoundingBox2& box) {
  // All four corners are needed, since a turn can make any of them the outermost. The box (0,
  // 0)-(2, 1) turned by 45 degrees spans x from -0.71 to 1.41, while its min and max corners alone
  // would give 0 to 0.71.
  BoundingBox2 out = BoundingBox2::empty();
  for (Vector2 corner : {box.min, box.max, Vector2{box.min.x, box.max.y}, Vector2{box.max.x, box.min.y}})
    out.addPoint(rotateOnly(zodud, corner));
  return out;
}

// Expects a >= 0; a negative amount would shrink the box. The callers pass absolute values.
void growBounds(ZodudMeshBounds& b, float a) {
  b.minX -= a;
  b.minY -= a;
  b.maxX += a;
  b.maxY += a;
}

}  // namespace

// ============================================================================
// [SECTION] the list table
// ============================================================================

void ZodudListTable::clear() {
  m_slots.clear();
  m_nextStaticList = 0;
  m_nextAnimatedList = 0;
}

// Each bank counts its own lists from 0, so the two counters are also the sizes fillListTable
// gives the list vectors. A key should be added once: a second add takes a new list and leaves the
// first out of reach.
void ZodudListTable::add(std::uint32_t kind, std::int32_t index, std::uint32_t bank) {
  const std::uint32_t list = bank == 0 ? m_nextStaticList++ : m_nextAnimatedList++;
  // Kind 2 with entry 3 gives the key 0x20003. The mask keeps a negative index from overwriting
  // the kind bits.
  m_slots[kind << 16 | (std::uint32_t(index) & 0xFFFFu)] = {bank, list};
}

// The pointer leads into the map and holds until clear(); later adds do not move it.
const ZodudListSlot* ZodudListTable::find(std::uint32_t kind, std::int32_t index) const {
  auto it = m_slots.find(kind << 16 | (std::uint32_t(index) & 0xFFFFu));
  return it == m_slots.end() ? nullptr : &it->second;
}

// ============================================================================
// [SECTION] the builder
// ============================================================================

ZodudBuilder::ZodudBuilder(Zodud& zodud) : m_zodud(zodud) {}

const ZodudConfig* ZodudBuilder::config() const { return m_zodud.getConfig(); }

bool ZodudBuilder::isLoop() const { return m_zodud.isLoop(); }

// Wraps whether or not the piece is a loop, so passes over open pieces must stop at the last edge
// themselves. With 4 edges, 3 leads to 0; with none, the test avoids a division by zero.
std::uint32_t ZodudBuilder::nextEdge(std::uint32_t i) const {
  const std::uint32_t n = m_state.edgeCount;
  return n == 0 ? i + 1 : (i + 1) % n;
}

std::uint32_t ZodudBuilder::previousEdge(std::uint32_t i) const {
  // Adding n before subtracting keeps the unsigned value from going below zero: with 4 edges, edge
  // 0 gives (0 + 4 - 1) % 4 = 3.
  const std::uint32_t n = m_state.edgeCount;
  return n == 0 ? i : (i + n - 1) % n;
}

// The k-th edge of a run that may pass the end of the edge list: with 4 edges, a run starting at 3
// has edge 1 as its k = 2.
std::uint32_t ZodudBuilder::runEdge(const ZodudEdgeRun& run, std::uint32_t k) const {
  const std::uint32_t n = m_state.edgeCount;
  return n == 0 ? run.firstEdge + k : (run.firstEdge + k) % n;
}

bool ZodudBuilder::isHole(const ZodudBuildEdge& edge) const {
  return m_state.honourHoles != 0 && (edge.mode & 2u) != 0;
}

// Null for a negative entry, for one without a path, for the fill entry (filed under its own kind)
// and for strips that wave (filed under the animated kind), so callers must test it. The pointer
// is lost if the list vector is resized.
ZodudIndexList* ZodudBuilder::staticList(std::int32_t entry) {
  if (entry < 0) return nullptr;
  const ZodudListSlot* slot = findList(ZodudListKind::kStaticStrip, entry);
  if (slot == nullptr || slot->bank != 0 || slot->list >= m_lists.staticLists.size()) return nullptr;
  return &m_lists.staticLists[slot->list];
}

// The reset must come first: it puts the settings back to their defaults and writes the raw sizes
// that sanitizeSettings then corrects in place.
void ZodudBuilder::start() {
  resetState();
  sanitizeSettings();
}

// Passes over the secondary and fill entries and those without a path. With the fill at 0 and a
// path at 1 that is not the secondary entry, the answer is 1; -1 means nothing can dress the
// edges.
std::int32_t firstEdgeTextureEntry(const ZodudConfig& config) {
  for (std::size_t i = 0; i < config.m_textures.size(); ++i) {
    const std::int32_t index = std::int32_t(i);
    if (index == config.m_secondaryTextureIndex || index == config.m_fillTextureIndex) continue;
    if (!config.m_textures[i].m_texturePath.isEmpty()) return index;
  }
  return -1;
}

// The run covers every edge and is added even when no texture is found, with index -1; the false
// result is what tells the caller so.
bool addSingleRun(const ZodudBuilder& builder, std::vector<ZodudEdgeRun>& runs) {
  runs.clear();
  ZodudEdgeRun run;
  run.firstEdge = 0;
  run.edgeCount = builder.state().edgeCount;
  run.textureIndex = builder.config() != nullptr ? firstEdgeTextureEntry(*builder.config()) : -1;
  runs.push_back(run);
  return run.textureIndex != -1;
}

void buildFrieze(Zodud& zodud) { ZodudBuilder(zodud).build(); }

// ============================================================================
// [SECTION] reset and settings
// ============================================================================

void ZodudBuilder::resetState() {
  Zodud& zodud = m_zodud;
  ZodudBuildState& s = m_state;
  // The last build's meshes and fluid are let go before anything else, so a method that makes no
  // mesh of some kind does not leave an old one showing.
  zodud.setAnimatedMesh(nullptr);
  zodud.setStaticMesh(nullptr);
  zodud.setOverlayMesh(nullptr);
  zodud.setFluid(nullptr);
  zodud.markPointsUnsynced();
  s.edgeCount = 0;
  s.animated = 0;
  s.pairOpen = 0;
  zodud.setFillResult(false);
  s.honourHoles = 1;
  s.uvStep = 1.0f;
  s.settings = ZodudBuildSettings();
  if (ZodudCollisionData* data = zodud.collisionData()) {
    data->staticBox = BoundingBox2();
    data->animatedBox = BoundingBox2();
    data->overlayBox = BoundingBox2();
    // The point box starts as the empty box, not a default one, because computeLocalBounds tests
    // it with isEmpty().
    data->pointBox = BoundingBox2::empty();
  }
  s.extrusionSign = zodud.isFlippedU() ? -1.0f : 1.0f;
  s.uvFlip = zodud.isFlippedV() ? 1u : 0u;
  s.uvOrigin = zodud.getUvOffset();
  if (const ZodudConfig* config = zodud.getConfig()) {
    // The configuration's inversion combines with the piece's own flip, so the two cancel: a
    // flipped piece under an inverting configuration ends at +1 again. The V flip does the same
    // through the exclusive or.
    if (config->m_invertFlipU != 0) s.extrusionSign = -s.extrusionSign;
    if (config->m_invertFlipV != 0) s.uvFlip ^= 1u;
    s.cornerOverlapTolerance = std::clamp(config->m_edgeIntersectMargin, 0.0f, 1.0f);
    const float k = zodud.getSizeScale();
    // Height follows the y scale and length the x scale. With size scale 2, object scale (3, 0.5)
    // and a configured 1 by 1, the band is 1 wide and its texture 6 long. Both depth offsets
    // follow the y scale; without object scaling they are taken as configured.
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
  // buildRegionPolyline keeps a region that is still live, so the old one has to go here for the
  // new outline to follow the current points.
  zodud.destroyRegionPolyline();
}

void ZodudBuilder::sanitizeSettings() {
  Zodud& zodud = m_zodud;
  ZodudBuildState& s = m_state;
  // A mirrored piece has a negative scale, so the magnitude is taken. The floor of 0.01 keeps the
  // inverse below finite, at most about 100.
  s.width = std::max(std::fabs(s.width), 0.01f);
  s.textureLength = std::max(std::fabs(s.textureLength), 0.01f);
  s.inverseWidth = 1.0f / s.width;
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr) return;
  ZodudBuildSettings& settings = s.settings;
  settings.method = config->buildMethod();
  // methods 2 and 6 draw open strips: a closed piece is opened for them and closed again after
  PolyPointList& points = zodud.pointList();
  if (isCappedStripMethod(settings.method) && points.isLoop()) {
    points.setLoop(false);
    // The mark remembers that the build opened this loop. Only marked pieces are closed again
    // under another method; a piece that was open to begin with stays open.
    zodud.setLoopOpened(true);
  } else if (!isCappedStripMethod(settings.method) && zodud.isLoopOpened()) {
    zodud.setLoopOpened(false);
    points.setLoop(true);
  }
  settings.minLengthFactor = std::max(config->m_minLengthFactor, 0.0f);
  settings.minLengthFactorAlt = std::max(config->m_minLengthFactorAlt, 0.0f);
  settings.arcSubdivision = std::clamp(config->m_arcSubdivision, 0.0f, 10.0f);
  settings.fillArcSubdivision = std::clamp(config->m_fillArcSubdivision, 0.0f, 10.0f);
  settings.collisionArcSubdivision = std::clamp(config->m_collisionArcSubdivision, 0.0f, 10.0f);
  float corner = std::max(config->m_cornerFactor, 1.0f);
  // 1.5 becomes 1.4142135, the miter length of a right-angled corner per unit of band offset,
  // while 1.6 stays as it is. Fluids are raised to at least 10 afterwards, so the snap has no
  // effect on them.
  if (corner >= 1.4f && corner <= 1.51f) corner = 1.4142135f;
  if (isFluidMethod(settings.method)) corner = std::max(corner, 10.0f);
  settings.cornerFactor = corner;
  if (config->m_vertexAnim.isAnimated()) {
    s.animated = 1;
    s.wavePhase = Vector2();
    s.secondWaveAngle = 0.0f;
    if (config->m_vertexAnim.m_phaseStep == 0.0f) zodud.resetVertexAnimPhase();
  }
  settings.edgeOffset = std::clamp(config->m_edgeOffset, 0.0f, 1.0f);
}

// Needs start() to have run, as it reads the animated state and the method. With entries 0 to 2,
// the fill at 1 and waving strips, the fill gets static list 0 and entries 0 and 2 get animated
// lists 0 and 1. Entries without a path get no list.
void ZodudBuilder::fillListTable(const ZodudConfig& config) {
  m_listTable.clear();
  const std::int32_t fill = config.m_fillTextureIndex;
  if (fill >= 0) m_listTable.add(ZodudListKind::kFill, fill, 0);
  // Animation alone is not enough: under a method that does not wave, the strips still go to
  // static lists.
  const bool waving = m_state.animated != 0 && isWavingMethod(method());
  for (std::size_t i = 0; i < config.m_textures.size(); ++i) {
    if (std::int32_t(i) == fill || config.m_textures[i].m_texturePath.isEmpty()) continue;
    if (waving) {
      m_listTable.add(ZodudListKind::kAnimatedStrip, std::int32_t(i), 1);
    } else {
      m_listTable.add(ZodudListKind::kStaticStrip, std::int32_t(i), 0);
    }
  }
  m_lists.staticLists.resize(m_listTable.staticListCount());
  m_lists.animLists.resize(m_listTable.animatedListCount());
}

// ============================================================================
// [SECTION] the method
// ============================================================================

void ZodudBuilder::runMethod() {
  // A new method: a value of ZodudBuildMethod, its file in methods/ and a case here.
  switch (method()) {
    case ZodudBuildMethod::DirectionTextures:
      buildDirectionTextureFrieze(*this);
      break;
    case ZodudBuildMethod::Strip:
      buildStripFrieze(*this);
      break;
    case ZodudBuildMethod::CappedStrip:
    case ZodudBuildMethod::LongCappedStrip:
      buildCappedStripFrieze(*this);
      break;
    case ZodudBuildMethod::Sectors:
      buildSectorFrieze(*this);
      break;
    case ZodudBuildMethod::Fluid:
    case ZodudBuildMethod::TwoSidedFluid:
      buildFluidFrieze(*this);
      break;
    case ZodudBuildMethod::CornerTiles:
      buildCornerTileFrieze(*this);
      break;
    case ZodudBuildMethod::Picture:
      buildPictureFrieze(*this);
      break;
    case ZodudBuildMethod::Overlay:
      buildOverlayFrieze(*this);
      break;
  }
}

// ============================================================================
// [SECTION] the final passes
// ============================================================================

void ZodudBuilder::computeLocalBounds(const ZodudConfig& config) {
  Zodud& zodud = m_zodud;
  if (ZodudMesh* animated = zodud.animatedMesh()) {
    // Waving carries vertices away from the places the bounds were taken from, so every side grows
    // by the larger amplitude: (3, -5) grows it by 5.
    const float a =
        std::max(std::fabs(config.m_vertexAnim.m_amplitude.x), std::fabs(config.m_vertexAnim.m_amplitude.y));
    growBounds(animated->bounds, a);
  }
  if (config.m_vertexDepthOffsets.x != 0.0f || config.m_vertexDepthOffsets.y != 0.0f) {
    const float a = std::fabs(config.m_vertexDepthOffsets.x) + std::fabs(config.m_vertexDepthOffsets.y);
    ZodudMesh* mesh = zodud.animatedMesh() != nullptr ? zodud.animatedMesh() : zodud.staticMesh();
    if (mesh != nullptr) growBounds(mesh->bounds, a);
  }
  // Starts from the polyline's points, so a piece without any mesh still gets a box around its
  // line.
  BoundingBox2 box = BoundingBox2::empty();
  for (const PolyLineEdge& point : zodud.pointList().m_edges) box.addPoint(rotateOnly(zodud, point.m_pos));
  const ZodudCollisionData* data = zodud.collisionData();
  if (zodud.isMovable()) {
    zodud.computeMeshBounds();
    // A movable piece's collision boxes include its position, which is taken off again to keep the
    // local box relative to the piece.
    const Vector2 at = zodud.getCurrentPos().xy();
    if (data != nullptr) {
      if (zodud.staticMesh() != nullptr && !isAllZero(data->staticBox))
        box.addBox(data->staticBox.translated(-at));
      if (zodud.animatedMesh() != nullptr) box.addBox(data->animatedBox.translated(-at));
      if (zodud.overlayMesh() != nullptr && !isAllZero(data->overlayBox))
        box.addBox(data->overlayBox.translated(-at));
    }
  } else {
    if (const ZodudMesh* mesh = zodud.staticMesh(); mesh != nullptr && mesh->bounds.empty == 0)
      box.addBox(rotatedBox(zodud, boundsBox(mesh->bounds)));
    if (const ZodudMesh* mesh = zodud.animatedMesh(); mesh != nullptr && mesh->bounds.empty == 0)
      box.addBox(rotatedBox(zodud, boundsBox(mesh->bounds)));
    if (data != nullptr && !data->pointBox.isEmpty()) box.addBox(rotatedBox(zodud, data->pointBox));
    if (const ZodudOverlayMesh* mesh = zodud.overlayMesh(); mesh != nullptr && mesh->bounds.empty == 0)
      box.addBox(rotatedBox(zodud, boundsBox(mesh->bounds)));
    // A flat line would give a box with no area. When either side is under 1 both axes grow: 100
    // by 0 becomes 102 by 2.
    if (!box.isEmpty() && (box.max.x - box.min.x < 1.0f || box.max.y - box.min.y < 1.0f)) {
      box.min -= Vector2{1.0f, 1.0f};
      box.max += Vector2{1.0f, 1.0f};
    }
  }
  // With no points and no mesh the box is still empty, and the piece keeps the local box it had.
  if (!box.isEmpty()) zodud.setLocalBoundingBox(box);
}

void ZodudBuilder::buildRegionPolyline(const ZodudConfig& config) {
  Zodud& zodud = m_zodud;
  if (!config.m_regionType.isValid()) return;
  const ObjectHandle handle = zodud.getRegionPolyline();
  // A handle can be set while its object is gone, so both are checked before the region counts as
  // live.
  const bool live = handle.value() != 0 && handle.getObject() != nullptr;
  if (!live) {
    auto* region = new PolyLine();
    for (const PolyLineEdge& point : zodud.pointList().m_edges) {
      const Vector3 world = zodud.transformPoint(Vector3(point.m_pos.x, point.m_pos.y, 0.0f), true);
      region->points().insertPoint({world.x, world.y});
    }
    region->points().setLoop(zodud.isLoop());
    region->markDirty();
    zodud.setRegionPolyline(region->getHandle());
    region->forceUpdate();
    region->setOwnerZodud(&zodud);
    region->points().setGameMaterial(config.gameMaterialId());
  }
  // build() took the region out of the world at its start, so an active piece registers it again
  // here, whether the region is new or kept.
  if (zodud.isActive()) zodud.registerRegion();
}

void ZodudBuilder::finishFlags(const ZodudConfig& config, bool movable) {
  Zodud& zodud = m_zodud;
  bool needsUpdates = movable;
  std::uint32_t updateFlags = 0;
  if (isFluidMethod(method())) {
    updateFlags = 1;
    needsUpdates = true;
  }
  // This runs after the fluid test on purpose: 3 replaces the fluid's 1 and still contains its
  // bit. Steps smaller than 1e-5 either way count as no motion.
  if (std::fabs(config.m_vertexAnim.m_phaseStep) >= 1e-5f) {
    updateFlags = 3;
    needsUpdates = true;
  }
  if (zodud.animatedMesh() != nullptr || zodud.overlayMesh() != nullptr) needsUpdates = true;
  bool animatedTextures = false;
  for (const ZodudTextureConfig& entry : config.m_textures)
    animatedTextures =
        animatedTextures || (entry.m_type == ZodudTextureConfig::kTypeAnimated && entry.m_texture.isValid());
  zodud.setUpdateNeeds(updateFlags, needsUpdates, animatedTextures);
}

void ZodudBuilder::finishBoxes(bool movable) {
  Zodud& zodud = m_zodud;
  if (movable) {
    zodud.updateLocalBounds();
  } else {
    zodud.refreshWorldBox();
    BoundingBox2 culling = zodud.getWorldBox();
    // Positive only for a piece at negative z. The box then grows with that distance: at z = -4
    // and a horizontal extent of 0.5, it gains 2 on the left and on the right. At z >= 0 or
    // without a camera it stays the world box.
    const float d = -zodud.getCurrentPos().z;
    if (const Camera* camera = zodudCullingCamera(); camera != nullptr && d >= 1e-5f) {
      culling.min -= Vector2{d * camera->horizontalExtent, d * camera->verticalExtent};
      culling.max += Vector2{d * camera->horizontalExtent, d * camera->verticalExtent};
    }
    zodud.setCullingBox(culling);
  }
  if (ZodudCollisionData* data = zodud.collisionData()) {
    const bool hasLines = !data->polylines.empty() || !data->worldCopies.empty();
    zodud.setCellFlags(hasLines ? std::uint8_t(zodud.getCellFlags() | Zodud::kCellFlagHasCollision)
                                : std::uint8_t(zodud.getCellFlags() & ~Zodud::kCellFlagHasCollision));
    // Only a fixed piece with neither local points nor lines gives up its collision data. The flag
    // above is settled first because hasLines is read from that data.
    if (!zodud.isMovable() && data->localPoints.empty() && !hasLines) zodud.deleteCollisionData();
  }
}

// ============================================================================
// [SECTION] the road
// ============================================================================

void ZodudBuilder::build() {
  // Leaves before anything is touched, so the piece keeps its previous meshes and its pending
  // mark.
  if (GFXAdapter* adapter = GFXAdapter::instance(); adapter != nullptr && adapter->isRenderingDisabled() != 0)
    return;
  Zodud& zodud = m_zodud;
  zodud.unregisterRegion();

  ZodudConfig* config = zodud.getConfig();
  PolyPointList& points = zodud.pointList();
  auto prepareTopology = [&]() {
    zodud.clearBuildPending();
    points.applyLoopChange();
    points.recomputeEdges();
    if (!points.m_edges.empty()) zodud.setLocalBoundingBox({points.m_boundsMin, points.m_boundsMax});
  };
  if (config == nullptr) {
    // Without a configuration nothing is drawn, but the edges and the local box still follow the
    // points.
    prepareTopology();
    zodud.clearBuild();
    return;
  }
  // A value that is no finite number would reach every pass (and the world's cells through
  // the bounds): the piece shows and collides with nothing, and says so once.
  if (const NonFiniteBuildInput bad = nonFiniteBuildInput(zodud, *config); !bad.empty()) {
    // Cleared although nothing is built, so the refused piece no longer counts as waiting for a
    // build.
    zodud.clearBuildPending();
    zodud.logBuildRefusal([&bad] { return "not built, " + bad.describe() + " is not a finite number"; });
    zodud.clearBuild();
    return;
  }
  // The depth is set before the transform is read further down; a fixed piece would otherwise be
  // built with its old depth.
  if (config->m_useDepth != 0) {
    zodud.setInitialDepth(config->m_depth);
    zodud.setPos(Vector3(zodud.getCurrentPos().x, zodud.getCurrentPos().y, zodud.getWorldInitialDepth()));
    zodud.clearBuildPending();
  }
  prepareTopology();
  if (zodud.isDataError()) {
    zodud.clearBuild();
    return;
  }
  // Must come before start(), which resets the collision boxes only when the data exists.
  if (zodud.isMovable() && zodud.collisionData() == nullptr) zodud.createCollisionData();
  const bool movable = zodud.isMovable();
  const Matrix44 transform = movable ? Matrix44::identity() : zodud.getTransform(true);
  // Null tells the passes that a movable piece is built in its own space. For a fixed piece it
  // points at a local variable, so it is set back to null before this function returns.
  m_transform = movable ? nullptr : &transform;
  if (config->m_texturesRequested == 0) config->requestResources();

  start();
  const bool wasActive = zodud.isActive();
  // Collision is taken out while its polylines are replaced, and put back only if the piece was
  // active before.
  if (wasActive) zodud.deactivateCollision();
  points.setGameMaterial(config->gameMaterialId());
  fillListTable(*config);

  runMethod();
  zodud.setUvOffset(m_state.uvOrigin);
  // The fill needs the edges and runs the method left, and works on the same static vertices and
  // lists, so it has to run before the static mesh is made from them.
  zodud.setFillResult(
      buildZodudFill(*this, m_lists.edges, m_lists.runs, m_lists.staticVertices, m_lists.staticLists));
  zodud.syncCollisionPolylines();
  buildZodudAnimatedMesh(*this, m_lists.animVertices, m_lists.animLists);
  buildZodudStaticMesh(*this, m_lists.staticVertices, m_lists.staticLists);
  m_transform = nullptr;
  zodud.setMeshColors();
  computeLocalBounds(*config);
  if (ZodudCollisionData* data = zodud.collisionData()) {
    for (PolyLine* line : movable ? data->worldCopies : data->polylines)
      line->setDepth(zodud.getCurrentPos().z);
    zodud.updateCollisionPolylines(0.0f);
  }
  buildRegionPolyline(*config);
  // The flag is down while collision and world cells are registered, and goes up again afterwards
  // for fixed pieces only.
  zodud.setCellFlags(std::uint8_t(zodud.getCellFlags() & ~Zodud::kCellFlagUntransformed));
  if (wasActive) zodud.activateCollision();
  zodud.registerInWorldCells();
  if (!movable) zodud.setCellFlags(std::uint8_t(zodud.getCellFlags() | Zodud::kCellFlagUntransformed));
  finishFlags(*config, movable);
  // Comes last because it may delete the collision data that the bounds, depth and activation
  // steps above still use.
  finishBoxes(movable);
}

}  // namespace ORV
