// Frame animations: the clock of an animation view through frames, the three
// end modes, frames with random extra time, frame listeners, seeking, and the
// drawable painted by the graphic's time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "framework/app/ViewRandom.h"
#include "framework/views/AnimationView.h"
#include "framework/views/ImagesAnimation.h"

namespace {

using namespace ViewTest;
using Strings = std::vector<std::string>;

// Steps animation views through chosen amounts of time and compares the frame, clock and painting
// they reach with values worked out by hand. The fixture registers makers for drawables 0 to 2,
// whose probes report to one shared log, so a test can read back what the frames were told. Each
// test takes a use of its animation, has the animation create the view, and at the end deletes the
// view before it drops that use. Painting is judged by the call list of a recording graphic, which
// is cleared before a new paint is checked.
class AnimationViewTest : public ::testing::Test {
 protected:
  AnimationViewTest() {
    // The makers run later, when an entry is first asked for, so each captures its own copy of the
    // tag.
    for (int tag = 0; tag < 3; ++tag)
      catalogue.makers[tag] = [this, tag] { return new ProbeDrawable(tag, log); };
  }

  /// Frames of 600, 30 and 30 ms showing probes 0, 1, 2.
  Vesk::ImagesAnimation* makeAnimation(int64_t endMode, int32_t listeners = 0) {
    auto* animation = new Vesk::ImagesAnimation(3, listeners);
    // This use belongs to the calling test, which gives it back with Resource::unuse.
    Vesk::Resource::useResource(animation);
    // The arguments are frame index, length in ms, drawable id and upper bound of the random extra
    // time. The frames begin at 0, 600 and 630, and the total is 660.
    animation->setFrame(0, 600, 0, 0);
    animation->setFrame(1, 30, 1, 0);
    animation->setFrame(2, 30, 2, 0);
    animation->setEndMode(endMode);
    return animation;
  }

  /// The tag of the probe the view paints, or -1 for nothing.
  int paintedTag(Vesk::View& view) {
    graphic.clearRecords();
    view.paint(&graphic);
    if (graphic.calls.empty()) return -1;
    // A probe paints as "quad 1 0 0 ...", so skipping the five characters of "quad " leaves the
    // tag, and stoi stops at the next space.
    return std::stoi(graphic.calls[0].substr(5));
  }

