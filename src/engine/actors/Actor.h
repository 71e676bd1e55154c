#pragma once
// Actor: the placed object that carries behaviour. Built from a shared actor
// template (".act") and an ordered list of components: the actor owns its
// components, puts them in template order, keeps the lists of components to
// update, draw and draw in 2D, validates them once its resources are ready,
// relays every life-cycle notification to them, dispatches the events sent to
// it to the listeners registered with it, binds to a parent (ActorBinding.h),
// carries an attached list, and saves and restores its checkpoint state.
//
// Data errors ("Actor validation failed", "Null component", ...) are reported
// through onDataError: an actor in data error skips update and draw, its
// components are paused, and the program goes on.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorBinding.h"
#include "engine/actors/ActorServices.h"
#include "engine/actors/AttachedList.h"
#include "engine/actors/EventListenerTable.h"
#include "engine/actors/Pickable.h"
#include "engine/core/FilePath.h"
#include "engine/core/WideString.h"

namespace ORV {

class ActorComponent;
class Actor_Template;
class IEventListener;
class PhysComponent;

/// Filled by Actor::saveCheckpointInfo, read by Actor::postCheckpointLoad.
struct ActorCheckpointInfo {
  ObjectHandle handle;
  bool running = false;
  bool resourcesRequested = false;
  /// Non-zero skips the snapshot re-read.
  std::uint32_t value = 0;
  EngineArray<std::uint32_t> boundChildren;
  bool hasDraw2D = false;
};

class Actor : public Pickable {
  ORV_DECLARE_CLASS(Actor, Pickable)
  ORV_DECLARE_CREATABLE(Actor)

 public:
  Actor();
  ~Actor() override;

  // ---- overrides ---------------------------------------------------------
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void regenerateObjectId() override;
  void setUpdateType(UpdateType type, bool lock) override;
  float getLocalInitialDepth() const override;
  Vector2 getLocalInitialScale() const override;
  bool hasTemplateDepth() const override;
  void setDepth(float z) override;
  std::uint32_t registerInUpdateList(EngineArray<Pickable*>* lists, bool visible) override;
  void registerInDrawList() override;
  void notifyDestruction(std::uint32_t flag) override;
  void onChildDestroyed(ObjectHandle child, std::uint32_t flag) override;
  void onParentDestroyed(ObjectHandle parent, std::uint32_t flag) override;
  void reloadFromArchive(MemoryArchive& archive) override;
  void requestDestroy() override;
  Pickable* clone(BaseObject* scene, bool callOnLoaded) override;
  void setScale(Vector2 scale) override;
  void pause() override;
  void onLoaded(LoadMode mode) override;
  bool loadFromQueue(LoadMode mode) override;
  void releaseResources() override;
  bool checkResourcesReady() override;
  void update(float dt) override;
  void draw() override;
  void draw2D() override;
  void onEvent(Event* event) override;
  void onSceneActivated() override;
  void onSceneDeactivated() override;
  void onActivated() override;
  void onDeactivated() override;
  void onAddedToScene(BaseObject* scene) override;
  void onRemovedFromScene(BaseObject* scene) override;
  void onDataError(const WideString& message) override;
  const TemplatePickable* getTemplatePart() const override;
  ResourceGroup* findResourceGroup() override { return getResourceGroup(); }

 protected:
  /// Keeps a failed read so that validation leaves the actor in data error.
  void onStateRead(const WideString& failure) override;
  /// The template path.
  std::string describeForLog() const override;

 public:
  // ---- operations of the actor -------------------------------------------
  virtual void collectForLoading(std::vector<Actor*>& actors, std::vector<Pickable*>& zodudes) {}
  virtual void onCheckpointLoaded();
  virtual void collectHandle(EngineArray<std::uint32_t>& actorHandles,
                             EngineArray<std::uint32_t>& zodudHandles);
  virtual void destroyIfSpawned();
  virtual void onTeleport();
  virtual void pauseComponentsOfClass(ClassId id);
  virtual void unpauseComponentsOfClass(ClassId id);
  virtual void freezeNonVisualComponents() { m_freezeNonVisual = true; }
  virtual void unfreezeNonVisualComponents() { m_freezeNonVisual = false; }
  virtual void onResourcesReady();
  virtual void beginUpdate();
  virtual void setFlipped(bool flipped);
  virtual void saveCheckpointInfo(ActorCheckpointInfo& info, std::uint32_t value, bool defer);
  virtual void loadCheckpoint(ActorCheckpointInfo& info, bool defer);
  virtual void postCheckpointLoad(ActorCheckpointInfo& info, LoadMode mode);
  virtual bool isCheckpointTracked() const { return m_checkpointTracked != 0; }
  virtual void saveCheckpointState();
  virtual void restoreCheckpointState();
  virtual void refreshCheckpointRegistration();

