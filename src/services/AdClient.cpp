/*
 * Answers the game's ad requests without a network. Each request is logged, and the two show
 * requests that have a failure callback report the failure to the listener before they return, so
 * callers must expect it inside their own call. Whether start() has run decides which error code
 * the listener gets.
 */
#include "services/AdClient.h"

#include "platform/Log.h"

void AdClient::start(const std::string& appId, const std::string& signature, AdClientListener* listener) {
  m_listener = listener;
  m_started = true;
  Platform::logLine("ADS", "no ad network on this host (application id %s, signature %s): no ad is shown",
                    appId.empty() ? "not set" : appId.c_str(), signature.empty() ? "not set" : "set");
}

void AdClient::cacheRewardedVideo(const std::string& location) {
  Platform::logLine("ADS", "rewarded video for \"%s\" not cached: no ad network", location.c_str());
}

void AdClient::cacheMoreApps(const std::string& location) {
  Platform::logLine("ADS", "more-games page for \"%s\" not cached: no ad network", location.c_str());
}

void AdClient::showInterstitial(const std::string& location) {
  Platform::logLine("ADS", "interstitial asked at \"%s\"", location.c_str());
  // The code is kSessionNotStarted (7) until start() has run and kNoAdFound (6) from then on. A
  // listener given through setListener() can therefore be told of a failure before the session
  // exists.
  if (m_listener) m_listener->onInterstitialFailedToLoad(failureCode());
}

void AdClient::showRewardedVideo(const std::string& location) {
  Platform::logLine("ADS", "rewarded video asked at \"%s\"", location.c_str());
  if (m_listener) m_listener->onRewardedVideoFailedToLoad(failureCode());
}

void AdClient::showMoreApps(const std::string& location) {
  // The more-games page has no failure callback: it simply never appears.
  Platform::logLine("ADS", "more-games page asked at \"%s\": not shown, no ad network", location.c_str());
}
