// The play screens inside the main game state: the results screen at a level's
// end (also when a menu view is still showing then), what the results, tooth,
// levels and pause buttons do, with the engine left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/render/CameraRegistry.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/IPGraphicFactory.h"
#include "framework/input/IPInputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "framework/ui/TransitionSlider.h"
#include "framework/views/View.h"
#include "frontend/ArcadeMainMenu.h"
#include "frontend/EngineHost.h"
#include "frontend/GAMEDrawableRepository.h"
#include "frontend/GAMEFileRepository.h"
#include "frontend/GAMETextureRepository.h"
#include "frontend/GetToothMenu.h"
#include "frontend/LevelsMenu.h"
#include "frontend/MainGameState.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/ResultsMenu.h"
#include "frontend/SlotSelectionMenu.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HubGame.h"
#include "frontend/support/RecordingHero.h"
#include "frontend/support/ScopeGuards.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Paths.h"
#include "services/LocalDataSlotMgr.h"
#include "services/PlayerData.h"
#include "support/ProgressEdits.h"
#include "support/TempDir.h"

namespace {

using TestSupport::TestClock;

class PlayRoutingTest : public ::testing::Test, protected TestSupport::GameServices {
 protected:
  PlayRoutingTest() : GameServices(&TestClock::read) {
    Vesk::setLogicalScreenSize(1024, 768);  // touches are read on the 1024 x 768 screen
    TestClock::nowUs = 1000000;
    state = std::make_unique<MainGameState>();
    state->setEngineEnabled(false);
    state->getMenuRouter().createMenus();
    state->getMenuRouter().setMenuMode(false);
    state->start();
  }
  ~PlayRoutingTest() override { state.reset(); }

  /// Plays level index in game mode with a hero that stays alive.
  void play(int index) {
    state->getProgress().setNextLevelIdx(index);
    state->getLevelSession().startLevel();
    state->getLevelSession().setHero(nullptr, &hero);
    frame();  // the frame after a level load is skipped
  }
  void frame(int64_t ms = 16) { TestSupport::runFrames(*state, 1, ms); }
  /// Ends the level and runs frames until the results show (at most 5 s).
  void finish(int count) {
    state->getProgress().levelResults().counter = count;
    state->getProgress().levelResults().levelTimeMs = 30000;
    state->getLevelSession().clearChrono(true);
    for (int i = 0; i < 320 && !state->getLevelSession().areResultsShown(); ++i) frame();
    ASSERT_TRUE(state->getLevelSession().areResultsShown());
  }
  bool resultsShowing() const {
    return state->getMenuRouter().getViewMgr() != nullptr &&
           state->getMenuRouter().getViewMgr()->getView() == state->getMenuRouter().getResultsMenu() &&
           state->getMenuRouter().getResultsMenu()->isActive();
  }

