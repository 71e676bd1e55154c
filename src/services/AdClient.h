#pragma once
// AdClient: this host's stand-in for the ad network client. There is no ad
// network on a desktop, so no ad is ever shown: every request is logged and
// every ad that is asked to show is reported to the listener as failed to load
// with kNoAdFound. Nothing ever reports an ad view as visible, so the game's
// audio is never paused for an ad. The signature is a secret: never logged.

#include <string>

class AdClientListener {
 public:
  virtual ~AdClientListener() = default;
  virtual void onInterstitialShown() {}
  virtual void onInterstitialClosed() {}
  virtual void onInterstitialFailedToLoad(int errorCode) {}
  virtual void onRewardedVideoShown() {}
  virtual void onRewardedVideoClosed() {}
  virtual void onRewardedVideoFailedToLoad(int errorCode) {}
  virtual void onMoreAppsShown() {}
  virtual void onMoreAppsClosed() {}
};

class AdClient final {
 public:
  /// Error codes of a failed load.
  static constexpr int kInternalError = 0;
  static constexpr int kNoInternetConnection = 1;
  static constexpr int kNoAdFound = 6;
  static constexpr int kSessionNotStarted = 7;

  AdClient() = default;
  AdClient(const AdClient&) = delete;
  AdClient& operator=(const AdClient&) = delete;

  /// Starts the session with the application id and signature; the listener (not
  /// owned, may be null) receives the callbacks. Missing settings are logged.
  void start(const std::string& appId, const std::string& signature, AdClientListener* listener);
  bool isStarted() const { return m_started; }
  void setListener(AdClientListener* listener) { m_listener = listener; }

  void cacheRewardedVideo(const std::string& location);
  void cacheMoreApps(const std::string& location);
  void showInterstitial(const std::string& location);
  void showRewardedVideo(const std::string& location);
  void showMoreApps(const std::string& location);
  /// Whether an ad view is on screen: never on this host.
  bool isAnyViewVisible() const { return false; }

 private:
  int failureCode() const { return m_started ? kNoAdFound : kSessionNotStarted; }

  AdClientListener* m_listener = nullptr;
  bool m_started = false;
};
