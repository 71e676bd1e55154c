/*
 * Hands actors small numbers in place of resource pointers and forwards their group work to the
 * resource manager. A map ties each number to one group and one resource: addResource fills it,
 * while removing the resource or clearing or releasing its group drops the entry. Groups are
 * compared by address, so a group's entries must go before it can be deleted and its address used
 * again.
 */
#include "engine/actors/ActorResources.h"

#include "engine/core/FilePath.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"

namespace ORV {

ResourceGroup* ActorResources::createGroup() {
  ResourceManager* manager = ResourceManager::instance();
  if (manager == nullptr) return nullptr;
  ResourceHandle handle = manager->getOrCreateResource(ResourceType::kGroup, FilePath());
  return static_cast<ResourceGroup*>(handle.get());
}

void ActorResources::releaseGroup(ResourceGroup* group) {
  if (group == nullptr) return;
  forgetGroup(group);
  if (ResourceManager* manager = ResourceManager::instance()) manager->releasePointer(group);
}

void ActorResources::addPhysicalUser(ResourceGroup* group) {
  ResourceManager* manager = ResourceManager::instance();
  if (group != nullptr && manager != nullptr) manager->addPhysicalUser(group);
}

void ActorResources::removePhysicalUser(ResourceGroup* group) {
  ResourceManager* manager = ResourceManager::instance();
  if (group != nullptr && manager != nullptr) manager->removePhysicalUser(group);
}

bool ActorResources::isGroupReady(ResourceGroup* group) {
  if (group == nullptr) return false;
  group->updateReady();
  return group->isLoaded();
}

void ActorResources::clearGroup(ResourceGroup* group) {
  if (group == nullptr) return;
  forgetGroup(group);
  group->clear();
}

bool ActorResources::hasMembers(ResourceGroup* group) {
  return group != nullptr && !group->getChildren().empty();
}

void ActorResources::addChildGroup(ResourceGroup* group, ResourceGroup* child) {
  if (group == nullptr || child == nullptr || child == group) return;
  group->addResource(child, true, true);
}

std::uint32_t ActorResources::addResource(ResourceGroup* group, std::uint32_t type, const FilePath& path) {
  if (group == nullptr || ResourceManager::instance() == nullptr) return 0;
  const ResourceHandle resource = group->addResourceByPath(type, path);
  if (!resource.isValid()) return 0;
  // Keeps one number per pair of group and resource: adding the same texture twice to a group
  // answers the same number, while a second group adding it gets a number of its own.
  for (const auto& [number, entry] : m_handles) {
    if (entry.group == group && entry.resource == resource) return number;
  }
  // 0 means none to the callers: skip it when the count wraps
  if (m_nextHandle == 0) m_nextHandle = 1;
  const std::uint32_t number = m_nextHandle++;
  m_handles[number] = Entry{group, resource};
  return number;
}

void ActorResources::removeResource(ResourceGroup* group, std::uint32_t resourceHandle) {
  auto it = m_handles.find(resourceHandle);
  // The group must match too, so a number handed out for one group cannot remove a member of
  // another.
  if (it == m_handles.end() || it->second.group != group) return;
  // Copied out first, because erasing the entry destroys its handle and removeResource still needs
  // one.
  const ResourceHandle resource = it->second.resource;
  m_handles.erase(it);
  group->removeResource(resource);
}

Resource* ActorResources::findResource(std::uint32_t resourceHandle) const {
  auto it = m_handles.find(resourceHandle);
  return it != m_handles.end() ? it->second.resource.get() : nullptr;
}

void ActorResources::forgetGroup(const ResourceGroup* group) {
  for (auto it = m_handles.begin(); it != m_handles.end();) {
    // erase answers the entry after the removed one, so the walk goes on without touching an
    // invalid iterator.
    it = it->second.group == group ? m_handles.erase(it) : std::next(it);
  }
}

}  // namespace ORV
