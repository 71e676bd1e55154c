/*
 * Runs a terrain piece from its stored points and configuration to the meshes, fluid items and
 * collision polylines that it draws and activates. Loading reads the record, finds the
 * configuration and places the piece. Changes that outdate the geometry set kFlagPendingBuild,
 * which update and activateCollision answer by calling buildFrieze. Two modes run through the
 * code: a static piece has its polylines moved into the world once, while a local-space piece
 * keeps them local and moves meshes and world copies by a matrix. The configuration must be loaded
 * before update or draw do useful work, since both return without one.
 */
#include "engine/terrain/Zodud.h"

#include <cmath>
#include <cstring>

#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/RegionsManager.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"

namespace ORV {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Borrowed pointer: nothing here deletes the camera, so it has to be cleared or replaced before
// the camera goes away.
const Camera* g_cullingCamera = nullptr;

/// FNV-1a over the bytes of a value.
template <class T>
void hashBytes(std::uint32_t& hash, const T& value) {
  // Works on the stored bytes, so two values that compare equal but differ in bits, such as 0.0
  // and -0.0, give different hashes.
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 16777619u;
}

/// A point container: each point by its own record.
void serializePolyLineEdgesNamed(CSerializerObject& s, const char* name, std::vector<PolyLineEdge>& edges,
                                 std::uint32_t flags) {
  // The last argument is the least size of one point record, as the 24 is for scene links: 20 when
  // the initial values are stored, 8 otherwise. It has to follow the record if
  // PolyLineEdge::serialize changes.
  serializeContainer(
      s, name, edges, [flags](CSerializerObject& e, PolyLineEdge& edge) { edge.serialize(e, flags); },
      (flags & SerializeFlags::kInitialValues) != 0 ? 20u : 8u);
}

Vector2 transform2(const Matrix44& m, Vector2 p) {
  float out[4];
  transformPoint4(m, p.x, p.y, 0.0f, out);
  return {out[0], out[1]};
}

/// The axis-aligned box of the four corners of box carried through m.
BoundingBox2 transformedBox(const Matrix44& m, const BoundingBox2& box) {
  // Two opposite corners are not enough once m rotates. The box (0,0)-(2,1) turned by 45 degrees
  // spans x from -0.71 to 1.41, but its min and max corners alone would give 0 to 0.71.
  BoundingBox2 out = BoundingBox2::empty();
  for (Vector2 corner : {box.min, box.max, Vector2{box.min.x, box.max.y}, Vector2{box.max.x, box.min.y}})
    out.addPoint(transform2(m, corner));
  return out;
}

BoundingBox2 meshBox(const ZodudMeshBounds& bounds) {
  return {{bounds.minX, bounds.minY}, {bounds.maxX, bounds.maxY}};
}

}  // namespace

void setZodudCullingCamera(const Camera* camera) { g_cullingCamera = camera; }
const Camera* zodudCullingCamera() { return g_cullingCamera; }

// Both lists hold owning raw pointers. Code that deletes the lines earlier, as onRemovedFromScene
// does, must also clear the lists, or they would be deleted a second time here.
ZodudCollisionData::~ZodudCollisionData() {
  for (PolyLine* line : worldCopies) delete line;
  for (PolyLine* line : polylines) delete line;
}

// ============================================================================
// [SECTION] life
// ============================================================================

Zodud::Zodud() {
  setObjectType(ObjectType::Zodud);
  // No data has been read yet, so this phase comes from the default members. serializeFields works
  // it out again when it reads a record.
  m_animPhaseOffset = phaseOffsetFromData();
  m_resourcesReady = false;
  m_attached.setOwner(this);
  if (ResourceManager* resources = ResourceManager::instance())
    m_resourceGroup = resources->getOrCreateResource(ResourceType::kGroup, FilePath());
}

Zodud::~Zodud() {
  releaseResources();
  clearBuild();
  // One release at most. With a valid group the group is released and takes the configuration's
  // user with it; without one the configuration is released directly, unless useConfig lent it,
  // because no user was taken for it then.
  if (ResourceManager* resources = ResourceManager::instance()) {
    // the group holds the configuration's logical user
    if (m_resourceGroup.isValid())
      resources->release(m_resourceGroup);
    else if (m_config.isValid() && !m_configUnowned)
      resources->release(m_config);
  }
  m_resourceGroup.reset();
  m_config.reset();
}

ZodudConfig* Zodud::getConfig() const { return static_cast<ZodudConfig*>(m_config.get()); }

// Lends a configuration without adding a user. The unowned mark keeps the destructor from
// releasing it and keeps loadConfig from taking it for the one already loaded from m_configPath.
void Zodud::useConfig(ZodudConfig* config) {
  m_config = ResourceHandle(config);
  m_configUnowned = true;
}

ResourceGroup* Zodud::getResourceGroup() const { return static_cast<ResourceGroup*>(m_resourceGroup.get()); }

ResourceGroup* Zodud::findResourceGroup() { return getResourceGroup(); }

// ============================================================================
// [SECTION] data
// ============================================================================

