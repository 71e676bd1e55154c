// Buttons driven by scripted touches and pad buttons, painted on a recording graphic.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "framework/ui/Button.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DampedShakeFX.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/FixedFX.h"
#include "framework/ui/TextView.h"
#include "framework/ui/TransitionSlider.h"

using namespace Vesk;
using UiTest::Pad;

namespace {

// A 100 x 40 button (drawable 1) at (300, 200) inside a parent moved by (100, 50):
// on screen it covers (350, 230) - (450, 270).
class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() : button(&log, 1, 0, U"PLAY", true), rest(100, 0.0f) {
    log.names[&button] = "play";
    button.setPosition2D(300, 200);
    button.load();
    button.start();
    Button::setMenuTransition(&rest);
  }
  ~ButtonTest() override { button.release(); }

  /// One frame: paint (the hit test) under the parent's transform, then execute.
  void frame() {
    graphic.clearRecords();
    graphic.pushState();
    graphic.translate(100, 50, 0);
    button.paint(&graphic);
    graphic.popState();
    button.execute(16);
    world.input.nextFrame();
  }

  UiTest::UiWorld world;
  UiTest::ButtonLog log;
  UiTest::RecordingGraphic graphic;
  Button button;
  TransitionSlider rest;
};

}  // namespace

TEST_F(ButtonTest, pressesOnTouchReleasesOnLiftAndCancelsWhenTheFingerSlidesOff) {
  struct Step {
    const char* name;
    int x, y;
    bool touching;
    std::vector<std::string> events;
  };
  // The parent's translation counts: (320, 210) is outside on screen though inside the button's own box.
  const Step steps[] = {
      {"touch outside", 320, 210, true, {}},
      {"slide on", 400, 250, true, {"pressed play"}},
      {"hold", 410, 250, true, {}},
      {"slide off", 500, 250, true, {"cancelled play"}},
      {"slide back", 420, 250, true, {"pressed play"}},
      {"lift inside", 420, 250, false, {"released play"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    log.events.clear();
    if (s.touching)
      world.input.touch(s.x, s.y);
    else
      world.input.lift();
    frame();
    EXPECT_EQ(log.events, s.events);
  }
  EXPECT_FALSE(button.isPressed());
}

TEST_F(ButtonTest, pressedLookIsTheSharedFourFifthsScaleUntilReleased) {
  world.input.touch(400, 250);
  frame();
  EXPECT_EQ(button.getEffect(), &FixedScaleFX::getDefaultPressedEffect());
  frame();
  EXPECT_EQ(graphic.only("scale 0.8 0.8").size(), 1u);
  world.input.lift();
  frame();
  EXPECT_EQ(button.getEffect(), nullptr);
}

TEST_F(ButtonTest, refusingSlideInIgnoresATouchThatBeganOutside) {
  button.setAcceptsSlideIn(false);
  world.input.touch(500, 250);
  frame();
  world.input.touch(400, 250);
  frame();
  EXPECT_TRUE(log.events.empty());
  world.input.lift();
  frame();
  world.input.touch(400, 250);
  frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"pressed play"}));
}

TEST_F(ButtonTest, controllerButtonPressesAndReleasesInOneFrameOnlyWhileTheMenuIsIdleAndInputFree) {
  button.setControllerHint(Pad::kX, 60, 0);
  struct Case {
    const char* name;
    bool sliding;
    bool blocked;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"idle", false, false, {"pressed play", "released play"}},
      {"menu sliding", true, false, {}},
      {"input blocked", false, true, {}},
  };
  std::vector<std::string> journal;
  UiTest::Probe other("other", journal);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.events.clear();
    rest.startTo(c.sliding ? &other : nullptr);
    if (c.blocked) {
      world.input.getHold().hold("a box");
    } else {
      world.input.getHold().letGo("a box");
    }
    world.input.holdPad(Pad::kX);
    frame();
    world.input.releasePad(Pad::kX);
    frame();
    EXPECT_EQ(log.events, c.events);
  }
  rest.startTo(nullptr);
}

TEST_F(ButtonTest, cursorHoverLetsTheAButtonActOnTheButtonUnderIt) {
  Cursor cursor(240, 241);
  cursor.registerWith(world.input);
  cursor.setMode(Cursor::kModeGrid);
  cursor.setPosition2D(360, 240);
  frame();
  EXPECT_TRUE(button.isHovered());
  world.input.holdPad(Pad::kA);
  frame();
  world.input.releasePad(Pad::kA);
  frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"pressed play", "released play"}));
  cursor.setPosition2D(10, 10);
  frame();
  EXPECT_FALSE(button.isHovered());
  world.input.setCursor(nullptr);
}

