// The main game state's own logic, with the engine left out: the hero actions of
// scripted touches and buttons, the touch zones, death and restart, the level
// end, the chrono; then the engine host run for real on the cooked data.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/IdServer.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/MetronomeManager.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/audio/IPMultiStreamedAudioPlayer.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/input/IPInputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "frontend/EngineHost.h"
#include "frontend/MainGameState.h"
#include "frontend/MusicMgr.h"
#include "frontend/ResultsMenu.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HeadlessWindow.h"
#include "frontend/support/HubGame.h"
#include "frontend/support/RecordingHero.h"
#include "frontend/support/ScopeGuards.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "platform/input/Gamepads.h"
#include "platform/net/Sha256.h"
#include "platform/system/Paths.h"
#include "platform/window/Window.h"
#include "services/PlayerData.h"
#include "support/AssertCatcher.h"
#include "support/TempDir.h"

namespace {

using TestSupport::TestClock;

using TestSupport::RecordingHero;
using Sent = RecordingHero::Sent;
constexpr float kNone = RecordingHero::kNoValue;

class MainGameStateTest : public ::testing::Test, protected TestSupport::GameServices {
 protected:
  MainGameStateTest() : GameServices(&TestClock::read, GameServices::kTexts) {
    TestClock::nowUs = 1000000;
    state = std::make_unique<MainGameState>();
    state->setEngineEnabled(false);
  }
  ~MainGameStateTest() override {
    state.reset();
    Platform::Paths::reset();  // the tests that set a data root or a user folder, also when one fails
  }

  /// Starts level index (world 1, level 1 runs right by itself) with the recording hero.
  void play(int index) {
    if (!state->isActive()) state->start();  // enters the hub
    state->getProgress().setNextLevelIdx(index);
    state->getLevelSession().startLevel();
    state->getLevelSession().setHero(nullptr, &hero);
    state->getLevelSession().getLoadingScreen().stop();
    frame();  // the frame after a level load is skipped
    hero.actions.clear();
  }
  /// One frame of 16 ms.
  void frame(int64_t ms = 16) { TestSupport::runFrames(*state, 1, ms); }

  RecordingHero hero;
  std::unique_ptr<MainGameState> state;
};

TEST_F(MainGameStateTest, heldPressInAnAutoRunLevelJumpsHoldsThenPressesOnceMore) {
  play(0);
  // the first frame sends the level's own direction once (kind 3: right)
  frame();
  EXPECT_EQ(hero.actions, (std::vector<Sent>{{8, kNone}, {3, 1.0f}}));
  hero.actions.clear();
  // the first press only sets the running axis up; the hold of a later press jumps
  state->getHeroInput().onTouchDown(500, 500);
  state->getHeroInput().onTouchUp(500, 500);
  frame();
  hero.codes();
  state->getHeroInput().onTouchDown(500, 500);
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{6, 4}));
  for (int i = 0; i < 24; ++i) {  // 384 ms: held
    frame();
    EXPECT_EQ(hero.codes(), (std::vector<int32_t>{5, 7, 8, 3})) << "frame " << i;
  }
  frame();
  frame();  // past 400 ms: the hold ends with one more press
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{5, 7, 8, 3, 6, 7, 8, 3}));
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{7, 8, 3}));
  state->getHeroInput().onTouchUp(500, 500);
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{8, 3}));
}

TEST_F(MainGameStateTest, aLevelStartSetsTheAbilityFlagsFromTheLevelsMask) {
  ORV::Tav_PowerUpManager powerUps;  // the engine host makes it in a real run
  powerUps.registerPowerUps();
  powerUps.setEngineStartFlags();
  const std::pair<uint32_t, std::array<int32_t, 3>> cases[] = {{5u, {1, 0, 1}}, {2u, {0, 1, 0}}};
  for (const auto& [mask, flags] : cases) {
    LevelInfo level = state->getProgress().levelInfo(0);
    level.m_iPowers = static_cast<int32_t>(mask);
    state->getProgress().assignLevelDefinition(0, level);
    play(0);
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kFly), flags[0]) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kWallRun), flags[1]) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kPunch), flags[2]) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kFirst), 0) << mask;
    EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kThird), 0) << mask;
  }
}

