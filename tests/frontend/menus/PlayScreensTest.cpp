// The screens around playing a level: the levels menu, the results and tooth
// screens, the pause menu, the loading screen and the intro cover, each on its
// own with the framework's managers and no drawable catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/AlertBox.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/input/PadButton.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/FixedFX.h"
#include "framework/ui/TextLabel.h"
#include "frontend/menus/ArcadeMainMenu.h"
#include "frontend/menus/BestScore.h"
#include "frontend/menus/CreditsMenu.h"
#include "frontend/menus/DrawableVells.h"
#include "frontend/menus/GetToothMenu.h"
#include "frontend/menus/IntroScreen.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/LoadingScreen.h"
#include "frontend/menus/MenuEffects.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/PauseMenu.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/menus/RotScaleFX.h"
#include "frontend/music/MusicMgr.h"
#include "frontend/support/GameServices.h"
#include "services/CrossPromotionManager.h"
#include "services/PlayerData.h"
#include "support/ProgressEdits.h"

namespace {

using TestSupport::TestClock;

// Keeps the released buttons in the order their releases arrive. The pointers are borrowed and
// serve for comparing addresses, so the list must not be used to reach a button after its menu is
// gone.
class RecordingListener final : public Vesk::ButtonListener {
 public:
  void onButtonReleased(Vesk::Button* button) override { released.push_back(button); }
  std::vector<Vesk::Button*> released;
};

/// A player that only counts what it is asked to do.
class CountingPlayer final : public Vesk::AudioPlayer {
 public:
  void setVolume(float) override {}
  void setFade(float) override {}
  float getVolume() const override { return 1.0f; }
  void setLooping(bool) override {}
  bool isLooping() const override { return false; }
  void setPitch(float) override {}
  // Starts and stops are counted apart, so a test can tell a restart (one of each) from a plain
  // start. Nothing is played, and the volume, fade, looping and pitch setters keep nothing.
  void start() override { ++starts; }
  void stop() override { ++stops; }
  int starts = 0;
  int stops = 0;
};

// GameServices is a base and not a member so that the framework's managers are built before music,
// owner and progress and are destroyed after them. A menu made inside a test body goes before all
// of these, so what it borrows outlives it.
class PlayScreensTest : public ::testing::Test, protected TestSupport::GameServices {
 protected:
  // The clock is static and shared by all the tests, so each one sets it back to 1,000,000 us (one
  // second). Without this a test would begin at the time the previous one had reached.
  PlayScreensTest() : GameServices(&TestClock::read, GameServices::kTexts) { TestClock::nowUs = 1000000; }
  // Moves the clock alone: advance(16) adds 16,000 us and runs no frame. A test of something timed
  // by the clock needs both this and execute, as execute(16) does not move the clock.
  void advance(int64_t ms) { TestClock::nowUs += ms * 1000; }

