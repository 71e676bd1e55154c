// Drawables by id: counting of the drawable helpers, how views and their
// children are made (view factory, action-player factory, or none), and the
// load/unload pair of views.

#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "framework/resources/DefaultResourceMemMgr.h"
#include "framework/views/ActionPlayerFactory.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/ImagesAssembly.h"
#include "framework/views/ViewFactory.h"

namespace {

using namespace ViewTest;

// Follows the use and load counts of catalogue entries while views are made, loaded and dropped
// through the drawable helpers. Entries 1 and 2 are probes that report to the log, and entry 3 is
// an assembly of both, so one request for entry 3 also shows how the children are made and
// counted. The two recording factories count the requests that come back to them. A test that
// takes a use or a load gives it back and then expects the counts to return to zero.
class DrawableRepositoryTest : public ::testing::Test {
 protected:
  DrawableRepositoryTest() {
    catalogue.makers[1] = [this] { return new ProbeDrawable(1, log); };
    catalogue.makers[2] = [this] { return new ProbeDrawable(2, log); };
    catalogue.makers[3] = [] {
      auto* assembly = new Vesk::ImagesAssembly(2);
      assembly->setPart(0, 1, 0, 0, 0);
      assembly->setPart(1, 2, 5, 5, 0);
      return assembly;
    };
  }

  const Vesk::AbstractResourceRepository::ResourceEntry& entry(int i) const { return catalogue.getEntry(i); }