void Zodud::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // When the group cannot be opened nothing is read or written, and the members keep their values.
  if (!serializer.openGroup("Zodud")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

// Reading and writing share this path, so the order of the calls is the order of the record.
// Moving a call changes the format for binary data and also breaks the phase computed further
// down, which needs the points, loop and path first.
void Zodud::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Pickable::serializeFields(s, flags);
  if (flags & 0xF3u) serializePolyLineEdgesNamed(s, "POINTS", m_pointList.m_edges, flags);
  // Scene files may carry the points in a second container when the first is
  // empty. A snapshot of an empty piece writes that container too (empty), so
  // that a snapshot read back with the data flags finds what it reads.
  const bool secondContainer =
      (flags & 0x140u) != 0 || (!s.isReading() && (flags & SerializeFlags::kSnapshot) != 0);
  if (secondContainer && m_pointList.m_edges.empty()) {
    serializePolyLineEdgesNamed(s, "LOCALPOINTS", m_pointList.m_edges, flags);
    if (s.isReading() && (flags & SerializeFlags::kData) && s.runsLoadSteps() &&
        !m_pointList.m_edges.empty()) {
      // the first point is the object's position
      m_initialPos = m_pointList.m_edges[0].m_pos;
      // The remaining points are left as they are, so they must already be relative to the first.
      // Stored points (5,3), (1,0), (2,0) give the position (5,3) and the list (0,0), (1,0),
      // (2,0).
      m_pointList.m_edges[0].m_pos = Vector2();
      setPos(getWorldInitialPos());
      setInitialAngleFromWorld(0.0f);
    }
  }
  if (flags & 0xC0u) {
    // The serializer takes a signed value, so the unsigned member goes through a temporary and is
    // copied back afterwards. Without the copy back, a read would be lost.
    std::int32_t pivotMode = std::int32_t(m_pivotMode);
    s.serializeEnumBegin("pivotMode", pivotMode);
    s.serializeEnumEnd();
    m_pivotMode = std::uint32_t(pivotMode);
    std::int32_t loop = std::int32_t(m_pointList.m_loop);
    s.serializeI32("loop", loop);
    m_pointList.m_loop = std::uint32_t(loop);
    s.serializeVector2("pivot", m_pivot);
    s.serializeFilePath("config", m_configPath);
    s.serializeU32("endsMode", m_endsMode);
  }
  if (flags & 0xC3u) {
    // a record without a phase (a description the content tool reads) gets the piece's own
    if (s.isReading()) m_animPhaseOffset = phaseOffsetFromData();
    s.serializeColor("color", m_color);
    s.serializeColor("blendColor", m_blendColor);
    s.serializeU32("spare1", m_spare1);
    s.serializeI32("drawInSecondList", m_drawInSecondList);
    s.serializeF32("uvOffsetU", m_uvOffset.x);
    s.serializeF32("uvOffsetV", m_uvOffset.y);
    s.serializeBool("flipU", m_flipU);
    s.serializeBool("flipV", m_flipV);
    s.serializeF32("vSize", m_vSize);
    s.serializeVector2("fillUvOffset", m_fillUvOffset);
    s.serializeF32("animPhaseOffset", m_animPhaseOffset);
    s.serializeI32("localSpace", m_localSpace);
    s.serializeU32("atlasCell", m_atlasCell);
    s.serializeF32("sizeScale", m_sizeScale);
    std::int32_t variant = std::int32_t(m_methodVariant);
    s.serializeEnumBegin("methodVariant", variant);
    for (std::int32_t label : {4, 0, 1, 2, 3, 5}) s.serializeEnumLabel(label, "");
    s.serializeEnumEnd();
    m_methodVariant = std::uint32_t(variant);
  }
}

// Derives the phase from the piece's data, so equal points, loop and path give the same phase on
// each load, while different pieces usually fall out of step with each other.
float Zodud::phaseOffsetFromData() const {
  std::uint32_t hash = 2166136261u;
  for (const PolyLineEdge& point : m_pointList.m_edges) {
    hashBytes(hash, point.m_pos.x);
    hashBytes(hash, point.m_pos.y);
    hashBytes(hash, point.m_scale);
  }
  hashBytes(hash, m_pointList.m_loop);
  hashBytes(hash, m_configPath.isEmpty() ? 0u : m_configPath.getNameId().value());
  const std::uint32_t state = hash * 1664525u + 1013904223u;
  // The shift keeps the upper 23 bits and the division by 2^23 maps them to 0 up to but not
  // including 1. A state of 0x80000000 gives 4194304 / 8388608 = 0.5, which is a phase of pi.
  return ((1.0f + float(state >> 9) / 8388608.0f) - 1.0f) * kTwoPi;
}