  MusicMgr music;
  RecordingListener owner;
  PlayerData progress;
};

// ---- loading screen and intro cover -------------------------------------------------------

TEST_F(PlayScreensTest, loadingScreenClosesRunsTheFirstActionOnFrame45ThenOpensForSixteenFrames) {
  int defaults = 0;
  std::vector<std::string> runs;
  LoadingScreen screen(nullptr, [&] { ++defaults; });
  screen.start([&] { runs.push_back("first"); });
  screen.start([&] { runs.push_back("second"); });  // ignored while running
  // 44 calls leave the cover one step short of shut. The opacity runs one behind the number of
  // calls, so it stands at 43/44 here, and the action must not have run yet.
  for (int frame = 1; frame <= 44; ++frame) screen.execute(16);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(screen.getPhase(), LoadingScreen::kPhaseClosing);
  EXPECT_FLOAT_EQ(screen.coverOpacity(), 43.0f / 44.0f);
  EXPECT_FALSE(screen.isCoverShut());
  screen.execute(16);  // frame 45: closed
  EXPECT_EQ(runs, std::vector<std::string>{"first"});
  EXPECT_EQ(screen.getPhase(), LoadingScreen::kPhaseOpening);
  // nothing under the cover shows on the action's frame alone
  EXPECT_TRUE(screen.isCoverShut());
  screen.execute(16);
  EXPECT_FALSE(screen.isCoverShut());
  // Frames 47 to 60 are 14 calls. With frame 46 above and frame 61 below they make the sixteen
  // opening frames that follow the action's frame 45.
  for (int frame = 47; frame < 61; ++frame) screen.execute(16);
  EXPECT_TRUE(screen.isRunning());
  screen.execute(16);  // frame 61
  EXPECT_FALSE(screen.isRunning());
  EXPECT_EQ(defaults, 0);

  // The same screen can be started again once it has finished. 61 frames are the whole run, 45 to
  // close and act and 16 to open, and the count of 1 shows that the default action runs once in
  // it.
  screen.start();  // no action: the default one
  for (int frame = 0; frame < 61; ++frame) screen.execute(16);
  EXPECT_EQ(defaults, 1);
  EXPECT_FALSE(screen.isRunning());
}

TEST_F(PlayScreensTest, loadingScreenSpinsTheMainViewUntilTheActionRuns) {
  Vesk::ViewMgr view;
  Vesk::GameElement picture;
  view.setView(&picture);
  // Neither a default action nor one passed to start: the screen must still go through its closing
  // and give the view back its plain look.
  LoadingScreen screen(nullptr, nullptr);
  screen.setMainView(&view);
  screen.start();
  EXPECT_EQ(view.getEffect(), &screen.getViewEffect());
  for (int frame = 0; frame < 44; ++frame) {
    screen.execute(16);
    view.execute(16);
  }
  EXPECT_EQ(view.getEffect(), &screen.getViewEffect());
  // The view is not executed on this 45th frame, so the effect's removal is the loading screen's
  // own doing and not the view dropping a finished effect.
  screen.execute(16);
  EXPECT_EQ(view.getEffect(), nullptr) << "removed on the frame the action runs";
  // The picture is declared after the view and so is destroyed before it. Letting go of it here
  // keeps the view from holding a pointer to a dead element while it is itself destroyed.
  view.setView(nullptr);
}

TEST_F(PlayScreensTest, rotScaleEffectCountsAtMostSixteenMillisecondsAFrameAndDarkensToBlack) {
  RotScaleFX effect;
  // The 100 ms passed in count as 16, so one long frame moves the effect a single step: scale 1.05
  // and angle -15 degrees. A slow frame therefore cannot make the spin jump.
  effect.execute(100);
  EXPECT_FLOAT_EQ(effect.getScale(), 1.05f);
  EXPECT_FLOAT_EQ(effect.getAngle(), -15.0f);
  effect.reset();
  // 67 frames of 16 ms are 1072 ms. By then the colour channels have stopped at 0 while the
  // opacity has gone on below it, so code that reads the fourth value has to cope with a negative
  // number.
  for (int frame = 0; frame < 67; ++frame) effect.execute(16);
  EXPECT_FLOAT_EQ(effect.getColor()[0], 0.0f);
  EXPECT_FLOAT_EQ(effect.getColor()[2], 0.0f);
  EXPECT_LT(effect.getColor()[3], 0.0f) << "the opacity is not clamped";
}

TEST_F(PlayScreensTest, introCoverOpensOverSixteenFramesAfterItsFirstWithTheFadeInSoundItIsLent) {
  // Declared outside the block so that its counts can still be read once the intro is destroyed.
  // The player is only lent: the screen must neither own it nor stop it on its way out.
  CountingPlayer fadeIn;
  {
    IntroScreen intro(nullptr, &fadeIn);
    EXPECT_FALSE(intro.isActive());
    intro.enter();
    // With a null host there is no cover actor to wait for, so the first call starts the opening
    // and the sound. That call is not one of the sixteen: 15 more leave the cover active and the
    // 16th ends it.
    intro.execute(16);  // starts the opening
    EXPECT_EQ(intro.getPhase(), IntroScreen::kPhaseOpening);
    EXPECT_EQ(fadeIn.starts, 1);
    for (int frame = 0; frame < 15; ++frame) intro.execute(16);
    EXPECT_TRUE(intro.isActive());
    intro.execute(16);
    EXPECT_FALSE(intro.isActive());
  }
  EXPECT_EQ(fadeIn.starts, 1) << "one start for the opening";
  EXPECT_EQ(fadeIn.stops, 1) << "restarted from its beginning, and left playing when the screen goes";
}

// ---- the main menu's attention effects ---------------------------------------------------------

TEST_F(PlayScreensTest, attentionEffectsSwingWithTheClockFromTheirStartUntilStopped) {
  PulsationFX pulse;  // period 400, scale 1.2 swinging to 0.95
  WriggleFX wriggle;
  wriggle.setPeriod(400);
  EXPECT_TRUE(pulse.isFinished()) << "made inactive";
  // The clock then reads 2234 ms, which is 234 ms into a 400 ms period. An effect that counted
  // from the clock's zero would start in the middle of a swing and miss the rest values 1.2 and 0
  // checked below.
  advance(1234);  // the swing counts from start, not from the clock's zero
  pulse.start();
  wriggle.start();
  EXPECT_FLOAT_EQ(pulse.getScale(), 1.2f);
  EXPECT_FLOAT_EQ(wriggle.getAngle(), 0.0f);
  // 100, 300 and 700 ms after the start: a quarter, three quarters, and three quarters of the next period
  const struct {
    int64_t ms;
    float scale;
    float angle;
  } steps[] = {{100, 0.95f, 20.0f}, {200, 1.45f, -20.0f}, {400, 1.45f, -20.0f}};
  // The ms fields are added one after the other, so the clock stands 100, 300 and 700 ms after the
  // start. The scale goes 0.25 either side of 1.2, to 0.95 and 1.45, and the angle 20 either side
  // of 0.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.ms);
    advance(step.ms);
    // The 16 passed in has no say in the pose: the clock moved by 100 ms or more and the pose
    // follows the clock. The result -1 stands for an effect that has not ended, as these swing
    // until they are stopped.
    EXPECT_EQ(pulse.execute(16), -1);
    EXPECT_EQ(wriggle.execute(16), -1);
    EXPECT_NEAR(pulse.getScale(), step.scale, 1e-4f);
    EXPECT_NEAR(wriggle.getAngle(), step.angle, 1e-3f);
  }
  EXPECT_FALSE(pulse.isFinished());
  pulse.stop();
  wriggle.stop();
  EXPECT_TRUE(pulse.isFinished());
  EXPECT_TRUE(wriggle.isFinished());
}

TEST_F(PlayScreensTest, playPulsesTwiceThenWrigglesByAClockKeptAcrossTheMainMenusOnIt) {
  // Lives outside both menus, because the time of the last effect and the number of pulses have to
  // survive the first menu's end.
  ArcadeAttentionClock attention;
  const auto effectAfter = [&](ArcadeMainMenu& menu, int64_t ms) {
    advance(ms);
    menu.execute(16);
    return menu.getPlayButton()->getEffect();
  };
  const Vesk::GameElementFX* first = nullptr;
  {
    ArcadeMainMenu menu(nullptr, progress, attention);
    menu.start();
    // 2001 ms is just over the two seconds between effects. Counted from this first pulse, the
    // later checks fall at 1000, 1500, 2500 and 4501 ms: the second pulse comes at 2500 and the
    // wriggle at 4501.
    first = effectAfter(menu, 2001);
    ASSERT_NE(first, nullptr) << "the first pulse";
    EXPECT_EQ(effectAfter(menu, 1000), first) << "nothing new within the 2 s";
    menu.stop();
  }
  // the next main menu goes on from the same clock: one more pulse, then the wriggle
  ArcadeMainMenu again(nullptr, progress, attention);
  again.start();
  EXPECT_EQ(effectAfter(again, 500), nullptr) << "still within the last effect's 2 s";
  const Vesk::GameElementFX* second = effectAfter(again, 1000);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(attention.pulses, 2);
  const Vesk::GameElementFX* third = effectAfter(again, 2001);
  EXPECT_NE(third, second) << "the wriggle after two pulses";
  // The wriggle sets the count back to zero, so the round of two pulses and a wriggle begins
  // again.
  EXPECT_EQ(attention.pulses, 0);
  again.stop();
}

// ---- credits ---------------------------------------------------------------------------------

