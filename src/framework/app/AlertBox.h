#pragma once
// AlertBox: the game's own modal alert, drawn inside its window over everything the
// frame drew, while the frame loop goes on drawing and updating the screens under it.
// An alert has a title, a text and one button ("OK") or two (a prompt); the one who
// showed it hears the button chosen through its callback, on the main thread.
//
// The frame loop (Application) runs the box: execute before the state, so that the
// input that answers it is held from the state in that same frame, and paint after the
// state, over a dimming of the whole screen. What the box looks like is its look's
// (AlertBoxLook, which the front end fills with the menus' plate, pictures and fonts);
// without one a plain look of coloured quads stands in.
//
// The keys: one button is highlighted, the last (the prompt's No, the alert's OK) when the
// alert opens, as the Reset prompt starts on Cancel: a key pressed again by habit answers no.
// Left and Right move the highlight. The look draws it after a key or a pad's button (the
// device used last), with the keys that press each button beside it. A key or pad button that
// comes while no highlight shows (after a click) only brings it up: it moves nothing and
// answers nothing, so no key presses a button the player does not see highlighted. A press is
// judged by the frame before it, since the key itself makes the keyboard the device used last.
//
// Answers: a release of Enter, Space or a pad's A (its press seen while the box
// showed) chooses the highlighted button; of Escape or B the last (of an alert: its OK);
// a click (a touch down and up on the same button) that button. While an alert shows
// the box holds the input (InputMgr::getHold, under kHoldName): nothing under the box
// gets it, and the key or touch that closes it, however the box went (answered or
// closed with closeAll), stays held until it is let go: it does not fall through to the
// screen below. So does a touch or press begun in the frame the box goes, before or after its
// answer (InputHold).
//
// Alerts shown while one is on screen wait in order. Main thread only.
//
// Depends on: the input manager, the logical-screen globals and the renderer.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/AARectangle.h"
#include "framework/graphics/Painter.h"

namespace Vesk {

class Graphic;
class InputMgr;

/// One alert: what it says (UTF-8), its buttons and who hears the answer.
struct Alert {
  std::string title;
  std::string text;
  /// Their labels, first to last; none: one "OK".
  std::vector<std::string> buttons;
  /// The index of the button chosen, or -1 when the alert went unanswered; may be empty.
  std::function<void(int button)> answered;
};

/// What draws the box and where its buttons are: the front end gives the box the menus' look.
class AlertBoxLook {
 public:
  virtual ~AlertBoxLook() = default;
  /// The alert comes on screen, on a landscape logical screen of that size: lays it out and
  /// takes what it draws.
  virtual void open(const Alert& alert, float screenWidth, float screenHeight) = 0;
  /// The alert went: gives back what open took.
  virtual void close() = 0;
  /// The touch box of the button at index (of the open alert), in logical screen pixels.
  virtual AARectangle getButtonBox(int index) const = 0;
  /// Once a frame while the alert shows.
  virtual void execute(int64_t stepMs) {}
  /// The box over the dimmed screen, in logical screen pixels (the identity transform);
  /// pressedButton: the button a touch holds down, or -1; focusedButton: the highlighted one,
  /// which Enter presses.
  virtual void paint(Graphic* graphic, int pressedButton, int focusedButton) = 0;
};

class AlertBox final : public Painter {
 public:
  /// How much the screen under an alert darkens (the opacity of black).
  static constexpr float kDimming = 0.55f;
  /// The name the box holds the input under while an alert shows.
  static constexpr const char* kHoldName = "alert box";
  /// closeAll answers the alerts shown from the answers of those it closed, this many times over
  /// at most; those shown after that go unheard (logged).
  static constexpr int kClosingRounds = 8;

  /// Becomes the process-wide box (the application owns one).
  AlertBox();
  /// Clears the process-wide box when it is this one; a shown alert goes unanswered.
  ~AlertBox() override;
  AlertBox(const AlertBox&) = delete;
  AlertBox& operator=(const AlertBox&) = delete;

  /// The box of the running application, or null.
  static AlertBox* getInstance() { return s_instance; }
  /// The alert on the running application's box. With none (a tool, a test of a service
  /// alone) the alert is logged and answered -1 at once.
  static void present(Alert alert);

  /// Logs the alert ("ALERT: title: text") and shows it, or queues it behind the one
  /// shown; the input is held from now on. While closeAll runs it waits to be answered -1.
  void show(Alert alert);
  bool isShowing() const { return m_shown.has_value(); }
  /// The alert on screen, or null.
  const Alert* getShown() const { return m_shown ? &*m_shown : nullptr; }
  /// How many alerts wait behind the one shown.
  size_t getWaitingCount() const { return m_waiting.size(); }
  /// The button a touch holds down, or -1.
  int getPressedButton() const { return m_touchOn ? m_touchedButton : -1; }
  /// The number of buttons of the alert shown (0 without one).
  int getButtonCount() const;
  /// The highlighted button of the alert shown, which Enter presses (-1 without one).
  int getFocusedButton() const { return m_shown ? m_focusedButton : -1; }

  /// The look that draws the box (not owned; it outlives the box or is taken back
  /// first); null: the plain look.
  void setLook(AlertBoxLook* look);
  AlertBoxLook& getLook();

  /// Once a frame, before the state: reads the input and answers; opens the next alert.
  void execute(int64_t stepMs);
  /// Dims the logical screen and draws the shown alert through its look (nothing without one).
  void paint(Graphic* graphic) override;
  /// The alert on screen is answered with the button (-1: none chosen): it goes, then its
  /// callback runs; the next waiting alert opens.
  void answer(int button);
  /// Every alert goes unanswered (-1), those their callbacks show too, the look gives back
  /// what it took and the box holds the input no longer (the key or touch down stays held
  /// until let go): the owner calls it before the pictures and fonts go.
  void closeAll();

 private:
  void openNext();
  void readInput(const InputMgr& input);
  /// The box holds the input while an alert shows or waits.
  void updateHold();

  static inline AlertBox* s_instance = nullptr;

  AlertBoxLook* m_look = nullptr;
  std::optional<Alert> m_shown;
  std::deque<Alert> m_waiting;
  /// The pad button whose press was seen while the alert showed, or -1.
  int m_armedPadButton = -1;
  /// In the frame before, the device used last was one of keys: the highlight showed.
  bool m_highlightShown = false;
  int m_focusedButton = 0;
  /// The button the current touch began on, or -1; whether the touch is still on it.
  int m_touchedButton = -1;
  bool m_touchOn = false;
  /// closeAll runs: a new alert waits, not opened, for its -1.
  bool m_closing = false;
};

}  // namespace Vesk
