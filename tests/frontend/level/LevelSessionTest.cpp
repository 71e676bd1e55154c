// A level from its start to its end without the engine: the scenes' warm-up, the
// hero's colour and the level's abilities, death and restart, the chrono, the results three seconds after the
// end trigger (also when a menu view still shows), pausing; and the achievements the
// game flow feeds (replays, deaths and finished levels count, another level or a
// broken run resets; the state hears first unlocks; a score page over the game keeps
// touches away).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WorldManager.h"
#include "framework/app/AlertBox.h"
#include "framework/ui/Menu.h"
#include "frontend/menus/ArcadeMainMenu.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/PauseMenu.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/support/PlayFixtures.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "services/Achievement.h"
#include "services/AchievementPopupMgr.h"
#include "services/CrossPromotionManager.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/GameBehaviourLogger.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "support/ProgressEdits.h"

namespace {

class LevelSessionTest : public TestSupport::LevelWithoutMenusTest {};

TEST_F(LevelSessionTest, aLevelsHeroIsColouredFromItsWords) {
  // the level's hero colour words are blue, green, red, opacity
  EXPECT_EQ(LevelSession::heroColour(LevelInfo::colour(51, 102, 255, 0)),
            (ORV::ColorRGBA{1.0f, 0.4f, 0.2f, 0.0f}));
  EXPECT_EQ(LevelSession::heroColour(LevelInfo::colour(255, 255, 255)), ORV::ColorRGBA::white());
}

TEST_F(LevelSessionTest, aLevelStartSetsTheAbilityFlagsFromTheLevelsMask) {
  ORV::Tav_PowerUpManager powerUps;  // the engine host makes it in a real run
  powerUps.registerPowerUps();
  powerUps.setEngineStartFlags();
  const std::pair<uint32_t, std::array<int32_t, 3>> cases[] = {{5u, {1, 0, 1}}, {2u, {0, 1, 0}}};
  for (const auto& [mask, flags] : cases) {
    LevelInfo level = progress().levelInfo(0);
    level.m_iPowers = static_cast<int32_t>(mask);
    progress().assignLevelDefinition(0, level);
    play(0);
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kFly), flags[0]) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kWallRun), flags[1]) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kPunch), flags[2]) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kFirst), 0) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kThird), 0) << mask;
  }
}

TEST_F(LevelSessionTest, deathRestartsTheLevelOneSecondLater) {
  play(0);
  hero.setDeadOrDisabled(true);
  frame();
  EXPECT_EQ(session().getDeathCount(), 1);
  for (int i = 0; i < 62; ++i) frame();  // 992 ms after the death
  EXPECT_FALSE(session().getLoadingScreen().isRunning());
  frame();
  EXPECT_TRUE(session().getLoadingScreen().isRunning()) << "1008 ms after the death";
  EXPECT_EQ(progress().getNextLevelIdx(), 0);
  EXPECT_TRUE(session().isChronoRunning());
}

TEST_F(LevelSessionTest, resultsComeThreeSecondsAfterTheEndTrigger) {
  play(0);
  heroInput().onTouchDown(500, 500);  // the chrono starts with the first press
  frame();
  EXPECT_EQ(progress().levelResults().levelTimeMs, 16);
  session().clearChrono(true);
  frame();
  EXPECT_EQ(progress().levelResults().levelTimeMs, 16) << "the end trigger stops the chrono";
  for (int i = 0; i < 187; ++i) frame();  // 2992 ms
  EXPECT_FALSE(session().areResultsShown());
  frame();
  frame();
  EXPECT_TRUE(session().areResultsShown());
}

// ---- the play screens around a level ----------------------------------------------------------

class LevelSessionInTheMenusTest : public TestSupport::MenusWithoutEngineTest {};

TEST_F(LevelSessionInTheMenusTest, theResultsMenuShowsThreeSecondsAfterTheLevelEnd) {
  play(3);
  progress().levelResults().counter = 20;
  session().clearChrono(true);
  for (int i = 0; i < 187; ++i) frame();  // 2992 ms
  EXPECT_FALSE(resultsShowing());
  frame();
  frame();
  EXPECT_TRUE(resultsShowing());
  EXPECT_FALSE(menus().isInGame()) << "the results are a menu view";
  EXPECT_EQ(progress().levelProgress(3).m_iBestVells, 20) << "entering the results recorded the attempt";
  // a Vell that reaches the counter after that (a skull coin paying out late) changes
  // neither the count the results show nor the best they recorded
  session().setLevelVellCount(25);
  EXPECT_EQ(session().getLevelVellCount(), 20);
  EXPECT_EQ(progress().levelResults().counter, 20);
}