std::string Zodud::findNonFiniteValue() const {
  auto finite = [](Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  const struct {
    const char* name;
    bool finite;
  } values[] = {
      {"POS2D", finite(getInitialPos())},
      {"RELATIVEZ", std::isfinite(getInitialDepth())},
      {"ANGLE", std::isfinite(getInitialAngle())},
      {"SCALE", finite(getInitialScale())},
      {"CURPOS", finite(m_pos.xy()) && std::isfinite(m_pos.z)},
      {"CURANGLE", std::isfinite(m_angle)},
      {"CURSCALE", finite(m_scale)},
      {"uvOffset", finite(m_uvOffset)},
      {"vSize", std::isfinite(m_vSize)},
      {"fillUvOffset", finite(m_fillUvOffset)},
      {"animPhaseOffset", std::isfinite(m_animPhaseOffset)},
      {"sizeScale", std::isfinite(m_sizeScale)},
  };
  // The first bad value in table order wins, and the points are looked at after the table. An
  // empty result means that nothing listed was infinite or NaN; a bad position in the third point
  // gives "POINTS[2].POS".
  for (const auto& value : values) {
    if (!value.finite) return value.name;
  }
  for (std::size_t i = 0; i < m_pointList.m_edges.size(); ++i) {
    const PolyLineEdge& point = m_pointList.m_edges[i];
    if (!finite(point.m_pos)) return "POINTS[" + std::to_string(i) + "].POS";
    if (!std::isfinite(point.m_scale)) return "POINTS[" + std::to_string(i) + "].scale";
  }
  return std::string();
}

void Zodud::writeBuildRefusal(const std::string& reason) const {
  char path[FilePath::kTextBufferSize];
  m_configPath.toCString(path);
  // This is the point as the list stores it, before the piece's own position is applied. A piece
  // without points reports a default point instead of reading an empty list.
  const Vector2 first = m_pointList.m_edges.empty() ? Vector2() : m_pointList.m_edges.front().m_pos;
  Platform::logLine("ZODUD", "terrain piece \"%s\" at (%g, %g) (%s%s): %s", getName().cStr(), double(first.x),
                    double(first.y), path[0] != '\0' ? "configuration " : "no configuration path", path,
                    reason.c_str());
}

bool Zodud::isDegenerate() const {
  const std::size_t n = m_pointList.m_edges.size();
  // Two open points still make one segment, but two points closed into a loop run there and back
  // and enclose nothing. From three points on, a piece passes whether it is closed or not.
  return n < 2 || (n == 2 && m_pointList.isLoop());
}

// ============================================================================
// [SECTION] placed-object operations
// ============================================================================

void Zodud::markForDeletion() {
  Pickable::markForDeletion();
  // Drops an outstanding rebuild, so that a later update or collision activation does not build
  // geometry for a piece about to go.
  m_flags &= std::uint8_t(~kFlagPendingBuild);
}

Vector3 Zodud::getPos() const {
  // Picks a point of the local bounds by pivot mode and carries it through the transform, so the
  // result can differ from m_pos. With bounds (0,0)-(4,2), mode 1, no rotation and a static piece
  // at (10,10), the centre (2,1) becomes (12,11).
  const Vector2 lo = m_pointList.m_boundsMin;
  const Vector2 hi = m_pointList.m_boundsMax;
  Vector2 chosen;
  switch (m_pivotMode) {
    case 1:
      chosen = (lo + hi) * 0.5f;
      break;
    case 2:
    case 4:
      chosen = lo;
      break;
    case 3:
    case 5:
      chosen = hi;
      break;
    case 6:
      chosen = m_pivot;
      break;
    default:
      break;
  }
  return transformPoint(Vector3(chosen.x, chosen.y, 0.0f), true);
}

// Requests a rebuild even for a local-space piece, unlike setPos, and leaves the depth alone.
void Zodud::setPos2D(Vector2 pos) {
  m_pos.x = pos.x;
  m_pos.y = pos.y;
  markBoundingBoxDirty();
  m_flags |= kFlagPendingBuild;
}

void Zodud::setPos(const Vector3& pos) {
  m_pos.x = pos.x;
  m_pos.y = pos.y;
  // Names the base version, so the polyline depths and the collision restart in Zodud::setDepth
  // are not run from here.
  Pickable::setDepth(pos.z);
  markBoundingBoxDirty();
  // A local-space piece follows through its matrix at the next updateLocalBounds, so its geometry
  // stays valid. A static piece has its position worked into its collision points and needs a
  // rebuild.
  if (!isLocalSpaceActive()) m_flags |= kFlagPendingBuild;
}

bool Zodud::hasTemplateDepth() const {
  const ZodudConfig* config = getConfig();
  return config != nullptr && config->m_useDepth != 0;
}

void Zodud::translate(const Vector3& delta, bool onInitial) {
  // The limit applies to the squared length, so a static piece ignores moves shorter than about
  // 0.0032: a step of 0.003 gives 0.000009 and is dropped, a step of 0.004 gives 0.000016 and
  // passes. Dropped steps are not added up, so a very slow move made of them leaves the piece
  // where it is.
  if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z < 1e-5f && !isLocalSpaceActive()) return;
  Pickable::translate(delta, onInitial);
  if (onInitial || !isLocalSpaceActive()) m_flags |= kFlagPendingBuild;
}

void Zodud::setDepth(float z) {
  // The polylines and the region get the depth before the comparison below. They may still hold an
  // older value when m_pos.z already equals z, for instance after setPos.
  if (m_collisionData) {
    for (PolyLine* line : isLocalSpaceActive() ? m_collisionData->worldCopies : m_collisionData->polylines)
      line->setDepth(z);
  }
  if (auto* region =
          static_cast<PolyLine*>(m_regionPolyline.value() != 0 ? m_regionPolyline.getObject() : nullptr))
    region->setDepth(z);
  if (z == m_pos.z) return;
  m_pos.z = z;
  markBoundingBoxDirty();
  // Restarting goes through activateCollision, which also runs a pending build and respects
  // kFlagCollisionDisabled, so a disabled piece does not get its bodies back by changing depth.
  if (m_active) {
    deactivateCollision();
    activateCollision();
  }
}

std::uint32_t Zodud::registerInUpdateList(EngineArray<Pickable*>* lists, bool visible) {
  if (m_markedForDeletion) return m_updateGroup;
  // A finished static piece with nothing attached stays out of the update lists. A pending build
  // is enough to get it in, because update is one of the places that carries the build out.
  if ((m_flags & (kFlagPendingBuild | kFlagNeedsUpdates)) == 0 && m_attached.getChildren().empty())
    return m_updateGroup;
  return Pickable::registerInUpdateList(lists, visible);
}

void Zodud::requestDestroy() {
  if (IPickableHost* host = actorServices().host) host->queueForDestruction(*this);
}

