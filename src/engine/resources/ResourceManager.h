#pragma once
// ResourceManager: the one owner of every engine resource. It keeps one
// resource per type and path (twelve maps, type 0 to 11, from the path's NameId
// to the resource; groups are never entered), creates resources on request,
// counts their users and deletes them when the last logical user lets go.
//
// Loading is synchronous: data arrives with a resource's first physical user,
// inside that call, on the main thread. Nothing is loaded on creation.
//
//   ResourceManager* rm = ResourceManager::instance();
//   ResourceHandle h = rm->getResource(ResourceType::kTexture, path);  // one logical user
//   rm->addPhysicalUserByHandle(h);                                     // loads
//   rm->removePhysicalUserByHandle(h);                                  // unloads
//   rm->release(h);                                                     // deletes at 0

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceLoader.h"

namespace ORV {

class ResourceManager final : public TemplateSingleton<ResourceManager> {
 public:
  using ResourceMap = std::map<std::uint32_t, Resource*>;

  /// loader: the creator of file-backed resources; null takes the default
  /// loader, which uses the type table of ResourceLoader.
  explicit ResourceManager(std::unique_ptr<ResourceLoader> loader = nullptr);
  /// Takes a physical user from every loaded resource, releases every
  /// non-static one, forgets the static ones, deletes the loader.
  ~ResourceManager() override;

  // ---- obtaining ---------------------------------------------------------------
  /// The resource of type and path, created when missing; the caller owns one
  /// logical user of it. Type 9 makes a new empty group every time. Types
  /// without a class (2, 5, 12 and above, or a file type whose class is not
  /// installed) answer the null handle; types 4 and 11 stop the program.
  ResourceHandle getOrCreateResource(std::uint32_t type, const FilePath& path);
  ResourceHandle getResource(std::uint32_t type, const FilePath& path) {
    return getOrCreateResource(type, path);
  }
  /// Writes the resource of type and path id into out; adds no user. Type 12
  /// tries types 0 to 11 in order, skipping 9.
  bool findResource(ResourceHandle& out, NameId pathId, std::uint32_t type) const;
  /// The n-th texture (from 0) in ascending path-id order, or null.
  Resource* getTextureByIndex(std::uint32_t n) const;

  // ---- counting ----------------------------------------------------------------
  void addLogicalUser(ResourceHandle& handle);
  void addLogicalUser(Resource* resource);
  /// One logical user less (nothing for a null or static resource).
  void release(ResourceHandle& handle) { releasePointer(handle.get()); }
  void releaseByRef(ResourceHandle& handle) { releasePointer(handle.get()); }
  void releasePointer(Resource* resource);
  bool addPhysicalUser(Resource* resource);
  bool addPhysicalUserChecked(Resource* resource) { return addPhysicalUser(resource); }
  bool addPhysicalUserByHandle(ResourceHandle& handle) { return addPhysicalUser(handle.get()); }
  void removePhysicalUser(Resource* resource);
  void removePhysicalUserByHandle(ResourceHandle& handle) { removePhysicalUser(handle.get()); }

  // ---- data state ----------------------------------------------------------------
  /// loaded := 1; each type's loadData calls it once its data is in memory.
  void markLoaded(Resource* resource);
  /// releaseData and loaded := 0, whatever the counts.
  void unloadData(Resource* resource);
  /// When group is a group and resource a live resource: adds it without a
  /// logical user and without duplicates.
  void addToGroupIfGroup(ResourceHandle& group, ResourceHandle& resource);
  /// Every load completes inside its call: nothing is ever pending.
  void processPendingLoads() {}

  // ---- removal -------------------------------------------------------------------
  /// Last logical user gone: releases the data, removes the resource from its
  /// map, flags it deleted and deletes it.
  void deleteResource(Resource* resource);
  /// Removes the entry of the resource's type and path id, when present.
  void unregisterResource(ResourceHandle& handle);

  ResourceLoader& getLoader() { return *m_loader; }
  /// The map of a type 0..11 (read-only view for debug displays and tests).
  const ResourceMap& getMap(std::uint32_t type) const;
  /// Resource classes with a data form of their own (read from their cooked
  /// file by their own serialize), by class id: what the content tool cooks.
  ClassFactoryMap& getDataClasses() { return m_dataClasses; }
  const ClassFactoryMap& getDataClasses() const { return m_dataClasses; }

 private:
  /// A new resource of a file-backed type; null when the type has no class.
  Resource* createResource(std::uint32_t type, const FilePath& path);

  std::unique_ptr<ResourceLoader> m_loader;
  std::array<ResourceMap, ResourceType::kMapCount> m_maps;
  ClassFactoryMap m_dataClasses;
};

}  // namespace ORV
