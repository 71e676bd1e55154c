/*
 * Routes each count change to the manager stored in the resource, so callers need not know which
 * manager that is. The helpers differ in what they do when none is set: the IfManaged ones do
 * nothing, useResource and loadResource fall back to the default manager, and unuse, release and
 * releaseUnuse assert. The default manager is made on first need and then shared.
 */
#include "framework/resources/Resource.h"

#include <cstdio>

#include "framework/Assert.h"
#include "framework/resources/DefaultResourceMemMgr.h"

namespace Vesk {

namespace {
// Lives for the whole process on purpose: resources counted by it may be
// unused from anywhere until exit.
DefaultResourceMemMgr* s_defaultMemMgr = nullptr;
}  // namespace

std::string Resource::getResourceName() const {
  char text[48];
  std::snprintf(text, sizeof text, "Resource %p", static_cast<const void*>(this));
  return text;
}

void Resource::useIfManaged(Resource* res) {
  if (res && res->getMemoryMgr()) res->getMemoryMgr()->useRes(res);
}

void Resource::unuseIfManaged(Resource* res) {
  if (res && res->getMemoryMgr()) res->getMemoryMgr()->unuseRes(res);
}

void Resource::loadIfManaged(Resource* res) {
  if (res && res->getMemoryMgr()) res->getMemoryMgr()->loadRes(res);
}

void Resource::releaseIfManaged(Resource* res) {
  if (res && res->getMemoryMgr()) res->getMemoryMgr()->releaseRes(res);
}

void Resource::useResource(Resource* res) {
  if (!res) return;
  ResourceMemMgr* mgr = res->getMemoryMgr() ? res->getMemoryMgr() : getDefaultResourceMemMgr();
  mgr->useRes(res);
}

void Resource::useAndUnuseLater(Resource* res) {
  if (!res) return;
  useResource(res);
  // The manager is set by now: the default manager's useRes stores itself in a resource that came
  // without one.
  res->getMemoryMgr()->unuseLater(res);
}

void Resource::loadResource(Resource* res) {
  if (!res) return;
  // Set by hand, since the default manager's loadRes asserts that it already owns the resource,
  // while its useRes takes ownership itself.
  if (!res->getMemoryMgr()) res->setMemoryMgr(getDefaultResourceMemMgr());
  res->getMemoryMgr()->loadRes(res);
}

void Resource::unuse(Resource* res) {
  if (!res) return;
  VESK_ASSERT_TEXT(res->getMemoryMgr() != nullptr, "memMgr != NULL");
  res->getMemoryMgr()->unuseRes(res);
}

void Resource::release(Resource* res) {
  if (!res) return;
  VESK_ASSERT_TEXT(res->getMemoryMgr() != nullptr, "memMgr");
  res->getMemoryMgr()->releaseRes(res);
}

void Resource::releaseUnuse(Resource* res) {
  VESK_ASSERT_TEXT(res && res->getMemoryMgr() != nullptr, "memMgr != NULL");
  // Held in a local so that both calls reach the same manager. The release comes first because the
  // last unuse expects no load to be left: with one use and one load, releaseRes frees the data,
  // then unuseRes deletes the object.
  ResourceMemMgr* mgr = res->getMemoryMgr();
  mgr->releaseRes(res);
  mgr->unuseRes(res);
}

ResourceMemMgr* Resource::getDefaultResourceMemMgr() {
  if (!s_defaultMemMgr) {
    s_defaultMemMgr = new DefaultResourceMemMgr();
    // Before the application exists the manager still counts; its deferred
    // unuses then wait until the application registers it (its constructor does).
    if (ResourceMemMgrExecuter* executer = ResourceMemMgrExecuter::getInstance()) {
      executer->addResourceMemMgr(s_defaultMemMgr);
    }
  }
  return s_defaultMemMgr;
}

ResourceMemMgr* Resource::findDefaultResourceMemMgr() { return s_defaultMemMgr; }

}  // namespace Vesk
