#pragma once
// SceneManager: creates and names scenes, reads them from their files, owns
// the scenes it registered, and tells its listeners about scene events. It
// also carries a time-sliced loader that spreads the objects' load step over
// frames (actors until 10 ms have passed in a step, terrain pieces 100 per
// step) and a queue of deferred load requests; the game's loads all complete
// inside loadScene, so update normally finds nothing to do.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/EngineArray.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/scene/SceneLoadRequest.h"

namespace ORV {

class Interface_SceneEventsListener;
class Pickable;
class Scene;
class Zodud;

class SceneManager final : public TemplateSingleton<SceneManager> {
 public:
  /// Seconds of the loader's clock (any monotonic source).
  using Clock = std::function<double()>;
  /// Time budget of one loader step for actors, in seconds.
  static constexpr double kActorStepBudgetSec = 0.01;
  static constexpr std::uint32_t kZodudsPerStep = 100;

  enum class LoaderState : std::uint32_t { Idle = 0, Collecting = 1, Loading = 2, Finishing = 3 };

  SceneManager();
  /// Deletes every registered scene still alive (its contents first).
  ~SceneManager() override;

  /// A new scene named from the request's path; registered when register is set.
  Scene* createScene(const SceneLoadRequest& request, bool registerIt, ObjectHandle world);
  /// Creates (or takes the preloaded) scene and reads its file at once; runs
  /// every object's load step when onLoadedNow; flushes when flush. A missing
  /// file gives an empty scene, still returned.
  Scene* loadScene(const SceneLoadRequest& request, bool registerIt, bool flush, bool onLoadedNow);
  /// loadScene, then the missing sub-scenes of the scene, depth first.
  Scene* loadSceneWithSubScenes(const SceneLoadRequest& request, bool registerIt, bool flush,
                                bool onLoadedNow);
  /// Deletes a registered scene; false when the scene is not registered.
  bool destroyScene(Scene* scene);
  void registerScene(Scene* scene);
  bool isRegistered(const Scene* scene) const;

  void addListener(Interface_SceneEventsListener* listener);
  void removeListener(Interface_SceneEventsListener* listener);
  void notifySceneBeingCleared(Scene& scene);
  void notifySceneCleared(Scene& scene);
  void notifyPickableAdded(Scene& scene, Pickable& object);
  void notifyPickableRemoved(Scene& scene, Pickable& object, bool deleted);
  void notifySceneActiveChanged(Scene& scene, bool active);

  /// Names the request and queues a copy; answers the name.
  WideString queueLoad(const SceneLoadRequest& request);
  /// Hands scenes (bound to their worlds) to the time-sliced loader.
  void addToLoaderBatch(Scene* scene) { m_loaderBatch.push_back(scene); }
  /// Once per frame: one loader step, then one queued request.
  void update();

  /// The scene name rule: base name, "_", the next scene number, in lower case.
  WideString makeSceneName(const FilePath& path);
  std::uint32_t getDetailLevel() const { return m_detailLevel; }
  LoaderState getLoaderState() const { return m_loader.state; }
  /// The loader's clock (tests hand in a fake one).
  void setClock(Clock clock) { m_clock = std::move(clock); }
  const std::vector<SceneLoadRequest>& getRequestQueue() const { return m_requestQueue; }

 private:
  struct Loader {
    std::vector<Pickable*> actors;
    std::vector<Zodud*> zoduds;
    std::vector<Pickable*> secondPass;
    std::vector<Scene*> scenes;
    LoaderState state = LoaderState::Idle;
    std::uint32_t actorsPending = 0;
    std::uint32_t zodudsPending = 0;
    std::uint32_t actorIndex = 0;
    std::uint32_t zodudIndex = 0;
  };

  void startBatch();
  void loadStep();
  void finishBatch();

  Loader m_loader;
  EngineArray<Interface_SceneEventsListener*> m_listeners;
  std::uint32_t m_sceneCount = 0;
  EngineArray<ObjectHandle> m_registeredScenes;
  std::vector<SceneLoadRequest> m_requestQueue;
  std::vector<Scene*> m_loaderBatch;
  std::uint32_t m_deferOnLoaded = 0;
  std::map<std::uint32_t, Scene*> m_preloadedScenes;
  std::uint32_t m_detailLevel = 2;
  Clock m_clock;
};

}  // namespace ORV
