// SubSceneActor: serialization, loading, transforms, fades, update and draw
#include "engine/core/EngineFrameCounter.h"
// registration, readiness and checkpoint steps of an actor holding a scene.
#include <memory>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/DisplayEvents.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/spawn/SubSceneActor.h"
#include "engine/spawn/SubSceneComponent.h"
#include "engine/terrain/Zodud.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

// Unlike handleScene, which stops the program on an invalid handle, this gives null for both an
// invalid handle and 0, so it may be asked about an object that is in no scene.
Scene* sceneOf(const Pickable& object) {
  const ObjectHandle handle = object.getSceneHandle();
  if (!handle.isValid() || handle.value() == 0) return nullptr;
  return resolveHandleAs<Scene>(handle);
}

// Gives null for a null object or one that is not an Actor. The class id check is what makes the
// static_cast valid, so loops over mixed content can simply skip a null result.
Actor* asActor(Pickable* object) {
  return object != nullptr && object->isKindOf(Actor::kClassId) ? static_cast<Actor*>(object) : nullptr;
}

// One routine for both directions: on writing, raw comes back unchanged; on reading, it carries
// the new value. The bits survive the signed detour, so 0xFFFFFFFF travels as -1 and returns as
// 0xFFFFFFFF.
void serializeU32AsI32(CSerializerObject& serializer, const char* name, std::uint32_t& value) {
  std::int32_t raw = static_cast<std::int32_t>(value);
  serializer.serializeI32(name, raw);
  value = static_cast<std::uint32_t>(raw);
}

// The content's alpha is a field that its class keeps protected; this view
// reaches exactly that field.
struct GraphicAlphaView : GraphicComponent {
  static void set(GraphicComponent& component, float alpha) {
    // Protected access is granted because the member is named through the derived view. The member
    // pointer then applies to the component as it is, so no object is ever cast to
    // GraphicAlphaView.
    component.*(&GraphicAlphaView::m_alpha) = alpha;
  }
};

}  // namespace

// This body runs before Actor's destructor, so the component can still be asked whether it holds
// the scene. The handle is tested for validity first because handleScene stops the program on an
// invalid one.
SubSceneActor::~SubSceneActor() {
  // an embedded scene read but never handed to the component (or to the scene
  // manager) would be owned by nobody
  Scene* scene = m_subSceneHandle.isValid() ? handleScene() : nullptr;
  if (scene == nullptr) return;
  SubSceneComponent* component = findSubSceneComponent();
  const bool held = component != nullptr && component->getSubScene() == scene;
  SceneManager* manager = SceneManager::instance();
  const bool registered = manager != nullptr && manager->isRegistered(scene);
  if (!held && !registered) delete scene;
}

// Looks the scene up by the stored handle, without the component. It therefore also finds an
// embedded scene that has been read but not yet attached, which getSubScene cannot see.
Scene* SubSceneActor::handleScene() const {
  if (m_subSceneHandle.value() == 0) return nullptr;
  VESK_ASSERT_TEXT(m_subSceneHandle.isValid(), "sub-scene handle holds no object");
  return resolveHandleAs<Scene>(m_subSceneHandle);
}

SubSceneComponent* SubSceneActor::findSubSceneComponent() const {
  ActorComponent* component = getSubSceneComponent();
  return component != nullptr && component->isKindOf(SubSceneComponent::kClassId)
             ? static_cast<SubSceneComponent*>(component)
             : nullptr;
}

// Asks the component each time instead of using the stored handle or m_subSceneComponent. The
// result is null until the component has been given its scene, even if handleScene already finds
// one.
Scene* SubSceneActor::getSubScene() const {
  SubSceneComponent* component = findSubSceneComponent();
  return component != nullptr ? component->getSubScene() : nullptr;
}

// ============================================================================
// [SECTION] serialization
// ============================================================================

