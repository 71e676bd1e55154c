#pragma once
// Pickable: the base of every object placed in a scene (actors, terrain pieces,
// sub-scene actors). It holds the current and the initial transform (the
// initial one relative to the sub-scene actor owning the scene), the boxes,
// the handle of its scene, the update type and group, the flags of
// activation, pausing, data errors and deletion, the world-cell bookkeeping and
// the request and release of resources. Its serialized fields open the record
// of every placed object in a scene file.
//
// Scene and world services come through ActorServices (null outside a world).

#include <cstdint>
#include <string>

#include "engine/actors/LoadMode.h"
#include "engine/core/BaseObject.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/EngineArray.h"
#include "engine/core/NarrowString.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class Actor;
class CSerializerObject;
class Event;
class MemoryArchive;
class ResourceGroup;
class WideString;
class TemplatePickable;

/// 0: updated only while in the camera rectangle; 1: updated every frame.
enum class UpdateType : std::uint32_t {
  InView = 0,
  Always = 1,
};

class Pickable : public BaseObject {
  ORV_DECLARE_CLASS_WITH_ID(Pickable, 0x2371cc09u, BaseObject)

 public:
  static constexpr std::uint32_t kNoFrame = 0xFFFFFFFFu;
  static constexpr std::uint32_t kCellRowUnregistered = 255;

  /// Object type Plain, defaults of every field, then applyInitialTransform.
  Pickable();
  /// The object must no longer be in a scene.
  ~Pickable() override;

  IRTTIObject* createNew() const override { return new Pickable(); }
  static IRTTIObject* createInstance() { return new Pickable(); }

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  // ---- virtual operations --------------------------------------------------
  virtual void markForDeletion();
  /// Applied when lock is set or the type is not locked.
  virtual void setUpdateType(UpdateType type, bool lock);
  virtual Vector3 getPos() const { return m_pos; }
  virtual void setPos2D(Vector2 pos);
  virtual void setPos(const Vector3& pos);
  virtual float getLocalInitialDepth() const { return m_initialDepth; }
  virtual Vector2 getLocalInitialScale() const { return m_initialScale; }
  virtual bool hasTemplateDepth() const { return false; }
  virtual void translate(const Vector3& delta, bool onInitial);
  virtual void setDepth(float z);
  /// Appends itself to lists[m_updateGroup]; answers the group.
  virtual std::uint32_t registerInUpdateList(EngineArray<Pickable*>* lists, bool visible);
  virtual void registerInDrawList();
  virtual void notifyDestruction(std::uint32_t flag) {}
  virtual void onChildDestroyed(ObjectHandle child, std::uint32_t flag) {}
  virtual void onParentDestroyed(ObjectHandle parent, std::uint32_t flag) {}
  virtual void setMarked(bool marked) { m_marked = marked; }
  /// Rewinds archive and reads the object again with flags 0x40.
  virtual void reloadFromArchive(MemoryArchive& archive);
  virtual void restoreAfterReload(bool hadResources, bool wasActive, bool wasRunning,
                                  std::uint32_t updateAllowed);
  virtual void requestDestroy() {}
  /// A copy made by serialization; null for a bare pickable.
  virtual Pickable* clone(BaseObject* scene, bool callOnLoaded) { return nullptr; }
  virtual void rotateAround(bool onInitial, const Vector3* pivot, float deltaRad);
  virtual void setAngle(float angleRad);
  virtual void scaleBy(Vector2 delta, bool onInitial);
  virtual void setScale(Vector2 scale);
  virtual void unpause();
  virtual void pause();
  virtual void onLoaded(LoadMode mode);
  /// onLoaded(mode); answers false (no second pass).
  virtual bool loadFromQueue(LoadMode mode);
  virtual void requestResources();
  virtual void releaseResources();
  virtual bool checkResourcesReady() { return m_resourcesReady; }
  virtual void update(float dt) {}
  virtual void draw() {}
  virtual void draw2D() {}
  virtual void onEvent(Event* event) {}
  virtual void onSceneActivated() {}
  virtual void onSceneDeactivated() {}
  virtual void onActivated() { m_active = true; }
  virtual void onDeactivated() { m_active = false; }
  virtual void storeCurrentAsInitialTransform();
  /// scene: the Scene object (null for none).
  virtual void onAddedToScene(BaseObject* scene);
  virtual void onRemovedFromScene(BaseObject* scene);
  /// Records the data-error state (the message is not kept here).
  virtual void onDataError(const WideString& message);
  virtual const TemplatePickable* getTemplatePart() const { return nullptr; }

