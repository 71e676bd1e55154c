// The hero's input in levels played without the engine: the actions of scripted
// touches and controller buttons, directions, the touch zones, and what guards each
// controller button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/factory/IPGraphicFactory.h"
#include "framework/input/PadButton.h"
#include "framework/views/View.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/menus/PauseMenu.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/support/PlayFixtures.h"
#include "frontend/support/RecordingHero.h"
#include "frontend/support/ScopeGuards.h"
#include "platform/input/KeyboardPad.h"
#include "services/PlayerData.h"

namespace {

using TestSupport::RecordingHero;
using Sent = RecordingHero::Sent;
using FlowHost = ORV::Tav_GameFlowHost;
using Pad = Vesk::PadButton;
constexpr float kNone = RecordingHero::kNoValue;

class HeroInputTest : public TestSupport::LevelWithoutMenusTest {};

TEST_F(HeroInputTest, heldPressInAnAutoRunLevelJumpsHoldsThenPressesOnceMore) {
  play(0);
  // the first frame sends the level's own direction once (kind 3: right)
  frame();
  EXPECT_EQ(hero.actions, (std::vector<Sent>{{8, kNone}, {3, 1.0f}}));
  hero.actions.clear();
  // the first press only sets the running axis up; the hold of a later press jumps
  heroInput().onTouchDown(500, 500);
  heroInput().onTouchUp(500, 500);
  frame();
  hero.codes();
  heroInput().onTouchDown(500, 500);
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
  heroInput().onTouchUp(500, 500);
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{8, 3}));
}

TEST_F(HeroInputTest, theControllersAIsAFingerHeldUntilItsRelease) {
  play(0);
  frame();
  hero.codes();
  // the first press only sets the running axis up, as a tap does
  heroInput().onButtonPressed(0, 0);
  heroInput().onButtonReleased(0, 0);
  frame();
  hero.codes();
  heroInput().onButtonPressed(0, 0);
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{6, 4}));
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_EQ(hero.codes(), (std::vector<int32_t>{5, 7, 8, 3}))
        << "frame " << i << ": the jump and hover held";
  }
  heroInput().onButtonReleased(0, 0);
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{8, 3})) << "the release lets go of both";
}

TEST_F(HeroInputTest, attackPressSendsAttackThenAttackHeldOnTwoFrames) {
  // a level that grants punching (attack zone bottom right)
  LevelInfo punching = progress().levelInfo(0);
  punching.m_iPowers = LevelInfo::kPunch;
  progress().assignLevelDefinition(0, punching);
  play(0);
  ASSERT_TRUE(heroInput().isAttackZoneEnabled());
  heroInput().onTouchDown(500, 500);  // axis set up
  heroInput().onTouchUp(500, 500);
  frame();
  hero.codes();
  heroInput().onTouchDown(1000, 700);
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{9}));
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{10, 8, 3}));
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{10, 8, 3}));
  frame();
  EXPECT_EQ(hero.codes(), (std::vector<int32_t>{8, 3}));
}

TEST_F(HeroInputTest, theFirstFrameOfALevelSendsItsKindsOwnDirection) {
  LevelInfo level = progress().levelInfo(0);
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
    progress().assignLevelDefinition(0, level);
    play(0);
    frame();
    EXPECT_EQ(hero.actions, c.firstFrame);
    hero.actions.clear();
    frame();
    EXPECT_EQ(hero.actions.size(), c.firstFrame.empty() ? 0u : 1u) << "only auto-run goes on, no direction";
  }
}