void SubSceneActor::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Actor::serializeFields(serializer, flags);
  // The same calls serve reading and writing, so their sequence is the sequence of the record in
  // both directions.
  if ((flags & SerializeFlags::kState) != 0) {
    serializer.serializeFilePath("subScenePath", m_subScenePath);
    serializeU32AsI32(serializer, "embedded", m_embedded);
    serializeU32AsI32(serializer, "activateAllContent", m_activateAllContent);
    serializeU32AsI32(serializer, "forceDepth", m_forceDepth);
    // The flip state is reached only through a getter and a setter here, so it passes through a
    // local and is stored back only on reading.
    std::int32_t startFlipped = getStartFlipped();
    serializer.serializeI32("STARTFLIPPED", startFlipped);
    if (serializer.isReading()) setStartFlipped(startFlipped);
    // BOUND tells the reader whether bind data follows. On reading, 1 creates the data if there is
    // none and otherwise reads into the existing one; any other value drops it. The data's own
    // record is touched only when the value is 1.
    std::int32_t present = getBindData() != nullptr ? 1 : 0;
    serializer.serializeI32("BOUND", present);
    if (serializer.isReading()) {
      if (present == 1 && getBindData() == nullptr) setBindData(std::make_unique<ActorBindData>());
      if (present != 1) setBindData(nullptr);
    }
    if (present == 1 && getBindData() != nullptr) getBindData()->serialize(serializer, flags);
  }
  if ((flags & SerializeFlags::kDataOrSnapshot) != 0) {
    serializer.serializeFilePath("subScenePath", m_subScenePath);
    // Must come before the embedded group: on reading, the value just read decides whether that
    // group is opened at all.
    serializeU32AsI32(serializer, "embedded", m_embedded);
    serializeU32AsI32(serializer, "activateAllContent", m_activateAllContent);
    serializeU32AsI32(serializer, "forceDepth", m_forceDepth);
    // its own group: the embedded scene's class id is a second "NAME" beside the actor's
    if (m_embedded != 0 && serializer.openGroup("EMBEDDEDSCENE")) {
      serializeEmbeddedScene(serializer, flags);
      serializer.closeGroup();
    }
  }
  // A read without kData, or by a serializer that runs no load steps, stops short of attaching. A
  // newly created scene is then known only by m_subSceneHandle, and the destructor deletes it if
  // nobody has taken it over.
  if ((flags & SerializeFlags::kData) != 0 && serializer.isReading() && serializer.runsLoadSteps())
    attachEmbeddedScene();
}

void SubSceneActor::serializeEmbeddedScene(CSerializerObject& serializer, std::uint32_t flags) {
  // Writing puts the class id first so that the reader can create the right scene class before
  // reading its content. Without a scene, a default NameId is written and nothing follows it.
  if (!serializer.isReading()) {
    Scene* scene = handleScene();
    NameId id = scene != nullptr ? scene->getClassId() : NameId();
    serializer.serializeNameId("NAME", id);
    if (scene != nullptr) scene->serialize(serializer, flags);
    return;
  }
  NameId id;
  serializer.serializeNameId("NAME", id);
  // With no usable class id there is nothing to read into. The handle is set to 0, which
  // handleScene treats as no scene, not to an invalid handle, which would stop the program.
  if (!id.isValid() || serializer.hasFailed()) {
    m_subSceneHandle = ObjectHandle(0u);
    return;
  }
  Scene* scene = handleScene();
  // A live scene of the same class is read into again and keeps its handle. Only a missing scene
  // or one of another class makes the factory create a new one.
  if (scene == nullptr || scene->getClassId() != id) {
    BaseObjectFactory* factory = BaseObjectFactory::instance();
    BaseObject* created = factory != nullptr ? factory->createSceneByClassId(id) : nullptr;
    // The factory returns a general BaseObject, so its kind is checked before the cast below. An
    // object of another kind is deleted here because nothing else refers to it yet.
    if (created != nullptr && !created->isKindOf(Scene::kClassId)) {
      delete created;
      created = nullptr;
    }
    scene = static_cast<Scene*>(created);
  }
  if (scene == nullptr) {
    // an unknown scene class: its record cannot be skipped, the stream is
    // left to fail further on
    m_subSceneHandle = ObjectHandle(0u);
    return;
  }
  scene->serialize(serializer, flags);
  m_subSceneHandle = scene->getHandle();
}

