#pragma once
// CrossPromotionManager: the one object through which the game reaches every
// online extra: the video channel page, the web news page, the urgent-news and
// info-badge managers, the ad network's interstitial, more-games page and
// rewarded video, and the cross-promotion library's content download. It exists
// only on devices of tier 2 and above; every caller tests getSingleton for null.
//
// IPCrossPromotionManager is the one of this host. Its start creates the parts
// its switches allow (the news page forwarder and the channel page, the urgent
// news manager, the info badge manager), which start the cross-promotion library
// once; its requests forward to them. This host has no web engine: the channel
// page never loads, so asking for it shows the page's error alert, and the ad
// network's pages fail as the ad client reports. update runs, once a frame on the
// main thread, what the library's worker handed to the main thread and the
// library's refresh timer.

#include <memory>
#include <string>

#include "services/online/CrossPromoCore.h"

namespace Platform {
class Window;
}
class AnalyticsClient;
class AppSettings;
class CrossPromoHost;
class UserDefaults;

class CrossPromotionManager {
 public:
  /// Becomes the process-wide manager.
  CrossPromotionManager();
  /// Clears the singleton when it is this manager.
  virtual ~CrossPromotionManager();
  CrossPromotionManager(const CrossPromotionManager&) = delete;
  CrossPromotionManager& operator=(const CrossPromotionManager&) = delete;

  /// The manager, or null when none was made.
  static CrossPromotionManager* getSingleton() { return s_instance; }

  virtual void start() {}
  virtual void pause() {}
  virtual void resume() {}
  virtual void fetchNews() {}
  /// The info badge shown (the pause menu is up) or hidden.
  virtual void setInfoBadgeVisible(bool) {}
  virtual void showNews() {}
  virtual void showWebNews() {}
  virtual void showRewardedVideo() {}
  virtual void showUrgentNews() {}
  /// Shows the game's video channel page over the game (the main menu's channel button).
  virtual void showChannel() {}
  /// Once a frame, main thread: the online extras' main-thread work and timers.
  virtual void update() {}
  /// Whether the info badge may show (the pause menu leaves room for it).
  virtual bool isInfoBadgeEnabled() const { return false; }

  /// The window its pages are shown over (not owned; null: none).
  void setRootWindow(Platform::Window* window) { m_rootWindow = window; }
  Platform::Window* getRootWindow() const { return m_rootWindow; }
  /// The shell that shows the ad network's pages and pauses the audio (not owned).
  void setViewController(CrossPromoHost* host) { m_viewController = host; }
  CrossPromoHost* getViewController() const { return m_viewController; }

 private:
  static inline CrossPromotionManager* s_instance = nullptr;

  Platform::Window* m_rootWindow = nullptr;
  CrossPromoHost* m_viewController = nullptr;
};

class IPCrossPromotionManager final : public CrossPromotionManager {
 public:
  /// The five switches, in this order: info badge, web news (the news page and the
  /// channel page are created), urgent news, channel, rewarded video.
  IPCrossPromotionManager(bool infoBadge, bool webNews, bool urgentNews, bool channel, bool rewardedVideo);
  /// Lets go of what start made, in the reverse order of the library's dependencies.
  ~IPCrossPromotionManager() override;

  /// The addresses, hosts and pinned hash of the settings; before start.
  void configure(const AppSettings& settings);
  /// Where the online extras' analytics events go (not owned; must outlive the manager).
  void setAnalytics(AnalyticsClient* analytics);
  /// Download options of the library (a test's certificate authority).
  void setDownloadOptions(const Platform::Net::DownloadOptions& options) { m_security.options = options; }

  void start() override;
  void setInfoBadgeVisible(bool show) override;
  void showNews() override;
  void showWebNews() override;
  void showRewardedVideo() override;
  void showUrgentNews() override;
  void showChannel() override;
  void update() override;
  bool isInfoBadgeEnabled() const override { return m_infoBadgeEnabled; }
  bool isStarted() const { return m_started; }

 private:
  bool m_infoBadgeEnabled;
  bool m_webNewsEnabled;
  bool m_urgentNewsEnabled;
  bool m_channelEnabled;
  bool m_rewardedVideoEnabled;
  bool m_started = false;

  CrossPromoCore::Security m_security;
  std::string m_channelUrl;
  std::unique_ptr<UserDefaults> m_defaults;
};