TEST_F(MainGameStateTest, attackPressSendsAttackThenAttackHeldOnTwoFrames) {
  // a level that grants punching (attack zone bottom right)
  LevelInfo punching = state->getProgress().levelInfo(0);
  punching.m_iPowers = LevelInfo::kPunch;
  state->getProgress().assignLevelDefinition(0, punching);
  play(0);
  ASSERT_TRUE(state->getHeroInput().isAttackZoneEnabled());
  state->getHeroInput().onTouchDown(500, 500);  // axis set up
  state->getHeroInput().onTouchUp(500, 500);
  frame();
  hero.codes();
  state->getHeroInput().onTouchDown(1000, 700);
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{9}));
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{10, 8, 3}));
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{10, 8, 3}));
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{8, 3}));
}

TEST_F(MainGameStateTest, theFirstFrameOfALevelSendsItsKindsOwnDirection) {
  LevelInfo level = state->getProgress().levelInfo(0);
  struct Case {
    int32_t kind;
    std::vector<Sent> firstFrame;
  };
  const Case cases[] = {{1, {{8, kNone}, {2, 1.0f}}},
                        {7, {{8, kNone}, {2, 1.0f}}},
                        {3, {{8, kNone}, {3, 1.0f}}},
                        {9, {{8, kNone}, {3, 1.0f}}},
                        {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    level.m_iControlMode = c.kind;
    state->getProgress().assignLevelDefinition(0, level);
    play(0);
    frame();
    EXPECT_EQ(hero.actions, c.firstFrame);
    hero.actions.clear();
    frame();
    EXPECT_EQ(hero.actions.size(), c.firstFrame.empty() ? 0u : 1u) << "only auto-run goes on, no direction";
  }
}

TEST_F(MainGameStateTest, aLevelStartWarmsTheScenesUpAndColoursTheHeroFromItsWords) {
  ORV::g_cullingCountdown = -4;
  play(0);
  EXPECT_EQ(ORV::g_cullingCountdown, 30) << "the scenes' first passes draw everything";
  // the level's hero colour words are blue, green, red, opacity
  EXPECT_EQ(LevelSession::heroColour(LevelInfo::colour(51, 102, 255, 0)),
            (ORV::ColorRGBA{1.0f, 0.4f, 0.2f, 0.0f}));
  EXPECT_EQ(LevelSession::heroColour(LevelInfo::colour(255, 255, 255)), ORV::ColorRGBA::white());
}

TEST_F(MainGameStateTest, directionsHoldForTheirDurationThenTheLastingOneApplies) {
  play(0);
  frame();
  hero.codes();
  state->getHeroInput().setRunDirection(4, 990000000, 0);  // a level trigger: left for good
  frame();
  EXPECT_EQ(hero.actions.back(), (Sent{2, 1.0f}));
  state->getHeroInput().setRunDirection(2, 800, 1);  // a hero state: right for 800 ms
  frame();
  EXPECT_EQ(hero.actions.back(), (Sent{3, 1.0f}));
  hero.actions.clear();
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_EQ(hero.actions.back(), (Sent{2, 1.0f})) << "the trigger's left applies again";
  state->getHeroInput().setRunDirection(
      20, 0, 1);  // back to the last horizontal direction: right (from the hero state)
  frame();
  EXPECT_EQ(hero.actions.back(), (Sent{3, 1.0f}));
}

TEST_F(MainGameStateTest, touchZonesFollowTheScreenAndTheWidePhone) {
  struct Case {
    int pixelWidth;
    int x;
    int y;
    bool pause;
    bool restart;
  };
  const Case cases[] = {
      {1024, 925, 50, true, false},  {1024, 924, 50, false, false}, {1024, 99, 99, false, true},
      {1024, 100, 50, false, false}, {2436, 850, 50, true, false},  {2436, 849, 50, false, false},
      {2436, 174, 50, false, true},  {2436, 175, 50, false, false}, {1024, 990, 100, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pixelWidth << ": " << c.x << ", " << c.y);
    state->getHeroInput().setPixelWidthOverride(c.pixelWidth);
    EXPECT_EQ(state->getHeroInput().isInPauseZone(c.x, c.y), c.pause);
    EXPECT_EQ(state->getHeroInput().isInRestartZone(c.x, c.y), c.restart);
  }
}

TEST_F(MainGameStateTest, deathRestartsTheLevelOneSecondLater) {
  play(0);
  hero.setDeadOrDisabled(true);
  frame();
  EXPECT_EQ(state->getLevelSession().getDeathCount(), 1);
  for (int i = 0; i < 62; ++i) frame();  // 992 ms after the death
  EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
  frame();
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning()) << "1008 ms after the death";
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), 0);
  EXPECT_TRUE(state->getLevelSession().isChronoRunning());
}

