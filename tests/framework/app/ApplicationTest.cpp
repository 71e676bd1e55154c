#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "AppFixtures.h"
#include "framework/app/Application.h"
#include "framework/app/ViewRandom.h"
#include "framework/resources/DefaultResourceMemMgr.h"
#include "support/AssertCatcher.h"

namespace {

TEST(ApplicationTest, initStartsManagersInOrderAndTerminateLeavesTheState) {
  AppHarness h;
  h.app.init();
  EXPECT_EQ(h.take(), (Journal{"input.init", "files.init"}));
  EXPECT_EQ(h.app.getLastResult(), -1);
  h.attachGraphic();
  h.tick();
  h.take();
  h.app.terminate();
  // No "A.deleted" here: terminate stops and releases the state but leaves the object alive.
  EXPECT_EQ(h.take(), (Journal{"A.stop", "A.release", "input.terminate", "files.terminate"}));
}

// The views draw from the application's own generator, which init starts again from the fixed
// seed (never the clock): every run of the application shows the same views.
TEST(ApplicationTest, theViewsDrawFromTheApplicationsGeneratorThatInitSeedsTheSameEveryRun) {
  // A default-constructed generator holds the same fixed seed, so its first two draws are the
  // reference for both runs.
  Vesk::ViewRandom expected;
  const std::int32_t first = expected.nextInt();
  const std::int32_t second = expected.nextInt();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    AppHarness h;
    EXPECT_EQ(&Vesk::viewRandom(), &h.app.getViewRandom());
    // Moves the generator off its starting point, so the next check passes only if init really
    // seeds it again.
    Vesk::viewRandom().nextInt();
    h.app.init();
    EXPECT_EQ(Vesk::viewRandom().nextInt(), first);
    // The first number came through the global accessor and the second comes through the
    // application, which shows that both advance one shared sequence.
    EXPECT_EQ(h.app.getViewRandom().nextInt(), second);
    EXPECT_GE(first, 0);
    // nextUnit is one nextInt draw divided by 2^31, so two generators with equal seeds must agree.
    EXPECT_FLOAT_EQ(Vesk::ViewRandom(5u).nextUnit(),
                    static_cast<float>(Vesk::ViewRandom(5u).nextInt()) / 2147483648.0f);
  }
}

TEST(ApplicationTest, firstTickPaintsTheFirstStateBeforeExecutingIt) {
  AppHarness h;
  h.attachGraphic();
  h.take();
  h.tick();
  EXPECT_EQ(h.app.getStateId(), 1);
  // The number after "viewport" is the rectangle's y: 0 is the whole pixel surface, set before
  // prepare, and 128 the letterboxed area, set before painting. This entering frame has no execute
  // and no input update.
  EXPECT_EQ(h.take(true), (Journal{"A.load", "A.start", "viewport 0", "A.prepare", "viewport 128",
                                   "graphic.paint", "A.paint", "audio.update"}));
  EXPECT_EQ(h.app.getPhase(), 1);
  h.tick();
  EXPECT_EQ(h.take(true), (Journal{"viewport 0", "A.prepare", "viewport 128", "A.execute", "graphic.paint",
                                   "A.paint", "input.update", "audio.update"}));
}

