/*
 * Gathers the online extras behind one manager and drives them from the game's frame loop. The
 * switches given at construction decide which parts start creates and which requests are passed
 * on. Calls go in order: configure copies the settings in, start hands them to the library and
 * creates the parts, and update then polls them with the same monotonic clock. The destructor
 * detaches the analytics sink and stops the reachability checks before it takes the parts down.
 */
#include "services/CrossPromotionManager.h"

#include "platform/Log.h"
#include "platform/time/Clock.h"
#include "services/AnalyticsClient.h"
#include "services/AppSettings.h"
#include "services/online/CrossPromoManager.h"
#include "services/online/CrossPromoNative.h"
#include "services/online/InfoBadgeManager.h"
#include "services/online/OnlineEvents.h"
#include "services/online/UrgentNewsManager.h"
#include "services/online/UrgentNewsView.h"
#include "services/online/UserDefaults.h"
#include "services/online/WebPageControllers.h"

CrossPromotionManager::CrossPromotionManager() { s_instance = this; }

// A manager made later has already taken over s_instance, so destroying the older one must not
// clear it.
CrossPromotionManager::~CrossPromotionManager() {
  if (s_instance == this) s_instance = nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] this host's manager
// ---------------------------------------------------------------------------

IPCrossPromotionManager::IPCrossPromotionManager(bool infoBadge, bool webNews, bool urgentNews, bool channel,
                                                 bool rewardedVideo)
    : m_infoBadgeEnabled(infoBadge),
      m_webNewsEnabled(webNews),
      m_urgentNewsEnabled(urgentNews),
      m_channelEnabled(channel),
      m_rewardedVideoEnabled(rewardedVideo) {
  // Makes a settings store only when the process has none. Being a member, it is released after
  // the destructor's body, so the parts destroyed there go before it.
  if (!UserDefaults::getSingleton()) m_defaults = std::make_unique<UserDefaults>();
}

IPCrossPromotionManager::~IPCrossPromotionManager() {
  // Detached first, so that events raised while the parts below go down no longer reach the
  // analytics client.
  OnlineEvents::setSink(nullptr);
  NewsManagerBase::stopReachability();
  // the download worker first: it may still hand work to the native object
  CrossPromoCore::destroyInstance();
  WebViewController::destroyInstance();
  UrgentNewsViewController::dismissAll();
  UrgentNewsManager::destroyInstance();
  InfoBadgeManager::destroyInstance();
  TavChannelWebViewController::destroyInstance();
  TavrinWebViewController::destroyInstance();
  CrossPromoManager::destroyInstance();
  CrossPromoNative::destroyInstance();
}

// The sink keeps the bare pointer, so pass null here before the client goes away. Parameters are
// appended to the event name as text: event "open" with page=news is logged as "open page=news".
void IPCrossPromotionManager::setAnalytics(AnalyticsClient* analytics) {
  if (!analytics) {
    OnlineEvents::setSink(nullptr);
    return;
  }
  OnlineEvents::setSink([analytics](const std::string& event, const OnlineEvents::Parameters& parameters) {
    std::string text = event;
    for (const auto& [name, value] : parameters) text += " " + name + "=" + value;
    analytics->logEvent(text, false);
  });
}

void IPCrossPromotionManager::configure(const AppSettings& settings) {
  // The download options come from setDownloadOptions, not from the settings, so they are carried
  // over the reset; every other field returns to its default before it is filled in.
  const Platform::Net::DownloadOptions options = m_security.options;
  m_security = {};
  m_security.options = options;
  m_security.defaultUrl = settings.crossPromoArchiveUrl;
  m_security.hosts = settings.crossPromoHosts;
  m_security.sha256 = settings.crossPromoArchiveSha256;
  // Widened to 64 bits before multiplying: 5000 MiB is 5,242,880,000 bytes, more than 32 bits can
  // hold.
  m_security.limits.maxTotalBytes = std::uint64_t{settings.contentPackMaxMiB} * 1024 * 1024;
  m_security.limits.maxEntries = settings.contentPackMaxEntries;
  m_channelUrl = settings.channelPageUrl;
}

// Runs once; later calls return at once. The security settings are copied into the library's
// configuration here, so a configure call after this does not change that copy.
void IPCrossPromotionManager::start() {
  if (m_started) return;
  m_started = true;
  CrossPromoManager::Configuration configuration;
  configuration.security = m_security;
  CrossPromoManager::createInstance().setConfiguration(configuration);
  if (m_webNewsEnabled) {
    WebViewController::createInstance().startComponentAndLibrary();
    TavChannelWebViewController& channel = TavChannelWebViewController::createInstance();
    channel.setUniversalURLs(m_channelUrl, m_channelUrl);
    channel.setAllowedHosts(m_security.hosts);
    channel.setMinimumUpdateIntervalSeconds(600);
    channel.startComponent();
  }
  if (m_urgentNewsEnabled) {
    UrgentNewsManager& urgent = UrgentNewsManager::createInstance();
    urgent.startComponent();
    // The view controller is read now, so setViewController has to come before start for urgent
    // news; the web news and channel requests read it when they are made.
    urgent.setRootViewControllerToCP(getViewController());
  }
  if (m_infoBadgeEnabled) InfoBadgeManager::createInstance().startComponent();
  // Microseconds to seconds, as in update: 2,500,000 becomes 2.5. Both calls must use the same
  // clock and unit.
  NewsManagerBase::setupReachability(static_cast<double>(Platform::monotonicMicroseconds()) / 1e6);
}

void IPCrossPromotionManager::setInfoBadgeVisible(bool show) {
  InfoBadgeManager* badge = InfoBadgeManager::getInstance();
  if (!m_infoBadgeEnabled || !badge) return;
  if (show) {
    badge->showInfoBadge();
  } else {
    badge->hideInfoBadge();
  }
}

void IPCrossPromotionManager::showNews() {
  if (m_webNewsEnabled) WebViewController::show();
}

void IPCrossPromotionManager::showWebNews() {
  if (m_webNewsEnabled) TavrinWebViewController::prepareToDisplay(getViewController());
}

// Has its own switch but is served by the urgent news manager, which start creates only when
// urgent news is enabled.
void IPCrossPromotionManager::showRewardedVideo() {
  if (!m_rewardedVideoEnabled) return;
  if (UrgentNewsManager* urgent = UrgentNewsManager::getInstance()) urgent->showRewardedVideo();
}

void IPCrossPromotionManager::showUrgentNews() {
  if (!m_urgentNewsEnabled) return;
  if (UrgentNewsManager* urgent = UrgentNewsManager::getInstance()) urgent->showUrgentNewsDialog();
}

void IPCrossPromotionManager::showChannel() {
  if (m_channelEnabled) TavChannelWebViewController::prepareToDisplay(getViewController());
}

void IPCrossPromotionManager::update() {
  const double nowSec = static_cast<double>(Platform::monotonicMicroseconds()) / 1e6;
  NewsManagerBase::pollReachability(nowSec);
  // Asks exists first, so that getInstance is called only when there is a native object to update.
  if (CrossPromoNative::exists()) CrossPromoNative::getInstance().update(nowSec);
  if (UrgentNewsManager* urgent = UrgentNewsManager::getInstance()) urgent->update();
  if (InfoBadgeManager* badge = InfoBadgeManager::getInstance()) badge->update();
}
