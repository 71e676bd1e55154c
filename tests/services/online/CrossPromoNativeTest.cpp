#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/system/Browser.h"
#include "services/online/CrossPromoBridges.h"
#include "services/online/CrossPromoNative.h"
#include "services/online/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A web view whose page answers the availability question as the test says.
class AnsweringView final : public WebViewStandIn {
 public:
  AnsweringView(const std::string& name, CrossPromo::Frame frame,
                const std::map<std::string, std::string>& answers)
      : WebViewStandIn(name, frame), m_answers(answers) {}
  // Ignores the script and goes by the file name of the loaded page. A page without an entry gives
  // nullopt, which means no answer and is not the same as the answer "false".
  std::optional<std::string> evaluateScript(const std::string&) override {
    const std::string page = fs::path(getCurrentUrl()).filename().string();
    const auto found = m_answers.find(page);
    if (found == m_answers.end()) return std::nullopt;
    return found->second;
  }

 private:
  // A reference, so a test may replace the fixture's answers after the factory is set. The map
  // must outlive the views; TearDown destroys the native instance before the fixture's members go.
  const std::map<std::string, std::string>& m_answers;
};

class CrossPromoNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_defaults = std::make_unique<UserDefaults>((m_base.path() / "defaults.json").string());
    CrossPromoNative& native = CrossPromoNative::createInstance();
    native.setBasePath(m_base.path().string());
    native.setWebViewFactory([this](const std::string& name, CrossPromo::Frame frame) {
      return std::make_unique<AnsweringView>(name, frame, m_answers);
    });
    native.setAlertHandler(
        [this](const std::string& title, const std::string&) { m_alerts.push_back(title); });
    native.getHooks().contentClosed[2] = [this](const std::string& id) { m_closed.push_back(id); };
    native.getHooks().linkOpened[2] = [this](const std::string& address) { m_opened.push_back(address); };
    // The command true does nothing and succeeds, so links that leave the game start no browser on
    // the test machine.
    Platform::setUrlOpener("true");
  }
  void TearDown() override {
    Platform::setUrlOpener("");
    CrossPromoNative::destroyInstance();
  }

  void writePage(const std::string& name, const std::string& text = "<html>__APPNAME__</html>") {
    m_base.write("data/" + name, text);
  }
  /// Runs the main queue until nothing is left (the probes' chain).
  void settle() {
    // One update may queue the next probe, hence the loop. The limit of 20 keeps a queue that
    // refills itself from hanging the test.
    for (int i = 0; i < 20 && !native().getMainQueue().isEmpty(); ++i) native().update(0.0);
  }
  CrossPromoNative& native() { return CrossPromoNative::getInstance(); }

  // Declared before m_defaults, whose file lies inside this folder, so that the folder outlives
  // it.
  TestSupport::TempDir m_base;
  std::unique_ptr<UserDefaults> m_defaults;
  std::map<std::string, std::string> m_answers;
  std::vector<std::string> m_alerts;
  std::vector<std::string> m_closed;
  std::vector<std::string> m_opened;
};

TEST_F(CrossPromoNativeTest, theProbesRunInterstitialThenMoreGamesThenBanner) {
  for (const char* page : {"interstitial.html", "moregames.html", "banner.html"}) writePage(page);
  m_answers = {{"interstitial.html", "true"},
               {"moregames.html", R"({"MoregamesID": 5, "IntersitialID": 7})"},
               {"banner.html", "false"}};
  // -1 asks for the whole chain rather than one type.
  cpCheckAvailableContent(-1);
  settle();
  EXPECT_EQ(native().getContentAvailable(1), "true");
  EXPECT_EQ(native().getContentAvailable(0), R"({"MoregamesID": 5, "IntersitialID": 7})");
  EXPECT_EQ(native().getContentAvailable(2), "NULL");
  // Ready means that the probe has finished, not that there is something to show: the banner
  // answered "false", so its content is "NULL", yet it is ready.
  for (int type = 0; type < 3; ++type) EXPECT_TRUE(native().isContentReady(type)) << type;
  EXPECT_EQ(native().getIds().moreGamesId, 5);
  // The more games answer names both 5 and 7. The 5 is taken first and the 7 is dropped, so the
  // interstitial id stays 1.
  EXPECT_EQ(native().getIds().interstitialId, 1) << "only the first non-zero id of an answer is taken";
  EXPECT_EQ(native().getProbe(), nullptr);
}