// The raw step keeps the measured clock difference, even a negative one, while the step and the
// total time use the clamped value. With limits 16 and 100, an advance of -30 gives raw -30 and
// step 16, and 5000 gives step 100.
TEST(ApplicationTest, stepIsClampedToTheMaximumThenTheMinimum) {
  struct Case {
    const char* name;
    int32_t minimum, maximum;
    int64_t advance;
    int64_t expected;
  };
  const Case cases[] = {
      {"same millisecond, game clamp", 16, 100, 0, 16},  {"long stall, game clamp", 16, 100, 5000, 100},
      {"clock went back, game clamp", 16, 100, -30, 16}, {"ordinary frame, game clamp", 16, 100, 33, 33},
      {"same millisecond, base clamp", 1, 80, 0, 1},     {"long stall, base clamp", 1, 80, 5000, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness h;
    h.app.setStepClamp(c.minimum, c.maximum);
    // The first frame has no earlier reading to subtract and reports a raw step of 1, so the total
    // is sampled after it to measure the second frame alone.
    h.tick(0);
    EXPECT_EQ(h.app.getRawStep(), 1);
    const int64_t totalBefore = h.app.getTotalTime();
    h.tick(c.advance);
    EXPECT_EQ(h.app.getRawStep(), c.advance);
    EXPECT_EQ(h.app.getStep(), c.expected);
    EXPECT_EQ(h.app.getTotalTime() - totalBefore, c.expected);
  }
}

TEST(ApplicationTest, stateResultSwitchesAtOnceWithoutTransition) {
  AppHarness h({0});
  h.attachGraphic();
  h.tick();
  h.take();
  h.tick();
  // A's result 0 is B's id. The frame still paints A before switching, and A is deleted before B
  // is loaded, so the two never coexist.
  EXPECT_EQ(h.take(), (Journal{"A.execute", "graphic.paint", "A.paint", "A.stop", "A.release", "A.deleted",
                               "B.load", "B.start"}));
  EXPECT_EQ(h.app.getStateId(), 0);
  EXPECT_EQ(h.app.getPreviousStateId(), 1);
  EXPECT_EQ(h.app.getPhase(), 0);
  // The new state is painted, not executed, in the following frame.
  h.tick();
  EXPECT_EQ(h.take(), (Journal{"graphic.paint", "B.paint"}));
  h.tick();
  EXPECT_EQ(h.take(), (Journal{"B.execute", "graphic.paint", "B.paint"}));
}

TEST(ApplicationTest, transitionOutRunsAloneThenSwitchesInTheFrameItFinishes) {
  AppHarness h({0});
  // A countdown of 2 is set when the element starts at the end of the second tick; the third and
  // fourth ticks use it up and the fifth finds it finished.
  CountdownTransition out("out", h.journal, 2);
  h.app.setTransitionOutElement(&out);
  h.attachGraphic();
  h.take();
  h.tick();
  h.tick();
  // The result 0 does not switch yet: it starts the element, and A stays loaded in phase 2 so that
  // it can still be painted.
  EXPECT_EQ(h.take(), (Journal{"A.load", "A.start", "graphic.paint", "A.paint", "A.execute", "graphic.paint",
                               "A.paint", "out.start"}));
  EXPECT_EQ(h.app.getPhase(), 2);
  h.tick();
  h.tick();
  // The old state is not executed while the element runs; it paints through it.
  EXPECT_EQ(h.take(), (Journal{"out.execute", "graphic.paint", "out.paint", "A.paint", "out.execute",
                               "graphic.paint", "out.paint", "A.paint"}));
  h.tick();
  // Finished: switch, then the entering phase of the new state in the same frame.
  EXPECT_EQ(h.take(),
            (Journal{"A.stop", "A.release", "A.deleted", "B.load", "B.start", "graphic.paint", "B.paint"}));
  EXPECT_EQ(h.app.getStateId(), 0);
  EXPECT_EQ(h.app.getPhase(), 1);
}

TEST(ApplicationTest, transitionInPlaysBeforeTheNewStateRuns) {
  AppHarness h({0});
  CountdownTransition in("in", h.journal, 2);
  h.app.setTransitionInElement(&in);
  h.attachGraphic();
  h.tick();
  h.take();
  // Entering: the transition runs over the state until it is finished.
  EXPECT_EQ(h.app.getPhase(), 0);
  h.tick();
  // "A.paint" comes from the element painting its target, not from a second paint by the
  // application. A is not executed in this frame.
  EXPECT_EQ(h.take(), (Journal{"in.execute with target", "graphic.paint", "in.paint", "A.paint"}));
  EXPECT_EQ(h.app.getPhase(), 1);
  h.tick();
  EXPECT_EQ(h.take(), (Journal{"A.execute", "graphic.paint", "A.paint", "A.stop", "A.release", "A.deleted",
                               "B.load", "B.start", "in.start"}));
  // The switch hands B to the element as its target and starts it again, so it must not keep
  // pointing at the deleted A.
  EXPECT_EQ(in.target, h.app.getCurrentState());
}

TEST(ApplicationTest, unfinishedOverlayReplacesTheState) {
  AppHarness h({0});
  CountdownTransition overlay("overlay", h.journal, 1);
  // Started by hand, because a countdown that was never started has nothing left and would count
  // as finished at once.
  overlay.start();
  h.app.setOverlayElement(&overlay);
  h.attachGraphic();
  h.tick();
  h.take();
  h.tick();
  // The state is neither executed nor painted directly; the frame's result is -1.
  EXPECT_EQ(h.take(), (Journal{"overlay.execute", "graphic.paint", "overlay.paint"}));
  EXPECT_EQ(h.app.getLastResult(), -1);
  h.tick();
  // Finished: the state runs again but the overlay still paints.
  EXPECT_EQ(h.take(), (Journal{"A.execute", "graphic.paint", "overlay.paint", "A.stop", "A.release",
                               "A.deleted", "B.load", "B.start"}));
  EXPECT_EQ(overlay.target, h.app.getCurrentState());
}

TEST(ApplicationTest, withoutGraphicTheStatePaintsItselfAndViewportsAreSkipped) {
  AppHarness h;
  h.tick();
  h.tick();
  // The entering frame prepares the state but does not paint it; the second frame calls the
  // state's paint directly, with no "graphic.paint" around it.
  EXPECT_EQ(h.take(true), (Journal{"A.load", "A.start", "A.prepare", "audio.update", "A.prepare", "A.execute",
                                   "A.paint", "input.update", "audio.update"}));
}

TEST(ApplicationTest, memoryManagersRunEveryFrameInRegistrationOrder) {
  struct CountingMgr final : Vesk::AbstractResourceMemMgr {
    void useRes(Vesk::Resource*) override {}
    void unuseRes(Vesk::Resource*) override {}
    void loadRes(Vesk::Resource*) override {}
    void releaseRes(Vesk::Resource*) override {}
    void releaseAll() override {}
    void reloadAll() override {}
    // Counts the pass, then leaves the result to the base class.
    int execute(int64_t step) override {
      ++runs;
      return AbstractResourceMemMgr::execute(step);
    }
    int runs = 0;
  };
  AppHarness h;
  CountingMgr once, twice, never;
  h.app.addResourceMemMgr(&twice);
  h.app.addResourceMemMgr(&once);
  // A repeated registration is kept as a second entry, so this manager runs twice per pass.
  h.app.addResourceMemMgr(&twice);
  // Removing a manager that was never added must leave the list as it is.
  h.app.removeResourceMemMgr(&never);
  h.tick();
  h.tick();
  // The first two ticks together make one pass over the three entries: once runs 1 time, twice
  // runs 2 times.
  EXPECT_EQ(once.runs, 1);
  EXPECT_EQ(twice.runs, 2);
  // Removes a single entry, so the next tick still runs this manager once and brings it from 2 to
  // 3; the second removal ends its runs.
  h.app.removeResourceMemMgr(&twice);
  h.tick();
  EXPECT_EQ(twice.runs, 3);
  h.app.removeResourceMemMgr(&twice);
  h.tick();
  EXPECT_EQ(twice.runs, 3);
  EXPECT_EQ(once.runs, 3);
}

TEST(ApplicationTest, profilerScopesCoverEachFrame) {
  AppHarness h;
  h.attachGraphic();
  for (int i = 0; i < 3; ++i) h.tick();
  Vesk::ProfilersMgr& profilers = h.app.getProfilers();
  Vesk::Profiler* all = profilers.find("Application::ALL");
  Vesk::Profiler* execute = profilers.find("Application::execute");
  Vesk::Profiler* draw = profilers.find("Application::draw");
  ASSERT_NE(all, nullptr);
  ASSERT_NE(execute, nullptr);
  ASSERT_NE(draw, nullptr);
  // The fake clock adds 10 microseconds per reading, so a scope that was opened and closed cannot
  // measure zero.
  EXPECT_GT(execute->getTotalTimeUs(), 0);
  EXPECT_GT(draw->getTotalTimeUs(), 0);
  // The execute and draw scopes do not overlap and lie inside the whole-frame scope, so their sum
  // cannot exceed it.
  EXPECT_GE(all->getTotalTimeUs(), execute->getTotalTimeUs() + draw->getTotalTimeUs());
  EXPECT_EQ(profilers.getFrameCount(), 3);
  EXPECT_EQ(all->getOpenScopeCount(), 0u);
}

TEST(ApplicationTest, loggersRunLastInEveryFrame) {
  struct JournalLogger final : Vesk::Logger {
    explicit JournalLogger(Journal& journal) : journal(journal) {}
    int32_t execute(int64_t) override {
      journal.push_back("logger.execute");
      return -1;
    }
    Journal& journal;
  };
  AppHarness h;
  JournalLogger logger(h.journal);
  h.app.getLoggers().add(&logger);
  h.tick();
  h.tick();
  // Bookkeeping is kept because the entry expected just before the logger is the audio update.
  const Journal frames = h.take(true);
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "logger.execute"), 2);
  EXPECT_EQ(frames.back(), "logger.execute");
  EXPECT_EQ(frames[frames.size() - 2], "audio.update");
  // The logger is declared after the harness and so is destroyed first; removing it keeps the
  // application from holding a dangling pointer.
  h.app.getLoggers().remove(&logger);
}

