#pragma once
// AbstractResourceMemMgr: the deferred-unuse queue shared by every concrete
// memory manager. unuseLater appends; execute (once per frame, from the
// application) takes resources from the front and calls this manager's
// unuseRes for each until the queue is empty.

#include <cstddef>
#include <deque>

#include "framework/resources/ResourceMemMgr.h"

namespace Vesk {

class AbstractResourceMemMgr : public ResourceMemMgr {
 public:
  AbstractResourceMemMgr() = default;
  /// Concrete managers drain the queue in their own destructor (performDeferredUnuses):
  /// here unuseRes is no longer reachable, so anything left is only logged.
  ~AbstractResourceMemMgr() override;
  AbstractResourceMemMgr(const AbstractResourceMemMgr&) = delete;
  AbstractResourceMemMgr& operator=(const AbstractResourceMemMgr&) = delete;

  void unuseLater(Resource* res) override;
  int execute(int64_t stepMs) override;

  /// Number of unuses waiting for the next execute.
  std::size_t getDeferredCount() const { return m_deferred.size(); }

 protected:
  /// Calls unuseRes for every queued resource, front first (also those queued meanwhile).
  void performDeferredUnuses();

 private:
  std::deque<Resource*> m_deferred;
};

}  // namespace Vesk