Pickable* Zodud::clone(BaseObject* scene, bool callOnLoaded) {
  // Copies by writing a snapshot into memory and reading it back, so a field that serializeFields
  // does not cover is not carried over. The copy is returned even when no host or scene takes it.
  auto* copy = new Zodud();
  MemoryArchive archive(768);
  {
    CSerializerObjectBinary writer(&archive, false);
    serialize(writer, SerializeFlags::kSnapshot);
  }
  {
    CSerializerObjectBinary reader(new MemoryArchive(archive.getData(), archive.getSize(), "terrain copy"),
                                   true);
    copy->serialize(reader, SerializeFlags::kData);
  }
  // The record carries just the path of the configuration. It has to be resolved here, before the
  // copy enters the scene or is loaded.
  copy->loadConfig(m_configPath);
  if (IPickableHost* host = actorServices().host; host != nullptr && scene != nullptr)
    host->addToSceneAndFlush(*scene, *copy);
  // onLoaded with LoadMode::First builds the copy at once. The other branch merely places it and
  // leaves building to a later update or collision activation.
  if (callOnLoaded) {
    copy->onLoaded(LoadMode::First);
  } else {
    copy->applyInitialTransform();
  }
  return copy;
}

void Zodud::rotateAround(bool onInitial, const Vector3* pivot, float deltaRad) {
  Pickable::rotateAround(onInitial, pivot, deltaRad);
  if (onInitial) m_flags |= kFlagPendingBuild;
}

void Zodud::onLoaded(LoadMode mode) {
  m_flags &= std::uint8_t(~kFlagCollisionDisabled);
  m_alpha = 1.0f;
  if (m_pivotMode == 0) m_pivotMode = 1;
  // The configuration comes before the base class's load, because the update type taken from it
  // must be set by then. A type set by the scene (not 0) wins over the configuration's.
  loadConfig(m_configPath);
  ZodudConfig* config = getConfig();
  if (m_sceneUpdateType == 0 && config != nullptr) setUpdateType(UpdateType(config->m_updateType), false);
  Pickable::onLoaded(mode);
  const bool hotReload = mode == LoadMode::HotReload;
  // A hot reload leaves a static piece where it currently is, while a local-space piece returns to
  // its initial place. The build below is limited to loads that are not hot reloads.
  if (!hotReload || isLocalSpaceActive()) {
    setPos(getWorldInitialPos());
    setAngle(getWorldInitialAngle());
    if (!hotReload) {
      m_flags |= kFlagPendingBuild;
      buildFrieze(*this);
    }
  }
  // Has to follow the build, which may have replaced the collision data. The identity matrix drops
  // an earlier local movement before the meshes and boxes are derived from it.
  if (isLocalSpaceActive() && m_collisionData) {
    m_collisionData->transform = Matrix44::identity();
    updateLocalBounds();
  }
  setMeshColors();
  // Calls the base version on purpose of scope: the override in this class would also activate
  // collision as a side effect.
  Pickable::checkResourcesReady();
}

void Zodud::finishLoad() {
  // Uses the hot reload path because it does not build. Clearing the pending flag afterwards keeps
  // the next update from building either, so the piece stays with the geometry it has.
  onLoaded(LoadMode::HotReload);
  m_flags &= std::uint8_t(~kFlagPendingBuild);
}

bool Zodud::checkResourcesReady() {
  ResourceGroup* group = getResourceGroup();
  if (group == nullptr) {
    m_resourcesReady = true;
    return true;
  }
  group->updateReady();
  // Readiness takes at least two calls when collision is not active yet: the first activates it
  // and reports false, and a later one reports true once the group has loaded. The flag is read
  // before activation for that reason.
  const bool wasActive = (m_flags & kFlagCollisionActive) != 0;
  if (!wasActive) activateCollision();
  // a group holding nothing (no configuration could be had) counts as loaded
  m_resourcesReady = wasActive && (group->isLoaded() || group->getChildren().empty());
  return m_resourcesReady;
}

void Zodud::onSceneActivated() { registerInWorldCells(); }

void Zodud::onSceneDeactivated() { unregisterRegion(); }

void Zodud::onActivated() {
  Pickable::onActivated();
  // Collision goes first because it may run a pending build. The region is then registered from
  // the state that build leaves behind.
  activateCollision();
  registerRegion();
}

void Zodud::onDeactivated() {
  Pickable::onDeactivated();
  deactivateCollision();
  unregisterRegion();
}

void Zodud::onAddedToScene(BaseObject* scene) {
  Pickable::onAddedToScene(scene);
  // onRemovedFromScene deletes the collision polylines, so a piece that returns to a scene has to
  // be built again.
  m_flags |= kFlagPendingBuild;
}

void Zodud::onRemovedFromScene(BaseObject* scene) {
  if (m_collisionData) {
    // The bodies of both lists are unregistered before any line is deleted, so no line goes while
    // its body is still registered. The lists are cleared at the end because the collision data
    // itself lives on.
    for (PolyLine* line : m_collisionData->worldCopies) line->unregisterBody();
    for (PolyLine* line : m_collisionData->polylines) line->unregisterBody();
    for (PolyLine* line : m_collisionData->worldCopies) delete line;
    for (PolyLine* line : m_collisionData->polylines) delete line;
    m_collisionData->worldCopies.clear();
    m_collisionData->polylines.clear();
  }
  Pickable::onRemovedFromScene(scene);
}

// ============================================================================
// [SECTION] configuration
// ============================================================================

