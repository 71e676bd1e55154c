#pragma once
// CrossPromoManager: the bridge between the game and the cross-promotion library.
// It gathers the library's start parameters into the parameter block and starts
// the library once (initCP), installs the library's two hooks (a finished download
// hands back the manager; a failed one shows a "Tracking Event " alert on the main
// thread), and forwards the show requests (interstitial, more games, rewarded
// video) to the game's shell. A request before the shell is known does nothing.
//
// The start parameters come from the host (Configuration: the archive address,
// hosts and pinned hash from the settings) and from the user defaults, read by
// their exact keys: "crosspromotion.url" (an address still has to be https on an
// allowed host), "crosspromotion.adZone" (default 2), "crosspromotion.level."
// (default 6) and "crosspromotion.retention" (default "DUR").

#include <functional>
#include <memory>
#include <string>

#include "services/online/CrossPromoCore.h"

class CrossPromoHost;

class CrossPromoManager final {
 public:
  struct Configuration {
    /// The application's name identifier (one lower-case word).
    std::string appName = "tavrinapp";
    std::string language = "en";
    /// The interface orientation, platform values 1 to 4.
    int orientation = 3;
    CrossPromoCore::Security security;
  };

  static CrossPromoManager& createInstance();
  static CrossPromoManager* getInstance() { return s_instance.get(); }
  static void destroyInstance();

  CrossPromoManager();

  void setConfiguration(Configuration configuration) { m_configuration = std::move(configuration); }
  /// Starts the library once; later calls return at once.
  void initCP();
  void setRootViewController(CrossPromoHost* host) { m_delegate = host; }

  void showUrgentNews();
  void showMoreGames();
  void showRewardedVideo();
  void hideUrgentNews() {}
  void showInfoBadge() {}
  void hideInfoBadge() {}
  void cacheRewardedVideo() {}
  void initCPTracking() {}

  /// The archive address used when the user defaults name none.
  const std::string& getUrl() const { return m_url; }
  void setUrl(const std::string& url) { m_url = url; }
  bool isInitilized() const { return m_isInitilized; }
  const CrossPromoInitializationFields& getInitFields() const { return *m_initFields; }
  /// Shows an alert (title, message) on the main thread; default the application's alert box with "OK".
  void setAlertHandler(std::function<void(const std::string&, const std::string&)> alert) {
    m_alert = std::move(alert);
  }

 private:
  static inline std::unique_ptr<CrossPromoManager> s_instance;

  CrossPromoHost* m_delegate = nullptr;
  bool m_isInitilized = false;
  std::string m_url;
  std::unique_ptr<CrossPromoInitializationFields> m_initFields;
  Configuration m_configuration;
  std::function<void(const std::string&, const std::string&)> m_alert;
};