void SubSceneActor::attachEmbeddedScene() {
  auto* component = findSubSceneComponent();
  // Stored before the early return, so the cached pointer also becomes null when the component is
  // gone.
  m_subSceneComponent = component;
  if (component == nullptr || m_embedded == 0) return;
  Scene* scene = handleScene();
  if (scene == nullptr) return;
  // Only a different scene is unloaded. Attaching the scene that the component already holds must
  // not unload it, since that same scene is used in the lines below.
  if (component->getSubScene() != nullptr && component->getSubScene() != scene) component->unloadSubScene();
  if (SceneManager* manager = SceneManager::instance()) manager->registerScene(scene);
  scene->setOwner(this);
  scene->setPath(m_subScenePath);
  component->setActor(this);
  component->setSubScene(scene);
  // The content takes over the parent's state: it is active if the parent is active or enabled,
  // and enabled only if the parent is. An inactive but enabled parent thus gives an active,
  // enabled sub-scene. Without a parent scene, both states stay as they are.
  if (Scene* parent = sceneOf(*this)) {
    scene->setActive(parent->isActive());
    if (parent->isEnabled()) scene->setActive(true);
    scene->setEnabled(parent->isEnabled());
  }
}

// ============================================================================
// [SECTION] loading
// ============================================================================

Scene* SubSceneActor::loadSubScene(const FilePath& path) {
  // Kept even if loading fails, so the path still names the wanted scene. loadSubSceneFromPath
  // passes m_subScenePath itself, which makes this a self-assignment in that case.
  m_subScenePath = path;
  auto* component = findSubSceneComponent();
  m_subSceneComponent = component;
  if (component == nullptr) return nullptr;
  component->loadSubScene(path, *this);
  // The outcome is read back from the component. A failed load shows as null and resets the handle
  // to 0, so handle and component agree afterwards.
  Scene* scene = component->getSubScene();
  m_subSceneHandle = scene != nullptr ? scene->getHandle() : ObjectHandle(0u);
  return scene;
}

void SubSceneActor::onLoaded(LoadMode mode) {
  Actor::onLoaded(mode);
  finishLoading(true);
}

// Runs only the actor's own load step. The sub-scene part waits for finishQueuedLoad, which calls
// finishLoading without loadAll; the content's load steps are then left to the caller.
bool SubSceneActor::loadFromQueue(LoadMode mode) {
  Actor::onLoaded(mode);
  return true;
}

void SubSceneActor::finishQueuedLoad() { finishLoading(false); }

// Both loading routes end here. The steps build on each other: the component is looked up again
// after the actor's load, the sub-scene is loaded if needed, its state follows the parent scene,
// and the bounds are computed last, from the finished content.
void SubSceneActor::finishLoading(bool withLoadAll) {
  auto* component = findSubSceneComponent();
  m_subSceneComponent = component;
  // The isDataError tests in this method keep an error already reported from being followed by a
  // second report for the same actor.
  if (component == nullptr && !isDataError()) {
    onDataError(WideString::fromCString("Sub-scene actor without sub-scene component"));
  }
  setAlwaysVisible(true);
  Scene* parent = sceneOf(*this);
  const bool parentActive = parent != nullptr && parent->isActive();
  const bool parentEnabled = parent != nullptr && parent->isEnabled();
  Scene* sub = getSubScene();
  // Only a sub-scene named by path can be loaded late; an embedded one has to be attached already.
  // The embedded branch also copies the parent's enabled state, which the path branch leaves
  // alone.
  if (m_embedded == 0) {
    if (sub == nullptr && !m_subScenePath.isEmpty() && !isDataError()) {
      // not loaded beforehand (a scene loaded without its sub-scenes): load it now
      sub = loadSubSceneFromPath();
      if (sub == nullptr && !isDataError())
        onDataError(WideString::fromCString("Sub-scene could not be loaded"));
    }
    if (sub != nullptr) {
      if (withLoadAll) sub->loadAll();
      sub->setActive(parentActive);
      sub->refreshCheckpointRegistrations();
    }
  } else if (sub != nullptr) {
    if (withLoadAll) sub->loadAll();
    sub->refreshCheckpointRegistrations();
    sub->setActive(parentActive);
    sub->setEnabled(parentEnabled);
  }
  if (component != nullptr) component->computeSubSceneBounds();
  // Adds one bit and keeps the other cell flags.
  setCellFlags(static_cast<std::uint8_t>(getCellFlags() | 0x20u));
}