TEST_F(MainGameStateTest, resultsComeThreeSecondsAfterTheEndTrigger) {
  play(0);
  state->getHeroInput().onTouchDown(500, 500);  // the chrono starts with the first press
  frame();
  EXPECT_EQ(state->getProgress().levelResults().levelTimeMs, 16);
  state->getLevelSession().clearChrono(true);
  frame();
  EXPECT_EQ(state->getProgress().levelResults().levelTimeMs, 16) << "the end trigger stops the chrono";
  for (int i = 0; i < 187; ++i) frame();  // 2992 ms
  EXPECT_FALSE(state->getLevelSession().areResultsShown());
  frame();
  frame();
  EXPECT_TRUE(state->getLevelSession().areResultsShown());
}

TEST_F(MainGameStateTest, levelTitleNamesTheWorldAndTheLevelWithinIt) {
  EXPECT_EQ(Hud::levelTitle(U"Level", 0, 1), U"Level 1 - 2");
  EXPECT_EQ(Hud::levelTitle(U"Level", 6, 69), U"Level 7 - 10");
  play(0);
  EXPECT_FALSE(state->getHud().getLevelTitle().empty()) << "a level has a title";
  play(PlayerData::kHubLevel);
  EXPECT_TRUE(state->getHud().getLevelTitle().empty()) << "the hub has none";
}

