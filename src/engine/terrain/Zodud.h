#pragma once
// Zodud: a terrain piece placed in a scene: a polyline of points plus the path
// of a ZodudConfig. When it loads, and whenever its points, position or
// configuration change, the terrain build (build/ZodudBuilder.h) turns the two
// into the meshes it draws (a static mesh of strips, corners and fill, an
// animated mesh of waving strips, an overlay mesh), its fluid and its
// collision data, and hands them to the piece.
//
// Changes only set the pending-build flag; the next update (or the collision
// activation) builds. Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/AttachedList.h"
#include "engine/actors/Pickable.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PolyLine.h"
#include "engine/render/Matrix44.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class ZodudConfig;
struct ZodudMesh;
struct ZodudOverlayMesh;
struct ZodudFluid;
class Camera;
class GFXAdapter;

/// What a build keeps for collision: the mesh boxes, the local-space transform,
/// the collision polylines with their local point copies and world copies, and
/// the box of the collision points.
struct ZodudCollisionData {
  BoundingBox2 staticBox{};
  BoundingBox2 animatedBox{};
  BoundingBox2 overlayBox{};
  Matrix44 transform = Matrix44::identity();
  std::vector<std::vector<Vector2>> localPoints;
  std::vector<PolyLine*> polylines;
  std::vector<PolyLine*> worldCopies;
  BoundingBox2 pointBox = BoundingBox2::empty();

  ~ZodudCollisionData();
};

class Zodud : public Pickable {
  // data files carry this id (it is not the hash of the class name)
  ORV_DECLARE_CLASS_WITH_ID(Zodud, 0x99ba2aa8u, Pickable)
  ORV_DECLARE_CREATABLE(Zodud)

 public:
  /// m_flags bits.
  static constexpr std::uint8_t kFlagPendingBuild = 1;
  static constexpr std::uint8_t kFlagCollisionDisabled = 2;
  static constexpr std::uint8_t kFlagCollisionActive = 4;
  static constexpr std::uint8_t kFlagAnimatedTextures = 8;
  static constexpr std::uint8_t kFlagNeedsUpdates = 16;
  /// Cell flag: the piece is static (built in world space, not moved through its transform).
  static constexpr std::uint8_t kCellFlagUntransformed = 1;
  /// Cell flag: the piece has collision polylines.
  static constexpr std::uint8_t kCellFlagHasCollision = 8;

  /// An empty piece: object type 2, no points, open, pending build.
  Zodud();
  ~Zodud() override;

  // ---- data --------------------------------------------------------------
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  // ---- placed-object operations -----------------------------------------
  void markForDeletion() override;
  Vector3 getPos() const override;
  void setPos2D(Vector2 pos) override;
  void setPos(const Vector3& pos) override;
  bool hasTemplateDepth() const override;
  void translate(const Vector3& delta, bool onInitial) override;
  void setDepth(float z) override;
  std::uint32_t registerInUpdateList(EngineArray<Pickable*>* lists, bool visible) override;
  void notifyDestruction(std::uint32_t) override {}
  void onParentDestroyed(ObjectHandle, std::uint32_t) override {}
  void requestDestroy() override;
  Pickable* clone(BaseObject* scene, bool callOnLoaded) override;
  void rotateAround(bool onInitial, const Vector3* pivot, float deltaRad) override;
  void onLoaded(LoadMode mode) override;
  bool checkResourcesReady() override;
  void update(float dt) override;
  void draw() override;
  void onEvent(Event* event) override;
  void onSceneActivated() override;
  void onSceneDeactivated() override;
  void onActivated() override;
  void onDeactivated() override;
  void onAddedToScene(BaseObject* scene) override;
  void onRemovedFromScene(BaseObject* scene) override;
  ResourceGroup* findResourceGroup() override;