// Walks depth first, with each actor ahead of its own content. If the scene holds A and then a
// sub-scene actor S containing B, actors receives A, S, B. This actor does not add itself; terrain
// pieces of nested scenes come before those of this scene.
void SubSceneActor::collectForLoading(std::vector<Actor*>& actors, std::vector<Pickable*>& zodudes) {
  Scene* sub = getSubScene();
  if (sub == nullptr) return;
  const EngineArray<Pickable*>& content = sub->getActors();
  for (std::uint32_t i = 0; i < content.size(); ++i) {
    Actor* actor = asActor(content[i]);
    if (actor == nullptr) continue;
    actors.push_back(actor);
    actor->collectForLoading(actors, zodudes);
  }
  for (Zodud* piece : sub->getZoduds()) zodudes.push_back(piece);
}

void SubSceneActor::restoreAfterReload(bool hadResources, bool wasActive, bool wasRunning,
                                       std::uint32_t updateAllowed) {
  auto* component = findSubSceneComponent();
  m_subSceneComponent = component;
  if (component != nullptr) {
    // The component is pointed at this actor again before the base class restores the running
    // state.
    component->setActor(this);
    Scene* sub = component->getSubScene();
    SceneManager* manager = SceneManager::instance();
    // Only embedded content, which is read as part of this actor's record, is announced to the
    // manager object by object. A sub-scene loaded from a path is not announced here.
    if (m_embedded != 0 && sub != nullptr && manager != nullptr) {
      const EngineArray<Pickable*>& objects = sub->getPickables();
      for (std::uint32_t i = 0; i < objects.size(); ++i) manager->notifyPickableAdded(*sub, *objects[i]);
    }
  }
  Actor::restoreAfterReload(hadResources, wasActive, wasRunning, updateAllowed);
}

// Writes this actor with snapshot flags and reads the result into a fresh actor with data flags,
// so the read can go through attachEmbeddedScene. The caller must handle null, which means the
// copy failed and nothing was added to the scene.
Pickable* SubSceneActor::clone(BaseObject* scene, bool callOnLoaded) {
  VESK_ASSERT_TEXT(scene != nullptr && scene->isKindOf(Scene::kClassId),
                   "sub-scene actor cloned into no scene");
  auto* copy = new SubSceneActor();
  std::string error;
  if (!copyObjectBySerialization(*this, *copy, SerializeFlags::kSnapshot, SerializeFlags::kData, &error)) {
    NarrowString path;
    getSubScenePath().copyToNarrowString(path);
    const std::string detail =
        std::string("(sub-scene '") + (path.cStr() != nullptr ? path.cStr() : "") + "')";
    reportReadFailure("copy", *this, detail.c_str(), error);
    // never half a sub-scene actor: the caller gets none
    delete copy;
    return nullptr;
  }
  // Done before the copy joins the scene, so that it is added under an id of its own.
  copy->regenerateObjectId();
  auto& target = static_cast<Scene&>(*scene);
  target.addPickable(copy);
  // Completes the add at once. finishLoading takes the active state from the parent scene, so the
  // copy has to be in the target before onLoaded runs.
  target.flushPendingAdds();
  if (callOnLoaded) {
    // Loaded ahead of onLoaded so that the world can receive the sub-scene first. finishLoading
    // then finds it present and does not load it again. Without callOnLoaded, these steps are left
    // to the caller.
    if (copy->m_embedded == 0) copy->loadSubSceneFromPath();
    if (Scene* sub = copy->getSubScene()) {
      if (World* world = target.findWorld()) world->addScene(sub);
    }
    copy->onLoaded(LoadMode::First);
  }
  return copy;
}

