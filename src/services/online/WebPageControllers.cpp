/*
 * Loads, paces, presents and dismisses web pages shown over the game, and tracks whether a page's
 * published version has been read. startComponent builds the address and starts the load; the
 * owner then reports the outcome through webViewDidFinishLoad or webViewDidFailLoad.
 * prepareToDisplay presents a page only once m_viewLoaded is set, and done undoes that
 * presentation. Versions live in UserDefaults under two keys that the page controllers share, so
 * they outlast the controllers.
 */
#include "services/online/WebPageControllers.h"

#include <cmath>
#include <string>

#include "framework/app/AlertBox.h"
#include "framework/text/TextMgr.h"
#include "framework/text/TextUtils.h"
#include "platform/Log.h"
#include "platform/net/WebAddress.h"
#include "platform/system/Browser.h"
#include "platform/time/Clock.h"
#include "services/online/CrossPromoHost.h"
#include "services/online/CrossPromoManager.h"
#include "services/online/CrossPromoPage.h"
#include "services/online/LocalWebCache.h"
#include "services/online/OnlineEvents.h"
#include "services/online/UserDefaults.h"

namespace {

// kRemoteVersion is written when a load finishes, kLastRead when the player sees the page;
// comparing them with the page's own version drives the cache clearing and the news flag
// respectively.
constexpr const char* kRemoteVersion = "crosspromotion.version.remote";
constexpr const char* kLastRead = "crosspromotion.version.lastread";
constexpr int kLinkClicked = 0;

std::optional<std::string> storedText(const char* key) {
  const UserDefaults* defaults = UserDefaults::getSingleton();
  // Without a store every key reads as absent, the same as a first run.
  return defaults ? defaults->getString(key) : std::nullopt;
}

// Stores the text under key (no text: removes the key) and writes the defaults.
void storeText(const char* key, const std::optional<std::string>& text) {
  UserDefaults* defaults = UserDefaults::getSingleton();
  if (!defaults) return;
  if (text) {
    defaults->setString(key, *text);
  } else {
    defaults->remove(key);
  }
  // Written to disk on each change, so a version marked as read does not depend on a later save.
  defaults->synchronize();
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] shared
// ---------------------------------------------------------------------------

WebPageController::WebPageController(std::string tag, std::string titleKey)
    : m_tag(std::move(tag)), m_titleKey(std::move(titleKey)) {
  // Uses m_tag because the tag parameter was already moved from in the initializer list.
  m_webView = std::make_unique<WebViewStandIn>(m_tag);
  // The clock counts seconds, the unit m_minimumInterval is compared in.
  m_clock = [] { return static_cast<double>(Platform::monotonicMicroseconds()) / 1e6; };
  m_alert = [](const std::string& title, const std::string& message) {
    Vesk::AlertBox::present({title, message, {"OK"}, nullptr});
  };
}

void WebPageController::setUniversalURLs(const std::string& phone, const std::string& pad) {
  m_webNewsURLiPhone = phone;
  m_webNewsURLiPad = pad;
}

void WebPageController::setWebViewFactory(WebViewFactory factory) {
  // The former view is destroyed here, so pointers obtained from getWebView become invalid. Set
  // the factory before startComponent: the new view has not been given the page address.
  m_webView = factory(m_tag);
  m_engineless = false;
}

double WebPageController::now() const { return m_clock(); }

bool WebPageController::isAllowedUrl(const std::string& url) const {
  return Platform::Net::isAllowedWebAddress(url, m_allowedHosts);
}

bool WebPageController::startComponent() {
  const std::string base = m_isPad ? m_webNewsURLiPad : m_webNewsURLiPhone;
  // Checked before anything is stored: on refusal m_theURL keeps its former value, and while that
  // is empty reloadWebView does nothing.
  if (!isAllowedUrl(base)) {
    Platform::logLine("WEBPAGE", "%s: no page address that may be loaded (https on an allowed host)",
                      m_tag.c_str());
    return false;
  }
  std::string address = base + (base.find('?') == std::string::npos ? "?lang=" : "&lang=");
  // The language cannot add further parameters to the address: "en&x=1" becomes "en_x_1". The cast
  // matters because isalnum is undefined for negative char values.
  for (char c : m_language) address += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  m_host = CrossPromo::urlHost(address);
  m_theURL = address;
  reloadWebView();
  LocalWebCache::clearCacheForTag(m_tag, std::nullopt, true);
  return true;
}

void WebPageController::loadPage() {
  m_webView->loadUrl(m_theURL);
  // Without an engine nobody would report the outcome, so the load fails on the spot. The call is
  // virtual, which lets the news page refresh its news flag too.
  if (m_engineless) {
    m_webView->finishLoad();
    webViewDidFailLoad();
  }
}

void WebPageController::reloadWebView() {
  if (m_theURL.empty() || m_webView->isLoading()) return;
  const double time = now();
  // Zero means no load yet, so the first one passes. With an interval of 600, a load at 1000
  // blocks a request at 1500 and allows one at 1600. The absolute difference also lets a clock
  // that jumped far back reload.
  if (m_lastLoadTime != 0.0 && std::fabs(time - m_lastLoadTime) < m_minimumInterval) return;
  // Noted before the load starts, so a failed load counts towards the interval as well.
  m_lastLoadTime = time;
  loadPage();
}

void WebPageController::afterReconnect() {
  // Zero lifts the interval, since the earlier attempt may have failed for lack of a connection; a
  // load still under way is not restarted.
  m_lastLoadTime = 0.0;
  reloadWebView();
}

void WebPageController::webViewDidFailLoad() {
  m_webView->finishLoad();
  if (m_visible) displayError();
  m_viewLoaded = false;
}

bool WebPageController::presentIfLoaded(CrossPromoHost* delegate) {
  // The reload started here is not waited for: the player has to ask again once it has finished.
  // On a first showing m_visible is still false, so a load that fails at once raises no second
  // alert.
  if (!m_viewLoaded) {
    reloadWebView();
    displayError();
    return false;
  }
  m_delegate = delegate;
  m_visible = true;
  return true;
}

// With no version known this removes the key. It leaves m_hasNews alone; updateHasNews has to
// follow for the flag to change.
void WebPageController::readNews() { storeText(kLastRead, m_lastRemoteVersion); }

void WebPageController::updateHasNews() {
  const std::optional<std::string> read = storedText(kLastRead);
  // An unknown page version is never news; a known one is news until that same text is stored as
  // read. Read "4" against page "5" gives true, and after readNews false.
  m_hasNews = m_lastRemoteVersion.has_value() && (!read || *read != *m_lastRemoteVersion);
}

void WebPageController::clearCache() { LocalWebCache::clearCacheForTag(m_tag, std::nullopt, true); }

void WebPageController::displayError() {
  // the alert shows the texts of the keys, not the keys
  Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
  // Without a text manager the key itself is shown, so the alert is never blank for that reason.
  const auto text = [texts](const char* key) {
    return texts != nullptr ? Vesk::encodeUtf8(texts->getText(key).c_str()) : std::string(key);
  };
  m_alert(text("WebNewsErrorTitle"), text("WebNewsErrorString"));
}

// ---------------------------------------------------------------------------
// [SECTION] the news page forwarder
// ---------------------------------------------------------------------------

WebViewController& WebViewController::createInstance() {
  if (!s_instance) s_instance = std::make_unique<WebViewController>();
  return *s_instance;
}

void WebViewController::destroyInstance() { s_instance.reset(); }

WebViewController::WebViewController() : WebPageController("webnews", "WebNewsTitle") {}

void WebViewController::startComponentAndLibrary() { CrossPromoManager::createInstance().initCP(); }

// Static, so it works without a WebViewController instance.
void WebViewController::show() { CrossPromoManager::createInstance().showMoreGames(); }

// ---------------------------------------------------------------------------
// [SECTION] the video channel
// ---------------------------------------------------------------------------

TavChannelWebViewController& TavChannelWebViewController::createInstance() {
  if (!s_instance) s_instance = std::make_unique<TavChannelWebViewController>();
  return *s_instance;
}

void TavChannelWebViewController::destroyInstance() { s_instance.reset(); }

TavChannelWebViewController::TavChannelWebViewController()
    : WebPageController("tavchannel", "TavrinChannelTitle") {}

TavChannelWebViewController* TavChannelWebViewController::prepareToDisplay(CrossPromoHost* delegate) {
  TavChannelWebViewController* instance = getInstance();
  // Uses getInstance, so a controller that was never created yields null without an alert, while a
  // page not yet loaded raises one.
  if (!instance || !instance->presentIfLoaded(delegate)) return nullptr;
  // Forgets the video of the previous showing, which would otherwise keep done from logging this
  // dismissal.
  instance->m_youtubeURL.reset();
  instance->viewWillAppear();
  OnlineEvents::log("CrossPromotion: TavrinChannel shown");
  return instance;
}

void TavChannelWebViewController::viewWillAppear() {
  // Has to be tested before m_viewLoaded, which stays true when viewDidDisappear blanks the page.
  // Loading directly also leaves m_lastLoadTime untouched.
  if (m_webView->getCurrentUrl() == "about:blank") {
    // the page was blanked when it went away: load it again, whatever the interval
    m_webView->loadUrl(m_theURL);
    m_viewLoaded = true;
  } else if (!m_viewLoaded) {
    // A page that is not loaded is neither marked as read nor allowed to pause the game's audio.
    reloadWebView();
    m_webView->evaluateScript("if (window.onorientationchange){ window.onorientationchange();};");
    return;
  }
  readNews();
  if (m_delegate) m_delegate->pauseAudio();
  m_webView->evaluateScript("if (window.onorientationchange){ window.onorientationchange();};");
}

void TavChannelWebViewController::viewDidDisappear() {
  // The scripts act on the page's own document, so they must run before loadHtml replaces it.
  m_webView->evaluateScript("$('#retour').click();");
  m_webView->evaluateScript(
      "var videos = document.getElementsByTagName('video');"
      "for (var i = videos.length - 1; i >= 0; i--) { videos[i].pause(); }");
  if (m_delegate) m_delegate->resumeAudio();
  m_webView->loadHtml("about:blank", "about:blank");
  m_webView->finishLoad();
}

void TavChannelWebViewController::done() {
  // Logged only when no video was started during this showing; playerItemBecameCurrent has already
  // logged that case.
  if (!m_youtubeURL) OnlineEvents::log("CrossPromotion: TavrinChannel dismiss");
  m_visible = false;
  viewDidDisappear();
}

void TavChannelWebViewController::webViewDidFinishLoad() {
  m_webView->finishLoad();
  m_viewLoaded = true;
  const std::optional<std::string> remote = storedText(kRemoteVersion);
  if (remote && remote != m_lastRemoteVersion) {
    clearCache();
    Platform::logLine("WEBPAGE", "Cleared cache");
    reloadWebView();
  } else if (!remote) {
    Platform::logLine("WEBPAGE", "Remote version not changed, keeping old cache");
  }
  if (remote != m_lastRemoteVersion) storeText(kRemoteVersion, m_lastRemoteVersion);
  // A script that returns nothing counts as an empty body.
  const std::string html = m_webView->evaluateScript("document.body.innerHTML").value_or("");
  if (html.find("zone_btn_comics") != std::string::npos) {
    m_webView->evaluateScript(
        "$('#zone_btn_comics,#zone_btn_images,#zone_btn_movies').css('margin-top','48px');"
        "$('#retour').css('visibility','hidden');");
    m_webView->evaluateScript(
        "$('.btn_share').css('display','block');$('#share_big').css('display','block');");
  }
  // An empty body leaves nothing to look at, so a page on show closes itself. A page loading in
  // the background must not, as done would resume audio it never paused.
  if (html.empty() && m_visible) done();
}

bool TavChannelWebViewController::shouldStartLoad(const std::string& url, int navigationType) {
  Platform::logLine("WEBPAGE", "shouldStartLoadWithRequest url : %s", url.c_str());
  // Loads that are not link clicks, such as the page's own, go ahead. A clicked link returns
  // false, which keeps the channel page in place while the address opens outside.
  if (navigationType != kLinkClicked) return true;
  OnlineEvents::log("CrossPromotion: TavrinChannel open url", {{"URL", url}});
  Platform::openUrl(url);
  return false;
}

void TavChannelWebViewController::playerItemBecameCurrent(const std::string& url) {
  m_youtubeURL = url;
  OnlineEvents::log("CrossPromotion: TavrinChannel open url", {{"URL", url}});
}

// ---------------------------------------------------------------------------
// [SECTION] the web news page
// ---------------------------------------------------------------------------

TavrinWebViewController& TavrinWebViewController::createInstance() {
  if (!s_instance) s_instance = std::make_unique<TavrinWebViewController>();
  return *s_instance;
}

void TavrinWebViewController::destroyInstance() { s_instance.reset(); }

// Has the same tag as WebViewController, so clearing the cache for either controller names the
// same entries.
TavrinWebViewController::TavrinWebViewController() : WebPageController("webnews", "WebNewsTitle") {}

TavrinWebViewController* TavrinWebViewController::prepareToDisplay(CrossPromoHost* delegate) {
  TavrinWebViewController* instance = getInstance();
  if (!instance || !instance->presentIfLoaded(delegate)) return nullptr;
  instance->viewWillAppear();
  OnlineEvents::log("CrossPromotion: WebNews shown");
  return instance;
}

void TavrinWebViewController::viewWillAppear() {
  if (m_viewLoaded) {
    // Marked as read first, so the updateHasNews below finds both versions equal and drops the
    // flag.
    readNews();
    if (m_delegate) m_delegate->pauseAudio();
  } else {
    reloadWebView();
  }
  updateHasNews();
}

void TavrinWebViewController::viewWillDisappear() {
  // This page stays loaded after closing, unlike the channel page, so its videos are stopped and
  // rewound here for the next showing.
  m_webView->evaluateScript(
      "var videos = document.getElementsByTagName('video');"
      "for (var i = 0; i < videos.length; i++) { videos[i].pause(); videos[i].currentTime = 0; }");
}

void TavrinWebViewController::viewDidDisappear() {
  if (m_delegate) m_delegate->resumeAudio();
}

void TavrinWebViewController::done() {
  // Videos are paused before the game's audio resumes, so the two do not play over each other.
  viewWillDisappear();
  m_visible = false;
  viewDidDisappear();
}

void TavrinWebViewController::webViewDidFinishLoad() {
  m_webView->finishLoad();
  // a page without the element publishes the empty version
  m_lastRemoteVersion =
      m_webView->evaluateScript("document.getElementById('version').innerHTML").value_or("");
  // A page finishing while on show counts as read at once; this has to precede updateHasNews or
  // the flag would be raised for it.
  if (m_visible) readNews();
  m_viewLoaded = true;
  updateHasNews();
  const std::optional<std::string> remote = storedText(kRemoteVersion);
  // Stored "7" and page "8" clear the cache, ask for a reload and store "8" below, so the next
  // finish finds them equal and returns. Without that store every finish would start over. The
  // reload still obeys the minimum interval.
  if (remote && *remote != *m_lastRemoteVersion) {
    clearCache();
    reloadWebView();
  } else if (remote) {
    return;
  }
  storeText(kRemoteVersion, m_lastRemoteVersion);
}

void TavrinWebViewController::webViewDidFailLoad() {
  // The version from the last good load is kept, so a failure does not hide news already known.
  WebPageController::webViewDidFailLoad();
  updateHasNews();
}

bool TavrinWebViewController::shouldStartLoad(const std::string& url, bool tagged, int navigationType) {
  if (navigationType != kLinkClicked) {
    // An untagged request is cancelled and issued again through the page view. That second request
    // has to arrive tagged, or it would come back here and be reissued endlessly.
    if (tagged) return true;
    m_webView->loadUrl(url);
    return false;
  }
  OnlineEvents::log("CrossPromotion: WebNews open url", {{"URL", url}});
  Platform::openUrl(url);
  return false;
}

// ---------------------------------------------------------------------------
// [SECTION] debugging dumps
// ---------------------------------------------------------------------------

CrossPromo::ViewDescription WebPageController::describeView() const {
  CrossPromo::ViewDescription view{"<" + m_tag + " page" + (m_viewLoaded ? " loaded" : " not loaded") +
                                   (m_visible ? " visible" : "") + " " + m_theURL + ">"};
  // The page view becomes the controller's only subview, one step deeper in the dump.
  if (m_webView) view.subviews.push_back({m_webView->describe()});
  return view;
}

void WebViewController::dumpView2(const CrossPromo::ViewDescription& view, const std::string& indent) const {
  CrossPromo::dumpView(view, indent);
}

void WebViewController::dumpWindows2(const Platform::Window* gameWindow) const {
  CrossPromo::dumpWindows("dumpView2: ", gameWindow);
}

void TavChannelWebViewController::dumpView3(const CrossPromo::ViewDescription& view,
                                            const std::string& indent) const {
  CrossPromo::dumpView(view, indent);
}

void TavChannelWebViewController::dumpWindows3(const Platform::Window* gameWindow) const {
  CrossPromo::dumpWindows("dumpView: ", gameWindow);
}

void TavrinWebViewController::dumpView(const CrossPromo::ViewDescription& view,
                                       const std::string& indent) const {
  // The namespace is required: the member has the same name and parameters, so an unqualified call
  // would recurse without end.
  CrossPromo::dumpView(view, indent);
}

void TavrinWebViewController::dumpWindows(const Platform::Window* gameWindow) const {
  CrossPromo::dumpWindows("dumpView: ", gameWindow);
}
