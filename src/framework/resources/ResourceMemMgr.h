#pragma once
// ResourceMemMgr: the interface of every resource memory manager (the default
// manager, the name-keyed factories and the index-keyed repositories).
// ResourceMemMgrExecuter: whoever runs the managers' deferred work every frame
// (the application).

#include <cstdint>

namespace Vesk {

class Resource;

class ResourceMemMgr {
 public:
  virtual ~ResourceMemMgr() = default;

  /// Allocation count + 1; this manager becomes the resource's manager.
  virtual void useRes(Resource* res) = 0;
  /// Allocation count - 1; at 0 the resource is deleted.
  virtual void unuseRes(Resource* res) = 0;
  /// Queues an unuseRes for the next execute.
  virtual void unuseLater(Resource* res) = 0;
  /// Load count + 1; 0 -> 1 runs the resource's load.
  virtual void loadRes(Resource* res) = 0;
  /// Load count - 1; 1 -> 0 runs the resource's release.
  virtual void releaseRes(Resource* res) = 0;
  /// The resource's release for every loaded resource; counts unchanged.
  virtual void releaseAll() = 0;
  /// The resource's load for every loaded resource; counts unchanged.
  virtual void reloadAll() = 0;
  /// Performs the queued unuses; returns -1. stepMs is the frame step.
  virtual int execute(int64_t stepMs) = 0;
};

class ResourceMemMgrExecuter {
 public:
  virtual ~ResourceMemMgrExecuter() = default;
  virtual void addResourceMemMgr(ResourceMemMgr* mgr) = 0;
  virtual void removeResourceMemMgr(ResourceMemMgr* mgr) = 0;

  /// The process-wide executer (the application), or null before it exists.
  static ResourceMemMgrExecuter* getInstance() { return s_instance; }

 protected:
  static inline ResourceMemMgrExecuter* s_instance = nullptr;
};

}  // namespace Vesk