void Zodud::loadConfig(const FilePath& path) {
  // the configuration of this path (or the default standing in for it) is in use already
  if (m_config.isValid() && !m_configUnowned && path == m_configPath) return;
  ResourceManager* resources = ResourceManager::instance();
  ResourceGroup* group = getResourceGroup();
  if (group != nullptr) {
    // Takes a copy of the children, because removeResource changes the group's own list while this
    // loop runs.
    const std::vector<ResourceHandle> children = group->getChildren();
    for (const ResourceHandle& child : children) {
      if (child.get() == nullptr || child.get()->getType() != ResourceType::kZodudConfig) continue;
      if (child.get()->getPath() == path) return;
      group->removeResource(child);
    }
  }
  // The path is stored before anything can fail, so ensureConfig can try again with it later.
  m_configPath = path;
  m_config.reset();
  m_configUnowned = false;
  // nothing can be loaded yet (no resource or file manager): a later ensureConfig loads it
  if (resources == nullptr || Vesk::FileMgr::findSingleton() == nullptr) return;
  ResourceHandle handle;
  ZodudConfig* config = nullptr;
  // A configuration that is already registered is shared and gets one more logical user; otherwise
  // it is loaded from its file. A failed load leaves config null and leads to the default below.
  if (!path.isEmpty() && resources->findResource(handle, path.getNameId(), ResourceType::kZodudConfig)) {
    config = static_cast<ZodudConfig*>(handle.get());
    resources->addLogicalUser(config);
  } else if (!path.isEmpty()) {
    config = loadZodudConfig(path);
  }
  if (config == nullptr) {
    // The default configuration stands in; the piece keeps the path it names, so
    // that a snapshot or copy of it does not lose the author's configuration.
    const FilePath fallback = FilePath::fromCString(ZodudConfig::kDefaultPath);
    if (resources->findResource(handle, fallback.getNameId(), ResourceType::kZodudConfig)) {
      config = static_cast<ZodudConfig*>(handle.get());
      resources->addLogicalUser(config);
    } else {
      config = loadZodudConfig(fallback);
      // Marked when this call loads the default itself. When a piece finds it registered already,
      // it just adds a user.
      if (config != nullptr) config->setStatic(true);
    }
    if (config == nullptr) return;
  }
  m_config = config->getSelf();
  if (group != nullptr) {
    group->addResource(config, false, true);
  }
}

void Zodud::ensureConfig() {
  ResourceManager* resources = ResourceManager::instance();
  ResourceHandle handle;
  if (resources != nullptr && !m_configPath.isEmpty() &&
      resources->findResource(handle, m_configPath.getNameId(), ResourceType::kZodudConfig)) {
    // The handles differ when the default or a lent configuration is in use although the named one
    // has since been registered. The code below then switches to the named one.
    if (m_config == handle) return;
    // the registered configuration, held by the piece's group like a loaded one
    resources->addLogicalUser(handle);
    ResourceGroup* group = getResourceGroup();
    // The user added above is meant for the group to keep. If no group takes the configuration,
    // that user is given back at once so that the count stays balanced.
    if (group == nullptr || !group->addResource(handle.get(), false, true)) resources->release(handle);
    m_config = handle;
    m_configUnowned = false;
    return;
  }
  loadConfig(m_configPath);
}

// ============================================================================
// [SECTION] update and draw
// ============================================================================

void Zodud::update(float dt) {
  if (m_dataError || m_running == 0) return;
  // Comes before the configuration check, so the meshes and boxes of a local-space piece follow
  // its movement even without a configuration.
  if (isLocalSpaceActive()) updateLocalBounds();
  ZodudConfig* config = getConfig();
  if (config == nullptr) return;
  if (m_flags & kFlagPendingBuild) buildFrieze(*this);
  if ((m_cellFlags & kCellFlagUntransformed) == 0) updateCollisionPolylines(dt);
  m_time += dt;
  // The fluid needs the value to be exactly 1, while the phase below advances when either of the
  // two low bits is set. A value of 3 therefore moves the phase but not the fluid.
  if (m_updateFlags == 1u) updateFluid(*this, dt);
  if (m_updateFlags & 3u) {
    // The step is added once per update and is not scaled by dt. fmod keeps the sign, so a
    // negative phase needs a full turn added: -7.0 becomes -0.717 and then 5.566, while 7.0
    // becomes 0.717.
    m_vertexAnimPhase += config->m_vertexAnim.m_phaseStep;
    if (m_vertexAnimPhase < 0.0f) {
      m_vertexAnimPhase = std::fmod(m_vertexAnimPhase, kTwoPi) + kTwoPi;
    } else if (m_vertexAnimPhase >= kTwoPi) {
      m_vertexAnimPhase = std::fmod(m_vertexAnimPhase, kTwoPi);
    }
  }
  m_attached.updateAttached(dt);
}

bool Zodud::meshVisible(const BoundingBox2& box, float z) const {
  // The draw's own culling (the world's cells see every piece): a mesh more than half a view
  // away from the view being drawn cannot show, even with the camera moved since the frustum
  // was derived at the start of the frame.
  return !cameraRegistry().isFarFromTheView(box, z);
}

void Zodud::prepareAnimatedElements(ZodudMesh& mesh) {
  ZodudConfig* config = getConfig();
  if (config == nullptr) return;
  // entries runs parallel to the mesh elements and holds indices into the configuration's
  // textures. The loop stops at the shorter list, and negative or too large indices are skipped,
  // so a configuration with fewer textures is not read past its end.
  for (std::size_t i = 0; i < mesh.mesh.elements.size() && i < mesh.entries.size(); ++i) {
    const std::int32_t entry = mesh.entries[i];
    if (entry < 0 || std::size_t(entry) >= config->m_textures.size()) continue;
    if (config->m_textures[std::size_t(entry)].m_type != ZodudTextureConfig::kTypeAnimated) continue;
    Resource* track = config->m_textures[std::size_t(entry)].m_texture.get();
    // Takes a physical user just when the track has none, so drawing the piece again does not pile
    // up users.
    if (track != nullptr && track->getPhysicalUsers() == 0) track->addPhysicalUser();
    mesh.mesh.elements[i].material.texture.reset();
  }
}

