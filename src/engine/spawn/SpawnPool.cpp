// SpawnPool: prototypes by template path, reference counts, instances.
#include "engine/spawn/SpawnPool.h"

#include <cstring>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/spawn/ActorsManager.h"
#include "framework/Assert.h"

namespace ORV {

namespace {
// The largest size value, which no index into the pool's vectors can reach.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
}  // namespace

SpawnPool::SpawnPool() {
  m_keys.reserve(kReservedEntries);
  m_entries.reserve(kReservedEntries);
  WorldManager* worlds = WorldManager::instance();
  VESK_ASSERT_TEXT(worlds != nullptr, "the spawn pool needs the world manager");
  // Prototypes live in a world of their own, apart from the scenes their instances are created in.
  m_world = worlds->createEmptyWorld(true);
  World* world = m_world.value() != 0 ? resolveHandleAs<World>(m_world) : nullptr;
  Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  // A zero handle records that there is no scene; getScene turns it back into null.
  m_scene = scene != nullptr ? scene->getHandle() : ObjectHandle();
}

SpawnPool::~SpawnPool() {
  Scene* scene = getScene();
  for (Entry& entry : m_entries) {
    Actor* prototype = entry.prototype.value() != 0 ? Actor::fromHandle(entry.prototype) : nullptr;
    // A prototype that is gone or has moved to another scene is left alone.
    if (scene != nullptr && prototype != nullptr && prototype->getSceneHandle() == m_scene) {
      scene->removePickable(prototype, true);
    }
  }
  // Removals are only queued in the loop, so one flush applies them all.
  if (scene != nullptr) scene->flushPendingRemoves();
}

SpawnPool& SpawnPool::create() {
  // The pool is built on first use. The static functions that go through here can therefore create
  // it as a side effect, while instance() just reports what exists.
  if (s_instance == nullptr) s_instance = new SpawnPool();
  return *s_instance;
}

SpawnPool* SpawnPool::instance() { return s_instance; }

// A later create() builds an empty pool, in which an id handed out earlier matches nothing until
// its template is registered again.
void SpawnPool::destroy() {
  delete s_instance;
  s_instance = nullptr;
}

Scene* SpawnPool::getScene() const {
  if (!m_scene.isValid() || m_scene.value() == 0) return nullptr;
  return resolveHandleAs<Scene>(m_scene);
}

// The index found here serves both vectors: m_keys[i] belongs to m_entries[i], so the two must be
// changed together.
std::size_t SpawnPool::indexOf(std::uint32_t id) const {
  for (std::size_t i = 0; i < m_keys.size(); ++i) {
    if (m_keys[i] == id) return i;
  }
  return kNotFound;
}

// The pointer goes into a vector, so don't keep it across a registration or release, which may
// move or erase entries.
const SpawnPool::Entry* SpawnPool::findEntry(std::uint32_t id) const {
  const std::size_t index = indexOf(id);
  return index != kNotFound ? &m_entries[index] : nullptr;
}

// ---- registration ---------------------------------------------------------------

bool SpawnPool::registerForActor(Actor* user, std::uint32_t& id, const FilePath& templatePath) {
  VESK_ASSERT_TEXT(user != nullptr, "spawn pool registration without a user actor");
  return registerWithGroup(user->getResourceGroup(), id, templatePath);
}

bool SpawnPool::registerWithGroup(ResourceGroup* group, std::uint32_t& id, const FilePath& templatePath) {
  SpawnPool& pool = create();
  // An id that is already set counts as holding its reference, so nothing is added and the path
  // isn't compared. Callers must start with kNoEntry.
  if (id != kNoEntry) return true;
  // The key comes from the path, so users of the same template share one prototype and one
  // archive.
  const std::uint32_t key = templatePath.getNameId().value();
  std::size_t index = pool.indexOf(key);
  if (index == kNotFound) {
    ActorsManager* actors = ActorsManager::instance();
    VESK_ASSERT_TEXT(actors != nullptr, "the spawn pool needs the actors manager");
    Actor* prototype = actors->spawnActor(Vector3(), pool.getScene(), templatePath, true, nullptr);
    if (prototype == nullptr) return false;
    Entry entry;
    entry.prototype = prototype->getHandle();
    // Instances are built from this snapshot of the prototype, not from the template file.
    entry.archive = std::make_unique<MemoryArchive>();
    {
      CSerializerObjectBinary writer(entry.archive.get(), false);
      prototype->serialize(writer, SerializeFlags::kSnapshot);
    }
    NarrowString text;
    prototype->getTemplatePath().copyToNarrowString(text);
    entry.templateText = text;
    pool.m_keys.push_back(key);
    pool.m_entries.push_back(std::move(entry));
    index = pool.m_entries.size() - 1;
  }
  Entry& entry = pool.m_entries[index];
  // Counted before the prototype is checked, so that the release on failure has a reference to
  // give back. A new entry goes from 0 to 1 here.
  ++entry.references;
  Actor* prototype = entry.prototype.value() != 0 ? Actor::fromHandle(entry.prototype) : nullptr;
  if (prototype == nullptr) {
    // the reference stays counted; the caller's variable holds none, so it is never released.
    // Give it back now rather than leak it.
    pool.release(key);
    // The release may have erased the vector element, so entry must not be used after it.
    return false;
  }
  if (ResourceGroup* own = prototype->getResourceGroup()) {
    VESK_ASSERT_TEXT(group != nullptr, "a spawn pool user without resource group");
    group->addResource(own, true, false);
  }
  // Written only on success; after a failure the caller's variable still says kNoEntry and owes no
  // release.
  id = key;
  return true;
}

// ---- instances --------------------------------------------------------------------

Actor* SpawnPool::instantiate(std::uint32_t id, Scene* scene, const Vector3& position, float angleRad) {
  SpawnPool& pool = create();
  const std::size_t index = pool.indexOf(id);
  if (index == kNotFound) return nullptr;
  // An instance takes no reference on the entry; the id's holder must keep the entry alive up to
  // this call.
  Entry& entry = pool.m_entries[index];
  // never tracked: an instance has no checkpoint record
  Actor* actor = Actor::createFromArchive(*entry.archive, scene, false);
  if (actor == nullptr) return nullptr;
  actor->setSpawned(true);
  // Initial and current placement are both set, and the initial values must be in place before
  // applyInitialTransform runs below.
  actor->setInitialPosFromWorld(position);
  actor->teleportTo(position);
  actor->setInitialAngleFromWorld(angleRad);
  actor->setAngle(angleRad);
  // registerActor stops the program for a spawned actor that is restorable, but returns early when
  // this flag is 0.
  actor->setRestorable(0);
  actor->applyInitialTransform();
  const char* name = actor->getName().cStr();
  if (name != nullptr) {
    if (const char* at = std::strchr(name, '@')) {
      // Drops the part from the first '@' on: "crate@12" becomes "crate", and a name without '@'
      // is kept. The cut is a separate copy because name points at the actor's own text, which
      // setName replaces.
      const NarrowString cut(name, static_cast<std::uint32_t>(at - name));
      actor->setName(cut.cStr());
    }
  }
  // Runs once placement and name are final, so load code sees the finished instance; its resources
  // are requested only afterwards.
  actor->onLoaded(LoadMode::First);
  actor->requestResources();
  actor->checkResourcesReady();
  return actor;
}

// ---- references ---------------------------------------------------------------------

void SpawnPool::releaseHandle(std::uint32_t& id) { create().release(id); }

// The old value of destination is overwritten without being released, so a reference it holds must
// be released beforehand. Each counted copy needs its own release.
void SpawnPool::copyHandle(std::uint32_t& destination, const std::uint32_t& source) {
  SpawnPool& pool = create();
  destination = source;
  if (destination == kNoEntry) return;
  const std::size_t index = pool.indexOf(destination);
  if (index != kNotFound) ++pool.m_entries[index].references;
}

void SpawnPool::release(std::uint32_t id) {
  if (id == kNoEntry) return;
  const std::size_t index = indexOf(id);
  if (index == kNotFound) return;
  Entry& entry = m_entries[index];
  // The test keeps the count from passing below zero. With two users, the first release leaves 1
  // and returns below; the second reaches 0 and drops the prototype.
  if (entry.references > 0) --entry.references;
  if (entry.references > 0) return;
  VESK_ASSERT_TEXT(m_scene.isValid(), "spawn pool without scene");
  Scene* scene = getScene();
  Actor* prototype = entry.prototype.value() != 0 ? Actor::fromHandle(entry.prototype) : nullptr;
  if (scene != nullptr && prototype != nullptr && prototype->getSceneHandle() == m_scene) {
    scene->removePickable(prototype, true);
    // the pool's world is never updated: apply the removal now
    scene->flushPendingRemoves();
  }
  entry.prototype = ObjectHandle(0u);
  // Erasing the same index in both vectors keeps them aligned. Later entries shift down by one,
  // which is why users hold keys and not indices.
  m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace ORV