// A level that runs by itself is played on a landscape screen, the others on a portrait one: a
// press on the other screen plays no hero action.
TEST_F(HeroInputTest, aPressActsOnlyOnTheScreenItsLevelIsPlayedOn) {
  struct Case {
    int32_t kind;
    bool landscape;
    bool acts;
  };
  const Case cases[] = {{3, true, true}, {3, false, false}, {0, false, true}, {0, true, false}};
  LevelInfo level = progress().levelInfo(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.landscape ? ", landscape" : ", portrait"));
    level.m_iControlMode = c.kind;
    progress().assignLevelDefinition(0, level);
    device.setLandscape(c.landscape);
    play(0);
    frame();
    // the first press of a level that runs by itself only sets its running axis up
    heroInput().onTouchDown(500, 500);
    heroInput().onTouchUp(500, 500);
    frame();
    hero.codes();
    heroInput().onTouchDown(500, 500);
    frame();
    const std::vector<int32_t> codes = hero.codes();
    const bool jumps = std::find(codes.begin(), codes.end(), 4) != codes.end() ||
                       std::find(codes.begin(), codes.end(), 7) != codes.end();
    EXPECT_EQ(jumps, c.acts);
    heroInput().onTouchUp(500, 500);
  }
  device.setLandscape(true);
}

TEST_F(HeroInputTest, directionsHoldForTheirDurationThenTheLastingOneApplies) {
  play(0);
  frame();
  hero.codes();
  heroInput().setRunDirection(FlowHost::kRunLeft, 990000000, FlowHost::kFromLevelTrigger);  // left for good
  frame();
  EXPECT_EQ(hero.actions.back(), (Sent{2, 1.0f}));
  heroInput().setRunDirection(FlowHost::kRunRight, 800, FlowHost::kFromMove);  // right for 800 ms
  frame();
  EXPECT_EQ(hero.actions.back(), (Sent{3, 1.0f}));
  hero.actions.clear();
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_EQ(hero.actions.back(), (Sent{2, 1.0f})) << "the trigger's left applies again";
  // back to the last horizontal direction: right (from the move)
  heroInput().setRunDirection(FlowHost::kRunLastHorizontal, 0, FlowHost::kFromMove);
  frame();
  EXPECT_EQ(hero.actions.back(), (Sent{3, 1.0f}));
}

TEST_F(HeroInputTest, aBounceHintTurnsTheHeroOnlyInHoldLevelsAndThereForGood) {
  LevelInfo level = progress().levelInfo(0);
  struct Case {
    int32_t kind;
    int32_t direction;
  };
  // a bounce trigger throwing the hero left hints it: a level running by itself sends no
  // direction for it, a hold level turns him left for good
  const Case cases[] = {{3, 0}, {9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    level.m_iControlMode = c.kind;
    progress().assignLevelDefinition(0, level);
    play(0);
    frame();
    heroInput().setRunDirection(FlowHost::kRunLeft, 800, FlowHost::kFromHint);
    hero.actions.clear();
    for (int i = 0; i < 120; ++i) frame();
    int32_t direction = 0;
    for (const Sent& action : hero.actions) {
      if (action.first == 2 || action.first == 3) direction = action.first;
    }
    EXPECT_EQ(direction, c.direction) << "two seconds on, past the hint's 800 ms";
  }
}

TEST_F(HeroInputTest, touchZonesFollowTheScreenAndTheWidePhone) {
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
    heroInput().setPixelWidthOverride(c.pixelWidth);
    EXPECT_EQ(heroInput().isInPauseZone(c.x, c.y), c.pause);
    EXPECT_EQ(heroInput().isInRestartZone(c.x, c.y), c.restart);
  }
}

// ---- in game with the menus built -----------------------------------------------------------

class HeroInputInGameTest : public TestSupport::MenusWithoutEngineTest {};

