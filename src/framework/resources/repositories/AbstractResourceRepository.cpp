/*
 * Keeps resources in a table of slots sized at construction, reached by index, by the index stored
 * in the resource, or by name. The pointer and name forms resolve to an index and hand over to the
 * index form, which changes the entry's use and load counts. A first use creates the object and
 * the last unuse deletes it, while the load count drives load and release. Between beginDeferral
 * and endDeferral, unuses and releases are only tallied per entry, then replayed. useAndLoad and
 * unuseAndRelease change both counts in one call and turn away an index out of range instead of
 * asserting.
 */
#include "framework/resources/repositories/AbstractResourceRepository.h"

#include "framework/Assert.h"
#include "framework/resources/Resource.h"
#include "platform/Log.h"

namespace Vesk {

AbstractResourceRepository::AbstractResourceRepository(size_t size) : m_entries(size) {}

// Runs the queued unuses while the entries still exist; members are destroyed only after this
// body.
AbstractResourceRepository::~AbstractResourceRepository() { performDeferredUnuses(); }

// ---- checks -----------------------------------------------------------------

AbstractResourceRepository::ResourceEntry& AbstractResourceRepository::checkedEntry(int num) {
  // compared unsigned: a negative index (a missing name gives -1) stops here too
  VESK_ASSERT_TEXT(static_cast<uint32_t>(num) < m_entries.size(), "num < entries.size()");
  // As unsigned, -1 is 4294967295, which the check above already refuses for a smaller table.
  VESK_ASSERT_TEXT(num >= 0, "num >= 0");
  return m_entries[static_cast<size_t>(num)];
}

// Confirms the link in both directions: the slot holds a resource, and that resource names this
// manager and this slot. Otherwise a count could be applied to the wrong object.
void AbstractResourceRepository::checkResource(const ResourceEntry& entry, int num) const {
  VESK_ASSERT_TEXT(entry.resource != nullptr, "entry.resource != NULL");
  VESK_ASSERT_TEXT(entry.resource->getMemoryMgr() == this, "entry.resource->getMemoryMgr() == this");
  VESK_ASSERT_TEXT(entry.resource->getMemoryMgrIdx() == static_cast<uint16_t>(num),
                   "entry.resource->getMemoryMgrIdx() == num");
}

// Makes the back link that indexOf and checkResource rely on. The index is stored in 16 bits, so
// only slots 0 to 65535 keep their number. The counts are left to the caller.
void AbstractResourceRepository::adopt(ResourceEntry& entry, int num, Resource* res) {
  entry.resource = res;
  if (res == nullptr) return;
  res->setMemoryMgr(this);
  res->setMemoryMgrIdx(static_cast<uint16_t>(num));
}

const AbstractResourceRepository::ResourceEntry& AbstractResourceRepository::getEntry(int index) const {
  VESK_ASSERT_TEXT(index >= 0 && static_cast<size_t>(index) < m_entries.size(), "num < entries.size()");
  return m_entries[static_cast<size_t>(index)];
}

// Finds the slot from the resource itself, without a search. The manager is checked first because
// the stored index has a meaning only in the repository that assigned it.
int AbstractResourceRepository::indexOf(Resource* res) {
  VESK_ASSERT_TEXT(res->getMemoryMgr() == this, "elmt->getMemoryMgr() == this");
  const int num = res->getMemoryMgrIdx();
  VESK_ASSERT_TEXT(static_cast<size_t>(num) < m_entries.size(), "num < entries.size()");
  return num;
}

// ---- by index -----------------------------------------------------------------

Resource* AbstractResourceRepository::useRes(int num, const ResourceArgs& args) {
  ResourceEntry& entry = checkedEntry(num);
  const uint16_t previous = entry.allocCmpt;
  entry.allocCmpt = static_cast<uint16_t>(previous + 1);
  // On a later use args has no effect: the existing object is returned as it is.
  if (previous != 0) {
    checkResource(entry, num);
    return entry.resource;
  }
  // A slot without uses must be completely empty, as adopt would overwrite the pointer to a
  // leftover object.
  VESK_ASSERT_TEXT(entry.loadCmpt == 0, "entry.loadCmpt == 0");
  VESK_ASSERT_TEXT(entry.resource == nullptr, "entry.resource == NULL");
  Resource* res = createResource(num, args);
  if (res == nullptr) {
    // nothing to count: the entry stays empty and the caller gets null
    entry.allocCmpt = 0;
    return nullptr;
  }
  adopt(entry, num, res);
  return res;
}

void AbstractResourceRepository::unuseRes(int num) {
  ResourceEntry& entry = checkedEntry(num);
  // While deferring, the count and the object stay untouched, so the resource remains usable until
  // endDeferral.
  if (m_deferring) {
    entry.pendingUnuse = static_cast<uint16_t>(entry.pendingUnuse + 1);
    return;
  }
  checkResource(entry, num);
  entry.allocCmpt = static_cast<uint16_t>(entry.allocCmpt - 1);
  if (entry.allocCmpt == 0) {
    // Loads must be given back before the last use. With one use and one load, releaseRes leaves 1
    // and 0, and unuseRes then reaches 0 and deletes.
    VESK_ASSERT_TEXT(entry.loadCmpt == 0, "entry.loadCmpt == 0");
    delete entry.resource;
    entry.resource = nullptr;
  }
}

void AbstractResourceRepository::loadRes(int num) {
  ResourceEntry& entry = checkedEntry(num);
  checkResource(entry, num);
  // A load needs a standing use; unlike useAndLoad, this method does not create the resource.
  VESK_ASSERT_TEXT(entry.allocCmpt > 0, "entry.allocCmpt > 0");
  const uint16_t previous = entry.loadCmpt;
  entry.loadCmpt = static_cast<uint16_t>(previous + 1);
  if (previous == 0) entry.resource->load();
}

void AbstractResourceRepository::releaseRes(int num) {
  ResourceEntry& entry = checkedEntry(num);
  if (m_deferring) {
    entry.pendingRelease = static_cast<uint16_t>(entry.pendingRelease + 1);
    return;
  }
  checkResource(entry, num);
  VESK_ASSERT_TEXT(entry.loadCmpt > 0, "entry.loadCmpt > 0");
  entry.loadCmpt = static_cast<uint16_t>(entry.loadCmpt - 1);
  if (entry.loadCmpt == 0) {
    entry.resource->release();
    if (entry.allocCmpt == 0) entry.resource = nullptr;
  }
}

// A flag, not a depth: a second call changes nothing, and the first endDeferral ends the deferral.
// Uses and loads still take effect at once in between.
void AbstractResourceRepository::beginDeferral() { m_deferring = true; }

void AbstractResourceRepository::endDeferral() {
  // Cleared first; otherwise each replayed call would be tallied again and the loops below would
  // not end.
  m_deferring = false;
  // Within an entry, releases are replayed before unuses, because the last unuse asserts that no
  // load is left. Example: 2 uses and 1 load, with 1 release and 2 unuses pending: the release
  // frees the data, the first unuse leaves 1 use, the second deletes the object.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const int num = static_cast<int>(i);
    // re-read the entry each time: a replay may change it
    while (m_entries[i].pendingRelease > 0) {
      m_entries[i].pendingRelease = static_cast<uint16_t>(m_entries[i].pendingRelease - 1);
      releaseRes(num);
    }
    while (m_entries[i].pendingUnuse > 0) {
      m_entries[i].pendingUnuse = static_cast<uint16_t>(m_entries[i].pendingUnuse - 1);
      unuseRes(num);
    }
  }
}