TEST_F(MainGameStateTest, chronoShowsMinutesSecondsAndHundredths) {
  const std::pair<int64_t, const char*> cases[] = {{65500, "01:05:50"},
                                                   {0, "00:00:00"},
                                                   {599999, "09:59:99"},
                                                   {600000, "10:00:00"},
                                                   {3600000 + 1230, "00:01:23"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(Hud::formatChrono(ms), text) << ms;
}

TEST_F(MainGameStateTest, worldsSixAndSevenChooseTheirMainPackOrTheirComplement) {
  TestSupport::TempDir user;
  Platform::Paths::setUserDir(user.path().string());
  {
    Vesk::IPFileMgr files;              // no pack handler: every download reads -1 and starts nothing
    Vesk::IPPersistentMgr persistence;  // the installed markers are read through it
    std::string pack = "dlc";
    EXPECT_EQ(state->getMenuRouter().openWorld(5, pack), MenuRouter::WorldOpening::Downloading);
    EXPECT_EQ(pack, "200.0.6a/dlc_w6.zip");
    EXPECT_TRUE(state->getMenuRouter().isWorldPending(5));
    // world 7 while world 6's pack is on its way: its complement
    std::string seventh = "dlc";
    state->getMenuRouter().openWorld(6, seventh);
    EXPECT_EQ(seventh, "200.0.7b/dlc_w7_complement.zip");
    EXPECT_FALSE(state->getMenuRouter().isWorldPending(6));
    // a world that ships with the game opens its levels
    std::string none;
    EXPECT_EQ(state->getMenuRouter().openWorld(0, none), MenuRouter::WorldOpening::Levels);
    EXPECT_EQ(state->getProgress().getCurrentWorld(), 0);
    // once world 6's complement is installed (archive and marker), world 6 opens and is no longer pending
    std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip") << "zip";
    pack = "dlc";
    EXPECT_EQ(state->getMenuRouter().openWorld(5, pack), MenuRouter::WorldOpening::Downloading)
        << "an archive without its marker";
    std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip.OK") << '1';
    pack = "dlc";
    EXPECT_EQ(state->getMenuRouter().openWorld(5, pack), MenuRouter::WorldOpening::Levels);
    EXPECT_FALSE(state->getMenuRouter().isWorldPending(5));
  }
  Platform::Paths::reset();
}

TEST_F(MainGameStateTest, aWorldPackComesFromTheContentServerPinnedUnpackedAndMarked) {
  TestSupport::TempDir data;
  TestSupport::TempDir user;
  TestSupport::TempDir served;
  Platform::Paths::setDataRoot(data.path().string());
  Platform::Paths::setUserDir(user.path().string());
  const auto packDir = served.path() / "200.0.6a";
  const auto scratch = served.path() / "scratch";
  std::filesystem::create_directories(packDir);
  std::filesystem::create_directories(scratch / "w6");
  std::ofstream(scratch / "w6" / "w6_l1.isc.ckd") << "level";
  const std::string zip =
      "cd '" + scratch.string() + "' && zip -q -r '" + (packDir / "dlc_w6.zip").string() + "' w6";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  std::string digest;
  ASSERT_TRUE(Platform::Net::Sha256::ofFile((packDir / "dlc_w6.zip").string(), digest));
  TestSupport::LoopbackServer server(served.path(), true);
  ASSERT_TRUE(server.isRunning());
  {
    Vesk::IPFileMgr files;
    Vesk::IPPersistentMgr persistence;
    auto proxy = std::make_unique<Vesk::AsynchronousDownloadProxy>(&files);
    Vesk::AsynchronousDownloadProxy* downloads = proxy.get();
    Platform::Net::DownloadOptions options;
    options.extraCaFile = server.getCertificate();  // the test's own certificate, trusted by this run only
    downloads->setDownloadOptions(options);
    downloads->setServerUrlProvider([&] { return server.baseUrl(); });
    downloads->setPinnedHashes({{"200.0.6a/dlc_w6.zip", digest}});
    files.setContentPackHandler(std::move(proxy));

    std::string pack = "dlc";
    EXPECT_EQ(state->getMenuRouter().openWorld(5, pack), MenuRouter::WorldOpening::Downloading);
    // pressed again while it runs: the progress, nothing new started
    EXPECT_EQ(state->getMenuRouter().openWorld(5, pack), MenuRouter::WorldOpening::Downloading);
    downloads->waitForWorkers();
    EXPECT_EQ(files.getDownLoadCompletion(pack), 100);
    const auto documents = user.path() / "Documents";
    EXPECT_TRUE(std::filesystem::exists(documents / "w6" / "w6_l1.isc.ckd"));
    EXPECT_TRUE(std::filesystem::exists(documents / "dlc_w6.zip.OK"));
    EXPECT_EQ(state->getMenuRouter().openWorld(5, pack), MenuRouter::WorldOpening::Levels);
    files.setContentPackHandler(nullptr);
  }
  Platform::Paths::reset();
}

TEST_F(MainGameStateTest, resultsRetryPlaysTheLevelAgainAndNextGoesOn) {
  play(3);
  ASSERT_NE(state->getMenuRouter().getResultsMenu(), nullptr);
  state->getMenuRouter().getResultsMenu()->start();  // the results choose the way on
  state->getMenuRouter().onResultsRetry();
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), 3);
  state->getMenuRouter().onResultsNext();
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), 4);
  play(9);  // a world's last level: next goes back to the hub
  state->getMenuRouter().getResultsMenu()->start();
  state->getMenuRouter().onResultsNext();
  EXPECT_EQ(state->getProgress().getNextLevelIdx(), PlayerData::kHubLevel);
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning());
}

