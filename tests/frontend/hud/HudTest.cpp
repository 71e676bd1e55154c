// The HUD: the level title's text and the boss levels' chrono; then, drawn over the
// game's real content with the engine left out, the controller's buttons beside the
// HUD on both screen widths, the cursor hidden in levels that run by themselves, the
// level's tip and the title's twinkles.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "frontend/hud/Hud.h"
#include "frontend/states/MainGameState.h"
#include "frontend/states/PlayOptions.h"
#include "frontend/support/FrontEndPictureTest.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/PlayFixtures.h"
#include "frontend/support/ScopeGuards.h"
#include "services/PlayerData.h"
#include "support/EngineSessionParts.h"
#include "support/ReferencePicture.h"

namespace {

using TestSupport::TestClock;

class HudTest : public TestSupport::LevelWithoutMenusTest {};

TEST_F(HudTest, levelTitleNamesTheWorldAndTheLevelWithinIt) {
  EXPECT_EQ(Hud::levelTitle(U"Level", 0, 1), U"Level 1 - 2");
  EXPECT_EQ(Hud::levelTitle(U"Level", 6, 69), U"Level 7 - 10");
  play(0);
  EXPECT_FALSE(state->getHud().getLevelTitle().empty()) << "a level has a title";
  play(PlayerData::kHubLevel);
  EXPECT_TRUE(state->getHud().getLevelTitle().empty()) << "the hub has none";
}

TEST_F(HudTest, chronoShowsMinutesSecondsAndHundredths) {
  const std::pair<int64_t, const char*> cases[] = {{65500, "01:05.50"},
                                                   {0, "00:00.00"},
                                                   {599999, "09:59.99"},
                                                   {600000, "10:00.00"},
                                                   {3600000 + 1230, "00:01.23"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(Hud::formatChrono(ms), text) << ms;
}

}  // namespace

#ifdef TAVRIN_CONTENT_DIR

namespace {

using TestSupport::TestClock;

class HudPictureTest : public TestSupport::FrontEndPictureTest {
 protected:
  void SetUp() override {
    TestClock::nowUs = 1000000;
    FrontEndPictureTest::SetUp();
  }

  /// What the states draw from the engine's session with the engine left out (the music's choices).
  TestSupport::EngineSessionParts engineParts;
};

// The HUD of the hub played as a level (menus off, the engine left out) once the title
// has gone, with a controller connected: the jump and attack hints, the restart and the
// pause buttons each show their controller button beside them, or their key's name
// when the keyboard was used last, or nothing after a touch. On the phone 2436 pixels
// wide the pause button and its button sit 50 further left, the restart button and its
// button 50 further right.
TEST_F(HudPictureTest, hudShowsTheControllerButtonsBesideItsPicturesOnBothScreenWidths) {
  TestSupport::UserFolder user(TAVRIN_CONTENT_DIR);
  pads.injectConnected(0, true);
  input.init();
  ASSERT_TRUE(input.isControllerConnected());
  struct Case {
    const char* picture;
    int pixelWidth;
    Vesk::InputDevice lastDevice;
  };
  // the keyboard player reads his keys where a pad player reads its buttons; after a touch
  // or a click the buttons speak for themselves
  for (const Case& c : {Case{"hud_controller.png", 0, Vesk::InputDevice::Pad},
                        Case{"hud_controller_wide.png", 2436, Vesk::InputDevice::Pad},
                        Case{"hud_keyboard.png", 0, Vesk::InputDevice::Keyboard},
                        Case{"hud_touch.png", 0, Vesk::InputDevice::Touch}}) {
    SCOPED_TRACE(c.picture);
    input.setLastDevice(c.lastDevice);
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
TEST_F(HudPictureTest, theControllerCursorHidesInLevelsThatRunByThemselves) {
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
TEST_F(HudPictureTest, aLevelsTipStaysWithItsTitleAndGoesWithIt) {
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
TEST_F(HudPictureTest, aLevelStartedAgainDropsThePreviousTitlesTwinkles) {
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