// ============================================================================
// [SECTION] transforms
// ============================================================================

void SubSceneActor::setUpdateType(UpdateType type, bool lock) {
  Actor::setUpdateType(type, lock);
  // Only a locked change reaches the content; an unlocked one concerns this actor alone.
  if (!lock) return;
  if (Scene* sub = getSubScene()) {
    const EngineArray<Pickable*>& objects = sub->getPickables();
    for (std::uint32_t i = 0; i < objects.size(); ++i) objects[i]->setUpdateType(type, lock);
  }
}

void SubSceneActor::setPos(const Vector3& pos) {
  // Taken before m_pos is overwritten, because the content is shifted by the difference and not
  // placed anew. Moving from (2, 0, 0) to (5, 1, 0) shifts each object by (3, 1, 0), which keeps
  // the layout.
  const Vector3 delta = pos - m_pos;
  m_pos.x = pos.x;
  m_pos.y = pos.y;
  setDepth(pos.z);
  markBoundingBoxDirty();
  if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return;
  if (Scene* sub = getSubScene()) {
    const EngineArray<Pickable*>& objects = sub->getPickables();
    for (std::uint32_t i = 0; i < objects.size(); ++i) objects[i]->translate(delta, false);
  }
}

void SubSceneActor::setAngle(float angleRad) {
  // The content turns by the change, not to the new angle: going from 0.5 to 0.75 rotates each
  // object by 0.25 about the actor's position. Setting the same angle again leaves the content
  // untouched.
  const float delta = angleRad - m_angle;
  m_angle = angleRad;
  markBoundingBoxDirty();
  if (delta == 0.0f) return;
  if (Scene* sub = getSubScene()) {
    const Vector3 pivot = m_pos;
    const EngineArray<Pickable*>& objects = sub->getPickables();
    for (std::uint32_t i = 0; i < objects.size(); ++i) objects[i]->rotateAround(false, &pivot, delta);
  }
}

void SubSceneActor::setScale(Vector2 scale) {
  // Has to be computed before Actor::setScale replaces m_scale; the former scale is recovered from
  // it further down.
  const Vector2 delta = scale - m_scale;
  Actor::setScale(scale);
  if (delta.x == 0.0f && delta.y == 0.0f) return;
  Scene* sub = getSubScene();
  if (sub == nullptr || sub->getPickables().isEmpty()) return;
  // the content scales by the change the actor underwent; a former zero scale
  // gives no ratio on that axis (the content is left as it is there)
  const Vector2 before = m_scale - delta;
  // Scaling from 2 to 3 gives a delta of 1, a former scale of 2 and a ratio of 1.5.
  const Vector2 ratio(before.x != 0.0f ? m_scale.x / before.x : 1.0f,
                      before.y != 0.0f ? m_scale.y / before.y : 1.0f);
  const EngineArray<Pickable*>& objects = sub->getPickables();
  for (std::uint32_t i = 0; i < objects.size(); ++i) {
    Pickable* object = objects[i];
    if (Actor* actor = asActor(object)) {
      const Vector2 forced = actor->getTemplateInfo().forcedScale;
      // A template's forced scale replaces the ratio for that actor. Only (0, 0) counts as none,
      // so a value with a single zero axis is still forced. The position below is scaled in either
      // case.
      const bool hasForced = actor->getTemplate() != nullptr && !(forced.x == 0.0f && forced.y == 0.0f);
      actor->setScale(hasForced ? forced
                                : Vector2(actor->getScale().x * ratio.x, actor->getScale().y * ratio.y));
    }
    const Vector3 p = object->getPos();
    // Stretches the distance to the actor and keeps the depth. With the actor at x = 10, an object
    // at 14 and a ratio of 1.5, x becomes 14 + 4 * 0.5 = 16.
    object->setPos(
        Vector3(p.x + (p.x - m_pos.x) * (ratio.x - 1.0f), p.y + (p.y - m_pos.y) * (ratio.y - 1.0f), p.z));
  }
}

