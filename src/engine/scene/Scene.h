#pragma once
// Scene: the placed objects of one scene file: terrain pieces and actors. It
// belongs to one world, is made and named by the scene manager and read from
// its cooked file (SceneFile.h). Its live lists never change in the middle of
// a frame: additions and removals are queued and applied by flushPending,
// removals first, which the world runs at the start of each frame.
//
// The scene owns its terrain pieces and actors and deletes them when they are
// removed with destroy, and when the scene is cleared or destroyed.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

#include "engine/actors/Pickable.h"
#include "engine/core/BaseObject.h"
#include "engine/core/EngineArray.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/WideString.h"
#include "engine/terrain/SceneLink.h"

namespace ORV {

class CSerializerObjectBinary;
class World;
class Zodud;

class Scene : public BaseObject {
  ORV_DECLARE_CLASS(Scene, BaseObject)
  ORV_DECLARE_CREATABLE(Scene)

 public:
  /// An empty, inactive scene of object type 5.
  Scene();
  /// Destroys its contents (deleting every object) and frees its lists.
  ~Scene() override;

  /// The scene-file record (see SceneFile.h for the field order).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  // ---- queueing (applied at the next flush) ------------------------------
  /// A terrain piece or an actor; any other object is fatal.
  void addPickable(Pickable* object);
  /// Queues the removal; destroy marks the object for deletion at once.
  /// Queuing the same object twice is fatal.
  void removePickable(Pickable* object, bool destroy);
  /// Queues a move to another scene (its removal here, its addition there).
  void moveToScene(Pickable* object, ObjectHandle targetScene);

  /// Removals, then additions; recursive also flushes loaded sub-scenes, depth first.
  void flushPending(bool recursive);
  void flushPendingRemoves();
  void flushPendingAdds();

  // ---- state -------------------------------------------------------------
  void setActive(bool active);
  bool isActive() const { return m_active != 0; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled != 0; }
  void setWorldHandle(ObjectHandle world) { m_worldHandle = world; }
  ObjectHandle getWorldHandle() const { return m_worldHandle; }
  /// The owning world; an invalid handle is fatal. Null when the world is gone.
  World* getWorld() const;
  /// The owning world, or null when there is none.
  World* findWorld() const;
  void setPickableHeld(Pickable* object, bool held);
  bool isHeld(const Pickable* object) const { return m_held.contains(const_cast<Pickable*>(object)); }
  /// For an actor drawn in screen space.
  void markActorAs2D(Pickable* actor);

  // ---- queries -----------------------------------------------------------
  /// The cached player actor, else findPlayerActor (cached when found).
  Pickable* getPlayerActor();
  Pickable* findPlayerActor();
  /// Forgets the cached player actor.
  void resetPlayerActor() { m_playerActor = nullptr; }
  /// First pickable whose non-empty name equals text, ignoring case.
  Pickable* findPickableByName(const char* text) const;
  Pickable* findByUniqueId(std::uint64_t id) const;
  bool areResourcesReady();
  void requestAllResources();
  /// Once: every actor, then every terrain piece, runs its load step; then a flush.
  void loadAll();
  void collectForLoading(std::vector<Pickable*>& actors, std::vector<Zodud*>& zoduds);
  void loadMissingSubScenes();
  void clearUpdateAllowed();
  /// Every running current object registers in lists (two update groups).
  void registerUpdates(EngineArray<Pickable*>* lists);
  /// Current objects in view register in the draw lists.
  /// Every visible running object of the active set (2D actors aside) is
  /// stamped as drawn this frame and registers in the draw lists.
  void registerDrawables();
  /// Every actor saves its checkpoint state.
  void saveCheckpointStates();
  /// Every actor puts back the state it saved at the last checkpoint (an actor
  /// with none saved is left as it is); a sub-scene actor is put back first, then
  /// the actors of its sub-scene.
  void restoreCheckpointStates();
  /// Every actor registers again with the actors manager (a new snapshot).
  void refreshCheckpointRegistrations();
  /// On-screen 2D actors for this frame; ready ones register in lists.
  void collect2DDrawables(EngineArray<Pickable*>* lists);
  void draw2D();
  /// Appends this scene's current objects, then those of its sub-scenes.
  void mergeActiveSets(EngineArray<ObjectHandle>& worldSet) const;
  /// Records object as current this frame (called through the pickable's markVisible).
  void addToActiveSet(ObjectHandle handle) { m_activeSet.push(handle); }
  void clearActiveSet() { m_activeSet.clear(); }

  /// Every object removed and deleted; id map, load flag and tags reset.
  void clear();
  /// clear, with the listeners told before and after and current objects released.
  void destroyContents();

  // ---- file --------------------------------------------------------------
  /// Reads the scene's cooked file; on success stores path. See loadSceneFile.
  bool loadFromFile(const FilePath& path);
  /// Reads the record of a whole scene file from serializer with the data flags: its
  /// objects join the scene only when the record reads without failure and ends the
  /// file; otherwise the stream is failed and nothing of the record is kept.
  void readFileRecord(CSerializerObjectBinary& serializer);