  /// Runs the validation of the components; false puts the actor in data error.
  bool validate();

  // ---- events ------------------------------------------------------------
  /// Listener for events of classId (and derived classes) sent to this actor.
  void registerEventListener(ClassId classId, IEventListener* listener);
  void unregisterEventListener(ClassId classId, IEventListener* listener);
  const std::vector<EventListenerEntry>& getEventListeners() const { return m_eventListeners.entries(); }

  // ---- resources ---------------------------------------------------------
  /// The actor's resource group, created on first use (null without resource manager).
  ResourceGroup* getResourceGroup();
  std::uint32_t addResource(std::uint32_t type, const FilePath& path);
  void removeResource(std::uint32_t resourceHandle);

  // ---- transform helpers -------------------------------------------------
  void teleportTo(const Vector3& pos);
  void setPositionAndAngleFrom(const Vector3& pos, float angleRad, const ActorComponent* initiator);
  void setStartFlipped(std::int32_t startFlipped);
  float getPhysRadius() const;
  Vector3 getBottomPoint() const;

  // ---- components --------------------------------------------------------
  ActorComponent* findComponent(ClassId id) const;
  ActorComponent* getTweenComponent() const { return findComponent(ClassId(0xb5a9e174u)); }
  PhysComponent* getPhysComponent() const;
  ActorComponent* getLinkComponent() const { return findComponent(ClassId(0x44376f1bu)); }
  ActorComponent* getAnimLightComponent() const { return findComponent(ClassId(0xa6e4efbau)); }
  ActorComponent* getSoundComponent() const { return findComponent(ClassId(0x7dd8643cu)); }
  ActorComponent* getStickToPolylinePhysComponent() const { return findComponent(ClassId(0xb820d559u)); }
  ActorComponent* getAnimatedComponent() const { return findComponent(ClassId(0x62a12110u)); }
  ActorComponent* getPlayerControllerComponent() const {
    return findComponent(NameId::fromCString("Tav_PlayerControllerComponent"));
  }
  ActorComponent* findAIComponent() const { return findComponent(ClassId(0xb83b5c61u)); }
  ActorComponent* findFxBankComponent() const { return findComponent(ClassId(0x966b519du)); }
  ActorComponent* findFXControllerComponent() const { return findComponent(ClassId(0x8d4fffb6u)); }
  ActorComponent* findPhantomComponent() const { return findComponent(ClassId(0x2b541820u)); }
  ActorComponent* findTriggerComponent() const { return findComponent(ClassId(0x5e302a40u)); }
  ActorComponent* getSubSceneComponent() const { return findComponent(ClassId(0x1778a9ffu)); }
  ActorComponent* getGraphicComponent() const { return findComponent(ClassId(0x804757feu)); }

  const std::vector<ActorComponent*>& getComponents() const { return m_components; }
  const std::vector<ActorComponent*>& getUpdateComponents() const { return m_updateComponents; }
  const std::vector<ActorComponent*>& getDrawComponents() const { return m_drawComponents; }
  const std::vector<ActorComponent*>& getDraw2DComponents() const { return m_draw2DComponents; }
  /// Appends an owned component (run-time building; the load binds it to its template).
  void addComponent(ActorComponent* component);

  // ---- binding -----------------------------------------------------------
  void unbindFromParent(bool deleteData);
  void unbindAll(bool deleteData);
  void reapplyBind();
  Vector3 getBoundOrInitialPosition() const;
  float getBoundOrInitialAngle() const;
  void setPositionRespectingBind(const Vector3& pos);
  Vector3 getBindOrInitialOffset() const;
  void setBindOrLocalOffset(const Vector3& offset);
  float getBindOrInitialAngleOffset() const;
  void setAngleRespectingBind(float angleRad);
  void setBindOrLocalAngle(float angleRad);
  ParentFrame getParentFrame() const;
  Vector3 parentFrameToWorld(const Vector3& local) const;
  ActorBindData* getBindData() const { return m_bindData.get(); }
  /// Gives the actor bind data (replacing any).
  void setBindData(std::unique_ptr<ActorBindData> bindData) { m_bindData = std::move(bindData); }
  ActorBoundChildren& getBoundChildren() { return m_boundChildren; }
  const ActorBoundChildren& getBoundChildren() const { return m_boundChildren; }

