// View manager, actor placement and behaviours, and the element effects.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "framework/resources/DefaultResourceMemMgr.h"
#include "framework/ui/Actor.h"
#include "framework/ui/DampedShakeFX.h"
#include "framework/ui/FixedFX.h"
#include "framework/ui/PulseFX.h"
#include "framework/ui/TransitionSlider.h"
#include "framework/ui/ViewMgr.h"
#include "support/AssertCatcher.h"

using namespace Vesk;
using UiTest::Probe;
using UiTest::RecordingGraphic;

namespace {

// Exercises the view manager, the actor and the element effects by stepping them and comparing
// journals, resource counts and recorded drawing calls. A view manager runs its view directly,
// through an effect or through a transition, and the callback here collects the views it reports
// when a transition finishes. An actor runs behaviours held in numbered entries. Effects wrap a
// target and tell by the result of execute whether they go on: -1 while running, 0 once ended.
// Journals are declared before the probes because each probe keeps a reference to its journal.
struct Callback final : ViewTransitionCallBack {
  void onViewTransitionFinished(GameElement* view) override { views.push_back(view); }
  std::vector<GameElement*> views;
};

/// Counts of a resource in the default memory manager.
DefaultResourceMemMgr::Allocation countsOf(const Resource* res) {
  // The cast is unchecked, so this holds only while the default manager really is a
  // DefaultResourceMemMgr.
  return static_cast<DefaultResourceMemMgr*>(Resource::getDefaultResourceMemMgr())->getAllocation(res);
}

}  // namespace

// ---- view manager ----------------------------------------------------------------------

TEST(ViewMgrTest, changeViewWithoutTransitionStopsTheOldViewBeforeStartingTheNew) {
  std::vector<std::string> journal;
  Probe a("A", journal), b("B", journal);
  ViewMgr mgr;
  mgr.changeView(&a);
  // Removes what starting A wrote, leaving just the exchange of the two views to compare.
  journal.clear();
  mgr.changeView(&b);
  EXPECT_EQ(journal, (std::vector<std::string>{"A.stop", "B.start"}));
  EXPECT_EQ(mgr.getView(), &b);
  EXPECT_FALSE(mgr.isInTransition());
}

TEST(ViewMgrTest, withATransitionTheOldViewStaysCurrentUntilItFinishes) {
  UiTest::UiWorld world;
  std::vector<std::string> journal;
  Probe a("A", journal), b("B", journal);
  TransitionSlider slider(100, 0.0f);
  Callback callback;
  ViewMgr mgr;
  mgr.setView(&a);
  mgr.setTransition(&slider);
  mgr.setTransitionCallBack(&callback);
  mgr.changeView(&b);
  EXPECT_TRUE(mgr.isInTransition());
  EXPECT_EQ(mgr.getTransitionTarget(), &b);
  int frames = 0;
  // Four frames of 32 px make 128 and pass the 100 px, and ten frames of 16 ms are the first to
  // pass the 150 ms shake. The limit of 100 frames ends the loop if the switch never comes.
  while (mgr.getView() == &a && frames < 100) {
    mgr.execute(16);
    ++frames;
  }
  EXPECT_EQ(mgr.getView(), &b);
  EXPECT_EQ(callback.views, (std::vector<GameElement*>{&b}));
  EXPECT_FALSE(mgr.isInTransition());
  // 100 px at 2 px/ms: 4 frames of 32 px, then the 150 ms shake.
  EXPECT_EQ(frames, 4 + 10);
}

TEST(ViewMgrTest, effectThatEndsIsDroppedAndTheViewRunsDirectlyFromTheNextFrame) {
  std::vector<std::string> journal;
  Probe view("V", journal);
  // The shake lasts 20 ms: the first 16 ms frame leaves it running, and the second reaches 32 ms,
  // ends it and makes the manager drop it within the same execute.
  DampedShakeFX shake(1, 20, 10);
  ViewMgr mgr;
  mgr.setView(&view);
  mgr.setEffect(&shake);
  mgr.execute(16);
  EXPECT_EQ(mgr.getEffect(), &shake);
  mgr.execute(16);
  EXPECT_EQ(mgr.getEffect(), nullptr);
  journal.clear();
  mgr.execute(16);
  EXPECT_EQ(journal, (std::vector<std::string>{"V.execute 16"}));
}