// Each controller button in a level, with every guard of its own standing in its way
// in turn: the effect comes only when none does.
TEST_F(HeroInputInGameTest, controllerButtonsActOnlyWhileTheirGuardsAllow) {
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
  progress().editLevelInfo(3)->m_iPowers = LevelInfo::kPunch;
  enum Guard { kNone, kHub, kHintHidden, kInputRefused, kResultsOn, kResultsOnWithNext, kPaused };
  enum Effect { kNothing, kPauses, kResumes, kRestarts, kJumps, kAttacks };
  struct Case {
    int button;
    Guard guard;
    Effect effect;
  };
  const Case cases[] = {
      {Pad::kPause, kNone, kPauses},
      {Pad::kRightShoulder, kNone, kPauses},
      {Pad::kPause, kPaused, kResumes},
      {Pad::kPause, kHub, kNothing},
      {Pad::kPause, kHintHidden, kNothing},
      {Pad::kPause, kInputRefused, kNothing},
      {Pad::kPause, kResultsOn, kNothing},
      // the keyboard's back key is the pause button in a level
      {Pad::kBack, kNone, kPauses},
      {Pad::kBack, kPaused, kResumes},
      {Pad::kBack, kHub, kNothing},
      {Pad::kBack, kHintHidden, kNothing},
      {Pad::kBack, kResultsOn, kNothing},
      {Pad::kLeftShoulder, kNone, kRestarts},
      {Pad::kLeftShoulder, kHub, kNothing},
      {Pad::kLeftShoulder, kHintHidden, kNothing},
      {Pad::kLeftShoulder, kInputRefused, kNothing},
      {Pad::kLeftShoulder, kResultsOn, kNothing},
      {Pad::kLeftShoulder, kResultsOnWithNext, kNothing},
      {Pad::kA, kNone, kJumps},
      {Pad::kA, kPaused, kNothing},
      {Pad::kA, kInputRefused, kNothing},
      {Pad::kB, kNone, kAttacks},
      {Pad::kX, kNone, kAttacks},
      {Pad::kX, kHub, kNothing},
      {Pad::kX, kHintHidden, kNothing},
      {Pad::kX, kInputRefused, kNothing},
      {Pad::kB, kPaused, kNothing},
  };
  // the HUD views the hints sit beside: restart, pause, attack
  const auto viewOf = [](int button) {
    const bool pause = button == Pad::kPause || button == Pad::kRightShoulder || button == Pad::kBack;
    return button == Pad::kLeftShoulder ? 0 : pause ? 1 : 4;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " guard " << c.guard);
    play(c.guard == kHub ? PlayerData::kHubLevel : 3);
    TestSupport::RecordingHero recorder;
    session().setHero(nullptr, &recorder);
    heroInput().onTouchDown(500, 500);  // the running axis is set up
    heroInput().onTouchUp(500, 500);
    frame();
    Vesk::View* view = state->getHud().getHudView(viewOf(c.button));
    ASSERT_NE(view, nullptr);
    view->setVisible(c.guard != kHintHidden);
    if (c.guard == kInputRefused) input.setCountdown(2);
    if (c.guard == kPaused) heroInput().onButtonPressed(0, Pad::kPause);
    if (c.guard == kResultsOn || c.guard == kResultsOnWithNext) {
      menus().getResultsMenu()->start();
      menus().getResultsMenu()->getNextButton()->setVisible(c.guard == kResultsOnWithNext);
    }
    const bool pausedBefore = session().getPauseMenu().isRunning();
    recorder.actions.clear();
    heroInput().onButtonPressed(0, c.button);
    const std::vector<int32_t> codes = recorder.codes();
    Effect seen = kNothing;
    if (session().getLoadingScreen().isRunning()) {
      seen = kRestarts;
    } else if (session().getPauseMenu().isRunning() != pausedBefore) {
      seen = pausedBefore ? kResumes : kPauses;
    } else if (codes == std::vector<int32_t>{6, 4}) {
      seen = kJumps;
    } else if (codes == std::vector<int32_t>{9}) {
      seen = kAttacks;
    }
    EXPECT_EQ(seen, c.effect);
    session().getLoadingScreen().stop();
    session().getPauseMenu().stop();
    if (menus().getResultsMenu()->isActive()) menus().getResultsMenu()->stop();
    view->setVisible(true);
    input.setCountdown(0);
    session().setHero(nullptr, &hero);
  }
}

// On the keyboard a restart is held for a moment: one stray press of R, or of Page Up
// (the menus' previous page), and the run goes on.
TEST_F(HeroInputInGameTest, oneStrayPressOfRLeavesTheRunGoing) {
  play(3);
  const int32_t keyR = Platform::KeyboardPad::keyCodeOf("r");
  const int32_t pageUp = Platform::KeyboardPad::keyCodeOf("pageup");
  for (const int32_t key : {keyR, pageUp}) {
    SCOPED_TRACE(key);
    pads.injectKey(key, true);
    input.update(16);
    frame();
    pads.injectKey(key, false);
    for (int i = 0; i < 60; ++i) {
      input.update(16);
      frame();
    }
    EXPECT_FALSE(session().getLoadingScreen().isRunning()) << "no restart";
    EXPECT_TRUE(menus().isInGame());
  }
  EXPECT_EQ(input.getLastDevice(), Vesk::InputDevice::Keyboard);
}