TEST_F(PlayScreensTest, aSimplifiedChineseInterfaceDrawsTheCreditsSmallerAndOnlyOnce) {
  // Loads a one-line strings table whose STR_LANG names the language. A failed ASSERT inside the
  // lambda leaves the lambda only, so the test itself would go on to its size checks.
  const auto useLanguage = [&](const char* language) {
    ASSERT_FALSE(texts->loadStrings(std::string("\"STR_LANG\" = \"") + language + "\";", "test.strings"));
  };
  useLanguage("en");
  CreditsMenu english(nullptr);
  EXPECT_FLOAT_EQ(english.styleSize(0), 1.0f);
  EXPECT_FLOAT_EQ(english.styleSize(1), 1.2f);
  useLanguage("zh-Hans");
  CreditsMenu chinese(nullptr);
  // Both styles shrink by the factor 0.8: 1.0 to 0.8 and 1.2 to 0.96. If a menu shrank sizes that
  // were already shrunk, the next one would show 0.768 for style 1.
  EXPECT_FLOAT_EQ(chinese.styleSize(0), 0.8f);
  EXPECT_FLOAT_EQ(chinese.styleSize(1), 0.96f);
  // a menu built later does not shrink them again
  CreditsMenu again(nullptr);
  EXPECT_FLOAT_EQ(again.styleSize(1), 0.96f);
  EXPECT_FLOAT_EQ(english.styleSize(1), 1.2f) << "each menu keeps the sizes it was built with";
}

// A click turns a page of the credits, but not the click that answers an alert over them.
TEST_F(PlayScreensTest, theClickThatAnswersAnAlertOverTheCreditsTurnsNoPage) {
  CreditsMenu credits(&owner);
  credits.load();
  credits.start();
  Vesk::AlertBox box;
  // One frame runs the box first, then the credits, then the input. A touch made between two calls
  // of frames is therefore taken in by input.update at the end of a frame and seen by the box and
  // the credits on the next one.
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      advance(16);
      box.execute(16);
      credits.execute(16);
      input.update(16);
    }
  };
  // The press is held for two frames and its release followed for three, so that both edges pass
  // through input.update and reach the screens before anything is checked.
  const auto click = [&](int x, int y) {
    input.touchBegan(x, y);
    frames(2);
    input.touchEnded(x, y);
    frames(3);
  };
  // All the frames of this test come to about 1.6 seconds, well inside the first page's six. The
  // page cannot turn by time, so a changed index can only come from a click.
  frames(30);
  ASSERT_EQ(credits.getPageIndex(), 0);
  // Starts at a value that is not the expected answer 0, so the check below fails if the callback
  // never runs.
  int answer = -2;
  box.show({"Title", "Text", {}, [&](int button) { answer = button; }});
  frames(2);
  // The place of OK is read after the box has run two frames, and the click goes to its middle.
  // This keeps the test free of fixed coordinates that a change of the box's layout would break.
  const Vesk::AARectangle ok = box.getLook().getButtonBox(0);
  click(static_cast<int>((ok.x0 + ok.x1) / 2.0f), static_cast<int>((ok.y0 + ok.y1) / 2.0f));
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(credits.getPageIndex(), 0) << "the click on OK turned a page";
  // 60 frames, nearly a second, let the answered alert go away before the credits get a click
  // meant for them.
  frames(60);
  click(500, 300);
  EXPECT_EQ(credits.getPageIndex(), 1) << "a click of its own turns it";
  credits.release();
}

// Each page holds its lines of the table, every role heading is followed by a name (or a line of
// its own style), a section that opens after names opens with a heading set like every other
// (never a larger title), and the last page closes with the thanks.
TEST(CreditsTableTest, everyPageCarriesItsLinesAndTheLastClosesWithTheThanks) {
  // The expected values stand here apart from the table, so moving a line to another page or
  // changing a page's time fails until both agree. An added page also needs a new entry in both
  // arrays.
  const int32_t lineCounts[CreditsMenu::kPageCount] = {10, 21, 19, 9, 17, 16, 17, 10, 13, 13, 14};
  const int64_t durations[CreditsMenu::kPageCount] = {6000, 3000, 9000, 9000,  9000, 9000,
                                                      9000, 9000, 9000, 10000, 20000};
  for (int k = 0; k < CreditsMenu::kPageCount; ++k) {
    SCOPED_TRACE(k);
    const CreditPageRecord& page = CreditsMenu::kPages[k];
    EXPECT_EQ(page.lineCount, lineCounts[k]);
    EXPECT_EQ(page.durationMs, durations[k]);
    EXPECT_EQ(page.startY, 0.0f) << "no page starts above its plate";
    for (int32_t i = 0; i < page.lineCount; ++i) {
      const CreditLine& line = page.lines[i];
      EXPECT_TRUE(line.style >= 0 && line.style <= 3) << "line " << i << ": no line uses style 4";
      if (line.style == 2) {
        // An ASSERT, because the next check reads line i + 1: a heading in the last place would
        // send that read past the end of the page.
        ASSERT_LT(i + 1, page.lineCount) << "a heading ends page " << k;
        EXPECT_NE(std::u32string_view(page.lines[i + 1].text), U"") << "a heading without a name, line " << i;
      }
      // An empty line in style 3 is a gap and does not count as a name. After a line with text in
      // style 3 the next line must be another of style 3 or a heading of style 2; after a gap this
      // check allows any style.
      const bool afterName = i > 0 && page.lines[i - 1].style == 3 && page.lines[i - 1].text[0] != U'\0';
      if (afterName && line.style != 3) {
        EXPECT_EQ(line.style, 2) << "\"" << Vesk::encodeUtf8(line.text) << "\" opens a section after names";
      }
    }
  }
  const CreditPageRecord& last = CreditsMenu::kPages[CreditsMenu::kPageCount - 1];
  EXPECT_EQ(last.lines[last.lineCount - 1].style, 1);
  EXPECT_EQ(std::u32string_view(last.lines[last.lineCount - 1].text), U"Thanks for Playing!");
}

// ---- menu texts ------------------------------------------------------------------------------

