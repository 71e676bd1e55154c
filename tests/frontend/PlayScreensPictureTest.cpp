// The play screens, the world chooser, the gallery, the options and the in-game HUD drawn
// headless over the game's real content (pictures, fonts, strings) through the OpenGL ES
// renderer, compared with stored pictures. Refresh them after an intended change of look with
// TAVRIN_UPDATE_REFERENCES=1, look at them, and check them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/input/IPInputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "frontend/GAMEDrawableRepository.h"
#include "frontend/GAMEFileRepository.h"
#include "frontend/GAMEFontRepository.h"
#include "frontend/GAMETextureRepository.h"
#include "frontend/GalleryMenu.h"
#include "frontend/LevelsMenu.h"
#include "frontend/MainGameState.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/MusicMgr.h"
#include "frontend/OptionsMenu.h"
#include "frontend/PauseMenu.h"
#include "frontend/ResultsMenu.h"
#include "frontend/support/FrontEndPictureTest.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HeadlessWindow.h"
#include "frontend/support/ScopeGuards.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Paths.h"
#include "platform/window/Window.h"
#include "services/PlayerData.h"
#include "support/ReferencePicture.h"

#ifdef TAVRIN_CONTENT_DIR

namespace {

using TestSupport::TestClock;

class PlayScreensPictureTest : public TestSupport::FrontEndPictureTest {
 protected:
  void SetUp() override {
    TestClock::nowUs = 1000000;
    FrontEndPictureTest::SetUp();
  }
  void frame(Vesk::GameElement& menu) {
    TestClock::nowUs += 16000;
    shoot([&](Vesk::Graphic* g) { menu.paint(g); });  // buttons test their touch boxes while painted
    menu.execute(16);
  }

  MusicMgr music;
  PlayerData progress;
};

TEST_F(PlayScreensPictureTest, levelsMenuOfTheFirstWorld) {
  progress.setCurrentWorld(0);
  progress.setLevelProgress(0, {false, 100, 0});
  progress.setLevelProgress(1, {false, 46, 0});
  progress.setLevelProgress(2, {false, 9, 0});
  progress.setLevelProgress(3, {false, 0, 0});
  LevelsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                   reference("levels_menu.png")));
  menu.stop();
  menu.release();
}

// The locked boss pressed: the explanation panel comes in, its text on its plate.
TEST_F(PlayScreensPictureTest, levelsMenuExplainsTheLockedBoss) {
  progress.setCurrentWorld(0);
  for (int level = 0; level < 4; ++level) progress.setLevelProgress(level, {false, 100, 0});
  LevelsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  menu.setBossPressed(true);
  for (int i = 0; i < 40; ++i) frame(menu);  // the panel has slid in
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                   reference("levels_panel.png")));
  menu.stop();
  menu.release();
}

TEST_F(PlayScreensPictureTest, resultsOfALevelWithFiftyVells) {
  progress.setCurrentLevelIdx(3);
  progress.levelResults().counter = 50;
  progress.levelResults().levelTimeMs = 42000;
  progress.setLevelProgress(3, {false, 60, 0});  // no new best: the buttons follow the count
  ResultsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  for (int i = 0; i < 200 && menu.getState() != ResultsMenu::kStateButtons; ++i) frame(menu);
  ASSERT_EQ(menu.getState(), ResultsMenu::kStateButtons);
  for (int i = 0; i < 20; ++i) frame(menu);  // the medals' and buttons' effects settle
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                   reference("results_menu.png")));
  menu.stop();
  menu.release();
}

TEST_F(PlayScreensPictureTest, pauseMenuShowsItsThreeButtonsBesideTheirTexts) {
  PauseMenu menu(nullptr);
  menu.setContinueVisible(true);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                   reference("pause_menu.png")));
  menu.stop();
  menu.release();
}

// Nothing collected yet: every wallpaper of the first page locked, each lock over its
// thumbnail's place under its threshold.
TEST_F(PlayScreensPictureTest, galleryShowsItsLockedWallpapers) {
  GalleryMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                   reference("gallery_locked.png")));
  menu.stop();
  menu.release();
}

TEST_F(PlayScreensPictureTest, optionsMenuShowsBothVolumeSliders) {
  OptionsMenu menu(nullptr);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                   reference("options_menu.png")));
  menu.stop();
  menu.release();
}

