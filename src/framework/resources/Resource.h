#pragma once
// Resource: the base of every framework object that owns data (textures, sounds,
// files, fonts, drawables, views, game elements, game states).
//
// Resources are never reference-counted by smart pointers. A resource memory
// manager (ResourceMemMgr) keeps two counts per resource: the allocation count
// (the object exists while it is above 0) and the load count (the data is in
// memory while it is above 0). Code outside the managers counts resources only
// through the static helpers below.

#include <cstdint>
#include <string>

namespace Vesk {

class ResourceMemMgr;

/// Empty root of the framework's class tree.
class Object {
 public:
  virtual ~Object() = default;
};

class Resource : public Object {
 public:
  Resource() = default;
  ~Resource() override = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  /// Brings the data into memory. Called by the manager when the load count goes 0 -> 1.
  virtual void load() = 0;
  /// Frees the data. Called by the manager when the load count goes 1 -> 0.
  virtual void release() = 0;
  /// "Resource <address>"; named resources return their name (their key in a factory).
  virtual std::string getResourceName() const;

  ResourceMemMgr* getMemoryMgr() const { return m_memoryMgr; }
  void setMemoryMgr(ResourceMemMgr* mgr) { m_memoryMgr = mgr; }
  /// Slot of the resource in an index-keyed repository.
  uint16_t getMemoryMgrIdx() const { return m_memoryMgrIdx; }
  void setMemoryMgrIdx(uint16_t idx) { m_memoryMgrIdx = idx; }

  // ---- counting helpers ---------------------------------------------------
  /// useRes on the resource's manager when both exist; else nothing.
  static void useIfManaged(Resource* res);
  /// unuseRes on the resource's manager when both exist; else nothing.
  static void unuseIfManaged(Resource* res);
  /// loadRes on the resource's manager when both exist; else nothing.
  static void loadIfManaged(Resource* res);
  /// releaseRes on the resource's manager when both exist; else nothing.
  static void releaseIfManaged(Resource* res);
  /// useRes on its manager, or on the default manager when it has none. Null: nothing.
  static void useResource(Resource* res);
  /// useResource, then unuseLater: the resource lives until its manager's next execute.
  static void useAndUnuseLater(Resource* res);
  /// loadRes on its manager; a resource without one gets the default manager. Null: nothing.
  static void loadResource(Resource* res);
  /// unuseRes on its manager, which must exist. Null: nothing.
  static void unuse(Resource* res);
  /// releaseRes on its manager, which must exist. Null: nothing.
  static void release(Resource* res);
  /// releaseRes then unuseRes on its manager, which must exist.
  static void releaseUnuse(Resource* res);
  /// The process-wide default manager, created on first call and registered with the
  /// application's memory-manager executer (when one exists). Never destroyed.
  static ResourceMemMgr* getDefaultResourceMemMgr();
  /// The default manager when it was already created, else null (creates nothing).
  static ResourceMemMgr* findDefaultResourceMemMgr();

 private:
  ResourceMemMgr* m_memoryMgr = nullptr;
  uint16_t m_memoryMgrIdx = 0;
};

}  // namespace Vesk