TEST_F(PlayScreensTest, menuTextsKeepAtMostCapacityLessOneCharactersAndFallBackToTheKey) {
  // without a strings file a text is its key
  const struct {
    // The capacity includes a place for a terminator. The key has 10 characters: capacity 11 keeps
    // it whole, 10 keeps nine and 4 keeps three. A capacity of 0 means no limit.
    int capacity;
    std::u32string expected;
  } cases[] = {
      {0, U"STR_WORLD1"}, {11, U"STR_WORLD1"}, {10, U"STR_WORLD"}, {4, U"STR"}, {200, U"STR_WORLD1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    EXPECT_EQ(MenuSupport::text("STR_WORLD1", c.capacity), c.expected);
  }
  texts.reset();
  EXPECT_EQ(MenuSupport::text("STR_PAUSE", 4), U"STR") << "no text manager: the key, capped the same";
  // The fixture expects its text manager to exist, so one is put back before the test ends.
  texts.emplace();
}

// ---- levels menu ------------------------------------------------------------------------------

TEST_F(PlayScreensTest, levelsMenuShowsTheWorldsLocksVellsAndBoss) {
  // Worlds count from 0 and hold ten levels each, so world 2 has levels 20 to 29. Button k stands
  // for level 20 + k, and level 29 is the boss.
  progress.setCurrentWorld(2);
  progress.setLevelProgress(21, {false, 100, 0});
  progress.setLevelProgress(22, {false, 46, 0});
  progress.setLevelProgress(23, {false, 9, 0});
  progress.setLevelProgress(24, {false, 8, 0});
  progress.setLevelProgress(25, {false, 100, 0});
  progress.setLevelProgress(26, {false, 100, 0});
  LevelsMenu menu(&owner, progress);
  menu.start();

  EXPECT_FALSE(menu.getLevelButton(0)->isLocked()) << "a world's first level is open";
  EXPECT_FALSE(menu.getLevelButton(4)->isLocked());
  // Button 7 is level 27, which was given no progress above and so is still locked.
  EXPECT_TRUE(menu.getLevelButton(7)->isLocked());
  // Vell icons: more than 8, more than 45, 100
  const struct {
    int button;
    bool icons[3];
  } vells[] = {{1, {true, true, true}},
               {2, {true, true, false}},
               {3, {true, false, false}},
               {4, {false, false, false}}};
  for (const auto& row : vells) {
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(menu.getLevelButton(row.button)->isVellIconShown(i), row.icons[i]) << row.button;
  }
  // three perfected levels: the boss stays locked and shows 3/5 and three panel icons
  EXPECT_TRUE(menu.getBossButton()->isLocked());
  // Levels 21, 25 and 26 have 100 Vells, which gives the 3 of 3/5. The ASSERT comes first because
  // the text is read through the pointer on the next line.
  ASSERT_NE(menu.getBossCountText(), nullptr);
  EXPECT_EQ(*menu.getBossCountText(), U"3/5");
  for (int j = 0; j < 4; ++j) EXPECT_EQ(menu.isPanelIconShown(j), j < 3) << j;
  EXPECT_FALSE(menu.isBossTimeShown());

  // a beaten boss shows its best time
  progress.setLevelProgress(29, {false, 0, 83450});
  // The menu is already running, so it has to be told to read the changed progress again. 83,450
  // ms then shows as 1 minute, 23 seconds and 45 hundredths.
  menu.refresh();
  EXPECT_FALSE(menu.getBossButton()->isLocked());
  EXPECT_TRUE(menu.isBossTimeShown());
  EXPECT_EQ(*menu.getBossTimeText(), U"01:23.45");
}

TEST_F(PlayScreensTest, anOpenBossNotYetBeatenLightsUpEveryTwoSeconds) {
  progress.setCurrentWorld(0);
  LevelsMenu locked(&owner, progress);
  locked.start();
  // 200 frames are more than the 131 in which the open boss below lights up twice, so a lamp that
  // ignored the lock would have had its chance to appear.
  TestSupport::runFrames(locked, 200);
  EXPECT_EQ(locked.getBossButton()->getEffect(), nullptr) << "a locked boss draws no attention";
  locked.stop();

  for (int level = 0; level < 5; ++level) progress.setLevelProgress(level, {false, 100, 0});
  // The boss is marked open by hand, as setting five perfect levels directly does not go through a
  // results screen. The time of 0 means not beaten yet, which is what the lamp depends on.
  progress.setLevelProgress(9, {false, 0, 0});  // opened by the fifth perfect level
  LevelsMenu open(&owner, progress);
  open.start();
  ASSERT_FALSE(open.getBossButton()->isLocked());
  TestSupport::runFrames(open, 1);
  Vesk::GameElementFX* lamp = open.getBossButton()->getEffect();
  ASSERT_NE(lamp, nullptr) << "at once";
  TestSupport::runFrames(open, 30);
  EXPECT_EQ(open.getBossButton()->getEffect(), nullptr) << "popped";
  TestSupport::runFrames(open, 100);
  // The same effect object comes back, so the pointer kept from the first lighting can be compared
  // with the second.
  EXPECT_EQ(open.getBossButton()->getEffect(), lamp) << "two seconds on, again";
}

TEST_F(PlayScreensTest, levelPicturesAndBossTimes) {
  EXPECT_EQ(LevelsMenu::levelDrawable(0), 272);
  EXPECT_EQ(LevelsMenu::levelDrawable(2), 270);
  EXPECT_EQ(LevelsMenu::levelDrawable(22), 297);
  EXPECT_EQ(LevelsMenu::levelDrawable(56), 317) << "a picture shared by two levels";
  EXPECT_EQ(LevelsMenu::levelDrawable(69), 274);
  // Levels run from 0 to 69; an index past the last has no picture and gives -1, which callers
  // must not take for a drawable's number.
  EXPECT_EQ(LevelsMenu::levelDrawable(70), -1);
  // Minutes run on past 59 here and there is no hours part, unlike ResultsMenu::formatTime, which
  // starts its minutes again after an hour. Parts below a hundredth are cut and not rounded, so 5
  // ms shows as zero.
  EXPECT_EQ(LevelsMenu::formatBossTime(3600000), "60:00.00");
  EXPECT_EQ(LevelsMenu::formatBossTime(5), "00:00.00");
}

TEST_F(PlayScreensTest, lockedBossPressKeepsThePanelInForFiveSecondsAfterTheLastPress) {
  LevelsMenu menu(&owner, progress);
  menu.start();
  EXPECT_TRUE(menu.getBossButton()->isLocked());
  menu.getBossButton()->onPressed();  // the locked boss pressed
  for (int i = 0; i < 40; ++i) {
    advance(16);
    menu.execute(16);
  }
  EXPECT_NEAR(menu.getPanelX(), LevelsMenu::kPanelIn, 1.0f);
  // The 40 frames above took 640 ms, so this brings the second press to exactly three seconds
  // after the first.
  advance(3000 - 640);
  menu.setBossPressed(true);  // a second press three seconds later
  // This is 7.9 seconds after the first press. A panel that kept the first press's time would have
  // begun to leave by now.
  advance(4900);
  menu.execute(16);
  EXPECT_NEAR(menu.getPanelX(), LevelsMenu::kPanelIn, 1.0f) << "4.9 s after the second press";
  advance(200);
  // The clock has passed the five seconds, at 5.1, and stands still during these frames. The panel
  // slides out all the same, since its movement goes by execute calls while its stay goes by the
  // clock.
  for (int i = 0; i < 40; ++i) menu.execute(16);
  EXPECT_NEAR(menu.getPanelX(), LevelsMenu::kPanelOut, 1.0f);
}

// ---- results ---------------------------------------------------------------------------------

class ResultsMenuTest : public PlayScreensTest {
 protected:
  /// Enters the results of level with count Vells in timeMs, then runs frames until
  /// the buttons show (or 400 frames).
  void finish(int level, int count, int64_t timeMs, ResultsMenu& menu) {
    // The level, the count and the time have to be in place before start, because start itself
    // records the attempt and sets the flags. No frame runs here: the caller steps the menu, with
    // runToButtons or a loop of its own.
    progress.setCurrentLevelIdx(level);
    progress.levelResults().counter = count;
    progress.levelResults().levelTimeMs = timeMs;
    menu.start();
  }
  int runToButtons(ResultsMenu& menu) {
    int frames = 0;
    // The limit of 700 frames, about 11 seconds, turns a tally that never ends into a failed check
    // instead of an endless loop. A result of 700 therefore means that the buttons may not have
    // come.
    while (menu.getState() != ResultsMenu::kStateButtons && frames < 700) {
      advance(16);
      menu.execute(16);
      ++frames;
    }
    return frames;
  }
};

TEST_F(ResultsMenuTest, theCountLightsOneVellAFrameWithItsMedalsAndCaption) {
  const struct {
    // The counts stand on the edges of the medals: 7 earns none, 8 the first, 45 the second and
    // 100 the third. The levels menu is stricter with its icons, which need more than 8 and more
    // than 45.
    int count;
    int medals;
    const char32_t* caption;
  } cases[] = {
      {0, 0, U""}, {7, 0, U""}, {8, 1, U"STR_GROOVY"}, {45, 2, U"STR_VERY_GOOOD"}, {100, 3, U"STR_PERFECT"}};
  for (const auto& c : cases) {
    // Each case has to be a first attempt. Without the reset, the best count and the flags left by
    // the case before would change what the results show.
    progress.resetProgressTable();
    ResultsMenu menu(&owner, progress);
    menu.load();
    finish(3, c.count, 61234, menu);
    EXPECT_FALSE(menu.getNextButton()->isVisible());
    runToButtons(menu);
    EXPECT_EQ(menu.getState(), ResultsMenu::kStateButtons) << c.count;
    EXPECT_EQ(menu.getLitCount(), c.count);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu.isMedalShown(i), i < c.medals) << c.count << " medal " << i;
    ASSERT_NE(menu.getCaption(), nullptr);
    EXPECT_EQ(*menu.getCaption(), c.caption) << c.count;
    // only a perfect level counts its time
    EXPECT_EQ(*menu.getTimeText(), c.count == 100 ? U"01:01.23" : U"") << c.count;
    EXPECT_TRUE(menu.getNextButton()->isVisible());
    EXPECT_TRUE(menu.getRetryButton()->isClickable());
    menu.release();
  }
}

