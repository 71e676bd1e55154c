// The game flow feeding the score manager's achievements: replays, deaths and
// finished levels count, another level or a broken run resets, the main game
// state hears first unlocks, and a score page over the game keeps touches away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/device/LogicalScreen.h"
#include "frontend/MainGameState.h"
#include "frontend/ResultsMenu.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/RecordingHero.h"
#include "services/Achievement.h"
#include "services/AchievementPopupMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "support/ProgressEdits.h"

namespace {

using TestSupport::TestClock;
using Table = TavrinAchievementsAndLeaderboards;

class OverlayScores final : public Vesk::ScoreManager {
 public:
  bool isOverlayShown() const override { return overlay; }
  bool overlay = false;
};

class PlayAchievementsTest : public ::testing::Test, protected TestSupport::GameServices {
 protected:
  PlayAchievementsTest() : GameServices(&TestClock::read) {
    Vesk::setLogicalScreenSize(1024, 768);
    TestClock::nowUs = 1000000;
    scores.setTable(std::make_unique<Table>());
    state = std::make_unique<MainGameState>();
    state->setEngineEnabled(false);
    state->getMenuRouter().createMenus();
    state->getMenuRouter().setMenuMode(false);
    state->start();
  }
  ~PlayAchievementsTest() override { state.reset(); }

  void play(int index) {
    state->getProgress().setNextLevelIdx(index);
    state->getLevelSession().startLevel();
    state->getLevelSession().setHero(nullptr, &hero);
    frame();  // the frame after a level load is skipped
  }
  void frame(int64_t ms = 16) { TestSupport::runFrames(*state, 1, ms); }
  int32_t count(int32_t index) const {
    return static_cast<Vesk::CounterAchievement*>(scores.getTable()->getAchievement(index))->getCount();
  }

  TestSupport::UserFolder user;
  OverlayScores scores;
  TestSupport::RecordingHero hero;
  std::unique_ptr<MainGameState> state;
};

TEST_F(PlayAchievementsTest, levelStartsDeathsAndResultsFeedTheCounters) {
  EXPECT_EQ(scores.getListener(), state.get());
  play(3);
  for (int i = 0; i < 9; ++i) {
    state->getLevelSession().restartLevel();
    state->getLevelSession().getLoadingScreen().stop();
    play(3);
  }
  EXPECT_EQ(count(Table::kRetry10), 9);
  EXPECT_EQ(count(Table::kRetry20), 9);

  // A death counts; its restart is a replay too: the tenth unlocks 14, and the
  // state hears it.
  hero.setDeadOrDisabled(true);
  frame();
  EXPECT_EQ(count(Table::kDeaths20), 1);
  hero.setDeadOrDisabled(false);
  state->getLevelSession().getLoadingScreen().stop();
  play(3);
  EXPECT_EQ(scores.getUnlockedMask(), 1 << Table::kRetry10);
  EXPECT_TRUE(scores.getTable()->getAchievement(Table::kRetry10)->isUnlocked());
  ASSERT_EQ(state->getPopupMgr()->getPopups().size(), 1u);
  EXPECT_EQ(state->getPopupMgr()->getPopups()[0]->getText(), U"STR_ACHIEVEMENT_15");

  // A finished level's Vells go on the one-run counters; Retry breaks the run.
  // 250 + 60 Vells over all levels passes the gallery threshold 300: one banner;
  // the 100 Vells collection then unlocks with a banner of its own.
  TestSupport::setBestVells(state->getProgress(), 0, 100);
  TestSupport::setBestVells(state->getProgress(), 1, 100);
  TestSupport::setBestVells(state->getProgress(), 2, 50);
  state->getProgress().levelResults().counter = 60;
  state->getLevelSession().clearChrono(true);
  for (int i = 0; i < 320 && !state->getLevelSession().areResultsShown(); ++i) frame();
  ASSERT_TRUE(state->getLevelSession().areResultsShown());
  for (int k = Table::kOneRunFirst; k <= Table::kOneRunLast; ++k) EXPECT_EQ(count(k), 60);
  std::vector<std::u32string> banners;
  for (const auto& popup : state->getPopupMgr()->getPopups()) banners.push_back(popup->getText());
  EXPECT_EQ(banners, (std::vector<std::u32string>{U"STR_ACHIEVEMENT_15", U"STR_UNLOCK_GALLERY",
                                                  U"STR_ACHIEVEMENT_1"}));
  state->getMenuRouter().onButtonReleased(state->getMenuRouter().getResultsMenu()->getRetryButton());
  EXPECT_EQ(count(Table::kOneRunFirst), 0);

  // Another level: the replay and death counters start again.
  state->getLevelSession().getLoadingScreen().stop();
  play(4);
  EXPECT_EQ(count(Table::kRetry20), 0);
  EXPECT_EQ(count(Table::kDeaths20), 0);
}

TEST_F(PlayAchievementsTest, aScorePageOverTheGameKeepsTouchesAway) {
  play(3);
  const auto touchPause = [&] {
    input.touchBegan(1000, 50);
    input.update(16);
    frame();
    input.touchEnded(1000, 50);
    input.update(16);
  };
  scores.overlay = true;
  touchPause();
  EXPECT_FALSE(state->getLevelSession().getPauseMenu().isRunning());
  EXPECT_TRUE(input.isModalAlertShowing()) << "the menus' buttons are held too";
  scores.overlay = false;
  touchPause();
  EXPECT_TRUE(state->getLevelSession().getPauseMenu().isRunning());
  EXPECT_FALSE(input.isModalAlertShowing());
}

}  // namespace