// Takes one use and one load together. A loaded entry only has both counts raised; one with 1 use
// and 0 loads goes to 2 and 1 and runs load(); an empty one is created first and ends at 1 and 1.
// A bad index or a failed creation gives null and changes no count.
Resource* AbstractResourceRepository::useAndLoad(int num) {
  if (num < 0 || static_cast<size_t>(num) >= m_entries.size()) return nullptr;
  ResourceEntry& entry = m_entries[static_cast<size_t>(num)];
  const uint16_t previousLoads = entry.loadCmpt;
  if (previousLoads != 0) {
    entry.allocCmpt = static_cast<uint16_t>(entry.allocCmpt + 1);
    entry.loadCmpt = static_cast<uint16_t>(previousLoads + 1);
    return entry.resource;
  }
  if (entry.resource == nullptr) {
    Resource* res = createResource(num, ResourceArgs{});
    // a resource that cannot be made is not counted: the entry stays empty
    if (res == nullptr) return nullptr;
    adopt(entry, num, res);
  }
  entry.allocCmpt = static_cast<uint16_t>(entry.allocCmpt + 1);
  entry.loadCmpt = 1;
  entry.resource->load();
  return entry.resource;
}

void AbstractResourceRepository::unuseAndRelease(int num) {
  if (num < 0 || static_cast<size_t>(num) >= m_entries.size()) return;
  ResourceEntry& entry = m_entries[static_cast<size_t>(num)];
  // Both tallies grow together, so the replay gives back one load and one use for this call.
  if (m_deferring) {
    entry.pendingUnuse = static_cast<uint16_t>(entry.pendingUnuse + 1);
    entry.pendingRelease = static_cast<uint16_t>(entry.pendingRelease + 1);
    return;
  }
  // Both counts are tested before either changes: with 1 use and 0 loads the call leaves the entry
  // as it was.
  if (entry.allocCmpt == 0 || entry.loadCmpt == 0) {
    // both counts would wrap to 65535 and the next use would find no resource
    Platform::logLine("RESOURCE", "release of entry %d refused: it is not in use", num);
    return;
  }
  // Example: 2 uses and 1 load become 1 and 0, so the data is freed and the object stays; 1 and 1
  // become 0 and 0, so the object is released and then deleted.
  entry.allocCmpt = static_cast<uint16_t>(entry.allocCmpt - 1);
  entry.loadCmpt = static_cast<uint16_t>(entry.loadCmpt - 1);
  // the last load goes even while another user keeps the resource allocated
  if (entry.resource != nullptr && (entry.loadCmpt == 0 || entry.allocCmpt == 0)) entry.resource->release();
  if (entry.allocCmpt == 0) deleteResource(num);
}

