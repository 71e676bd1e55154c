/*
 * Tests the channel page, the web news page and the web cache behind them without a real browser.
 * A test creates the single controller instance, lets prepare put it on a ScriptedView, starts it,
 * and then plays the browser's part by calling finishLoad, webViewDidFinishLoad and
 * shouldStartLoad itself. Script answers come from m_answers and time from m_now, so page content
 * and reload intervals change by plain assignment. Results are read from the view's address, the
 * recorded events and alerts, the host's calls and the stored defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "RecordingHost.h"
#include "framework/text/IPTextMgr.h"
#include "platform/system/Browser.h"
#include "platform/system/Paths.h"
#include "services/online/LocalWebCache.h"
#include "services/online/OnlineEvents.h"
#include "services/online/UserDefaults.h"
#include "services/online/WebPageControllers.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A page view that answers scripts as the test says and keeps what ran.
class ScriptedView final : public WebViewStandIn {
 public:
  // The map is kept by reference, so an answer a test sets after the view was made is seen by the
  // next script; the map must outlive the view.
  explicit ScriptedView(std::map<std::string, std::string>& answers)
      : WebViewStandIn("page"), m_answers(answers) {}
  std::optional<std::string> evaluateScript(const std::string& script) override {
    ran.push_back(script);
    const auto found = m_answers.find(script);
    // The lookup is by the whole script text. A script without an answer yields nullopt, which is
    // how a test plays a page that lacks the element asked for.
    if (found == m_answers.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::string> ran;

 private:
  std::map<std::string, std::string>& m_answers;
};

class WebPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_defaults = std::make_unique<UserDefaults>((m_user.path() / "defaults.json").string());
    OnlineEvents::setSink(
        [this](const std::string& event, const OnlineEvents::Parameters&) { m_events.push_back(event); });
    Platform::setUrlOpener("true");
  }
  void TearDown() override {
    // The controllers go first, while everything they were given still exists: their clock and
    // alert handler capture this fixture, and their view refers to m_answers. The sink also
    // captures the fixture, so it is cleared before the fixture dies. The defaults are released
    // last.
    TavChannelWebViewController::destroyInstance();
    TavrinWebViewController::destroyInstance();
    OnlineEvents::setSink(nullptr);
    Platform::setUrlOpener("");
    m_defaults.reset();
  }

  /// Sets a page controller up on a scripted view, its page address allowed, at time now.
  template <typename Controller>
  ScriptedView& prepare(Controller& controller) {
    // Filled in by the factory below, which therefore has to run before the return: the reference
    // handed back is made from this pointer.
    ScriptedView* view = nullptr;
    controller.setWebViewFactory([&](const std::string&) {
      auto made = std::make_unique<ScriptedView>(m_answers);
      view = made.get();
      return made;
    });
    controller.setAllowedHosts({"www.example.org"});
    controller.setURL("https://www.example.org/tavrinchannel");
    controller.setMinimumUpdateIntervalSeconds(600);
    controller.setClock([this] { return m_now; });
    controller.setAlertHandler(
        [this](const std::string& title, const std::string&) { m_alerts.push_back(title); });
    return *view;
  }
  int loads(const ScriptedView& view) const {
    return static_cast<int>(std::count(m_loaded.begin(), m_loaded.end(), view.getCurrentUrl()));
  }

  // Must stay declared before m_paths, whose initializer reads the folder's path; members are
  // built in this order and destroyed in reverse.
  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
  std::unique_ptr<UserDefaults> m_defaults;
  std::map<std::string, std::string> m_answers;
  std::vector<std::string> m_events;
  std::vector<std::string> m_alerts;
  std::vector<std::string> m_loaded;
  double m_now = 1000.0;
};

TEST_F(WebPagesTest, theChannelIsRefusedUntilLoadedAndReloadsAtMostOnceAnInterval) {
  TavChannelWebViewController& channel = TavChannelWebViewController::createInstance();
  ScriptedView& view = prepare(channel);
  RecordingHost host;
  ASSERT_TRUE(channel.startComponent());
  EXPECT_EQ(view.getCurrentUrl(), "https://www.example.org/tavrinchannel?lang=en");
  EXPECT_TRUE(view.isLoading());

  // pressed before the first load ended: the error alert, a reload, nothing shown
  view.finishLoad();
  // The first load was at 1000, so 100 s have passed of the 600 s interval set in prepare, and the
  // reload this show asks for is held back.
  m_now = 1100.0;
  EXPECT_EQ(TavChannelWebViewController::prepareToDisplay(&host), nullptr);
  EXPECT_EQ(m_alerts, std::vector<std::string>{"WebNewsErrorTitle"});
  EXPECT_FALSE(channel.isVisible());
  EXPECT_FALSE(view.isLoading()) << "the reload 100 s after the last one waits";
  view.finishLoad();
  channel.afterReconnect();
  EXPECT_TRUE(view.isLoading()) << "a reconnection reloads at once";

  // From here the body script has an answer, and webViewDidFinishLoad leaves the channel loaded.
  // The body has no comics zone, so no script naming that zone may have run.
  m_answers["document.body.innerHTML"] = "<div id='videos'></div>";
  channel.webViewDidFinishLoad();
  EXPECT_TRUE(channel.isViewLoaded());
  for (const std::string& script : view.ran)
    EXPECT_EQ(script.find("zone_btn_comics"), std::string::npos) << script;

  ASSERT_EQ(TavChannelWebViewController::prepareToDisplay(&host), &channel);
  EXPECT_EQ(host.calls, std::vector<std::string>{"pause audio"});
  // This adds the open url event, and the done that follows then sends no dismiss. The second show
  // below has no such call and does end in a dismiss.
  channel.playerItemBecameCurrent("https://video.example/v/1");
  channel.done();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"pause audio", "resume audio"}));
  EXPECT_EQ(view.getCurrentUrl(), "about:blank") << "blanked so the next show loads it again";
  EXPECT_EQ(m_events, (std::vector<std::string>{"CrossPromotion: TavrinChannel shown",
                                                "CrossPromotion: TavrinChannel open url"}))
      << "a played video: no dismiss event";

  // the blank page's reload on the next show is not held back by the interval
  m_now = 1200.0;
  // Only 100 s have passed since the reconnection's load at 1100, well under the 600 s interval,
  // yet the page address is back.
  ASSERT_EQ(TavChannelWebViewController::prepareToDisplay(&host), &channel);
  EXPECT_EQ(view.getCurrentUrl(), "https://www.example.org/tavrinchannel?lang=en");
  channel.done();
  EXPECT_EQ(m_events.back(), "CrossPromotion: TavrinChannel dismiss");
}

// The error alert shows the texts of its keys, as the player reads them.
TEST_F(WebPagesTest, theErrorAlertShowsTheTextsOfItsKeys) {
  // Nothing hands this manager to the channel, so it has to be alive when the alert is raised. In
  // the test above, which makes no manager, the alert title is the key itself.
  Vesk::IPTextMgr texts;
  ASSERT_FALSE(texts.loadStrings("\"WebNewsErrorTitle\" = \"No news\";\n", "test.strings"));
  TavChannelWebViewController& channel = TavChannelWebViewController::createInstance();
  ScriptedView& view = prepare(channel);
  RecordingHost host;
  ASSERT_TRUE(channel.startComponent());
  view.finishLoad();
  m_now = 1100.0;
  EXPECT_EQ(TavChannelWebViewController::prepareToDisplay(&host), nullptr);
  EXPECT_EQ(m_alerts, std::vector<std::string>{"No news"});
}

TEST_F(WebPagesTest, aChannelPageWithTheComicsZoneGetsItsLayoutScriptsAndLinksOpenOutside) {
  TavChannelWebViewController& channel = TavChannelWebViewController::createInstance();
  ScriptedView& view = prepare(channel);
  ASSERT_TRUE(channel.startComponent());
  m_answers["document.body.innerHTML"] = "<a id='zone_btn_comics'></a>";
  channel.webViewDidFinishLoad();
  // The order of the scripts is part of the check: the margin script is expected second and the
  // share button script third.
  ASSERT_GE(view.ran.size(), 3u);
  EXPECT_NE(view.ran[1].find("margin-top','48px'"), std::string::npos);
  EXPECT_NE(view.ran[2].find(".btn_share"), std::string::npos);
  EXPECT_TRUE(channel.shouldStartLoad("https://www.example.org/style.css", 5));
  EXPECT_FALSE(channel.shouldStartLoad("https://video.example/watch", 0));
  EXPECT_EQ(m_events.back(), "CrossPromotion: TavrinChannel open url");
  // a page address that is not https on an allowed host is never loaded
  TavChannelWebViewController::destroyInstance();
  TavChannelWebViewController& other = TavChannelWebViewController::createInstance();
  prepare(other).finishLoad();
  // Allowed host but wrong scheme; the next address has the right scheme and a host not on the
  // list, so each refusal rests on one condition alone.
  other.setURL("http://www.example.org/tavrinchannel");
  EXPECT_FALSE(other.startComponent());
  other.setURL("https://evil.example/tavrinchannel");
  EXPECT_FALSE(other.startComponent());
}

TEST_F(WebPagesTest, theWebNewsPageTracksItsVersion) {
  TavrinWebViewController& news = TavrinWebViewController::createInstance();
  ScriptedView& view = prepare(news);
  ASSERT_TRUE(news.startComponent());
  // Has to match the controller's script character for character, or the view finds no answer for
  // it.
  const std::string versionScript = "document.getElementById('version').innerHTML";

  // a page without the element publishes the empty version
  news.webViewDidFinishLoad();
  EXPECT_EQ(news.getLastRemoteVersion(), "");
  EXPECT_TRUE(news.hasNews()) << "never read";

  m_answers[versionScript] = "7";
  view.finishLoad();
  news.webViewDidFinishLoad();
  EXPECT_EQ(m_defaults->getString("crosspromotion.version.remote"), "7");
  EXPECT_TRUE(news.hasNews());
  RecordingHost host;
  // Showing the page marks its version as read: lastread becomes 7 like the remote version, and
  // hasNews turns false.
  ASSERT_EQ(TavrinWebViewController::prepareToDisplay(&host), &news);
  EXPECT_EQ(m_defaults->getString("crosspromotion.version.lastread"), "7");
  EXPECT_FALSE(news.hasNews());
  news.done();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"pause audio", "resume audio"}));

  // the same version again: no key changes and the cache stays
  const std::string folder = LocalWebCache::getCachePath(nullptr, "webnews", std::nullopt);
  std::ofstream(folder + "/kept.css") << "body{}";
  // An unchanged write time shows that the defaults file was not even rewritten with equal values.
  const auto before = fs::last_write_time(m_defaults->getFile());
  news.webViewDidFinishLoad();
  EXPECT_TRUE(fs::exists(folder + "/kept.css"));
  EXPECT_EQ(fs::last_write_time(m_defaults->getFile()), before);

  // a tagged sub-request passes, an untagged one is loaded again with the tag
  EXPECT_TRUE(news.shouldStartLoad("https://www.example.org/a.png", true, 5));
  EXPECT_FALSE(news.shouldStartLoad("https://www.example.org/b.png", false, 5));
  EXPECT_EQ(view.getCurrentUrl(), "https://www.example.org/b.png");
  // Being tagged is not enough: this host is not on the allowed list, and the request is refused
  // and reported as an opened url.
  EXPECT_FALSE(news.shouldStartLoad("https://elsewhere.example/", true, 0));
  EXPECT_EQ(m_events.back(), "CrossPromotion: WebNews open url");
}

TEST_F(WebPagesTest, cachePathsStayUnderTheCacheRoot) {
  const std::string root = Platform::Paths::cachesDir() + "/webCache";
  struct Case {
    const char* name;
    std::string url;
    std::optional<std::string> newsId;
    std::string folder;
    std::string resource;
  };
  // The query is dropped, and each parent part, space or backslash becomes an underscore:
  // "/../../etc/passwd" gives the folder "_/_/etc/" and the name "passwd".
  const Case cases[] = {
      {"nested", "https://h.example/a/b/c.png?x=1", std::nullopt, root + "/webnews/a/b/", "c.png"},
      {"no folder", "https://h.example/c.png", std::nullopt, root + "/webnews/", "c.png"},
      {"news id", "https://h.example/a/c.png", std::string("12"), root + "/webnews/news12/a/", "c.png"},
      {"parent parts", "https://h.example/../../etc/passwd", std::nullopt, root + "/webnews/_/_/etc/",
       "passwd"},
      {"odd characters", "https://h.example/a b/c\\d.png", std::nullopt, root + "/webnews/a_b/", "c_d.png"},
      {"id that is no number", "https://h.example/c.png", std::string("../x"), "", "c.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WebRequest request{c.url, "webnews", c.newsId};
    const std::string folder = LocalWebCache::getCachePath(&request, "webnews", c.newsId);
    // An empty expected folder, as in the last case, means the exact path is left open; the two
    // general checks below still apply.
    if (!c.folder.empty()) {
      EXPECT_EQ(folder, c.folder);
    }
    EXPECT_EQ(folder.find(".."), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(folder.rfind(root + "/webnews/", 0), 0u);
    EXPECT_EQ(LocalWebCache::getResourceName(request), c.resource);
  }
  LocalWebCache::clearCacheForTag("tavchannel", std::nullopt, true);
  // is_empty throws for a missing path, so the clear must also leave the folder itself in place.
  EXPECT_TRUE(fs::is_empty(root + "/tavchannel"));
}

TEST_F(WebPagesTest, theCacheServesTaggedNewsFilesAndForgetsHandedOutResponses) {
  LocalWebCache cache;
  double now = 100.0;
  cache.setClock([&now] { return now; });
  const WebRequest css{"https://h.example/s/main.css.map", "webnews", std::nullopt};
  // The folder ends in a slash and includes the address's own "s/" part, so the file name is
  // appended directly.
  const std::string folder = LocalWebCache::getCachePath(&css, "webnews", std::nullopt);
  fs::create_directories(folder);
  std::ofstream(folder + "main.css.map") << "{}";
  const auto served = cache.cachedResponseForRequest(css);
  ASSERT_TRUE(served) << "\".css\" anywhere in the name counts";
  EXPECT_EQ(served->length, 2u);
  EXPECT_FALSE(cache.cachedResponseForRequest({"https://h.example/s/main.css.map", "", std::nullopt}))
      << "untagged";
  EXPECT_FALSE(
      cache.cachedResponseForRequest({"https://h.example/s/main.css.map", "tavchannel", std::nullopt}))
      << "only the news page's tag is served";
  EXPECT_FALSE(cache.cachedResponseForRequest({"https://h.example/s/page.html", "webnews", std::nullopt}));
  now = 130.0;
  // Called for its side effect: a lookup drops old handed-out responses, and this one serves
  // nothing, so it adds none to the count. The css response was handed out at 100, making it 30 s
  // old here.
  cache.cachedResponseForRequest({"https://h.example/s/page.html", "webnews", std::nullopt});
  EXPECT_EQ(cache.getHandedOutCount(), 1u) << "30 s later it is kept";
  now = 131.0;
  cache.cachedResponseForRequest({"https://h.example/s/page.html", "webnews", std::nullopt});
  EXPECT_EQ(cache.getHandedOutCount(), 0u) << "31 s later it is dropped";
}

}  // namespace
