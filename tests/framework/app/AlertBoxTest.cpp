// The application's alert box: it shows over a state that goes on running and drawing
// under it, keys, a pad and clicks answer it, the callback hears the button chosen, and
// nothing under it (buttons, polled input, the input listeners) gets the input, not even
// the press that closes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppFixtures.h"
#include "framework/app/AlertBox.h"
#include "framework/app/Application.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/input/ControllerListener.h"
#include "framework/input/IPInputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/input/TouchScreenListener.h"
#include "framework/ui/Button.h"
#include "platform/input/Gamepads.h"
#include "platform/input/KeyboardPad.h"
#include "support/LogCapture.h"
#include "support/NullServices.h"
#include "support/RecordingGraphic.h"

namespace {

/// The services of a frame: the real input manager updated once a frame, paint straight through.
class InputServices final : public TestSupport::NullServices {
 public:
  void initInput() override { Vesk::InputMgr::getSingleton()->init(); }
  void updateInput(int64_t stepMs) override { Vesk::InputMgr::getSingleton()->update(stepMs); }
};

// Where the plain look puts the buttons of an alert and of a prompt (their centres).
constexpr int kAlertOkX = 512;
constexpr int kButtonsY = 442;
constexpr int kPromptFirstX = 392;
constexpr int kPromptSecondX = 632;
// the state's own quad, painted first every frame
constexpr float kStateMarkX = 3.0f;

/// A screen under the box: a button where the box puts its OK, the game's touch and
/// controller listeners, and what it saw of the input while the box did not hold it.
class ScreenUnderTheBox final : public Vesk::GameState,
                                public Vesk::ButtonListener,
                                public Vesk::TouchScreenListener,
                                public Vesk::ControllerListener {
 public:
  ScreenUnderTheBox() : m_button(this, -1, -1, nullptr, true) {
    m_button.setTouchSize({200.0f, 64.0f});
    m_button.setPosition2D(static_cast<float>(kAlertOkX), static_cast<float>(kButtonsY));
    Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
    input->setTouchListener(this);
    input->setControllerListener(this);
  }
  ~ScreenUnderTheBox() override {
    Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
    input->setTouchListener(nullptr);
    input->setControllerListener(nullptr);
  }
  void start() override {
    GameState::start();
    m_button.start();
  }
  int32_t update(int64_t stepMs) override {
    ++updates;
    if (duringUpdate) std::exchange(duringUpdate, nullptr)();
    const Vesk::InputMgr& input = *Vesk::InputMgr::getSingleton();
    const bool edge = input.isGamePadButtonReleased(0, Vesk::PadButton::kA) ||
                      input.isGamePadButtonReleased(0, Vesk::PadButton::kB) ||
                      input.isGamePadButtonReleased(0, Vesk::PadButton::kBack) ||
                      (input.wasTouching() && !input.isTouching());
    if (edge && !input.isModalAlertShowing()) ++freeReleases;
    m_button.execute(stepMs);
    return -1;
  }
  void paint(Vesk::Graphic* graphic) override {
    ++paints;
    graphic->fillRect(kStateMarkX, 0.0f, 1.0f, 1.0f);
    m_button.paint(graphic);
  }

  void onButtonReleased(Vesk::Button*) override { ++buttonReleases; }
  void touchBegan(int16_t, int16_t) override { ++touchesHeard; }
  void touchMoved(int16_t, int16_t, int16_t, int16_t) override { ++touchesHeard; }
  void touchEnded(int16_t, int16_t) override { ++touchEndsHeard; }
  void onButtonHeld(int, int) override {}
  void onButtonUp(int, int) override {}
  void onButtonPressed(int, int) override { ++pressesHeard; }
  void onButtonReleased(int, int) override {}
  void onControllerConnected(const std::string&) override {}

  /// The counts back to 0.
  void forget() {
    updates = paints = freeReleases = buttonReleases = touchesHeard = touchEndsHeard = pressesHeard = 0;
  }

  int updates = 0;
  int paints = 0;
  int freeReleases = 0;
  int buttonReleases = 0;
  int touchesHeard = 0;
  int touchEndsHeard = 0;
  int pressesHeard = 0;
  /// Runs once, in the next update of the screen (after the box's execute, before the input's).
  std::function<void()> duringUpdate;

 private:
  Vesk::Button m_button;
};

class AlertBoxTest : public ::testing::Test {
 protected:
  AlertBoxTest() {
    // touches land on the 1024 x 768 screen as they are given
    device.setPixelSize(1024, 768);
    Vesk::setLogicalScreenSize(1024, 768);
    device.computeViewport(1024, 768);
    app.setServices(services);
    app.setStepClamp(16, 100);
    app.registerGameState(1, [this] {
      auto made = std::make_unique<ScreenUnderTheBox>();
      screen = made.get();
      return made;
    });
    app.setFirstStateId(1);
    app.init();
    app.setGraphic(&graphic);
    frames(3);
  }
  ~AlertBoxTest() override {
    app.closeCurrentState();
    Vesk::resetLogicalScreenSize();
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      time.nowMs += 16;
      app.tick();
    }
  }
  /// The player came to the box by keys: the device used last is the keyboard, and the box
  /// shows its highlight as it opens.
  void comeByKeys() { input.setLastDevice(Vesk::InputDevice::Keyboard); }
  /// Shows the alert (one button) or the prompt (two), recording the answers.
  void show(std::vector<std::string> buttons) {
    app.getAlertBox().show(
        {"Title", "Text", std::move(buttons), [this](int button) { answers.push_back(button); }});
  }
  void key(const char* name) {
    pads.injectKey(Platform::KeyboardPad::keyCodeOf(name), true);
    frames(2);
    pads.injectKey(Platform::KeyboardPad::keyCodeOf(name), false);
    frames(2);
  }
  void pad(int button) {
    pads.injectConnected(0, true);
    pads.injectButton(0, button, true);
    frames(2);
    pads.injectButton(0, button, false);
    frames(2);
  }
  void click(int x, int y) {
    input.touchBegan(x, y);
    frames(2);
    input.touchEnded(x, y);
    // a button under the box hears a release a frame after the box would
    frames(3);
  }
  /// The index of the state's mark and of the dimming among the last frame's quads.
  std::pair<long, long> markAndDimming() const {
    long mark = -1;
    long dim = -1;
    for (size_t i = 0; i < graphic.quads.size(); ++i) {
      const TestSupport::QuadCall& q = graphic.quads[i];
      if (q.x == kStateMarkX && q.w == 1.0f) mark = static_cast<long>(i);
      if (q.w == 1024.0f && q.h == 768.0f) dim = static_cast<long>(i);
    }
    return {mark, dim};
  }

