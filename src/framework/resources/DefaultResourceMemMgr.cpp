/*
 * Counts uses and loads per resource pointer in one map: uses decide when an object is deleted,
 * loads decide when its data comes and goes. useRes claims the resource for this manager, and the
 * other counting calls assert that claim. A record starts at zero on first access and goes away
 * with the last use, or with the last load when no use is left.
 */
#include "framework/resources/DefaultResourceMemMgr.h"

#include <vector>

#include "framework/Assert.h"
#include "framework/resources/Resource.h"

namespace Vesk {

DefaultResourceMemMgr::~DefaultResourceMemMgr() { performDeferredUnuses(); }

void DefaultResourceMemMgr::useRes(Resource* res) {
  VESK_ASSERT_TEXT(res->getMemoryMgr() == nullptr || res->getMemoryMgr() == this,
                   "elmt->getMemoryMgr() == NULL || elmt->getMemoryMgr() == this");
  res->setMemoryMgr(this);
  m_allocations[res].nbAlloc += 1;
  // Count first, then drain: a resource queued for unuse and used again in the
  // same frame survives.
  performDeferredUnuses();
}

void DefaultResourceMemMgr::unuseRes(Resource* res) {
  VESK_ASSERT_TEXT(res->getMemoryMgr() == this, "elmt->getMemoryMgr() == this");
  Allocation& allocation = m_allocations[res];
  // A record can stand at zero uses, for example after loadRes alone; there is nothing to give
  // back then.
  if (allocation.nbAlloc == 0) {
    return;
  }
  allocation.nbAlloc -= 1;
  VESK_ASSERT_TEXT(allocation.nbAlloc >= 0, "nbAlloc >= 0");
  if (allocation.nbAlloc == 0) {
    VESK_ASSERT_TEXT(allocation.nbLoad == 0, "nbLoad == 0");
    // Drop the record before deleting: the destructor may count other resources here.
    m_allocations.erase(res);
    delete res;
  }
}

void DefaultResourceMemMgr::loadRes(Resource* res) {
  VESK_ASSERT_TEXT(res->getMemoryMgr() == this, "elmt->getMemoryMgr() == this");
  Allocation& allocation = m_allocations[res];
  VESK_ASSERT_TEXT(allocation.nbAlloc >= 0, "allocation.nbAlloc >= 0");
  allocation.nbLoad += 1;
  if (allocation.nbLoad == 1) {
    res->load();
  }
}

void DefaultResourceMemMgr::releaseRes(Resource* res) {
  VESK_ASSERT_TEXT(res->getMemoryMgr() == this, "elmt->getMemoryMgr() == this");
  Allocation& allocation = m_allocations[res];
  VESK_ASSERT_TEXT(allocation.nbLoad > 0, "nbLoad >= 0");
  allocation.nbLoad -= 1;
  // Example: a load without a use gives {0, 1}; this call makes it {0, 0}, drops the record and
  // frees the data, but does not delete the object.
  if (allocation.nbLoad == 0) {
    const bool unused = allocation.nbAlloc == 0;
    if (unused) {
      m_allocations.erase(res);
    }
    res->release();
  }
}

void DefaultResourceMemMgr::releaseAll() {
  // Collected first, because release() may count other resources here and so change the map during
  // the walk.
  std::vector<Resource*> loaded;
  for (const auto& [res, allocation] : m_allocations) {
    if (allocation.nbLoad > 0) loaded.push_back(res);
  }
  for (Resource* res : loaded) res->release();
}

void DefaultResourceMemMgr::reloadAll() {
  std::vector<Resource*> loaded;
  for (const auto& [res, allocation] : m_allocations) {
    if (allocation.nbLoad > 0) loaded.push_back(res);
  }
  for (Resource* res : loaded) res->load();
}

DefaultResourceMemMgr::Allocation DefaultResourceMemMgr::getAllocation(const Resource* res) const {
  // find adds no record for an unknown resource, which operator[] would do.
  auto it = m_allocations.find(const_cast<Resource*>(res));
  return it == m_allocations.end() ? Allocation{} : it->second;
}

}  // namespace Vesk
