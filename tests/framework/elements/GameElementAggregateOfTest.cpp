/*
 * Checks a typed container that runs its children in order or in reverse, loads and releases them
 * with itself, and can queue additions and removals until an execute. In the tests with a resource
 * manager the test uses each child once itself, so the container's own use shows as a count of 2.
 * The container lives in an inner block, so its destructor has run before the final counts are
 * read; the test then gives back its own use.
 */
#include <gtest/gtest.h>

#include "RecordingElement.h"
#include "framework/elements/GameElementAggregateOf.h"
#include "framework/resources/DefaultResourceMemMgr.h"

using Container = Vesk::GameElementAggregateOf<RecordingElement>;

TEST(GameElementAggregateOfTest, executesForwardAndBackward) {
  std::vector<std::string> journal;
  RecordingElement a("a", &journal, 4), b("b", &journal, 7);
  Container container(false);
  container.add(&a);
  container.add(&b);
  EXPECT_EQ(container.execute(16), 4);
  // Going backward, b runs first and its 7 wins, while a still runs: the first answer is picked,
  // but the pass is not cut short.
  EXPECT_EQ(container.executeBackward(16), 7);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.execute", "b.execute", "b.execute", "a.execute"}));
  container.pause();
  EXPECT_EQ(container.execute(16), -1);
}

TEST(GameElementAggregateOfTest, releaseKeepsLoadedFlagSoLaterChildIsLoaded) {
  Vesk::DefaultResourceMemMgr mgr;
  auto* first = new RecordingElement("first");
  auto* later = new RecordingElement("later");
  mgr.useRes(first);
  mgr.useRes(later);
  {
    Container container(true);
    container.add(first);
    container.load();
    // release leaves the loaded flag set, so the child added next is loaded at once; it takes
    // leave to clear the flag.
    container.release();
    EXPECT_TRUE(container.isLoaded());
    container.add(later);
    EXPECT_EQ(later->loads, 1);
    container.remove(later);
    EXPECT_EQ(later->releases, 1);
    container.leave();
    EXPECT_FALSE(container.isLoaded());
  }
  EXPECT_EQ(mgr.getAllocation(first).nbAlloc, 1);
  EXPECT_EQ(mgr.getAllocation(later).nbAlloc, 1);
  mgr.unuseRes(first);
  mgr.unuseRes(later);
}

TEST(GameElementAggregateOfTest, pendingChangesApplyAfterExecuteWithOneCountEach) {
  Vesk::DefaultResourceMemMgr mgr;
  auto* stays = new RecordingElement("stays");
  auto* joins = new RecordingElement("joins");
  mgr.useRes(stays);
  mgr.useRes(joins);
  {
    Container container(true);
    container.add(stays);
    container.load();
    container.addLater(joins);
    container.removeLater(stays);
    EXPECT_EQ(container.getChildren().size(), 1u);
    container.execute(16);
    ASSERT_EQ(container.getChildren().size(), 1u);
    EXPECT_EQ(container.getChildren()[0], joins);
    EXPECT_EQ(mgr.getAllocation(joins).nbAlloc, 2);
    EXPECT_EQ(mgr.getAllocation(joins).nbLoad, 1);
    EXPECT_EQ(mgr.getAllocation(stays).nbAlloc, 1);
    EXPECT_EQ(mgr.getAllocation(stays).nbLoad, 0);
  }
  // The container was still loaded when it went, so its destructor gave back the load as well as
  // the use.
  EXPECT_EQ(mgr.getAllocation(joins).nbAlloc, 1);
  EXPECT_EQ(mgr.getAllocation(joins).nbLoad, 0);
  mgr.unuseRes(stays);
  mgr.unuseRes(joins);
}

TEST(GameElementAggregateOfTest, queuedAdditionIsLoadedByTheStateItJoins) {
  struct Case {
    const char* name;
    bool loadedWhenQueued;
    bool loadedWhenAdded;
    // False destroys the container with the addition still queued, which must leave the test's
    // single use and no load.
    bool executes;
  };
  const Case cases[] = {
      {"loaded while it waited", false, true, true},
      {"left while it waited", true, false, true},
      {"loaded throughout", true, true, true},
      {"container gone before the addition", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::DefaultResourceMemMgr mgr;
    auto* joins = new RecordingElement("joins");
    mgr.useRes(joins);
    {
      Container container(true);
      if (c.loadedWhenQueued) container.load();
      container.addLater(joins);
      if (c.loadedWhenAdded && !c.loadedWhenQueued) container.load();
      if (!c.loadedWhenAdded && c.loadedWhenQueued) {
        // release alone would keep the loaded flag, and the child would then be loaded on joining.
        container.release();
        container.leave();
      }
      if (c.executes) {
        container.execute(16);
        EXPECT_EQ(mgr.getAllocation(joins).nbAlloc, 2);
        // What counts is the state when execute applies the queue: queued unloaded but loaded
        // since gives 1, queued loaded but left since gives 0.
        EXPECT_EQ(mgr.getAllocation(joins).nbLoad, c.loadedWhenAdded ? 1 : 0);
      }
    }
    EXPECT_EQ(mgr.getAllocation(joins).nbLoad, 0);
    EXPECT_EQ(mgr.getAllocation(joins).nbAlloc, 1);
    mgr.unuseRes(joins);
  }
}