void SubSceneActor::setFlipped(bool flipped) {
  const bool was = isFlipped();
  Actor::setFlipped(flipped);
  // Compares the state before and after the base call, not the argument. Mirroring is a toggle, so
  // running it without a real change would turn the content back.
  if (was == isFlipped()) return;
  Scene* sub = getSubScene();
  if (sub == nullptr) return;
  const EngineArray<Pickable*>& content = sub->getActors();
  for (std::uint32_t i = 0; i < content.size(); ++i) {
    Actor* actor = asActor(content[i]);
    if (actor == nullptr) continue;
    Vector3 local = actor->getLocalPos();
    local.x = -local.x;
    actor->setLocalPos(local);
    actor->setLocalAngle(-actor->getLocalAngle());
    // Toggled, not set to the new value: an actor that was flipped within the scene becomes
    // unflipped when the whole scene is mirrored. Likewise, a local x of 3 becomes -3 and a local
    // angle of 0.2 becomes -0.2.
    actor->setFlipped(!actor->isFlipped());
  }
}

void SubSceneActor::growSubSceneBounds(const BoundingBox2& worldBox, float depth) {
  if (auto* component = findSubSceneComponent()) {
    component->growSubSceneBounds(worldBox, depth);
  }
}

// ============================================================================
// [SECTION] frame: registration, readiness, update, events
// ============================================================================

std::uint32_t SubSceneActor::registerInUpdateList(EngineArray<Pickable*>* lists, bool visible) {
  const ActorBindData* bind = getBindData();
  // An attached actor is not registered here unless the call passes visible or its bind data is
  // marked released.
  if (getAttachedList().getParent().value() != 0 && !visible && !(bind != nullptr && bind->m_released != 0)) {
    return m_updateGroup;
  }
  if (m_running != 0) {
    Scene* sub = getSubScene();
    if (sub != nullptr && (m_activateAllContent != 0 || m_activatedByOwner)) {
      // The active set is rebuilt from nothing on each pass, so objects that stopped running or
      // are not ready drop out.
      sub->clearActiveSet();
      const EngineArray<Pickable*>& objects = sub->getPickables();
      for (std::uint32_t i = 0; i < objects.size(); ++i) {
        Pickable* object = objects[i];
        if (!object->isRunning()) continue;
        if (!object->areResourcesRequested()) object->requestResources();
        // An object still waiting for resources is left out for now and tried again on the next
        // registration. Those that pass are activated before they enter the active set.
        if (!object->checkResourcesReady()) continue;
        if (!object->isActive()) object->onActivated();
        object->setLastActivationFrame(engineFrame());
        sub->addToActiveSet(object->getHandle());
      }
      for (ObjectHandle handle : sub->getSubSceneActors()) {
        // Passes whole-content activation down one level. It is set before registerUpdates, and
        // the nested actor's update clears it again, so it has to be renewed on each pass.
        if (auto* nested = resolveHandleAs<SubSceneActor>(handle)) nested->m_activatedByOwner = true;
      }
    }
    if (sub != nullptr) sub->registerUpdates(lists);
  }
  Actor::registerInUpdateList(lists, visible);
  return m_updateGroup;
}

void SubSceneActor::registerInDrawList() {
  Scene* sub = getSubScene();
  if (sub == nullptr) return;
  // the set may change while objects register: walk a copy
  const EngineArray<ObjectHandle> current(sub->getActiveSet());
  for (ObjectHandle handle : current) {
    auto* object = resolveHandleAs<Pickable>(handle);
    if (object == nullptr) continue;
    if (Actor* actor = asActor(object)) {
      // These two tests concern actors only; other objects just need to be visible in the camera.
      if (actor->hasDraw2DComponents() || !actor->isRunning()) continue;
    }
    if (!object->isVisibleInCamera()) continue;
    object->setLastDrawFrame(engineFrame());
    object->registerInDrawList();
  }
}

