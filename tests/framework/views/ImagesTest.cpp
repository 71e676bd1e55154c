// Sub-images and assemblies: what they paint through the graphic, their bounds
// and hit tests, the counting of their textures and parts, and the
// forwarding of an assembly view to its child views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "framework/views/ImagesAssembly.h"
#include "framework/views/SubImage.h"
#include "framework/views/ViewFactory.h"

namespace {

using namespace ViewTest;
using Strings = std::vector<std::string>;

// Compares the calls that sub-images and assemblies make on a recording graphic, and their bounds
// and hits, with worked coordinates. Entry 0 of the catalogue is a real sub-image using texture 2
// of the fake texture repository; entries 1 and 2 are probes that serve as assembly parts and
// report to the log. Assemblies are used, given their parts, and only then asked for a view. The
// view is deleted before the assembly's use is dropped, after which the part counts can be
// checked.
class ImagesTest : public ::testing::Test {
 protected:
  ImagesTest() {
    // (10, 20)-(50, 60) anchored at (30, 40)
    catalogue.makers[0] = [] { return new Vesk::SubImage(2, 10, 20, 50, 60, 30, 40); };
    catalogue.makers[1] = [this] { return new ProbeDrawable(1, log); };
    catalogue.makers[2] = [this] { return new ProbeDrawable(2, log); };
  }