  TestSupport::UserFolder user;
  TestSupport::RecordingHero hero;
  std::unique_ptr<MainGameState> state;
};

TEST_F(PlayRoutingTest, theResultsMenuShowsThreeSecondsAfterTheLevelEnd) {
  play(3);
  state->getProgress().levelResults().counter = 20;
  state->getLevelSession().clearChrono(true);
  for (int i = 0; i < 187; ++i) frame();  // 2992 ms
  EXPECT_FALSE(resultsShowing());
  frame();
  frame();
  EXPECT_TRUE(resultsShowing());
  EXPECT_FALSE(state->getMenuRouter().isInGame()) << "the results are a menu view";
  EXPECT_EQ(state->getProgress().levelProgress(3).m_iBestVells, 20)
      << "entering the results recorded the attempt";
}

// A menu view still showing on the first frame of the level end used to skip the
// results for good; they now wait until it closes.
TEST_F(PlayRoutingTest, resultsWaitForAViewShowingAtTheLevelEndUntilItCloses) {
  play(3);
  state->getMenuRouter().setMenuMode(false);  // a menu view shows over the level
  ASSERT_TRUE(state->getMenuRouter().getViewMgr()->getView()->isVisible());
  state->getProgress().levelResults().counter = 20;
  state->getLevelSession().clearChrono(true);
  for (int i = 0; i < 250; ++i) frame();  // 4 s
  EXPECT_FALSE(state->getLevelSession().areResultsShown());
  state->getMenuRouter().getViewMgr()->getView()->stop();  // the view closes
  frame();
  frame();
  EXPECT_TRUE(resultsShowing());
  EXPECT_EQ(state->getProgress().levelProgress(3).m_iBestVells, 20);
}

TEST_F(PlayRoutingTest, resultsButtonsRetryGoOnOrGoBackToTheMenus) {
  const struct {
    const char* name;
    int level;
    int count;
    int button;  // 0 retry, 1 next, 2 menu
    int nextLevel;
    int world;
  } cases[] = {
      {"retry plays the level again", 3, 20, 0, 3, 0},
      {"next goes on", 3, 20, 1, 4, 0},
      {"next after an eighth level skips the boss", 8, 20, 1, 10, 1},
      {"retry after an eighth level stays in its world", 8, 20, 0, 8, 0},
      {"next after a boss goes back to the hub", 9, 0, 1, PlayerData::kHubLevel, 0},
      {"menu goes back to the hub", 5, 20, 2, PlayerData::kHubLevel, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state->getProgress().resetProgressTable();
    TestSupport::setBestTime(state->getProgress(), 9, 1000);  // the boss was beaten before: no tooth
    play(c.level);
    finish(c.count);
    ResultsMenu& results = *state->getMenuRouter().getResultsMenu();
    Vesk::Button* buttons[3] = {results.getRetryButton(), results.getNextButton(), results.getMenuButton()};
    state->getMenuRouter().onButtonReleased(buttons[c.button]);
    EXPECT_EQ(state->getProgress().getNextLevelIdx(), c.nextLevel);
    EXPECT_EQ(state->getProgress().getCurrentWorld(), c.world);
    EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning());
    for (int i = 0; i < 61; ++i) frame();  // the next level (or the hub) starts
  }
}

// What the results record goes to the selected slot at once, and a new run of the
// game finds it there: the level opened after a finish (even with nothing improved)
// and the best Vells.
TEST_F(PlayRoutingTest, finishedLevelsAreKeptInTheSelectedSlotForTheNextRun) {
  LocalDataSlotMgr slots;
  state->getMenuRouter().getSlotSelectionMenu()->getSlotButton(1)->onReleased();
  const std::filesystem::path slotFile = user.path() / "Documents" / "slot2.dat";
  play(3);
  finish(0);
  ASSERT_TRUE(std::filesystem::exists(slotFile)) << "the opened level 4 is saved";
  play(3);
  finish(20);

  // the game quits and starts again
  state.reset();
  state = std::make_unique<MainGameState>();
  state->setEngineEnabled(false);
  state->load();
  EXPECT_EQ(state->getProgress().getCurrentSlot(), 1);
  EXPECT_EQ(state->getProgress().levelProgress(3).m_iBestVells, 20);
  EXPECT_FALSE(state->getProgress().levelProgress(4).m_bLocked);
  EXPECT_TRUE(state->getProgress().levelProgress(5).m_bLocked);
  EXPECT_FALSE(std::filesystem::exists(user.path() / "Documents" / "slot1.dat")) << "slot 0 was not played";
}

TEST_F(PlayRoutingTest, nextAfterAnEarnedToothShowsTheToothScreenWhoseNextGoesOn) {
  play(3);
  finish(100);
  ASSERT_NE(state->getProgress().levelResults().flags & PlayerData::kToothEarned, 0);
  state->getMenuRouter().onButtonReleased(state->getMenuRouter().getResultsMenu()->getNextButton());
  EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(),
            state->getMenuRouter().getToothMenu());
  EXPECT_EQ(state->getMenuRouter().getMenuTransition()->getDirection(), 2);
  state->getMenuRouter().onButtonReleased(state->getMenuRouter().getToothMenu()->getNextButton());
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning());
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), 4);
}

