/*
 * Exercises the badge and urgent-news managers together with the views they put over the game.
 * Feeds become stored lists, a badge is picked by weight from those whose picture is cached, and
 * the views are driven by advancing their animations by hand. Clocks, random draws and network
 * answers are passed in as lambdas, so nothing waits for real time. Managers, shown dialogs, the
 * event sink and the reachability state are shared statics, which is why the fixture and some
 * tests end by resetting them. The last tests print the tree of views as text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Browser.h"
#include "platform/system/Paths.h"
#include "services/online/CrossPromoNative.h"
#include "services/online/InfoBadgeManager.h"
#include "services/online/LocalWebCache.h"
#include "services/online/OnlineEvents.h"
#include "services/online/UrgentNewsManager.h"
#include "services/online/UrgentNewsView.h"
#include "services/online/UserDefaults.h"
#include "services/online/ViewDump.h"
#include "services/online/WebPageControllers.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using CrossPromo::Point;

// Gives each test its own folder and defaults, so lists and pictures stored by one test are not
// found by another.
class NewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The managers are not handed this object, yet the lists they store are read back from it; it
    // therefore has to exist before a test creates a manager.
    m_defaults = std::make_unique<UserDefaults>((m_user.path() / "defaults.json").string());
    // The opener is the shell command that does nothing and succeeds, so a clicked address starts
    // no browser.
    Platform::setUrlOpener("true");
  }
  void TearDown() override {
    // Dialogs go first, because their views hold a pointer to the urgent-news manager as their
    // delegate.
    UrgentNewsViewController::dismissAll();
    InfoBadgeManager::destroyInstance();
    UrgentNewsManager::destroyInstance();
    // Tests install sinks that refer to their own local lists. Those lists are gone by now, so the
    // sink must not stay for the next test.
    OnlineEvents::setSink(nullptr);
    Platform::setUrlOpener("");
    // The defaults go after the managers that store into them.
    m_defaults.reset();
  }

  /// Puts a badge picture in the cache, as if it had been downloaded.
  void cachePicture(int id, const std::string& name = "badge.png") {
    const std::string folder = LocalWebCache::getCachePath(nullptr, "infobadge", std::to_string(id));
    fs::create_directories(folder);
    std::ofstream(folder + "/" + name) << "\x89PNG";
  }

  // The weight has 64 bits so that cases can go past the 32-bit range.
  static nlohmann::json badge(int id, std::int64_t probability) {
    return {{"id", id}, {"probability", probability}, {"adImage", "https://cdn.example/b/badge.png"}};
  }

  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
  std::unique_ptr<UserDefaults> m_defaults;
};

TEST_F(NewsTest, aFeedsArraysBecomeTheListAndReplacedBadgesLoseTheirPictures) {
  InfoBadgeManager& manager = InfoBadgeManager::createInstance();
  struct Case {
    const char* name;
    std::string feed;
    std::vector<int> ids;  // of the list afterwards; empty: unchanged
  };
  // The cases share one manager and build on each other: a feed that changes nothing is expected
  // to show the ids of the case before it, so the rows cannot be reordered freely. A feed may hold
  // several documents in a row, and each array read replaces the list, so [5] counts even though
  // the document after it is cut off.
  const Case cases[] = {
      {"one array", R"([{"id": 1, "probability": 2}, {"id": 2, "probability": 1}])", {1, 2}},
      {"a top-level object is ignored", R"({"id": 9})", {1, 2}},
      {"two documents: the last array wins", R"([{"id": 3}] {"x": 1} [{"id": 2}, {"id": 4}])", {2, 4}},
      {"text that is not JSON changes nothing", "<html>oops</html>", {2, 4}},
      {"a broken second document keeps the first", R"([{"id": 5}] [{"id": )", {5}},
      {"an empty feed changes nothing", "", {5}},
      {"a feed nested too deep changes nothing", std::string(100000, '[') + std::string(100000, ']'), {5}},
  };
  // Both pictures exist from the start. Badge 2 is listed until the fifth case replaces the list
  // with badge 5, and that is when its picture has to go.
  cachePicture(2);
  cachePicture(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager.receiveFeed(c.feed);
    // The list and the files may be looked at only after the workers have finished.
    manager.waitForWorkers();
    std::vector<int> ids;
    for (const auto& item : manager.getPromotions()) ids.push_back(item.value("id", 0));
    EXPECT_EQ(ids, c.ids);
    // The stored copy has to follow the list after every feed, including those that change
    // nothing.
    EXPECT_EQ(nlohmann::json::parse(*m_defaults->getString("PrevInfoBadgeNews")), manager.getPromotions());
  }
  // the pictures of a badge that left the list went with it; those of badges still listed stay
  EXPECT_TRUE(fs::exists(LocalWebCache::getCachePath(nullptr, "infobadge", "5") + "/badge.png"));
  EXPECT_FALSE(fs::exists(LocalWebCache::getCachePath(nullptr, "infobadge", "2")));

  // the next run starts from the stored list
  InfoBadgeManager::destroyInstance();
  // Reads the list back through a new instance; 5 was the only badge left by the last feeds.
  EXPECT_EQ(InfoBadgeManager::createInstance().getPromotions()[0]["id"], 5);
}

TEST_F(NewsTest, theBadgeIsAWeightedPickThatAvoidsTheLastOne) {
  InfoBadgeManager& manager = InfoBadgeManager::createInstance();
  struct Case {
    const char* name;
    nlohmann::json list;
    std::vector<int> cached;
    std::int64_t previous;
    std::vector<std::uint32_t> draws;
    int expected;  // id; 0: none
  };
  // A draw is reduced to the sum of the weights and then walked through the list. With weights 3
  // and 1, draws 0 to 2 pick badge 1 and draw 3 picks badge 2. If badge 1 was shown last, the
  // draws 0, 1 and 2 are rejected and 3 is taken. The last rows fit a bound of 1000000 for one
  // weight: the sum is 1000001, so draw 1000000 lands on badge 2 and draw 1000001 wraps to 0,
  // which is badge 1.
  const Case cases[] = {
      {"empty list", nlohmann::json::array(), {}, 0, {0}, 0},
      {"no picture cached", {badge(1, 5)}, {}, 0, {0}, 0},
      {"only weight 0", {badge(1, 0), badge(2, 0)}, {1, 2}, 0, {0}, 0},
      {"one candidate comes again", {badge(1, 5)}, {1}, 1, {3}, 1},
      {"draw below the first weight", {badge(1, 3), badge(2, 1)}, {1, 2}, 0, {2}, 1},
      {"draw past the first weight", {badge(1, 3), badge(2, 1)}, {1, 2}, 0, {3}, 2},
      {"the last one is drawn again", {badge(1, 3), badge(2, 1)}, {1, 2}, 1, {0, 1, 2, 3}, 2},
      {"an uncached badge is skipped", {badge(1, 3), badge(2, 1), badge(3, 5)}, {2, 3}, 0, {0}, 2},
      {"a negative weight counts as 0", {badge(1, -4), badge(2, 1)}, {1, 2}, 0, {0}, 2},
      {"two badges of the last id cannot loop", {badge(7, 1), badge(7, 2)}, {7}, 7, {1}, 7},
      // a weight past 32 bits counts as the largest one; draws that keep giving the last badge end
      {"a huge weight shown last gives way", {badge(1, 1), badge(2, 5000000000)}, {1, 2}, 2, {5}, 1},
      {"a huge weight is bounded", {badge(1, 1), badge(2, 5000000000)}, {1, 2}, 0, {1000000}, 2},
      {"the light one still comes", {badge(1, 1), badge(2, 5000000000)}, {1, 2}, 0, {1000001}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no id the path is the folder above all badges. Removing it keeps the pictures of one
    // case from making badges eligible in the next.
    fs::remove_all(LocalWebCache::getCachePath(nullptr, "infobadge", std::nullopt));
    for (int id : c.cached) cachePicture(id);
    manager.setPromotions(c.list);
    manager.setPreviousAd(c.previous);
    size_t next = 0;
    // Once the draws are used up the last one repeats for ever, so a picker that redraws until it
    // finds a different badge would hang in the rows where only the last badge is hit. The lambda
    // refers to next and c, so it is good only for this round of the loop.
    manager.setRandom([&] { return c.draws[std::min(next++, c.draws.size() - 1)]; });
    const nlohmann::json* pick = manager.getInfoBadgeItem();
    // No pick is a null pointer, shown as 0 in the table.
    EXPECT_EQ(pick ? (*pick)["id"].get<int>() : 0, c.expected);
    if (pick) {
      // The pick is remembered at once, which is what lets the next call avoid it.
      EXPECT_EQ(manager.getPreviousAd(), c.expected);
    }
  }
}

TEST(InfoBadgePlacementTest, theBadgeSitsAtItsEdgeOrAtItsOrigin) {
  struct Case {
    const char* name;
    unsigned alignment;
    Point origin;
    Point expected;
  };
  // Half of this picture is 50 x 20, and the results are centres: at the bottom y is 768 - 20 =
  // 748, at the right x is 1024 - 50 = 974. A coordinate of 0 in the origin counts as not set and
  // becomes the middle of the screen, separately for x and y. An edge fixes one coordinate and
  // leaves the other to the origin.
  const Point picture{100, 40};
  const Case cases[] = {
      {"none: the middle", 0, {0, 0}, {512, 384}},
      {"none: the origin", 0, {200, 300}, {200, 300}},
      {"none: one coordinate set", 0, {200, 0}, {200, 384}},
      {"top", 1, {0, 0}, {512, 20}},
      {"left", 2, {0, 100}, {50, 100}},
      {"bottom", 3, {900, 0}, {900, 748}},
      {"right", 4, {0, 0}, {974, 384}},
      {"unknown alignment keeps the centre", 7, {1, 1}, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(badgeCentre(c.alignment, c.origin, 1024, 768, picture, {5, 6}), c.expected);
  }
}

TEST_F(NewsTest, theBadgeAppearsStaysAndLeavesThroughItsAnimator) {
  InfoBadgeManager& manager = InfoBadgeManager::createInstance();
  // Alignment and animator are set before presentBadge, which uses them to place the badge and
  // start its way in.
  manager.setAlignment(3);
  auto animator = std::make_unique<CrossPromo::SlideInAnimator>();
  animator->setAnimationLength(0.5);
  manager.setAnimator(std::move(animator));
  std::vector<std::string> events;
  OnlineEvents::setSink(
      [&events](const std::string& event, const OnlineEvents::Parameters&) { events.push_back(event); });
  manager.presentBadge({100, 40}, {{{0, 0, 30, 40}, "https://example.com/a"}, {{70, 0, 30, 40}, ""}}, 1024,
                       768);
  // This reference is good only until the update at the end, which destroys the dialog.
  InfoBadgeView& view = *manager.getCustomDialog();
  EXPECT_TRUE(manager.isVisible());
  EXPECT_EQ(view.getState(), InfoBadgeState::Appearing);
  // The centre at the bottom edge is (512, 748); taking off half the picture gives 462 and 728.
  EXPECT_EQ(manager.getNewsView()->getFrame(), (CrossPromo::Frame{462, 728, 100, 40}));
  // Exactly the length given to the animator, so the way in ends here and the state moves on.
  view.getLayer().advance(0.5);
  EXPECT_EQ(view.getState(), InfoBadgeState::Visible);

  EXPECT_TRUE(view.pointInside({10, 10}));
  // Only the buttons take touches, so the rest of the picture does not block the game under it.
  EXPECT_FALSE(view.pointInside({50, 10})) << "between the buttons, inside the picture";
  view.clickButton(1);
  EXPECT_TRUE(events.empty()) << "a button without an address does nothing";
  view.clickButton(0);
  EXPECT_EQ(events, std::vector<std::string>{"CrossPromotion: InfoBadge continued to URL"});
  EXPECT_EQ(view.getState(), InfoBadgeState::Visible) << "the badge stays";

  manager.getNewsView()->hideDialog();
  EXPECT_EQ(view.getState(), InfoBadgeState::Disappearing);
  // A second request must not start the way out again; if it did, the next 0.5 s would still be
  // too short only when time had passed, so the state is checked right after.
  manager.getNewsView()->hideDialog();
  view.getLayer().advance(0.5);
  EXPECT_FALSE(manager.isVisible());
  // The dialog is freed here and not when its animation ends, so a callback from its own layer
  // does not destroy it.
  manager.update();
  EXPECT_EQ(manager.getCustomDialog(), nullptr);
}

// Without an animator nothing would ever report the way out's end: it ends at once.
TEST_F(NewsTest, aBadgeWithoutAnAnimatorStillLeaves) {
  InfoBadgeManager& manager = InfoBadgeManager::createInstance();
  // No animator is set, and the state stays at Appearing; hiding has to work from there as well.
  manager.presentBadge({100, 40}, {}, 1024, 768);
  EXPECT_EQ(manager.getCustomDialog()->getState(), InfoBadgeState::Appearing);
  manager.getNewsView()->hideDialog();
  EXPECT_FALSE(manager.isVisible());
  manager.update();
  EXPECT_EQ(manager.getCustomDialog(), nullptr);
}

TEST_F(NewsTest, feedsArePacedAndReconnectionsAlwaysFetch) {
  UrgentNewsManager& urgent = UrgentNewsManager::createInstance();
  // The clock lambda reads this variable, so assigning to it moves the time of the manager.
  double now = 1000.0;
  urgent.setClock([&now] { return now; });
  urgent.fetchNewsFromServer();
  // The first fetch goes through although 1000 is less than the interval of 3600, so a manager
  // that has never fetched is not held back.
  EXPECT_EQ(urgent.getLastUpdate(), 1000.0);
  now = 4599.0;
  urgent.fetchNewsFromServer();
  EXPECT_EQ(urgent.getLastUpdate(), 1000.0) << "3599 s later: too soon";
  now = 4600.0;
  urgent.fetchNewsFromServer();
  EXPECT_EQ(urgent.getLastUpdate(), 4600.0);

  // the network coming back reconnects the news managers, once per return
  now = 4700.0;
  // Only a change from unreachable to reachable counts as a return, so the state is first set to
  // 0. The fetch at 4700 comes 100 s after the last one, which shows that a return skips the
  // pacing.
  NewsManagerBase::reachabilityChanged(0);
  NewsManagerBase::reachabilityChanged(NewsManagerBase::kReachable);
  EXPECT_EQ(urgent.getLastUpdate(), 4700.0);
  now = 4800.0;
  // The reachable bit is set in both values; the extra bit must not look like a change.
  NewsManagerBase::reachabilityChanged(NewsManagerBase::kReachable | 1);
  EXPECT_EQ(urgent.getLastUpdate(), 4700.0) << "it was reachable already";
  urgent.afterReconnect();
  EXPECT_EQ(urgent.getLastUpdate(), 4800.0) << "a reconnection fetches at once";
  EXPECT_FALSE(urgent.isNewsLoaded()) << "no feed address: the list stays as it was";
  // The state is static and outlives the manager, so it is put back for the tests that follow.
  NewsManagerBase::reachabilityChanged(0);
}

// The platform's monitor drives the reconnections: its first answer is no return, an
// unknown answer is no change, and the library's pages are offline only when known to be.
TEST_F(NewsTest, theReachabilityMonitorReconnectsTheNewsWhenTheNetworkComesBack) {
  using Platform::Net::Reachability;
  UrgentNewsManager& urgent = UrgentNewsManager::createInstance();
  double now = 100.0;
  urgent.setClock([&now] { return now; });
  Reachability answer = Reachability::Reachable;
  // The answer function refers to a local variable, so the monitor has to be stopped before this
  // test returns.
  NewsManagerBase::setupReachability(0.0, [&answer] { return answer; });
  EXPECT_EQ(urgent.getLastUpdate(), 0.0) << "reachable from the start is no return";
  EXPECT_TRUE(CrossPromoNative::getInstance().connectedToInternet());
  struct Step {
    Reachability answer;
    double fetchedAt;  // the manager's last fetch afterwards
    bool connected;
  };
  // The clock starts at 100 and gains 100 per step. The only return is in the fifth step, at 600.
  // The unknown answer before it does not erase the earlier loss of the network, or the return
  // would be missed. It does make the library count as connected again, since only a definite
  // NotReachable means offline.
  const Step steps[] = {
      {Reachability::Unknown, 0.0, true},       {Reachability::Reachable, 0.0, true},
      {Reachability::NotReachable, 0.0, false}, {Reachability::Unknown, 0.0, true},
      {Reachability::Reachable, 600.0, true},   {Reachability::Unknown, 600.0, true},
      {Reachability::Reachable, 600.0, true},
  };
  double pollAt = 0.0;
  for (const Step& step : steps) {
    SCOPED_TRACE(pollAt);
    answer = step.answer;
    now += 100.0;
    pollAt += 2.0;
    NewsManagerBase::pollReachability(pollAt);
    EXPECT_EQ(NewsManagerBase::getReachability(), step.answer);
    EXPECT_EQ(urgent.getLastUpdate(), step.fetchedAt);
    EXPECT_EQ(CrossPromoNative::getInstance().connectedToInternet(), step.connected);
  }
  // Stopping also resets the last answer to Unknown, which is checked below.
  NewsManagerBase::stopReachability();
  CrossPromoNative::destroyInstance();
  EXPECT_EQ(NewsManagerBase::getReachability(), Reachability::Unknown);
}

TEST_F(NewsTest, onlyWebAddressesOfANewsItemAreOpened) {
  UrgentNewsManager& urgent = UrgentNewsManager::createInstance();
  urgent.newsItemClickedWithURL("javascript:alert(1)");
  urgent.newsItemClickedWithURL("https://example.com/news");
  // Only the last part of the image address is used as the file name. The ../ parts are dropped,
  // so the path stays in the folder of item 4.
  urgent.setCurrentNewsItem({{"id", 4}, {"imageUrlDlg", "https://cdn.example/x/../../dlg.png"}});
  const std::string path = urgent.getCachedDialogImagePath("imageUrlDlg");
  EXPECT_EQ(path, LocalWebCache::getCachePath(nullptr, "urgentnews", "4") + "/dlg.png");
  // A key the item does not have gives an empty path.
  EXPECT_EQ(urgent.getCachedDialogImagePath("missing"), "");
}

// ---- the urgent-news dialog -------------------------------------------------------------------

class ClosedDialogs final : public NewsDialogDelegate {
 public:
  void onCloseDialog() override { ++closed; }
  int closed = 0;
};

/// A dialog of a 400 x 300 picture with a button that opens an address and one that closes it.
std::unique_ptr<UrgentNewsViewController> urgentDialog(UrgentNewsManager& delegate, int orientation = 3) {
  auto view = std::make_unique<UrgentNewsView>();
  view->prepareDialog("dlg.png", {400, 300}, 2);
  view->addButton({10, 10, 100, 40}, "https://example.com/news");
  view->addButton({300, 250, 100, 50}, "");
  view->setDelegate(&delegate);
  return std::make_unique<UrgentNewsViewController>(std::move(view), 2, orientation);
}

// The dialog pops in over its fading-in background; either button takes it away, once,
// and its manager's delegate hears it was dismissed when it has faded out.
TEST_F(NewsTest, theUrgentNewsDialogPopsInAndEitherButtonTakesItAwayOnce) {
  UrgentNewsManager& urgent = UrgentNewsManager::createInstance();
  ClosedDialogs closed;
  urgent.setDelegate(&closed);
  std::vector<std::string> events;
  OnlineEvents::setSink(
      [&events](const std::string& event, const OnlineEvents::Parameters&) { events.push_back(event); });
  const std::pair<int, const char*> cases[] = {{0, "CrossPromotion: UrgentNews continued to URL"},
                                               {1, "CrossPromotion: User closed UrgentNews window"}};
  for (const auto& [button, event] : cases) {
    SCOPED_TRACE(button);
    events.clear();
    closed.closed = 0;
    // show takes over the dialog and returns a reference, which is dead once the fade has ended
    // and the dialog has left the list of shown ones.
    UrgentNewsViewController& dialog = UrgentNewsViewController::show(urgentDialog(urgent), 1024, 768);
    UrgentNewsView& view = dialog.getAlertView();
    EXPECT_EQ(dialog.getFrame(), (CrossPromo::Frame{0, 0, 1024, 768}));
    EXPECT_EQ(dialog.getCentre(), (Point{512, 384}));
    EXPECT_EQ(view.getBounds(), (CrossPromo::Frame{0, 0, 400, 300}));
    EXPECT_EQ(view.getViewController(), &dialog);
    // Before time advances, the picture stands at 0.6 of its size and the background is fully
    // transparent; both end at 1.
    EXPECT_DOUBLE_EQ(view.getLayer().presentationValue("transform.scale")[0], 0.6);
    EXPECT_DOUBLE_EQ(dialog.getBackgroundLayer().presentationValue("opacity")[0], 0.0);
    UrgentNewsViewController::advanceAll(CrossPromo::kAlertAnimationSec);
    // The finished animation must be gone and the layer's own scale must hold the end value, or
    // the picture would jump when the animation is removed.
    EXPECT_FALSE(view.getLayer().hasAnimation("transform.scale"));
    EXPECT_DOUBLE_EQ(view.getLayer().scale, 1.0);
    EXPECT_DOUBLE_EQ(dialog.getBackgroundLayer().presentationValue("opacity")[0], 1.0);

    view.clickButton(button);
    view.clickButton(button);  // a second click while it fades changes nothing
    // Each click reports its event, even during the fade; what happens only once is the hiding and
    // the call to the delegate.
    EXPECT_EQ(events, (std::vector<std::string>{event, event}));
    EXPECT_TRUE(dialog.isHiding());
    // The fade lasts 0.5 s. At 0.49 s it is nearly transparent but still shown, and the next 0.01
    // s ends it.
    UrgentNewsViewController::advanceAll(0.49);
    EXPECT_EQ(closed.closed, 0);
    EXPECT_LT(dialog.getLayer().presentationValue("opacity")[0], 0.1);
    UrgentNewsViewController::advanceAll(0.01);
    EXPECT_EQ(closed.closed, 1);
    EXPECT_TRUE(UrgentNewsViewController::getShown().empty());
    // More time after the end must not report the dismissal a second time.
    UrgentNewsViewController::advanceAll(1.0);
    EXPECT_EQ(closed.closed, 1);
  }
  // it keeps to the kind of orientation it was made in
  const auto landscape = urgentDialog(urgent, 4);
  const auto portrait = urgentDialog(urgent, 1);
  // Orientations 1 and 2 are portrait and 3 and 4 landscape: a dialog made in 4 also accepts 3,
  // but neither 1 nor 2.
  for (int o = 1; o <= 4; ++o) {
    EXPECT_EQ(landscape->shouldAutorotateToInterfaceOrientation(o), o >= 3) << o;
    EXPECT_EQ(portrait->shouldAutorotateToInterfaceOrientation(o), o <= 2) << o;
  }
}

// ---- debugging dumps ---------------------------------------------------------------------------

TEST(ViewDumpTest, subviewsAreIndentedByBarsOrColonsAfterTheIndentsLength) {
  // The mark depends on the length of the text already in front of it. The results fit half that
  // length, rounded down: even gives a bar, odd a colon. An empty indent has 0 and starts with a
  // bar, while 10 and 11 characters both halve to 5 and start with a colon. Each level adds two
  // characters, so the marks alternate.
  const CrossPromo::ViewDescription tree{"<a>", {{"<b>", {{"<c>", {{"<d>"}}}}}, {"<e>"}}};
  EXPECT_EQ(CrossPromo::viewDumpLines(tree, "dumpView: "),
            (std::vector<std::string>{"dumpView: <a>", "dumpView: : <b>", "dumpView: : | <c>",
                                      "dumpView: : | : <d>", "dumpView: : <e>"}));
  EXPECT_EQ(CrossPromo::viewDumpLines(tree, "dumpView2: "),
            (std::vector<std::string>{"dumpView2: <a>", "dumpView2: : <b>", "dumpView2: : | <c>",
                                      "dumpView2: : | : <d>", "dumpView2: : <e>"}));
  EXPECT_EQ(CrossPromo::viewDumpLines(tree, ""),
            (std::vector<std::string>{"<a>", "| <b>", "| : <c>", "| : | <d>", "| <e>"}));
}

TEST_F(NewsTest, theWindowDumpShowsTheViewsOverTheGame) {
  UrgentNewsManager& urgent = UrgentNewsManager::createInstance();
  TavrinWebViewController& news = TavrinWebViewController::createInstance();
  {
    // This capture ends with the block, so the first dump is not in the text checked later.
    TestSupport::LogCapture log;
    news.dumpWindows();
    EXPECT_TRUE(log.contains("dumpView: <game window>"));
    EXPECT_FALSE(log.contains("dumpView: : ")) << "nothing over the game";
  }
  UrgentNewsViewController::show(urgentDialog(urgent), 1024, 768);
  TestSupport::LogCapture log;
  news.dumpWindows();
  const std::string all = log.all();
  // Each line is looked for on its own, so their order is not checked. The line break at the end
  // makes sure nothing follows on the same line. The background opacity is 0 because no time has
  // passed since the dialog was shown.
  for (const char* line :
       {"dumpView: <game window>\n", "dumpView: : <UrgentNewsViewController frame (0, 0, 1024 x 768)>\n",
        "dumpView: : | <background opacity 0>\n",
        "dumpView: : | <UrgentNewsView bounds (0, 0, 400 x 300) picture \"dlg.png\">\n",
        "dumpView: : | : <button 0 frame (10, 10, 100 x 40) opens https://example.com/news>\n",
        "dumpView: : | : <button 1 frame (300, 250, 100 x 50) closes>\n"}) {
    EXPECT_NE(all.find(line), std::string::npos) << line << "\nin\n" << all;
  }
  // The fixture does not destroy this controller, so the test does it.
  TavrinWebViewController::destroyInstance();
}

}  // namespace
