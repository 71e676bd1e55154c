#pragma once
// AttachedList: the objects attached to an actor or a polyline (a platform
// carries the actors standing on it, a parent actor its bound children). The
// owner updates or registers its attached objects after itself; removals are
// deferred while the list is walked; every list knows the object its owner is
// attached to.

#include <cstdint>
#include <vector>

#include "engine/core/EngineArray.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {

class BaseObject;
class Pickable;

class AttachedList final {
 public:
  /// No parent, empty, not iterating.
  explicit AttachedList(BaseObject* owner = nullptr) : m_owner(owner) {}
  /// detachAll.
  ~AttachedList();
  AttachedList(const AttachedList&) = delete;
  AttachedList& operator=(const AttachedList&) = delete;

  /// The attached list of the object handle names: an actor's own list, a
  /// polyline's (through the hook below), none for other objects.
  static AttachedList* findListOf(ObjectHandle handle);
  /// Hook of the physics code: the attached list of a polyline, or null.
  static AttachedList* (*s_polylineListHook)(BaseObject* object);

  void setOwner(BaseObject* owner) { m_owner = owner; }
  BaseObject* getOwner() const { return m_owner; }
  ObjectHandle getParent() const { return m_parent; }
  const std::vector<ObjectHandle>& getChildren() const { return m_children; }
  const EngineArray<ObjectHandle>& getPendingRemovals() const { return m_pendingRemovals; }
  bool isIterating() const { return m_iterating != 0; }

  /// Attaches child (see the rules in the source).
  void attach(ObjectHandle child);
  /// Leaves the parent: queued in the parent's pending removals.
  void detachFromParent();
  /// Applies every pending removal.
  void flushRemovals();
  void flushRemovalsUnlessIterating();
  void queueAllForRemoval();
  /// detachFromParent, queue every child, flushRemovals.
  void detachAll();
  /// Updates every live, active, running child.
  void updateAttached(float dt);
  /// Registers the attached actors in the update lists; answers the smallest
  /// group they registered in (2 at most).
  std::uint32_t registerAttachedInUpdateLists(EngineArray<Pickable*>* lists);
  /// True when handle is a child or attached below one, at any depth.
  bool contains(ObjectHandle handle) const;

 private:
  void queueRemoval(ObjectHandle child);

  ObjectHandle m_parent{0u};
  std::vector<ObjectHandle> m_children;
  EngineArray<ObjectHandle> m_pendingRemovals;
  BaseObject* m_owner = nullptr;
  std::uint32_t m_iterating = 0;
};

}  // namespace ORV
