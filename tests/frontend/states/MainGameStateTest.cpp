// The real game over the cooked data: the hub played as a level (its hero lands,
// runs, jumps, dies and comes back), a level played to its flag and its results, the
// hub behind the menus (the player activated, the hero facing the menus, the camera's
// close view), a level without its scene, a level loaded again, and the heroes menu's
// swap of the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/render/CameraRegistry.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/SoundComponent.h"
#include "framework/input/InputMgr.h"
#include "frontend/host/EngineHost.h"
#include "frontend/menus/ArcadeMainMenu.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/HeroesSelectionMenu.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/OptionsMenu.h"
#include "frontend/states/MainGameState.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HubGame.h"
#include "frontend/support/ScopeGuards.h"
#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "services/PlayerData.h"

#ifdef TAVRIN_DATA_DIR

namespace {

using TestSupport::TestClock;

TEST(MainGameStateTest, theHubsHeroStandsRunsJumpsAndComesBackAfterDying) {
  {
    // the hub played as a level
    TestSupport::HubGame game(TAVRIN_DATA_DIR, false, TestSupport::GameServices::kFiles);
    MainGameState& state = game.state;
    ASSERT_NE(state.getLevelSession().getHeroController(), nullptr);
    ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr);
    ASSERT_NE(state.getLevelSession().getHeroPhysics(), nullptr);
    EXPECT_EQ(state.getProgress().getCurrentLevelIdx(), PlayerData::kHubLevel);
    // the level table holds the game configuration's levels: world 2 grants hovering
    EXPECT_EQ(state.getProgress().levelInfo(0).m_sName, "vesk/world1/w1_l1.isc");
    EXPECT_EQ(state.getProgress().levelInfo(12).m_sTitleKey, "STR_LEVEL_NAME_W2_L3");
    EXPECT_EQ(state.getProgress().levelInfo(12).m_iPowers, LevelInfo::kFly);
    EXPECT_EQ(state.getProgress().levelInfo(PlayerData::kHubLevel).m_sName, "vesk/final/accueil.isc");
    const float startX = state.getLevelSession().getHeroActor()->getPos().x;
    // he lands on the hub's ground
    game.frames(30);
    ASSERT_TRUE(state.getLevelSession().getHeroPhysics()->isStuck());
    const float groundY = state.getLevelSession().getHeroActor()->getPos().y;
    EXPECT_NEAR(groundY, 0.4f, 0.2f) << "his circle rests on the ground";
    // the first press sets the running direction up: from then on he runs right by himself
    state.getHeroInput().onTouchDown(500, 500);
    game.frames(1);
    state.getHeroInput().onTouchUp(500, 500);
    game.frames(60);
    EXPECT_TRUE(state.getLevelSession().getHeroPhysics()->isStuck());
    EXPECT_GT(state.getLevelSession().getHeroActor()->getPos().x, startX + 1.0f);

    // a press in the jump area: he leaves the ground, rises and lands again
    state.getHeroInput().onTouchDown(500, 500);
    game.frames(2);
    state.getHeroInput().onTouchUp(500, 500);
    game.frames(1);
    EXPECT_FALSE(state.getLevelSession().getHeroPhysics()->isStuck());
    EXPECT_GT(state.getLevelSession().getHeroActor()->getPos().y, groundY + 0.1f);
    game.frames(90);
    EXPECT_TRUE(state.getLevelSession().getHeroPhysics()->isStuck());
    EXPECT_NEAR(state.getLevelSession().getHeroActor()->getPos().y, groundY, 0.2f);

    // he dies: one second later the hub starts again and a new hero stands on its ground
    state.getLevelSession().getHeroController()->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
    game.frames(1);
    EXPECT_EQ(state.getLevelSession().getDeathCount(), 1);
    for (int i = 0; i < 200 && state.getLevelSession().getHeroController() != nullptr &&
                    state.getLevelSession().getHeroController()->isDeadOrDisabled();
         ++i) {
      game.frames(1);
    }
    ASSERT_NE(state.getLevelSession().getHeroController(), nullptr);
    EXPECT_FALSE(state.getLevelSession().getHeroController()->isDeadOrDisabled());
    game.frames(30);
    ASSERT_NE(state.getLevelSession().getHeroPhysics(), nullptr);
    EXPECT_TRUE(state.getLevelSession().getHeroPhysics()->isStuck());
    EXPECT_EQ(state.getLevelSession().getDeathCount(), 1);
    game.end();
    EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
  }
}