  // ---- scene -------------------------------------------------------------
  /// The live scene object of m_sceneHandle, or null.
  BaseObject* getSceneObject() const;
  ObjectHandle getSceneHandle() const { return m_sceneHandle; }
  /// The sub-scene actor owning the scene (null without one).
  Actor* getSceneOwner() const;

  // ---- transform ---------------------------------------------------------
  Vector3 getWorldInitialPos() const;
  float getWorldInitialAngle() const;
  float getWorldInitialDepth() const;
  Vector2 getWorldInitialScale() const;
  void setInitialPosFromWorld(const Vector3& worldPos);
  void setInitialAngleFromWorld(float angleRad);
  void setInitialScaleFromWorld(Vector2 scale);
  void setInitialAngle(float angleRad) { m_initialAngle = angleRad; }
  void setInitialScale(Vector2 scale) { m_initialScale = scale; }
  void setInitialPos(Vector2 pos) { m_initialPos = pos; }
  void setInitialDepth(float z) { m_initialDepth = z; }
  void applyInitialTransform();
  void resetCurrentFromInitial();
  Vector3 getLocalPos() const;
  void setLocalPos(const Vector3& localPos);
  float getLocalAngle() const;
  void setLocalAngle(float angleRad);

  float getAngle() const { return m_angle; }
  Vector2 getScale() const { return m_scale; }
  Vector2 getInitialPos() const { return m_initialPos; }
  float getInitialDepth() const { return m_initialDepth; }
  float getInitialAngle() const { return m_initialAngle; }
  Vector2 getInitialScale() const { return m_initialScale; }

  // ---- boxes and cells ---------------------------------------------------
  void setLocalBoundingBox(const BoundingBox2& box);
  void growBoundingBoxToLocalBox(const BoundingBox2& box);
  void growBoundingBoxToWorldBox(const BoundingBox2& box);
  /// Queues the handle once in the dirty-box list (inside an updating world).
  void markBoundingBoxDirty();
  /// Re-registers every queued object in its world's cells; empties the list.
  static void flushDirtyBoundingBoxes();
  static EngineArray<ObjectHandle>& dirtyBoxList();
  void registerInWorldCells();
  void unregisterFromWorldCells();
  void resetCellRegistration();
  bool cellRegistrationDiffers(const BoundingBox2& box, std::uint32_t row) const;
  void setCellRegistration(const BoundingBox2& box, std::uint32_t row);
  bool isCellRegisteredType() const;
  const BoundingBox2& getLocalBox() const { return m_localBox; }
  const BoundingBox2& getWorldBox() const { return m_worldBox; }
  const BoundingBox2& getCellBox() const { return m_cellBox; }
  std::uint32_t getCellRow() const { return m_cellRow; }
  /// m_worldBox = m_localBox moved by the position.
  void refreshWorldBox();

  // ---- visibility --------------------------------------------------------
  void markVisible(std::uint32_t frame);
  bool isVisibleInCamera();