TEST_F(ResultsMenuTest, aTouchSkipsTheCountToWhatTheFullCountShows) {
  ResultsMenu menu(&owner, progress);
  finish(3, 50, 20000, menu);
  advance(16);
  menu.execute(16);
  // The touch has to go through input.update before the menu's next frame can see it. That single
  // frame then takes the count from its first Vells straight to 50, along with the two medals and
  // the caption that 50 earns.
  input.touchBegan(500, 500);
  input.update(16);
  menu.execute(16);
  EXPECT_EQ(menu.getLitCount(), 50);
  EXPECT_TRUE(menu.isMedalShown(0));
  EXPECT_TRUE(menu.isMedalShown(1));
  EXPECT_FALSE(menu.isMedalShown(2));
  EXPECT_EQ(*menu.getCaption(), U"STR_VERY_GOOOD");
}

// An alert over the count holds what the results read of the input themselves: the pad's A or the
// click that answers it skips nothing; once the alert has gone and the press is let go, the next
// press skips the count.
TEST_F(ResultsMenuTest, thePressThatAnswersAnAlertOverTheCountSkipsNothing) {
  pads.injectConnected(0, true);
  struct Case {
    const char* name;
    std::function<void(bool down)> press;
  };
  // The box is looked up on each press because every case builds its own. The same lambda also
  // makes the later press, where the place no longer matters and any click skips the count.
  const auto click = [this](bool down) {
    const Vesk::AARectangle ok = Vesk::AlertBox::getInstance()->getLook().getButtonBox(0);
    const int x = static_cast<int>((ok.x0 + ok.x1) / 2.0f);
    const int y = static_cast<int>((ok.y0 + ok.y1) / 2.0f);
    if (down) {
      input.touchBegan(x, y);
    } else {
      input.touchEnded(x, y);
    }
  };
  const Case cases[] = {
      {"a pad's A", [this](bool down) { pads.injectButton(0, Vesk::PadButton::kA, down); }},
      {"a click on OK", click},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsMenu menu(&owner, progress);
    finish(3, 80, 20000, menu);
    Vesk::AlertBox box;
    // as the application runs them: the box, the screen, then the input of the next frame
    const auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        advance(16);
        box.execute(16);
        menu.execute(16);
        input.update(16);
      }
    };
    // the player came by the pad: the box shows its highlight, which the pad's A presses
    input.setLastDevice(Vesk::InputDevice::Pad);
    frames(1);
    int answer = -2;
    box.show({"Title", "Text", {}, [&](int button) { answer = button; }});
    frames(1);
    c.press(true);
    frames(2);
    c.press(false);
    frames(2);
    EXPECT_EQ(answer, 0);
    // Six frames have run by now, so a count left alone has lit only a few of its 80 Vells. If the
    // answering press had reached the results, all 80 would be lit.
    EXPECT_LT(menu.getLitCount(), 20) << "the count went on one Vell a frame";
    c.press(true);
    frames(2);
    c.press(false);
    frames(2);
    EXPECT_EQ(menu.getLitCount(), 80) << "a press of its own skips it";
  }
}