// A menu view still showing on the first frame of the level end used to skip the
// results for good; they now wait until it closes.
TEST_F(LevelSessionInTheMenusTest, resultsWaitForAViewShowingAtTheLevelEndUntilItCloses) {
  play(3);
  menus().setMenuMode(false);  // a menu view shows over the level
  ASSERT_TRUE(menus().getViewMgr()->getView()->isVisible());
  progress().levelResults().counter = 20;
  session().clearChrono(true);
  for (int i = 0; i < 250; ++i) frame();  // 4 s
  EXPECT_FALSE(session().areResultsShown());
  menus().getViewMgr()->getView()->stop();  // the view closes
  frame();
  frame();
  EXPECT_TRUE(resultsShowing());
  EXPECT_EQ(progress().levelProgress(3).m_iBestVells, 20);
}

/// Records the info badge's requests.
class BadgePromotion final : public CrossPromotionManager {
 public:
  void setInfoBadgeVisible(bool show) override { badge.push_back(show); }
  std::vector<bool> badge;
};

// The info badge shows while the pause menu does and goes with it, however it closes.
TEST_F(LevelSessionInTheMenusTest, pauseMenuContinuesRestartsOrQuitsToTheMenus) {
  BadgePromotion promotion;
  play(3);
  heroInput().onTouchDown(500, 500);  // the chrono runs
  frame();
  PauseMenu& pause = session().getPauseMenu();
  const auto openPause = [&] {
    const int x = 1000;
    const int y = 50;  // the pause zone
    input.touchBegan(x, y);
    input.update(16);
    frame();
    input.touchEnded(x, y);
    input.update(16);
    ASSERT_TRUE(pause.isRunning());
    EXPECT_TRUE(pause.isContinueVisible());
    EXPECT_FALSE(session().isChronoRunning());
    ASSERT_FALSE(promotion.badge.empty());
    EXPECT_TRUE(promotion.badge.back()) << "the badge shows with the menu";
    promotion.badge.clear();
  };
  openPause();
  menus().onButtonReleased(pause.getContinueButton());
  EXPECT_FALSE(pause.isRunning());
  EXPECT_TRUE(session().isChronoRunning());
  EXPECT_EQ(promotion.badge, std::vector<bool>{false});

  openPause();
  menus().onButtonReleased(pause.getRestartButton());
  EXPECT_FALSE(pause.isRunning());
  EXPECT_TRUE(session().getLoadingScreen().isRunning());
  ASSERT_FALSE(promotion.badge.empty());
  EXPECT_FALSE(promotion.badge.back());
  EXPECT_EQ(progress().getNextLevelIdx(), 3);
  for (int i = 0; i < 61; ++i) frame();  // the level starts again
  EXPECT_FALSE(session().getLoadingScreen().isRunning());
  session().setHero(nullptr, &hero);
  frame();

  openPause();
  menus().onButtonReleased(pause.getQuitButton());
  EXPECT_FALSE(pause.isRunning());
  EXPECT_TRUE(session().getLoadingScreen().isRunning());
  EXPECT_EQ(progress().getNextLevelIdx(), PlayerData::kHubLevel);
  ASSERT_FALSE(promotion.badge.empty());
  EXPECT_FALSE(promotion.badge.back());
  for (int i = 0; i < 61; ++i) frame();
  EXPECT_EQ(progress().getCurrentLevelIdx(), PlayerData::kHubLevel);
  EXPECT_EQ(menus().getViewMgr()->getView(), menus().getLevelsMenu()) << "back to the level grid";
  EXPECT_FALSE(menus().isInGame());
}

/// Keeps the events the game sends, with their values.
class RecordingLogger final : public GameBehaviourLogger {
 public:
  struct Event {
    std::string name;
    std::vector<int32_t> values;
  };
  RecordingLogger() : GameBehaviourLogger(kTavrinEventCount, kTavrinEvents) {}
  void logNamedEvent(const char* nameOverride, int32_t index, std::span<const int32_t> values) override {
    events.push_back({nameOverride ? nameOverride : getEvent(index).name, {values.begin(), values.end()}});
  }
  std::vector<Event> events;
};