TEST_F(PlayRoutingTest, levelButtonsStartTheirOpenLevelsOfTheCurrentWorld) {
  state->getProgress().setCurrentWorld(2);
  TestSupport::setLocked(state->getProgress(), 23, false);
  LevelsMenu& levels = *state->getMenuRouter().getLevelsMenu();
  levels.refresh();
  state->getMenuRouter().onButtonReleased(levels.getLevelButton(4));  // level 25: locked
  EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
  state->getMenuRouter().onButtonReleased(levels.getBossButton());  // locked too
  EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
  state->getMenuRouter().onButtonReleased(levels.getLevelButton(3));
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning());
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), 23);
  state->getLevelSession().getLoadingScreen().stop();
  state->getMenuRouter().onButtonReleased(levels.getBackButton());
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(),
            state->getMenuRouter().getWorldsMenu());
  EXPECT_EQ(state->getMenuRouter().getMenuTransition()->getDirection(), 4);
}

TEST_F(PlayRoutingTest, pauseMenuContinuesRestartsOrQuitsToTheMenus) {
  play(3);
  state->getHeroInput().onTouchDown(500, 500);  // the chrono runs
  frame();
  PauseMenu& pause = state->getLevelSession().getPauseMenu();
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
    EXPECT_FALSE(state->getLevelSession().isChronoRunning());
  };
  openPause();
  state->getMenuRouter().onButtonReleased(pause.getContinueButton());
  EXPECT_FALSE(pause.isRunning());
  EXPECT_TRUE(state->getLevelSession().isChronoRunning());

  openPause();
  state->getMenuRouter().onButtonReleased(pause.getRestartButton());
  EXPECT_FALSE(pause.isRunning());
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning());
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), 3);
  for (int i = 0; i < 61; ++i) frame();  // the level starts again
  EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
  state->getLevelSession().setHero(nullptr, &hero);
  frame();

  openPause();
  state->getMenuRouter().onButtonReleased(pause.getQuitButton());
  EXPECT_FALSE(pause.isRunning());
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning());
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), PlayerData::kHubLevel);
  for (int i = 0; i < 61; ++i) frame();
  EXPECT_EQ(state->getProgress().getCurrentLevelIdx(), PlayerData::kHubLevel);
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getView(), state->getMenuRouter().getLevelsMenu())
      << "back to the level grid";
  EXPECT_FALSE(state->getMenuRouter().isInGame());
}