  // ---- loading -----------------------------------------------------------
  /// Fewer than 2 points, or 2 points closed into a loop: dropped at load.
  bool isDegenerate() const;
  /// A phase offset in [0, 2pi) drawn from what the piece is (its points, loop and
  /// configuration path): the phase of a new piece, and of a record read without one, so
  /// that cooking a description is a pure function of it.
  float phaseOffsetFromData() const;
  /// The record name of the first value the build reads from the piece (its transform,
  /// look and points) that is not a finite number, e.g. "POINTS[2].scale"; empty when all are.
  std::string findNonFiniteValue() const;
  /// The second load step: onLoaded as a hot reload, then the pending build cleared.
  void finishLoad();
  /// Sets the configuration path and finds or loads the configuration; a
  /// missing one falls back to the default configuration.
  void loadConfig(const FilePath& path);
  /// Takes the registered configuration of the path, else loads it.
  void ensureConfig();
  ResourceGroup* getResourceGroup() const;

  // ---- collision ---------------------------------------------------------
  void activateCollision();
  void deactivateCollision();
  void syncCollisionPolylines();
  void updateCollisionPolylines(float dt);
  void createCollisionData();
  void deleteCollisionData();

  // ---- build support -----------------------------------------------------
  /// Drops everything built (meshes, collision, region, fluid).
  void clearBuild();
  void destroyRegionPolyline();
  /// Registers the region polyline with the regions manager under the configuration's
  /// region type (the piece's depth rounded half up); nothing without one.
  void registerRegion();
  void unregisterRegion();
  /// Hands the colours to the meshes.
  void setMeshColors();
  /// Rotation by the current angle and translation by the position and depth; in
  /// local-space mode times the local matrix.
  Matrix44 getTransform(bool withTranslation) const;
  Vector3 transformPoint(const Vector3& point, bool withTranslation) const;
  void setLocalMatrix(const Matrix44& matrix);
  void updateLocalBounds();
  void computeMeshBounds();
  bool isLocalSpaceActive() const { return m_localSpaceActive != 0; }
  bool isMovable() const { return m_localSpace != 0 || m_localSpaceActive != 0; }

  // ---- state -------------------------------------------------------------
  /// The object's current position (getPos answers the pivot).
  Vector3 getCurrentPos() const { return m_pos; }
  PolyPointList& pointList() { return m_pointList; }
  const PolyPointList& pointList() const { return m_pointList; }
  bool isLoop() const { return m_pointList.isLoop(); }
  void setLoop(bool loop) { m_pointList.setLoop(loop); }
  const FilePath& getConfigPath() const { return m_configPath; }
  void setConfigPath(const FilePath& path) { m_configPath = path; }
  ZodudConfig* getConfig() const;
  /// Uses config without taking a user of it (the caller keeps it alive): pieces
  /// built outside a resource manager, in tools and tests.
  void useConfig(ZodudConfig* config);
  bool isConfigBound() const { return m_config.isValid(); }
  bool isLoadPending() const { return (m_flags & kFlagPendingBuild) != 0; }
  bool isBuildPending() const { return (m_flags & kFlagPendingBuild) != 0; }
  void requestBuild() { m_flags |= kFlagPendingBuild; }
  std::uint8_t getFlags() const { return m_flags; }
  float getAlpha() const { return m_alpha; }
  void setAlpha(float alpha) { m_alpha = alpha; }
  /// The box a camera culls the static piece with (world box widened by depth).
  const BoundingBox2& getCullingBox() const { return m_cullingBox; }
  /// Seconds of updates.
  float getTime() const { return m_time; }
  /// The second wave phase, advanced once per update by the configuration's step, in [0, 2pi).
  float getVertexAnimPhase() const { return m_vertexAnimPhase; }
  /// 0 none, 1 the fluid's update (methods 4 and 7), 3 the vertex phase advance.
  std::uint32_t getUpdateFlags() const { return m_updateFlags; }

