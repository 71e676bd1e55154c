// The shell in this process: start-up, then the focus changes of the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/audio/IPAudioMgr.h"
#include "framework/files/FileMgr.h"
#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "framework/shell/SiblingAppPrompt.h"
#include "frontend/shell/IPApplication.h"
#include "frontend/shell/Shell.h"
#include "services/CrossPromotionManager.h"
#include "services/GameBehaviourLogger.h"
#include "services/ScoreManager.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

// Position of `line` in the captured log after `from`, or npos.
size_t findLine(const TestSupport::LogCapture& log, const std::string& line, size_t from = 0) {
  for (size_t i = from; i < log.lines().size(); ++i)
    if (log.lines()[i].find(line) != std::string::npos) return i;
  return std::string::npos;
}

}  // namespace

TEST(ShellLifecycleTest, focusChangesEndAndStartTheSessionAroundPauseAndResume) {
  TestSupport::TempDir dir;
  ShellOptions options;
  options.headless = true;
  options.userDir = dir.file("user").string();
  TestSupport::ScopedPaths paths({}, options.userDir);  // the shell points the paths at its folders
  TestSupport::LogCapture log;
  {
    Shell shell(options);
    std::string error;
    ASSERT_TRUE(shell.start(error)) << error;
    // The first frame is drawn inside start-up, before any refresh.
    EXPECT_EQ(shell.getFrameCount(), 1u);
    EXPECT_TRUE(shell.isAnimating());
    EXPECT_FALSE(shell.start(error));
    // The services that present pages got the window.
    EXPECT_NE(Vesk::ScoreManager::getSingleton()->getPresentingWindow(), nullptr);
    ASSERT_NE(CrossPromotionManager::getSingleton(), nullptr);
    EXPECT_NE(CrossPromotionManager::getSingleton()->getRootWindow(), nullptr);
    // No ad network: an ad asked for fails to load, and the game's sound goes on.
    shell.showInterstitial();
    shell.showRewardedVideoNow();
    EXPECT_NE(findLine(log, "ADS: Failed to load Interstitial, no ad found !"), std::string::npos)
        << log.all();
    EXPECT_NE(findLine(log, "ADS: Failed to load Rewarded Video, no ad found !"), std::string::npos)
        << log.all();
    EXPECT_FALSE(Vesk::AudioMgr::getSingleton()->isPaused());

    // the analytics logger's echo
    std::string echo;
    ASSERT_NE(GameBehaviourLogger::getSingleton(), nullptr);
    GameBehaviourLogger::getSingleton()->setEchoOutput([&echo](const std::string& text) { echo += text; });
    shell.onResignActive();
    EXPECT_FALSE(shell.isAnimating());
    EXPECT_TRUE(Vesk::IPAudioMgr::isInterrupted());
    shell.onResignActive();  // already inactive: nothing more
    EXPECT_EQ(echo, "End of Timed Event GAME_SESSION > \nEvent END_SESSION [timed:0] nbParams:0 > \n");

    echo.clear();
    shell.onBecomeActive();
    EXPECT_FALSE(Vesk::IPAudioMgr::isInterrupted());
    EXPECT_TRUE(shell.isAnimating());
    EXPECT_EQ(shell.getFrameCount(), 2u);
    EXPECT_EQ(echo,
              "Event GAME_SESSION [timed:1] nbParams:0 > \nEvent START_SESSION [timed:0] nbParams:0 > \n");
  }
  EXPECT_NE(findLine(log, "SHELL: deleted ad client"), std::string::npos) << log.all();
}

TEST(ShellLifecycleTest, theSettingsFileReachesTheSiblingAppPromptAndTheDownloadProxy) {
  TestSupport::TempDir dir;
  ShellOptions options;
  options.headless = true;
  options.userDir = dir.file("user").string();
  std::filesystem::create_directories(options.userDir);
  TestSupport::ScopedPaths paths({}, options.userDir);  // the shell points the paths at its folders
  std::ofstream(options.userDir + "/settings.conf") << "SiblingAppStoreUrl = https://store.example/quolan\n"
                                                       "ContentPackMaxMiB = 3\n"
                                                       "ContentPackMaxEntries = 17\n";
  Shell shell(options);
  std::string error;
  ASSERT_TRUE(shell.start(error)) << error;

  const Vesk::SiblingAppPrompt* prompt = Vesk::IPApplication::getSiblingAppPrompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->getStoreUrl(), "https://store.example/quolan");
  EXPECT_TRUE(prompt->isOffered());

  const auto* proxy = dynamic_cast<const Vesk::AsynchronousDownloadProxy*>(
      Vesk::FileMgr::getSingleton()->getContentPackHandler());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->getUnpackLimits().maxTotalBytes, std::uint64_t{3} * 1024 * 1024);
  EXPECT_EQ(proxy->getUnpackLimits().maxEntries, 17u);
}