// World 3's page with four plain dots and the marked dots of the worlds still to
// download and of the promotion page; then, every pack installed, each world's button
// shows a picture of its own.
TEST_F(PlayScreensPictureTest, worldChooserShowsEachWorldsOwnPictureAndItsDots) {
  TestSupport::UserFolder user;
  progress.setCurrentWorld(2);
  {
    ManyWorldsMenu menu(nullptr, progress);
    menu.load();
    menu.start();
    for (int i = 0; i < 3; ++i) frame(menu);
    EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                     reference("world_chooser.png")));
    menu.stop();
    menu.release();
  }

  // installed: the archive and its marker
  Vesk::IPPersistentMgr persistence;
  for (const std::string archive : {"dlc_1.zip", "dlc_w6.zip", "dlc_w7.zip"}) {
    std::ofstream(Platform::Paths::documentsDir() + "/" + archive) << "zip";
    std::ofstream(Platform::Paths::documentsDir() + "/" + archive + ".OK") << '1';
  }
  ManyWorldsMenu menu(nullptr, progress);
  menu.load();
  std::vector<Platform::RgbaImage> shots;
  for (int world = 0; world < ManyWorldsMenu::kWorldCount; ++world) {
    progress.setCurrentWorld(world);
    menu.start();  // shows the current world's page
    for (int i = 0; i < 3; ++i) frame(menu);
    shots.push_back(shoot([&](Vesk::Graphic* g) { menu.paint(g); }));
    menu.stop();
  }
  menu.release();
  // the share of the world picture's box (170 x 170 around the button) that differs
  const auto differingShare = [](const Platform::RgbaImage& a, const Platform::RgbaImage& b) {
    int differing = 0;
    for (uint32_t y = 215; y < 385; ++y) {
      for (uint32_t x = 427; x < 597; ++x) {
        const size_t at = (size_t(y) * a.width + x) * 4;
        int delta = 0;
        for (int c = 0; c < 3; ++c) delta = std::max(delta, std::abs(a.pixels[at + c] - b.pixels[at + c]));
        if (delta > 24) ++differing;
      }
    }
    return differing / (170.0 * 170.0);
  };
  for (size_t i = 0; i < shots.size(); ++i) {
    for (size_t j = i + 1; j < shots.size(); ++j) {
      EXPECT_GT(differingShare(shots[i], shots[j]), 0.1) << "worlds " << i << " and " << j;
    }
  }
}

// Once the promotion page's offer was seen (the game flow clears its flag), releasing the
// page's button turns its dot plain at once; the other dots keep their marks.
TEST_F(PlayScreensPictureTest, worldChooserPromotionDotTurnsPlainAfterTheVisit) {
  TestSupport::UserFolder user;
  progress.setCurrentWorld(2);
  ManyWorldsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  frame(menu);
  progress.setPromoPageVisited();
  menu.getPromoPageButton()->onReleased();
  for (int i = 0; i < 3; ++i) frame(menu);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                   reference("world_chooser_visited.png")));
  menu.stop();
  menu.release();
}

// The HUD of the hub played as a level (menus off, the engine left out) once the title
// has gone, with a controller connected: the jump and attack hints, the restart and the
// pause buttons each show their controller button beside them. On the phone 2436 pixels
// wide the pause button and its button sit 50 further left, the restart button and its
// button 50 further right.
TEST_F(PlayScreensPictureTest, hudShowsTheControllerButtonsBesideItsPicturesOnBothScreenWidths) {
  TestSupport::UserFolder user(TAVRIN_CONTENT_DIR);
  pads.injectConnected(0, true);
  input.init();
  ASSERT_TRUE(input.isControllerConnected());
  struct Case {
    const char* picture;
    int pixelWidth;
  };
  for (const Case& c : {Case{"hud_controller.png", 0}, Case{"hud_controller_wide.png", 2436}}) {
    SCOPED_TRACE(c.picture);
    TestClock::nowUs = 1000000;  // the hints pulse and sway with the clock
    MainGameState state(PlayOptions{false, {}});
    // the hub grants no power: here it grants punching, so the attack hint shows
    state.getProgress().editLevelInfo(PlayerData::kHubLevel)->m_iPowers = LevelInfo::kPunch;
    state.setEngineEnabled(false);
    state.getHeroInput().setPixelWidthOverride(c.pixelWidth);
    state.load();
    state.start();
    for (int i = 0; i < 200; ++i) {  // the opening cover goes, the title slides in and out
      TestClock::nowUs += 16000;
      state.execute(16);
    }
    EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { state.paint(g); }),
                                                     reference(c.picture)));
    state.stop();
    state.release();
  }
}