void SubSceneActor::requestResources() {
  // Guards the content loop as well as the actor's own request, so repeated calls do not walk the
  // sub-scene again.
  if (m_resourcesRequested != 0) return;
  Actor::requestResources();
  // Without this setting, content is not requested here. If an owner activates it,
  // registerInUpdateList requests resources for each running object that has not asked yet.
  if (m_activateAllContent == 0) return;
  if (Scene* sub = getSubScene()) {
    const EngineArray<Pickable*>& objects = sub->getPickables();
    for (std::uint32_t i = 0; i < objects.size(); ++i) objects[i]->requestResources();
  }
}

bool SubSceneActor::checkResourcesReady() {
  // An actor with a data error reports ready, so that whoever waits for it is not held up by a
  // sub-scene that may never arrive.
  if (m_dataError) {
    m_resourcesReady = true;
    return true;
  }
  auto* component = findSubSceneComponent();
  if (component != nullptr && !component->isSubSceneReady()) return false;
  return Actor::checkResourcesReady();
}

void SubSceneActor::update(float dt) {
  Actor::update(dt);
  if (m_frozen) {
    // the actor's update skips the component while frozen (it does not draw);
    // the box must still follow the content
    if (auto* component = findSubSceneComponent()) component->update(dt);
  }
  // Linear fade on the remaining time. From alpha 1 to 0 over 2 seconds, after 0.5 seconds 1.5
  // remain and alpha is 1 + (1 - 0.75) * (0 - 1) = 0.75. The last step takes the exact target, and
  // the content's alpha is written only while a fade runs.
  if (m_fadeRemaining > 0.0f && m_fadeDuration > 0.0f) {
    m_fadeRemaining -= dt;
    if (m_fadeRemaining <= 0.0f) {
      m_alpha = m_fadeTargetAlpha;
    } else {
      m_alpha = m_fadeStartAlpha +
                (1.0f - m_fadeRemaining / m_fadeDuration) * (m_fadeTargetAlpha - m_fadeStartAlpha);
    }
    applyAlphaToContent();
  }
  m_activatedByOwner = false;
}

void SubSceneActor::applyAlphaToContent() {
  Scene* scene = handleScene();
  if (scene == nullptr) return;
  for (Zodud* piece : scene->getZoduds()) {
    if (piece != nullptr) piece->setAlpha(m_alpha);
  }
  const EngineArray<Pickable*>& actors = scene->getActors();
  for (std::uint32_t i = 0; i < actors.size(); ++i) {
    Actor* actor = asActor(actors[i]);
    ActorComponent* graphic = actor != nullptr ? actor->getGraphicComponent() : nullptr;
    // The graphic component may be of another class, so its kind is checked before the cast. The
    // fade overwrites the component's alpha and does not multiply it.
    if (graphic != nullptr && graphic->isKindOf(GraphicComponent::kClassId)) {
      GraphicAlphaView::set(*static_cast<GraphicComponent*>(graphic), m_alpha);
    }
  }
}

void SubSceneActor::onEvent(Event* event) {
  Actor::onEvent(event);
  if (Scene* scene = handleScene()) {
    const EngineArray<Pickable*>& objects = scene->getPickables();
    for (std::uint32_t i = 0; i < objects.size(); ++i) objects[i]->onEvent(event);
  }
  if (auto* show = dynamic_cast<EventShow*>(event)) {
    // Starts from the current alpha, so an event that arrives in the middle of a fade continues
    // from there without a jump.
    m_fadeStartAlpha = m_alpha;
    m_fadeTargetAlpha = show->m_alpha;
    m_fadeDuration = show->m_durationSec;
    if (m_fadeDuration <= 0.0f) {
      m_alpha = m_fadeTargetAlpha;
    } else {
      m_fadeRemaining = m_fadeDuration;
    }
  }
}

void SubSceneActor::onSceneActivated() {
  Actor::onSceneActivated();
  // The lock argument is what carries the actor's update type down to the content.
  if (m_activateAllContent != 0 && m_sceneUpdateType != 0) setUpdateType(m_updateType, true);
}

// ============================================================================
// [SECTION] content-wide actor operations and checkpoints
// ============================================================================

