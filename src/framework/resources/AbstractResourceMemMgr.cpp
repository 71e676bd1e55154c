/*
 * Queues resources for a later unuse and hands them, oldest first, to the concrete manager's
 * unuseRes.
 */
#include "framework/resources/AbstractResourceMemMgr.h"

#include "platform/Log.h"

namespace Vesk {

AbstractResourceMemMgr::~AbstractResourceMemMgr() {
  if (!m_deferred.empty()) {
    Platform::logLine("RESOURCES", "memory manager destroyed with %zu deferred unuses pending",
                      m_deferred.size());
  }
}

void AbstractResourceMemMgr::unuseLater(Resource* res) { m_deferred.push_back(res); }

int AbstractResourceMemMgr::execute(int64_t) {
  performDeferredUnuses();
  return -1;
}

void AbstractResourceMemMgr::performDeferredUnuses() {
  while (!m_deferred.empty()) {
    Resource* res = m_deferred.front();
    // Popped before the call, since unuseRes may delete the resource or drain this same queue
    // again.
    m_deferred.pop_front();
    unuseRes(res);
  }
}

}  // namespace Vesk