  // ---- the scene record's look -------------------------------------------------
  ColorRGBA getColor() const { return m_color; }
  ColorRGBA getBlendColor() const { return m_blendColor; }
  /// Texture offset (u, v) of the edge strips; the build keeps the u it normalised.
  Vector2 getUvOffset() const { return m_uvOffset; }
  void setUvOffset(Vector2 offset) { m_uvOffset = offset; }
  bool isFlippedU() const { return m_flipU; }
  void setFlipU(bool flip) { m_flipU = flip; }
  bool isFlippedV() const { return m_flipV; }
  void setFlipV(bool flip) { m_flipV = flip; }
  /// v extent of the texture.
  float getVSize() const { return m_vSize; }
  Vector2 getFillUvOffset() const { return m_fillUvOffset; }
  /// Phase of the vertex animation in radians.
  float getAnimPhaseOffset() const { return m_animPhaseOffset; }
  /// The record asks for local-space mode (the build follows it; isLocalSpaceActive tells the current one).
  bool isLocalSpaceRequested() const { return m_localSpace != 0; }
  void setLocalSpace(bool localSpace) { m_localSpace = localSpace ? 1 : 0; }
  /// The atlas cell method 8 draws; the build clamps it to the atlas.
  std::uint32_t getAtlasCell() const { return m_atlasCell; }
  void setAtlasCell(std::uint32_t cell) { m_atlasCell = cell; }
  /// Factor of the configuration's strip height and width.
  float getSizeScale() const { return m_sizeScale; }
  void setSizeScale(float scale) { m_sizeScale = scale; }
  /// The sector mode of methods 3 and 5 (0-3 one fixed sector, 4 by direction, 5 by turns).
  std::uint32_t getMethodVariant() const { return m_methodVariant; }
  void setMethodVariant(std::uint32_t variant) { m_methodVariant = variant; }
  /// Method 5's caps of a single-edge piece: 1 start cap, 2 end cap from the secondary entry.
  std::uint32_t getEndsMode() const { return m_endsMode; }

  // ---- what the build leaves ---------------------------------------------------
  ZodudMesh* staticMesh() { return m_staticMesh.get(); }
  const ZodudMesh* staticMesh() const { return m_staticMesh.get(); }
  ZodudMesh* animatedMesh() { return m_animatedMesh.get(); }
  const ZodudMesh* animatedMesh() const { return m_animatedMesh.get(); }
  ZodudOverlayMesh* overlayMesh() { return m_overlayMesh.get(); }
  const ZodudOverlayMesh* overlayMesh() const { return m_overlayMesh.get(); }
  /// Each replaces the mesh (the old one's buffers go back through the deferred release).
  void setStaticMesh(std::unique_ptr<ZodudMesh> mesh);
  void setAnimatedMesh(std::unique_ptr<ZodudMesh> mesh);
  void setOverlayMesh(std::unique_ptr<ZodudOverlayMesh> mesh);
  /// The fluid of methods 4 and 7, or null.
  ZodudFluid* fluid() { return m_fluid.get(); }
  const ZodudFluid* fluid() const { return m_fluid.get(); }
  void setFluid(std::unique_ptr<ZodudFluid> fluid);
  ZodudCollisionData* collisionData() { return m_collisionData.get(); }
  const ZodudCollisionData* collisionData() const { return m_collisionData.get(); }
  /// The polyline registered as a region (0 when none).
  ObjectHandle getRegionPolyline() const { return m_regionPolyline; }
  void setRegionPolyline(ObjectHandle handle) { m_regionPolyline = handle; }
  bool isRegionRegistered() const { return m_regionRegistered != 0; }
  /// True when the last build's fill pass added triangles.
  bool hasFill() const { return m_fillResult != 0; }
  void setFillResult(bool filled) { m_fillResult = filled ? 1 : 0; }
  /// Local-space mode of the current build (the collision build copies the requested one).
  void setLocalSpaceActive(bool active) { m_localSpaceActive = active ? 1 : 0; }
  /// The collision polylines take the built points again at the next synchronisation.
  void markPointsUnsynced() { m_pointsSynced = 0; }
  /// Set by a build that opened a closed point list (methods 2 and 6), cleared when it closes it again.
  bool isLoopOpened() const { return m_loopOpened != 0; }
  void setLoopOpened(bool opened) { m_loopOpened = opened ? 1 : 0; }
  void setCullingBox(const BoundingBox2& box) { m_cullingBox = box; }
  void clearBuildPending() { m_flags &= std::uint8_t(~kFlagPendingBuild); }
  /// What the piece does per frame after a build: its update kind (getUpdateFlags), whether it
  /// needs updates at all and whether its static mesh holds animated textures.
  void setUpdateNeeds(std::uint32_t updateFlags, bool needsUpdates, bool animatedTextures);
  /// The second wave phase starts again from 0 (a build without a phase step).
  void resetVertexAnimPhase() { m_vertexAnimPhase = 0.0f; }
  /// Logs, once in the piece's life, that its build was refused and why, naming the piece;
  /// reason() gives the why, and is called only for that one line.
  template <typename Reason>
  void logBuildRefusal(Reason&& reason) {
    if (m_buildRefusalLogged) return;
    m_buildRefusalLogged = true;
    writeBuildRefusal(reason());
  }