void Zodud::draw() {
  ZodudConfig* config = getConfig();
  if (m_dataError || m_markedForDeletion || config == nullptr || m_alpha < 0.001f) return;
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr) return;
  const float z = m_pos.z;
  const Vector2 at = m_pos.xy();
  bool queued = false;
  if (m_staticMesh) {
    // A local-space piece uses the box that computeMeshBounds carried through the full matrix. For
    // a static piece the mesh bounds are relative to its position, so a shift is enough.
    const BoundingBox2 box = isLocalSpaceActive() && m_collisionData
                                 ? m_collisionData->staticBox
                                 : meshBox(m_staticMesh->bounds).translated(at);
    if (meshVisible(box, z)) {
      if (m_flags & kFlagAnimatedTextures) prepareAnimatedElements(*m_staticMesh);
      adapter->addPrimitive(&m_staticMesh->mesh, 10, nullptr, std::uint32_t(m_drawInSecondList), z);
      queued = true;
    }
  }
  if (m_animatedMesh) {
    const BoundingBox2 box = isLocalSpaceActive() && m_collisionData
                                 ? m_collisionData->animatedBox
                                 : meshBox(m_animatedMesh->bounds).translated(at);
    if (meshVisible(box, z)) {
      if (m_flags & kFlagAnimatedTextures) prepareAnimatedElements(*m_animatedMesh);
      // The wave phases are computed after the visibility test, which saves the work for a hidden
      // mesh.
      zodudWavePhases(*this, config->m_vertexAnim, m_animatedMesh->wave);
      adapter->addPrimitive(&m_animatedMesh->mesh, 10, nullptr, std::uint32_t(m_drawInSecondList),
                            z + 0.0001f);
      queued = true;
    }
  }
  if (m_overlayMesh) {
    const BoundingBox2 box = isLocalSpaceActive() && m_collisionData
                                 ? m_collisionData->overlayBox
                                 : meshBox(m_overlayMesh->bounds).translated(at);
    if (meshVisible(box, z)) {
      animateOverlayPoints(*this, config->m_vertexAnim);
      adapter->addPrimitive(&m_overlayMesh->mesh, 10, nullptr, std::uint32_t(m_drawInSecondList), z);
      queued = true;
    }
  }
  // The call stands on the left of the || so that it runs even when a mesh is already queued. With
  // the operands swapped, the short circuit would skip the fluid items of such a piece.
  if (m_fluid && !m_fluid->drawItems.empty()) queued = queueFluidItems(*adapter) || queued;
  // A piece with nothing in view skips the colours and the pose list, and m_lastDrawFrame keeps
  // the last frame in which something was queued.
  if (!queued) return;
  ColorRGBA colour = m_color;
  // Fades a copy, so m_color keeps its own alpha: a colour alpha of 0.5 with m_alpha at 0.5 draws
  // at 0.25.
  colour.a *= m_alpha;
  for (DynamicMesh* mesh :
       {m_staticMesh ? &m_staticMesh->mesh : nullptr, m_animatedMesh ? &m_animatedMesh->mesh : nullptr,
        m_overlayMesh ? &m_overlayMesh->mesh : nullptr}) {
    if (mesh == nullptr) continue;
    mesh->colorMultiplier = colour;
    mesh->colorBlend = m_blendColor;
  }
  addToAnimatedTexturePoseList(config);
  m_lastDrawFrame = engineFrame();
}

bool Zodud::queueFluidItems(GFXAdapter& adapter) {
  const float z = m_pos.z;
  const Vector2 at = m_pos.xy();
  float low = z;
  float high = z;
  bool first = true;
  for (const FluidDrawItem& item : m_fluid->drawItems) {
    // The first item sets both ends, so the range covers the items' depths and not the piece's own
    // z. With z at 10 and item depths 0.5 and 1.0 it runs from 10.5 to 11.
    low = first ? z + item.depth : std::min(low, z + item.depth);
    high = first ? z + item.depth : std::max(high, z + item.depth);
    first = false;
  }
  const BoundingBox2 box = m_fluid->box.translated(at);
  // The whole fluid is tested at its lowest and highest depth first, and is skipped when it is
  // hidden at both. The loop below repeats the test with each item's own, smaller box.
  if (!meshVisible(box, low) && !meshVisible(box, high)) return false;
  if ((m_flags & kFlagAnimatedTextures) && m_staticMesh) prepareAnimatedElements(*m_staticMesh);
  adapter.setFluidDrawer(&fluidItemDrawer());
  bool queued = false;
  for (FluidDrawItem& item : m_fluid->drawItems) {
    item.colour = m_color;
    item.position = at;
    const BoundingBox2 own = item.edge->box.translated(at);
    if (!meshVisible(own, low) && !meshVisible(own, high)) continue;
    adapter.addPrimitive(&item, GFXPrimitiveKind::kFluidStrip, nullptr, std::uint32_t(m_drawInSecondList),
                         z + item.depth);
    queued = true;
  }
  return queued;
}

void Zodud::onEvent(Event* event) {
  if (event == nullptr) return;
  if (m_fluid) {
    const ZodudConfig* config = getConfig();
    // A fluid piece sees the event first. When routeFluidEvent returns true the event is used up,
    // and the collision handling below does not see it.
    if (config != nullptr && isFluidMethod(config->buildMethod()) && routeFluidEvent(*this, event)) return;
  }
  if (event->isKindOf(EventDisableCollision::kClassId)) {
    const bool disable = static_cast<EventDisableCollision*>(event)->m_disable != 0;
    if (disable) {
      m_flags |= kFlagCollisionDisabled;
      if (m_flags & kFlagCollisionActive) deactivateCollision();
    } else {
      // Lifting the block does not switch collision on for an inactive piece; onActivated does
      // that later, as the flag no longer stops it.
      m_flags &= std::uint8_t(~kFlagCollisionDisabled);
      if ((m_flags & kFlagCollisionActive) == 0 && m_active) activateCollision();
    }
  }
  // fluid events reach fluid pieces, which this terrain does not build yet
}

