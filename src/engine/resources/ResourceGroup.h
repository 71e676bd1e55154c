#pragma once
// ResourceGroup: a resource (type 9) whose data are other resources. Actors,
// actor templates and terrain pieces keep what they need in a group and load
// or unload all of it at once by adding or removing one physical user on the
// group, which the group turns into one physical user on each child. A group
// is ready once it is physically loaded and every child reports isLoaded;
// groups nest, a child group contributing its own readiness.
//
// Groups are made only by ResourceManager::getOrCreateResource with type 9
// (a new one every time, never entered in a map). A group holds one logical
// user of each child it added with a user, and gives them back when destroyed.

#include <cstdint>
#include <vector>

#include "engine/resources/Resource.h"

namespace ORV {

class ResourceGroup final : public Resource {
 public:
  ResourceGroup() = default;
  /// clear: unloads and releases every child.
  ~ResourceGroup() override;

  // ---- resource operations ------------------------------------------------
  std::uint32_t getType() const override { return ResourceType::kGroup; }
  /// The group itself.
  ResourceGroup* getDependencyGroup() const override { return const_cast<ResourceGroup*>(this); }
  bool existsOnDisk() const override { return true; }
  /// The ready flag.
  bool isLoaded() const override { return m_ready != 0; }
  bool isPlainResource() const override { return false; }
  /// Its own flag, then each child's dependency group, then each child.
  void setStatic(bool isStaticValue) override;
  /// unload.
  void releaseData() override { unload(); }
  /// When not physically loaded: one physical user on every child, in order.
  void load() override;
  /// Clears ready; when physically loaded: one physical user less on every child.
  void unload() override;
  /// load; answers true.
  bool loadData() override;

  // ---- members ------------------------------------------------------------
  /// Appends resource (null answers false). A static group makes it static;
  /// ready is cleared even when the duplicate check refuses the resource. With
  /// addLogicalUser the group takes a logical user; in a physically loaded
  /// group the resource gets a physical user at once (loading it now).
  bool addResource(Resource* resource, bool addLogicalUser, bool checkDuplicate);
  /// The resource of type and path as a child, obtained from the manager with
  /// the group's own logical user; a resource already a child is answered
  /// unchanged. Type 9 always adds a new empty child group. Null when the type
  /// has no class.
  ResourceHandle addResourceByPath(std::uint32_t type, const FilePath& path);
  /// Removes the first child with that handle: one physical user less while
  /// loaded and one logical user less. false when it is not a child.
  bool removeResource(const ResourceHandle& handle);
  bool contains(const ResourceHandle& handle) const;
  /// unload, release every child's logical user and forget them all.
  void clear();
  /// When physically loaded and not yet ready: refresh nested groups depth
  /// first, then ready := every child isLoaded.
  void updateReady();

  const std::vector<ResourceHandle>& getChildren() const { return m_children; }
  bool isPhysicallyLoaded() const { return m_physicallyLoaded != 0; }
  bool isReady() const { return m_ready != 0; }

 private:
  std::vector<ResourceHandle> m_children;
  std::uint32_t m_physicallyLoaded = 0;
  std::uint32_t m_ready = 0;
};

}  // namespace ORV
