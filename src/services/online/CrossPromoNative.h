#pragma once
// CrossPromoNative: the native side of the cross-promotion library. It keeps the
// settings the download core hands over at start, the file, date and timer
// services the core uses (through the bridge functions), the page protocol (the
// availability check of the three pages by a probe, the interstitial's pacing)
// and the display side: the three content view slots, their frames, and the
// actions the pages' links ask for.
//
// On this host a web view is a WebViewStandIn: it logs what it would show and runs
// no script, so a probe's question gets no answer and a page counts as having
// nothing to show. Outside addresses are opened only when they are http or https,
// through the desktop's opener (Platform::openUrl); "file://" pages and
// "watchvideo://" videos only for plain files inside the downloaded data folder.
//
// Threads: everything runs on the main thread except the file and date services,
// which the download worker calls too, and checkAvailableContent, which any thread
// may call: it hands its work to the main queue (update drains it). The per-type
// tables are locked.
//
// Depends on: UserDefaults (counters, cache value), platform/system (paths, opener,
// alerts, device), CrossPromoPage (the pure page logic).

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/online/CrossPromoPage.h"
#include "services/online/MainQueue.h"
#include "services/online/WebViewStandIn.h"

class CrossPromoNative final {
 public:
  /// How a load started (as the web views tell it): a link click 0, other 5.
  static constexpr int kNavigationLinkClicked = 0;
  static constexpr int kNavigationOther = 5;
  /// The error code of a load cancelled by the next one.
  static constexpr int kCancelledLoad = -999;
  /// displayError codes: 1 more games, 2 interstitial, 3 banner, 4 no connection.
  static constexpr int kErrorNoConnection = 4;

  /// Hooks the host may set (none is set in the game); each is called on the main thread.
  struct Hooks {
    std::array<std::function<void(const std::string& id)>, CrossPromo::kContentTypeCount> contentShown;
    std::array<std::function<void(const std::string& address)>, CrossPromo::kContentTypeCount> linkOpened;
    std::array<std::function<void(const std::string& id)>, CrossPromo::kContentTypeCount> contentClosed;
    std::function<void()> inGameLocation;
    std::function<bool(const std::string& address)> urlAction;
    /// The error hook of the download core, told "No Net Connected".
    std::function<void(const std::string& text)> error;
  };

  /// Makes a web view of that frame; the default makes a WebViewStandIn.
  using WebViewFactory =
      std::function<std::unique_ptr<WebViewStandIn>(const std::string& name, CrossPromo::Frame)>;

  /// The singleton, made on first use. getInstance does the same.
  static CrossPromoNative& createInstance();
  static CrossPromoNative& getInstance() { return createInstance(); }
  /// Deletes the singleton (shutdown, tests).
  static void destroyInstance();
  static bool exists();

  CrossPromoNative();
  ~CrossPromoNative();
  CrossPromoNative(const CrossPromoNative&) = delete;
  CrossPromoNative& operator=(const CrossPromoNative&) = delete;

  // ---- settings ----------------------------------------------------------------
  void setAppName(const std::string& name) { m_appName = name; }
  void setAppVersion(const std::string& version) { m_appVersion = version; }
  void setLang(const std::string& language) { m_language = language; }
  void setStore(const std::string& store) { m_store = store; }
  void setOrientationParam(int orientation) { m_orientation = orientation; }
  /// Reads the targeting text (an old-style dictionary); unreadable text keeps the previous one.
  void setGameParams(const std::string& text);
  const std::optional<nlohmann::json>& getGameParams() const { return m_gameParams; }

  // ---- files, dates, timer (the download core's services) ---------------------------
  /// The library's base folder: the caches folder, or the one set for tests.
  std::string getFilePath() const;
  void setBasePath(const std::string& path) { m_basePath = path; }
  bool isFileExists(const std::string& path) const;
  bool deleteZipfile(const std::string& path) const;
  /// Copies the game data's default archive ("crosspromotion_default.zip") to path; never overwrites.
  bool copyDefaultFileTo(const std::string& path) const;
  /// Whether the server's date is later than path's modification time (0 when path is missing).
  bool isNewDataAvailable(const std::string& serverDate, const std::string& path) const;
  double getTimeFromDateStr(const std::string& date) const { return CrossPromo::parseHttpDate(date); }
  /// The number in text (CR and LF removed); 0 when it is not a whole number.
  static std::uint64_t uint64FromString(const std::string& text);
  /// Free bytes of the file system that holds the documents folder; 0 when unknown.
  std::uint64_t freeDiskspace() const;
  /// Empties the cached responses of the web pages.
  void clearCache();
  /// Starts the repeating refresh timer of that period (seconds).
  void setUpdateTimeInterval(int seconds);
  /// The refresh timer's action (fetchDataFromServer).
  void timerCallback() { fetchDataFromServer(); }
  /// Rate-limited periodic check: the core's fetchDataOnIntervalPassed when a period has passed.
  void fetchDataFromServer();
  /// What a passed period runs (the download core's periodic entry).
  void setPeriodicFetch(std::function<void()> fetch) { m_periodicFetch = std::move(fetch); }

