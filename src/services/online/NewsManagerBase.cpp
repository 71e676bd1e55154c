/*
 * Does the work the news managers share: fetching a feed, keeping its list, caching the pictures
 * and following the network state. A fetch runs on one worker thread, which posts the text to the
 * main queue; receiveFeed parses it there and hands each array or object to the derived class,
 * which may then start the picture worker. Both workers are handed copies of the addresses they
 * need, so neither reads m_promotions. The reachability monitor and its last flags are static,
 * shared by all managers, and a return of the network makes them fetch again.
 */
#include "services/online/NewsManagerBase.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "framework/text/BoundedJson.h"
#include "platform/DataError.h"
#include "platform/Log.h"
#include "platform/system/Browser.h"
#include "platform/system/Paths.h"
#include "platform/time/Clock.h"
#include "services/online/CrossPromoNative.h"
#include "services/online/InfoBadgeManager.h"
#include "services/online/LocalWebCache.h"
#include "services/online/OnlineEvents.h"
#include "services/online/UrgentNewsManager.h"
#include "services/online/UserDefaults.h"
#include "services/online/WebPageControllers.h"

namespace fs = std::filesystem;

namespace {

std::string readSmallFile(const std::string& path, std::uint64_t limit) {
  std::vector<std::uint8_t> bytes;
  if (Platform::DataError::readFile(path, limit, bytes)) return {};
  return {bytes.begin(), bytes.end()};
}

// Judges by the first bytes and not by the name, so an error page saved under a ".png" name is
// refused. Fewer than four bytes cannot hold the PNG mark and count as no picture.
bool isPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[8] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() < 4) return false;
  const bool png = head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
  const bool jpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
  return png || jpeg;
}

// The last part of an address's path, made a safe file name.
std::string pictureName(const std::string& url) {
  const WebRequest request{url, "", std::nullopt};
  return LocalWebCache::getResourceName(request);
}

}  // namespace

NewsManagerBase::NewsManagerBase()
    : m_clock([] { return static_cast<double>(Platform::monotonicMicroseconds()) / 1e6; }) {}

// Too late for a worker that calls an override of a derived class, so such a class has to call
// waitForWorkers in its own destructor, as InfoBadgeManager does.
NewsManagerBase::~NewsManagerBase() { waitForWorkers(); }

void NewsManagerBase::waitForWorkers() {
  joinFetch();
  if (m_images.joinable()) m_images.join();
}

void NewsManagerBase::joinFetch() {
  if (m_fetch.joinable()) m_fetch.join();
}

void NewsManagerBase::setUniversalURLs(const std::string& phone, const std::string& pad) {
  m_newsURLiPhone = phone;
  m_newsURLiPad = pad;
}

void NewsManagerBase::loadPreviousNewsForKey(const std::string& key) {
  const UserDefaults* defaults = UserDefaults::getSingleton();
  if (!defaults) return;
  const std::optional<std::string> stored = defaults->getString(key);
  if (!stored) return;
  std::string error;
  nlohmann::json list = Vesk::BoundedJson::parse<nlohmann::json>(*stored, error);
  if (!list.is_array()) {
    Platform::logLine("NEWS", "the list stored under %s is not a JSON array%s%s; ignored", key.c_str(),
                      error.empty() ? "" : ": ", error.c_str());
    return;
  }
  // Each way out above leaves m_promotions as it was, so only a stored array can replace it.
  m_promotions = std::move(list);
}

void NewsManagerBase::fetchNewsFromServer() {
  OnlineEvents::log("CrossPromotion: Load news for crosspromotion", {{"component", getRequestTag()}});
  const double now = m_clock();
  // A m_lastUpdate of 0 means no fetch yet. The elapsed time is cut to whole seconds: with an
  // interval of 60, 59.9 counts as 59 and is turned away. The absolute value keeps a clock that
  // jumped far back from blocking fetches until it catches up.
  if (m_lastUpdate != 0.0 && static_cast<std::int64_t>(std::fabs(now - m_lastUpdate)) < m_newsUpdateInterval)
    return;
  // Noted before the outcome is known, so a failed fetch or a missing address also holds off the
  // next try for the interval; afterReconnect clears it.
  m_lastUpdate = now;
  const std::string url = getURL();
  if (url.rfind("https://", 0) != 0) {
    // the game sets no feed address: the fetch ends here and the list stays
    Platform::logLine("NEWS", "%s: no https feed address; the list stays as it was", getRequestTag().c_str());
    return;
  }
  std::string address = url + "?lang=";
  // Other characters become '_' so that the language cannot add parameters to the query: "pt&x=1"
  // is sent as "pt_x_1".
  for (char c : m_language) address += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  // Assigning to a std::thread that is still joinable ends the program, so an earlier fetch is
  // joined first, and the caller waits if it is still running.
  joinFetch();
  const std::string file = LocalWebCache::getCachePath(nullptr, getRequestTag(), std::nullopt) + "/feed.json";
  Platform::Net::DownloadOptions options = m_options;
  options.maxBytes = kMaxFeedBytes;
  // The copies keep later changes to the options away from the running download. The object itself
  // is captured by pointer, so it has to outlive the thread.
  m_fetch = std::thread([this, address, file, options] {
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    const Platform::Net::DownloadResult result =
        Platform::Net::downloadToFile(address, file, options, nullptr);
    std::string text = result.ok ? readSmallFile(file, kMaxFeedBytes) : std::string();
    // The file only carries the feed from the download to the read, so it goes in either case.
    fs::remove(file, ec);
    if (!result.ok) Platform::logLine("NEWS", "feed not loaded: %s", result.error.c_str());
    // Parsing waits for the main thread because foundArray replaces m_promotions, which is used
    // there. After a failure the text is empty and holds no document.
    m_mainQueue.post([this, text = std::move(text)] { receiveFeed(text); });
  });
}

