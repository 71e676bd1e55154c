// The singletons the start-up routine makes: each registers itself, clears its
// slot when it goes, and the score manager keeps the table it is given.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/text/IPTextMgr.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/LocalDataSlotMgr.h"
#include "services/ScoreManager.h"
#include "services/TavrinConflictSolver.h"
#include "support/AssertCatcher.h"
#include "support/LogCapture.h"

TEST(ServiceSingletonsTest, scoreManagerIsRequiredAndOwnsItsTable) {
  {
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW(Vesk::ScoreManager::getSingleton(), TestSupport::AssertionFired);
  }
  IOSScoreManager scores;
  EXPECT_EQ(Vesk::ScoreManager::getSingleton(), &scores);
  scores.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  ASSERT_NE(scores.getTable(), nullptr);
  EXPECT_EQ(scores.getTable()->getAchievementCount(), 20);
  EXPECT_EQ(scores.getTable()->getLeaderboardCount(), 7);
  // Nobody named to sign in: starting never claims a signed-in player.
  scores.start();
  EXPECT_TRUE(scores.isStarted());
  EXPECT_FALSE(scores.isAuthenticated());
}

// Without a signed-in player the pages tell what this computer keeps, every time: its
// own achievements (how many are unlocked) and its best scores.
TEST(ServiceSingletonsTest, pagesWithoutASignedInPlayerTellWhatThisComputerKeeps) {
  TestSupport::LogCapture log;
  IOSScoreManager scores;
  scores.start();
  for (int i = 0; i < 2; ++i) {
    scores.showAchievements();
    scores.showLeaderboards(0);
  }
  // no text manager here: the keys stand for their texts
  EXPECT_EQ(log.count("STR_LEADERBOARDS_LOCAL"), 2);
  EXPECT_EQ(log.count("STR_ACHIEVEMENTS_LOCAL"), 2);
  EXPECT_FALSE(log.contains("Game Center"));

  // with the game's texts and table: how many of the table's achievements are unlocked
  Vesk::IPTextMgr texts;
  ASSERT_FALSE(
      texts.loadStrings("\"STR_ACHIEVEMENTS_LOCAL\" = \"%1 of %2 unlocked here\";\n", "test.strings"));
  scores.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  int total = 0;
  for (int i = 0; i < scores.getTable()->getAchievementCount(); ++i)
    total += scores.getTable()->getAchievement(i) != nullptr;
  ASSERT_GT(total, 0);
  scores.showAchievements();
  EXPECT_TRUE(log.contains("0 of " + std::to_string(total) + " unlocked here"));
  // the video channel before the manager started has no page to show: nothing happens
  IPCrossPromotionManager channelOn(false, false, false, true, false);
  channelOn.showChannel();
  EXPECT_FALSE(log.contains("WebNewsErrorTitle"));
}

TEST(ServiceSingletonsTest, eachSlotIsClearedByItsOwnerOnly) {
  EXPECT_EQ(CrossPromotionManager::getSingleton(), nullptr);
  EXPECT_EQ(Vesk::DataSlotMgr::getSingleton(), nullptr);
  {
    LocalDataSlotMgr slots;
    TavrinConflictSolver solver;
    slots.setConflictSolver(&solver);
    EXPECT_EQ(Vesk::DataSlotMgr::getSingleton(), &slots);
    EXPECT_EQ(TavrinConflictSolver::getSingleton(), &solver);
    EXPECT_EQ(slots.getConflictSolver(), &solver);
    IPCrossPromotionManager first(true, true, true, true, true);
    {
      IPCrossPromotionManager second(true, true, true, true, true);
      EXPECT_EQ(CrossPromotionManager::getSingleton(), &second);
    }
    // The newer one went: the slot is empty, not pointing at a deleted manager.
    EXPECT_EQ(CrossPromotionManager::getSingleton(), nullptr);
  }
  EXPECT_EQ(Vesk::DataSlotMgr::getSingleton(), nullptr);
  EXPECT_EQ(TavrinConflictSolver::getSingleton(), nullptr);
}