  // ---- page protocol -------------------------------------------------------------
  std::string deviceName() const;
  /// The page's text with its placeholders filled.
  std::string injectHTMLParameter(const std::string& page) const;
  /// Availability check of one type (0 to 2) or, negative, of all in turn. Any thread.
  void checkAvailableContent(int type);
  bool connectedToInternet() const { return m_connected; }
  /// The reachability monitor's answer: false only when the network is known to be unreachable.
  void setConnected(bool connected) { m_connected = connected; }
  bool checkInterstitialLaunchCount();
  bool canInterstitialBeShown() const;
  void resetInterstitialCounter();

  // ---- display -----------------------------------------------------------------
  void show(int type);
  void hide(int type);
  bool isReady(int type) const;
  int contentViewGetIdx(const WebViewStandIn* view) const;
  int contentViewGetNextFree() const;
  void contentViewRelease(int slot);
  void contentViewReleaseView(const WebViewStandIn* view);
  void displayError(int code);
  /// Link actions: whether the view loads the address itself.
  bool shouldStartLoad(WebViewStandIn& view, const std::string& address, int navigationType);
  void webViewDidFinishLoad(WebViewStandIn& view);
  void webViewDidFailLoad(WebViewStandIn& view, int errorCode);

  // ---- main thread -----------------------------------------------------------------
  /// Runs the main queue and the refresh timer; nowSec is the media clock. Main thread.
  void update(double nowSec);
  MainQueue& getMainQueue() { return m_mainQueue; }

  // ---- host and tests --------------------------------------------------------------
  Hooks& getHooks() { return m_hooks; }
  void setWebViewFactory(WebViewFactory factory) { m_makeWebView = std::move(factory); }
  /// Shows an alert (title, message); default: the application's alert box with "OK".
  void setAlertHandler(std::function<void(const std::string&, const std::string&)> alert) {
    m_alert = std::move(alert);
  }
  /// Looks a text key up; default: the key itself.
  void setLocalizer(std::function<std::string(const std::string&)> localize) {
    m_localize = std::move(localize);
  }
  void setScreen(const CrossPromo::ScreenInfo& screen, int interfaceOrientation) {
    m_screen = screen;
    m_interfaceOrientation = interfaceOrientation;
  }
  /// The media clock (seconds) of the rate limit; default: the monotonic clock.
  void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

  std::string getContentAvailable(int type) const;
  bool isContentReady(int type) const;
  bool isShowPending(int type) const;
  const CrossPromo::ContentIds& getIds() const { return m_ids; }
  WebViewStandIn* getContentView(int slot) const;
  WebViewStandIn* getExternalView() const { return m_externalView.get(); }
  WebViewStandIn* getProbe() const { return m_probe.get(); }
  int getBannerIndex() const { return m_bannerIndex; }
  std::string getDataPath() const { return getFilePath() + "/data"; }

 private:
  void startProbe(int type);
  void probeFinished(WebViewStandIn& probe);
  void setAvailable(int type, const std::string& answer);
  int typeOfAddress(const std::string& address) const;
  std::string idText(int type) const;
  void dropExternalView();
  void openExternal(const std::string& address);
  void openStorePage(WebViewStandIn& view, const std::string& address);
  void playVideo(const std::string& address);
  /// path when it names a regular file inside the data folder (links resolved), else "".
  std::string fileInsideData(const std::string& path) const;
  void callLinkOpened(const std::string& address);
  void callContentClosed();

  static inline std::unique_ptr<CrossPromoNative> s_instance;

  // settings
  std::string m_store = "itune";
  std::string m_appName;
  std::string m_appVersion;
  std::string m_language;
  std::int64_t m_orientation = 0;
  std::optional<nlohmann::json> m_gameParams;
  std::string m_basePath;
  std::atomic<bool> m_connected{true};
  CrossPromo::ScreenInfo m_screen;
  int m_interfaceOrientation = 3;

  // timer and rate limit
  std::int64_t m_updateIntervalInSec = 60;
  double m_lastUpdateTime = 0.0;
  double m_timerStart = -1.0;
  int m_timerPeriod = 0;
  std::int64_t m_timerTicks = 0;
  std::function<void()> m_periodicFetch;
  std::function<double()> m_clock;

  // page protocol
  CrossPromo::ContentIds m_ids;
  std::atomic<int> m_contentType{0};
  std::string m_contentTypeBaseUrl;
  int m_displayedWebView = 0;
  int m_checkingAvailableContentCount = 0;
  mutable std::mutex m_tableMutex;
  std::array<std::string, CrossPromo::kContentTypeCount> m_contentAvailable;
  std::array<bool, CrossPromo::kContentTypeCount> m_contentReady{};
  std::array<bool, CrossPromo::kContentTypeCount> m_showPending{};

  // views
  int m_bannerIndex = -1;
  std::array<std::unique_ptr<WebViewStandIn>, CrossPromo::kContentTypeCount> m_contentView;
  std::unique_ptr<WebViewStandIn> m_externalView;
  std::unique_ptr<WebViewStandIn> m_probe;
  WebViewFactory m_makeWebView;
  std::function<void(const std::string&, const std::string&)> m_alert;
  std::function<std::string(const std::string&)> m_localize;
  Hooks m_hooks;
  MainQueue m_mainQueue;
};