TEST_F(LevelSessionInTheMenusTest, leavingALevelForAnotherSendsItsFinishedOrGiveUpEvents) {
  RecordingLogger logger;
  play(3);
  progress().levelResults().counter = 42;
  play(4);
  PauseMenu& pause = session().getPauseMenu();
  input.touchBegan(1000, 50);  // the pause zone
  input.update(16);
  frame();
  input.touchEnded(1000, 50);
  input.update(16);
  ASSERT_TRUE(pause.isRunning());
  progress().levelResults().counter = 7;
  menus().onButtonReleased(pause.getQuitButton());
  for (int i = 0; i < 61; ++i) frame();
  ASSERT_EQ(progress().getCurrentLevelIdx(), PlayerData::kHubLevel);

  std::vector<std::pair<std::string, std::vector<int32_t>>> sent;
  for (const RecordingLogger::Event& event : logger.events)
    sent.emplace_back(event.name, std::vector<int32_t>(event.values.begin(), event.values.end() - 1));
  // level, deaths, restarts, Vells; the time spent comes last and is left out here
  const std::vector<std::pair<std::string, std::vector<int32_t>>> expected = {
      {"FINISHED_LEVEL", {3, 0, 0, 42}},
      {"FINISHED_LEVEL_3", {3, 0, 0, 42}},
      {"GIVEUP_LEVEL", {4, 0, 0, 7}},
      {"GIVEUP_LEVEL_4", {4, 0, 0, 7}},
  };
  EXPECT_EQ(sent, expected);
}

TEST_F(LevelSessionInTheMenusTest, resumingOrAScreenChangePausesALevelAndTheMenusFollowTheScreen) {
  play(3);
  heroInput().onTouchDown(500, 500);  // the chrono runs
  frame();
  state->onResume();
  ASSERT_TRUE(session().getPauseMenu().isRunning());
  EXPECT_TRUE(session().getPauseMenu().isContinueVisible());
  EXPECT_FALSE(session().isChronoRunning());
  menus().onButtonReleased(session().getPauseMenu().getContinueButton());
  EXPECT_TRUE(session().isChronoRunning()) << "continue restores the chrono as it was";

  hero.setDeadOrDisabled(true);  // a dead hero is not paused: his level starts again anyway
  state->onResume();
  EXPECT_FALSE(session().getPauseMenu().isRunning());
  hero.setDeadOrDisabled(false);

  device.computeViewport(1200, 768);
  state->onScreenChanged();
  EXPECT_TRUE(session().getPauseMenu().isRunning());
  for (Vesk::Menu* menu : std::initializer_list<Vesk::Menu*>{menus().getMainMenu(), menus().getLevelsMenu(),
                                                             menus().getResultsMenu()}) {
    if (menu != nullptr) {
      EXPECT_FLOAT_EQ(menu->getOffsetX(), 88.0f);
    }
  }
  session().getPauseMenu().stop();

  // in the menus nothing pauses
  menus().setMenuMode(false);
  state->onResume();
  state->onScreenChanged();
  EXPECT_FALSE(session().getPauseMenu().isRunning());
  device.computeViewport(1024, 768);
}

// ---- achievements -------------------------------------------------------------------------------

using Table = TavrinAchievementsAndLeaderboards;

class OverlayScores final : public Vesk::ScoreManager {
 public:
  bool isOverlayShown() const override { return overlay; }
  bool overlay = false;
};

class LevelSessionAchievementsTest : public TestSupport::MenusWithoutEngineTest {
 protected:
  // the score manager and its table exist before the state, which listens to it
  LevelSessionAchievementsTest() { scores.setTable(std::make_unique<Table>()); }
  int32_t count(int32_t index) const {
    return static_cast<Vesk::CounterAchievement*>(scores.getTable()->getAchievement(index))->getCount();
  }

  OverlayScores scores;
};