  // Declared first and so destroyed last: probes still write their deletion to the log while the
  // catalogue goes away.
  ProbeLog log;
  Catalogue catalogue;
  RecordingGraphic graphic;
};

TEST_F(AnimationViewTest, endModesDecideWhatFollowsTheLastFrame) {
  // End mode 0 loops, -1 holds the last frame and -3 stops. Looping turns 675 into 675 - 660 = 15
  // in frame 0. Holding at 700 lets the time in frame run on to 700 - 630 = 70 at most in real
  // time, yet 60 is expected since it counts on from the 640 mark.
  struct Case {
    const char* name;
    int64_t endMode;
    int64_t stepMs;
    int64_t totalMs;
    int frame;
    int64_t timeInFrame;
    int64_t time;
    int painted;
  } cases[] = {
      {"into frame 1", 0, 610, 610, 1, 10, 610, 1},
      {"loop in one step", 0, 675, 675, 0, 15, 15, 0},
      {"loop in small steps", 0, 5, 675, 0, 15, 15, 0},
      {"hold", -1, 700, 700, 2, 60, 660, 2},
      {"hold in small steps", -1, 10, 700, 2, 60, 660, 2},
      {"stop right at the end", -3, 660, 660, 3, 0, 660, -1},
      {"stop, run on", -3, 20, 1000, 3, -1, 660, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::ImagesAnimation* animation = makeAnimation(c.endMode);
    auto* view = static_cast<Vesk::AnimationView*>(animation->createPlayer(nullptr));
    view->start();
    // Each total is a multiple of its step, so the view receives exactly totalMs. One large step
    // and many small ones must end in the same state.
    for (int64_t t = 0; t < c.totalMs; t += c.stepMs) view->execute(c.stepMs);
    EXPECT_EQ(view->getCurrentFrame(), c.frame);
    // -1: the time in frame is not looked at (past the end it only counts up to a frame length)
    if (c.timeInFrame >= 0) {
      EXPECT_EQ(view->getTimeInFrame(), c.timeInFrame);
    }
    EXPECT_EQ(view->getTime(), c.time);
    EXPECT_EQ(paintedTag(*view), c.painted);
    delete view;
    Vesk::Resource::unuse(animation);
  }
  // Every case has deleted its view and dropped its animation, so no use of the first probe may
  // remain.
  EXPECT_EQ(catalogue.getEntry(0).allocCmpt, 0);
}

TEST_F(AnimationViewTest, framesBecomeCurrentAndRunOnlyWhileShown) {
  Vesk::ImagesAnimation* animation = makeAnimation(0);
  auto* view = static_cast<Vesk::AnimationView*>(animation->createPlayer(nullptr));
  // Making the view already logs the creation of the probe views; only what follows start is
  // compared.
  log.events.clear();
  view->start();
  // The clock reads 590, 610 and 650 after the three steps. The step of 20 still runs frame 0
  // whole before frame 1 starts at 600, and the step of 40 runs frame 1 before frame 2 starts at
  // 630.
  view->execute(590);
  view->execute(20);
  view->execute(40);
  // frame 2 is entered in the step that leaves frame 1 and only the frame current at a step runs
  EXPECT_EQ(log.events,
            (Strings{"start 0", "execute 0 590", "execute 0 20", "start 1", "execute 1 40", "start 2"}));
  view->setLoopCount(2);
  // All three frame views get the loop count, not just the current one.
  EXPECT_EQ(log.count("loops 2"), 3);
  delete view;
  Vesk::Resource::unuse(animation);
}

TEST_F(AnimationViewTest, zeroLengthAnimationNeverAdvances) {
  auto* animation = new Vesk::ImagesAnimation(2, 0);
  Vesk::Resource::useResource(animation);
  animation->setFrame(0, 0, 0, 0);
  animation->setFrame(1, 0, 1, 0);
  auto* view = static_cast<Vesk::AnimationView*>(animation->createPlayer(nullptr));
  view->start();
  // Cleared after start, so the start of frame 0 does not count as an event of the steps below.
  log.events.clear();
  for (int i = 0; i < 10; ++i) view->execute(100);
  EXPECT_EQ(view->getCurrentFrame(), 0);
  EXPECT_EQ(view->getTime(), 0);
  EXPECT_TRUE(log.events.empty());
  // The graphic's user pointer carries the time in ms by which the animation itself paints, here
  // 500.
  graphic.setUserPointer(reinterpret_cast<void*>(intptr_t{500}));
  graphic.clearRecords();
  animation->paint(&graphic);
  EXPECT_TRUE(graphic.calls.empty());
  delete view;
  Vesk::Resource::unuse(animation);
}

TEST_F(AnimationViewTest, aNegativeTotalIsTreatedLikeZero) {
  auto* animation = new Vesk::ImagesAnimation(2, 0);
  Vesk::Resource::useResource(animation);
  animation->setFrame(0, 100, 0, 0);
  // The lengths add up to 100 - 150 = -50, so there is no span to loop over, and 1000 ms of steps
  // leave the view on frame 0.
  animation->setFrame(1, -150, 1, 0);
  auto* view = static_cast<Vesk::AnimationView*>(animation->createPlayer(nullptr));
  view->start();
  for (int i = 0; i < 10; ++i) view->execute(100);
  EXPECT_EQ(view->getCurrentFrame(), 0);
  graphic.clearRecords();
  animation->paint(&graphic);
  EXPECT_TRUE(graphic.calls.empty());
  delete view;
  Vesk::Resource::unuse(animation);
}

TEST_F(AnimationViewTest, randomExtraLengthensAFrameForThisViewOnly) {
  auto* animation = new Vesk::ImagesAnimation(2, 0);
  Vesk::Resource::useResource(animation);
  animation->setFrame(0, 100, 0, 50);
  animation->setFrame(1, 100, 1, 0);
  // A fixed seed gives the same twenty lengths on each run.
  Vesk::viewRandom().seed(7);
  for (int i = 0; i < 20; ++i) {
    auto* view = static_cast<Vesk::AnimationView*>(animation->createPlayer(nullptr));
    view->start();
    // The length includes the extra time drawn for this view: 100 plus 0 to 49.
    const int64_t length = view->getFrameDuration();
    EXPECT_GE(length, 100);
    EXPECT_LT(length, 150);
    // Stops 1 ms short of the end. With a length of 130 the step is 129 and the clock reads 100;
    // with no extra the step is 99 and the clock reads 99.
    view->execute(length - 1);
    EXPECT_EQ(view->getCurrentFrame(), 0);
    // the clock never reads past the nominal end of a frame
    EXPECT_EQ(view->getTime(), 99 < length - 1 ? 100 : length - 1);
    // The last millisecond ends the lengthened frame. The clock still reads 100, since frame 1
    // begins at the nominal end of frame 0.
    view->execute(1);
    EXPECT_EQ(view->getCurrentFrame(), 1);
    EXPECT_EQ(view->getTime(), 100);
    delete view;
  }
  Vesk::Resource::unuse(animation);
}

/// Skips 200 ms once when the clock first passes 100 ms.
class SkippingListener final : public Vesk::FrameListener {
 public:
  // The list belongs to the template, so the template must outlive its listeners.
  explicit SkippingListener(std::vector<std::string>& calls) : m_calls(calls) {}
  bool notify(int64_t previousMs, int64_t currentMs, int64_t& extraMs) override {
    m_calls.push_back(std::to_string(previousMs) + ">" + std::to_string(currentMs));
    // The repeated call is past 100 ms as well; the flag keeps it from asking for another 200.
    if (!m_skipped && currentMs >= 100) {
      m_skipped = true;
      extraMs = 200;
    }
    return true;
  }

 private:
  std::vector<std::string>& m_calls;
  bool m_skipped = false;
};

class SkippingTemplate final : public Vesk::FrameListenerTemplate {
 public:
  Vesk::FrameListener* createListener(Vesk::AnimationView*) override {
    ++made;
    return new SkippingListener(calls);
  }
  int made = 0;
  std::vector<std::string> calls;
};

TEST_F(AnimationViewTest, frameListenerMovesTheViewOnAndIsToldAgain) {
  Vesk::ImagesAnimation* animation = makeAnimation(0, 1);
  auto* listenerTemplate = new SkippingTemplate();
  animation->setFrameListener(0, listenerTemplate);
  auto* view = static_cast<Vesk::AnimationView*>(animation->createPlayer(nullptr));
  // The listener is made together with the view, before start.
  EXPECT_EQ(listenerTemplate->made, 1);
  view->start();
  view->execute(50);
  view->execute(60);
  // The step of 60 is reported as 50>110. The 200 ms asked for move the clock to 310, and the
  // second call keeps 50 as the previous time.
  EXPECT_EQ(listenerTemplate->calls, (Strings{"0>50", "50>110", "50>310"}));
  EXPECT_EQ(view->getTime(), 310);
  delete view;
  Vesk::Resource::unuse(animation);
}

TEST_F(AnimationViewTest, seekingAndPaintingByTimeFindTheFrameCoveringIt) {
  Vesk::ImagesAnimation* animation = makeAnimation(0);
  auto* view = static_cast<Vesk::AnimationView*>(animation->createPlayer(nullptr));
  // Times outside the 660 ms wrap: 1270 becomes 610, 10 ms into frame 1, and -20 becomes 640, 10
  // ms into frame 2.
  struct Case {
    int64_t t;
    int frame;
    int64_t timeInFrame;
  } cases[] = {{0, 0, 0}, {599, 0, 599}, {600, 1, 0}, {645, 2, 15}, {660 + 610, 1, 10}, {-20, 2, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    view->seekToTime(c.t);
    EXPECT_EQ(view->getCurrentFrame(), c.frame);
    EXPECT_EQ(view->getTimeInFrame(), c.timeInFrame);
    // The graphic gets 640 in place of -20, the same point of the loop; 1270 is passed as it is
    // and has to wrap.
    graphic.setUserPointer(reinterpret_cast<void*>(static_cast<intptr_t>(c.t < 0 ? 640 : c.t)));
    graphic.clearRecords();
    animation->paint(&graphic);
    ASSERT_EQ(graphic.calls.size(), 1u);
    EXPECT_EQ(graphic.calls[0].substr(0, 6), "quad " + std::to_string(c.frame));
  }
  // Without a graphic the time is 0.
  EXPECT_EQ(animation->getGraphicTime(nullptr), 0);
  const Vesk::AARectangle r = view->getBoundingAARect();
  EXPECT_EQ(r.x1, 12.0f);
  delete view;
  Vesk::Resource::unuse(animation);
}

}  // namespace
