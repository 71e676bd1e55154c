/*
 * Implements the two counts that decide how long a resource and its data live. Physical users
 * drive load and unload, which call the type's own loadData and releaseData; logical users decide
 * when the object itself is deleted. The static flag blocks both ways down, and a dependency
 * group, where there is one, takes part in readiness.
 */
#include "engine/resources/Resource.h"

#include "engine/core/NarrowString.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "framework/Assert.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"

namespace ORV {

Resource::Resource(const FilePath& path) : m_path(path) {}

Resource::Resource(const NarrowString& path) : m_path(FilePath::fromCString(path.cStr())) {}

Resource::~Resource() {
  // A new resource starts with one logical user, so it must be released, or marked unmanaged,
  // before it is deleted.
  VESK_ASSERT_TEXT(m_logicalUsers == 0, "resource destroyed while logical users remain");
}

// ---- virtual operations ------------------------------------------------------

void Resource::reload() {
  // With no physical user nobody needs the data, and the next first user loads it anyway.
  if (m_physicalUsers == 0) return;
  releaseData();
  // load skips a resource that still counts as loaded, so the word must be cleared first.
  m_loaded = 0;
  load();
}

bool Resource::existsOnDisk() const {
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  if (files == nullptr) return false;
  char text[FilePath::kTextBufferSize];
  m_path.toCString(text);
  return files->exists(text);
}

bool Resource::isLoaded() const {
  if (m_loaded == 0) return false;
  const ResourceGroup* group = getDependencyGroup();
  return group != nullptr ? group->isLoaded() : true;
}

void Resource::setStatic(bool isStaticValue) {
  if (isStaticValue) {
    m_flags |= kFlagStatic;
  } else {
    m_flags &= std::uint8_t(~kFlagStatic);
  }
  ResourceGroup* group = getDependencyGroup();
  // A resource may name itself as its group; the comparison stops the call from recursing forever.
  if (group != nullptr && static_cast<Resource*>(group) != this) group->setStatic(isStaticValue);
}

void Resource::setGrouped(bool isGroupedValue) {
  if (isGroupedValue) {
    m_flags |= kFlagGrouped;
  } else {
    m_flags &= std::uint8_t(~kFlagGrouped);
  }
}

void Resource::load() {
  if (!isLoaded()) loadData();
}

void Resource::unload() {
  if (ResourceGroup* group = getDependencyGroup()) group->updateReady();
  if (isLoaded()) {
    releaseData();
    m_loaded = 0;
  }
}

// ---- counting ------------------------------------------------------------------

bool Resource::addPhysicalUser() {
  // Only the step from 0 to 1 loads. A failed load is logged but still counted, so each caller can
  // pair this with one removePhysicalUser.
  if (m_physicalUsers == 0) {
    load();
    // a group's own loaded word stays 0: its readiness is its ready flag
    if (m_loaded == 0 && getType() != ResourceType::kGroup) {
      char text[FilePath::kTextBufferSize];
      m_path.toCString(text);
      Platform::logLine("RESOURCE", "%s (type %u) could not be loaded", text, getType());
    }
  }
  ++m_physicalUsers;
  return true;
}

void Resource::removePhysicalUser() {
  // The zero check keeps the unsigned count from wrapping to its maximum.
  if (isStatic() || m_physicalUsers == 0) return;
  --m_physicalUsers;
  if (m_physicalUsers == 0) unload();
}

void Resource::releaseResource() {
  if (isStatic()) return;
  VESK_ASSERT_TEXT(m_logicalUsers > 0, "resource released more often than it was held");
  --m_logicalUsers;
  // The object may be gone once this returns, so the caller must not touch it after giving up the
  // last hold.
  if (m_logicalUsers == 0) destroyUnused();
}

void Resource::destroyUnused() {
  if (ResourceManager* manager = ResourceManager::instance()) {
    manager->deleteResource(this);
    return;
  }
  // The manager is gone (shut-down): an owner that outlived it still lets go
  // of its resource; do the manager's steps without the map.
  if (isLoaded()) {
    // This has to run before the delete: releaseData is virtual, and by the time the base
    // destructor runs the derived part no longer exists.
    releaseData();
    m_loaded = 0;
  }
  m_flags |= kFlagDeleted;
  delete this;
}

}  // namespace ORV