void SubSceneActor::collectHandle(EngineArray<std::uint32_t>& actorHandles,
                                  EngineArray<std::uint32_t>& zodudHandles) {
  // An actor about to be destroyed contributes neither itself nor its content. Otherwise its own
  // handle precedes those of its content, and nested sub-scene actors do the same in turn.
  if (isDestroyRequested()) return;
  actorHandles.push(getHandle().value());
  Scene* scene = handleScene();
  if (scene == nullptr) return;
  const EngineArray<Pickable*>& actors = scene->getActors();
  for (std::uint32_t i = 0; i < actors.size(); ++i) {
    if (Actor* actor = asActor(actors[i])) actor->collectHandle(actorHandles, zodudHandles);
  }
  for (Zodud* piece : scene->getZoduds()) zodudHandles.push(piece->getHandle().value());
}

void SubSceneActor::destroyIfSpawned() {
  // Only passes the request to the content's actors; the base version is not called for this
  // actor.
  Scene* scene = handleScene();
  if (scene == nullptr) return;
  const EngineArray<Pickable*>& actors = scene->getActors();
  for (std::uint32_t i = 0; i < actors.size(); ++i) {
    if (Actor* actor = asActor(actors[i])) actor->destroyIfSpawned();
  }
}

void SubSceneActor::freezeNonVisualComponents() {
  Actor::freezeNonVisualComponents();
  // Set before the scene lookup, so update keeps the component running even if there is no scene
  // at this point.
  m_frozen = true;
  Scene* scene = handleScene();
  if (scene == nullptr) return;
  const EngineArray<Pickable*>& actors = scene->getActors();
  for (std::uint32_t i = 0; i < actors.size(); ++i) {
    if (Actor* actor = asActor(actors[i])) actor->freezeNonVisualComponents();
  }
}

void SubSceneActor::unfreezeNonVisualComponents() {
  Actor::unfreezeNonVisualComponents();
  m_frozen = false;
  Scene* sub = getSubScene();
  if (sub == nullptr) return;
  const EngineArray<Pickable*>& actors = sub->getActors();
  for (std::uint32_t i = 0; i < actors.size(); ++i) {
    if (Actor* actor = asActor(actors[i])) actor->unfreezeNonVisualComponents();
  }
}

void SubSceneActor::saveCheckpointState() {
  if (Scene* sub = getSubScene()) sub->saveCheckpointStates();
}

void SubSceneActor::refreshCheckpointRegistration() {
  Actor::refreshCheckpointRegistration();
  if (Scene* sub = getSubScene()) sub->refreshCheckpointRegistrations();
}

void SubSceneActor::onCheckpointLoaded() {
  // Ends a running fade: with nothing remaining, update no longer changes the alpha.
  m_alpha = 1.0f;
  m_fadeStartAlpha = 1.0f;
  m_fadeTargetAlpha = 1.0f;
  m_fadeDuration = 1.0f;
  m_fadeRemaining = 0.0f;
  // The actor is turned to zero, moved to its initial position and only then given its initial
  // angle. Each setter carries the content along by the difference.
  setLocalAngle(0.0f);
  setAngle(0.0f);
  setPos(getWorldInitialPos());
  setAngle(getWorldInitialAngle());
  auto* component = findSubSceneComponent();
  if (Scene* sub = getSubScene()) {
    const EngineArray<Pickable*>& objects = sub->getPickables();
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
      Pickable* object = objects[i];
      // Objects with the lowest cell flag bit set keep the transform they got from following the
      // actor. The others are put back to their own initial angle and position, which removes
      // whatever they moved by themselves.
      if (object == nullptr || (object->getCellFlags() & 1u) != 0) continue;
      object->setAngle(object->getWorldInitialAngle());
      object->setPos(object->getWorldInitialPos());
    }
  }
  // Computed after the content is back in place, since the box depends on where the objects are.
  // The base step comes last and finds the restored state.
  if (component != nullptr) component->computeSubSceneBounds();
  Actor::onCheckpointLoaded();
}

}  // namespace ORV
