/*
 * Checks the manager that counts uses and loads by resource pointer, and the static Resource
 * helpers that forward to a resource's manager. Uses decide when the object is deleted, loads
 * decide when load() and release() run, and the two counts are separate. Deferred unuses wait in a
 * queue that execute drains. The tests read the effects from a ResourceLog, which stays readable
 * after the resource itself is gone.
 */
#include <gtest/gtest.h>

#include "TrackedResource.h"
#include "framework/resources/DefaultResourceMemMgr.h"
#include "framework/resources/Resource.h"
#include "support/AssertCatcher.h"

using Vesk::DefaultResourceMemMgr;
using Vesk::Resource;

TEST(DefaultResourceMemMgrTest, objectLivesUntilLastUnuse) {
  DefaultResourceMemMgr mgr;
  ResourceLog log;
  auto* res = new TrackedResource(log);
  mgr.useRes(res);
  mgr.useRes(res);
  EXPECT_EQ(res->getMemoryMgr(), &mgr);
  mgr.unuseRes(res);
  // Two uses were counted, so the first unuse leaves one and the object stays.
  EXPECT_EQ(log.deletions, 0);
  mgr.unuseRes(res);
  EXPECT_EQ(log.deletions, 1);
  EXPECT_FALSE(mgr.hasRecord(res));
}

TEST(DefaultResourceMemMgrTest, loadAndReleaseRunOnFirstAndLastCount) {
  DefaultResourceMemMgr mgr;
  ResourceLog log;
  auto* res = new TrackedResource(log);
  mgr.useRes(res);
  mgr.loadRes(res);
  mgr.loadRes(res);
  EXPECT_EQ(log.loads, 1);
  mgr.releaseRes(res);
  EXPECT_EQ(log.releases, 0);
  mgr.releaseRes(res);
  EXPECT_EQ(log.releases, 1);
  // After the count has returned to 0 the next load is a first one again, so load() runs a second
  // time.
  mgr.loadRes(res);
  EXPECT_EQ(log.loads, 2);
  // Gives back the load and then the use, so both counts reach 0 and the object is deleted after
  // its release.
  Resource::releaseUnuse(res);
  EXPECT_EQ(log.releases, 2);
  EXPECT_EQ(log.deletions, 1);
}

TEST(DefaultResourceMemMgrTest, countViolationsStopTheProgram) {
  TestSupport::AssertCatcher catcher;
  DefaultResourceMemMgr mgr;
  DefaultResourceMemMgr other;
  ResourceLog log;
  auto* res = new TrackedResource(log);
  mgr.useRes(res);
  mgr.loadRes(res);
  // Unusing a loaded resource for the last time.
  EXPECT_THROW(mgr.unuseRes(res), TestSupport::AssertionFired);
  // Another manager may not count it.
  EXPECT_THROW(other.useRes(res), TestSupport::AssertionFired);
  mgr.releaseRes(res);
  // Releasing more than loaded.
  EXPECT_THROW(mgr.releaseRes(res), TestSupport::AssertionFired);
  EXPECT_EQ(log.deletions, 0);
  // The failed unuse already took the allocation count to 0: nobody owns it now.
  delete res;
}

TEST(DefaultResourceMemMgrTest, unuseOfUncountedResourceDoesNothing) {
  DefaultResourceMemMgr mgr;
  ResourceLog log;
  // This resource lives on the stack, so an unuse that deleted it at count 0 would be fatal. The
  // count must stay at 0 and not go below it.
  TrackedResource res(log);
  res.setMemoryMgr(&mgr);
  mgr.unuseRes(&res);
  EXPECT_EQ(log.deletions, 0);
  EXPECT_TRUE(mgr.hasRecord(&res));
  EXPECT_EQ(mgr.getAllocation(&res).nbAlloc, 0);
}