TEST(ViewMgrTest, timeScaleTruncatesTheViewStepButNotTheTransitionStep) {
  std::vector<std::string> journal;
  Probe view("V", journal);
  ViewMgr mgr;
  mgr.setView(&view);
  mgr.setTimeScale(0.5f);
  mgr.execute(15);
  // Half of 15 is 7.5, and the fraction is cut off, not rounded.
  EXPECT_EQ(journal.back(), "V.execute 7");
  // Starting the manager puts the time scale back to 1, so a slowed clock does not survive a
  // restart.
  mgr.start();
  EXPECT_EQ(mgr.getTimeScale(), 1.0f);
}

TEST(ViewMgrTest, setViewMovesCountsAndLoadsOnlyWhileLoaded) {
  std::vector<std::string> journal;
  // These probes live on the heap because the counts decide their lifetime: the test holds one
  // count on each and gives it back at the end, which deletes them.
  auto* a = new Probe("A", journal);
  auto* b = new Probe("B", journal);
  Resource::useResource(a);
  Resource::useResource(b);
  {
    ViewMgr mgr;
    mgr.setView(a);
    // One count is the test's and one the manager's. Setting a view on a manager that is not
    // loaded adds no load.
    EXPECT_EQ(countsOf(a).nbAlloc, 2);
    EXPECT_EQ(countsOf(a).nbLoad, 0);
    mgr.load();
    EXPECT_EQ(countsOf(a).nbLoad, 1);
    // While the manager is loaded, the exchange must move both the count and the load from A to B;
    // a load left on A would never be paired with a release.
    mgr.setView(b);
    EXPECT_EQ(countsOf(a).nbAlloc, 1);
    EXPECT_EQ(countsOf(a).nbLoad, 0);
    EXPECT_EQ(countsOf(b).nbAlloc, 2);
    EXPECT_EQ(countsOf(b).nbLoad, 1);
    mgr.release();
  }
  // The manager is gone by now and has given back its count, so only the test's own remains.
  EXPECT_EQ(countsOf(b).nbAlloc, 1);
  Resource::unuse(a);
  Resource::unuse(b);
}

// ---- actor -----------------------------------------------------------------------------------

TEST(ActorTest, aFinishedBehaviourIsRemovedInTheSameFrameWithoutSkippingOthers) {
  std::vector<std::string> journal;
  Probe first("first", journal), second("second", journal), third("third", journal);
  Actor actor;
  actor.setBehaviour(0, &first);
  actor.setBehaviour(2, &third);
  actor.setBehaviour(1, &second);
  second.finished = true;
  journal.clear();
  actor.execute(16);
  // Entries run from the highest index down, whatever order they were set in. The finished second
  // one still runs in this frame and is removed without a stop entry, and the first one still gets
  // its turn.
  EXPECT_EQ(journal, (std::vector<std::string>{"third.execute 16", "second.execute 16", "first.execute 16"}));
  // Removal leaves a null in the entry, so the indices of the other behaviours stay as they were.
  EXPECT_EQ(actor.getBehaviours(), (std::vector<GameElement*>{&first, nullptr, &third}));
  actor.removeBehaviour(&third);
  TestSupport::AssertCatcher catcher;
  // The third behaviour was taken out just above, so removing it again must assert: the call
  // requires a behaviour that is present.
  EXPECT_THROW(actor.removeBehaviour(&third), TestSupport::AssertionFired);
}

