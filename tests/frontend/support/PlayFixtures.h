#pragma once
// Fixtures of a main game state run without the engine, on the test clock:
//   - LevelWithoutMenusTest: the state as made, its levels played with a hero that
//     records the actions it is sent (texts are their keys);
//   - MenusWithoutEngineTest: the state with its menus built, entered in menu mode,
//     in a user folder of its own, its levels played from there with a hero that stays alive.
// Each has shortcuts to the state's parts. The state goes at the test's end.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "framework/device/LogicalScreen.h"
#include "framework/ui/ViewMgr.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/states/MainGameState.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/RecordingHero.h"
#include "support/EngineSessionParts.h"

namespace TestSupport {

/// Parts of the state the fixtures' tests reach often.
class StateParts {
 protected:
  MenuRouter& menus() { return state->getMenuRouter(); }
  LevelSession& session() { return state->getLevelSession(); }
  HeroInput& heroInput() { return state->getHeroInput(); }
  PlayerData& progress() { return state->getProgress(); }
  /// One frame of ms milliseconds.
  void frame(int64_t ms = 16) { runFrames(*state, 1, ms); }

  /// What the front end draws from the engine's session with no engine running (the music's choices).
  EngineSessionParts engineParts;
  std::unique_ptr<MainGameState> state;
};

class LevelWithoutMenusTest : public ::testing::Test, protected GameServices, protected StateParts {
 protected:
  LevelWithoutMenusTest() : GameServices(&TestClock::read, GameServices::kTexts) {
    TestClock::nowUs = 1000000;
    state = std::make_unique<MainGameState>();
    state->setEngineEnabled(false);
  }
  ~LevelWithoutMenusTest() override { state.reset(); }

  /// Starts level index (world 1, level 1 runs right by itself) with the recording hero.
  void play(int index) {
    if (!state->isActive()) state->start();  // enters the hub
    progress().setNextLevelIdx(index);
    session().startLevel();
    session().setHero(nullptr, &hero);
    session().getLoadingScreen().stop();
    frame();  // the frame after a level load is skipped
    hero.actions.clear();
  }

  RecordingHero hero;
};

class MenusWithoutEngineTest : public ::testing::Test, protected GameServices, protected StateParts {
 protected:
  MenusWithoutEngineTest() : GameServices(&TestClock::read) {
    Vesk::setLogicalScreenSize(1024, 768);  // touches are read on the 1024 x 768 screen
    TestClock::nowUs = 1000000;
  }
  /// The state is made here, after the fixture's own members (a score manager it listens to).
  void SetUp() override {
    state = std::make_unique<MainGameState>();
    state->setEngineEnabled(false);
    menus().createMenus();
    menus().setMenuMode(false);
    state->start();
  }
  void TearDown() override { state.reset(); }

  /// Plays level index in game mode with a hero that stays alive.
  void play(int index) {
    progress().setNextLevelIdx(index);
    session().startLevel();
    session().setHero(nullptr, &hero);
    frame();  // the frame after a level load is skipped
  }
  /// Ends the level and runs frames until the results show (at most 5 s).
  void finish(int count) {
    progress().levelResults().counter = count;
    progress().levelResults().levelTimeMs = 30000;
    session().clearChrono(true);
    for (int i = 0; i < 320 && !session().areResultsShown(); ++i) frame();
    ASSERT_TRUE(session().areResultsShown());
  }
  bool resultsShowing() {
    return menus().getViewMgr() != nullptr && menus().getViewMgr()->getView() == menus().getResultsMenu() &&
           menus().getResultsMenu()->isActive();
  }

  UserFolder user;
  RecordingHero hero;
};

}  // namespace TestSupport
