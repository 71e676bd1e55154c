/*
 * Checks the slide, alpha, pop-in and fade-in animations by passing time to an AnimatedLayer
 * through advance, so nothing waits on a real clock. The tests compare the layer's model values,
 * which take the end state as soon as an animation starts, with the presentation values that are
 * shown on the way there. RecordingSource gives the slide its alignment and size and collects the
 * reversed flag of each finish report.
 */
#include <gtest/gtest.h>

#include "services/online/ViewAnimators.h"

namespace {

using namespace CrossPromo;

class RecordingSource final : public AnimationSource {
 public:
  unsigned getAlignment() const override { return alignment; }
  Point getSourceSize() const override { return {100, 40}; }
  void animationDidFinishReversed(bool reversed) override { reports.push_back(reversed); }
  unsigned alignment = 1;
  std::vector<bool> reports;
};

TEST(ViewAnimatorsTest, aSlideComesInFromItsEdgeAndLeavesBackToIt) {
  struct Case {
    unsigned alignment;
    Point start;
  };
  // The end point is (500, 300) and the source is 100 x 40, so the start is one source size away
  // along one axis: alignment 1 gives 300 - 40 = 260, 2 gives 500 - 100 = 400, 3 gives 340 and 4
  // gives 600. Alignment 0 starts where it ends.
  const Case cases[] = {{0, {500, 300}}, {1, {500, 260}}, {2, {400, 300}}, {3, {500, 340}}, {4, {600, 300}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    RecordingSource source;
    source.alignment = c.alignment;
    AnimatedLayer layer;
    SlideInAnimator slide;
    slide.setAnimationLength(1.0);
    slide.startAnimation(source, layer, false, {500, 300});
    EXPECT_EQ(slide.getStartPoint(), c.start);
    EXPECT_EQ(layer.position, (Point{500, 300})) << "the model sits at the end at once";
    EXPECT_TRUE(slide.isAnimationRunning());
    layer.advance(1.0);
    EXPECT_FALSE(slide.isAnimationRunning());
    slide.startAnimation(source, layer, true, {500, 300});
    EXPECT_EQ(slide.getEndPoint(), c.start);
    layer.advance(1.0);
    // alignment 0 does not move, yet reports its end
    EXPECT_EQ(source.reports, (std::vector<bool>{false, true}));
  }
}

TEST(ViewAnimatorsTest, anInterruptedAnimationStartsFromWhatIsShownAndIsNotReported) {
  RecordingSource source;
  AnimatedLayer layer;
  AlphaAnimator fade;
  fade.setAnimationLength(1.0);
  fade.startAnimation(source, layer, false, {});
  layer.advance(0.5);
  fade.startAnimation(source, layer, true, {});
  EXPECT_NEAR(layer.presentationValue("opacity")[0], 0.5, 1e-9) << "from the displayed opacity, not from 1";
  EXPECT_EQ(layer.opacity, 0.0);
  layer.advance(1.0);
  EXPECT_EQ(source.reports, std::vector<bool>{true}) << "only the finished one is reported";

  // a slide interrupted where it shows (0, 0) starts from its own start point
  SlideInAnimator slide;
  slide.setAnimationLength(1.0);
  // With the default alignment 1 the start is 40 - 40 = 0 down, so the slide shows exactly (0, 0)
  // before any time passes.
  slide.startAnimation(source, layer, false, {0, 40});
  EXPECT_EQ(layer.presentationValue("position"), (std::vector<double>{0, 0}));
  slide.startAnimation(source, layer, true, {0, 40});
  EXPECT_EQ(layer.presentationValue("position"), (std::vector<double>{0, 40}));
  // elsewhere it starts from what is shown
  layer.advance(0.5);
  const std::vector<double> shown = layer.presentationValue("position");
  slide.startAnimation(source, layer, false, {0, 40});
  EXPECT_EQ(layer.presentationValue("position"), shown);
}

TEST(ViewAnimatorsTest, popInAndFadeInFollowTheirKeys) {
  AnimatedLayer layer;
  doPopInAnimation(layer);
  doFadeInAnimation(layer);
  EXPECT_DOUBLE_EQ(layer.presentationValue("transform.scale")[0], 0.6);
  layer.advance(kAlertAnimationSec * 0.6);
  EXPECT_NEAR(layer.presentationValue("transform.scale")[0], 1.1, 1e-9);
  EXPECT_NEAR(layer.presentationValue("opacity")[0], 0.6, 1e-9);
  layer.advance(kAlertAnimationSec * 0.2);
  EXPECT_NEAR(layer.presentationValue("transform.scale")[0], 0.9, 1e-9);
  // By now 0.6 + 0.2 + 1 = 1.8 lengths have passed, so both animations are over and must be gone
  // from the layer.
  layer.advance(kAlertAnimationSec);
  EXPECT_FALSE(layer.hasAnimation("transform.scale"));
  EXPECT_FALSE(layer.hasAnimation("opacity"));
}

}  // namespace
