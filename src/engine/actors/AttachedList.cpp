/*
 * Keeps objects attached to each other as a tree of handles: a list knows its children, its owner
 * and its parent. Attaching takes effect at once, while detaching is queued in the parent's list
 * until flushRemovals erases the child and clears its parent handle. The two walks over the
 * children mark the list as iterating and flush before and after, so a child may ask to leave
 * during its own update.
 */
#include "engine/actors/AttachedList.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "framework/Assert.h"

namespace ORV {

// While this is null, findListOf answers null for a polyline, so attach does not take one as a
// child.
AttachedList* (*AttachedList::s_polylineListHook)(BaseObject* object) = nullptr;

AttachedList::~AttachedList() { detachAll(); }

AttachedList* AttachedList::findListOf(ObjectHandle handle) {
  if (handle.value() == 0 || !handle.isValid()) return nullptr;
  BaseObject* object = handle.getObject();
  if (object == nullptr) return nullptr;
  if (object->getObjectType() == ObjectType::Actor) {
    if (Actor* actor = resolveHandleAs<Actor>(handle)) return &actor->getAttachedList();
    return nullptr;
  }
  if (object->getObjectType() == ObjectType::PolyLine && s_polylineListHook != nullptr) {
    return s_polylineListHook(object);
  }
  return nullptr;
}

void AttachedList::queueRemoval(ObjectHandle child) { m_pendingRemovals.addUniqueHandle(child, false); }

void AttachedList::attach(ObjectHandle child) {
  AttachedList* childList = findListOf(child);
  // A queued removal leaves both ends of the link in place until the flush, so attaching that
  // child again only takes it off the queue.
  if (m_pendingRemovals.removeBySwap(child) != EngineArray<ObjectHandle>::kNotFound) return;
  if (childList == nullptr) return;

  // No cycles: when the child is our parent or above it, we leave our parent first.
  ObjectHandle ancestor = m_parent;
  // Example: A holds B, and B now attaches A. The first step finds A as B's parent, so B asks to
  // leave A before taking it as a child. The limit of 1024 ends the walk should the chain loop.
  for (int depth = 0; ancestor.value() != 0 && depth < 1024; ++depth) {
    if (ancestor == child) {
      detachFromParent();
      break;
    }
    AttachedList* above = findListOf(ancestor);
    if (above == nullptr) break;
    ancestor = above->m_parent;
  }

  const bool alreadyHere = std::find(m_children.begin(), m_children.end(), child) != m_children.end();
  if (!alreadyHere) {
    const Pickable* pickable = resolveHandleAs<Pickable>(child);
    // Children of update group 0 go to the front so that the walks reach them before the others:
    // with x in group 0 and y in group 1, attaching z of group 0 turns x, y into z, x, y.
    if (pickable != nullptr && pickable->getUpdateGroup() == 0) {
      m_children.insert(m_children.begin(), child);
    } else {
      m_children.push_back(child);
    }
  }
  const ObjectHandle ownerHandle = m_owner != nullptr ? m_owner->getHandle() : ObjectHandle(0u);
  // The old parent only queues the removal, and the next line already names the new one. When the
  // old list flushes, it drops the child but leaves the parent handle alone, since that no longer
  // matches its own owner.
  if (childList->m_parent.value() != 0 && childList->m_parent != ownerHandle) childList->detachFromParent();
  childList->m_parent = ownerHandle;
}

void AttachedList::detachFromParent() {
  if (m_parent.value() == 0) return;
  AttachedList* parentList = findListOf(m_parent);
  // The parent no longer resolves to a list, so there is no queue to wait for and the link is
  // cleared directly.
  if (parentList == nullptr) {
    m_parent = ObjectHandle(0u);
    return;
  }
  if (m_owner != nullptr) parentList->queueRemoval(m_owner->getHandle());
}

void AttachedList::flushRemovals() {
  const ObjectHandle ownerHandle = m_owner != nullptr ? m_owner->getHandle() : ObjectHandle(0u);
  for (std::uint32_t i = 0; i < m_pendingRemovals.size(); ++i) {
    const ObjectHandle child = m_pendingRemovals[i];
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    AttachedList* childList = findListOf(child);
    if (childList != nullptr && childList->m_parent == ownerHandle) childList->m_parent = ObjectHandle(0u);
  }
  m_pendingRemovals.clear();
}

void AttachedList::flushRemovalsUnlessIterating() {
  // During a walk the queue is left alone, as the walk flushes it at its end.
  if (m_iterating == 0) flushRemovals();
}

void AttachedList::queueAllForRemoval() {
  for (ObjectHandle child : m_children) queueRemoval(child);
}

void AttachedList::detachAll() {
  detachFromParent();
  queueAllForRemoval();
  flushRemovals();
}

void AttachedList::updateAttached(float dt) {
  m_iterating = 1;
  flushRemovals();
  // Walks a copy, because an update may attach a child and so change m_children; such a child is
  // first reached in the next walk.
  const std::vector<ObjectHandle> children = m_children;
  for (ObjectHandle child : children) {
    VESK_ASSERT_TEXT(child.isValid(), "invalid handle in an attached list");
    Pickable* pickable = resolveHandleAs<Pickable>(child);
    if (pickable != nullptr && pickable->isActive() && pickable->isRunning()) pickable->update(dt);
  }
  flushRemovals();
  m_iterating = 0;
}

std::uint32_t AttachedList::registerAttachedInUpdateLists(EngineArray<Pickable*>* lists) {
  m_iterating = 1;
  flushRemovals();
  // The answer for a list with nothing to register is 2; otherwise the smallest group wins, so
  // answers of 2 and 1 give 1.
  std::uint32_t group = 2;
  const std::vector<ObjectHandle> children = m_children;
  for (ObjectHandle child : children) {
    Pickable* pickable = resolveHandleAs<Pickable>(child);
    if (pickable == nullptr || !pickable->isActive() || !pickable->isResourcesReady() ||
        !pickable->isRunning()) {
      continue;
    }
    if (Actor* actor = Actor::fromHandle(child)) {
      if (actor->getBindData() != nullptr && actor->getBindData()->m_released != 0) continue;
    }
    const std::uint32_t answered = pickable->registerInUpdateList(lists, true);
    group = std::min(group, answered);
  }
  flushRemovals();
  m_iterating = 0;
  return group;
}

bool AttachedList::contains(ObjectHandle handle) const {
  for (ObjectHandle child : m_children) {
    if (child == handle) return true;
    const AttachedList* childList = findListOf(child);
    // Goes down into the child's own list, so a grandchild counts as contained too.
    if (childList != nullptr && childList != this && childList->contains(handle)) return true;
  }
  return false;
}

}  // namespace ORV
