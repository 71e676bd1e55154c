/*
 * Holds the resources in one map per type, keyed by path id, and takes them from creation to
 * deletion. getOrCreateResource looks in the map first, otherwise has createResource ask the
 * loader, then enters the result and gives it its own handle. The counting methods check for null
 * and forward to the resource, which does the counting. deleteResource is the way out: data, map
 * entry, then the object itself.
 */
#include "engine/resources/ResourceManager.h"

#include <vector>

#include "engine/resources/ResourceGroup.h"
#include "framework/Assert.h"
#include "platform/Log.h"

namespace ORV {

ResourceManager::ResourceManager(std::unique_ptr<ResourceLoader> loader) : m_loader(std::move(loader)) {
  // createResource and getLoader use m_loader without a check, so it must not stay null.
  if (!m_loader) m_loader = std::make_unique<ResourceLoader>();
}

ResourceManager::~ResourceManager() {
  // 1. every loaded resource loses one physical user (static ones keep theirs)
  for (ResourceMap& map : m_maps) {
    // collect first: an unload may delete or add entries
    std::vector<Resource*> loaded;
    for (const auto& [id, resource] : map) {
      if (resource->isLoaded()) loaded.push_back(resource);
    }
    for (Resource* resource : loaded) {
      ResourceHandle check;
      if (findResource(check, resource->getPath().getNameId(), resource->getType()) &&
          check.get() == resource) {
        resource->removePhysicalUser();
      }
    }
  }
  // 2. release the non-static ones from the start of each map until only
  //    static ones remain; those are never deleted (their data may belong to
  //    devices already shut down) and are forgotten
  for (ResourceMap& map : m_maps) {
    // Each round searches again from begin(), because a release may delete further resources and
    // erase their entries, leaving a kept iterator dangling.
    for (;;) {
      auto it = map.begin();
      while (it != map.end() && it->second->isStatic()) ++it;
      if (it == map.end()) break;
      Resource* resource = it->second;
      // Erased before the release, so the loop moves on even when other users keep the resource
      // alive.
      map.erase(it);
      resource->releaseResource();
    }
    map.clear();
  }
  m_loader.reset();
}

// ---- obtaining -------------------------------------------------------------------------

Resource* ResourceManager::createResource(std::uint32_t type, const FilePath& path) {
  switch (type) {
    case ResourceType::kTexture:
      return m_loader->createTexture(path);
    case ResourceType::kSound:
      return m_loader->createSound(path);
    // The loader has no virtual creator for this type, so the table is asked directly and a loader
    // subclass cannot step in.
    case ResourceType::kZodudConfig:
      return ResourceLoader::createByTable(type, path);
    case ResourceType::kAnimTrack:
      return m_loader->createAnimTrack(path);
    case ResourceType::kAnimSkeleton:
      return m_loader->createAnimSkeleton(path);
    case ResourceType::kAnimPatchBank:
      return m_loader->createAnimPatchBank(path);
    case ResourceType::kAnimDependenciesMap:
      return m_loader->createAnimDependenciesMap(path);
    // getOrCreateResource takes this null as a type without a class, provided the table has no
    // creator for it either.
    default:
      return nullptr;
  }
}

ResourceHandle ResourceManager::getOrCreateResource(std::uint32_t type, const FilePath& path) {
  if (type == 4 || type == 11) VESK_ASSERT_TEXT(false, "resource type 4 and 11 have no class");
  // This test also keeps the index into m_maps below in range.
  if (type == 2 || type == 5 || type >= ResourceType::kAny) return ResourceHandle();

  Resource* resource = nullptr;
  const NameId pathId = path.getNameId();
  if (type == ResourceType::kGroup) {
    resource = new ResourceGroup();
  } else {
    ResourceMap& map = m_maps[type];
    auto found = map.find(pathId.value());
    if (found != map.end()) {
      // Every successful call costs the caller one release. A hit adds that user here; the
      // creation path adds none, so a new resource must come with its first user already counted.
      found->second->addLogicalUser();
      return found->second->getSelf();
    }
    resource = createResource(type, path);
    if (resource == nullptr) {
      // A creator that exists but fails is a broken program; a type whose
      // class is not part of this build is answered like a type without class.
      VESK_ASSERT_TEXT(ResourceLoader::getCreator(type) == nullptr, "resource creator returned null");
      char text[FilePath::kTextBufferSize];
      path.toCString(text);
      Platform::logLine("RESOURCE", "no resource class for type %u, %s not created", type, text);
      return ResourceHandle();
    }
    // the map is found again by getType when the resource goes
    VESK_ASSERT_TEXT(resource->getType() == type, "resource creator made a resource of another type");
    // Entered only once creation has succeeded, so a failed request leaves no null entry and the
    // next one tries again.
    map[pathId.value()] = resource;
  }
  // Groups join here too, with a handle but no map entry. The handle is set before onRegistered,
  // so the hook can already rely on it.
  resource->m_self = ResourceHandle(resource);
  resource->onRegistered(pathId);
  return resource->m_self;
}

bool ResourceManager::findResource(ResourceHandle& out, NameId pathId, std::uint32_t type) const {
  if (type == ResourceType::kAny) {
    // The lowest type number wins when several types share a path id: with entries in types 0 and
    // 3, the one of type 0 is answered.
    for (std::uint32_t t = 0; t < ResourceType::kMapCount; ++t) {
      if (t != ResourceType::kGroup && findResource(out, pathId, t)) return true;
    }
    return false;
  }
  if (type >= ResourceType::kMapCount) return false;
  const ResourceMap& map = m_maps[type];
  auto found = map.find(pathId.value());
  // On a miss out keeps its old value, so callers must go by the returned bool.
  if (found == map.end()) return false;
  out = ResourceHandle(found->second);
  return true;
}

// Walks the map from its start on each call, so the cost grows with n; n = 2 passes two textures
// and returns the third. An index may name another texture after one is added or removed.
Resource* ResourceManager::getTextureByIndex(std::uint32_t n) const {
  std::uint32_t position = 0;
  for (const auto& [id, resource] : m_maps[ResourceType::kTexture]) {
    if (resource->getType() != ResourceType::kTexture) continue;
    if (position == n) return resource;
    ++position;
  }
  return nullptr;
}

// ---- counting ------------------------------------------------------------------------

void ResourceManager::addLogicalUser(ResourceHandle& handle) { addLogicalUser(handle.get()); }

void ResourceManager::addLogicalUser(Resource* resource) {
  if (resource != nullptr) resource->addLogicalUser();
}

void ResourceManager::releasePointer(Resource* resource) {
  if (resource != nullptr) resource->releaseResource();
}

bool ResourceManager::addPhysicalUser(Resource* resource) {
  if (resource != nullptr) resource->addPhysicalUser();
  // True is answered for null as well, so the result does not tell whether anything was loaded.
  return true;
}

void ResourceManager::removePhysicalUser(Resource* resource) {
  if (resource != nullptr) resource->removePhysicalUser();
}

// ---- data state ------------------------------------------------------------------------

void ResourceManager::markLoaded(Resource* resource) {
  if (resource != nullptr) resource->m_loaded = 1;
}

void ResourceManager::unloadData(Resource* resource) {
  if (resource == nullptr) return;
  resource->releaseData();
  resource->m_loaded = 0;
}

void ResourceManager::addToGroupIfGroup(ResourceHandle& group, ResourceHandle& resource) {
  Resource* groupResource = group.get();
  Resource* member = resource.get();
  // This type test is what permits the static_cast below.
  if (groupResource == nullptr || groupResource->getType() != ResourceType::kGroup) return;
  if (member == nullptr || member->isDeleted()) return;
  static_cast<ResourceGroup*>(groupResource)->addResource(member, false, true);
}

// ---- removal ---------------------------------------------------------------------------

void ResourceManager::deleteResource(Resource* resource) {
  if (resource == nullptr) return;
  // For a group isLoaded is the ready flag, so one that is loaded but not yet ready skips this
  // step; its destructor then unloads it through clear.
  if (resource->isLoaded()) unloadData(resource);
  ResourceHandle handle(resource);
  // Must come before the delete, as it reads type and path from the resource, and a lookup must
  // not find a freed one.
  unregisterResource(handle);
  // Set before the destructor runs, so that addToGroupIfGroup can turn the resource away if it is
  // reached meanwhile.
  resource->m_flags |= Resource::kFlagDeleted;
  delete resource;
}

void ResourceManager::unregisterResource(ResourceHandle& handle) {
  Resource* resource = handle.get();
  if (resource == nullptr) return;
  const std::uint32_t type = resource->getType();
  // A group passes this test, but the find below comes back empty since groups are never entered.
  if (type >= ResourceType::kMapCount) return;
  ResourceMap& map = m_maps[type];
  auto found = map.find(resource->getPath().getNameId().value());
  // only this resource's own entry: a fresh one may stand under the same path
  if (found != map.end() && found->second == resource) map.erase(found);
}

const ResourceManager::ResourceMap& ResourceManager::getMap(std::uint32_t type) const {
  VESK_ASSERT(type < ResourceType::kMapCount);
  return m_maps[type];
}

}  // namespace ORV