// The levels of world 1 that ship have an end the hero reaches by running: the zone
// at each level's flag sends the end trigger to the game manager, the chrono stops,
// and the results follow three seconds later. Both levels have gaps to jump, so each
// hero starts his run past the last of them.
TEST(MainGameStateTest, aLevelsHeroRunsIntoTheFlagsZoneAndTheResultsFollowThreeSecondsLater) {
  struct Case {
    int level;
    const char* scene;
    float flagX;
    float startX;  // where the hero is put down to run the rest by himself (0: its own start)
  };
  for (const Case& c : {Case{0, "w1_l1", 688.0f, 560.0f}, Case{1, "w1_l2", 680.0f, 640.0f}}) {
    SCOPED_TRACE(c.scene);
    {
      TestSupport::HubGame game(TAVRIN_DATA_DIR, false, TestSupport::GameServices::kFiles);
      MainGameState& state = game.state;
      const auto frames = [&](int count) { game.frames(count); };
      state.getProgress().setNextLevelIdx(c.level);
      state.getEngineHost().getRuntime()->worlds().holdCullingFor(-4);
      state.getLevelSession().startLevel();
      EXPECT_EQ(state.getEngineHost().getRuntime()->worlds().getCullingCountdown(), 30)
          << "the scenes' first passes update everything";
      frames(30);
      ASSERT_EQ(state.getProgress().getCurrentLevelIdx(), c.level);
      ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr) << "no hero: the level's scene is missing";
      state.getHeroInput().onTouchDown(500, 500);
      frames(1);
      state.getHeroInput().onTouchUp(500, 500);
      if (c.startX != 0.0f) {
        ORV::Actor* hero = state.getLevelSession().getHeroActor();
        for (int i = 0; i < 300 && hero->getPos().x < 0.0f; ++i) frames(1);
        hero->teleportTo(ORV::Vector3(c.startX, 0.6f, hero->getPos().z));
        // the camera goes with him, or he is off the screen
        ASSERT_NE(ORV::CameraControllerManager::instance(), nullptr);
        ORV::CameraControllerManager::instance()->teleport(hero->getPos());
      }
      // the burrbug on level 1-1's way is left out of this run (the punch that clears it is the shell's run)
      for (ORV::Scene* scene : state.getEngineHost().getRuntime()->worlds().getActiveWorld()->getScenes()) {
        if (auto* burrbug = static_cast<ORV::Actor*>(scene->findPickableByName("burrbug_path")))
          burrbug->pause();
      }
      for (int i = 0; i < 1500 && !state.getLevelSession().isLevelEnded(); ++i) frames(1);
      ASSERT_TRUE(state.getLevelSession().isLevelEnded())
          << "the hero stopped at x " << state.getLevelSession().getHeroActor()->getPos().x;
      EXPECT_NEAR(state.getLevelSession().getHeroActor()->getPos().x, c.flagX, 1.5f)
          << "the zone lies at the flag";
      EXPECT_FALSE(state.getLevelSession().isChronoRunning());
      const int64_t levelTime = state.getProgress().levelResults().levelTimeMs;
      frames(187);  // 2992 ms
      EXPECT_FALSE(state.getLevelSession().areResultsShown());
      EXPECT_EQ(state.getProgress().levelResults().levelTimeMs, levelTime) << "the chrono stood still";
      frames(2);
      EXPECT_TRUE(state.getLevelSession().areResultsShown());
    }
  }
}