  Platform::DeviceInfo info;
  Vesk::IPDeviceMgr device{info};
  Platform::Gamepads pads{Platform::Gamepads::Source::VirtualOnly};
  Vesk::IPInputMgr input{pads};
  FakeTimeMgr time;
  FakeTextMgr text;
  InputServices services;
  TestSupport::RecordingGraphic graphic;
  Vesk::Application app;
  ScreenUnderTheBox* screen = nullptr;
  std::vector<int> answers;
};

TEST_F(AlertBoxTest, theStateGoesOnRunningAndDrawingUnderTheAlertWhichIsDrawnOverIt) {
  ASSERT_NE(screen, nullptr);
  TestSupport::LogCapture log;
  show({});
  EXPECT_TRUE(log.contains("ALERT: Title: Text"));
  const int updates = screen->updates;
  const int paints = screen->paints;
  graphic.clearRecords();
  frames(1);
  const auto [mark, dim] = markAndDimming();
  ASSERT_GE(mark, 0);
  EXPECT_GT(dim, mark) << "the screen dims over what the state drew, in the same frame";
  EXPECT_EQ(graphic.quads[static_cast<size_t>(dim)].alpha, Vesk::AlertBox::kDimming);
  frames(59);
  EXPECT_EQ(screen->updates, updates + 60);
  EXPECT_EQ(screen->paints, paints + 60);
  EXPECT_TRUE(app.getAlertBox().isShowing()) << "a second goes by: nothing answers by itself";
  EXPECT_EQ(app.getAlertBox().getButtonCount(), 1) << "an alert without buttons has its OK";
  EXPECT_TRUE(input.isModalAlertShowing());
  EXPECT_TRUE(answers.empty());
}