void NewsManagerBase::afterReconnect() {
  // Without this the interval check could turn the fetch away.
  m_lastUpdate = 0.0;
  fetchNewsFromServer();
}

void NewsManagerBase::receiveFeed(const std::string& text) {
  // a value nested past the bound would overflow the stack when it is copied or stored
  if (const std::string error = Vesk::BoundedJson::checkDepth(text); !error.empty()) {
    Platform::logLine("NEWS", "%s feed: %s; the feed is ignored", getRequestTag().c_str(), error.c_str());
    return;
  }
  std::istringstream in(text);
  // The text may hold several JSON documents in a row: "[1] {}" leads to foundArray and then
  // foundObject, while a bare number or string is read and dropped. Documents ahead of a syntax
  // error have already been handed on when the loop stops.
  for (;;) {
    in >> std::ws;
    if (in.peek() == std::char_traits<char>::eof()) break;
    nlohmann::json document;
    try {
      in >> document;
    } catch (const nlohmann::json::exception& error) {
      Platform::logLine("NEWS", "%s feed: %s; the rest is ignored", getRequestTag().c_str(), error.what());
      break;
    }
    if (document.is_array()) foundArray(document);
    if (document.is_object()) foundObject(document);
  }
}

void NewsManagerBase::newsItemClickedWithURL(const std::string& url) { Platform::openUrl(url); }

std::string NewsManagerBase::idText(const nlohmann::json& item) {
  // On a value that is not an object find gives end(), so the id is "0". The number 42 and the
  // string "42" both give "42" and thus one folder; a fraction or any other type gives "0".
  const auto id = item.find("id");
  if (id == item.end()) return "0";
  if (id->is_number_integer()) return std::to_string(id->get<std::int64_t>());
  if (id->is_string()) return id->get<std::string>();
  return "0";
}

std::string NewsManagerBase::imageFolder(const std::string& newsId) const {
  return LocalWebCache::getCachePath(nullptr, getRequestTag(), newsId);
}

void NewsManagerBase::startCachingPromoImages() {
  if (m_images.joinable()) m_images.join();
  // Address and id are copied out here so that the worker does not read a list the main thread may
  // replace meanwhile.
  std::vector<std::pair<std::string, std::string>> pictures;
  const std::string key = getImageTag();
  if (m_promotions.is_array()) {
    for (const nlohmann::json& item : m_promotions) {
      const auto url = item.is_object() ? item.find(key) : item.end();
      if (item.is_object() && url != item.end() && url->is_string())
        pictures.emplace_back(*url, idText(item));
    }
  }
  // Set after the join above, because the last thing the former worker does is write false, which
  // would wipe out a true set earlier.
  m_imageCachingInProgress = true;
  m_images = std::thread([this, pictures = std::move(pictures)] {
    for (const auto& [url, id] : pictures) cachePromoImageURL(url, id);
    m_imageCachingInProgress = false;
  });
}

bool NewsManagerBase::cachePromoImageURL(const std::string& url, const std::string& newsId) {
  const std::string name = pictureName(url);
  if (name.empty()) return false;
  const std::string folder = imageFolder(newsId);
  const std::string file = folder + "/" + name;
  std::error_code ec;
  // An existing file is taken as done without a look inside, so a picture changed under the same
  // id and name is fetched again only once its folder has been cleared.
  if (fs::exists(file, ec)) return true;
  fs::create_directories(folder, ec);
  Platform::Net::DownloadOptions options = m_options;
  options.maxBytes = LocalWebCache::kMaxResourceBytes;
  const Platform::Net::DownloadResult result = Platform::Net::downloadToFile(url, file, options, nullptr);
  if (!result.ok) return false;
  // The download must not stay when it is no picture: the test above and
  // isCachedDialogImageAvailable go by the file's existence alone.
  if (!isPicture(file)) {
    Platform::logLine("NEWS", "%s is not a PNG or JPEG picture; not kept", url.c_str());
    fs::remove(file, ec);
    return false;
  }
  return true;
}