// Each controller button in a level, with every guard of its own standing in its way
// in turn: the effect comes only when none does.
TEST_F(PlayRoutingTest, controllerButtonsActOnlyWhileTheirGuardsAllow) {
  // the HUD views the controller hints sit beside, made over a renderer that loads no texture
  Vesk::IPGraphicFactory factory;
  std::unique_ptr<Vesk::Graphic> graphic(factory.createGraphic(Vesk::GraphicFactory::kPlainGraphic));
  Vesk::Graphic* previousGraphic = Vesk::Graphic::getCurrentGraphic();
  Vesk::Graphic::setCurrentGraphic(graphic.get());
  TestSupport::AtScopeEnd restoreGraphic(
      [previousGraphic] { Vesk::Graphic::setCurrentGraphic(previousGraphic); });
  Vesk::GAMEFileRepository fileRepository;
  GAMETextureRepository textures;
  GAMEDrawableRepository drawables;
  // its menus and views hold pictures of the repositories above: it goes before them
  TestSupport::AtScopeEnd dropState([this] { state.reset(); });
  state->load();
  // punching: the attack buttons act
  state->getProgress().editLevelInfo(3)->m_iPowers = LevelInfo::kPunch;
  enum Guard { kNone, kHub, kHintHidden, kInputRefused, kResultsOn, kResultsOnWithNext, kPaused };
  enum Effect { kNothing, kPauses, kResumes, kRestarts, kJumps, kAttacks };
  struct Case {
    int button;
    Guard guard;
    Effect effect;
  };
  const Case cases[] = {
      {7, kNone, kPauses},
      {17, kNone, kPauses},
      {7, kPaused, kResumes},
      {7, kHub, kNothing},
      {7, kHintHidden, kNothing},
      {7, kInputRefused, kNothing},
      {7, kResultsOn, kNothing},
      {16, kNone, kRestarts},
      {16, kHub, kNothing},
      {16, kHintHidden, kNothing},
      {16, kInputRefused, kNothing},
      {16, kResultsOn, kNothing},
      {16, kResultsOnWithNext, kRestarts},
      {0, kNone, kJumps},
      {0, kPaused, kNothing},
      {0, kInputRefused, kNothing},
      {1, kNone, kAttacks},
      {2, kNone, kAttacks},
      {2, kHub, kNothing},
      {2, kHintHidden, kNothing},
      {2, kInputRefused, kNothing},
  };
  // the HUD views the hints sit beside: restart, pause, attack
  const auto viewOf = [](int button) { return button == 16 ? 0 : button == 7 || button == 17 ? 1 : 4; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " guard " << c.guard);
    play(c.guard == kHub ? PlayerData::kHubLevel : 3);
    TestSupport::RecordingHero recorder;
    state->getLevelSession().setHero(nullptr, &recorder);
    state->getHeroInput().onTouchDown(500, 500);  // the running axis is set up
    state->getHeroInput().onTouchUp(500, 500);
    frame();
    Vesk::View* view = state->getHud().getHudView(viewOf(c.button));
    ASSERT_NE(view, nullptr);
    view->setVisible(c.guard != kHintHidden);
    if (c.guard == kInputRefused) input.setCountdown(2);
    if (c.guard == kPaused) state->getHeroInput().onButtonPressed(0, 7);
    if (c.guard == kResultsOn || c.guard == kResultsOnWithNext) {
      state->getMenuRouter().getResultsMenu()->start();
      state->getMenuRouter().getResultsMenu()->getNextButton()->setVisible(c.guard == kResultsOnWithNext);
    }
    const bool pausedBefore = state->getLevelSession().getPauseMenu().isRunning();
    recorder.actions.clear();
    state->getHeroInput().onButtonPressed(0, c.button);
    const std::vector<int32_t> codes = recorder.codes();
    Effect seen = kNothing;
    if (state->getLevelSession().getLoadingScreen().isRunning()) {
      seen = kRestarts;
    } else if (state->getLevelSession().getPauseMenu().isRunning() != pausedBefore) {
      seen = pausedBefore ? kResumes : kPauses;
    } else if (codes == std::vector<int32_t>{6, 4}) {
      seen = kJumps;
    } else if (codes == std::vector<int32_t>{9}) {
      seen = kAttacks;
    }
    EXPECT_EQ(seen, c.effect);
    state->getLevelSession().getLoadingScreen().stop();
    state->getLevelSession().getPauseMenu().stop();
    if (state->getMenuRouter().getResultsMenu()->isActive()) state->getMenuRouter().getResultsMenu()->stop();
    view->setVisible(true);
    input.setCountdown(0);
    state->getLevelSession().setHero(nullptr, &hero);
  }
}