  // ---- lookups and state -------------------------------------------------
  /// The actor handle names; null when stale or not an actor. kNone stops the program.
  static Actor* fromHandle(ObjectHandle handle);
  static Actor* createFromArchive(MemoryArchive& archive, BaseObject* scene, bool tracked);
  WideString getTemplatePathText() const { return m_templatePath.toWideString(); }
  const FilePath& getTemplatePath() const { return m_templatePath; }
  void setTemplatePath(const FilePath& path) { m_templatePath = path; }
  Actor_Template* getTemplate() const { return m_template; }
  const ActorTemplateInfo& getTemplateInfo() const { return m_templateInfo; }
  AttachedList& getAttachedList() { return m_attachedList; }
  bool isFlipped() const { return m_flipped != 0; }
  std::int32_t getStartFlipped() const { return m_startFlipped; }
  bool isSpawned() const { return m_spawned; }
  void setSpawned(bool spawned) { m_spawned = spawned; }
  bool hasDraw2DComponents() const { return m_hasDraw2DComponents; }
  bool isDestroyRequested() const { return m_destroyRequested != 0; }
  bool isDrawnByOverlay() const { return m_drawnByOverlay; }
  void setDrawnByOverlay(bool drawn) { m_drawnByOverlay = drawn; }
  void setCheckpointTracked(bool tracked) { m_checkpointTracked = tracked ? 1u : 0u; }
  std::uint32_t getDrawCount() const { return m_drawCount; }
  std::uint32_t getBoneCount() const { return m_boneCount; }
  std::uint32_t getLastUpdateFrame() const { return m_lastUpdateFrame; }
  const BoundingBox2& getPreviousLocalBox() const { return m_previousLocalBox; }
  /// The text of the last data error reported (kept for tools and tests).
  const WideString& getLastDataErrorText() const { return m_lastDataErrorText; }

 private:
  void unloadComponents();
  /// Resolves the template, then brings the components to its list in three passes.
  void resolveTemplateAndOrderComponents();
  /// Deletes every component of a listed class but the first.
  void removeDuplicateComponents(const std::vector<const TemplateActorComponent*>& templatesList);
  /// Deletes the components of classes the template does not list.
  void removeUnlistedComponents(const std::vector<const TemplateActorComponent*>& templatesList);
  /// Puts the components in the template's order, each given its template;
  /// a listed class without a component gets a new one.
  void orderAndCreateComponents(const std::vector<const TemplateActorComponent*>& templatesList);
  void buildComponentLists();
  void deleteComponent(ActorComponent* component);
  bool hasStartPaused() const { return m_template != nullptr && m_templateInfo.startPaused; }

  std::int32_t m_startFlipped = 0;
  Actor_Template* m_template = nullptr;
  ActorTemplateInfo m_templateInfo;
  std::vector<ActorComponent*> m_components;
  std::vector<ActorComponent*> m_updateComponents;
  std::vector<ActorComponent*> m_drawComponents;
  std::vector<ActorComponent*> m_draw2DComponents;
  EventListenerTable m_eventListeners;
  ResourceGroup* m_resourceGroup = nullptr;
  FilePath m_templatePath;
  AttachedList m_attachedList;
  std::uint32_t m_lastUpdateFrame = kNoFrame;
  BoundingBox2 m_previousLocalBox;
  std::uint32_t m_flipped = 0;
  std::uint32_t m_checkpointTracked = 1;
  bool m_spawned = false;
  bool m_hasDraw2DComponents = false;
  bool m_freezeNonVisual = false;
  bool m_drawnByOverlay = false;
  bool m_templateUserRegistered = false;
  /// Set by the first onLoaded: before it, readiness is not polled.
  bool m_loadedOnce = false;
  std::uint32_t m_destroyRequested = 0;
  ActorBoundChildren m_boundChildren;
  std::uint32_t m_drawCount = 0;
  std::uint32_t m_boneCount = 0;
  std::unique_ptr<ActorBindData> m_bindData;
  WideString m_lastDataErrorText;
  /// Set while the last state read into the actor did not read back whole.
  WideString m_readFailureText;
};

}  // namespace ORV