// A level whose scene is not in the data is not entered: the player is back at the
// levels menu with the hub (and its hero) behind it.
TEST(MainGameStateTest, aLevelWithoutItsSceneLeadsBackToTheMenusOverTheHub) {
  TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
  MainGameState& state = game.state;
  game.frames(2);
  const int missing = 20;  // level 3-1: its scene is not among the data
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

// Letting go of the effects slider plays its test sound through the Vell music manager of the hub
// behind the menus; letting go of the music slider plays nothing.
TEST(MainGameStateTest, lettingGoOfTheEffectsSliderPlaysTheTestSoundOnTheVellMusicManager) {
  TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
  MainGameState& state = game.state;
  game.frames(2);
  ORV::Actor* manager = ORV::Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor();
  ASSERT_NE(manager, nullptr) << "the scene behind the menus has a Vell music manager";
  auto* sound = dynamic_cast<ORV::SoundComponent*>(manager->getSoundComponent());
  ASSERT_NE(sound, nullptr);
  OptionsMenu* options = state.getMenuRouter().getOptionsMenu();
  ASSERT_NE(options, nullptr);
  options->released(options->getMusicSlider());
  EXPECT_FALSE(sound->isPlaying());
  options->released(options->getSoundSlider());
  EXPECT_TRUE(sound->isPlaying());
}

// An effects volume change is heard when it comes in the frame a finger lifted (the pad moving the knob
// as the drag ends), not while the finger is down nor without one; a music change is never heard.
TEST(MainGameStateTest, anEffectsChangeInTheFrameAFingerLiftsPlaysTheTestSound) {
  TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
  MainGameState& state = game.state;
  game.frames(2);
  ORV::Actor* manager = ORV::Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor();
  ASSERT_NE(manager, nullptr);
  auto* sound = dynamic_cast<ORV::SoundComponent*>(manager->getSoundComponent());
  ASSERT_NE(sound, nullptr);
  OptionsMenu* options = state.getMenuRouter().getOptionsMenu();
  ASSERT_NE(options, nullptr);
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  options->valueChanged(options->getSoundSlider());
  EXPECT_FALSE(sound->isPlaying()) << "no touch at all";
  input->touchBegan(4, 4);
  input->update(16);
  input->update(16);
  options->valueChanged(options->getSoundSlider());
  EXPECT_FALSE(sound->isPlaying()) << "the finger is still down";
  input->touchEnded(4, 4);
  input->update(16);
  ASSERT_TRUE(input->wasTouching());
  ASSERT_FALSE(input->isTouching());
  options->valueChanged(options->getMusicSlider());
  EXPECT_FALSE(sound->isPlaying()) << "the music slider";
  options->valueChanged(options->getSoundSlider());
  EXPECT_TRUE(sound->isPlaying()) << "the frame the finger lifted";
}

// The hub behind the menus: the level load tells the actors the player is active,
// and the hero faces the menus (hero 1 excepted: his art already does).
TEST(MainGameStateTest, theHubBehindTheMenusHearsThePlayerActivatedAndFacesItsHero) {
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
}

// Behind the menus the camera drifts, a hundredth of the way each frame, to a close
// view of the hub's hero (in front of him and a little to his side); a level being
// played keeps the view its camera controller gives (below).
TEST(MainGameStateTest, behindTheMenusTheCameraDriftsToACloseViewOfTheHero) {
  TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
  MainGameState& state = game.state;
  game.frames(600);
  ASSERT_FALSE(state.getMenuRouter().isInGame());
  const ORV::Actor* hero = state.getLevelSession().getHeroActor();
  const ORV::Camera* camera = ORV::cameraRegistry().getCurrentCamera();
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
TEST(MainGameStateTest, theCameraFollowsTheHeroOfALevelLoadedAgain) {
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
    const ORV::Camera* camera = ORV::cameraRegistry().getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->position.x, second->getPos().x, 0.01f);
    EXPECT_NEAR(camera->position.z, second->getPos().z + ORV::Tav_CameraControllerManager::kDistance, 0.01f);
  }
}

/// The menus over the real hub: confirming the hero in the scene goes back at
/// once; another hero is swapped behind the loading screen.
TEST(MainGameStateTest, heroesConfirmSwapsTheHeroOnlyWhenHeChanged) {
  {
    TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
    MainGameState& state = game.state;
    auto settle = [&] {
      for (int i = 0; i < 125 && state.getMenuRouter().getViewMgr()->isInTransition(); ++i) game.frames(1);
    };
    game.frames(2);
    EXPECT_FALSE(state.getMenuRouter().isInGame()) << "the hub runs behind the menus";
    EXPECT_EQ(state.getMenuRouter().getViewMgr()->getView(), state.getMenuRouter().getMainMenu());
    ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr);
    EXPECT_EQ(state.getLevelSession().getHeroActor()->getTemplatePath(), heroActorPath(0));

    // the same hero: straight back to the main menu
    state.getMenuRouter().getMainMenu()->getHeroesButton()->onReleased();
    settle();
    state.getMenuRouter().getHeroesMenu()->getBackButton()->onReleased();
    EXPECT_FALSE(state.getLevelSession().getLoadingScreen().isRunning());
    EXPECT_EQ(state.getMenuRouter().getViewMgr()->getTransitionTarget(), state.getMenuRouter().getMainMenu());
    settle();

    // another hero: the loading screen swaps him in and shows the main menu again
    state.getMenuRouter().getMainMenu()->getHeroesButton()->onReleased();
    settle();
    state.getMenuRouter().getHeroesMenu()->getHeroButton(1)->onReleased();
    state.getMenuRouter().getHeroesMenu()->getBackButton()->onReleased();
    EXPECT_TRUE(state.getLevelSession().getLoadingScreen().isRunning());
    for (int i = 0; i < 200 && state.getLevelSession().getLoadingScreen().isRunning(); ++i) game.frames(1);
    EXPECT_FALSE(state.getLevelSession().getLoadingScreen().isRunning());
    ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr);
    EXPECT_EQ(state.getLevelSession().getHeroActor()->getTemplatePath(), heroActorPath(1));
    EXPECT_EQ(state.getMenuRouter().getViewMgr()->getView(), state.getMenuRouter().getMainMenu());
    EXPECT_FALSE(state.getMenuRouter().isInGame());
    game.frames(2);
  }
}

}  // namespace

#endif  // TAVRIN_DATA_DIR