TEST(ActorTest, placementMovesByTheScaledAxisAndFollowsAGivenMatrix) {
  Actor actor;
  actor.setScaleX(2.0f);
  actor.translateX(10.0f);
  // The step is measured in the actor's own scaled units: 10 x 2 = 20.
  EXPECT_FLOAT_EQ(actor.getX(), 20.0f);

  // The view outlives the actor that shows it.
  std::vector<std::string> journal;
  Probe view("V", journal);
  Actor placed;
  placed.setMatrix(buildTranslationMatrix({5.0f, 6.0f, 0.0f}) * buildScaleMatrix(3.0f, 3.0f, 1.0f));
  placed.setX(40.0f);
  // setX rewrites only the x translation inside the given matrix, 5 to 40; the scale of 3 and the
  // y of 6 are kept.
  EXPECT_FLOAT_EQ(placed.getMatrix()(0, 3), 40.0f);
  EXPECT_FLOAT_EQ(placed.getScaleX(), 3.0f);

  RecordingGraphic graphic;
  placed.setView(&view);
  placed.paint(&graphic);
  // The recorded quad has its corner moved by the matrix but keeps the size passed to fillRect,
  // hence 1 x 1 under a scale of 3.
  EXPECT_EQ(graphic.screenQuads(), (std::vector<std::string>{"quad 40 6 1 1 a1"}));
  placed.setVisible(false);
  graphic.clearRecords();
  placed.paint(&graphic);
  // An invisible actor makes no graphic call whatever, not even a push or pop of the state.
  EXPECT_TRUE(graphic.calls.empty());
}

TEST(ActorTest, playedActionIsABehaviourHoldingTheOnlyCountOnItsPlayer) {
  // The player writes into this object's journal, so the action is declared before the actor and
  // is destroyed after it.
  struct Shake final : Action {
    GameElement* createPlayer(GameElement* target, const void* options) override {
      targets.push_back(target);
      EXPECT_EQ(options, nullptr);
      return new Probe("player", journal);
    }
    std::vector<GameElement*> targets;
    std::vector<std::string> journal;
  } shake;
  Actor actor;
  actor.playMainAction(&shake, nullptr);
  ASSERT_EQ(actor.getBehaviours().size(), 1u);
  GameElement* player = actor.getBehaviours()[0];
  EXPECT_EQ(shake.targets, (std::vector<GameElement*>{&actor}));
  // The actor holds the sole count on the new player; an extra one left over from its creation
  // would keep the player alive after the entry is emptied.
  EXPECT_EQ(countsOf(player).nbAlloc, 1);
  EXPECT_EQ(shake.journal, (std::vector<std::string>{"player.start"}));
  // Emptying the entry gives back that count: the player is deleted.
  actor.playAction(0, nullptr, nullptr);
  EXPECT_EQ(actor.getBehaviours()[0], nullptr);
  // The pointer now serves only as an address to look up; the player must not be reached through
  // it.
  EXPECT_EQ(countsOf(player).nbAlloc, 0);
}

// ---- effects -------------------------------------------------------------------------------

TEST(ElementEffectsTest, dampedShakePeaksAtHalfItsAmplitudeAndHalvesEachHalfCycle) {
  std::vector<std::string> journal;
  Probe target("T", journal);
  DampedShakeFX shake(2, 150, 20);
  shake.setDirection(DampedShakeFX::kRight);
  shake.setTarget(&target);
  shake.start();
  struct Sample {
    int64_t atMs;
    float shift;
  };
  // w = 75: up to 10 near 37 ms, then down to 0, then -5 near 112 ms.
  const Sample samples[] = {{10, 2}, {37, 10.1333f}, {70, 1.3333f}, {112, -5.0667f}, {150, 0}};
  int64_t now = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.atMs);
    // execute takes the time since the last call, not the time since the start, so the difference
    // between two samples is passed.
    EXPECT_EQ(shake.execute(s.atMs - now), -1);
    now = s.atMs;
    EXPECT_NEAR(shake.getShift(), s.shift, 0.01f);
  }
  // At exactly 150 ms the shake still reports that it runs; it takes one more millisecond to end
  // it.
  EXPECT_EQ(shake.execute(1), 0);
  EXPECT_EQ(shake.getShift(), 0.0f);

  // Painted along its direction; direction 0 keeps the clock but never moves.
  DampedShakeFX still;
  still.setTarget(&target);
  still.start();
  still.execute(250);
  RecordingGraphic graphic;
  still.paint(&graphic);
  EXPECT_TRUE(graphic.only("translate").empty());
  EXPECT_EQ(still.execute(800), 0);
}

