#pragma once
// SubSceneActor: an actor that places a whole scene inside its own scene. Its
// SubSceneComponent loads the scene named by its path (or the actor carries
// the scene in its own record: embedded), and the actor makes the content
// follow it: moving, rotating, scaling or mirroring the actor moves, rotates,
// scales or mirrors its terrain pieces and actors. Its fade, its freezing of
// non-visual components, the events sent to it, its update and draw
// registration, its resource readiness and its checkpoint steps reach the
// content too. Sub-scenes nest.
//
// The objects of a sub-scene keep their initial transforms relative to this
// actor (their scene's owner), so one scene file can be placed many times.

#include <cstdint>

#include "engine/actors/Actor.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {

class Scene;
class SubSceneComponent;

class SubSceneActor final : public Actor {
  ORV_DECLARE_CLASS_WITH_ID(SubSceneActor, 0x4fa40f09u, Actor)
  ORV_DECLARE_CREATABLE(SubSceneActor)

 public:
  SubSceneActor() = default;
  /// The components go with the actor; the SubSceneComponent gives the sub-scene back.
  ~SubSceneActor() override;

  // ---- serialization ---------------------------------------------------------
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  // ---- placed-object overrides ------------------------------------------------
  void setUpdateType(UpdateType type, bool lock) override;
  void setPos(const Vector3& pos) override;
  bool hasTemplateDepth() const override { return m_forceDepth != 0; }
  std::uint32_t registerInUpdateList(EngineArray<Pickable*>* lists, bool visible) override;
  void registerInDrawList() override;
  void restoreAfterReload(bool hadResources, bool wasActive, bool wasRunning,
                          std::uint32_t updateAllowed) override;
  /// A copy made by serialization in scene (a null scene stops the program).
  Pickable* clone(BaseObject* scene, bool callOnLoaded) override;
  void setAngle(float angleRad) override;
  void setScale(Vector2 scale) override;
  void onLoaded(LoadMode mode) override;
  bool loadFromQueue(LoadMode mode) override;
  void requestResources() override;
  bool checkResourcesReady() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void onSceneActivated() override;

  // ---- actor overrides ----------------------------------------------------------
  void collectForLoading(std::vector<Actor*>& actors, std::vector<Pickable*>& zodudes) override;
  void onCheckpointLoaded() override;
  void collectHandle(EngineArray<std::uint32_t>& actorHandles,
                     EngineArray<std::uint32_t>& zodudHandles) override;
  void destroyIfSpawned() override;
  void freezeNonVisualComponents() override;
  void unfreezeNonVisualComponents() override;
  void setFlipped(bool flipped) override;
  void loadCheckpoint(ActorCheckpointInfo& info, bool defer) override {}
  void postCheckpointLoad(ActorCheckpointInfo& info, LoadMode mode) override {}
  /// A sub-scene actor never has a checkpoint record of its own.
  bool isCheckpointTracked() const override { return false; }
  /// The content saves its state; the actor itself saves nothing.
  void saveCheckpointState() override;
  void restoreCheckpointState() override { onCheckpointLoaded(); }
  void refreshCheckpointRegistration() override;

  // ---- sub-scene ------------------------------------------------------------------
  /// The component's sub-scene, or null.
  Scene* getSubScene() const;
  /// The actor's SubSceneComponent, or null.
  SubSceneComponent* findSubSceneComponent() const;
  /// Loads the scene of path through the component; the scene or null.
  Scene* loadSubScene(const FilePath& path);
  /// loadSubScene with the actor's own path.
  Scene* loadSubSceneFromPath() { return loadSubScene(m_subScenePath); }
  /// Hands the scene read from the record to the component and the scene manager.
  void attachEmbeddedScene();
  /// The second loading pass of the scene manager's time-sliced loader.
  void finishQueuedLoad();
  void growSubSceneBounds(const BoundingBox2& worldBox, float depth);

  const FilePath& getSubScenePath() const { return m_subScenePath; }
  void setSubScenePath(const FilePath& path) { m_subScenePath = path; }
  bool isEmbedded() const { return m_embedded != 0; }
  void setEmbedded(bool embedded) { m_embedded = embedded ? 1u : 0u; }
  bool activatesAllContent() const { return m_activateAllContent != 0; }
  void setActivateAllContent(bool all) { m_activateAllContent = all ? 1u : 0u; }
  void setForceDepth(bool force) { m_forceDepth = force ? 1u : 0u; }
  ObjectHandle getSubSceneHandle() const { return m_subSceneHandle; }
  float getAlpha() const { return m_alpha; }
  bool isActivatedByOwner() const { return m_activatedByOwner; }

 private:
  /// The live scene of m_subSceneHandle, or null (0 and stale handles; kNone stops the program).
  Scene* handleScene() const;
  void serializeEmbeddedScene(CSerializerObject& serializer, std::uint32_t flags);
  /// The parts of onLoaded after the actor's own (withLoadAll: run the content's load step).
  void finishLoading(bool withLoadAll);
  void applyAlphaToContent();

  std::uint32_t m_embedded = 0;
  std::uint32_t m_activateAllContent = 0;
  FilePath m_subScenePath;
  ObjectHandle m_subSceneHandle{0u};
  /// Refreshed when the actor is read and loaded; lookups go through findSubSceneComponent,
  /// since the actor's load may replace its components.
  SubSceneComponent* m_subSceneComponent = nullptr;
  float m_alpha = 1.0f;
  float m_fadeStartAlpha = 1.0f;
  float m_fadeTargetAlpha = 1.0f;
  float m_fadeDuration = 1.0f;
  float m_fadeRemaining = 0.0f;
  std::uint32_t m_forceDepth = 0;
  bool m_activatedByOwner = false;
  /// Mirrors the actor's freeze of non-visual components (set by the overrides).
  bool m_frozen = false;
};

}  // namespace ORV