std::optional<bool> NewsManagerBase::isCachedDialogImageAvailable(const nlohmann::json& item,
                                                                  const std::string& key) const {
  if (!item.is_object()) return std::nullopt;
  const auto url = item.find(key);
  if (url == item.end() || !url->is_string()) return std::nullopt;
  std::error_code ec;
  // The path must be put together as in cachePromoImageURL, or cached pictures would not be found.
  // An address without a file name leads to the folder itself, which is not a regular file, so the
  // answer is false.
  return fs::is_regular_file(imageFolder(idText(item)) + "/" + pictureName(*url), ec);
}

std::string NewsManagerBase::getCachedDialogImagePath(const std::string& key) const {
  if (!m_currentNewsItem.is_object()) return {};
  const auto url = m_currentNewsItem.find(key);
  if (url == m_currentNewsItem.end() || !url->is_string()) return {};
  // Only the path is built; whether the file is there is not checked.
  return imageFolder(idText(m_currentNewsItem)) + "/" + pictureName(*url);
}

namespace {

std::uint32_t reachabilityFlags(Platform::Net::Reachability reachability) {
  // Unknown gives 0 just like NotReachable, so both callers leave Unknown out beforehand;
  // otherwise an undecided moment would count as a loss and the next success as a return.
  return reachability == Platform::Net::Reachability::Reachable ? NewsManagerBase::kReachable : 0;
}

// The library's pages ask whether they are connected: yes unless known not to be.
void tellCrossPromoLibrary(Platform::Net::Reachability reachability) {
  if (CrossPromoNative::exists())
    CrossPromoNative::getInstance().setConnected(reachability != Platform::Net::Reachability::NotReachable);
}

}  // namespace

void NewsManagerBase::setupReachability(double nowSec, Platform::Net::ReachabilityMonitor::Probe probe) {
  // A second call keeps the running monitor and ignores the new probe.
  if (s_reachability) return;
  s_reachability = std::make_unique<Platform::Net::ReachabilityMonitor>(
      [](Platform::Net::Reachability now) {
        Platform::logLine("NEWS", "network %s", Platform::Net::reachabilityName(now));
        if (now != Platform::Net::Reachability::Unknown) reachabilityChanged(reachabilityFlags(now));
      },
      std::move(probe));
  s_reachability->start(nowSec);
  const Platform::Net::Reachability first = s_reachability->status();
  Platform::logLine("NEWS", "network %s at start", Platform::Net::reachabilityName(first));
  tellCrossPromoLibrary(first);
  // Stored directly and not through reachabilityChanged, so that being online at the start does
  // not pass for a return of the network.
  if (first != Platform::Net::Reachability::Unknown) s_lastFlags = reachabilityFlags(first);
}

void NewsManagerBase::pollReachability(double nowSec) {
  if (!s_reachability) return;
  s_reachability->poll(nowSec);
  // every frame: the library's object may have been made after the last change
  tellCrossPromoLibrary(s_reachability->status());
}

Platform::Net::Reachability NewsManagerBase::getReachability() {
  return s_reachability ? s_reachability->status() : Platform::Net::Reachability::Unknown;
}

void NewsManagerBase::stopReachability() {
  s_reachability.reset();
  // Forgotten along with the monitor, so a later start does not compare with the state of an
  // earlier run.
  s_lastFlags = 0;
}

void NewsManagerBase::reachabilityChanged(std::uint32_t flags) {
  // Only the step from unreachable to reachable counts; a repeated report of reachable does
  // nothing. The new flags are stored before the early return so that a loss is remembered for the
  // next call.
  const bool cameBack = (flags & kReachable) != 0 && (s_lastFlags & kReachable) == 0;
  s_lastFlags = flags;
  if (!cameBack) return;
  // The two page controllers fetch again only while their view is not loaded; the urgent news and
  // badge managers do so whenever they exist.
  if (WebViewController* news = WebViewController::getInstance(); news && !news->isViewLoaded())
    news->afterReconnect();
  if (TavrinWebViewController* web = TavrinWebViewController::getInstance(); web && !web->isViewLoaded())
    web->afterReconnect();
  if (UrgentNewsManager* urgent = UrgentNewsManager::getInstance()) urgent->afterReconnect();
  if (InfoBadgeManager* badge = InfoBadgeManager::getInstance()) badge->afterReconnect();
}