TEST_F(PlayRoutingTest, resumingOrAScreenChangePausesALevelAndTheMenusFollowTheScreen) {
  play(3);
  state->getHeroInput().onTouchDown(500, 500);  // the chrono runs
  frame();
  state->onResume();
  ASSERT_TRUE(state->getLevelSession().getPauseMenu().isRunning());
  EXPECT_TRUE(state->getLevelSession().getPauseMenu().isContinueVisible());
  EXPECT_FALSE(state->getLevelSession().isChronoRunning());
  state->getMenuRouter().onButtonReleased(state->getLevelSession().getPauseMenu().getContinueButton());
  EXPECT_TRUE(state->getLevelSession().isChronoRunning()) << "continue restores the chrono as it was";

  hero.setDeadOrDisabled(true);  // a dead hero is not paused: his level starts again anyway
  state->onResume();
  EXPECT_FALSE(state->getLevelSession().getPauseMenu().isRunning());
  hero.setDeadOrDisabled(false);

  device.computeViewport(1200, 768);
  state->onScreenChanged();
  EXPECT_TRUE(state->getLevelSession().getPauseMenu().isRunning());
  for (Vesk::Menu* menu : std::initializer_list<Vesk::Menu*>{state->getMenuRouter().getMainMenu(),
                                                             state->getMenuRouter().getLevelsMenu(),
                                                             state->getMenuRouter().getResultsMenu()}) {
    if (menu != nullptr) {
      EXPECT_FLOAT_EQ(menu->getOffsetX(), 88.0f);
    }
  }
  state->getLevelSession().getPauseMenu().stop();

  // in the menus nothing pauses
  state->getMenuRouter().setMenuMode(false);
  state->onResume();
  state->onScreenChanged();
  EXPECT_FALSE(state->getLevelSession().getPauseMenu().isRunning());
  device.computeViewport(1024, 768);
}

TEST_F(PlayRoutingTest, thePauseAndRestartZonesActWithoutAHero) {
  state->getProgress().setNextLevelIdx(3);
  state->getLevelSession().startLevel();  // no hero comes with it
  frame();
  ASSERT_TRUE(state->getMenuRouter().isInGame());
  const auto press = [&](int x, int y) {
    input.touchBegan(x, y);
    input.update(16);
    frame();
    input.touchEnded(x, y);
    input.update(16);
    frame();
  };
  press(30, 50);
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning())
      << "the restart zone restarts the level";
  state->getLevelSession().getLoadingScreen().stop();
  press(1000, 50);
  ASSERT_TRUE(state->getLevelSession().getPauseMenu().isRunning()) << "the pause zone opens the pause menu";
  state->getMenuRouter().onButtonReleased(state->getLevelSession().getPauseMenu().getQuitButton());
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), PlayerData::kHubLevel);
}

}  // namespace

#ifdef TAVRIN_DATA_DIR
// A level whose scene is not in the data is not entered: the player is back at the
// levels menu with the hub (and its hero) behind it.
TEST(PlayReloadTest, aLevelWithoutItsSceneLeadsBackToTheMenusOverTheHub) {
  TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
  MainGameState& state = game.state;
  game.frames(2);
  const int missing = 2;  // level 1-3: its scene is not among the data
  ASSERT_FALSE(state.getProgress().levelInfo(missing).m_sName.empty());
  state.getProgress().setNextLevelIdx(missing);
  state.getLevelSession().getLoadingScreen().start();
  for (int i = 0; i < 200 && state.getLevelSession().getLoadingScreen().isRunning(); ++i) game.frames(1);
  ASSERT_FALSE(state.getLevelSession().getLoadingScreen().isRunning());
  game.frames(2);
  EXPECT_EQ(state.getProgress().getCurrentLevelIdx(), PlayerData::kHubLevel);
  EXPECT_FALSE(state.getMenuRouter().isInGame()) << "the menus run";
  EXPECT_EQ(state.getMenuRouter().getViewMgr()->getView(), state.getMenuRouter().getLevelsMenu());
  ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr) << "the hub is loaded behind the menus";
  EXPECT_EQ(state.getEngineHost().getRuntime()->worlds().getActiveWorld()->getFirstScene()->getPath(),
            ORV::FilePath::fromCString(LevelSession::kHubScene));
}

