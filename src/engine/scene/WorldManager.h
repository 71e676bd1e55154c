#pragma once
// WorldManager: owns the worlds, loads a world's scene through the scene
// manager, switches the active world and runs the per-frame road of placed
// objects: updateWorlds (current objects), update (the update passes by
// update group, the 2D pass) and drawWorlds (the draw passes). It also
// installs the scene and world services placed objects reach through
// actorServices().host while it lives.
//
// The camera and screen rectangles come from the camera and rendering code
// (setMainCameraRectangle, setScreenRectangle); until they are set, both are
// unbounded and every object counts as in view.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/EngineArray.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector3.h"
#include "engine/scene/SceneEventsListener.h"
#include "engine/scene/SceneLoadRequest.h"

namespace ORV {

class Pickable;
class Scene;
class ScenePickableHost;
class World;

/// What world switches, removals, updates and draws tell.
class Interface_WorldEventsListener {
 public:
  virtual ~Interface_WorldEventsListener() = default;
  virtual void onActiveWorldChanged(World* world, bool activated) {}
  virtual void onWorldRemoved(World& world) {}
  virtual void onBeforeDraw() {}
  virtual void onAfterDraw() {}
  virtual void onBeforeUpdate(float dt) {}
  virtual void onEndOfUpdate(float dt) {}
  virtual void onLateUpdate(float dt) {}
};

class WorldManager final : public TemplateSingleton<WorldManager>, public Interface_SceneEventsListener {
 public:
  /// Spawns the selected hero in scene at position in place of the old player (the
  /// actors manager's spawn); answers the new actor or null.
  using HeroSpawner =
      std::function<Pickable*(Scene& scene, const FilePath& templatePath, const Vector3& position)>;

  /// Installs the placed objects' scene services when none are installed.
  WorldManager();
  /// Removes the remaining worlds from the end of the list.
  ~WorldManager() override;

  /// A new world, not listed until loadWorld (deleted with the manager when never loaded).
  ObjectHandle createWorld();
  /// Loads the request's scene into the world; false when the handle is stale.
  bool loadWorld(ObjectHandle worldHandle, SceneLoadRequest& request);
  /// createWorld then loadWorld; the world's handle, or 0 on failure.
  ObjectHandle createAndLoadWorld(SceneLoadRequest request);
  /// A world with an empty registered scene; 0 on failure.
  ObjectHandle createEmptyWorld(bool noGrid);
  void setActiveWorld(ObjectHandle worldHandle);
  ObjectHandle getActiveWorldHandle() const { return m_activeWorld; }
  World* getActiveWorld() const;
  void removeWorld(World* world);
  const std::vector<World*>& getWorlds() const { return m_worlds; }
  void setRemovePreviousOnSwitch(bool remove) { m_removePreviousOnSwitch = remove ? 1u : 0u; }

  void addListener(Interface_WorldEventsListener* listener);
  void removeListener(Interface_WorldEventsListener* listener);

  // ---- per frame ----------------------------------------------------------
  void updateWorlds();
  void update(float dt);
  void drawWorlds();
  void notifyBeforeDraw();
  void notifyAfterDraw();

  /// The two update-group lists objects register in this frame.
  EngineArray<Pickable*>* getUpdateLists() { return m_updateLists; }
  EngineArray<Pickable*>* getUpdateLists2D() { return m_updateLists2D; }
  EngineArray<Pickable*>* getDrawLists() { return m_drawLists; }
  bool isIn2DPass() const { return m_in2DPass; }
  /// Runs after the frame's update passes (3D, then 2D) and before the
  /// listeners' late update: the engine runtime sets the stims step here, which
  /// delivers the stims those updates queued. Null: nothing runs there.
  using AfterUpdatesStep = void (*)(float dt);
  void setAfterUpdatesStep(AfterUpdatesStep step) { m_afterUpdatesStep = step; }

  // ---- hero swap ----------------------------------------------------------
  /// Answers the selected hero's template path at each load (the game reads its
  /// hero table at the selected hero's index); an empty path swaps nothing.
  using HeroPathProvider = std::function<FilePath()>;
  void setSelectedHeroProvider(HeroPathProvider provider) { m_heroPathProvider = std::move(provider); }
  /// A fixed selected hero (same as a provider that always answers path).
  void setSelectedHeroTemplatePath(const FilePath& path);
  FilePath getSelectedHeroTemplatePath() const;
  void setHeroSpawner(HeroSpawner spawner) { m_heroSpawner = std::move(spawner); }

  // ---- camera and screen --------------------------------------------------
  void setMainCameraRectangle(const BoundingBox2& rect) { s_cameraRect = rect; }
  static const BoundingBox2& mainCameraRectangle() { return s_cameraRect; }
  void setScreenRectangle(const BoundingBox2& rect) { s_screenRect = rect; }
  static const BoundingBox2& screenRectangle() { return s_screenRect; }
  static BoundingBox2 unboundedRectangle();
  /// The next `passes` update passes update every object as in view, while a level's
  /// scenes settle (the game asks for 30 when a level starts); each pass counts one down.
  void holdCullingFor(std::int32_t passes) { m_cullingCountdown = passes; }
  /// The update passes left before the culling holds objects out of view (negative: it does).
  std::int32_t getCullingCountdown() const { return m_cullingCountdown; }

  // scene-events listener: a loaded scene (issued by no immediate load)
  void onSceneLoaded(Scene& scene) override;

 private:
  void updatePass(EngineArray<Pickable*>& list, float dt);
  void swapInSelectedHero(Scene& scene);

  std::vector<World*> m_worlds;
  /// Created worlds that no load listed yet.
  std::vector<ObjectHandle> m_unlistedWorlds;
  ObjectHandle m_activeWorld{0u};
  EngineArray<Interface_WorldEventsListener*> m_listeners;
  std::uint32_t m_removePreviousOnSwitch = 1;
  EngineArray<Pickable*> m_updateLists[2];
  EngineArray<Pickable*> m_updateLists2D[2];
  EngineArray<Pickable*> m_drawLists[2];
  bool m_in2DPass = false;
  std::int32_t m_cullingCountdown = 0;
  AfterUpdatesStep m_afterUpdatesStep = nullptr;
  HeroPathProvider m_heroPathProvider;
  HeroSpawner m_heroSpawner;
  std::unique_ptr<ScenePickableHost> m_host;
  static BoundingBox2 s_cameraRect;
  static BoundingBox2 s_screenRect;
};

/// findObjectByUniqueId: in scene when given, else in every scene of every world.
Pickable* findObjectByUniqueId(Scene* scene, std::uint64_t id);

}  // namespace ORV
