#pragma once
// The web page controllers of the online extras, all of one shape:
//
//   WebViewController        the tool's news page controller, here a forwarder:
//                            starting it starts the cross-promotion library,
//                            showing it opens the ad network's more-games page.
//   TavChannelWebViewController  the game's video channel page (main menu's channel
//                            button), kept loaded in the background, reloaded at
//                            most once an interval, presented over the game with
//                            the game's audio paused.
//   TavrinWebViewController  the web news page, which tracks the version its page
//                            publishes to know whether the player has unread news.
//
// There is no web engine on this host: a page view is a WebViewStandIn, which
// logs what it would load and runs no script, so a page never finishes loading by
// itself and showing it is refused with the page's error alert. The controllers'
// logic (reload pacing, versions, links, audio) runs as it would with an engine;
// the owner reports a load's end (webViewDidFinishLoad) or failure. Nothing native
// is exposed to a page's script. Links a player follows open outside the game
// only when they are http or https. A page address must be https on an allowed host.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/online/ViewDump.h"
#include "services/online/WebViewStandIn.h"

class CrossPromoHost;

/// What the three page controllers share.
class WebPageController {
 public:
  using WebViewFactory = std::function<std::unique_ptr<WebViewStandIn>(const std::string& name)>;

  WebPageController(std::string tag, std::string titleKey);
  virtual ~WebPageController() = default;
  WebPageController(const WebPageController&) = delete;
  WebPageController& operator=(const WebPageController&) = delete;

  void setURL(const std::string& url) { setUniversalURLs(url, url); }
  void setUniversalURLs(const std::string& phone, const std::string& pad);
  void setIsPad(bool isPad) { m_isPad = isPad; }
  void setLanguage(const std::string& language) { m_language = language; }
  /// Hosts a page address may name (case ignored).
  void setAllowedHosts(std::vector<std::string> hosts) { m_allowedHosts = std::move(hosts); }
  void setMinimumUpdateIntervalSeconds(int seconds) { m_minimumInterval = seconds; }
  void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
  void setWebViewFactory(WebViewFactory factory);
  void setAlertHandler(std::function<void(const std::string&, const std::string&)> alert) {
    m_alert = std::move(alert);
  }
  void setDelegate(CrossPromoHost* delegate) { m_delegate = delegate; }

  /// The page address with the player's language; false when there is none that may be loaded.
  bool startComponent();
  /// Loads the page unless it is loading or was loaded less than an interval ago.
  void reloadWebView();
  /// Forgets the last load time, then reloads.
  void afterReconnect();
  void fetchNewsFromServer() { reloadWebView(); }
  /// The page's load failed: the error alert when it is visible; not loaded.
  virtual void webViewDidFailLoad();
  void readNews();
  void updateHasNews();
  void clearCache();
  void displayError();

  bool isViewLoaded() const { return m_viewLoaded; }
  bool hasNews() const { return m_hasNews; }
  bool isVisible() const { return m_visible; }
  WebViewStandIn* getWebView() const { return m_webView.get(); }
  const std::string& getURL() const { return m_theURL; }
  const std::string& getHost() const { return m_host; }
  /// The controller's view with its page view, for the debugging dumps.
  CrossPromo::ViewDescription describeView() const;

 protected:
  bool isAllowedUrl(const std::string& url) const;
  /// Shown over the game when loaded; else a reload, the error alert and false.
  bool presentIfLoaded(CrossPromoHost* delegate);
  void loadPage();
  double now() const;

  std::string m_tag;
  std::string m_titleKey;
  std::string m_theURL;
  std::string m_host;
  std::string m_webNewsURLiPhone;
  std::string m_webNewsURLiPad;
  std::string m_language = "en";
  std::vector<std::string> m_allowedHosts;
  bool m_isPad = false;
  bool m_viewLoaded = false;
  bool m_hasNews = false;
  bool m_visible = false;
  std::optional<std::string> m_lastRemoteVersion;
  CrossPromoHost* m_delegate = nullptr;
  std::unique_ptr<WebViewStandIn> m_webView;
  double m_lastLoadTime = 0.0;
  int m_minimumInterval = 0;
  std::function<double()> m_clock;
  std::function<void(const std::string&, const std::string&)> m_alert;
  /// The stand-in of this host: every load fails at once (no engine to load it).
  bool m_engineless = true;
};

class WebViewController final : public WebPageController {
 public:
  static WebViewController& createInstance();
  static WebViewController* getInstance() { return s_instance.get(); }
  static void destroyInstance();
  WebViewController();

  /// Starts the cross-promotion library (once).
  void startComponentAndLibrary();
  /// The ad network's more-games page.
  static void show();
  /// Debugging dumps to the log: a view and its subviews; every window over the game window (indent
  /// "dumpView2: ").
  void dumpView2(const CrossPromo::ViewDescription& view, const std::string& indent) const;
  void dumpWindows2(const Platform::Window* gameWindow = nullptr) const;

 private:
  static inline std::unique_ptr<WebViewController> s_instance;
};

class TavChannelWebViewController final : public WebPageController {
 public:
  static TavChannelWebViewController& createInstance();
  static TavChannelWebViewController* getInstance() { return s_instance.get(); }
  static void destroyInstance();
  TavChannelWebViewController();

  /// Shows the page over the game; null (after a reload and the error alert) when it is not loaded.
  static TavChannelWebViewController* prepareToDisplay(CrossPromoHost* delegate);
  /// The page appears (presented) and disappears (dismissed).
  void viewWillAppear();
  void viewDidDisappear();
  /// The close button.
  void done();
  void webViewDidFinishLoad();
  /// Whether the page view follows a request; a link click opens outside instead.
  bool shouldStartLoad(const std::string& url, int navigationType);
  /// A video of the page started playing.
  void playerItemBecameCurrent(const std::string& url);
  /// Debugging dumps to the log: a view and its subviews; every window over the game window (indent
  /// "dumpView: ").
  void dumpView3(const CrossPromo::ViewDescription& view, const std::string& indent) const;
  void dumpWindows3(const Platform::Window* gameWindow = nullptr) const;

 private:
  static inline std::unique_ptr<TavChannelWebViewController> s_instance;
  std::optional<std::string> m_youtubeURL;
};

class TavrinWebViewController final : public WebPageController {
 public:
  static TavrinWebViewController& createInstance();
  static TavrinWebViewController* getInstance() { return s_instance.get(); }
  static void destroyInstance();
  TavrinWebViewController();

  static TavrinWebViewController* prepareToDisplay(CrossPromoHost* delegate);
  void viewWillAppear();
  void viewWillDisappear();
  void viewDidDisappear();
  void done();
  void webViewDidFinishLoad();
  void webViewDidFailLoad() override;
  /// A sub-request without the page's tag is loaded again with it; a link click opens outside.
  bool shouldStartLoad(const std::string& url, bool tagged, int navigationType);
  const std::optional<std::string>& getLastRemoteVersion() const { return m_lastRemoteVersion; }
  /// Debugging dumps to the log: a view and its subviews; every window over the game window (indent
  /// "dumpView: ").
  void dumpView(const CrossPromo::ViewDescription& view, const std::string& indent) const;
  void dumpWindows(const Platform::Window* gameWindow = nullptr) const;

 private:
  static inline std::unique_ptr<TavrinWebViewController> s_instance;
};
