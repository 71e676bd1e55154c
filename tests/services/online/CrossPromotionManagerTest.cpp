/*
 * Runs the promotion managers against a RecordingHost, which notes what the shell was asked to
 * show. Switches given to the constructor decide which singletons start creates, and the requests
 * made afterwards either reach the host or vanish. The managers live in static instances, so a
 * test has to let go of one set before it builds the next. The other tests follow the channel page
 * to its error alert, the one-time setup of the library, and requests made before a host is known.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RecordingHost.h"
#include "platform/system/Paths.h"
#include "services/AppSettings.h"
#include "services/CrossPromotionManager.h"
#include "services/online/CrossPromoManager.h"
#include "services/online/CrossPromoNative.h"
#include "services/online/InfoBadgeManager.h"
#include "services/online/UrgentNewsManager.h"
#include "services/online/UserDefaults.h"
#include "services/online/WebPageControllers.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

class CrossPromotionManagerTest : public ::testing::Test {
 protected:
  // Declared before m_paths, which is built from its path and is destroyed first.
  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{{}, m_user.path()};
};

TEST_F(CrossPromotionManagerTest, requestsGoWhereTheSwitchesAllow) {
  RecordingHost host;
  {
    IPCrossPromotionManager manager(false, false, true, true, true);
    // The host is set before start, because requests made while none is known are lost.
    manager.setViewController(&host);
    manager.setInfoBadgeVisible(true);
    EXPECT_EQ(InfoBadgeManager::getInstance(), nullptr) << "nothing before start";
    manager.start();
    EXPECT_EQ(WebViewController::getInstance(), nullptr);
    EXPECT_EQ(TavChannelWebViewController::getInstance(), nullptr);
    EXPECT_EQ(InfoBadgeManager::getInstance(), nullptr);
    ASSERT_NE(UrgentNewsManager::getInstance(), nullptr);
    // From here on only two of the four requests may show up in the calls: urgent news is recorded
    // as "interstitial", and rewarded video under its own name.
    manager.showChannel();  // switched on, but no channel page was made: nothing
    manager.showNews();     // web news off
    manager.showUrgentNews();
    manager.showRewardedVideo();
    manager.update();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"interstitial", "rewarded video"}));
    EXPECT_TRUE(CrossPromoManager::getInstance()->isInitilized());
  }
  // The block above has ended, so these lines check that the destructor took the static instances
  // with it. The second manager below depends on that to start clean.
  EXPECT_EQ(UrgentNewsManager::getInstance(), nullptr) << "the manager lets go of what it made";
  EXPECT_EQ(CrossPromoManager::getInstance(), nullptr);
  EXPECT_FALSE(CrossPromoNative::exists());

  // The last switch governs rewarded video: it is the only one off here, and the request for it
  // leaves no call.
  IPCrossPromotionManager all(true, true, true, true, false);
  all.setViewController(&host);
  // The host is shared with the first manager, whose calls would otherwise spoil the comparison.
  host.calls.clear();
  all.start();
  ASSERT_NE(TavChannelWebViewController::getInstance(), nullptr);
  ASSERT_NE(InfoBadgeManager::getInstance(), nullptr);
  all.showNews();
  all.showRewardedVideo();
  EXPECT_EQ(host.calls, std::vector<std::string>{"more apps"}) << "rewarded video switched off";
}

// No channel address is set by default and no page can load here: the channel
// button shows the page's error alert and nothing covers the game.
TEST_F(CrossPromotionManagerTest, theChannelWithoutALoadedPageShowsItsErrorAlert) {
  // Has to exist before the manager starts, since the load of the page is already logged by the
  // time start returns.
  TestSupport::LogCapture log;
  RecordingHost host;
  IPCrossPromotionManager manager(true, true, true, true, true);
  AppSettings settings;
  // applyLine gives something that tests as false when it accepts a line, so ASSERT_FALSE means
  // success here.
  ASSERT_FALSE(settings.applyLine("ChannelPageUrl = https://www.example.org/tavrinchannel"));
  ASSERT_FALSE(settings.applyLine("CrossPromoHosts = www.example.org"));
  // Settings go in before start, which is when the pages are set up; the language is added to the
  // configured address as a query.
  manager.configure(settings);
  manager.setViewController(&host);
  manager.start();
  EXPECT_TRUE(log.contains("would load https://www.example.org/tavrinchannel?lang=en"));
  manager.showChannel();
  EXPECT_TRUE(log.contains("WebNewsErrorTitle")) << "the headless alert is printed";
  EXPECT_FALSE(TavChannelWebViewController::getInstance()->isVisible());
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(CrossPromotionManagerTest, theLibraryStartsOnceWithTheTargetingOfTheDefaults) {
  UserDefaults defaults((m_user.path() / "defaults.json").string());
  CrossPromoManager& bridge = CrossPromoManager::createInstance();
  CrossPromoManager::Configuration configuration;
  configuration.security.defaultUrl = "https://promo.example/cp/crosspromotion.zip";
  bridge.setConfiguration(configuration);
  // This key merely resembles the one that is read, so the configured default address must
  // survive.
  defaults.setString("my.crosspromotion.url", "https://elsewhere.example/a.zip");
  bridge.initCP();
  const CrossPromoInitializationFields& fields = bridge.getInitFields();
  // The same text that targetingText(6, "DUR", 2) builds, here as it reaches the library.
  EXPECT_STREQ(fields.gameParams, R"({ "__reach_level X__" = 6; "__retention__" = DUR; "__adzone__" = 2;})");
  EXPECT_STREQ(fields.url, "https://promo.example/cp/crosspromotion.zip") << "only the exact key is read";
  EXPECT_STREQ(fields.store, "itune");
  EXPECT_STREQ(fields.appVersion, "1.0");
  EXPECT_EQ(fields.updateTimeInterval, 600);

  // The fields are filled by the first initCP only. The zone stays 2 although the stored value is
  // now 9.
  defaults.setInteger("crosspromotion.adZone", 9);
  bridge.initCP();
  EXPECT_STREQ(bridge.getInitFields().gameParams,
               R"({ "__reach_level X__" = 6; "__retention__" = DUR; "__adzone__" = 2;})");

  // a failed download reaches the player as the connectivity alert, on the main thread
  std::vector<std::string> alerts;
  bridge.setAlertHandler(
      [&alerts](const std::string& title, const std::string& text) { alerts.push_back(title + text); });
  // Calls the hook directly, so the path from a failed download to the alert runs without a
  // network.
  CrossPromoCore::getInstance().getHooks().downloadError("Download Failed with Curl ErrorCode:Unknown error");
  EXPECT_EQ(
      alerts,
      std::vector<std::string>{
          "Tracking Event connectivityIssue with error: Download Failed with Curl ErrorCode:Unknown error"});
  // The alert handler holds a reference to the local list, so the bridge is destroyed while that
  // list is still alive.
  CrossPromoCore::destroyInstance();
  CrossPromoManager::destroyInstance();
  CrossPromoNative::destroyInstance();
}

TEST_F(CrossPromotionManagerTest, requestsBeforeTheShellIsKnownAreDropped) {
  CrossPromoManager bridge;
  // These three requests are dropped and not queued: once the host is set, only the later request
  // reaches it.
  bridge.showUrgentNews();
  bridge.showMoreGames();
  bridge.showRewardedVideo();
  RecordingHost host;
  bridge.setRootViewController(&host);
  bridge.showMoreGames();
  EXPECT_EQ(host.calls, std::vector<std::string>{"more apps"});
}

}  // namespace