TEST_F(CrossPromoNativeTest, aMissingInterstitialStopsTheChainAndNoEngineMeansNoContent) {
  writePage("moregames.html");
  writePage("banner.html");
  m_answers = {{"moregames.html", "true"}, {"banner.html", "true"}};
  native().checkAvailableContent(-1);
  settle();
  // No page file exists for the interstitial, and that ends the pass before more games and banner
  // get their turn.
  EXPECT_EQ(native().getContentAvailable(1), "NULL");
  EXPECT_FALSE(native().isContentReady(0)) << "more games is not checked in that pass";
  EXPECT_FALSE(native().isContentReady(2));

  // the stand-in view of this host answers nothing: every page counts as empty
  writePage("interstitial.html");
  native().setWebViewFactory(nullptr);
  native().setWebViewFactory([](const std::string& name, CrossPromo::Frame frame) {
    return std::make_unique<WebViewStandIn>(name, frame);
  });
  native().checkAvailableContent(-1);
  settle();
  // Unlike a missing page, a page that gives no answer does not break the chain: all three types
  // are reached and become ready with "NULL".
  for (int type = 0; type < 3; ++type) {
    EXPECT_TRUE(native().isContentReady(type)) << type;
    EXPECT_EQ(native().getContentAvailable(type), "NULL") << type;
  }
}