TEST_F(ResultsMenuTest, enteringRecordsTheAttemptOpensTheNextLevelAndPlaysTheCountMusic) {
  ResultsMenu menu(&owner, progress);
  menu.load();
  finish(3, 100, 50000, menu);
  // No frame has run yet: the record, the flags, the opened level and the music all come from
  // start. Leaving the screen early therefore loses none of the player's progress.
  EXPECT_EQ(progress.levelProgress(3).m_iBestVells, 100);
  EXPECT_NE(progress.levelResults().flags & PlayerData::kToothEarned, 0);
  EXPECT_NE(progress.levelResults().flags & PlayerData::kNewRecord, 0);
  EXPECT_FALSE(progress.levelProgress(4).m_bLocked);
  EXPECT_EQ(music.getIncomingId(), menu.getCountMusic());
  menu.stop();
  // the same count again: no new record, no tooth
  finish(3, 100, 50000, menu);
  // The whole flag word is compared, so this also shows that start writes the flags afresh and
  // does not add to those of the first attempt.
  EXPECT_EQ(progress.levelResults().flags, 0);
  menu.release();
}

TEST_F(ResultsMenuTest, aBossLevelShowsNoSpiralAndCountsItsTime) {
  ResultsMenu menu(&owner, progress);
  finish(9, 0, 3900, menu);
  EXPECT_EQ(menu.getState(), ResultsMenu::kStateTime);
  advance(16);
  menu.execute(16);
  // One frame of 16 ms already shows 1.30 of the 3.90 seconds, so the time climbs in steps of its
  // own and not at the clock's pace.
  EXPECT_EQ(*menu.getTimeText(), U"00:01.30");
  runToButtons(menu);
  EXPECT_EQ(*menu.getTimeText(), U"00:03.90");
  EXPECT_EQ(menu.getLitCount(), 0);
  EXPECT_NE(progress.levelResults().flags & PlayerData::kToothEarned, 0) << "a boss's first finish";
}

TEST_F(ResultsMenuTest, aPerfectFirstRunStampsItsBestThenTheToothFliesOff) {
  ResultsMenu menu(&owner, progress);
  menu.load();
  finish(3, 100, 61234, menu);
  // the tally's states in the order they come
  std::vector<int> states{menu.getState()};
  for (int frame = 0; frame < 700 && menu.getState() != ResultsMenu::kStateButtons; ++frame) {
    advance(16);
    menu.execute(16);
    // Only changes are kept, so the list gives the order of the states whatever their length in
    // frames. A state entered and left within one execute would not appear in it.
    if (menu.getState() != states.back()) states.push_back(menu.getState());
    if (menu.getState() == ResultsMenu::kStateToothFlight) {
      EXPECT_EQ(&menu.getNewBest().getStamp(), menu.getNewBest().getEffect()) << "stamped pose kept";
    }
  }
  // The change from 2 to 3 and back comes three times, once for each of the three medals that a
  // count of 100 passes on its way.
  EXPECT_EQ(states, (std::vector<int>{2, 3, 2, 3, 2, 3, 2, 1, 4, 8, 7}));
  EXPECT_FALSE(menu.getCentre().isVisible()) << "the tooth flew off";
  // 1074 lies 50 past the right edge of the 1024-wide screen, so the tooth has wholly left its
  // place in the middle. Hiding it there is undone by stop.
  EXPECT_FLOAT_EQ(menu.getCentre().getX(), 1074.0f);
  menu.stop();
  EXPECT_TRUE(menu.getCentre().isVisible()) << "back for the next showing";
  menu.release();
}

TEST_F(ResultsMenuTest, countedVellsPopAndLightTheButtonsRippleAndLampsFollow) {
  ResultsMenu menu(&owner, progress);
  // every results screen's spiral swings alike: each Vell a step on from the one before
  for (int i : {0, 1, 99}) EXPECT_NEAR(menu.getSlot(i).getPhase(), 0.3f * static_cast<float>(i + 1), 1e-4f);
  finish(3, 20, 30000, menu);
  EXPECT_EQ(menu.getNextButton()->getEffect(), &menu.getButtonLamp(1)) << "the lamps start with the screen";
  advance(16);
  menu.execute(16);
  // the first Vell lights the outermost slot, which pops from twice its size
  const DrawableVells& first = menu.getSlot(99);
  EXPECT_TRUE(first.isLit());
  EXPECT_EQ(first.getEffect(), &first.getPop());
  EXPECT_FALSE(first.getPop().isFinished());
  EXPECT_EQ(runToButtons(menu) < 700, true);
  EXPECT_EQ(menu.getLitCount(), 20);
  // five seconds after the buttons the lit Vells pulse in turn from the outside in
  for (int frame = 0; frame < 5000 / 16 + 1; ++frame) {
    advance(16);
    menu.execute(16);
  }
  EXPECT_FALSE(menu.getSlot(98).isPulsing());
  advance(16);
  menu.execute(16);
  EXPECT_TRUE(menu.getSlot(99).isPulsing());
  // 100 / 20 = 5: the next slot 37 ms later
  for (int frame = 0; frame < 3; ++frame) {
    advance(16);
    menu.execute(16);
  }
  EXPECT_TRUE(menu.getSlot(98).isPulsing());
  // the buttons' lamps come back every few seconds once they have popped
  EXPECT_TRUE(menu.getRetryButton()->getEffect() == &menu.getButtonLamp(0) ||
              menu.getRetryButton()->getEffect() == nullptr);
  // 189 frames, just over three seconds, is the longest wait. The loop stops on the very frame the
  // lamp is back, because a lamp pops off again after a while and a fixed number of frames could
  // miss it.
  for (int frame = 0; frame < 3000 / 16 + 2; ++frame) {
    advance(16);
    menu.execute(16);
    if (menu.getRetryButton()->getEffect() == &menu.getButtonLamp(0)) break;
  }
  EXPECT_EQ(menu.getRetryButton()->getEffect(), &menu.getButtonLamp(0));
  EXPECT_EQ(menu.getMenuButton()->getEffect(), &menu.getButtonLamp(2));
}

