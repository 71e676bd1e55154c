#pragma once
// NewsManagerBase: what the news managers share: a list of news items (a JSON
// array of objects) fetched from a feed address with the player's language, kept
// in the user defaults between runs, each item's picture cached on disk by the
// manager's tag and the item's id; and the process-wide reachability monitor (the
// platform's, polled once a frame) whose callback tells the news components the
// network came back. A news item's dialog (UrgentNewsView) tells the manager when
// it was dismissed, and the manager its delegate.
//
// A feed is fetched over https only (verified), at most once an interval unless a
// reconnection asks; its text may hold several JSON documents one after the other,
// and every top-level array and object is handed to the subclass. Pictures are
// checked to be PNG or JPEG and stored as received, under names made safe.
//
// Threads: the feed is fetched and the pictures cached on worker threads; the
// feed's documents reach the subclass on the main thread (update). The
// destructor joins the workers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/HttpDownload.h"
#include "platform/net/Reachability.h"
#include "services/online/MainQueue.h"

/// Told when a news dialog was dismissed.
class NewsDialogDelegate {
 public:
  virtual ~NewsDialogDelegate() = default;
  virtual void onCloseDialog() = 0;
};

class NewsManagerBase {
 public:
  /// Bit 1 of the reachability flags: the network is reachable.
  static constexpr std::uint32_t kReachable = 2;
  /// Largest feed text read, in bytes.
  static constexpr std::int64_t kMaxFeedBytes = 1024 * 1024;

  NewsManagerBase();
  virtual ~NewsManagerBase();
  NewsManagerBase(const NewsManagerBase&) = delete;
  NewsManagerBase& operator=(const NewsManagerBase&) = delete;

  void setURL(const std::string& url) { setUniversalURLs(url, url); }
  void setUniversalURLs(const std::string& phone, const std::string& pad);
  /// The pad's address on a pad-sized device, else the phone's.
  std::string getURL() const { return m_isPad ? m_newsURLiPad : m_newsURLiPhone; }
  void setIsPad(bool isPad) { m_isPad = isPad; }
  void setMinimumUpdateIntervalSeconds(int seconds) { m_newsUpdateInterval = seconds; }
  void setOrientation(int orientation) { m_orientation = orientation; }
  bool isNewsLoaded() const { return m_promotions.is_array(); }
  const nlohmann::json& getPromotions() const { return m_promotions; }
  void setPromotions(nlohmann::json promotions) { m_promotions = std::move(promotions); }
  void setCurrentNewsItem(nlohmann::json item) { m_currentNewsItem = std::move(item); }

  /// The manager's cache folder name and analytics component.
  virtual std::string getRequestTag() const { return ""; }
  /// The item key of the manager's picture address.
  virtual std::string getImageTag() const { return ""; }

  /// Replaces the list by the one stored under key, when there is one.
  void loadPreviousNewsForKey(const std::string& key);
  /// Fetches the feed unless the last fetch is younger than the interval.
  void fetchNewsFromServer();
  /// Forgets the last fetch time and fetches.
  void afterReconnect();
  /// Hands every top-level array and object of a feed's text to the subclass.
  void receiveFeed(const std::string& text);
  /// Opens an http or https address outside the game; any other is refused and logged.
  void newsItemClickedWithURL(const std::string& url);
  /// A dialog of the news was dismissed: the delegate hears it.
  void newsDismissed() {
    if (m_delegate) m_delegate->onCloseDialog();
  }
  void setDelegate(NewsDialogDelegate* delegate) { m_delegate = delegate; }
  NewsDialogDelegate* getDelegate() const { return m_delegate; }

  /// Caches the pictures of the list on a worker thread.
  void startCachingPromoImages();
  /// Caches one picture (the worker's step); false when it was not stored.
  bool cachePromoImageURL(const std::string& url, const std::string& newsId);
  /// Whether the item's picture under key is cached; none when the item has no such key.
  std::optional<bool> isCachedDialogImageAvailable(const nlohmann::json& item, const std::string& key) const;
  /// The cached picture file of the current item under key; "" when it has no such key.
  std::string getCachedDialogImagePath(const std::string& key) const;
  bool isImageCachingInProgress() const { return m_imageCachingInProgress; }
  /// Waits for the workers (tests, shutdown).
  void waitForWorkers();

  /// Runs the feed's completion on the main thread.
  void update() { m_mainQueue.drain(); }
  void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
  void setDownloadOptions(const Platform::Net::DownloadOptions& options) { m_options = options; }
  void setLanguage(const std::string& language) { m_language = language; }
  double getLastUpdate() const { return m_lastUpdate; }

  /// The network's reachability changed: when it became reachable, the news
  /// components that exist reconnect. The flags are kept for the next call.
  static void reachabilityChanged(std::uint32_t flags);
  /// Starts the process-wide reachability monitor, once: its first answer is kept
  /// as the flags last seen, without reconnecting anything. probe: the system's by default.
  static void setupReachability(
      double nowSec, Platform::Net::ReachabilityMonitor::Probe probe = Platform::Net::currentReachability);
  /// Main thread, once a frame: the monitor asks again when its period has passed; a
  /// known answer that changed reaches reachabilityChanged (an unknown one changes
  /// nothing). The cross-promotion library is offline only while known unreachable.
  static void pollReachability(double nowSec);
  /// The monitor's last answer; Unknown without a monitor.
  static Platform::Net::Reachability getReachability();
  /// Stops the monitor and forgets the flags (the manager's end, tests).
  static void stopReachability();

 protected:
  virtual void foundArray(const nlohmann::json&) {}
  virtual void foundObject(const nlohmann::json&) {}
  /// The folder of a news id's pictures.
  std::string imageFolder(const std::string& newsId) const;
  /// Runs work on the main thread at the next update.
  void post(std::function<void()> work) { m_mainQueue.post(std::move(work)); }

  nlohmann::json m_promotions;
  nlohmann::json m_currentNewsItem;
  int m_orientation = 1;
  std::atomic<bool> m_imageCachingInProgress{false};

 private:
  static std::string idText(const nlohmann::json& item);
  void joinFetch();

  NewsDialogDelegate* m_delegate = nullptr;
  std::string m_newsURLiPhone;
  std::string m_newsURLiPad;
  bool m_isPad = false;
  double m_lastUpdate = 0.0;
  int m_newsUpdateInterval = 3600;
  std::string m_language = "en";
  std::function<double()> m_clock;
  Platform::Net::DownloadOptions m_options;
  MainQueue m_mainQueue;
  std::thread m_fetch;
  std::thread m_images;

  static inline std::uint32_t s_lastFlags = 0;
  static inline std::unique_ptr<Platform::Net::ReachabilityMonitor> s_reachability;
};
