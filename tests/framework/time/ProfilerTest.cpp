/*
 * Checks that scopes add their elapsed time to profilers kept by name in a manager, using a clock
 * the tests move by hand. Neither clock nor manager is passed to a scope, so both must be alive
 * before it opens.
 */
#include <gtest/gtest.h>

#include "framework/time/Profiler.h"
#include "framework/time/TimeMgr.h"

namespace {

class ManualTimeMgr final : public Vesk::TimeMgr {
 public:
  int64_t getTimeMs() override { return us / 1000; }
  int64_t getTimeUs() override { return us; }
  int64_t us = 1000;
};

}  // namespace

TEST(ProfilerTest, firstScopeCreatesAndStartsTheProfilerAndLaterScopesReuseIt) {
  ManualTimeMgr time;
  Vesk::ProfilersMgr mgr;
  {
    Vesk::ProfilerScope scope("load");
    time.us += 40;
  }
  Vesk::Profiler* profiler = mgr.find("load");
  ASSERT_NE(profiler, nullptr);
  EXPECT_EQ(profiler->getStartTimeUs(), 1000);
  {
    Vesk::ProfilerScope scope("load");
    time.us += 2;
  }
  EXPECT_EQ(mgr.find("load"), profiler);
  // 40 from the first scope and 2 from the second; the start time stays that of the first.
  EXPECT_EQ(profiler->getTotalTimeUs(), 42);
}

TEST(ProfilerTest, nestedScopesAccumulateIndependently) {
  ManualTimeMgr time;
  Vesk::ProfilersMgr mgr;
  {
    Vesk::ProfilerScope outer("outer");
    time.us += 5;
    {
      Vesk::ProfilerScope inner("inner");
      time.us += 7;
    }
    time.us += 1;
  }
  // The outer total includes the inner scope: 5 + 7 + 1.
  EXPECT_EQ(mgr.find("outer")->getTotalTimeUs(), 13);
  EXPECT_EQ(mgr.find("inner")->getTotalTimeUs(), 7);
}

TEST(ProfilerTest, restartWhileScopeIsOpenDropsTheTimeBefore) {
  ManualTimeMgr time;
  Vesk::ProfilersMgr mgr;
  {
    Vesk::ProfilerScope scope("frame");
    time.us += 100;
    mgr.find("frame")->start();
    time.us += 3;
  }
  EXPECT_EQ(mgr.find("frame")->getTotalTimeUs(), 3);
}

TEST(ProfilersMgrTest, executeCountsFramesAndHonoursARestartRequest) {
  ManualTimeMgr time;
  Vesk::ProfilersMgr mgr;
  mgr.start();
  {
    Vesk::ProfilerScope scope("a");
    time.us += 10;
  }
  mgr.execute(16);
  time.us += 500;
  mgr.execute(16);
  EXPECT_EQ(mgr.getFrameCount(), 2);
  EXPECT_EQ(mgr.find("a")->getFrameCount(), 2);
  EXPECT_EQ(mgr.getTimeSinceStartUs(), 510);
  // The request takes effect in the next execute, which resets the counts instead of adding a
  // frame. The profiler itself remains and can still be found.
  mgr.requestRestart();
  mgr.execute(16);
  EXPECT_EQ(mgr.getFrameCount(), 0);
  EXPECT_EQ(mgr.find("a")->getTotalTimeUs(), 0);
  EXPECT_EQ(mgr.find("a")->getFrameCount(), 0);
}

TEST(ProfilersMgrTest, scopesWithoutManagerDoNothing) {
  ASSERT_EQ(Vesk::ProfilersMgr::getInstance(), nullptr);
  // Its destructor runs after SUCCEED, so closing the scope must also cope with having no manager.
  Vesk::ProfilerScope scope("orphan");
  SUCCEED();
}