// Enter, Space and A choose the highlighted button, which is the last until Left or Right
// moves it (it stops at either end), Escape and B the last; a click the button clicked. The
// screen under the box hears none of it, and once the box went (and the input has been quiet
// a frame) its button answers a click again.
TEST_F(AlertBoxTest, keysAPadAndClicksAnswerAndNothingUnderTheBoxGetsTheInput) {
  struct Case {
    const char* name;
    int buttonCount;
    std::function<void()> answer;
    int expected;
  };
  const Case cases[] = {
      {"alert, Enter", 1, [this] { key("return"); }, 0},
      {"alert, Space", 1, [this] { key("space"); }, 0},
      {"alert, Escape", 1, [this] { key("escape"); }, 0},
      {"alert, pad A", 1, [this] { pad(Vesk::PadButton::kA); }, 0},
      {"alert, pad B", 1, [this] { pad(Vesk::PadButton::kB); }, 0},
      {"alert, click on OK", 1, [this] { click(kAlertOkX, kButtonsY); }, 0},
      {"prompt, Enter on the last, highlighted as it opens", 2, [this] { key("return"); }, 1},
      {"prompt, Left, Enter", 2,
       [this] {
         key("left");
         key("return");
       },
       0},
      {"prompt, Left, Left, Right, Space", 2,
       [this] {
         key("left");
         key("left");
         key("right");
         key("space");
       },
       1},
      {"prompt, Right past the last, Enter", 2,
       [this] {
         key("right");
         key("return");
       },
       1},
      {"prompt, Left, Escape", 2,
       [this] {
         key("left");
         key("escape");
       },
       1},
      {"prompt, pad A", 2, [this] { pad(Vesk::PadButton::kA); }, 1},
      {"prompt, pad Left, A", 2,
       [this] {
         pad(Vesk::PadButton::kLeft);
         pad(Vesk::PadButton::kA);
       },
       0},
      {"prompt, pad B", 2, [this] { pad(Vesk::PadButton::kB); }, 1},
      {"prompt, click on the first", 2, [this] { click(kPromptFirstX, kButtonsY); }, 0},
      {"prompt, click on the second", 2, [this] { click(kPromptSecondX, kButtonsY); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    screen->forget();
    comeByKeys();
    show(c.buttonCount == 1 ? std::vector<std::string>{"OK"} : std::vector<std::string>{"Yes", "No"});
    frames(2);
    c.answer();
    EXPECT_EQ(answers, std::vector<int>{c.expected});
    EXPECT_FALSE(app.getAlertBox().isShowing());
    frames(2);
    EXPECT_FALSE(input.isModalAlertShowing());
    EXPECT_EQ(screen->buttonReleases, 0) << "the click on the box fell through to the button under it";
    EXPECT_EQ(screen->freeReleases, 0) << "the state saw the release that closed the box";
    EXPECT_EQ(screen->touchesHeard, 0);
    EXPECT_EQ(screen->touchEndsHeard, 0) << "the listener heard the end of a touch it never heard begin";
    EXPECT_EQ(screen->pressesHeard, 0);
    click(kAlertOkX, kButtonsY);
    EXPECT_EQ(screen->buttonReleases, 1) << "the screen answers again";
    EXPECT_EQ(screen->touchesHeard, 1);
    pads.injectConnected(0, false);
    frames(2);
  }
}

// A key or pad button that comes while the box shows no highlight (it opened after a click, or a
// click came since) only brings the highlight up: it moves nothing and answers nothing, until it
// is let go. The next press acts.
TEST_F(AlertBoxTest, aKeyThatComesWhileNoHighlightShowsOnlyBringsItUp) {
  struct Case {
    const char* name;
    int buttonCount;
    std::function<void()> first;
    std::function<void()> then;
    int expected;
  };
  const Case cases[] = {
      {"alert, Enter", 1, [this] { key("return"); }, [this] { key("return"); }, 0},
      {"alert, Escape", 1, [this] { key("escape"); }, [this] { key("escape"); }, 0},
      {"prompt, Left moves nothing", 2, [this] { key("left"); },
       [this] {
         key("left");
         key("return");
       },
       0},
      {"prompt, Enter", 2, [this] { key("return"); }, [this] { key("return"); }, 1},
      {"prompt, pad A", 2, [this] { pad(Vesk::PadButton::kA); }, [this] { pad(Vesk::PadButton::kA); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    // the player clicked last
    click(100, 100);
    ASSERT_EQ(input.getLastDevice(), Vesk::InputDevice::Touch);
    show(c.buttonCount == 1 ? std::vector<std::string>{"OK"} : std::vector<std::string>{"Yes", "No"});
    frames(2);
    c.first();
    EXPECT_TRUE(answers.empty()) << "a key answered a box that showed no highlight";
    ASSERT_TRUE(app.getAlertBox().isShowing());
    EXPECT_EQ(app.getAlertBox().getFocusedButton(), c.buttonCount - 1) << "the key moved the highlight";
    EXPECT_TRUE(input.isKeyDeviceLast()) << "the highlight shows now";
    c.then();
    EXPECT_EQ(answers, std::vector<int>{c.expected});
    EXPECT_FALSE(app.getAlertBox().isShowing());
    pads.injectConnected(0, false);
    frames(2);
  }
}

// A touch that does not begin on a button presses none; one that slides off its button and is
// lifted elsewhere answers nothing; a key held from before the alert does not answer it.
TEST_F(AlertBoxTest, onlyAPressBegunOnTheBoxAndEndedOnItsButtonAnswers) {
  pads.injectKey(Platform::KeyboardPad::keyCodeOf("return"), true);
  frames(2);
  show({"Yes", "No"});
  frames(2);
  pads.injectKey(Platform::KeyboardPad::keyCodeOf("return"), false);
  frames(2);
  EXPECT_TRUE(answers.empty()) << "the press came before the alert";
  click(100, 100);
  EXPECT_TRUE(answers.empty());
  input.touchBegan(kPromptFirstX, kButtonsY);
  frames(2);
  EXPECT_EQ(app.getAlertBox().getPressedButton(), 0);
  input.touchMoved(kPromptFirstX, kButtonsY, 100, 100);
  frames(2);
  EXPECT_EQ(app.getAlertBox().getPressedButton(), -1);
  input.touchEnded(100, 100);
  frames(2);
  EXPECT_TRUE(answers.empty()) << "lifted off the button";
  // a touch that began beside the buttons and slides onto one presses nothing
  input.touchBegan(100, 100);
  frames(2);
  input.touchMoved(100, 100, kPromptSecondX, kButtonsY);
  frames(2);
  input.touchEnded(kPromptSecondX, kButtonsY);
  frames(2);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(app.getAlertBox().isShowing());
}

// Alerts shown while one is up wait their turn; the callback may show the next one; closing
// the application's state answers every alert left with -1 and lets the input go.
TEST_F(AlertBoxTest, alertsWaitTheirTurnAndClosingAnswersThoseLeftWithNone) {
  Vesk::AlertBox& box = app.getAlertBox();
  comeByKeys();
  box.show({"First", "", {}, [&](int button) {
              answers.push_back(button);
              box.show({"From the answer", "", {}, [&](int b) { answers.push_back(10 + b); }});
            }});
  show({"Yes", "No"});
  EXPECT_EQ(box.getShown()->title, "First");
  EXPECT_EQ(box.getWaitingCount(), 1u);
  key("return");
  ASSERT_TRUE(box.isShowing());
  EXPECT_EQ(box.getShown()->title, "Title") << "the one that waited first";
  EXPECT_EQ(box.getWaitingCount(), 1u);
  key("escape");
  ASSERT_TRUE(box.isShowing());
  EXPECT_EQ(box.getShown()->title, "From the answer");
  app.closeCurrentState();
  EXPECT_EQ(answers, (std::vector<int>{0, 1, 9}));
  EXPECT_FALSE(box.isShowing());
  EXPECT_FALSE(input.isModalAlertShowing());
}

// However the box goes, the key or the click down on it stays the box's until it is let go: closed
// with closeAll under a held Enter, a held Escape or a finger on its OK (where a button of the
// screen lies), the screen hears neither the release nor the click.
TEST_F(AlertBoxTest, theKeyOrClickDownWhenTheBoxClosesStaysHeldUntilLetGo) {
  struct Case {
    const char* name;
    std::function<void(bool down)> press;
  };
  const auto key = [this](const char* name) {
    return [this, name](bool down) { pads.injectKey(Platform::KeyboardPad::keyCodeOf(name), down); };
  };
  const Case cases[] = {
      {"Enter", key("return")},
      {"Escape", key("escape")},
      {"a click on OK",
       [this](bool down) {
         if (down) {
           input.touchBegan(kAlertOkX, kButtonsY);
         } else {
           input.touchEnded(kAlertOkX, kButtonsY);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    screen->forget();
    show({});
    frames(2);
    c.press(true);
    frames(30);
    app.getAlertBox().closeAll();
    EXPECT_EQ(answers, std::vector<int>{-1});
    frames(30);
    EXPECT_TRUE(input.isModalAlertShowing()) << "the press is still the box's";
    c.press(false);
    frames(3);
    EXPECT_FALSE(input.isModalAlertShowing());
    EXPECT_EQ(screen->freeReleases, 0) << "the state saw the release";
    EXPECT_EQ(screen->buttonReleases, 0) << "the click fell through to the button under the box";
    click(kAlertOkX, kButtonsY);
    EXPECT_EQ(screen->buttonReleases, 1) << "the screen answers again";
  }
}

// A click begun on the box in the frame a key answers it, before or after the box's execute in
// that frame (it comes between frames, or while the screen under the box runs), is held until it is
// let go: its release presses nothing under the box, and the game's listener hears none of it.
TEST_F(AlertBoxTest, aClickBegunInTheFrameAKeyAnswersTheBoxIsHeldUntilLetGo) {
  struct Case {
    const char* name;
    bool whileTheScreenRuns;
  };
  const Case cases[] = {
      {"before the box's execute", false},
      {"after the box's execute, before the input's update", true},
  };
  const int32_t enter = Platform::KeyboardPad::keyCodeOf("return");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    screen->forget();
    comeByKeys();
    show({});
    frames(2);
    pads.injectKey(enter, true);
    frames(2);
    pads.injectKey(enter, false);
    // the frame whose input update reads the release: the box answers in the next one
    frames(1);
    ASSERT_TRUE(app.getAlertBox().isShowing());
    const auto begin = [this] { input.touchBegan(kAlertOkX, kButtonsY); };
    if (c.whileTheScreenRuns) {
      screen->duringUpdate = begin;
    } else {
      begin();
    }
    frames(1);
    ASSERT_EQ(answers, std::vector<int>{0}) << "Enter answered in that frame";
    frames(20);
    EXPECT_TRUE(input.isModalAlertShowing()) << "the click is still the box's";
    input.touchEnded(kAlertOkX, kButtonsY);
    frames(3);
    EXPECT_FALSE(input.isModalAlertShowing());
    EXPECT_EQ(screen->buttonReleases, 0) << "the click on the box pressed the button under it";
    EXPECT_EQ(screen->freeReleases, 0);
    EXPECT_EQ(screen->touchesHeard, 0) << "the game heard the click begun on the box";
    EXPECT_EQ(screen->touchEndsHeard, 0);
    click(kAlertOkX, kButtonsY);
    EXPECT_EQ(screen->buttonReleases, 1) << "the screen answers again";
  }
}

// An alert shown by the answer of one that closeAll closes is answered -1 too: none stays on a
// screen nothing runs any more, and the box lets go of the input.
TEST_F(AlertBoxTest, closingAnswersTheAlertsTheAnswersShow) {
  Vesk::AlertBox& box = app.getAlertBox();
  box.show({"First", "", {}, [&](int button) {
              answers.push_back(button);
              box.show({"From the answer", "", {}, [&](int b) { answers.push_back(10 + b); }});
            }});
  frames(2);
  box.closeAll();
  EXPECT_EQ(answers, (std::vector<int>{-1, 9}));
  EXPECT_FALSE(box.isShowing());
  EXPECT_EQ(box.getWaitingCount(), 0u);
  EXPECT_FALSE(input.isModalAlertShowing());
  // an answer that always asks again is cut short
  TestSupport::LogCapture log;
  std::function<void(int)> again = [&](int) { box.show({"Again", "", {}, again}); };
  box.show({"Again", "", {}, again});
  box.closeAll();
  EXPECT_FALSE(box.isShowing());
  EXPECT_EQ(box.getWaitingCount(), 0u);
  EXPECT_TRUE(log.contains("ALERT: closing: not answered: Again: "));
  EXPECT_FALSE(input.isModalAlertShowing());
}

// Without an application an alert cannot be seen: it goes to the log and is answered -1 at once.
TEST(AlertBoxWithoutApplicationTest, anAlertIsLoggedAndAnsweredNone) {
  ASSERT_EQ(Vesk::AlertBox::getInstance(), nullptr);
  TestSupport::LogCapture log;
  int answer = 5;
  Vesk::AlertBox::present({"Title", "Text", {"OK"}, [&](int button) { answer = button; }});
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(log.contains("ALERT: Title: Text"));
}

}  // namespace
