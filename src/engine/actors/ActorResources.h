#pragma once
// ActorResources: the actors' resource service over the resource manager and
// its groups. Each actor holds one group (type 9, empty path) created on first
// use; its template's group joins it as a child, and the resources its
// components add (a ground-shadow texture, sounds) are children too. Adding or
// removing the actor's one physical user on the group loads or unloads all of
// them at once, and the actor is ready only once every child is loaded.
//
// Resource handles are pointers, while actors and components keep a 32-bit
// handle: the service hands out small numbers (never 0) and keeps the group
// and resource each one stands for. A number is forgotten when its resource is
// removed or its group cleared or released.
//
// Depends on: the resource manager (ResourceManager::instance()); without one
// every call is a no-op answering none or not ready.

#include <cstdint>
#include <map>

#include "engine/actors/ActorServices.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class ActorResources final : public IActorResources {
 public:
  ActorResources() = default;
  ~ActorResources() override = default;
  ActorResources(const ActorResources&) = delete;
  ActorResources& operator=(const ActorResources&) = delete;

  /// A new empty group from the resource manager with one logical user (null without manager).
  ResourceGroup* createGroup() override;
  /// Releases the caller's logical user of the group (deleting it at 0, which releases its children).
  void releaseGroup(ResourceGroup* group) override;
  /// The group's first physical user loads every child.
  void addPhysicalUser(ResourceGroup* group) override;
  void removePhysicalUser(ResourceGroup* group) override;
  /// Refreshes readiness (nested groups first); true once every child is loaded.
  bool isGroupReady(ResourceGroup* group) override;
  void clearGroup(ResourceGroup* group) override;
  bool hasMembers(ResourceGroup* group) override;
  /// Adds child with a logical user of its own, once.
  void addChildGroup(ResourceGroup* group, ResourceGroup* child) override;
  /// The resource of type and path as a child of group; answers its number
  /// (the same number while it stays a child), 0 when the type has no class.
  std::uint32_t addResource(ResourceGroup* group, std::uint32_t type, const FilePath& path) override;
  /// Removes the resource a number stands for from its group; unknown numbers do nothing.
  void removeResource(ResourceGroup* group, std::uint32_t resourceHandle) override;

  /// The resource a number stands for, or null.
  Resource* findResource(std::uint32_t resourceHandle) const;

 private:
  struct Entry {
    ResourceGroup* group = nullptr;
    ResourceHandle resource;
  };

  void forgetGroup(const ResourceGroup* group);

  std::map<std::uint32_t, Entry> m_handles;
  std::uint32_t m_nextHandle = 1;
};

}  // namespace ORV