 private:
  void writeBuildRefusal(const std::string& reason) const;
  void prepareAnimatedElements(ZodudMesh& mesh);
  bool meshVisible(const BoundingBox2& box, float z) const;
  /// Queues the fluid's draw items whose edges the camera sees (kind 18); true when any was.
  bool queueFluidItems(GFXAdapter& adapter);

  float m_alpha = 1.0f;
  std::uint32_t m_updateFlags = 0;
  ResourceHandle m_resourceGroup;
  PolyPointList m_pointList;
  std::uint32_t m_pivotMode = 1;
  Vector2 m_pivot;
  FilePath m_configPath;
  std::uint32_t m_endsMode = 0;
  ColorRGBA m_color = ColorRGBA::white();
  ColorRGBA m_blendColor{1.0f, 1.0f, 1.0f, 0.0f};
  std::uint32_t m_spare1 = 0;
  std::int32_t m_drawInSecondList = 0;
  Vector2 m_uvOffset;
  bool m_flipU = false;
  bool m_flipV = false;
  float m_vSize = 1.0f;
  Vector2 m_fillUvOffset;
  float m_animPhaseOffset = 0.0f;
  std::int32_t m_localSpace = 0;
  std::uint32_t m_atlasCell = 0;
  float m_sizeScale = 1.0f;
  std::uint32_t m_methodVariant = 4;
  ResourceHandle m_config;
  bool m_configUnowned = false;
  std::uint32_t m_regionRegistered = 0;
  float m_time = 0.0f;
  float m_vertexAnimPhase = 0.0f;
  std::uint32_t m_fillResult = 0;
  std::unique_ptr<ZodudFluid> m_fluid;
  std::unique_ptr<ZodudOverlayMesh> m_overlayMesh;
  std::unique_ptr<ZodudMesh> m_animatedMesh;
  std::unique_ptr<ZodudMesh> m_staticMesh;
  std::unique_ptr<ZodudCollisionData> m_collisionData;
  ObjectHandle m_regionPolyline{0u};
  std::uint32_t m_localSpaceActive = 0;
  std::uint8_t m_flags = kFlagPendingBuild;
  AttachedList m_attached;
  std::uint32_t m_pointsSynced = 0;
  std::uint32_t m_loopOpened = 0;
  BoundingBox2 m_cullingBox;
  bool m_buildRefusalLogged = false;
};

/// The camera pieces cull against while drawing (null: everything is seen); its
/// depth spread also widens the culling boxes of builds.
void setZodudCullingCamera(const Camera* camera);
const Camera* zodudCullingCamera();

}  // namespace ORV