TEST_F(MainGameStateTest, levelsPickTheirMusicAndStartItWithAFade) {
  ORV::KVDControllerManager config;  // the music table (the engine host makes it in a real run)
  state->load();                     // the menu and land-of-the-dead tracks
  struct Case {
    int level;
    const char* plays;
  };
  const Case cases[] = {{0, "world"}, {9, "land of the dead"}, {51, "special"}, {19, "land of the dead"}};
  const auto fadeOf = [&](int32_t id) {
    const auto* player =
        dynamic_cast<const Vesk::IPMultiStreamedAudioPlayer*>(state->getMusic().getMusicMgr()->getPlayer(id));
    return player != nullptr ? player->getFade() : -1.0f;
  };
  EXPECT_FLOAT_EQ(fadeOf(state->getMusic().getLandOfDeadMusicId()), 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    play(c.level);  // the level starts, then one frame of 16 ms
    MusicMgr* music = state->getMusic().getMusicMgr();
    const int32_t incoming = music->getIncomingId() >= 0 ? music->getIncomingId() : music->getPlayingId();
    ASSERT_GE(incoming, 0);
    EXPECT_TRUE(music->isFading()) << "a level's track starts with a fade";
    EXPECT_FLOAT_EQ(fadeOf(incoming), 0.5f) << "every level track plays at half the music volume";
    if (c.level == 0) {
      // from silence to full over 500 ms
      EXPECT_NEAR(music->getPlayer(incoming)->getVolume(), 16.0f / 500.0f, 1e-4f);
      frame(234);
      EXPECT_NEAR(music->getPlayer(incoming)->getVolume(), 0.5f, 1e-4f);
    }
    if (std::string(c.plays) == "world") {
      EXPECT_TRUE(incoming == state->getMusic().getWorldMusicId(0) ||
                  incoming == state->getMusic().getWorldMusicId(1) ||
                  incoming == state->getMusic().getWorldMusicId(2));
    } else if (std::string(c.plays) == "special") {
      EXPECT_EQ(incoming, state->getMusic().getSpecialMusicId());
    } else {
      EXPECT_EQ(incoming, state->getMusic().getLandOfDeadMusicId());
    }
  }
  state->release();
}

TEST_F(MainGameStateTest, aShippedPackIsUnpackedOnceUntilItsArchiveIsNewer) {
  TestSupport::TempDir data;
  TestSupport::TempDir user;
  Platform::Paths::setDataRoot(data.path().string());
  Platform::Paths::setUserDir(user.path().string());
  const auto scratch = data.path() / "scratch";
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch / "pack.txt") << "pack";
  const std::string zip =
      "cd '" + scratch.string() + "' && zip -q '" + (data.path() / "dlc_vesk.zip").string() + "' pack.txt";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  {
    Vesk::IPFileMgr files;
    Vesk::IPPersistentMgr persistence;
    auto proxy = std::make_unique<Vesk::AsynchronousDownloadProxy>(&files);
    Vesk::AsynchronousDownloadProxy* packs = proxy.get();
    files.setContentPackHandler(std::move(proxy));
    EXPECT_TRUE(state->getMenuRouter().unpackContentPack("dlc_vesk.zip"));
    packs->waitForWorkers();
    EXPECT_TRUE(std::filesystem::exists(user.path() / "Documents" / "pack.txt"));
    EXPECT_FALSE(state->getMenuRouter().unpackContentPack("dlc_vesk.zip")) << "unchanged since its marker";
    EXPECT_FALSE(state->getMenuRouter().unpackContentPack("dlc_w6_7.zip")) << "not shipped";
    const auto marker = user.path() / "Documents" / "dlc_vesk.zip.OK";
    std::filesystem::last_write_time(data.path() / "dlc_vesk.zip",
                                     std::filesystem::last_write_time(marker) + std::chrono::seconds(10));
    EXPECT_TRUE(state->getMenuRouter().unpackContentPack("dlc_vesk.zip")) << "newer than its marker";
    packs->waitForWorkers();
    files.setContentPackHandler(nullptr);
  }
  Platform::Paths::reset();
}

// ---- the engine host on the cooked data -------------------------------------------------

#ifdef TAVRIN_DATA_DIR