  ProbeLog log;
  FakeTextureRepository textures;
  Catalogue catalogue;
  RecordingGraphic graphic;
};

TEST_F(ImagesTest, subImagePaintsItsScaledQuadAroundTheAnchor) {
  Vesk::SubImage image(2, 10, 20, 50, 60, 30, 40);
  image.setScale(2.0f, 1.0f);
  image.paint(&graphic);
  // The left edge is (10 - 30) * 2 = -40 and the width 40 * 2 = 80; y keeps its scale of 1. The
  // last four numbers are the unscaled rectangle in the texture.
  EXPECT_EQ(graphic.calls, Strings{"quad -40 -20 80 40 10 20 50 60"});

  // bounds and the graphic-less hit test ignore the scale and include the edges
  const Vesk::AARectangle r = image.getBoundingAARect();
  EXPECT_EQ((std::vector<float>{r.x0, r.y0, r.x1, r.y1}), (std::vector<float>{-20, -20, 20, 20}));
  // The point (30, 0) lies inside the scaled quad, which reaches x = 40, but outside the unscaled
  // bounds, so it must miss.
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{-20, -20, true}, {20, 20, true}, {21, 0, false}, {0, -21, false}, {30, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(image.hitTest(nullptr, c.x, c.y), c.hit);
  }
  // through a graphic: the scaled rectangle under its transform
  graphic.translate(100, 100, 0);
  // The scaled quad now covers x from 60 to 140 and y from 80 to 120, so (60, 100) is on its left
  // edge and y = 125 is below it.
  EXPECT_TRUE(image.hitTest(&graphic, 60, 100));
  EXPECT_TRUE(image.hitTest(&graphic, 139, 119));
  EXPECT_FALSE(image.hitTest(&graphic, 0, 0));
  EXPECT_FALSE(image.hitTest(&graphic, 100, 125));
}

TEST_F(ImagesTest, subImageCountsItsTextureAndItsViewPaintsOnlyWhileVisible) {
  Vesk::View* view = Vesk::loadViewForDrawable(0);
  ASSERT_NE(view, nullptr);
  auto* texture = static_cast<FakeTexture*>(textures.getEntry(2).resource);
  ASSERT_NE(texture, nullptr);
  // Loading the view loads the sub-image, which takes one use and one load of its texture.
  EXPECT_EQ(textures.getEntry(2).allocCmpt, 1);
  EXPECT_EQ(textures.getEntry(2).loadCmpt, 1);
  EXPECT_EQ(texture->loads, 1);

  view->paint(&graphic);
  // Stopping hides this view, so the second paint adds nothing and a single quad is recorded.
  view->stop();
  view->paint(&graphic);
  EXPECT_EQ(graphic.calls, Strings{"quad -20 -20 40 40 10 20 50 60"});
  EXPECT_EQ(view->getBoundingAARect().x1, 20.0f);

  Vesk::unloadView(view);
  EXPECT_EQ(textures.getEntry(2).allocCmpt, 0);
  EXPECT_EQ(textures.getEntry(2).resource, nullptr);
}

TEST_F(ImagesTest, assemblyViewAppliesOnlyThePartTransformsThatAreNotNeutral) {
  auto* assembly = new Vesk::ImagesAssembly(3);
  Vesk::Resource::useResource(assembly);
  // A z of 7 alone does not make the view translate: part 0 has x and y of 0 and gets no translate
  // call, and part 1 is translated with z 0.
  assembly->setPart(0, 1, 0, 0, 7);
  assembly->setPart(1, 2, 5, 6, 7);
  assembly->setPart(2, 1, 0, 0, 0);
  // A reference into the assembly, so these values are in place before the view is made and
  // painted. Values left alone stay neutral at 1.
  Vesk::ImagesAssembly::Part& styled = assembly->getPart(2);
  styled.alpha = 0.5f;
  styled.green = 0.25f;
  styled.rotation = 90.0f;
  styled.scaleY = 2.0f;

  Vesk::View* view = Vesk::getViewFactory()->createView(assembly);
  view->paint(&graphic);
  // One value that is not neutral sends the whole call: green alone gives "color 1 0.25 1", and
  // scaleY alone gives "scale 1 2 1".
  EXPECT_EQ(graphic.calls, (Strings{"push", "quad 1 0 0 0 0 0 0 0", "pop",                     //
                                    "push", "translate 5 6 0", "quad 2 0 0 0 0 0 0 0", "pop",  //
                                    "push", "alpha 0.5", "color 1 0.25 1", "rotateZ 90", "scale 1 2 1",
                                    "quad 1 0 0 0 0 0 0 0", "pop"}));

  // the drawable itself translates every part, z included
  graphic.clearRecords();
  assembly->paint(&graphic);
  // Each part starts with push and translate and takes four calls, so the translations of the
  // first two parts are at 1 and 5.
  EXPECT_EQ(graphic.calls[1], "translate 0 0 7");
  EXPECT_EQ(graphic.calls[5], "translate 5 6 7");
  delete view;
  Vesk::Resource::unuse(assembly);
  EXPECT_EQ(catalogue.getEntry(1).allocCmpt, 0);
  EXPECT_EQ(catalogue.getEntry(2).allocCmpt, 0);
}

TEST_F(ImagesTest, assemblyHitTestsEachPartWherePaintPlacesIt) {
  auto* assembly = new Vesk::ImagesAssembly(2);
  Vesk::Resource::useResource(assembly);
  // probe parts cover (0, 0)-(10, 10) of their own coordinates
  assembly->setPart(0, 1, 100, 0, 0);
  assembly->setPart(1, 2, 0, 50, 0);
  // The part's offset is taken off before its own test: (105, 5) becomes (5, 5) in part 0, and (5,
  // 55) becomes (5, 5) in part 1.
  EXPECT_TRUE(assembly->hitTest(nullptr, 105, 5));
  EXPECT_TRUE(assembly->hitTest(nullptr, 5, 55));
  // Both parts would cover this point without their offsets.
  EXPECT_FALSE(assembly->hitTest(nullptr, 5, 5));
  EXPECT_FALSE(assembly->hitTest(nullptr, -95, -5));

  const Vesk::AARectangle r = assembly->getBoundingAARect();
  // union of the parts' own rectangles, from the origin
  EXPECT_EQ((std::vector<float>{r.x0, r.y0, r.x1, r.y1}), (std::vector<float>{0, 0, 12, 10}));
  Vesk::Resource::unuse(assembly);
}

TEST_F(ImagesTest, assemblyViewForwardsToItsChildren) {
  auto* assembly = new Vesk::ImagesAssembly(2);
  Vesk::Resource::useResource(assembly);
  assembly->setPart(0, 1, 0, 0, 0);
  assembly->setPart(1, 2, 0, 0, 0);
  auto* view = static_cast<Vesk::AssemblyView*>(assembly->createPlayer(nullptr));
  log.events.clear();

  view->start();
  view->execute(16);
  view->setLoopCount(3);
  // Each call reaches both children in part order before the next call is made.
  EXPECT_EQ(log.events,
            (Strings{"start 1", "start 2", "execute 1 16", "execute 2 16", "loops 3", "loops 3"}));
  EXPECT_TRUE(view->isActive());

  EXPECT_FALSE(view->isStopped());
  // The flag is set directly on the probe. One child still running keeps the assembly view from
  // counting as stopped.
  static_cast<ProbeView*>(view->getChild(0))->stopped = true;
  EXPECT_FALSE(view->isStopped());
  static_cast<ProbeView*>(view->getChild(1))->stopped = true;
  EXPECT_TRUE(view->isStopped());

  // Ends the view at once and hides its children along with it.
  view->stopNow();
  EXPECT_FALSE(view->isActive());
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(view->getChild(1)->isVisible());
  delete view;
  Vesk::Resource::unuse(assembly);
}

}  // namespace