// ============================================================================
// [SECTION] collision
// ============================================================================

void Zodud::createCollisionData() { m_collisionData = std::make_unique<ZodudCollisionData>(); }

void Zodud::deleteCollisionData() { m_collisionData.reset(); }

void Zodud::activateCollision() {
  // The build may replace the polylines, so it has to come before any of them is synced or given a
  // body.
  if (m_flags & kFlagPendingBuild) buildFrieze(*this);
  // Set even when collision is disabled or there is no collision data. checkResourcesReady waits
  // for this flag, and such a piece would otherwise never count as ready.
  m_flags |= kFlagCollisionActive;
  if ((m_flags & kFlagCollisionDisabled) || !m_collisionData) return;
  syncCollisionPolylines();
  IPickableHost* host = actorServices().host;
  const bool sceneActive = host != nullptr && host->isSceneActive(*this);
  for (PolyLine* line : isLocalSpaceActive() ? m_collisionData->worldCopies : m_collisionData->polylines) {
    // A line that already has a body is switched on again; a body is created just for a line
    // without one. With no host, sceneActive is false.
    if (line->getBody() != nullptr) {
      line->activateCollision();
    } else {
      line->createBody(sceneActive);
    }
  }
}

void Zodud::deactivateCollision() {
  m_flags &= std::uint8_t(~kFlagCollisionActive);
  if (!m_collisionData) return;
  // Covers both lists, although activateCollision uses one of them, so nothing stays active if the
  // piece has changed between static and local space.
  for (PolyLine* line : m_collisionData->worldCopies) line->deactivateCollision();
  for (PolyLine* line : m_collisionData->polylines) line->deactivateCollision();
}

void Zodud::syncCollisionPolylines() {
  if (!m_collisionData) return;
  // A static piece is moved once per sync mark, while a local-space piece is moved on each call
  // because its matrix can change.
  if (m_pointsSynced != 0 && !isLocalSpaceActive()) return;
  m_pointsSynced = 1;
  ZodudCollisionData& data = *m_collisionData;
  if (data.localPoints.size() > data.polylines.size()) data.localPoints.resize(data.polylines.size());
  const Matrix44 transform = getTransform(true);
  const bool movable = isLocalSpaceActive();
  for (std::size_t i = 0; i < data.polylines.size(); ++i) {
    PolyLine* line = data.polylines[i];
    if (i >= data.localPoints.size()) data.localPoints.emplace_back();
    std::vector<Vector2>& copy = data.localPoints[i];
    const PolyPointList& local = line->points();
    // Keeps the untransformed points aside. A static piece overwrites its own polyline with world
    // points, and starting from this copy keeps the transform from being applied on top of itself.
    if (copy.size() != local.m_edges.size()) {
      copy.clear();
      for (const PolyLineEdge& edge : local.m_edges) copy.push_back(edge.m_pos);
    }
    // a static piece moves its polylines into the world; a movable one keeps
    // them local and moves its world copies
    PolyLine* target = movable ? (i < data.worldCopies.size() ? data.worldCopies[i] : nullptr) : line;
    if (target == nullptr) continue;
    PolyPointList& points = target->points();
    // Brings a world copy with a different number of points into line with its source, including
    // the loop setting, before positions are written by index.
    if (points.getCount() != copy.size()) {
      points.m_edges = local.m_edges;
      points.m_loop = local.m_loop;
    }
    for (std::uint32_t k = 0; k < points.getCount(); ++k)
      points.setPointPosition(transform2(transform, copy[k]), k);
    target->markDirty();
  }
}

void Zodud::updateCollisionPolylines(float dt) {
  if (!m_collisionData) return;
  for (auto* list : {&m_collisionData->worldCopies, &m_collisionData->polylines}) {
    for (PolyLine* line : *list) {
      // syncCollisionPolylines marks the lines it moves as dirty, and this is where they are
      // brought up to date. Attached objects are updated whether or not the line has changed.
      if (line->isDirty()) line->update();
      line->attached().updateAttached(dt);
    }
  }
}

void Zodud::registerRegion() {
  const ZodudConfig* config = getConfig();
  if (config == nullptr || !config->m_regionType.isValid() || m_regionRegistered != 0) return;
  // The handle can be set while its object is already gone, so both are checked. On an early
  // return the registered mark stays 0 and a later activation tries again.
  if (m_regionPolyline.value() == 0 || m_regionPolyline.getObject() == nullptr) return;
  RegionsManager* regions = RegionsManager::instance();
  if (regions == nullptr) return;
  // The depth is rounded to the nearest whole number with halves going up: 2.5 becomes 3 and -2.5
  // becomes -2.
  regions->addRegion(m_regionPolyline, config->m_regionType, std::floor(m_pos.z + 0.5f));
  m_regionRegistered = 1;
}

void Zodud::unregisterRegion() {
  if (m_regionRegistered == 0) return;
  if (RegionsManager* regions = RegionsManager::instance()) regions->removeRegion(m_regionPolyline);
  m_regionRegistered = 0;
}

// ============================================================================
// [SECTION] build support
// ============================================================================

void Zodud::clearBuild() {
  // The registration is removed through m_regionPolyline, so this has to happen before
  // destroyRegionPolyline deletes the object and resets the handle.
  unregisterRegion();
  m_fluid.reset();
  m_animatedMesh.reset();
  m_staticMesh.reset();
  m_overlayMesh.reset();
  destroyRegionPolyline();
  deleteCollisionData();
}

