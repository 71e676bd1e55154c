// SubSceneComponent: loading, holding and bounding a sub-scene.
#include "engine/spawn/SubSceneComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/WideString.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"

namespace ORV {

namespace {

// How far a box widens per unit of depth, shared by every SubSceneComponent.
float s_viewSlopeX = 0.0f;
float s_viewSlopeY = 0.0f;

// Null for an object outside any scene, which ends the walk up the owning scenes in loadSubScene.
Scene* sceneOf(const Pickable& object) {
  const ObjectHandle handle = object.getSceneHandle();
  if (!handle.isValid() || handle.value() == 0) return nullptr;
  return resolveHandleAs<Scene>(handle);
}

}  // namespace

SubSceneComponent::~SubSceneComponent() { unloadSubScene(); }

void SubSceneComponent::setCameraViewSlopes(float horizontal, float vertical) {
  s_viewSlopeX = horizontal;
  s_viewSlopeY = vertical;
}

Scene* SubSceneComponent::getSubScene() const {
  // The handle is compared before the pointer is handed out, so a scene deleted by the scene
  // manager reads as null and the stale pointer is never followed.
  if (m_subScene == nullptr || m_subSceneHandle.getObject() != m_subScene) return nullptr;
  return m_subScene;
}

// ---- component contract -------------------------------------------------------

void SubSceneComponent::update(float dt) {
  // Applied again at each update, so a box set on the actor elsewhere lasts only until the next
  // one.
  if (m_actor != nullptr) m_actor->setLocalBoundingBox(m_subSceneBounds);
}

void SubSceneComponent::onSceneActivated() {
  if (Scene* scene = getSubScene()) scene->setActive(true);
}

void SubSceneComponent::onSceneDeactivated() {
  if (Scene* scene = getSubScene()) scene->setActive(false);
}

void SubSceneComponent::onOwnerLoaded(LoadMode mode) { m_subSceneBounds = BoundingBox2({0, 0}, {0, 0}); }

bool SubSceneComponent::isSubSceneReady() {
  if (m_subScenePath.isEmpty()) return true;
  Scene* scene = getSubScene();
  return scene != nullptr && scene->areResourcesReady();
}

// ---- loading --------------------------------------------------------------------

void SubSceneComponent::loadSubScene(const FilePath& path, Actor& actor) {
  if (getSubScene() != nullptr || path.isEmpty()) return;
  m_actor = &actor;
  // a scene already on the chain of owning scenes would contain itself
  for (Scene* scene = sceneOf(actor); scene != nullptr;) {
    // Example: scene A has an actor for B, and B has one for A. Loading B passes, since the chain
    // holds only A. The actor inside B then walks B, its owner, A, finds A's path and is refused.
    if (scene->getPath() == path) {
      actor.onDataError(WideString::fromCString("Recursive scene inclusion"));
      return;
    }
    Pickable* owner = scene->getOwner();
    scene = owner != nullptr ? sceneOf(*owner) : nullptr;
  }
  SceneManager* manager = SceneManager::instance();
  if (manager == nullptr) return;
  SceneLoadRequest request;
  request.path = path;
  // The owner is set before the nested sub-scenes load, so that their own
  // recursion guard sees this scene on the chain (a loop of files ends there).
  Scene* scene = manager->loadScene(request, true, false, false);
  if (scene == nullptr) return;
  m_subScene = scene;
  m_subSceneHandle = scene->getHandle();
  scene->setOwner(&actor);
  // Recorded only once the scene has loaded, so a refused or failed load leaves the earlier path
  // and isSubSceneReady's answer as they were.
  m_subScenePath = path;
  scene->loadMissingSubScenes();
  // Comes after the nested load, so that boxes the nested sub-scenes gave their actors count here
  // too.
  computeSubSceneBounds();
}

void SubSceneComponent::setSubScene(Scene* scene) {
  m_subScene = scene;
  m_subSceneHandle = scene != nullptr ? scene->getHandle() : ObjectHandle(0u);
  m_subScenePath = scene != nullptr ? scene->getPath() : FilePath();
  computeSubSceneBounds();
}

void SubSceneComponent::unloadSubScene() {
  if (Scene* scene = getSubScene()) {
    if (SceneManager* manager = SceneManager::instance()) manager->destroyScene(scene);
  }
  m_subScene = nullptr;
  m_subSceneHandle = ObjectHandle(0u);
  // The path is kept, so isSubSceneReady answers false after unloading a scene that had one, until
  // a sub-scene is held again.
  m_subSceneBounds = BoundingBox2({0, 0}, {0, 0});
}

// ---- bounds -----------------------------------------------------------------------

void SubSceneComponent::computeSubSceneBounds() {
  Scene* scene = getSubScene();
  if (scene == nullptr || m_actor == nullptr) return;
  const Vector2 origin = m_actor->getPos().xy();
  // Starts as a point at the actor, so the actor's position is inside the result and an empty
  // scene gives a zero box. Example: actor at (10, 5), one object box (12, 4) to (14, 6); the
  // union is (10, 4) to (14, 6), stored relative to the actor as (0, -1) to (4, 1).
  BoundingBox2 box(origin, origin);
  const EngineArray<Pickable*>& objects = scene->getPickables();
  for (std::uint32_t i = 0; i < objects.size(); ++i) {
    Pickable* object = objects[i];
    if (object == nullptr) continue;
    object->refreshWorldBox();
    box.addBox(object->getWorldBox());
  }
  const BoundingBox2 local = box.translated(-origin);
  m_actor->setLocalBoundingBox(local);
  m_subSceneBounds = local;
}

void SubSceneComponent::growSubSceneBounds(const BoundingBox2& worldBox, float depth) {
  if (m_actor == nullptr) return;
  BoundingBox2 box = worldBox;
  const float d = m_actor->getPos().z - depth;
  // Example: actor z 5, depth 3 and a horizontal slope of 0.5 give d = 2, so the box widens by 1
  // on the left and on the right. At equal or greater depth values than the actor's z it stays as
  // it is.
  if (d >= 0.00001f) {
    box.min.x -= d * s_viewSlopeX;
    box.max.x += d * s_viewSlopeX;
    box.min.y -= d * s_viewSlopeY;
    box.max.y += d * s_viewSlopeY;
  }
  const BoundingBox2 local = box.translated(-m_actor->getPos().xy());
  m_actor->growBoundingBoxToLocalBox(local);
  // The kept bounds must grow along with the actor's box, or the next update would put the smaller
  // box back.
  m_subSceneBounds.addBox(local);
}

}  // namespace ORV