TEST_F(ResultsMenuTest, theMedalCaptionPopsInAndTheSpiralLiesOnItsCurve) {
  ResultsMenu menu(&owner, progress);
  finish(3, 8, 30000, menu);
  int frames = 0;
  // Both loops share one counter: the medal has to come within about 20 frames and be over by
  // about 60. Stopping on the frame the medal state ends catches the caption still larger than its
  // resting 1.15.
  while (menu.getState() != ResultsMenu::kStateMedal && frames++ < 20) {
    advance(16);
    menu.execute(16);
  }
  while (menu.getState() == ResultsMenu::kStateMedal && frames++ < 60) {
    advance(16);
    menu.execute(16);
  }
  ASSERT_NE(menu.getCaption(), nullptr);
  EXPECT_EQ(*menu.getCaption(), U"STR_GROOVY");
  EXPECT_GT(menu.getCaptionScale(), 1.15f) << "popping from 2.15";
  for (int frame = 0; frame < 20; ++frame) {
    advance(16);
    menu.execute(16);
  }
  EXPECT_FLOAT_EQ(menu.getCaptionScale(), 1.15f);
  // slot 0 lies 40 pixels from the spiral's centre (502, H/2 + 40), slot 99 about 244
  const struct {
    int slot;
    float radius;
  } slots[] = {{0, 40.0f}, {99, 244.0f}};
  for (const auto& c : slots) {
    float x = 0.0f;
    float y = 0.0f;
    // With a height of 768 the centre's y is 384 + 40 = 424, the value used below. The position is
    // written to x and y, and only its distance from the centre is checked, to within a pixel.
    ResultsMenu::slotPosition(c.slot, 768.0f, x, y);
    EXPECT_NEAR(std::hypot(x - 502.0f, y - 424.0f), c.radius, 1.0f) << c.slot;
  }
}

TEST(ResultsMenuRulesTest, nextLevelsAndTimeTexts) {
  // No fixture here, so the test makes its own managers. The user folder comes first so that it is
  // there before them and removed after them.
  TestSupport::UserFolder user;
  Vesk::IPFileMgr files;
  Vesk::IPPersistentMgr persistence;
  struct Case {
    int level, next, world;
    bool backToMenus, unlock;
  };
  const auto check = [](const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      // Asked anew for each row, since the answer depends on which packs are installed at that
      // moment: level 38 leads to 70 before the packs are written below and to 40 afterwards.
      const ResultsMenu::NextLevel next = ResultsMenu::computeNextLevel(c.level);
      EXPECT_EQ(next.level, c.next) << c.level;
      EXPECT_EQ(next.world, c.world) << c.level;
      EXPECT_EQ(next.backToMenus, c.backToMenus) << c.level;
      EXPECT_EQ(next.unlock, c.unlock) << c.level;
    }
  };
  // worlds 5 to 7 not installed: the way goes back to the menus in world 1
  check(
      {{0, 1, 0, false, true}, {38, 70, 0, true, false}, {59, 70, 0, true, false}, {69, 70, 0, true, false}});
  for (const char* pack : {"dlc_1.zip", "dlc_w6.zip", "dlc_w7.zip"}) {
    // A pack counts as installed when both the archive and its .OK marker are there. The archive's
    // contents are not a real zip, as the check looks no further than the files.
    std::ofstream(user.path() / "Documents" / pack) << "zip";
    std::ofstream(user.path() / "Documents" / (std::string(pack) + ".OK")) << '\1';
  }
  // 70, one past the last level, stands for no next level. Level 8 goes to 10 and steps over the
  // boss at 9, while a boss itself leads back to the menus and opens nothing.
  check({{0, 1, 0, false, true},
         {7, 8, 0, false, true},
         {8, 10, 1, false, true},
         {9, 70, 0, true, false},
         {38, 40, 4, false, true},
         {59, 70, 5, true, false},
         {68, 70, 6, true, false},
         {69, 70, 6, true, false}});
  // two digits of hundredths after a point: 60,050 ms is not read as 60.5 s
  for (const auto& [ms, text] : std::vector<std::pair<int64_t, std::string>>{{61234, "01:01.23"},
                                                                             {60050, "01:00.05"},
                                                                             {60760, "01:00.76"},
                                                                             {3661005, "01:01.00"},
                                                                             {0, "00:00.00"}}) {
    // 3,661,005 ms is 61 minutes and 1.005 seconds and shows as 01:01.00: the minutes start again
    // at 60 and the last 5 ms are cut.
    EXPECT_EQ(ResultsMenu::formatTime(ms), text) << ms;
  }
}

// ---- tooth -------------------------------------------------------------------------------------

TEST_F(PlayScreensTest, theToothScreenCountsTheWorldsTeethAndShowsNextOnceTheToothIsTaken) {
  // Level 13 belongs to world 1, whose levels are 10 to 19, so only teeth won there count towards
  // the five.
  progress.setCurrentLevelIdx(13);
  TestSupport::setBestVells(progress, 13, 100);  // the level just played is not counted
  GetToothMenu first(&owner, progress, nullptr);
  first.start();
  EXPECT_EQ(first.getTeeth(), 0);
  EXPECT_EQ(*first.getCounterText(), U"0/5");
  EXPECT_EQ(*first.getToothText(), U"STR_UNLOCKED_TOOTH_1");
  EXPECT_FALSE(first.isNextShown()) << "the first tooth of a world";
  // 64 frames are 1024 ms, which takes the screen past its one-second wait and into the taking of
  // the tooth.
  for (int i = 0; i < 64; ++i) first.execute(16);
  EXPECT_EQ(first.getState(), GetToothMenu::kStateGet) << "taken one second after entry";
  EXPECT_FALSE(first.isNextShown());
  first.execute(16);  // without the engine the take has ended at once
  EXPECT_EQ(first.getState(), GetToothMenu::kStateDone);
  EXPECT_EQ(*first.getCounterText(), U"1/5");
  EXPECT_TRUE(first.isNextShown());

  for (int level : {10, 11, 12, 14}) TestSupport::setBestVells(progress, level, 100);
  GetToothMenu fifth(&owner, progress, nullptr);
  fifth.start();
  EXPECT_EQ(fifth.getTeeth(), 4);
  // 64 frames of waiting and then one each for the three states named below, which end at once
  // without the engine's animations.
  for (int i = 0; i < 67; ++i) fifth.execute(16);
  EXPECT_EQ(fifth.getState(), GetToothMenu::kStateCelebrate) << "Get, Enjoy and Invite, then Invite_Idle";
  // 62 frames are 992 ms, just under the second that Next waits for; the single frame after them
  // makes 1008.
  for (int i = 0; i < 62; ++i) fifth.execute(16);
  EXPECT_FALSE(fifth.isNextShown()) << "Next one second after Invite_Idle starts";
  fifth.execute(16);
  EXPECT_TRUE(fifth.isNextShown());
}

