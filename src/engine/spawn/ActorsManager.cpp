// ActorsManager: run-time actor creation and the checkpoint records.
#include "engine/spawn/ActorsManager.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/scene/Scene.h"
#include "framework/Assert.h"

namespace ORV {

ActorsManager::ActorsManager() {
  ActorServices& services = actorServices();
  if (services.registry == nullptr) {
    services.registry = this;
    // Remembers that the registry slot was filled here; the destructor empties it only if this is
    // set and the slot still points to this manager.
    m_installedRegistry = true;
  }
  if (services.componentFactory == nullptr) services.componentFactory = &getComponentFactory();
  if (services.eventFactory == nullptr) services.eventFactory = &getEventFactory();
  if (services.animTreeNodeTemplateFactory == nullptr)
    services.animTreeNodeTemplateFactory = &getAnimTreeNodeTemplateFactory();
}

ActorsManager::~ActorsManager() {
  ActorServices& services = actorServices();
  if (m_installedRegistry && services.registry == this) services.registry = nullptr;
  // The factory slots need no flag: the address of one of this manager's own maps shows whose it
  // is.
  if (services.componentFactory == &getComponentFactory()) services.componentFactory = nullptr;
  if (services.eventFactory == &getEventFactory()) services.eventFactory = nullptr;
  if (services.animTreeNodeTemplateFactory == &getAnimTreeNodeTemplateFactory())
    services.animTreeNodeTemplateFactory = nullptr;
  // The records hold raw archive pointers, so clearing the map alone would leak them.
  for (auto& [handle, record] : m_records) freeRecord(record);
  m_records.clear();
  for (ClassFactoryMap& map : m_factories) map.destroyNodes();
}

// The index order must match the getters in the header: slot 4, for example, is the event map both
// here and in getEventFactory, which the constructor installs.
EngineFactoryMaps ActorsManager::getFactoryMaps() {
  EngineFactoryMaps maps;
  maps.components = &m_factories[0];
  maps.componentTemplates = &m_factories[1];
  maps.aiBehaviorTemplates = &m_factories[2];
  maps.aiActionTemplates = &m_factories[3];
  maps.events = &m_factories[4];
  maps.animTreeNodeTemplates = &m_factories[5];
  maps.templateObjects = &m_factories[6];
  return maps;
}

// ---- spawning -----------------------------------------------------------------

Actor* ActorsManager::spawnActor(const Vector3& position, Scene* scene, const FilePath& templatePath,
                                 bool callOnLoaded, ResourceGroup* group) {
  SpawnRequest request;
  request.callOnLoaded = callOnLoaded ? 1u : 0u;
  request.position = position;
  request.templatePath = templatePath;
  request.scene = scene;
  request.group = group;
  return createActor(request);
}

Actor* ActorsManager::createActor(const SpawnRequest& request) {
  // Tested before the actor is allocated, so the refusal has nothing to free. With callOnLoaded 0,
  // an empty path still makes an actor.
  if (request.callOnLoaded != 0 && request.templatePath.isEmpty()) return nullptr;
  auto* actor = new Actor();
  // Set before the actor enters the scene, because registerActor takes no snapshot of an actor
  // whose flag is 0.
  actor->setRestorable(request.restorable);
  actor->setTemplatePath(request.templatePath);
  if (request.group != nullptr) {
    if (ResourceGroup* own = actor->getResourceGroup()) request.group->addResource(own, true, true);
  }
  if (request.scene != nullptr) {
    // in the scene and told onAddedToScene before it is placed
    request.scene->addPickable(actor);
    request.scene->flushPendingAdds();
  }
  actor->setPos(request.position);
  actor->setInitialPosFromWorld(request.position);
  // Both corners are the spawn position, so the box is a single point and the actor's box grows
  // just enough to include it before the refresh.
  actor->growBoundingBoxToWorldBox(BoundingBox2(request.position.xy(), request.position.xy()));
  actor->refreshWorldBox();
  // Runs last, so the actor is already in its scene, placed and boxed when its load code executes.
  if (request.callOnLoaded != 0) actor->onLoaded(LoadMode::First);
  return actor;
}

// ---- records ------------------------------------------------------------------

void ActorsManager::registerActor(Actor& actor) {
  if (actor.isRestorable() == 0) return;
  VESK_ASSERT_TEXT(!actor.isSpawned(), "a spawned actor has no checkpoint record");
  const std::uint32_t key = actor.getHandle().value();
  // A second registration keeps the first snapshot instead of replacing it with the actor's
  // current state.
  if (m_records.count(key) != 0) return;
  ActorCheckpointRecord record;
  record.snapshot = new MemoryArchive();
  {
    // The inner scope ends the writer's life before the record is stored, so it no longer uses the
    // archive by then.
    CSerializerObjectBinary writer(record.snapshot, false);
    actor.serialize(writer, SerializeFlags::kSnapshot);
  }
  // The entry copies the raw pointer, which hands the archive to the map; freeRecord deletes it
  // later.
  m_records.emplace(key, record);
}

void ActorsManager::unregisterActor(Actor& actor) {
  // a record goes with its actor even when the actor stopped being restorable
  // after it was registered: a record left behind would outlive its handle
  auto it = m_records.find(actor.getHandle().value());
  if (it == m_records.end()) return;
  // The archives must go first: erasing the entry would lose the last pointers to them.
  freeRecord(it->second);
  m_records.erase(it);
}

// The pointer stays valid while other actors are registered or removed, since map entries don't
// move, but it dangles once this actor's own record is erased.
ActorCheckpointRecord* ActorsManager::findRecord(const Actor& actor) {
  auto it = m_records.find(actor.getHandle().value());
  return it != m_records.end() ? &it->second : nullptr;
}

bool ActorsManager::hasRecord(const Actor& actor) const {
  return m_records.count(actor.getHandle().value()) != 0;
}

// The pointers are set to null after deletion, so a second call on the same record deletes
// nothing.
void ActorsManager::freeRecord(ActorCheckpointRecord& record) {
  delete record.snapshot;
  record.snapshot = nullptr;
  delete record.checkpointState;
  record.checkpointState = nullptr;
}

}  // namespace ORV