// A key or pad button that comes while the cursor's mark is not on screen (no controller yet: the
// keyboard's first key plugs it in with that key; or the screen covered) only brings the mark up:
// however long it is held, A presses nothing under the cursor, the button's own pad button nothing,
// and Right moves the cursor nowhere. The same key pressed again, the mark on screen, acts.
TEST_F(ButtonTest, aKeyThatComesWhileTheCursorIsNotOnScreenOnlyBringsItUp) {
  struct Case {
    const char* name;
    bool covered;  // else: no controller until the press
    int key;
    std::vector<std::string> acted;  // the button's events when pressed again
    int column;                      // the cursor's column then
  };
  const Case cases[] = {
      {"A, its press plugging the controller in", false, Pad::kA, {"pressed play", "released play"}, 0},
      {"A, the screen covered", true, Pad::kA, {"pressed play", "released play"}, 0},
      {"the button's own B", false, Pad::kB, {"pressed play", "released play"}, 0},
      {"Right", false, Pad::kRight, {}, 1},
  };
  Cursor cursor(240, 241);
  cursor.registerWith(world.input);
  button.setControllerHint(Pad::kB, 60, 20);
  // as the game runs them: the cursor, then the views (painted, then executed)
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      cursor.execute(16);
      frame();
    }
  };
  const auto press = [&](int key) {
    world.input.holdPad(key);
    frames(20);
    world.input.releasePad(key);
    frames(3);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.events.clear();
    world.input.connect(c.covered);
    cursor.setCovered(c.covered);
    // the button's centre on screen, and a point to its right
    cursor.setMode(Cursor::kModeGrid);
    cursor.setGridPoint(0, 0, 400, 250);
    cursor.setGridPoint(1, 0, 600, 250);
    frames(3);
    ASSERT_FALSE(cursor.isMarkShown(world.input));
    world.input.connect(true);
    cursor.setCovered(false);
    press(c.key);
    EXPECT_TRUE(cursor.isMarkShown(world.input)) << "the key brought the mark up";
    EXPECT_TRUE(button.isHovered());
    EXPECT_TRUE(log.events.empty()) << "the key pressed what the player could not see";
    EXPECT_EQ(cursor.getColumn(), 0) << "the key moved a cursor the player could not see";
    press(c.key);
    EXPECT_EQ(log.events, c.acted);
    EXPECT_EQ(cursor.getColumn(), c.column);
  }
  world.input.setCursor(nullptr);
}

TEST_F(ButtonTest, idleEffectThatNeverEndsKeepsTheButtonFromReacting) {
  FixedFX idle;
  button.setIdleEffect(&idle);
  button.restart();
  button.start();
  world.input.touch(400, 250);
  frame();
  frame();
  EXPECT_EQ(button.getState(), Button::kStateIdleEffect);
  EXPECT_TRUE(log.events.empty());
  button.setIdleEffect(nullptr);
  button.setEffect(nullptr);
}

TEST_F(ButtonTest, notClickableWhilePressedDropsThePressWithoutCancelling) {
  world.input.touch(400, 250);
  frame();
  button.setClickable(false);
  EXPECT_EQ(button.getEffect(), nullptr);
  frame();
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(log.events, (std::vector<std::string>{"pressed play"}));
}

TEST_F(ButtonTest, controllerHintMakesOneIconShownOnlyWithAController) {
  button.setControllerHint(7, 0, 0);
  EXPECT_EQ(button.getHintIcon(), nullptr);
  button.setControllerHint(Pad::kB, 60, 20);
  DrawableLabel* icon = button.getHintIcon();
  ASSERT_NE(icon, nullptr);
  button.setControllerHint(Pad::kA, 0, 0);
  EXPECT_EQ(button.getHintIcon(), icon);
  EXPECT_EQ(button.getControllerButton(), Pad::kA);
  EXPECT_FLOAT_EQ(icon->getX(), 60);
  frame();
  EXPECT_FALSE(icon->isVisible());
  world.input.connect(true);
  frame();
  EXPECT_TRUE(icon->isVisible());
}

TEST_F(ButtonTest, exitEffectKeepsTheButtonPaintedUntilItEnds) {
  DampedShakeFX exit(1, 40, 10);
  button.setExitEffect(&exit);
  button.stop();
  EXPECT_TRUE(button.isStopped());
  EXPECT_TRUE(button.isVisible());
  frame();
  frame();
  EXPECT_TRUE(button.isVisible());
  frame();
  frame();
  EXPECT_FALSE(button.isVisible());
  EXPECT_FALSE(button.isActive());
}

TEST(ButtonListTest, anUnmanagedListOwnsItsButtonsAndAManagedOneOnlyCounts) {
  UiTest::UiWorld world;
  struct Tracked final : Button {
    Tracked(int& deaths) : Button(nullptr, -1, -1, nullptr, true), m_deaths(deaths) {}
    ~Tracked() override { ++m_deaths; }
    int& m_deaths;
  };
  int deaths = 0;
  {
    GameElementAggregateOf<Button> owning(false);
    owning.add(new Tracked(deaths));
    owning.add(new Tracked(deaths));
  }
  EXPECT_EQ(deaths, 2);
  Tracked kept(deaths);
  {
    GameElementAggregateOf<Button> counting(true);
    counting.add(&kept);
  }
  EXPECT_EQ(deaths, 2);
}
