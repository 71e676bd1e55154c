// SceneManager: scene creation and naming, immediate loads, the registered
// scenes, the listeners, the deferred queue and the time-sliced loader.
#include "engine/scene/SceneManager.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/SceneEventsListener.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/World.h"
#include "engine/terrain/Zodud.h"
#include "platform/time/Clock.h"

namespace ORV {

SceneManager::SceneManager() {
  // The platform clock counts microseconds and the loader's budget is in seconds, so 10,000
  // microseconds become 0.01, exactly kActorStepBudgetSec.
  m_clock = [] { return double(Platform::monotonicMicroseconds()) / 1e6; };
  SceneFileSettings::current().detailLevel = m_detailLevel;
}

// Each handle leaves the list before it is resolved, so a stale handle is simply dropped and the
// loop still ends. Preloaded scenes are held by plain pointer outside that list and are deleted
// separately.
SceneManager::~SceneManager() {
  while (!m_registeredScenes.isEmpty()) {
    const ObjectHandle handle = m_registeredScenes.back();
    m_registeredScenes.popBack();
    if (Scene* scene = resolveHandleAs<Scene>(handle)) delete scene;
  }
  for (auto& [id, scene] : m_preloadedScenes) delete scene;
  m_preloadedScenes.clear();
}

// ---- scenes -------------------------------------------------------------------

WideString SceneManager::makeSceneName(const FilePath& path) {
  WideString base = pathGetBaseName(path.toWideString());
  // The number goes up on every call, for queued requests as well as created scenes, so two loads
  // of the same file get different names. With four names already given, a base name "Forest"
  // becomes "forest_5".
  ++m_sceneCount;
  WideString result(base);
  result.appendCString("_");
  result.appendCString(std::to_string(m_sceneCount).c_str());
  // fold 'A'..'Z' only
  WideString folded;
  for (std::uint32_t i = 0; i < result.length(); ++i) {
    char16_t unit = result.at(i);
    if (unit >= u'A' && unit <= u'Z') unit = char16_t(unit - u'A' + u'a');
    folded.appendChar(unit);
  }
  return folded;
}

// Only builds and labels the scene; reading the file is left to loadScene. Without registerIt the
// manager keeps no reference, so the returned pointer is the caller's only hold on the scene.
Scene* SceneManager::createScene(const SceneLoadRequest& request, bool registerIt, ObjectHandle world) {
  auto* scene = new Scene();
  scene->setName(makeSceneName(request.path));
  scene->setPath(request.path);
  scene->setWorldHandle(world);
  if (registerIt) registerScene(scene);
  return scene;
}

Scene* SceneManager::loadScene(const SceneLoadRequest& request, bool registerIt, bool flush,
                               bool onLoadedNow) {
  Scene* scene = nullptr;
  bool created = false;
  // Preloaded scenes are keyed by the name id of their path. A hit is erased from the map, so each
  // one is handed out once and the destructor no longer deletes it.
  auto it = m_preloadedScenes.find(request.path.getNameId().value());
  if (it != m_preloadedScenes.end()) {
    scene = it->second;
    m_preloadedScenes.erase(it);
    scene->setWorldHandle(request.worldHandle);
    if (registerIt) registerScene(scene);
  } else {
    scene = createScene(request, registerIt, request.worldHandle);
    created = true;
  }
  // A preloaded scene is not read again. The result of the read is ignored, which is why a missing
  // or damaged file still yields a scene, just an empty one.
  if (created && !request.path.isEmpty()) scene->loadFromFile(request.path);
  // The load steps run before the flush below, so additions and removals they leave pending are
  // included in it.
  if (onLoadedNow && !m_deferOnLoaded) scene->loadAll();
  if (flush) scene->flushPending(true);
  return scene;
}

Scene* SceneManager::loadSceneWithSubScenes(const SceneLoadRequest& request, bool registerIt, bool flush,
                                            bool onLoadedNow) {
  Scene* scene = loadScene(request, registerIt, flush, onLoadedNow);
  if (scene != nullptr) scene->loadMissingSubScenes();
  return scene;
}

// Matches by handle and takes the handle out of the list before deleting, so the list never names
// a scene in destruction. The swap removal changes the order of the remaining entries.
bool SceneManager::destroyScene(Scene* scene) {
  if (scene == nullptr) return false;
  for (std::uint32_t i = 0; i < m_registeredScenes.size(); ++i) {
    const ObjectHandle handle = m_registeredScenes[i];
    if (handle != scene->getHandle()) continue;
    m_registeredScenes.removeIndexBySwap(i);
    delete scene;
    return true;
  }
  return false;
}

// Registering twice has no effect. finishBatch relies on this, because update may already have
// registered a scene that later passes through the loader.
void SceneManager::registerScene(Scene* scene) {
  if (!m_registeredScenes.contains(scene->getHandle())) m_registeredScenes.push(scene->getHandle());
}

bool SceneManager::isRegistered(const Scene* scene) const {
  return scene != nullptr && m_registeredScenes.contains(scene->getHandle());
}

// ---- listeners ----------------------------------------------------------------

void SceneManager::addListener(Interface_SceneEventsListener* listener) {
  if (!m_listeners.contains(listener)) m_listeners.push(listener);
}

void SceneManager::removeListener(Interface_SceneEventsListener* listener) {
  m_listeners.removeBySwap(listener);
}

// listeners may leave the list while being told: iterate over a copy
#define ORV_SCENE_NOTIFY(call)                                   \
  EngineArray<Interface_SceneEventsListener*> copy(m_listeners); \
  for (Interface_SceneEventsListener * listener : copy) listener->call

// The copy is taken once per event: a listener added during the round first hears the next event,
// and one removed during it is still called, so it has to stay alive until the round ends.
void SceneManager::notifySceneBeingCleared(Scene& scene) { ORV_SCENE_NOTIFY(onSceneBeingCleared(scene)); }
void SceneManager::notifySceneCleared(Scene& scene) { ORV_SCENE_NOTIFY(onSceneCleared(scene)); }
void SceneManager::notifyPickableAdded(Scene& scene, Pickable& object) {
  ORV_SCENE_NOTIFY(onPickableAdded(scene, object));
}
void SceneManager::notifyPickableRemoved(Scene& scene, Pickable& object, bool deleted) {
  ORV_SCENE_NOTIFY(onPickableRemoved(scene, object, deleted));
}
void SceneManager::notifySceneActiveChanged(Scene& scene, bool active) {
  ORV_SCENE_NOTIFY(onSceneActiveChanged(scene, active));
}
#undef ORV_SCENE_NOTIFY

// ---- deferred queue and loader ------------------------------------------------

WideString SceneManager::queueLoad(const SceneLoadRequest& request) {
  SceneLoadRequest copy = request;
  // The name is fixed now so the caller can know it before the scene exists; update later gives
  // this same name to the scene.
  copy.name = makeSceneName(request.path);
  m_requestQueue.push_back(copy);
  return copy.name;
}

// The loader moves by one state step per call. A batch is started in one call, loaded over one or
// more later calls and finished in another; scenes handed in meanwhile wait in m_loaderBatch until
// the loader is Idle again.
void SceneManager::update() {
  switch (m_loader.state) {
    case LoaderState::Finishing:
      finishBatch();
      break;
    case LoaderState::Loading:
      loadStep();
      break;
    case LoaderState::Idle:
      if (!m_loaderBatch.empty()) {
        startBatch();
        m_loaderBatch.clear();
      }
      break;
    case LoaderState::Collecting:
      break;
  }

  if (m_requestQueue.empty()) return;
  // Taken by value because erasing the front element would invalidate a reference to it. Only one
  // request is served per call.
  SceneLoadRequest request = m_requestQueue.front();
  m_requestQueue.erase(m_requestQueue.begin());
  Scene* scene = nullptr;
  auto it = m_preloadedScenes.find(request.path.getNameId().value());
  if (it != m_preloadedScenes.end()) {
    scene = it->second;
    m_preloadedScenes.erase(it);
    scene->setWorldHandle(request.worldHandle);
  } else {
    // registered, unlike the immediate road's unregistered scenes: nothing else would ever delete it
    scene = createScene(request, true, ObjectHandle());
  }
  scene->setLoading(true);
  // Replaces the name createScene has just generated, since queueLoad already answered
  // request.name to the caller.
  scene->setName(request.name);
  scene->setRequestResources(request.requestResources != 0);
  if (World* world = scene->findWorld()) world->setGridMode(request.noGrid != 0);
}

void SceneManager::startBatch() {
  m_loader.state = LoaderState::Collecting;
  m_loader.scenes = m_loaderBatch;
  for (Scene* scene : m_loader.scenes) {
    if (World* world = scene->findWorld()) world->addScene(scene);
    scene->collectForLoading(m_loader.actors, m_loader.zoduds);
  }
  m_loader.state = LoaderState::Idle;
  if (m_loader.actors.empty() && m_loader.zoduds.empty()) return;
  m_loader.state = LoaderState::Loading;
  m_loader.actorIndex = 0;
  m_loader.zodudIndex = 0;
  // Actors go first. The terrain flag is raised here only when there are no actors; otherwise
  // loadStep raises it once the last actor is done, so the two flags are never set together.
  m_loader.actorsPending = m_loader.actors.empty() ? 0 : 1;
  m_loader.zodudsPending = (m_loader.actors.empty() && !m_loader.zoduds.empty()) ? 1 : 0;
}

void SceneManager::loadStep() {
  const double t0 = m_clock();
  if (m_loader.actorsPending) {
    // at least one actor per step; then as many as fit in the budget
    while (m_loader.actorIndex < m_loader.actors.size()) {
      Pickable* actor = m_loader.actors[m_loader.actorIndex];
      // An actor that answers true needs a second pass, which finishBatch runs after all actors
      // and terrain pieces of the batch have had their first.
      if (actor->loadFromQueue(LoadMode::First)) m_loader.secondPass.push_back(actor);
      ++m_loader.actorIndex;
      // Leaving before the budget check lets the last actor close the phase in this step, even
      // when time is already up.
      if (m_loader.actorIndex >= m_loader.actors.size()) break;
      // The time is checked after each actor, so one slow actor can overrun the budget. With
      // actors of 4 ms each, the third brings the step to 12 ms and it returns; the next step
      // resumes at index 3.
      if (m_clock() - t0 > kActorStepBudgetSec) return;
    }
    m_loader.actorsPending = 0;
    m_loader.zodudsPending = m_loader.zoduds.empty() ? 0 : 1;
    // Terrain starts in the next step, so its work is not added to a step that has already spent
    // time on actors.
    if (m_loader.zodudsPending) return;
  } else if (m_loader.zodudsPending) {
    std::uint32_t done = 0;
    while (m_loader.zodudIndex < m_loader.zoduds.size()) {
      Zodud* piece = m_loader.zoduds[m_loader.zodudIndex];
      piece->onLoaded(LoadMode::First);
      piece->finishLoad();
      ++m_loader.zodudIndex;
      if (m_loader.zodudIndex >= m_loader.zoduds.size()) break;
      // The end check comes first, so 250 pieces take steps of 100, 100 and 50, and exactly 100
      // pieces finish in one step without an empty one after it.
      if (++done >= kZodudsPerStep) return;
    }
  }
  m_loader.zodudsPending = 0;
  m_loader.state = LoaderState::Finishing;
}

void SceneManager::finishBatch() {
  const SceneActorAccess& access = SceneActorAccess::get();
  for (Pickable* actor : m_loader.secondPass) access.secondLoadPass(*actor);
  m_loader.secondPass.clear();
  for (Scene* scene : m_loader.scenes) {
    // Resources are requested while the scene still counts as loading; the flag is dropped only
    // afterwards.
    if (scene->getRequestResources()) scene->requestAllResources();
    scene->setLoading(false);
    registerScene(scene);
  }
  // Resets lists, indices and state to Idle in one go. It has to come last, because the loops
  // above walk the loader's own vectors.
  m_loader = Loader();
}

}  // namespace ORV