TEST(EngineHostTest, initThenShutdownLoadsTheHubAndLeavesNoEngineSingleton) {
  TestSupport::UserFolder user(TAVRIN_DATA_DIR);
  {
    Vesk::IPFileMgr files;
    EngineHost host;  // shuts the engine down also when an assertion stops the test
    EXPECT_FALSE(host.isRunning());
    host.initEngine();
    ASSERT_NE(host.getPrefetchWorld(), nullptr);
    EXPECT_NE(host.getVellMusicManagerActor(), nullptr) << "spawned into the base world";
    ASSERT_NE(ORV::CameraRegistry::getCurrentView(), nullptr);
    EXPECT_STREQ(ORV::CameraRegistry::getCurrentView()->name.cStr(), "Main View");
    EXPECT_NE(ORV::CameraRegistry::getCurrentCamera(), nullptr);
    for (ORV::NameId id : ORV::Tav_PowerUpManager::kEngineStartFlags) {
      EXPECT_EQ(ORV::Tav_PowerUpManager::instance()->getFlag(id), 1) << std::hex << id.value();
    }
    // the game's configuration and its reward actors come from the cooked data
    const ORV::KVDControllerManager::ConfiguredLevel* first =
        ORV::KVDControllerManager::instance()->getLevel(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->scenePath, "vesk/world1/w1_l1.isc");
    EXPECT_TRUE(ORV::Tav_GameManager::instance()->areRewardTemplatesLoaded());
    // two updates are two steps, whatever the time between them; metronome 0 advances stopped
    ORV::Metronome& metronome = ORV::MetronomeManager::instance()->get(0);
    host.updateEngine();
    host.updateEngine();
    EXPECT_EQ(host.getEngineTime(), s_engineStep + s_engineStep);
    EXPECT_EQ(EngineHost::getEngineFrameCount(), 2u);
    EXPECT_FALSE(metronome.isRunning());
    EXPECT_FLOAT_EQ(metronome.getTimeInBar(), s_engineStep + s_engineStep);
    host.shutdownEngine();
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(host.getPrefetchWorld(), nullptr);
    EXPECT_EQ(host.getVellMusicManagerActor(), nullptr);
    EXPECT_EQ(host.getEngineTime(), 0.0f);
    EXPECT_EQ(ORV::CameraRegistry::getCurrentView(), nullptr);
    EXPECT_TRUE(ORV::CameraRegistry::getViews().empty());
    EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
    EXPECT_EQ(ORV::IdServer::instance(), nullptr);
    EXPECT_EQ(ORV::Tav_GameManager::instance(), nullptr);
    EXPECT_EQ(ORV::Tav_PowerUpManager::instance(), nullptr);
    EXPECT_EQ(ORV::MetronomeManager::instance(), nullptr);
    EXPECT_EQ(ORV::g_engineFrameCounter, 0u);
    // a second start after the first works the same; the host's end shuts it down
    host.initEngine();
    EXPECT_NE(host.getPrefetchWorld(), nullptr);
  }
  EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
}

// The graphics adapter is given the logical screen size at every update and every
// draw, not only when it is made: a window whose size changed is framed and drawn at
// its new size.
TEST(EngineHostTest, theGraphicsAdapterFollowsTheLogicalScreenEveryFrame) {
  TestSupport::UserFolder user(TAVRIN_DATA_DIR);
  {
    Vesk::IPFileMgr files;
    // with a current graphic the engine makes its graphics adapter
    Platform::Window window;
    std::string error;
    if (!TestSupport::openHeadlessWindow(window, 1024, 768, error))
      GTEST_SKIP() << "no offscreen GL context: " << error;
    Vesk::OGLGraphic graphic;
    TestSupport::drawInto(window, graphic, 1024, 768);
    EngineHost host;
    // the engine goes before the graphic, also when an assertion stops the test
    TestSupport::AtScopeEnd shutdown([&host] {
      host.shutdownEngine();
      Vesk::Graphic::setCurrentGraphic(nullptr);
    });
    Vesk::setLogicalScreenSize(1024, 768);
    host.initEngine();
    ORV::GFXAdapter* adapter = host.getRuntime()->graphics();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->getScreenWidth(), 1024u);
    Vesk::setLogicalScreenSize(1200, 768);
    host.updateEngine();
    EXPECT_EQ(adapter->getScreenWidth(), 1200u);
    EXPECT_EQ(adapter->getScreenHeight(), 768u);
    ASSERT_NE(ORV::CameraRegistry::getCurrentCamera(), nullptr);
    EXPECT_FLOAT_EQ(ORV::CameraRegistry::getCurrentCamera()->aspect, 1200.0f / 768.0f)
        << "the camera frames the new screen";
    // a paused level draws without updating: the draw takes the size too
    Vesk::setLogicalScreenSize(1024, 600);
    host.drawEngine();
    EXPECT_EQ(adapter->getScreenWidth(), 1024u);
    EXPECT_EQ(adapter->getScreenHeight(), 600u);
  }
}

