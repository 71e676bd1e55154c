/*
 * Lets code that knows only Pickable work with the sub-scene of a SubSceneActor. Each query first
 * narrows the object by class id; an object of another class gets an empty path, null or no
 * action. install hands the one s_access object to SceneActorAccess, which then answers with these
 * overrides until uninstall.
 */
#include "engine/spawn/SubSceneActorAccess.h"

#include "engine/spawn/SubSceneActor.h"

namespace ORV {

namespace {

const SubSceneActorAccess s_access;

const SubSceneActor* asSubSceneActor(const Pickable& object) {
  return object.isKindOf(SubSceneActor::kClassId) ? static_cast<const SubSceneActor*>(&object) : nullptr;
}

SubSceneActor* asSubSceneActor(Pickable& object) {
  return object.isKindOf(SubSceneActor::kClassId) ? static_cast<SubSceneActor*>(&object) : nullptr;
}

}  // namespace

FilePath SubSceneActorAccess::getSubScenePath(const Pickable& subSceneActor) const {
  const SubSceneActor* actor = asSubSceneActor(subSceneActor);
  return actor != nullptr ? actor->getSubScenePath() : FilePath();
}

void SubSceneActorAccess::setSubScenePath(Pickable& subSceneActor, const FilePath& path) const {
  if (SubSceneActor* actor = asSubSceneActor(subSceneActor)) actor->setSubScenePath(path);
}

Scene* SubSceneActorAccess::getSubScene(const Pickable& subSceneActor) const {
  const SubSceneActor* actor = asSubSceneActor(subSceneActor);
  return actor != nullptr ? actor->getSubScene() : nullptr;
}

void SubSceneActorAccess::loadSubScene(Pickable& subSceneActor) const {
  SubSceneActor* actor = asSubSceneActor(subSceneActor);
  // An embedded sub-scene is not read from the path, and one already held is not loaded a second
  // time.
  if (actor != nullptr && !actor->isEmbedded() && actor->getSubScene() == nullptr)
    actor->loadSubSceneFromPath();
}

void SubSceneActorAccess::secondLoadPass(Pickable& subSceneActor) const {
  if (SubSceneActor* actor = asSubSceneActor(subSceneActor)) actor->finishQueuedLoad();
}

void SubSceneActorAccess::install() { SceneActorAccess::install(&s_access); }

void SubSceneActorAccess::uninstall() {
  // Withdraws only this access, so another one installed in the meantime stays in place.
  if (&SceneActorAccess::get() == &s_access) SceneActorAccess::install(nullptr);
}

}  // namespace ORV