// The lock icon, the boss icon and the counter are painted through fades of their own: shown by the
// count of teeth, the lock at half and the counter whole; the long celebration brings the lock to
// full and fades the counter out, and for the tenth tooth fades the boss icon in.
TEST_F(PlayScreensTest, theToothScreensIconsAndCounterFadeThroughTheirOwnFades) {
  struct Case {
    int teeth;
    bool counting;
    bool boss;
    float lockAtEnd;
    float counterAtEnd;
    float bossAtEnd;
  };
  for (const Case& c : {Case{0, true, false, 0.5f, 1.0f, 0.0f}, Case{4, true, false, 1.0f, 0.0f, 1.0f},
                        Case{6, false, false, 0.5f, 1.0f, 0.0f}, Case{9, false, true, 1.0f, 0.0f, 1.0f}}) {
    SCOPED_TRACE(c.teeth);
    progress.setCurrentLevelIdx(9);
    // Writes all nine levels each time, with 0 for those beyond the count, because progress is
    // shared by the cases. For 4 teeth, levels 0 to 3 get 100 Vells and 4 to 8 get none.
    for (int level = 0; level < 9; ++level)
      TestSupport::setBestVells(progress, level, level < c.teeth ? 100 : 0);
    GetToothMenu menu(&owner, progress, nullptr);
    menu.start();
    ASSERT_EQ(menu.getTeeth(), c.teeth);
    EXPECT_EQ(menu.getLockFade().isVisible(), c.counting);
    EXPECT_EQ(menu.getCounterFade().isVisible(), c.counting);
    EXPECT_EQ(menu.getBossFade().isVisible(), c.boss);
    EXPECT_FLOAT_EQ(menu.getLockFade().getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(menu.getCounterFade().getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(menu.getBossFade().getAlpha(), 0.0f);
    // 250 frames are four seconds, enough for the longest celebration. With 4 teeth the boss fade
    // reaches 1 as well but stays hidden, so its alpha alone does not tell whether the icon shows.
    for (int i = 0; i < 250; ++i) menu.execute(16);
    EXPECT_EQ(menu.getState(), GetToothMenu::kStateDone);
    EXPECT_FLOAT_EQ(menu.getLockFade().getAlpha(), c.lockAtEnd);
    EXPECT_FLOAT_EQ(menu.getCounterFade().getAlpha(), c.counterAtEnd);
    EXPECT_FLOAT_EQ(menu.getBossFade().getAlpha(), c.bossAtEnd);
    menu.stop();
  }
}

// ---- pause menu --------------------------------------------------------------------------------

TEST_F(PlayScreensTest, pauseMenuHandsItsButtonsToItsOwnerAndHidesThemInPortrait) {
  PauseMenuLayout layout;
  PauseMenu menu(&owner, layout);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(menu.isRunning());
  menu.setContinueVisible(true);
  menu.start();
  EXPECT_TRUE(menu.isRunning());
  EXPECT_TRUE(menu.isContinueVisible());
  for (Vesk::Button* button : {menu.getContinueButton(), menu.getRestartButton(), menu.getQuitButton()}) {
    // Called as a button would call it. The menu acts on none of the three itself but passes each
    // on, so the owner must see the same buttons in the same order.
    menu.onButtonReleased(button);
  }
  EXPECT_EQ(owner.released, (std::vector<Vesk::Button*>{menu.getContinueButton(), menu.getRestartButton(),
                                                        menu.getQuitButton()}));
  menu.setButtonsHidden(true);
  EXPECT_FALSE(menu.getQuitButton()->isVisible());
  EXPECT_FALSE(menu.getExtraButton()->isVisible());
  menu.setButtonsHidden(false);
  EXPECT_TRUE(menu.getRestartButton()->isVisible());
  menu.stop();
  EXPECT_FALSE(menu.isRunning());
}

TEST_F(PlayScreensTest, pauseMenuColumnMovesInOnceForEveryMenuOnItsLayout) {
  PauseMenuLayout layout;
  {
    PauseMenu wide(&owner, layout);
    EXPECT_FLOAT_EQ(wide.getQuitButton()->getX(), -400.0f) << "no cross-promotion manager, tier not 1";
  }
  {
    // The manager lives only as long as this block. While it exists the menu moves its column from
    // -400 to -150 and notes this in the shared layout, not in itself.
    IPCrossPromotionManager promotion(false, false, false, false, false);
    PauseMenu near(&owner, layout);
    EXPECT_FLOAT_EQ(near.getQuitButton()->getX(), -150.0f);
    EXPECT_FLOAT_EQ(near.getTitle()->getX(), 0.0f);
  }
  {
    IPCrossPromotionManager promotion(true, false, false, false, false);
    PauseMenu later(&owner, layout);
    EXPECT_FLOAT_EQ(later.getContinueButton()->getX(), -150.0f) << "stays moved in";
    // The extra button is not part of the column that moves, so it keeps its -400 even on a layout
    // that has moved in.
    EXPECT_FLOAT_EQ(later.getExtraButton()->getX(), -400.0f);
  }
  // A second layout made after the first has moved shows that the move is remembered in each
  // layout and not in a value common to every pause menu.
  PauseMenuLayout another;
  PauseMenu apart(&owner, another);
  EXPECT_FLOAT_EQ(apart.getQuitButton()->getX(), -400.0f) << "a layout of its own starts wide";
}

}  // namespace