// The slot number comes straight from res, so res must belong to this repository: an index
// assigned elsewhere would name an unrelated slot here.
void AbstractResourceRepository::unuseAndRelease(Resource* res) {
  if (res == nullptr) return;
  unuseAndRelease(static_cast<int>(res->getMemoryMgrIdx()));
}

// Empties the slot but leaves the counts alone; unuseAndRelease calls it once the use count has
// reached 0.
void AbstractResourceRepository::deleteResource(int num) {
  VESK_ASSERT_TEXT(num >= 0, "num >= 0");
  VESK_ASSERT_TEXT(static_cast<size_t>(num) < m_entries.size(), "num < entries.size()");
  ResourceEntry& entry = m_entries[static_cast<size_t>(num)];
  VESK_ASSERT_TEXT(entry.resource != nullptr, "entries[num].resource != NULL");
  delete entry.resource;
  entry.resource = nullptr;
}

// A repository searched by name needs its own version, since getIndexByName asks for the name of
// slot after slot and this one asserts.
std::string AbstractResourceRepository::getResourceName(int) {
  VESK_ASSERT_TEXT(false, "false");
  return {};
}

// Scans the slots once per found name and then answers from the cache, so a name must keep its
// slot. If two slots share a name, the lowest index wins. A miss gives -1 and is not cached, so
// the next call scans again.
int AbstractResourceRepository::getIndexByName(const std::string& name) {
  const auto cached = m_nameIndexCache.find(name);
  if (cached != m_nameIndexCache.end()) return cached->second;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const int num = static_cast<int>(i);
    if (getResourceName(num) == name) {
      m_nameIndexCache.emplace(name, num);
      return num;
    }
  }
  return -1;
}

// ---- by pointer ---------------------------------------------------------------

