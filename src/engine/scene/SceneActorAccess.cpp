/*
 * Answers questions about actors held as plain Pickable pointers by checking the class id and then
 * casting to Actor. An object that is not an Actor gives an empty path, false or no action rather
 * than an error. Callers reach the answers through get, which returns the installed access or else
 * a static default, so install redirects the virtual questions for the whole program. The
 * checkpoint calls are not virtual here and go straight to the actor.
 */
#include "engine/scene/SceneActorAccess.h"

#include <cstring>

#include "engine/actors/Actor.h"
#include "engine/actors/Pickable.h"
#include "engine/terrain/Zodud.h"

namespace ORV {

namespace {
const SceneActorAccess s_defaultAccess;
// Not owned: an installed access must outlive its use, or be taken out with install(nullptr)
// before it is destroyed.
const SceneActorAccess* s_access = nullptr;
}  // namespace

namespace {
// The class id check is what makes the static_cast valid. The result is const, so the methods that
// change an actor use it only as a test and cast again.
const Actor* asActor(const Pickable& object) {
  return object.isKindOf(Actor::kClassId) ? static_cast<const Actor*>(&object) : nullptr;
}
}  // namespace

FilePath SceneActorAccess::getTemplatePath(const Pickable& actor) const {
  const Actor* a = asActor(actor);
  return a != nullptr ? a->getTemplatePath() : FilePath();
}

void SceneActorAccess::setTemplatePath(Pickable& actor, const FilePath& path) const {
  if (asActor(actor) != nullptr) static_cast<Actor&>(actor).setTemplatePath(path);
}

bool SceneActorAccess::is2D(const Pickable& actor) const {
  const Actor* a = asActor(actor);
  return a != nullptr && a->hasDraw2DComponents();
}

bool SceneActorAccess::hasPlayerController(const Pickable& actor) const {
  const Actor* a = asActor(actor);
  return a != nullptr && a->getPlayerControllerComponent() != nullptr;
}

// Appends to both lists and keeps what they already hold. Collected pieces that are not Zodud are
// skipped.
void SceneActorAccess::collectForLoading(Pickable& actor, std::vector<Pickable*>& actors,
                                         std::vector<Zodud*>& zoduds) const {
  if (asActor(actor) == nullptr) return;
  std::vector<Actor*> moreActors;
  std::vector<Pickable*> morePieces;
  static_cast<Actor&>(actor).collectForLoading(moreActors, morePieces);
  for (Actor* a : moreActors) actors.push_back(a);
  for (Pickable* p : morePieces) {
    if (p->isKindOf(Zodud::kClassId)) zoduds.push_back(static_cast<Zodud*>(p));
  }
}

// Goes through the virtual getTemplatePath, so an installed access decides this answer too. The
// name must match whole and in the same case.
bool SceneActorAccess::isCheckpointSaveActor(const Pickable& actor) const {
  return std::strcmp(getTemplatePath(actor).name(), "checkpoint_save.act") == 0;
}

void SceneActorAccess::saveCheckpointState(Pickable& actor) const {
  if (asActor(actor) != nullptr) static_cast<Actor&>(actor).saveCheckpointState();
}

void SceneActorAccess::restoreCheckpointState(Pickable& actor) const {
  if (asActor(actor) != nullptr) static_cast<Actor&>(actor).restoreCheckpointState();
}

void SceneActorAccess::refreshCheckpointRegistration(Pickable& actor) const {
  if (asActor(actor) != nullptr) static_cast<Actor&>(actor).refreshCheckpointRegistration();
}

const SceneActorAccess& SceneActorAccess::get() { return s_access != nullptr ? *s_access : s_defaultAccess; }

void SceneActorAccess::install(const SceneActorAccess* access) { s_access = access; }

bool isActorObject(const Pickable& object) { return object.isKindOf(SceneClassIds::kActor); }

bool isSubSceneActorObject(const Pickable& object) { return object.isKindOf(SceneClassIds::kSubSceneActor); }

}  // namespace ORV
