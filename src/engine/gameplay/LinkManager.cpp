/*
 * Holds the link graph as two mirrored maps of raw handle values, parent to children and child to
 * parents. addLink writes both sides, while each of the two single removals touches one map only,
 * so whoever calls them has to take care of the other side. removeAllChildLinks and
 * dropLinksOfScene do so by erasing the whole key on the opposite map.
 */
#include "engine/gameplay/LinkManager.h"

#include <vector>

#include "engine/actors/Actor.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "framework/Assert.h"

namespace ORV {

LinkManager::~LinkManager() {
  // The scene manager must not keep a pointer to a destroyed listener; it may itself be gone
  // already, hence the test.
  if (m_registered) {
    if (SceneManager* scenes = SceneManager::instance()) scenes->removeListener(this);
  }
}

void LinkManager::addLink(std::uint32_t parent, std::uint32_t child) {
  // Indexing creates the array for a new key, and the push fills it at once, so no empty list is
  // left behind.
  m_childrenByParent[parent].push(child);
  m_parentsByChild[child].push(parent);
}

void LinkManager::removeFrom(std::map<std::uint32_t, HandleList>& map, std::uint32_t key,
                             std::uint32_t value) {
  auto it = map.find(key);
  VESK_ASSERT_TEXT(it != map.end(), "link manager: no links recorded for the handle");
  HandleList& list = it->second;
  const std::uint32_t index = list.indexOf(value);
  VESK_ASSERT_TEXT(index != HandleList::kNotFound, "link manager: link not recorded");
  // The value was found, so a list of one holds just that value and the key goes with it. From [7,
  // 9], removing 7 leaves [9] and the key stays.
  if (list.size() < 2) {
    map.erase(it);
    return;
  }
  list.removeIndexBySwap(index);
}

void LinkManager::removeChildOfParent(std::uint32_t parent, std::uint32_t child) {
  removeFrom(m_childrenByParent, parent, child);
}

void LinkManager::removeParentOfChild(std::uint32_t parent, std::uint32_t child) {
  removeFrom(m_parentsByChild, child, parent);
}

void LinkManager::removeAllChildLinks(std::uint32_t parent) {
  auto it = m_childrenByParent.find(parent);
  if (it == m_childrenByParent.end()) return;
  const HandleList children = it->second;
  // A child linked twice stands twice in this list, and each pass takes away one of its two parent
  // entries, so both maps end up even.
  for (std::uint32_t i = 0; i < children.size(); ++i) removeParentOfChild(parent, children[i]);
  m_childrenByParent.erase(parent);
}

const LinkManager::HandleList* LinkManager::parentsOf(std::uint32_t child) const {
  auto it = m_parentsByChild.find(child);
  return it != m_parentsByChild.end() ? &it->second : nullptr;
}

const LinkManager::HandleList* LinkManager::childrenOf(std::uint32_t parent) const {
  auto it = m_childrenByParent.find(parent);
  return it != m_childrenByParent.end() ? &it->second : nullptr;
}

namespace {

/// True when handle is a live actor of scene.
bool isActorOfScene(std::uint32_t handle, const Scene& scene) {
  // A handle that no longer resolves belongs to no scene, so its key is not collected.
  Actor* actor = resolveActorHandle(ObjectHandle(handle));
  return actor != nullptr && actor->getSceneObject() == &scene;
}

}  // namespace

void LinkManager::dropLinksOfScene(Scene& scene) {
  // keys first, then the links: erasing while walking a map would skip entries
  std::vector<std::uint32_t> parents;
  for (const auto& [parent, children] : m_childrenByParent) {
    if (isActorOfScene(parent, scene)) parents.push_back(parent);
  }
  for (std::uint32_t parent : parents) removeAllChildLinks(parent);

  // What remains after the first pass are links into the scene from parents that are not live
  // actors of it.
  std::vector<std::uint32_t> children;
  for (const auto& [child, list] : m_parentsByChild) {
    if (isActorOfScene(child, scene)) children.push_back(child);
  }
  for (std::uint32_t child : children) {
    auto it = m_parentsByChild.find(child);
    if (it == m_parentsByChild.end()) continue;
    const HandleList owners = it->second;
    for (std::uint32_t i = 0; i < owners.size(); ++i) removeChildOfParent(owners[i], child);
    m_parentsByChild.erase(child);
  }
}

void LinkManager::registerWithSceneManager() {
  SceneManager* scenes = SceneManager::instance();
  // Without a scene manager the flag stays false, so a later call can still join.
  if (scenes == nullptr || m_registered) return;
  scenes->addListener(this);
  m_registered = true;
}

}  // namespace ORV
