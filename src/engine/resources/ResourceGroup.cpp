/*
 * Keeps an ordered list of child resources and passes the group's load, unload and static state on
 * to them. m_physicallyLoaded records whether the children hold the group's physical user, so that
 * load and unload each act once and addResource and removeResource can keep a joining or leaving
 * child in step. m_ready is a cached answer: adding, unloading and clearing reset it, and
 * updateReady alone sets it, so isLoaded stays false until updateReady has run.
 */
#include "engine/resources/ResourceGroup.h"

#include <algorithm>

#include "engine/resources/ResourceManager.h"
#include "framework/Assert.h"

namespace ORV {

ResourceGroup::~ResourceGroup() { clear(); }

// ---- resource operations -----------------------------------------------------------

void ResourceGroup::setStatic(bool isStaticValue) {
  Resource::setStatic(isStaticValue);
  // A child that is itself a group answers getDependencyGroup with itself, so both passes reach
  // it.
  for (const ResourceHandle& child : m_children) {
    Resource* resource = child.get();
    if (resource == nullptr) continue;
    if (ResourceGroup* group = resource->getDependencyGroup()) group->setStatic(isStaticValue);
  }
  for (const ResourceHandle& child : m_children) {
    if (Resource* resource = child.get()) resource->setStatic(isStaticValue);
  }
}

void ResourceGroup::load() {
  if (m_physicallyLoaded != 0) return;
  // Set before the loop, so that a load of this group reached again from a child's load returns at
  // once.
  m_physicallyLoaded = 1;
  // by index: a child's load may add to this group through its own hooks
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (Resource* resource = m_children[i].get()) resource->addPhysicalUser();
  }
}

void ResourceGroup::unload() {
  m_ready = 0;
  if (m_physicallyLoaded == 0) return;
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (Resource* resource = m_children[i].get()) resource->removePhysicalUser();
  }
  m_physicallyLoaded = 0;
}

bool ResourceGroup::loadData() {
  load();
  // True says only that the users were handed out; whether the children are loaded is decided
  // later by updateReady.
  return true;
}

// ---- members -----------------------------------------------------------------------

bool ResourceGroup::addResource(Resource* resource, bool addLogicalUser, bool checkDuplicate) {
  m_ready = 0;
  if (resource == nullptr) return false;
  VESK_ASSERT_TEXT(resource != this, "a resource group cannot hold itself");
  if (isStatic()) resource->setStatic(true);
  resource->setGrouped(true);
  const ResourceHandle handle(resource);
  if (checkDuplicate && contains(handle)) return false;
  m_children.push_back(handle);
  if (addLogicalUser) resource->addLogicalUser();
  // A late child takes the physical user load would have given it, because unload takes one back
  // from each child.
  if (m_physicallyLoaded != 0) resource->addPhysicalUser();
  return true;
}

ResourceHandle ResourceGroup::addResourceByPath(std::uint32_t type, const FilePath& path) {
  m_ready = 0;
  ResourceManager* manager = ResourceManager::instance();
  VESK_ASSERT_TEXT(manager != nullptr, "resource group used without a resource manager");
  // Groups are never entered in a map, so a lookup by path could not find one.
  if (type != ResourceType::kGroup) {
    ResourceHandle existing;
    if (manager->findResource(existing, path.getNameId(), type) && contains(existing)) return existing;
  }
  ResourceHandle handle = manager->getResource(type, path);
  if (!handle.isValid()) return handle;
  // getResource already counted a logical user for the group; passing true here would count a
  // second one.
  addResource(handle.get(), false, false);
  return handle;
}

bool ResourceGroup::removeResource(const ResourceHandle& handle) {
  // copy first: the caller's handle may be one of our own entries
  const ResourceHandle target = handle;
  auto found = std::find(m_children.begin(), m_children.end(), target);
  if (found == m_children.end()) return false;
  // The entry goes before the users do, since the release below may delete the resource.
  m_children.erase(found);
  if (Resource* resource = target.get()) {
    if (m_physicallyLoaded != 0) resource->removePhysicalUser();
    resource->releaseResource();
  }
  // The removed child may have been the last one not loaded, which makes the remaining ones ready.
  if (m_ready == 0) updateReady();
  return true;
}

bool ResourceGroup::contains(const ResourceHandle& handle) const {
  return std::find(m_children.begin(), m_children.end(), handle) != m_children.end();
}

void ResourceGroup::clear() {
  // This has to come first: unload walks m_children, which is emptied below.
  unload();
  // take the list first: a child deleted now may hold groups of its own
  std::vector<ResourceHandle> children;
  children.swap(m_children);
  for (const ResourceHandle& child : children) {
    if (Resource* resource = child.get()) resource->releaseResource();
  }
  m_physicallyLoaded = 0;
  m_ready = 0;
}

void ResourceGroup::updateReady() {
  if (m_ready != 0 || m_physicallyLoaded == 0) return;
  for (const ResourceHandle& child : m_children) {
    Resource* resource = child.get();
    if (resource == nullptr) continue;
    // Nested groups go first because their isLoaded, read in the second loop, only returns their
    // cached flag.
    if (ResourceGroup* group = resource->getDependencyGroup()) group->updateReady();
  }
  for (const ResourceHandle& child : m_children) {
    const Resource* resource = child.get();
    if (resource != nullptr && !resource->isLoaded()) return;
  }
  // Null children do not hold the group back, and a loaded group without children is ready at
  // once.
  m_ready = 1;
}

}  // namespace ORV
