/*
 * Checks how an aggregate passes execute, paint, loading and the start and stop calls on to its
 * children, and how it combines their results and bounds. Built with false it leaves the
 * children's counts alone, so they can live on the stack; built with true it works through the
 * resource manager, and its children are heap objects that the test uses once itself.
 */
#include <gtest/gtest.h>

#include "RecordingElement.h"
#include "framework/elements/GameElementAggregate.h"
#include "framework/resources/DefaultResourceMemMgr.h"
#include "support/AssertCatcher.h"

using Vesk::GameElementAggregate;

TEST(GameElementAggregateTest, firstNonNegativeChildResultWinsAndEveryChildRuns) {
  RecordingElement a("a", nullptr, -1), b("b", nullptr, 3), c("c", nullptr, 5);
  GameElementAggregate aggregate(false);
  aggregate.addElement(&a);
  aggregate.addElement(&b);
  aggregate.addElement(&c);
  // -1 means no result and is passed over, so b's 3 beats the later 5; c still runs.
  EXPECT_EQ(aggregate.execute(16), 3);
  EXPECT_EQ(c.executions, 1);
}

TEST(GameElementAggregateTest, inactiveRunsNothingAndInvisiblePaintsNothing) {
  RecordingElement a("a", nullptr, 2);
  GameElementAggregate aggregate(false);
  aggregate.addElement(&a);
  aggregate.pause();
  aggregate.setVisible(false);
  EXPECT_EQ(aggregate.execute(16), -1);
  aggregate.paint(nullptr);
  EXPECT_EQ(a.executions + a.paints, 0);

  GameElementAggregate empty(false);
  EXPECT_EQ(empty.execute(16), -1);
}

TEST(GameElementAggregateTest, managingAggregateCountsItsChildren) {
  Vesk::DefaultResourceMemMgr mgr;
  auto* early = new RecordingElement("early");
  auto* late = new RecordingElement("late");
  mgr.useRes(early);
  mgr.useRes(late);
  {
    GameElementAggregate aggregate(true);
    // Not loaded yet: only used.
    aggregate.addElement(early);
    EXPECT_EQ(mgr.getAllocation(early).nbAlloc, 2);
    EXPECT_EQ(early->loads, 0);
    aggregate.load();
    EXPECT_EQ(early->loads, 1);
    // Loaded: a new child is loaded at once.
    aggregate.addElementFirst(late);
    EXPECT_EQ(late->loads, 1);
    EXPECT_EQ(aggregate.indexOf(late), 0);

    // Not a child: every count stays.
    RecordingElement stranger("stranger");
    aggregate.removeElement(&stranger);
    EXPECT_EQ(aggregate.getElementCount(), 2);
    EXPECT_EQ(mgr.getAllocation(late).nbLoad, 1);

    aggregate.removeElement(late);
    EXPECT_EQ(late->releases, 1);
    // Removal gives back the load and the aggregate's use, 2 down to 1, which leaves the test's
    // own.
    EXPECT_EQ(mgr.getAllocation(late).nbAlloc, 1);
    aggregate.release();
    EXPECT_EQ(early->releases, 1);
  }
  // The aggregate's destruction gave its count back.
  EXPECT_EQ(mgr.getAllocation(early).nbAlloc, 1);
  mgr.unuseRes(early);
  mgr.unuseRes(late);
}

TEST(GameElementAggregateTest, boundsAlwaysHoldTheOrigin) {
  RecordingElement a("a");
  a.bounds = Vesk::AARectangle(10, 10, 20, 20);
  GameElementAggregate aggregate(false);
  Vesk::AARectangle none = aggregate.getBoundingAARect();
  EXPECT_EQ(none.x1, 0.0f);
  aggregate.addElement(&a);
  Vesk::AARectangle r = aggregate.getBoundingAARect();
  // The box behaves as if it started as a point at the origin and grew over the children, so a
  // child from 10 to 20 gives 0 to 20.
  EXPECT_EQ(r.x0, 0.0f);
  EXPECT_EQ(r.y0, 0.0f);
  EXPECT_EQ(r.x1, 20.0f);
  EXPECT_EQ(r.y1, 20.0f);

  TestSupport::AssertCatcher catcher;
  Vesk::GameElement plain;
  aggregate.addElement(&plain);
  // A plain GameElement has no bounds to give; the catcher turns the assertion into an exception
  // that the test can expect.
  EXPECT_THROW(aggregate.getBoundingAARect(), TestSupport::AssertionFired);
}

TEST(GameElementAggregateTest, lifeCycleReachesEveryChild) {
  std::vector<std::string> journal;
  RecordingElement a("a", &journal), b("b", &journal);
  GameElementAggregate aggregate(false);
  aggregate.addElement(&a);
  aggregate.addElement(&b);
  aggregate.enter();
  EXPECT_TRUE(aggregate.isLoaded());
  aggregate.stop();
  EXPECT_FALSE(a.isActive());
  EXPECT_FALSE(aggregate.isVisible());
  aggregate.start();
  EXPECT_TRUE(b.isVisible());
  aggregate.leave();
  EXPECT_FALSE(aggregate.isLoaded());
  // These four entries show that enter loads and leave releases, while stop and start change the
  // active and visible flags without loading or releasing.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.load", "b.load", "a.release", "b.release"}));
}