TEST(ElementEffectsTest, scaledShakeGrowsToItsMaximumThenShrinksByItsRoot) {
  std::vector<std::string> journal;
  Probe target("T", journal);
  ScaledDampedShakeFX shake;
  shake.setDuration(1000);
  shake.setTarget(&target);
  shake.start();
  shake.execute(250);
  EXPECT_NEAR(shake.getCurrentScale(), 10.0f, 1e-3f);
  shake.execute(500);
  // The second step brings the clock to 750 ms, where the scale is the inverse root of the
  // maximum: 1 / 3.162 = 0.316.
  EXPECT_NEAR(shake.getCurrentScale(), 1.0f / std::sqrt(10.0f), 1e-3f);
  EXPECT_EQ(shake.execute(251), 0);
}

TEST(ElementEffectsTest, pulseWrapsItsPhaseAndEndsOnceStopped) {
  std::vector<std::string> journal;
  Probe view("V", journal);
  PulseFX pulse;
  // A pulse that has not been started counts as ended, so execute returns 0 at once.
  EXPECT_EQ(pulse.execute(16), 0);
  ViewMgr mgr;
  mgr.setView(&view);
  mgr.setEffect(&pulse);
  mgr.execute(600);
  // The phase wraps instead of stopping: 600 ms leave 100.
  EXPECT_EQ(pulse.getPhaseTime(), 100);
  EXPECT_FLOAT_EQ(pulse.getScale(), 1.1f);
  EXPECT_FLOAT_EQ(pulse.getGlowAlpha(), 0.4f);

  RecordingGraphic graphic;
  mgr.paint(&graphic);
  // The target is painted twice: first plain, then enlarged with additive blending and the glow's
  // alpha. The push and pop around both keep the scale, blending and alpha from leaking into later
  // drawing.
  EXPECT_EQ(graphic.calls,
            (std::vector<std::string>{"push", "quad 0 0 1 1 0 0 0 0", "scale 1.1 1.1 1", "additive 1",
                                      "alpha 0.4", "quad 0 0 1 1 0 0 0 0", "pop"}));
  EXPECT_EQ(graphic.screenQuads(), (std::vector<std::string>{"quad 0 0 1 1 a1", "quad 0 0 1 1 a0.4"}));
  pulse.stop();
  mgr.execute(16);
  EXPECT_EQ(mgr.getEffect(), nullptr);
}

TEST(ElementEffectsTest, defaultPressedEffectScalesToFourFifthsAndFreezesItsTarget) {
  std::vector<std::string> journal;
  Probe view("V", journal);
  // This is a reference to a shared effect, not a copy, so whatever is set on it here outlasts the
  // test unless it is undone.
  FixedScaleFX& pressed = FixedScaleFX::getDefaultPressedEffect();
  pressed.setTarget(&view);
  pressed.start();
  EXPECT_EQ(pressed.execute(16), -1);
  // The effect reports that it runs but does not pass the step on, so the target stays frozen
  // while pressed.
  EXPECT_TRUE(journal.empty());
  RecordingGraphic graphic;
  pressed.paint(&graphic);
  EXPECT_EQ(graphic.only("scale"), (std::vector<std::string>{"scale 0.8 0.8 1"}));
  pressed.stop();
  EXPECT_EQ(pressed.execute(16), 0);
  // The shared effect outlives the local view, so its target must be cleared or it would keep a
  // dangling pointer.
  pressed.setTarget(nullptr);
}