TEST_F(LevelSessionAchievementsTest, levelStartsDeathsAndResultsFeedTheCounters) {
  EXPECT_EQ(scores.getListener(), state.get());
  play(3);
  for (int i = 0; i < 9; ++i) {
    session().restartLevel();
    session().getLoadingScreen().stop();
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
  session().getLoadingScreen().stop();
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
  progress().levelResults().counter = 60;
  session().clearChrono(true);
  for (int i = 0; i < 320 && !session().areResultsShown(); ++i) frame();
  ASSERT_TRUE(session().areResultsShown());
  for (int k = Table::kOneRunFirst; k <= Table::kOneRunLast; ++k) EXPECT_EQ(count(k), 60);
  std::vector<std::u32string> banners;
  for (const auto& popup : state->getPopupMgr()->getPopups()) banners.push_back(popup->getText());
  EXPECT_EQ(banners, (std::vector<std::u32string>{U"STR_ACHIEVEMENT_15", U"STR_UNLOCK_GALLERY",
                                                  U"STR_ACHIEVEMENT_1"}));
  menus().onButtonReleased(menus().getResultsMenu()->getRetryButton());
  EXPECT_EQ(count(Table::kOneRunFirst), 0);

  // Another level: the replay and death counters start again.
  session().getLoadingScreen().stop();
  play(4);
  EXPECT_EQ(count(Table::kRetry20), 0);
  EXPECT_EQ(count(Table::kDeaths20), 0);
}

TEST_F(LevelSessionAchievementsTest, aScorePageOverTheGameKeepsTouchesAway) {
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
  EXPECT_FALSE(session().getPauseMenu().isRunning());
  EXPECT_TRUE(input.isModalAlertShowing()) << "the menus' buttons are held too";
  scores.overlay = false;
  // a touch begun in the frame the page went was begun on it: the next frame's is the game's
  input.update(16);
  frame();
  touchPause();
  EXPECT_TRUE(session().getPauseMenu().isRunning());
  EXPECT_FALSE(input.isModalAlertShowing());
}

// An alert over the game takes the touches on the pause and restart corners, and the touch that
// answers it; once it has gone the corners answer again.
TEST_F(LevelSessionAchievementsTest, anAlertOverTheGameKeepsTheCornersTouchesAway) {
  play(3);
  Vesk::AlertBox box;
  const auto touch = [&](int x, int y) {
    input.touchBegan(x, y);
    box.execute(16);
    input.update(16);
    frame();
    input.touchEnded(x, y);
    box.execute(16);
    input.update(16);
    frame();
  };
  box.show({"Title", "Text", {}, nullptr});
  for (const auto& [x, y] : {std::pair{1000, 50}, {50, 50}}) {
    SCOPED_TRACE(x);
    touch(x, y);
    EXPECT_FALSE(session().getPauseMenu().isRunning());
    EXPECT_FALSE(session().getLoadingScreen().isRunning()) << "the level did not start again";
  }
  box.answer(0);
  // a touch begun before the input update of the frame the box went was begun on the box
  box.execute(16);
  input.update(16);
  frame();
  touch(1000, 50);
  EXPECT_TRUE(session().getPauseMenu().isRunning());
}

// The sign-in notice stands for a modal alert: the menus' buttons are held while its
// banner shows, which is until the player sends it away, and freed when it has gone.
class SignInNoticeTest : public TestSupport::MenusWithoutEngineTest {
 protected:
  IOSScoreManager scores;
};

TEST_F(SignInNoticeTest, theSignInNoticeHoldsTheButtonsWhileItShows) {
  scores.start();
  ASSERT_FALSE(scores.isAuthenticated());
  frame();
  EXPECT_FALSE(input.isModalAlertShowing());
  scores.showLeaderboards(0);
  EXPECT_TRUE(input.isModalAlertShowing());
  frame();
  EXPECT_TRUE(input.isModalAlertShowing()) << "held while the notice shows";
  // the banner slides in and stays, read or not, well past the five seconds of a banner
  for (int i = 0; i < 600; ++i) frame();
  ASSERT_EQ(state->getPopupMgr()->getPopups().size(), 1u);
  EXPECT_TRUE(input.isModalAlertShowing());
  // a click sends it away; the buttons are free once the finger is up and the banner gone
  input.touchBegan(512, 384);
  input.update(16);
  frame();
  input.touchEnded(512, 384);
  for (int i = 0; i < 60 && !state->getPopupMgr()->getPopups().empty(); ++i) {
    input.update(16);
    frame();
  }
  ASSERT_TRUE(state->getPopupMgr()->getPopups().empty());
  input.update(16);
  frame();
  EXPECT_FALSE(input.isModalAlertShowing());
}

}  // namespace