  // ---- fields ------------------------------------------------------------
  const WideString& getName() const { return m_name; }
  void setName(const WideString& name) { m_name = name; }
  const FilePath& getPath() const { return m_path; }
  void setPath(const FilePath& path) { m_path = path; }
  const EngineArray<Zodud*>& getZoduds() const { return m_zoduds; }
  const EngineArray<Pickable*>& getActors() const { return m_actors; }
  const EngineArray<Pickable*>& getActors2D() const { return m_actors2D; }
  const EngineArray<Pickable*>& getHeld() const { return m_held; }
  const EngineArray<Pickable*>& getPickables() const { return m_pickables; }
  const EngineArray<ObjectHandle>& getActiveSet() const { return m_activeSet; }
  const EngineArray<ObjectHandle>& getSubSceneActors() const { return m_subSceneActors; }
  /// The walk the recursive operations share: visit(owner, sub) for each sub-scene
  /// actor whose handle still resolves, in order, sub null while its scene is not
  /// loaded. A visit may add sub-scene actors; they are visited too. Stops at the
  /// first visit answering true, and answers whether one did.
  bool visitSubScenes(const std::function<bool(Pickable& owner, Scene* sub)>& visit) const;
  const EngineArray<Pickable*>& getVisible2D() const { return m_visible2D; }
  std::vector<SceneLink>& getLinks() { return m_links; }
  std::uint32_t getSceneWord() const { return m_sceneWord; }
  void setSceneWord(std::uint32_t word) { m_sceneWord = word; }
  NameId getSceneTag() const { return m_sceneTag; }
  void setSceneTag(NameId tag) { m_sceneTag = tag; }
  const FilePath& getExtraPath() const { return m_extraPath; }
  void setExtraPath(const FilePath& path) { m_extraPath = path; }
  const std::vector<FilePath>& getPathList() const { return m_pathList; }
  std::vector<FilePath>& pathList() { return m_pathList; }
  bool getRequestResources() const { return m_requestResources != 0; }
  void setRequestResources(bool request) { m_requestResources = request ? 1u : 0u; }
  bool isLoading() const { return m_loading != 0; }
  void setLoading(bool loading) { m_loading = loading ? 1u : 0u; }
  bool isLoadedAll() const { return m_loadedAll != 0; }
  Pickable* getOwner() const { return m_owner; }
  void setOwner(Pickable* owner) { m_owner = owner; }

 private:
  struct PendingRemoval {
    Pickable* object;
    bool destroy;
  };
  struct PendingMove {
    Pickable* object;
    ObjectHandle target;
  };

  /// The end of reading a record: steps 8 and 9 for a record read whole, else its objects deleted.
  void finishReading(bool isWhole, bool loadResources);
  /// Step 8 of reading: degenerate pieces and actors without template dropped.
  void dropDegenerateElements();
  /// Step 9 of reading: device variants, then every object added to the scene.
  void addObjectsAfterReading(bool loadResources);
  void registerUniqueId(Pickable* object);
  bool isQueuedForRemoval(const Pickable* object) const;
  /// The steps of flushing the removal queues: queued moves become removals and
  /// additions, then terrain pieces and actors leave their lists (each list is
  /// compacted once, whatever the number of objects), then the scene lets go of
  /// them and deletes those queued for deletion.
  void flushPendingMoves();
  void removeQueuedZoduds(const EngineArray<PendingRemoval>& queue, std::vector<Pickable*>& removed,
                          std::unordered_set<const Pickable*>& deleted);
  void removeQueuedActors(const EngineArray<PendingRemoval>& queue, std::vector<Pickable*>& removed,
                          std::unordered_set<const Pickable*>& deleted);
  void finishRemovals(const std::vector<Pickable*>& removed,
                      const std::unordered_set<const Pickable*>& deleted);
  /// Snapshot writing: restorable objects only; the others wait in the snapshot lists.
  void setAsideForSnapshot();
  void putBackAfterSnapshot();

  Pickable* m_playerActor = nullptr;
  EngineArray<Zodud*> m_zoduds;
  EngineArray<Pickable*> m_actors;
  EngineArray<Pickable*> m_actors2D;
  EngineArray<Pickable*> m_held;
  EngineArray<Pickable*> m_pickables;
  std::uint32_t m_active = 0;
  WideString m_name;
  FilePath m_path;
  EngineArray<ObjectHandle> m_activeSet;
  EngineArray<Zodud*> m_pendingZodudAdds;
  EngineArray<Pickable*> m_pendingActorAdds;
  EngineArray<PendingRemoval> m_pendingZodudRemovals;
  EngineArray<PendingRemoval> m_pendingActorRemovals;
  // Every object in the two removal queues: asking whether one is queued must not
  // walk the queues, or clearing a scene takes time quadratic in its objects.
  std::unordered_set<const Pickable*> m_queuedForRemoval;
  EngineArray<PendingMove> m_pendingMoves;
  EngineArray<ObjectHandle> m_subSceneActors;
  ObjectHandle m_worldHandle;
  std::uint32_t m_requestResources = 0;
  std::uint32_t m_enabled = 0;
  std::uint32_t m_loading = 0;
  std::uint32_t m_loadedAll = 0;
  NameId m_sceneTag;
  FilePath m_extraPath;
  std::uint32_t m_sceneWord = 0xFFFFFFFFu;
  std::vector<FilePath> m_pathList;
  std::vector<SceneLink> m_links;
  Pickable* m_owner = nullptr;
  EngineArray<Zodud*> m_snapshotZoduds;
  EngineArray<Pickable*> m_snapshotActors;
  std::map<std::uint64_t, Pickable*> m_idMap;
  EngineArray<Pickable*> m_visible2D;
  // set while the record of a file is read: its objects wait until the file is known to end with it
  bool m_isReadingFileRecord = false;
};

}  // namespace ORV