TEST(DefaultResourceMemMgrTest, deferredUnuseHappensAtNextExecuteUnlessUsedAgain) {
  DefaultResourceMemMgr mgr;
  ResourceLog keptLog;
  ResourceLog droppedLog;
  auto* kept = new TrackedResource(keptLog);
  auto* dropped = new TrackedResource(droppedLog);
  mgr.useRes(kept);
  mgr.useRes(dropped);

  mgr.unuseLater(kept);
  // Used again in the same frame: counted before the queue drains, so it survives.
  mgr.useRes(kept);
  EXPECT_EQ(keptLog.deletions, 0);
  // One use, one deferred unuse and one more use come to 1, already before any execute.
  EXPECT_EQ(mgr.getAllocation(kept).nbAlloc, 1);

  mgr.unuseLater(dropped);
  EXPECT_EQ(droppedLog.deletions, 0);
  EXPECT_EQ(mgr.execute(16), -1);
  EXPECT_EQ(droppedLog.deletions, 1);
  EXPECT_EQ(mgr.getDeferredCount(), 0u);
  // If an unuse of kept were still pending, the count would be off here; this single unuse is the
  // last one.
  mgr.unuseRes(kept);
  EXPECT_EQ(keptLog.deletions, 1);
}

TEST(DefaultResourceMemMgrTest, releaseAllThenReloadAllTouchOnlyLoadedResources) {
  DefaultResourceMemMgr mgr;
  ResourceLog loadedLog;
  ResourceLog idleLog;
  auto* loaded = new TrackedResource(loadedLog);
  auto* idle = new TrackedResource(idleLog);
  mgr.useRes(loaded);
  mgr.useRes(idle);
  mgr.loadRes(loaded);
  mgr.releaseAll();
  mgr.reloadAll();
  EXPECT_EQ(loadedLog.releases, 1);
  EXPECT_EQ(loadedLog.loads, 2);
  // The idle resource is used but was never loaded, so neither call may touch it.
  EXPECT_EQ(idleLog.loads + idleLog.releases, 0);
  EXPECT_EQ(mgr.getAllocation(loaded).nbLoad, 1);
  EXPECT_EQ(mgr.getAllocation(loaded).nbAlloc, 1);
  Resource::releaseUnuse(loaded);
  Resource::unuse(idle);
}

TEST(ResourceTest, helpersIgnoreNullAndUnmanagedResources) {
  ResourceLog log;
  TrackedResource res(log);
  // The IfManaged helpers do nothing for a resource without a manager, whereas releaseUnuse below
  // asserts on it.
  Resource::useIfManaged(&res);
  Resource::loadIfManaged(&res);
  Resource::releaseIfManaged(&res);
  Resource::unuseIfManaged(&res);
  Resource::useIfManaged(nullptr);
  Resource::useResource(nullptr);
  Resource::loadResource(nullptr);
  Resource::unuse(nullptr);
  Resource::release(nullptr);
  EXPECT_EQ(res.getMemoryMgr(), nullptr);
  EXPECT_EQ(log.loads + log.releases + log.deletions, 0);

  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(Resource::releaseUnuse(&res), TestSupport::AssertionFired);
}

TEST(ResourceTest, unmanagedResourceGoesToTheDefaultManager) {
  ResourceLog log;
  auto* res = new TrackedResource(log);
  // Loading comes before any use here: the call hands the resource to the default manager, which
  // accepts a load on a resource with no uses yet.
  Resource::loadResource(res);
  EXPECT_EQ(res->getMemoryMgr(), Resource::getDefaultResourceMemMgr());
  EXPECT_EQ(log.loads, 1);
  Resource::useResource(res);
  Resource::release(res);
  EXPECT_EQ(log.releases, 1);

  // Alive until the default manager's next execute.
  Resource::useAndUnuseLater(res);
  // Of the two uses one is given back now, and the other is held by the queue until execute.
  Resource::unuse(res);
  EXPECT_EQ(log.deletions, 0);
  // The default manager outlives this test, so its queue has to be drained while log still exists.
  Resource::getDefaultResourceMemMgr()->execute(16);
  EXPECT_EQ(log.deletions, 1);
}

TEST(ResourceTest, baseNameHoldsTheAddress) {
  ResourceLog log;
  TrackedResource res(log);
  // The prefix takes 9 characters and a 64-bit address with 0x at most 18, so 48 leaves ample
  // room.
  char expected[48];
  std::snprintf(expected, sizeof expected, "Resource %p", static_cast<const void*>(&res));
  EXPECT_EQ(res.getResourceName(), expected);
}