TEST_F(CrossPromoNativeTest, interstitialPacingCountsLaunchesAndDisplays) {
  struct Case {
    const char* name;
    std::int64_t launchesUntilView;
    std::int64_t relaunchCount;
    std::int64_t displaysBefore;
    bool launchCountPasses;  // on the first request
    bool canBeShown;
  };
  // Two limits are at work. The launch count passes once requests reach launchesUntilView: with 2,
  // the first request gives 1 and fails. The display limit compares earlier displays with
  // relaunchCount: 2 of 3 may be shown, 3 of 3 may not. A relaunchCount of 0 still allows one
  // display, so 0 earlier displays pass and 1 does not.
  const Case cases[] = {
      {"first request only counts", 2, 3, 0, false, true},
      {"one request needed", 1, 3, 0, true, true},
      {"three displays allowed, two done", 2, 3, 2, false, true},
      {"three displays allowed, three done", 2, 3, 3, false, false},
      {"relaunch 0 allows one display", 1, 0, 0, true, true},
      {"relaunch 0 after one display", 1, 0, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrossPromoNative::destroyInstance();
    // The counters live in the defaults under the content id, here 1, and outlast the native
    // instance. Without this the launches of the case before would be counted on.
    m_defaults->remove("crosspromotion.launches.1");
    m_defaults->setInteger("crosspromotion.displaycount.1", c.displaysBefore);
    CrossPromoNative& fresh = CrossPromoNative::createInstance();
    const std::string answer =
        "{\"IntersitialID\": 1, \"relaunchCount\": " + std::to_string(c.relaunchCount) +
        ", \"launchesUntilView\": " + std::to_string(c.launchesUntilView) + "}";
    CrossPromo::ContentIds ids;
    // Checks that the answer can be parsed, so a mistake in the text built above shows here and
    // not as a wrong pacing result.
    ASSERT_TRUE(CrossPromo::applyProbeAnswer(answer, ids));
    m_answers = {{"interstitial.html", answer}};
    // The new instance has none of what SetUp configured, so it needs the base path and the view
    // factory again.
    fresh.setBasePath(m_base.path().string());
    fresh.setWebViewFactory([this](const std::string& name, CrossPromo::Frame frame) {
      return std::make_unique<AnsweringView>(name, frame, m_answers);
    });
    writePage("interstitial.html");
    fresh.checkAvailableContent(1);
    settle();
    // Asking also counts: this call is the first request and the one two lines down the second.
    // They must not be merged or reordered.
    EXPECT_EQ(fresh.checkInterstitialLaunchCount(), c.launchCountPasses);
    EXPECT_EQ(fresh.canInterstitialBeShown(), c.canBeShown);
    // This holds even in the cases where the display limit refuses, because the two limits do not
    // affect each other.
    EXPECT_TRUE(fresh.checkInterstitialLaunchCount()) << "the second request always reaches 2";
    fresh.resetInterstitialCounter();
    EXPECT_EQ(m_defaults->getInteger("crosspromotion.launches.1"), 0);
  }
}

TEST_F(CrossPromoNativeTest, aShownInterstitialCountsItsDisplayAndTheFirstRequestOnlyCounts) {
  writePage("interstitial.html");
  m_answers = {{"interstitial.html", R"({"IntersitialID": 4, "relaunchCount": 3, "launchesUntilView": 2})"}};
  // Nothing has been probed yet, so the request is kept as pending. When the probe ends it is
  // carried out and counts as the first request, which is why launches stands at 1 after settle()
  // with no view made.
  native().show(1);
  EXPECT_TRUE(native().isShowPending(1)) << "waits for its probe";
  native().checkAvailableContent(1);
  settle();
  EXPECT_EQ(native().getContentView(0), nullptr) << "the first request only counts";
  EXPECT_EQ(m_defaults->getInteger("crosspromotion.launches.4"), 1);
  // The second request reaches launchesUntilView, 2. The view is made, the display is counted and
  // the launches start again from 0.
  native().show(1);
  ASSERT_NE(native().getContentView(0), nullptr);
  EXPECT_EQ(m_defaults->getInteger("crosspromotion.displaycount.4"), 1);
  EXPECT_EQ(m_defaults->getInteger("crosspromotion.launches.4"), 0);
}

// What each link scheme does in a shown banner (and that a probe does none of it).
TEST_F(CrossPromoNativeTest, linkActionsOfAShownPage) {
  writePage("banner.html");
  writePage("trailer.mp4", "video");
  m_answers = {{"banner.html", R"({"BannerID": 8, "width": 50, "height": 50, "position": 18})"}};
  struct Case {
    const char* name;
    std::string address;
    int navigation;
    bool loads;
    bool pageStays;
    bool browserOpen;
  };
  const std::string inside = "file://" + (m_base.path() / "data" / "banner.html").string();
  // The web cases differ in more than the address: the http one comes with navigation 0 and closes
  // the banner, the https one with navigation 2 and loads inside it. A refused load does not by
  // itself close the page, as the file outside the data shows.
  const Case cases[] = {
      {"cache value", "cache://level=3", 0, false, true, false},
      {"own file", inside, 5, true, true, false},
      {"file outside the data", "file:///etc/passwd", 5, false, true, false},
      {"http link click opens outside", "http://example.com/", 0, false, false, false},
      {"https sub-resource", "https://example.com/a.png", 2, true, true, false},
      {"external opens the in-app browser", "externals://example.com/a", 0, false, false, true},
      {"back without history closes", "back://", 0, false, false, false},
      {"in-game location", "ingamelocation://shop", 0, false, false, false},
      {"exit", "exit://", 0, false, false, false},
      {"purchase (no store here)", "purchase://123?app", 0, false, false, false},
      {"video of the data", "watchvideo://trailer.mp4", 0, false, true, false},
      {"unknown scheme without a hook", "fbshare://x", 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may leave its banner up. Releasing slot 0 makes the next one land there again, which
    // the index check below expects.
    native().contentViewRelease(0);
    // The unknown scheme case is about having no hook, so none may be set here.
    native().getHooks().error = nullptr;
    native().checkAvailableContent(2);
    settle();
    native().show(2);
    settle();
    WebViewStandIn* page = native().getContentView(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(native().getBannerIndex(), 0);
    // Width and height 50 give 512 by 384, half of a 1024 by 768 area. The corner at 256, 192
    // centres it: 256 + 512 + 256 = 1024 and 192 + 384 + 192 = 768.
    EXPECT_EQ(page->getFrame(), (CrossPromo::Frame{256, 192, 512, 384}));
    // The address may close the banner, so page must not be used after this call; the checks ask
    // for slot 0 again.
    EXPECT_EQ(native().shouldStartLoad(*page, c.address, c.navigation), c.loads);
    EXPECT_EQ(native().getContentView(0) != nullptr, c.pageStays);
    EXPECT_EQ(native().getExternalView() != nullptr, c.browserOpen);
    if (c.browserOpen) {
      // The externals scheme is turned into https, with the rest of the address kept.
      EXPECT_EQ(native().getExternalView()->getCurrentUrl(), "https://example.com/a");
    }
    // Closes the in-app browser through its own exit link; left open, it would fail the browser
    // check of the next case.
    if (WebViewStandIn* browser = native().getExternalView())
      native().shouldStartLoad(*browser, "exit://", 0);
  }
  // The value from the first case survives the banners that came after it, and pages get the same
  // text in place of __GAMECACHE__.
  EXPECT_EQ(m_defaults->getString("crosspromotion.cache.1"), "level=3");
  EXPECT_EQ(native().injectHTMLParameter("__GAMECACHE__"), "level=3");
}

TEST_F(CrossPromoNativeTest, aProbeOpensStoresAndPlaysNothing) {
  // This view is made by hand and sits in no content slot, so it is not treated as a shown page.
  WebViewStandIn probe("probe", {0, 0, 1, 1});
  for (const char* address :
       {"cache://x", "http://example.com", "exit://", "watchvideo://a.mp4", "file:///etc/passwd"})
    EXPECT_FALSE(native().shouldStartLoad(probe, address, 0)) << address;
  // Refusing the load is not enough: the cache address must not have stored its value either.
  EXPECT_FALSE(m_defaults->getString("crosspromotion.cache.1"));
}

TEST_F(CrossPromoNativeTest, noConnectionShowsItsAlertAndTellsTheErrorHook) {
  writePage("banner.html");
  m_answers = {{"banner.html", "true"}};
  native().checkAvailableContent(2);
  settle();
  native().show(2);
  std::vector<std::string> errors;
  native().getHooks().error = [&errors](const std::string& text) { errors.push_back(text); };
  // The connection drops only after the banner is up. The link is then refused with one alert and
  // one error, and the banner stays open, unlike after the link click in the table of link
  // actions.
  native().setConnected(false);
  WebViewStandIn* page = native().getContentView(0);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(native().shouldStartLoad(*page, "https://example.com", 0));
  EXPECT_EQ(m_alerts, std::vector<std::string>{"NoNetTitle"});
  EXPECT_EQ(errors, std::vector<std::string>{"No Net Connected"});
  EXPECT_NE(native().getContentView(0), nullptr);
  // a second banner takes another slot; hide releases only the one it remembers
  native().show(2);
  EXPECT_NE(native().getContentView(1), nullptr);
  // The remembered banner is the newest one, in slot 1, so the first banner stays in slot 0.
  native().hide(2);
  EXPECT_NE(native().getContentView(0), nullptr);
  EXPECT_EQ(native().getContentView(1), nullptr);
}

TEST_F(CrossPromoNativeTest, bridgesNumberTypesFromOneAndRefuseBadText) {
  writePage("moregames.html");
  writePage("banner.html");
  m_answers = {{"moregames.html", "true"}, {"banner.html", "true"}};
  // The bridge's 1 is the native side's 0, more games. The chain starts there and goes on to the
  // banner, so the interstitial that comes before it is never probed.
  cpCheckAvailableContent(1);
  settle();
  EXPECT_TRUE(native().isContentReady(0));
  EXPECT_TRUE(native().isContentReady(2)) << "more games is followed by the banner";
  EXPECT_FALSE(native().isContentReady(1));
  EXPECT_TRUE(cpIsFileExists((m_base.path() / "data").c_str()));
  // The byte 0xff cannot occur in UTF-8, so the path is refused and the answer is false.
  EXPECT_FALSE(cpIsFileExists("\xff\xfe"));
  // 0xc3 opens a two-byte character whose second byte is absent. The name is refused as a whole,
  // so the placeholder stays as it was.
  cpSetAppName("bad\xc3");
  EXPECT_EQ(native().injectHTMLParameter("__APPNAME__"), "__APPNAME__");
  setenv("TAVRIN_DEVICE_MODEL", "iPhone7,2", 1);
  EXPECT_EQ(native().injectHTMLParameter("__DEVICE__"), "iPhone 6") << "the device model the game runs as";
  // The variable belongs to the whole process and would reach later tests if it stayed set.
  unsetenv("TAVRIN_DEVICE_MODEL");
  // A line end after the digits is accepted, but other trailing text makes the result 0 and not
  // the leading 12.
  EXPECT_EQ(cpUint64FromString("1234\r\n"), 1234u);
  EXPECT_EQ(cpUint64FromString("12ab"), 0u);
}

}  // namespace