// This setter and the three after it take ownership, and the part held before is destroyed on
// assignment.
void Zodud::setStaticMesh(std::unique_ptr<ZodudMesh> mesh) { m_staticMesh = std::move(mesh); }

void Zodud::setAnimatedMesh(std::unique_ptr<ZodudMesh> mesh) { m_animatedMesh = std::move(mesh); }

void Zodud::setOverlayMesh(std::unique_ptr<ZodudOverlayMesh> mesh) { m_overlayMesh = std::move(mesh); }

void Zodud::setFluid(std::unique_ptr<ZodudFluid> fluid) { m_fluid = std::move(fluid); }

void Zodud::setUpdateNeeds(std::uint32_t updateFlags, bool needsUpdates, bool animatedTextures) {
  m_updateFlags = updateFlags;
  // Changes one bit at a time and keeps the others, such as the pending build.
  // registerInUpdateList reads the first bit, and draw reads the one for animated textures.
  m_flags =
      needsUpdates ? std::uint8_t(m_flags | kFlagNeedsUpdates) : std::uint8_t(m_flags & ~kFlagNeedsUpdates);
  m_flags = animatedTextures ? std::uint8_t(m_flags | kFlagAnimatedTextures)
                             : std::uint8_t(m_flags & ~kFlagAnimatedTextures);
}

void Zodud::destroyRegionPolyline() {
  if (m_regionPolyline.value() != 0) {
    // The object is looked up through the handle, so a region that has already been destroyed
    // elsewhere is not deleted again.
    if (BaseObject* region = m_regionPolyline.getObject()) delete region;
  }
  m_regionPolyline = ObjectHandle(0u);
}

void Zodud::setMeshColors() {
  for (DynamicMesh* mesh :
       {m_staticMesh ? &m_staticMesh->mesh : nullptr, m_animatedMesh ? &m_animatedMesh->mesh : nullptr,
        m_overlayMesh ? &m_overlayMesh->mesh : nullptr}) {
    // Sets the plain colour without m_alpha. draw replaces it with the faded one once something of
    // the piece is queued.
    if (mesh != nullptr) mesh->colorMultiplier = m_color;
  }
}

Matrix44 Zodud::getTransform(bool withTranslation) const {
  // Points are row vectors, so the translation sits in the last row and a positive angle turns
  // counter-clockwise: at 90 degrees (1,0) becomes (0,1). m_scale plays no part in this matrix.
  const float c = std::cos(m_angle);
  const float s = std::sin(m_angle);
  Matrix44 m = Matrix44::identity();
  m.m[0][0] = c;
  m.m[0][1] = s;
  m.m[1][0] = -s;
  m.m[1][1] = c;
  if (withTranslation) {
    m.m[3][0] = m_pos.x;
    m.m[3][1] = m_pos.y;
    m.m[3][2] = m_pos.z;
  }
  // Here the matrix from setLocalMatrix is combined with the piece's own. withTranslation leaves
  // out just the piece's position, so a translation inside that local matrix remains in the
  // result.
  if (isLocalSpaceActive() && m_collisionData) {
    Matrix44 out;
    multiplyMatrix4(out, m_collisionData->transform, m);
    return out;
  }
  return m;
}

Vector3 Zodud::transformPoint(const Vector3& point, bool withTranslation) const {
  float out[4];
  transformPoint4(getTransform(withTranslation), point.x, point.y, point.z, out);
  return {out[0], out[1], out[2]};
}

void Zodud::setLocalMatrix(const Matrix44& matrix) {
  // Without collision data the matrix is dropped silently. Otherwise the meshes and boxes pick it
  // up at the next updateLocalBounds, which update runs for a local-space piece.
  if (m_collisionData) m_collisionData->transform = matrix;
}

void Zodud::computeMeshBounds() {
  if (!m_collisionData) return;
  const Matrix44 m = getTransform(true);
  // A box is refreshed just when its mesh exists; the box of a missing mesh keeps its former
  // value, so readers check the mesh first.
  if (m_staticMesh) m_collisionData->staticBox = transformedBox(m, meshBox(m_staticMesh->bounds));
  if (m_animatedMesh) m_collisionData->animatedBox = transformedBox(m, meshBox(m_animatedMesh->bounds));
  if (m_overlayMesh) m_collisionData->overlayBox = transformedBox(m, meshBox(m_overlayMesh->bounds));
}

void Zodud::updateLocalBounds() {
  const Matrix44 m = getTransform(true);
  for (DynamicMesh* mesh :
       {m_staticMesh ? &m_staticMesh->mesh : nullptr, m_animatedMesh ? &m_animatedMesh->mesh : nullptr,
        m_overlayMesh ? &m_overlayMesh->mesh : nullptr}) {
    // The meshes get the matrix even without collision data; the boxes further down need that data
    // to be stored in.
    if (mesh != nullptr) mesh->matrix = m;
  }
  computeMeshBounds();
  if (!m_collisionData) return;
  BoundingBox2 box = BoundingBox2::empty();
  if (m_staticMesh && !m_collisionData->staticBox.isEmpty()) box.addBox(m_collisionData->staticBox);
  if (m_animatedMesh) box.addBox(m_collisionData->animatedBox);
  if (box.isEmpty()) return;
  // The boxes are in world space and the piece stores its box relative to its position, so the
  // position is taken off again: (12,4)-(14,6) for a piece at (10,4) becomes (2,0)-(4,2). An empty
  // result returns above and keeps the former box.
  setLocalBoundingBox(box.translated(-m_pos.xy()));
}

}  // namespace ORV