// The hub behind the menus: the level load tells the actors the player is active,
// and the hero faces the menus (hero 1 excepted: his art already does).
TEST(PlayReloadTest, theHubBehindTheMenusHearsThePlayerActivatedAndFacesItsHero) {
  TestSupport::UserFolder user(TAVRIN_DATA_DIR);
  {
    TestSupport::GameServices services(&TestClock::read);
    MainGameState state;
    state.load();
    TestSupport::AtScopeEnd endState([&state] {
      state.stop();
      state.release();
    });
    struct Listener final : ORV::IEventListener {
      void onEvent(ORV::Event* event) override {
        auto* activation = static_cast<ORV::EventPlayerActivationChanged*>(event);
        heard.push_back({activation->m_player, activation->m_word0, activation->m_word1});
      }
      struct Heard {
        void* player;
        uint32_t word0;
        uint32_t word1;
      };
      std::vector<Heard> heard;
    } listener;
    ORV::EventManager& events = state.getEngineHost().getRuntime()->events();
    events.registerListener(ORV::EventPlayerActivationChanged::kClassId, &listener);
    TestSupport::AtScopeEnd unregister(
        [&] { events.unregisterListener(ORV::EventPlayerActivationChanged::kClassId, &listener); });
    state.start();
    TestSupport::runFrames(state, 3);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].player, &ORV::Tav_GameManager::instance()->getPlayer());
    EXPECT_EQ(listener.heard[0].word0, 0u);
    EXPECT_EQ(listener.heard[0].word1, 1u);
    ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr);
    EXPECT_TRUE(state.getLevelSession().getHeroActor()->isFlipped()) << "hero 0 faces the menus";

    state.getProgress().setCurrentHero(1);
    state.getLevelSession().respawnHero();
    state.getLevelSession().faceHeroToTheMenus();
    ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr);
    EXPECT_FALSE(state.getLevelSession().getHeroActor()->isFlipped()) << "hero 1 is left as he is";
  }
  Platform::Paths::reset();
}

// Behind the menus the camera drifts, a hundredth of the way each frame, to a close
// view of the hub's hero (in front of him and a little to his side); a level being
// played keeps the view its camera controller gives (below).
TEST(PlayReloadTest, behindTheMenusTheCameraDriftsToACloseViewOfTheHero) {
  TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
  MainGameState& state = game.state;
  game.frames(600);
  ASSERT_FALSE(state.getMenuRouter().isInGame());
  const ORV::Actor* hero = state.getLevelSession().getHeroActor();
  const ORV::Camera* camera = ORV::CameraRegistry::getCurrentCamera();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(camera, nullptr);
  using Director = ORV::CameraControllerManager;
  const ORV::Vector3 close =
      hero->getPos() + ORV::Vector3(Director::kMenuOffsetX, Director::kMenuOffsetY, Director::kMenuOffsetZ);
  EXPECT_NEAR(camera->position.x, close.x, 0.1f);
  EXPECT_NEAR(camera->position.y, close.y, 0.1f);
  EXPECT_NEAR(camera->position.z, close.z, 0.1f);
}

// A level started again (a restart, or a level after the hub) brings a new hero in
// a new world, which replaces the world before: the camera follows the new hero.
TEST(PlayReloadTest, theCameraFollowsTheHeroOfALevelLoadedAgain) {
  {
    TestSupport::HubGame game(TAVRIN_DATA_DIR, false, TestSupport::GameServices::kFiles);
    MainGameState& state = game.state;
    game.frames(5);
    ORV::Actor* first = state.getLevelSession().getHeroActor();
    ASSERT_NE(first, nullptr);
    ORV::WorldManager& worlds = state.getEngineHost().getRuntime()->worlds();
    const ORV::World* firstWorld = worlds.getActiveWorld();
    const size_t worldCount = worlds.getWorlds().size();
    state.getLevelSession().restartLevel();
    game.frames(70);  // the loading screen runs, the hub is loaded again
    ORV::Actor* second = state.getLevelSession().getHeroActor();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // the world before went when the new one became active
    ASSERT_NE(worlds.getActiveWorld(), nullptr);
    EXPECT_EQ(worlds.getWorlds().size(), worldCount);
    EXPECT_EQ(std::count(worlds.getWorlds().begin(), worlds.getWorlds().end(), firstWorld), 0);
    const ORV::Camera* camera = ORV::CameraRegistry::getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->position.x, second->getPos().x, 0.01f);
    EXPECT_NEAR(camera->position.z, second->getPos().z + ORV::Tav_CameraControllerManager::kDistance, 0.01f);
  }
}
#endif  // TAVRIN_DATA_DIR
