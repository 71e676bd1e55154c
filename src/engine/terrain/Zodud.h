#pragma once
// Zodud: a terrain piece placed in a scene: a polyline of points plus the path
// of a ZodudConfig. When it loads, and whenever its points, position or
// configuration change, the terrain build (ZodudBuild.h) turns the two into
// the meshes it draws (a static mesh of strips, corners and fill, an animated
// mesh of waving strips, an overlay mesh) and its collision data.
//
// Changes only set the pending-build flag; the next update (or the collision
// activation) builds. Everything runs on the main thread.

#include <cstdint>
#include <memory>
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

  float m_alpha = 1.0f;
  std::uint32_t m_updateFlags = 0;
  std::uint32_t m_pivotMode = 1;
  Vector2 m_pivot;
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
  std::uint32_t m_regionRegistered = 0;
  float m_time = 0.0f;
  float m_vertexAnimPhase = 0.0f;
  std::uint32_t m_fillResult = 0;
  std::unique_ptr<ZodudOverlayMesh> m_overlayMesh;
  std::unique_ptr<ZodudMesh> m_animatedMesh;
  std::unique_ptr<ZodudMesh> m_staticMesh;
  std::unique_ptr<ZodudCollisionData> m_collisionData;
  /// The fluid of methods 4 and 7.
  std::unique_ptr<ZodudFluid> m_fluid;
  ObjectHandle m_regionPolyline{0u};
  std::uint32_t m_localSpaceActive = 0;
  std::uint8_t m_flags = kFlagPendingBuild;
  AttachedList m_attached;
  std::uint32_t m_pointsSynced = 0;
  /// Set by a build that opened a closed point list (methods 2 and 6).
  std::uint32_t m_loopOpened = 0;
  BoundingBox2 m_cullingBox;

 private:
  void prepareAnimatedElements(ZodudMesh& mesh);
  bool meshVisible(const BoundingBox2& box, float z) const;

  ResourceHandle m_resourceGroup;
  PolyPointList m_pointList;
  FilePath m_configPath;
  ResourceHandle m_config;
  bool m_configUnowned = false;
};

/// The camera pieces cull against while drawing (null: everything is seen); its
/// depth spread also widens the culling boxes of builds.
void setZodudCullingCamera(const Camera* camera);
const Camera* zodudCullingCamera();

}  // namespace ORV