TEST(ApplicationTest, pauseAndResumeReachStateAndAudioInOrder) {
  AppHarness h;
  h.tick();
  h.take();
  h.app.pause();
  h.app.resume();
  // Resuming mirrors pausing: the state pauses before the audio, and the audio is back before the
  // state resumes.
  EXPECT_EQ(h.take(), (Journal{"A.pause", "audio.pause", "audio.resume", "A.resume"}));
}

TEST(ApplicationTest, replacingTheGraphicDetachesTheOldOne) {
  AppHarness h;
  h.attachGraphic();
  // Passes the same address again, and the old graphic is still detached before the new attach.
  // Setting null only detaches.
  h.attachGraphic();
  h.app.setGraphic(nullptr);
  EXPECT_EQ(h.take(), (Journal{"graphic.attach", "graphic.detach", "graphic.attach", "graphic.detach"}));
  EXPECT_EQ(h.app.getGraphic(), nullptr);
}

TEST(ApplicationTest, unknownStateIdStopsTheProgram) {
  TestSupport::AssertCatcher catcher;
  // No factory is registered for id 7. The first tick merely enters A; the second executes it,
  // gets 7 and fails while switching.
  AppHarness h({7});
  h.tick();
  EXPECT_THROW(h.tick(), TestSupport::AssertionFired);
}