// R held restarts on the 30th frame after its press, half a second at 60 frames a second,
// however long the frames take by the clock: a replayed hold restarts on the same frame on a
// fast machine and a slow one.
TEST_F(HeroInputInGameTest, RHeldRestartsAfterItsFramesWhateverTheClockDoes) {
  const int32_t keyR = Platform::KeyboardPad::keyCodeOf("r");
  for (const int64_t frameMs : {16, 1, 250}) {
    SCOPED_TRACE(testing::Message() << frameMs << " ms a frame");
    play(3);
    ASSERT_TRUE(menus().isInGame());
    const auto keyFrame = [&] {
      input.update(frameMs);
      frame(frameMs);
    };
    pads.injectKey(keyR, true);
    keyFrame();  // the press
    float lastHold = 0.0f;
    for (int held = 1; held < HeroInput::kRestartHoldFrames; ++held) {
      keyFrame();
      ASSERT_FALSE(session().getLoadingScreen().isRunning()) << "held " << held << " frames: too briefly";
      EXPECT_GT(heroInput().getRestartHoldFraction(), lastHold) << "the hold fills towards the restart";
      lastHold = heroInput().getRestartHoldFraction();
    }
    keyFrame();
    EXPECT_TRUE(session().getLoadingScreen().isRunning()) << "held 30 frames, R restarts";
    EXPECT_EQ(heroInput().getRestartHoldFraction(), 0.0f) << "one restart a hold";
    pads.injectKey(keyR, false);
    keyFrame();
    session().getLoadingScreen().stop();
  }
}

// Escape is the keyboard's back key: in a level that grants punching it pauses and resumes,
// and never punches as a pad's B would.
TEST_F(HeroInputInGameTest, escapeInALevelPausesAndNeverPunches) {
  progress().editLevelInfo(3)->m_iPowers = LevelInfo::kPunch;
  play(3);
  heroInput().onTouchDown(500, 500);  // the running axis is set up
  heroInput().onTouchUp(500, 500);
  frame();
  const int32_t escape = Platform::KeyboardPad::keyCodeOf("escape");
  const auto tap = [&] {
    pads.injectKey(escape, true);
    input.update(16);
    frame();
    pads.injectKey(escape, false);
    input.update(16);
    frame();
  };
  hero.actions.clear();
  tap();
  EXPECT_TRUE(session().getPauseMenu().isRunning()) << "Escape pauses";
  EXPECT_TRUE(menus().isInGame()) << "and goes back nowhere";
  tap();
  EXPECT_FALSE(session().getPauseMenu().isRunning()) << "Escape again resumes";
  const std::vector<int32_t> codes = hero.codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), ORV::Tav_PlayerControllerComponent::kAttack), 0)
      << "no punch";
}

TEST_F(HeroInputInGameTest, thePauseAndRestartZonesActWithoutAHero) {
  progress().setNextLevelIdx(3);
  session().startLevel();  // no hero comes with it
  frame();
  ASSERT_TRUE(menus().isInGame());
  const auto press = [&](int x, int y) {
    input.touchBegan(x, y);
    input.update(16);
    frame();
    input.touchEnded(x, y);
    input.update(16);
    frame();
  };
  press(30, 50);
  EXPECT_TRUE(session().getLoadingScreen().isRunning()) << "the restart zone restarts the level";
  session().getLoadingScreen().stop();
  press(1000, 50);
  ASSERT_TRUE(session().getPauseMenu().isRunning()) << "the pause zone opens the pause menu";
  menus().onButtonReleased(session().getPauseMenu().getQuitButton());
  EXPECT_EQ(progress().getNextLevelIdx(), PlayerData::kHubLevel);
}

}  // namespace
