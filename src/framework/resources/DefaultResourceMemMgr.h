#pragma once
// DefaultResourceMemMgr: the process-wide memory manager for resources keyed by
// object (anything used or loaded without a manager of its own). One instance,
// created by Resource::getDefaultResourceMemMgr, runs its deferred unuses every
// frame through the application.

#include <map>

#include "framework/resources/AbstractResourceMemMgr.h"

namespace Vesk {

class DefaultResourceMemMgr final : public AbstractResourceMemMgr {
 public:
  struct Allocation {
    int32_t nbAlloc = 0;
    int32_t nbLoad = 0;
  };

  DefaultResourceMemMgr() = default;
  ~DefaultResourceMemMgr() override;

  void useRes(Resource* res) override;
  void unuseRes(Resource* res) override;
  void loadRes(Resource* res) override;
  void releaseRes(Resource* res) override;
  void releaseAll() override;
  void reloadAll() override;

  /// The counts of a resource ({0, 0} when it has no record). For diagnostics and tests.
  Allocation getAllocation(const Resource* res) const;
  /// Whether the manager holds a record for the resource.
  bool hasRecord(const Resource* res) const { return m_allocations.count(const_cast<Resource*>(res)) != 0; }

 private:
  std::map<Resource*, Allocation> m_allocations;
};

}  // namespace Vesk