TEST(ApplicationTest, overriddenFactoryMakesTheStates) {
  struct TwoStateApp final : Vesk::Application {
    std::unique_ptr<Vesk::GameState> createGameState(int16_t id) override {
      ++created;
      return id == 1 ? std::make_unique<Vesk::GameState>() : nullptr;
    }
    int created = 0;
  };
  Journal journal;
  // Nothing passes the clock to the application; constructing it is enough, as in the harness.
  FakeTimeMgr time;
  RecordingServices services(journal);
  TwoStateApp app;
  app.setServices(services);
  app.setFirstStateId(1);
  app.tick();
  EXPECT_EQ(app.created, 1);
  ASSERT_NE(app.getCurrentState(), nullptr);
  // Being active shows that the state from the override was also started, not just created.
  EXPECT_TRUE(app.getCurrentState()->isActive());
}

TEST(ApplicationTest, defaultMemoryManagerRunsThroughTheApplication) {
  AppHarness h;
  Vesk::ResourceMemMgr* mgr = Vesk::Resource::getDefaultResourceMemMgr();
  auto* state = new Vesk::GameState();
  Vesk::Resource::useAndUnuseLater(state);
  // The cast is unchecked and relies on the default manager being this type. Use followed by a
  // deferred unuse leaves one allocation on record until the ticks process it.
  EXPECT_EQ(static_cast<Vesk::DefaultResourceMemMgr*>(mgr)->getAllocation(state).nbAlloc, 1);
  h.tick();
  h.tick();
  // The state may be gone by now, so its pointer serves only as a lookup key and is not
  // dereferenced here.
  EXPECT_FALSE(static_cast<Vesk::DefaultResourceMemMgr*>(mgr)->hasRecord(state));
}

}  // namespace