// The host relies on its base and prefetch scenes. A device without the base scene's
// cooked file loads the fallback base scene; a scene the host cannot load at all stops
// the start with a message naming it, and a shut-down after that half-made start
// takes back what was made.
TEST(EngineHostTest, aMissingBaseSceneFallsBackAndAMissingHostSceneStopsTheStartNamingIt) {
  struct Case {
    const char* name;
    const char* removed;    // cooked file taken out of the data folder
    const char* fallback;   // name that file gets instead ("": none)
    const char* stoppedOn;  // scene named by the stop (null: the start succeeds)
  };
  const Case cases[] = {
      {"only the fallback base scene", "base.isc.ckd", "_base.isc.ckd", nullptr},
      {"no base scene at all", "base.isc.ckd", "", "\"vesk/scene/_base/_base.isc\""},
      {"no prefetch scene", "prefetch.isc.ckd", "", "\"vesk/scene/prefetch.isc\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::TempDir data;
    std::filesystem::copy(TAVRIN_DATA_DIR, data.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path removed = data.path() / c.removed;
    ASSERT_TRUE(std::filesystem::exists(removed));
    if (*c.fallback != '\0') {
      ASSERT_FALSE(std::filesystem::exists(data.path() / c.fallback));
      std::filesystem::rename(removed, data.path() / c.fallback);
    } else {
      std::filesystem::remove(removed);
    }
    Platform::Paths::setDataRoot(data.path().string());
    TestSupport::TempDir user;
    Platform::Paths::setUserDir(user.path().string());
    {
      Vesk::IPFileMgr files;
      EngineHost host;
      if (c.stoppedOn == nullptr) {
        host.initEngine();
        EXPECT_NE(host.getVellMusicManagerActor(), nullptr) << "spawned into the base world";
        EXPECT_NE(host.getPrefetchWorld(), nullptr);
      } else {
        TestSupport::AssertCatcher catcher;
        std::string stop;
        try {
          host.initEngine();
        } catch (const TestSupport::AssertionFired& fired) {
          stop = fired.what();
        }
        EXPECT_NE(stop.find("the engine cannot start without the scene"), std::string::npos) << stop;
        EXPECT_NE(stop.find(c.stoppedOn), std::string::npos) << stop;
      }
      host.shutdownEngine();
      EXPECT_EQ(host.getRuntime(), nullptr);
      EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
      EXPECT_EQ(ORV::IdServer::instance(), nullptr);
      EXPECT_EQ(ORV::Tav_GameManager::instance(), nullptr);
      EXPECT_EQ(ORV::MetronomeManager::instance(), nullptr);
    }
    Platform::Paths::reset();
  }
}

TEST(EngineHostTest, theHubsHeroStandsRunsJumpsAndComesBackAfterDying) {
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
    state.getLevelSession().getHeroController()->requestDeath(1);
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
// and the results follow three seconds later.
TEST(EngineHostTest, aLevelsHeroRunsIntoTheFlagsZoneAndTheResultsFollowThreeSecondsLater) {
  struct Case {
    int level;
    const char* scene;
    float flagX;
  };
  for (const Case& c : {Case{0, "w1_l1", 92.0f}, Case{1, "w1_l2", 62.0f}}) {
    SCOPED_TRACE(c.scene);
    {
      TestSupport::HubGame game(TAVRIN_DATA_DIR, false, TestSupport::GameServices::kFiles);
      MainGameState& state = game.state;
      const auto frames = [&](int count) { game.frames(count); };
      state.getProgress().setNextLevelIdx(c.level);
      state.getLevelSession().startLevel();
      frames(30);
      ASSERT_EQ(state.getProgress().getCurrentLevelIdx(), c.level);
      ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr) << "no hero: the level's scene is missing";
      state.getHeroInput().onTouchDown(500, 500);
      frames(1);
      state.getHeroInput().onTouchUp(500, 500);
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

#endif  // TAVRIN_DATA_DIR

}  // namespace