// Touches steer the hero in levels that run by themselves (the hub is one): the HUD hides
// the controller's cursor there; the pause menu, which uses it, shows it again.
TEST_F(PlayScreensPictureTest, theControllerCursorHidesInLevelsThatRunByThemselves) {
  TestSupport::UserFolder user(TAVRIN_CONTENT_DIR);
  pads.injectConnected(0, true);
  input.init();
  MainGameState state(PlayOptions{false, {}});
  state.setEngineEnabled(false);
  state.load();
  state.start();
  ASSERT_TRUE(state.getHeroInput().isAutoRun());
  Vesk::Cursor* cursor = Vesk::Cursor::getRegistered();
  ASSERT_NE(cursor, nullptr);
  cursor->setMode(Vesk::Cursor::kModeGrid);
  shoot([&](Vesk::Graphic* g) { state.paint(g); });
  EXPECT_FALSE(cursor->isVisible());
  state.getLevelSession().getPauseMenu().start();  // it takes the cursor; the HUD is not drawn under it
  ASSERT_TRUE(state.getLevelSession().getPauseMenu().isRunning());
  shoot([&](Vesk::Graphic* g) { state.paint(g); });
  EXPECT_TRUE(cursor->isVisible());
  state.stop();
  state.release();
}

// A level's tip rises with its title on the frame the level starts and goes once the
// title has slid out (the title then stays six seconds instead of two).
TEST_F(PlayScreensPictureTest, aLevelsTipStaysWithItsTitleAndGoesWithIt) {
  TestSupport::UserFolder user(TAVRIN_CONTENT_DIR);
  {
    MainGameState state(PlayOptions{false, {}});
    state.getProgress().editLevelInfo(0)->m_iHintDrawable = 335;
    state.setEngineEnabled(false);
    state.load();
    state.start();
    state.getProgress().setNextLevelIdx(0);
    state.getLevelSession().startLevel();
    state.getLevelSession().getLoadingScreen().stop();
    const auto paintFor = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        TestClock::nowUs += 16000;
        state.execute(16);
      }
      shoot([&](Vesk::Graphic* g) { state.paint(g); });
    };
    shoot([&](Vesk::Graphic* g) { state.paint(g); });
    EXPECT_NE(state.getHud().getTipLabel(), nullptr) << "the tip goes on the frame its level starts";
    paintFor(250);  // 4 s: past the two seconds of a title without a tip
    EXPECT_NE(state.getHud().getTipLabel(), nullptr);
    paintFor(250);  // 8 s: the title has slid out
    EXPECT_EQ(state.getHud().getTipLabel(), nullptr);
    state.stop();
    state.release();
  }
}

// The title's twinkles burst when the title has slid in; a level started again before
// they are over (a quick restart) starts without them, and its own title brings them back.
TEST_F(PlayScreensPictureTest, aLevelStartedAgainDropsThePreviousTitlesTwinkles) {
  TestSupport::UserFolder user(TAVRIN_CONTENT_DIR);
  MainGameState state(PlayOptions{false, {}});
  state.setEngineEnabled(false);
  state.load();
  state.start();
  TestSupport::AtScopeEnd end([&state] {
    state.stop();
    state.release();
  });
  Vesk::DrawableLabel& twinkles = state.getHud().getLevelHintLabel();
  const auto startLevelZero = [&] {
    state.getProgress().setNextLevelIdx(0);
    state.getLevelSession().startLevel();
    state.getLevelSession().getLoadingScreen().stop();
  };
  const auto paintUntilTheTitleShakes = [&] {
    for (int i = 0; i < 60 && !state.getHud().isTitleShaking(); ++i) {
      TestClock::nowUs += 16000;
      state.execute(16);
      shoot([&](Vesk::Graphic* g) { state.paint(g); });
    }
  };
  startLevelZero();
  paintUntilTheTitleShakes();
  ASSERT_TRUE(state.getHud().isTitleShaking());
  EXPECT_TRUE(twinkles.isVisible());
  startLevelZero();
  EXPECT_FALSE(twinkles.isVisible()) << "the previous title's twinkles are gone";
  shoot([&](Vesk::Graphic* g) { state.paint(g); });
  EXPECT_FALSE(twinkles.isVisible()) << "none while the new title slides in";
  paintUntilTheTitleShakes();
  EXPECT_TRUE(twinkles.isVisible());
}

}  // namespace

#endif  // TAVRIN_CONTENT_DIR