void AbstractResourceRepository::useRes(Resource* res) {
  const int num = indexOf(res);
  ResourceEntry& entry = m_entries[static_cast<size_t>(num)];
  VESK_ASSERT_TEXT(entry.resource == res, "entry.resource == elmt");
  // By pointer, a use can only be added to an existing one, so the call below returns the same
  // object and does not reach createResource.
  VESK_ASSERT_TEXT(entry.allocCmpt > 0, "entry.allocCmpt > 0");
  useRes(num, ResourceArgs{});
}

void AbstractResourceRepository::unuseRes(Resource* res) {
  const int num = indexOf(res);
  ResourceEntry& entry = m_entries[static_cast<size_t>(num)];
  // Only tallied here; the replay checks the slot through checkResource before it lowers the
  // count.
  if (m_deferring) {
    entry.pendingUnuse = static_cast<uint16_t>(entry.pendingUnuse + 1);
    return;
  }
  VESK_ASSERT_TEXT(entry.resource == res, "entry.resource == elmt");
  unuseRes(num);
}

void AbstractResourceRepository::loadRes(Resource* res) {
  const int num = indexOf(res);
  const ResourceEntry& entry = m_entries[static_cast<size_t>(num)];
  VESK_ASSERT_TEXT(entry.resource == res, "entry.resource == elmt");
  VESK_ASSERT_TEXT(entry.allocCmpt > 0, "entry.allocCmpt > 0");
  loadRes(num);
}

void AbstractResourceRepository::releaseRes(Resource* res) {
  const int num = indexOf(res);
  ResourceEntry& entry = m_entries[static_cast<size_t>(num)];
  if (m_deferring) {
    entry.pendingRelease = static_cast<uint16_t>(entry.pendingRelease + 1);
    return;
  }
  VESK_ASSERT_TEXT(entry.resource == res, "entry.resource == elmt");
  releaseRes(num);
}

void AbstractResourceRepository::releaseAll() {
  // the load count decides: an entry that is only used has no data to drop
  for (ResourceEntry& entry : m_entries) {
    if (entry.resource != nullptr && entry.loadCmpt > 0) entry.resource->release();
  }
}

// Selects by the same test as releaseAll, so if no count changed in between, the entries released
// there are the ones loaded again.
void AbstractResourceRepository::reloadAll() {
  for (ResourceEntry& entry : m_entries) {
    if (entry.resource != nullptr && entry.loadCmpt > 0) entry.resource->load();
  }
}

// ---- by name ------------------------------------------------------------------

Resource* AbstractResourceRepository::useRes(const std::string& name) {
  const int num = getIndexByName(name);
  // An unknown name arrives as -1 and stops in checkedEntry; a null result means createResource
  // made nothing.
  Resource* res = useRes(num, ResourceArgs{});
  if (res != nullptr) {
    // The slot was found by the repository's name for it, and the object must report that same
    // name.
    VESK_ASSERT_TEXT(res->getResourceName() == name, "entry.resource->getResourceName() == name");
  }
  return res;
}

void AbstractResourceRepository::unuseRes(const std::string& name) {
  const int num = getIndexByName(name);
  ResourceEntry& entry = checkedEntry(num);
  // The name check needs a live object, so it is left out while deferring, when only a tally
  // changes.
  if (!m_deferring) {
    checkResource(entry, num);
    VESK_ASSERT_TEXT(entry.resource->getResourceName() == name, "entry.resource->getResourceName() == name");
  }
  unuseRes(num);
}

void AbstractResourceRepository::loadRes(const std::string& name) {
  const int num = getIndexByName(name);
  // There is no deferral case for loads: the slot must already hold its resource, so a use has to
  // come first.
  ResourceEntry& entry = checkedEntry(num);
  checkResource(entry, num);
  VESK_ASSERT_TEXT(entry.resource->getResourceName() == name, "entry.resource->getResourceName() == name");
  loadRes(num);
}

void AbstractResourceRepository::releaseRes(const std::string& name) {
  const int num = getIndexByName(name);
  ResourceEntry& entry = checkedEntry(num);
  if (!m_deferring) {
    checkResource(entry, num);
    VESK_ASSERT_TEXT(entry.resource->getResourceName() == name, "entry.resource->getResourceName() == name");
  }
  // The index form decides whether the release happens now or joins the tally.
  releaseRes(num);
}

}  // namespace Vesk