  // ---- state -------------------------------------------------------------
  void setUpdateAllowed(std::uint32_t allowed) { m_updateAllowed = allowed; }
  std::uint32_t getUpdateAllowed() const { return m_updateAllowed; }
  void clearDataError() { m_dataError = false; }
  bool isDataError() const { return m_dataError; }
  bool isActive() const { return m_active; }
  bool isRunning() const { return m_running != 0; }
  bool isResourcesReady() const { return m_resourcesReady; }
  bool areResourcesRequested() const { return m_resourcesRequested != 0; }
  bool isMarkedForDeletion() const { return m_markedForDeletion; }
  bool isAlwaysVisible() const { return m_alwaysVisible; }
  void setAlwaysVisible(bool visible) { m_alwaysVisible = visible; }
  UpdateType getUpdateType() const { return m_updateType; }
  bool isUpdateTypeLocked() const { return m_updateTypeLocked; }
  std::int32_t getSceneUpdateType() const { return m_sceneUpdateType; }
  void setSceneUpdateType(std::int32_t type) { m_sceneUpdateType = type; }
  std::uint32_t getUpdateGroup() const { return m_updateGroup; }
  void setUpdateGroup(std::uint32_t group) { m_updateGroup = group; }
  std::uint8_t getCellFlags() const { return m_cellFlags; }
  void setCellFlags(std::uint8_t flags) { m_cellFlags = flags; }
  std::uint32_t getInView() const { return m_inView; }
  void setInView(std::uint32_t inView) { m_inView = inView; }
  std::uint32_t getReducedOffscreenUpdate() const { return m_reducedOffscreenUpdate; }
  void setReducedOffscreenUpdate(std::uint32_t value) { m_reducedOffscreenUpdate = value; }
  const NarrowString& getName() const { return m_name; }
  void setName(const char* name) { m_name = name; }
  std::uint32_t isRestorable() const { return m_restorable; }
  void setRestorable(std::uint32_t restorable) { m_restorable = restorable; }
  std::uint32_t getLastActivationFrame() const { return m_lastActivationFrame; }
  void setLastActivationFrame(std::uint32_t frame) { m_lastActivationFrame = frame; }
  std::uint32_t getLastDrawFrame() const { return m_lastDrawFrame; }
  void setLastDrawFrame(std::uint32_t frame) { m_lastDrawFrame = frame; }
  std::uint32_t getLastResourceRequestFrame() const { return m_lastResourceRequestFrame; }
  bool isBoxDirtyQueued() const { return m_boxDirtyQueued != 0; }
  /// The resource group the object's requests go to, or null.
  virtual ResourceGroup* findResourceGroup() { return nullptr; }

 protected:
  void mirrorUpdateTypeIntoCellFlags();
  /// Reads a stream of this object (0x40 snapshot, 4 checkpoint state) over
  /// its current state. A stream that fails or leaves bytes unread is logged
  /// with the class (what names the operation) and handed to onStateRead as
  /// the failure; false then.
  bool readStateWhole(MemoryArchive& archive, std::uint32_t flags, const char* what);
  /// The outcome of a state read: an empty failure is a whole read. The base
  /// reports a failure as a data error.
  virtual void onStateRead(const WideString& failure);
  /// What names the object in a log line besides its class (an actor's template).
  virtual std::string describeForLog() const { return {}; }
  /// Logs a copy or read of object that did not read back whole; answers the
  /// text of the data error. detail names the object (its template, or empty).
  static WideString reportReadFailure(const char* what, const IRTTIObject& object, const char* detail,
                                      const std::string& error);

  std::uint32_t m_lastActivationFrame = kNoFrame;
  std::uint32_t m_lastDrawFrame = 0;
  bool m_active = false;
  bool m_marked = false;
  bool m_resourcesReady = true;
  bool m_alwaysVisible = false;
  bool m_dataError = false;
  bool m_markedForDeletion = false;
  bool m_updateTypeLocked = false;
  std::uint32_t m_updateAllowed = 1;
  std::uint32_t m_running = 1;
  std::int32_t m_sceneUpdateType = 0;
  UpdateType m_updateType = UpdateType::InView;
  BoundingBox2 m_cellBox = BoundingBox2::empty();
  std::uint32_t m_cellRow = kCellRowUnregistered;
  std::uint8_t m_cellFlags = 0;
  std::uint32_t m_reducedOffscreenUpdate = 0;
  std::uint32_t m_inView = 1;
  std::uint32_t m_lastResourceRequestFrame = kNoFrame;
  NarrowString m_name;
  BoundingBox2 m_localBox;
  BoundingBox2 m_pendingBox;
  BoundingBox2 m_worldBox;
  std::uint32_t m_resourcesRequested = 0;
  Vector3 m_pos;
  Vector2 m_initialPos;
  float m_initialDepth = 0.0f;
  float m_initialAngle = 0.0f;
  Vector2 m_initialScale{1.0f, 1.0f};
  float m_angle = 0.0f;
  Vector2 m_scale{1.0f, 1.0f};
  std::uint32_t m_restorable = 1;
  std::uint32_t m_updating = 0;
  ObjectHandle m_sceneHandle{0u};
  std::uint32_t m_boxDirtyQueued = 0;
  std::uint32_t m_updateGroup = 1;

 private:
  void applyLiveEdit();
};

}  // namespace ORV
