/*
 * Shares resources by name and keeps two counts for each: uses, which keep the object alive, and
 * loads, which keep its content loaded. The first use adopts or creates the object and the last
 * unuse deletes it; between them the first load calls load() and the last release calls release().
 * So a caller uses before it loads, and releases before it gives up the last use. The calls keyed
 * by object and those keyed by name work on the same records in m_allocations, and assertions
 * check the order and the object.
 */
#include "framework/resources/AbstractResourceFactory.h"

#include <vector>

#include "framework/Assert.h"
#include "framework/resources/Resource.h"

namespace Vesk {

// ---- keyed by object --------------------------------------------------------

void AbstractResourceFactory::useRes(Resource* res) {
  VESK_ASSERT_TEXT(res->getMemoryMgr() == nullptr || res->getMemoryMgr() == this,
                   "elmt->getMemoryMgr() == NULL || elmt->getMemoryMgr() == this");
  Allocation& allocation = recordOf(res->getResourceName());
  allocation.nbAlloc += 1;
  // The factory now owns res: the last unuse deletes it, so it must come from new.
  if (allocation.nbAlloc == 1) {
    VESK_ASSERT_TEXT(allocation.resource == nullptr, "allocation.resource == NULL");
    allocation.resource = res;
    res->setMemoryMgr(this);
  } else {
    // Two objects may not share a name: the record stays with the first one.
    VESK_ASSERT_TEXT(allocation.resource == res, "allocation.resource == elmt");
    VESK_ASSERT_TEXT(res->getMemoryMgr() == this, "elmt->getMemoryMgr() == this");
  }
}

void AbstractResourceFactory::unuseRes(Resource* res) {
  // A copy, because giveUp deletes res and the name inside it.
  const std::string name = res->getResourceName();
  Allocation& allocation = recordOf(name);
  VESK_ASSERT_TEXT(allocation.resource == res, "allocation.resource == elmt");
  VESK_ASSERT_TEXT(allocation.resource->getMemoryMgr() == this,
                   "allocation.resource->getMemoryMgr() == this");
  VESK_ASSERT_TEXT(allocation.nbAlloc > 0, "allocation.nbAlloc > 0");
  giveUp(name, allocation);
}

void AbstractResourceFactory::loadRes(Resource* res) {
  Allocation& allocation = recordOf(res->getResourceName());
  VESK_ASSERT_TEXT(allocation.resource == res, "allocation.resource == elmt");
  VESK_ASSERT_TEXT(allocation.resource->getMemoryMgr() == this,
                   "allocation.resource->getMemoryMgr() == this");
  VESK_ASSERT_TEXT(allocation.nbAlloc > 0, "allocation.nbAlloc > 0");
  // Two loads call load() once; it then takes two releases to reach release().
  allocation.nbLoad += 1;
  if (allocation.nbLoad == 1) res->load();
}

void AbstractResourceFactory::releaseRes(Resource* res) {
  const std::string name = res->getResourceName();
  Allocation& allocation = recordOf(name);
  VESK_ASSERT_TEXT(allocation.resource == res, "allocation.resource == elmt");
  VESK_ASSERT_TEXT(res->getMemoryMgr() == this, "elmt->getMemoryMgr() == this");
  VESK_ASSERT_TEXT(allocation.nbAlloc > 0, "allocation.nbAlloc > 0");
  VESK_ASSERT_TEXT(allocation.nbLoad > 0, "allocation.nbLoad > 0");
  releaseLoaded(name, allocation);
}

void AbstractResourceFactory::releaseAll() {
  // Collected first, since a release() that uses or gives up a resource would change the map under
  // the loop. The load counts stay as they are, so reloadAll can find the same resources.
  std::vector<Resource*> loaded;
  for (const auto& [name, allocation] : m_allocations) {
    if (allocation.resource && allocation.nbLoad > 0) loaded.push_back(allocation.resource);
  }
  for (Resource* res : loaded) res->release();
}

void AbstractResourceFactory::reloadAll() {
  std::vector<Resource*> loaded;
  for (const auto& [name, allocation] : m_allocations) {
    if (allocation.resource && allocation.nbLoad > 0) loaded.push_back(allocation.resource);
  }
  // One load() each, even when nbLoad is 3. Call it after releaseAll, or load() runs again on
  // resources that still have their content.
  for (Resource* res : loaded) res->load();
}

// ---- keyed by name ----------------------------------------------------------

Resource* AbstractResourceFactory::useRes(const std::string& name) {
  Allocation& allocation = recordOf(name);
  // Counted before the object exists: if createResource asks for this same name, the nested call
  // counts 2 and stops at the assertion that the resource is not null.
  allocation.nbAlloc += 1;
  if (allocation.nbAlloc == 1) {
    VESK_ASSERT_TEXT(allocation.resource == nullptr, "allocation.resource == NULL");
    Resource* res = createResource(name);
    VESK_ASSERT_TEXT(res != nullptr, "allocation.resource != NULL");
    // createResource may have counted other names: look the record up again.
    Allocation& fresh = recordOf(name);
    fresh.resource = res;
    res->setMemoryMgr(this);
    // The object-keyed calls find the record through the resource's own name, so a different one
    // would lead them to another record.
    VESK_ASSERT_TEXT(res->getResourceName() == name, "allocation.resource->getResourceName() == name");
    return res;
  }
  VESK_ASSERT_TEXT(allocation.resource != nullptr, "allocation.resource != NULL");
  VESK_ASSERT_TEXT(allocation.resource->getResourceName() == name,
                   "allocation.resource->getResourceName() == name");
  return allocation.resource;
}

void AbstractResourceFactory::unuseRes(const std::string& name) {
  Allocation& allocation = recordOf(name);
  VESK_ASSERT_TEXT(allocation.resource != nullptr, "allocation.resource != NULL");
  VESK_ASSERT_TEXT(allocation.resource->getResourceName() == name,
                   "allocation.resource->getResourceName() == name");
  VESK_ASSERT_TEXT(allocation.resource->getMemoryMgr() == this,
                   "allocation.resource->getMemoryMgr() == this");
  VESK_ASSERT_TEXT(allocation.nbAlloc > 0, "allocation.nbAlloc > 0");
  giveUp(name, allocation);
}

void AbstractResourceFactory::loadRes(const std::string& name) {
  Allocation& allocation = recordOf(name);
  VESK_ASSERT_TEXT(allocation.resource != nullptr, "allocation.resource != NULL");
  VESK_ASSERT_TEXT(allocation.resource->getMemoryMgr() == this,
                   "allocation.resource->getMemoryMgr() == this");
  VESK_ASSERT_TEXT(allocation.resource->getResourceName() == name,
                   "allocation.resource->getResourceName() == name");
  VESK_ASSERT_TEXT(allocation.nbAlloc > 0, "allocation.nbAlloc > 0");
  allocation.nbLoad += 1;
  if (allocation.nbLoad == 1) allocation.resource->load();
}

void AbstractResourceFactory::releaseRes(const std::string& name) {
  Allocation& allocation = recordOf(name);
  VESK_ASSERT_TEXT(allocation.resource != nullptr, "allocation.resource != NULL");
  VESK_ASSERT_TEXT(allocation.resource->getMemoryMgr() == this,
                   "allocation.resource->getMemoryMgr() == this");
  VESK_ASSERT_TEXT(allocation.resource->getResourceName() == name,
                   "allocation.resource->getResourceName() == name");
  VESK_ASSERT_TEXT(allocation.nbAlloc >= 0, "allocation.nbAlloc >= 0");
  VESK_ASSERT_TEXT(allocation.nbLoad > 0, "allocation.nbLoad > 0");
  releaseLoaded(name, allocation);
}

AbstractResourceFactory::Allocation AbstractResourceFactory::getAllocation(const std::string& name) const {
  auto it = m_allocations.find(name);
  // An unknown name gives an empty record without adding one to the map; the result is a copy and
  // does not follow later changes.
  return it == m_allocations.end() ? Allocation{} : it->second;
}

// ---- shared steps -----------------------------------------------------------

void AbstractResourceFactory::giveUp(const std::string& name, Allocation& allocation) {
  allocation.nbAlloc -= 1;
  if (allocation.nbAlloc > 0) return;
  // With one use and one load, an unuse before the release stops here, before the object is
  // deleted.
  VESK_ASSERT_TEXT(allocation.nbLoad == 0, "allocation.nbLoad == 0");
  // Taken out now, since allocation is dangling once the record is erased.
  Resource* res = allocation.resource;
  // Record first: the destructor may count other resources of this factory.
  m_allocations.erase(name);
  delete res;
}

void AbstractResourceFactory::releaseLoaded(const std::string& name, Allocation& allocation) {
  allocation.nbLoad -= 1;
  if (allocation.nbLoad > 0) return;
  // Read before the record may be erased; release() runs last, when allocation is no longer
  // needed.
  Resource* res = allocation.resource;
  if (allocation.nbAlloc == 0) m_allocations.erase(name);
  res->release();
}

std::size_t AbstractResourceFactory::getLiveCount() const {
  std::size_t live = 0;
  // Leaves out a name whose createResource is still running: it is counted but has no object yet.
  for (const auto& [name, allocation] : m_allocations) live += allocation.resource != nullptr ? 1 : 0;
  return live;
}

}  // namespace Vesk
