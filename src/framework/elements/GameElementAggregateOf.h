#pragma once
// GameElementAggregateOf<T>: a container of elements of one class T, executed
// forward (execute) or backward (executeBackward) and painted in order. Additions
// and removals asked for while the children run (addLater, removeLater) wait in
// pending lists applied after each execute. A managing container holds one
// allocation count on each child and one load count while it is loaded; children
// are never deleted by the container.

#include <list>
#include <vector>

#include "framework/elements/GameElement.h"

namespace Vesk {

template <typename T>
class GameElementAggregateOf : public GameElement {
 public:
  explicit GameElementAggregateOf(bool managesResources) : m_managesResources(managesResources) {}

  ~GameElementAggregateOf() override {
    if (!m_managesResources) return;
    for (T* child : m_children) giveBack(child);
    // A queued addition holds only the use taken by addLater.
    for (T* child : m_pendingAdditions) Resource::unuseIfManaged(child);
  }

  /// When managing: counts it and, when loaded, loads it; then appends it.
  void add(T* element) {
    if (m_managesResources) {
      Resource::useIfManaged(element);
      if (m_loaded) Resource::loadIfManaged(element);
    }
    m_children.push_back(element);
  }

  /// Removes the first occurrence; when managing: releases it when loaded, then unuses it. Absent: nothing.
  void remove(T* element) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
      if (*it != element) continue;
      m_children.erase(it);
      if (m_managesResources) giveBack(element);
      return;
    }
  }

  /// Queues an addition for after the current execute. The element is used at
  /// once, so it stays alive while it waits; it is loaded when it is added, by
  /// the container's state at that moment.
  void addLater(T* element) {
    if (m_managesResources) Resource::useIfManaged(element);
    m_pendingAdditions.push_back(element);
  }

  /// Queues a removal for after the current execute.
  void removeLater(T* element) { m_pendingRemovals.push_back(element); }

  const std::vector<T*>& getChildren() const { return m_children; }
  bool isLoaded() const { return m_loaded; }

  void load() override {
    m_loaded = true;
    for (T* child : m_children) {
      if (m_managesResources) {
        Resource::loadIfManaged(child);
      } else {
        child->load();
      }
    }
  }

  /// Releases the children; the loaded flag stays set (leave clears it).
  void release() override {
    for (T* child : m_children) {
      if (m_managesResources) {
        Resource::releaseIfManaged(child);
      } else {
        child->release();
      }
    }
  }

  void start() override {
    for (T* child : m_children) child->start();
  }
  void stop() override {
    for (T* child : m_children) child->stop();
  }
  void enter() override {
    m_loaded = true;
    for (T* child : m_children) child->enter();
  }
  void leave() override {
    for (T* child : m_children) child->leave();
    m_loaded = false;
  }

  int32_t execute(int64_t stepMs) override {
    if (!isActive()) return -1;
    int32_t result = -1;
    for (size_t i = 0; i < m_children.size(); ++i) keepFirst(result, m_children[i]->execute(stepMs));
    applyPending();
    return result;
  }

  /// The children from the last to the first, then the pending lists.
  virtual int32_t executeBackward(int64_t stepMs) {
    if (!isActive()) return -1;
    int32_t result = -1;
    for (size_t i = m_children.size(); i > 0; --i) keepFirst(result, m_children[i - 1]->execute(stepMs));
    applyPending();
    return result;
  }

  void paint(Graphic* graphic) override {
    if (!isVisible()) return;
    for (T* child : m_children) child->paint(graphic);
  }

 private:
  static void keepFirst(int32_t& result, int32_t childResult) {
    if (result < 0 && childResult >= 0) result = childResult;
  }

  void giveBack(T* element) {
    if (m_loaded) Resource::releaseIfManaged(element);
    Resource::unuseIfManaged(element);
  }

  void applyPending() {
    std::list<T*> removals;
    removals.swap(m_pendingRemovals);
    for (T* element : removals) remove(element);
    std::list<T*> additions;
    additions.swap(m_pendingAdditions);
    for (T* element : additions) {
      add(element);
      // add counted it again: hand back the use taken by addLater.
      if (m_managesResources) Resource::unuseIfManaged(element);
    }
  }

  bool m_managesResources;
  bool m_loaded = false;
  std::vector<T*> m_children;
  std::list<T*> m_pendingRemovals;
  std::list<T*> m_pendingAdditions;
};

}  // namespace Vesk