  ProbeLog log;
  Catalogue catalogue;
};

class RecordingPlayerFactory final : public Vesk::ActionPlayerFactory {
 public:
  Vesk::View* createPlayer(Vesk::Drawable* drawable) override {
    ++calls;
    // Passing this factory on lets an assembly ask it for its children too, so nested requests are
    // counted as well.
    return drawable->createPlayer(this);
  }
  int calls = 0;
};

class RecordingViewFactory final : public Vesk::ViewFactory {
 public:
  Vesk::View* createView(Vesk::Drawable* drawable) override {
    ++calls;
    // The base class does the work; requests for children return through this override and raise
    // the count.
    return ViewFactory::createView(drawable);
  }
  int calls = 0;
};

TEST_F(DrawableRepositoryTest, missingIdsGiveNullAndTouchNoCounter) {
  EXPECT_EQ(Vesk::createViewForDrawable(-1, nullptr), nullptr);
  EXPECT_EQ(Vesk::getDrawableByIndex(-1), nullptr);
  EXPECT_EQ(Vesk::useAndLoadDrawable(-1), nullptr);
  // entry 9 has no maker: nothing to ask for a view
  EXPECT_EQ(Vesk::createViewForDrawable(9, nullptr), nullptr);
  EXPECT_EQ(Vesk::loadViewForDrawable(9), nullptr);
  Vesk::unloadView(nullptr);
  Vesk::unuseAndReleaseDrawable(nullptr);
  // No maker has run: neither a negative id nor an entry without a maker creates a drawable.
  EXPECT_EQ(catalogue.created, 0);
  EXPECT_EQ(entry(9).allocCmpt, 0);
  EXPECT_EQ(entry(9).loadCmpt, 0);
}

TEST_F(DrawableRepositoryTest, withoutRepositoryNothingIsFound) {
  {
    // a second repository takes the global slot and clears it when destroyed
    Catalogue other;
    EXPECT_EQ(Vesk::getDrawableRepository(), &other);
  }
  // The slot is now empty, although the fixture's own catalogue still exists: the earlier
  // repository is not put back.
  EXPECT_EQ(Vesk::getDrawableRepository(), nullptr);
  EXPECT_EQ(Vesk::getDrawableByIndex(1), nullptr);
  EXPECT_EQ(Vesk::createViewForDrawable(1, nullptr), nullptr);
}

TEST_F(DrawableRepositoryTest, createdViewHoldsTheOnlyUseOfItsDrawable) {
  Vesk::View* view = Vesk::createViewForDrawable(1, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(entry(1).allocCmpt, 1);
  auto* defaults = static_cast<Vesk::DefaultResourceMemMgr*>(Vesk::Resource::getDefaultResourceMemMgr());
  EXPECT_EQ(view->getMemoryMgr(), defaults);
  // The helper returns the view with one use already counted, which the caller has to drop.
  EXPECT_EQ(defaults->getAllocation(view).nbAlloc, 1);
  EXPECT_EQ(view->getDrawable(), entry(1).resource);

  // Dropping the last use deletes the view, the view gives up its drawable, and the entry is
  // emptied at a count of 0.
  Vesk::Resource::unuse(view);
  EXPECT_EQ(log.count("deleted 1"), 1);
  EXPECT_EQ(entry(1).allocCmpt, 0);
  EXPECT_EQ(entry(1).resource, nullptr);
}

TEST_F(DrawableRepositoryTest, childViewsAreMadeTheWayTheirParentWasMade) {
  RecordingPlayerFactory players;
  Vesk::View* played = Vesk::createViewForDrawable(3, &players);
  // the assembly itself and its two parts
  EXPECT_EQ(players.calls, 3);
  EXPECT_EQ(log.count("made 1 as player"), 1);
  EXPECT_EQ(log.count("made 2 as player"), 1);
  Vesk::Resource::unuse(played);

  RecordingViewFactory views;
  // Takes a use of the assembly that lasts for both views below and is dropped by the unuse at the
  // end.
  Vesk::Drawable* assembly = Vesk::getDrawableByIndex(3);
  // Made straight by the factory and not by a helper, so this view is ended with delete.
  Vesk::View* made = views.createView(assembly);
  EXPECT_EQ(views.calls, 3);
  EXPECT_EQ(log.count("made 1 by factory"), 1);
  delete made;

  log.events.clear();
  // Without a factory the assembly still makes its children as players.
  Vesk::View* alone = assembly->createPlayer(nullptr);
  EXPECT_EQ(log.count("made 1 as player"), 1);
  EXPECT_EQ(log.count("made 2 as player"), 1);
  delete alone;
  Vesk::Resource::unuse(assembly);
  EXPECT_EQ(entry(3).allocCmpt, 0);
  EXPECT_EQ(entry(1).allocCmpt, 0);
}

TEST_F(DrawableRepositoryTest, loadedViewKeepsItsDrawableLoadedUntilUnloaded) {
  Vesk::View* view = Vesk::loadViewForDrawable(3);
  ASSERT_NE(view, nullptr);
  // the helper's use and load plus the view's use
  EXPECT_EQ(entry(3).allocCmpt, 2);
  EXPECT_EQ(entry(3).loadCmpt, 1);
  // the assembly's load loads its parts
  EXPECT_EQ(entry(1).loadCmpt, 1);
  EXPECT_EQ(log.count("load drawable 1"), 1);

  // Undoes all three counts: the view's use, and the helper's load and use. Releasing the assembly
  // also releases its parts.
  Vesk::unloadView(view);
  EXPECT_EQ(entry(3).allocCmpt, 0);
  EXPECT_EQ(entry(3).loadCmpt, 0);
  EXPECT_EQ(entry(3).resource, nullptr);
  EXPECT_EQ(entry(1).allocCmpt, 0);
  EXPECT_EQ(log.count("release drawable 1"), 1);
}

TEST_F(DrawableRepositoryTest, byIndexAndByNameOperationsForwardToTheRepository) {
  Vesk::Drawable* d = catalogue.useDrawable("drawable2");
  ASSERT_NE(d, nullptr);
  catalogue.loadDrawable(2);
  EXPECT_EQ(entry(2).loadCmpt, 1);
  // Release comes before unuse, because the last unuse empties the entry.
  catalogue.releaseDrawable(2);
  catalogue.unuseDrawable(2);
  EXPECT_EQ(entry(2).resource, nullptr);

  Vesk::Drawable* loaded = Vesk::useAndLoadDrawable(2);
  EXPECT_EQ(entry(2).loadCmpt, 1);
  Vesk::unuseAndReleaseDrawable(loaded);
  EXPECT_EQ(entry(2).allocCmpt, 0);
  // One release comes from the calls by index and one from the pair of helpers.
  EXPECT_EQ(log.count("release drawable 2"), 2);
}

}  // namespace
