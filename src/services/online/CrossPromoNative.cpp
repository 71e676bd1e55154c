/*
 * Finds out which downloaded promotion pages have something to display, shows them in a small set
 * of view slots and acts on the links they follow. checkAvailableContent loads a page into a probe
 * view, probeFinished stores the page's answer, and show reads that answer for the ids and the
 * frame. Loads are completed by tasks on the main queue, so update has to be called regularly for
 * probes and pages to get anywhere. The availability, ready and pending tables are shared under
 * m_tableMutex, which is released before another method that takes it is called.
 */
#include "services/online/CrossPromoNative.h"

#include <sys/utsname.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "framework/app/AlertBox.h"
#include "platform/DataError.h"
#include "platform/Log.h"
#include "platform/system/Browser.h"
#include "platform/system/DeviceInfo.h"
#include "platform/system/Paths.h"
#include "platform/time/Clock.h"
#include "services/online/UserDefaults.h"

namespace fs = std::filesystem;
using CrossPromo::ContentType;

namespace {

// Stands for "no content" in the availability table. An interstitial with this answer is not
// shown; for the other types show hands the text to parsePageParameters like any other answer.
constexpr const char* kNull = "NULL";
/// Most bytes kept of a page's answer.
constexpr size_t kMaxAnswerBytes = 2047;
/// Largest page text read.
constexpr std::uint64_t kMaxPageBytes = 4 * 1024 * 1024;

// Guards the indexing of the per-type tables and the view slots, which share one range. It rejects
// -1, the value used for "none".
bool isType(int type) { return type >= 0 && type < CrossPromo::kContentTypeCount; }

// The format must hold exactly one %lld: "crosspromotion.launches.%lld" with id 7 gives
// "crosspromotion.launches.7". A result longer than 95 characters is cut.
std::string key(const char* format, std::int64_t id) {
  char text[96];
  std::snprintf(text, sizeof text, format, static_cast<long long>(id));
  return text;
}

bool readPage(const std::string& path, std::string& out) {
  std::vector<std::uint8_t> bytes;
  // readFile returns an error that tests true on failure, so out is written only after a complete
  // read.
  if (Platform::DataError::readFile(path, kMaxPageBytes, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

std::string stripLineEnds(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] life
// ---------------------------------------------------------------------------

CrossPromoNative& CrossPromoNative::createInstance() {
  if (!s_instance) s_instance = std::make_unique<CrossPromoNative>();
  return *s_instance;
}

void CrossPromoNative::destroyInstance() { s_instance.reset(); }

bool CrossPromoNative::exists() { return s_instance != nullptr; }

CrossPromoNative::CrossPromoNative() {
  m_contentAvailable.fill(kNull);
  m_makeWebView = [](const std::string& name, CrossPromo::Frame frame) {
    return std::make_unique<WebViewStandIn>(name, frame);
  };
  m_alert = [](const std::string& title, const std::string& message) {
    Vesk::AlertBox::present({title, message, {"OK"}, nullptr});
  };
  // Without a localizer each key is its own text, so an alert shows names such as "NoNetTitle".
  m_localize = [](const std::string& key) { return key; };
  // Seconds with a fraction: 1500000 microseconds give 1.5. The clock is monotonic, so setting the
  // system time does not disturb the fetch interval.
  m_clock = [] { return static_cast<double>(Platform::monotonicMicroseconds()) / 1e6; };
}

CrossPromoNative::~CrossPromoNative() = default;

// ---------------------------------------------------------------------------
// [SECTION] settings, files and dates
// ---------------------------------------------------------------------------

void CrossPromoNative::setGameParams(const std::string& text) {
  std::optional<nlohmann::json> parsed = CrossPromo::parseOldStyleDictionary(text);
  // A text that can't be parsed leaves the earlier parameters in force.
  if (!parsed) {
    Platform::logLine("CROSSPROMO", "not setting the game parameters: not a dictionary text");
    return;
  }
  m_gameParams = std::move(parsed);
}

std::string CrossPromoNative::getFilePath() const {
  return m_basePath.empty() ? Platform::Paths::cachesDir() : m_basePath;
}

bool CrossPromoNative::isFileExists(const std::string& path) const {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(path, ec));
}

bool CrossPromoNative::deleteZipfile(const std::string& path) const {
  std::error_code ec;
  // remove also returns false when there was nothing to delete, so true means that a file was
  // really removed.
  return fs::remove(path, ec) && !ec;
}

bool CrossPromoNative::copyDefaultFileTo(const std::string& path) const {
  const std::string source = Platform::Paths::findDataFile("crosspromotion_default.zip");
  // A file already at the target is kept and the result is false. copy_options::none covers the
  // gap after this test: the copy fails if the target has appeared meanwhile.
  if (source.empty() || isFileExists(path)) return false;
  std::error_code ec;
  return fs::copy_file(source, path, fs::copy_options::none, ec) && !ec;
}

bool CrossPromoNative::isNewDataAvailable(const std::string& serverDate, const std::string& path) const {
  const double server = CrossPromo::parseHttpDate(serverDate);
  // local stays 0 when the file's time can't be read, so a missing file is older than any positive
  // server date.
  double local = 0.0;
  std::error_code ec;
  const fs::file_time_type stamp = fs::last_write_time(path, ec);
  if (!ec) {
    // The file clock may count from a different epoch than the server date, so the stamp is
    // converted to system time first.
    const auto system = std::chrono::file_clock::to_sys(stamp);
    local = std::chrono::duration<double>(system.time_since_epoch()).count();
  }
  // Equal times mean no new data: local 1000 against server 1000 is skipped, against server 1001
  // it is an update.
  if (local < server) return true;
  Platform::logLine("CROSSPROMO", "local file is same as server side, skipping update %f %f", local, server);
  return false;
}

std::uint64_t CrossPromoNative::uint64FromString(const std::string& text) {
  const std::string clean = stripLineEnds(text);
  // Nineteen digits always fit in 64 bits, so stoull can't overflow. "12\r\n" gives 12, while
  // "-1", " 5", an empty text and a number of 20 digits all give 0.
  if (clean.empty() || clean.find_first_not_of("0123456789") != std::string::npos || clean.size() > 19)
    return 0;
  return std::stoull(clean);
}

std::uint64_t CrossPromoNative::freeDiskspace() const {
  std::error_code ec;
  const fs::space_info space = fs::space(Platform::Paths::documentsDir(), ec);
  // A failed query reads as a full disk.
  if (ec) return 0;
  Platform::logLine("CROSSPROMO", "capacity %ju MiB, free %ju MiB",
                    static_cast<uintmax_t>(space.capacity >> 20),
                    static_cast<uintmax_t>(space.available >> 20));
  return space.available;
}

void CrossPromoNative::clearCache() {
  // the pages' cached responses: the web cache's folders of the library's pages
  std::error_code ec;
  fs::remove_all(getFilePath() + "/webCache/crosspromo", ec);
}

// Restarts the schedule. The start is taken from the next update call, so the first tick comes one
// whole period after that call. Zero or less switches the timer off.
void CrossPromoNative::setUpdateTimeInterval(int seconds) {
  m_updateIntervalInSec = seconds;
  m_timerPeriod = seconds > 0 ? seconds : 0;
  m_timerStart = -1.0;
  m_timerTicks = 0;
}

void CrossPromoNative::fetchDataFromServer() {
  const double now = m_clock();
  // A last time of 0.0 means that nothing has been fetched yet. The elapsed time is cut to whole
  // seconds: with an interval of 600, 599.9 s counts as 599 and is held back, 600.0 s goes
  // through.
  if (m_lastUpdateTime != 0.0 &&
      static_cast<std::int64_t>(std::fabs(now - m_lastUpdateTime)) < m_updateIntervalInSec) {
    Platform::logLine("CROSSPROMO", "Not long enough time passed since last update, delaying...");
    return;
  }
  // Noted before the callback runs, so a fetch requested from inside it is measured against this
  // one.
  m_lastUpdateTime = now;
  if (m_periodicFetch) m_periodicFetch();
}

void CrossPromoNative::update(double nowSec) {
  // The queue is drained before the timer test because page loads depend on it even when no timer
  // is set.
  m_mainQueue.drain();
  if (m_timerPeriod <= 0) return;
  if (m_timerStart < 0.0) m_timerStart = nowSec;
  // a repeating timer: one tick per whole period since it was scheduled
  const auto due = static_cast<std::int64_t>((nowSec - m_timerStart) / m_timerPeriod);
  // Missed periods collapse into one callback: with a period of 600, one tick done and 1900 s
  // since the start, due is 3 and timerCallback runs once.
  if (due > m_timerTicks) {
    m_timerTicks = due;
    timerCallback();
  }
}

// ---------------------------------------------------------------------------
// [SECTION] page protocol
// ---------------------------------------------------------------------------

std::string CrossPromoNative::deviceName() const {
  // the device model the game believes it runs on (a setting on a desktop)
  return CrossPromo::deviceName(Platform::readDeviceInfo().model);
}

std::string CrossPromoNative::injectHTMLParameter(const std::string& page) const {
  CrossPromo::PageEnvironment env;
  env.store = m_store;
  env.appName = m_appName;
  env.appVersion = m_appVersion;
  env.device = deviceName();
  struct utsname names {};
  // If uname fails, osVersion keeps the value it has in a fresh environment.
  if (uname(&names) == 0) env.osVersion = names.release;
  env.language = m_language.empty() ? "en" : m_language;
  env.country = "";
  env.screen = m_screen;
  env.orientation = m_interfaceOrientation;
  env.connected = connectedToInternet();
  env.timestampMs = Platform::wallClockMicroseconds() / 1000;
  env.gameParams = m_gameParams;
  // The cached text is looked up by interstitial id whichever page is being filled.
  // shouldStartLoad writes it under the same key when a shown page follows a cache link.
  if (UserDefaults* defaults = UserDefaults::getSingleton())
    env.gameCache = defaults->getString(key("crosspromotion.cache.%lld", m_ids.interstitialId));
  return CrossPromo::injectPlaceholders(page, env);
}

void CrossPromoNative::setAvailable(int type, const std::string& answer) {
  std::lock_guard lock(m_tableMutex);
  // The type must be checked by the caller, as it indexes the table directly. Longer answers are
  // cut at 2047 bytes.
  m_contentAvailable[type] = answer.substr(0, kMaxAnswerBytes);
}

void CrossPromoNative::checkAvailableContent(int type) {
  // A negative type starts a round with the interstitial. As each probe finishes, probeFinished
  // moves on to more games (0) and then to the banner (2).
  if (type < 0) {
    m_checkingAvailableContentCount = 0;
    type = static_cast<int>(ContentType::Interstitial);
  }
  if (!isType(type)) return;
  m_contentType = type;
  {
    // Not ready until the new probe has answered, so a show request for an interstitial or a
    // banner is held as pending meanwhile. The block ends before setAvailable, which locks the
    // same mutex.
    std::lock_guard lock(m_tableMutex);
    m_contentReady[type] = false;
  }
  const std::string page = getDataPath() + "/" + CrossPromo::pageName(static_cast<ContentType>(type));
  std::error_code ec;
  if (!fs::is_regular_file(page, ec)) {
    setAvailable(type, kNull);
    return;
  }
  // Posted so that the view is created while update drains the queue and not inside the caller.
  m_mainQueue.post([this, type] { startProbe(type); });
}

void CrossPromoNative::startProbe(int type) {
  const std::string path = getDataPath() + "/" + CrossPromo::pageName(static_cast<ContentType>(type));
  std::string text;
  if (!readPage(path, text)) {
    setAvailable(type, kNull);
    return;
  }
  // Replacing m_probe destroys an earlier probe that is still loading, so there is one probe at a
  // time.
  m_probe = m_makeWebView("probe", CrossPromo::Frame{0, 0, 1, 1});
  m_probe->loadHtml(injectHTMLParameter(text), "file://" + path);
  // the stand-in has no engine: its load ends at once, on the next drain
  WebViewStandIn* probe = m_probe.get();
  m_mainQueue.post([this, probe] {
    // The probe may have been replaced or dropped before this task runs. The captured pointer is
    // only compared here and is not followed unless it is still the current one.
    if (m_probe.get() != probe) return;
    probe->finishLoad();
    webViewDidFinishLoad(*probe);
  });
}

int CrossPromoNative::typeOfAddress(const std::string& address) const {
  if (!m_contentTypeBaseUrl.empty()) {
    for (int type = 0; type < CrossPromo::kContentTypeCount; ++type) {
      const std::string ending = m_contentTypeBaseUrl + CrossPromo::pageName(static_cast<ContentType>(type));
      if (address.size() >= ending.size() &&
          address.compare(address.size() - ending.size(), ending.size(), ending) == 0)
        return type;
    }
  }
  return -1;
}

void CrossPromoNative::probeFinished(WebViewStandIn& probe) {
  int type = typeOfAddress(probe.getCurrentUrl());
  if (type < 0) type = m_contentType;
  const std::optional<std::string> answer = probe.evaluateScript("isThereContentToDisplay().toString()");
  if (!answer || answer->empty() || *answer == "false" || *answer == "null") {
    setAvailable(type, kNull);
  } else {
    setAvailable(type, *answer);
    // The answer "true" means content with no parameters of its own, so only other texts are
    // parsed for ids. If parsing fails, the content still counts as available.
    if (*answer != "true" && !CrossPromo::applyProbeAnswer(*answer, m_ids))
      Platform::logLine("CROSSPROMO", "the %s answer is not JSON; default parameters",
                        CrossPromo::pageName(static_cast<ContentType>(type)));
  }
  bool pending = false;
  {
    std::lock_guard lock(m_tableMutex);
    // Ready means that the probe has ended, not that there is content: a page that answered
    // "false" is ready too.
    m_contentReady[type] = true;
    pending = m_showPending[type];
  }
  // This destroys the view behind the probe reference, so everything needed from it has to be read
  // before this line. It also frees m_probe for the next check started below.
  m_probe.reset();
  if (pending) show(type);
  if (type == static_cast<int>(ContentType::Interstitial)) checkAvailableContent(0);
  if (type == static_cast<int>(ContentType::MoreGames)) checkAvailableContent(2);
  ++m_checkingAvailableContentCount;
}

// Each call counts as one launch and is stored, whatever the result. With launchesUntilView 3 and
// 1 stored, this call stores 2 and returns false, the next stores 3 and returns true.
bool CrossPromoNative::checkInterstitialLaunchCount() {
  UserDefaults* defaults = UserDefaults::getSingleton();
  if (!defaults) return false;
  const std::string name = key("crosspromotion.launches.%lld", m_ids.interstitialId);
  const std::int64_t launches = defaults->getInteger(name) + 1;
  defaults->setInteger(name, launches);
  defaults->synchronize();
  return launches >= m_ids.launchesUntilView;
}

bool CrossPromoNative::canInterstitialBeShown() const {
  const UserDefaults* defaults = UserDefaults::getSingleton();
  if (!defaults) return false;
  const std::int64_t count =
      defaults->getInteger(key("crosspromotion.displaycount.%lld", m_ids.interstitialId));
  // relaunchCount limits the number of displays: with 2, counts 0 and 1 pass and 2 is refused. A
  // limit of 0 still allows a first display, so it acts like 1.
  if (count < m_ids.relaunchCount) return true;
  return m_ids.relaunchCount == 0 && count == 0;
}

void CrossPromoNative::resetInterstitialCounter() {
  if (UserDefaults* defaults = UserDefaults::getSingleton())
    defaults->setInteger(key("crosspromotion.launches.%lld", m_ids.interstitialId), 0);
}

// ---------------------------------------------------------------------------
// [SECTION] display
// ---------------------------------------------------------------------------

bool CrossPromoNative::isReady(int type) const { return isType(type); }

// Returns a copy made under the lock, so the caller's text stays valid when a probe replaces the
// entry. A type out of range reads as no content.
std::string CrossPromoNative::getContentAvailable(int type) const {
  std::lock_guard lock(m_tableMutex);
  return isType(type) ? m_contentAvailable[type] : kNull;
}

bool CrossPromoNative::isContentReady(int type) const {
  std::lock_guard lock(m_tableMutex);
  return isType(type) && m_contentReady[type];
}

bool CrossPromoNative::isShowPending(int type) const {
  std::lock_guard lock(m_tableMutex);
  return isType(type) && m_showPending[type];
}

// The argument is a slot, not a content type: slots are handed out in the order pages are shown,
// so slot 0 can hold any page.
WebViewStandIn* CrossPromoNative::getContentView(int slot) const {
  return isType(slot) ? m_contentView[slot].get() : nullptr;
}

std::string CrossPromoNative::idText(int type) const {
  switch (type) {
    case 0:
      return std::to_string(m_ids.moreGamesId);
    case 1:
      return std::to_string(m_ids.interstitialId);
    default:
      return std::to_string(m_ids.bannerId);
  }
}

void CrossPromoNative::show(int type) {
  if (!isType(type)) return;
  {
    std::lock_guard lock(m_tableMutex);
    // A request that comes before the probe has ended is remembered, and probeFinished calls show
    // again. More games is exempt and goes ahead without waiting.
    if (!m_contentReady[type] && type != static_cast<int>(ContentType::MoreGames)) {
      m_showPending[type] = true;
      return;
    }
    m_showPending[type] = false;
  }
  if (!isReady(type)) {
    displayError(type + 1);
    return;
  }
  m_contentType = type;
  const bool interstitial = type == static_cast<int>(ContentType::Interstitial);
  // The launch count is tested first because the test itself counts: a request is recorded as a
  // launch even when there is no content or the display limit is reached.
  if (interstitial &&
      (!checkInterstitialLaunchCount() || getContentAvailable(type) == kNull || !canInterstitialBeShown()))
    return;
  const std::string base = getFilePath() + "/data/";
  const std::string path = base + CrossPromo::pageName(static_cast<ContentType>(type));
  std::string text;
  if (!readPage(path, text)) {
    Platform::logLine("CROSSPROMO", "no page %s to show", path.c_str());
    return;
  }
  // typeOfAddress needs this base to recognise the page when its load finishes.
  m_contentTypeBaseUrl = base;
  // This holds the content type and not the slot; the shown, link and closed hooks are picked by
  // it.
  m_displayedWebView = type;
  const CrossPromo::PageParameters params = CrossPromo::parsePageParameters(getContentAvailable(type));
  if (type == 0) m_ids.moreGamesId = params.moreGamesId;
  // The id has to be replaced before injectHTMLParameter and the display count below, which both
  // build their keys from it.
  if (interstitial) {
    m_ids.interstitialId = params.interstitialId;
    m_ids.relaunchCount = params.relaunchCount;
    m_ids.launchesUntilView = params.launchesUntilView;
  }
  if (type == 2) m_ids.bannerId = params.bannerId;
  double w = m_screen.widthPoints;
  double h = m_screen.heightPoints;
  // An interstitial is laid out in the native size when that is known, the other pages in points.
  if (interstitial && m_screen.hasNativeBounds) {
    w = m_screen.nativeWidth;
    h = m_screen.nativeHeight;
  }
  const CrossPromo::Frame frame = CrossPromo::pageFrame(params, w, h, m_interfaceOrientation);
  const std::string page = injectHTMLParameter(text);
  const int slot = contentViewGetNextFree();
  if (slot < 0) {
    Platform::logLine("CROSSPROMO", "three pages are shown already: %s not shown",
                      CrossPromo::pageName(static_cast<ContentType>(type)));
    return;
  }
  m_contentView[slot] = m_makeWebView(CrossPromo::pageName(static_cast<ContentType>(type)), frame);
  WebViewStandIn* view = m_contentView[slot].get();
  view->setTransparent(params.transparent);
  view->loadHtml(page, "file://" + path);
  m_mainQueue.post([this, view] {
    // The page may have been released before this task runs. Searching the slots for the pointer
    // tells whether the view still exists without touching it.
    if (contentViewGetIdx(view) < 0) return;
    view->finishLoad();
    webViewDidFinishLoad(*view);
  });
  // Remembered so that hide can find the banner, whose slot depends on what else is open.
  if (type == 2) m_bannerIndex = slot;
  if (interstitial) {
    if (UserDefaults* defaults = UserDefaults::getSingleton()) {
      // Counted only here, once the page has a view, so an attempt that returned earlier doesn't
      // use up a display. The launch counter then starts from zero again for the next one.
      const std::string name = key("crosspromotion.displaycount.%lld", m_ids.interstitialId);
      defaults->setInteger(name, defaults->getInteger(name) + 1);
      resetInterstitialCounter();
      defaults->synchronize();
    }
  }
}

// Has an effect only for a banner that is on display; the other types are left alone.
void CrossPromoNative::hide(int type) {
  if (type == static_cast<int>(ContentType::Banner) && m_bannerIndex != -1) contentViewRelease(m_bannerIndex);
}

int CrossPromoNative::contentViewGetIdx(const WebViewStandIn* view) const {
  // The test for a null view keeps it from matching an empty slot, whose pointer is null as well.
  for (int slot = 0; slot < CrossPromo::kContentTypeCount; ++slot)
    if (view && m_contentView[slot].get() == view) return slot;
  return -1;
}

int CrossPromoNative::contentViewGetNextFree() const {
  for (int slot = 0; slot < CrossPromo::kContentTypeCount; ++slot)
    if (!m_contentView[slot]) return slot;
  return -1;
}

void CrossPromoNative::contentViewRelease(int slot) {
  if (!isType(slot) || !m_contentView[slot]) return;
  m_contentView[slot].reset();
  // Forgetting the banner's slot along with its view keeps a later hide from releasing another
  // page that has since taken the slot.
  if (slot == m_bannerIndex) m_bannerIndex = -1;
}

void CrossPromoNative::contentViewReleaseView(const WebViewStandIn* view) {
  const int slot = contentViewGetIdx(view);
  // A view that is in no slot, such as the in-app browser, is left untouched.
  if (slot >= 0) contentViewRelease(slot);
}

void CrossPromoNative::displayError(int code) {
  struct Texts {
    const char* title;
    const char* message;
  };
  static const Texts kTexts[] = {
      {"MoregamesErrorString", "MoregamesErrorTitle"},
      {"InterstitialErrorString", "InterstitialErrorTitle"},
      {"BannerErrorString", "BannerErrorTitle"},
      {"NoNetTitle", "NoNetString"},
  };
  // Codes start at 1, so code 1 reads the first row and code 4 the last; show passes the content
  // type plus one.
  if (code < 1 || code > 4) return;
  m_alert(m_localize(kTexts[code - 1].title), m_localize(kTexts[code - 1].message));
  if (code == kErrorNoConnection && m_hooks.error) m_hooks.error("No Net Connected");
}

void CrossPromoNative::dropExternalView() { m_externalView.reset(); }

void CrossPromoNative::callLinkOpened(const std::string& address) {
  if (isType(m_displayedWebView) && m_hooks.linkOpened[m_displayedWebView])
    m_hooks.linkOpened[m_displayedWebView](address);
}

void CrossPromoNative::callContentClosed() {
  if (isType(m_displayedWebView) && m_hooks.contentClosed[m_displayedWebView])
    m_hooks.contentClosed[m_displayedWebView](idText(m_displayedWebView));
}

// Returns the resolved path if it is a regular file below the data folder, otherwise an empty
// text, which callers treat as a refusal. canonical resolves ".." and links, so the path is judged
// by where it really leads, and it fails for a file that does not exist.
std::string CrossPromoNative::fileInsideData(const std::string& path) const {
  std::error_code ec;
  const fs::path root = fs::canonical(getDataPath(), ec);
  if (ec) return {};
  const fs::path file = fs::canonical(path, ec);
  if (ec || !fs::is_regular_file(file, ec)) return {};
  // The added slash keeps out neighbours with the same beginning: with the root "/c/data", the
  // file "/c/data2/a.mp4" does not match "/c/data/".
  const std::string rootText = root.string() + "/";
  const std::string fileText = file.string();
  return fileText.compare(0, rootText.size(), rootText) == 0 ? fileText : std::string();
}

void CrossPromoNative::openExternal(const std::string& address) {
  // An in-app view that is already open is reused, so a second address loads in the same view.
  if (!m_externalView)
    m_externalView = m_makeWebView("in-app browser", {0, 0, m_screen.widthPoints, m_screen.heightPoints});
  m_externalView->loadUrl(address);
  WebViewStandIn* view = m_externalView.get();
  m_mainQueue.post([this, view] {
    // This view is in no slot, so it is checked against m_externalView; it may have been dropped
    // before the task runs.
    if (m_externalView.get() != view) return;
    view->finishLoad();
    webViewDidFinishLoad(*view);
  });
}

void CrossPromoNative::openStorePage(WebViewStandIn& view, const std::string& address) {
  const std::string rest = CrossPromo::afterScheme(address);
  const size_t question = rest.find('?');
  // Without a question mark substr gets npos and takes the whole rest; "123?x=1" gives "123".
  const std::string number = rest.substr(0, question);
  // no store on this host: the page's request is logged and closes nothing else
  dropExternalView();
  // If view is a page in a slot it is gone after this call, and only address may be used from here
  // on.
  contentViewReleaseView(&view);
  callLinkOpened(address);
  Platform::logLine("CROSSPROMO", "no application store on this host: product %s not shown", number.c_str());
}

void CrossPromoNative::playVideo(const std::string& address) {
  const std::string name = CrossPromo::afterScheme(address);
  const std::string file = fileInsideData(getDataPath() + "/" + name);
  if (file.empty()) {
    Platform::logLine("CROSSPROMO", "refused video \"%s\": not a file of the downloaded data", name.c_str());
    return;
  }
  Platform::logLine("CROSSPROMO", "no movie player on this host: %s not played", file.c_str());
}

// Returns true if the view may load the address itself, false if the link was dealt with here or
// refused. Several cases release the view and then still use address, so a caller must not pass a
// reference to text that the view owns.
bool CrossPromoNative::shouldStartLoad(WebViewStandIn& view, const std::string& address, int navigationType) {
  using CrossPromo::LinkAction;
  const LinkAction action = CrossPromo::classifyLink(address);
  if (action == LinkAction::Cache) {
    // A probe's cache link is dropped, so checking a page never changes the stored text.
    if (view.isProbe()) return false;
    if (UserDefaults* defaults = UserDefaults::getSingleton()) {
      defaults->setString(key("crosspromotion.cache.%lld", m_ids.interstitialId),
                          CrossPromo::afterScheme(address));
      defaults->synchronize();
    }
    return false;
  }
  if (view.isProbe()) {
    // a probe loads its own page and what it needs, nothing else
    return action == LinkAction::File && !fileInsideData(address.substr(7)).empty();
  }
  switch (action) {
    case LinkAction::File:
      return !fileInsideData(address.substr(7)).empty();
    case LinkAction::Web:
      if (!connectedToInternet()) {
        displayError(kErrorNoConnection);
        return false;
      }
      if (navigationType == kNavigationLinkClicked || navigationType == kNavigationOther) {
        // With the in-app view open, web links go on loading there. Otherwise the page is closed,
        // the link hook is told and the address goes to Platform::openUrl.
        if (m_externalView) return true;
        contentViewReleaseView(&view);
        callLinkOpened(address);
        Platform::openUrl(address);
        return false;
      }
      return true;
    case LinkAction::External:
      if (!connectedToInternet()) {
        displayError(kErrorNoConnection);
        return false;
      }
      // The page is released before the in-app view opens, so its slot is free while the browser
      // is up.
      contentViewReleaseView(&view);
      openExternal(CrossPromo::externalTarget(address));
      return false;
    case LinkAction::Back: {
      // The in-app view takes precedence over the page when both exist.
      WebViewStandIn* target = m_externalView ? m_externalView.get() : &view;
      if (target->canGoBack()) {
        target->goBack();
      } else {
        // With no history left, going back means closing, so the exit handling is reused. The call
        // may destroy target, which must not be used afterwards.
        shouldStartLoad(*target, "exit://", kNavigationOther);
      }
      return false;
    }
    case LinkAction::InGameLocation:
      dropExternalView();
      contentViewReleaseView(&view);
      if (m_hooks.inGameLocation) m_hooks.inGameLocation();
      return false;
    case LinkAction::Exit:
      // If the in-app view is open, an exit closes just that view and the closed hook is not
      // called.
      if (!m_externalView) {
        contentViewReleaseView(&view);
        callContentClosed();
      } else {
        dropExternalView();
      }
      return false;
    case LinkAction::Purchase:
      if (!connectedToInternet()) {
        displayError(kErrorNoConnection);
        return false;
      }
      openStorePage(view, address);
      return false;
    case LinkAction::WatchVideo:
      playVideo(address);
      return false;
    // Cache links have already returned above; the label only completes the switch. For other
    // addresses the hook decides: if it returns true the page closes, if it is unset or returns
    // false the page stays open.
    case LinkAction::Other:
    case LinkAction::Cache:
      if (m_hooks.urlAction && m_hooks.urlAction(address)) {
        dropExternalView();
        contentViewReleaseView(&view);
        callContentClosed();
      }
      return false;
  }
  return false;
}

void CrossPromoNative::webViewDidFinishLoad(WebViewStandIn& view) {
  if (view.isProbe()) {
    probeFinished(view);
    return;
  }
  // a copy: releasing the view below deletes it
  const std::string address = view.getCurrentUrl();
  // A load of one of the library's own pages is reported as shown, with the id of the type that
  // show noted last, and the view is kept.
  if (typeOfAddress(address) >= 0) {
    if (isType(m_displayedWebView) && m_hooks.contentShown[m_displayedWebView])
      m_hooks.contentShown[m_displayedWebView](idText(m_displayedWebView));
    return;
  }
  using CrossPromo::LinkAction;
  const LinkAction action = CrossPromo::classifyLink(address);
  if ((action == LinkAction::Web && address.rfind("http://", 0) == 0) || action == LinkAction::External ||
      action == LinkAction::Back) {
    contentViewReleaseView(&view);
    callLinkOpened(address);
  }
}

void CrossPromoNative::webViewDidFailLoad(WebViewStandIn& view, int errorCode) {
  // A cancelled load is not treated as a failure: the view and the tables stay as they are.
  if (errorCode == kCancelledLoad) return;
  if (view.isProbe()) {
    setAvailable(m_contentType, kNull);
    m_probe.reset();
    return;
  }
  // Tested separately because the in-app view is in no slot and contentViewReleaseView would not
  // find it.
  if (&view == m_externalView.get()) {
    dropExternalView();
    return;
  }
  contentViewReleaseView(&view);
}
