#pragma once
// ConfirmPopup: a modal OK / Cancel popup. It dims the screen, shows a message
// and two buttons, and keeps its parent menu inactive while it is visible.
//
// Once shown, the message and the buttons stand on the alerts' opaque plate (Vesk::Plate),
// centred on the screen: the message on top, the buttons side by side below it, each with the
// room its keys take beside it kept free (so a button does not move when the device changes).
// Under the dimming the menu and the hub go on moving: nothing of them shows through.
//
// States: 0 fading in (the dim rises 0.01 a millisecond up to 0.9), 1 shown (only
// now do the buttons work), 2 fading out, after which it stops and tells the
// listener the button that closed it. The buttons report their own releases to
// the listener directly; the listener closes the popup (close).
//
// The keys: one of the two buttons is highlighted, Cancel when the popup opens
// (Enter pressed twice by habit loses nothing); Left and Right move the highlight
// to OK and to Cancel. The release of Enter (a pad's A) presses the highlighted
// button, that of Escape (a pad's B) Cancel, each only after its press was seen
// while the popup showed: the key that opened it presses nothing. A press is a
// click's: the button's pressed and released, to the listener. While the input is
// held (a box over the popup), the keys are not the popup's. A key that comes while no
// highlight shows (opened by a click, or a click since) only brings the highlight up: it
// moves nothing and presses nothing. A press is judged by the frame before it, since the
// key itself makes the keyboard the device used last.
//
// After a key or a pad's button (the device used last) the popup draws the menus'
// keyboard highlight (Button::paintHighlight) around the highlighted button and,
// beside each button, the keys that press it (KeyHints): the key names after a key,
// the controller's A and B icons after a pad's button; nothing after a click.

#include <optional>
#include <string>

#include "framework/ui/Button.h"
#include "framework/ui/KeyHints.h"
#include "framework/ui/Menu.h"

namespace Vesk {

class Font;

class ConfirmPopup : public Menu, public ButtonListener {
 public:
  static constexpr int32_t kStateFadingIn = 0;
  static constexpr int32_t kStateShown = 1;
  static constexpr int32_t kStateFadingOut = 2;
  static constexpr float kDimPerMs = 0.01f;
  /// The highlighted button: OK or Cancel.
  static constexpr int kFocusOk = 0;
  static constexpr int kFocusCancel = 1;
  /// The highlight stands this far outside a button's touch box (the box of its text, which a
  /// highlight at the box would touch).
  static constexpr float kHighlightMarginX = 10.0f;
  static constexpr float kHighlightMarginY = 4.0f;
  /// Where the keys of a button are drawn: this far right of its touch box, clear of the
  /// highlight, the names at this size of the font.
  static constexpr float kHintGap = 30.0f;
  static constexpr float kKeyNameSize = 0.6f;
  /// The plate: this far from its edges to the message and the buttons; the message this far
  /// above the buttons, and the first button's keys this far from the second button.
  static constexpr float kPlateMargin = 36.0f;
  static constexpr float kMessageToButtons = 28.0f;
  static constexpr float kButtonGap = 60.0f;

  /// message may be null (no message); okDrawableId and cancelDrawableId may be
  /// negative, the button then showing the text of "STR_OK" or "STR_CANCEL".
  ConfirmPopup(const char32_t* message, GameElement* parentMenu, ButtonListener* listener, int fontId,
               int okDrawableId, int cancelDrawableId);
  ~ConfirmPopup() override;

  /// Stores the flag; the parent menu is active exactly while the popup is not visible.
  void setVisible(bool visible) override;
  /// Used as setState.
  void setLoopCount(int32_t state) override { m_state = state; }
  int32_t getState() const { return m_state; }
  /// Fades out; the listener hears the button when the fade ends.
  virtual void close(Button* button);

  void onButtonReleased(Button* button) override { close(button); }

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Graphic* graphic) override;

  float getDim() const { return m_dim; }
  Button* getOkButton() const { return m_okButton; }
  Button* getCancelButton() const { return m_cancelButton; }
  /// kFocusOk or kFocusCancel.
  int getFocus() const { return m_focus; }
  Button* getFocusedButton() const { return m_focus == kFocusOk ? m_okButton : m_cancelButton; }
  /// The plate of the last painted frame (logical screen pixels).
  const AARectangle& getPlate() const { return m_plate; }

 private:
  /// Moves the highlight and presses a button by the keys (the shown state only).
  void readKeys();
  /// The plate, the message's line and the buttons, on a landscape screen of that size.
  void layout(float screenWidth, float screenHeight);
  /// The highlight and the keys beside the buttons, after a key or a pad's button.
  void paintKeyHints(Graphic* graphic);
  /// The keys that press the button, right of its touch box: Enter (A) when it is highlighted,
  /// Escape (B) for Cancel.
  void paintKeysOf(Graphic* graphic, const Button& button);

  std::optional<std::u32string> m_message;
  AARectangle m_plate;
  float m_messageY = 0.0f;
  Font* m_font;
  ButtonListener* m_listener;
  GameElement* m_parentMenu;
  float m_maxDim = 0.9f;
  float m_dim = 0.0f;
  int32_t m_state = kStateFadingIn;
  Button* m_closingButton = nullptr;
  Button* m_okButton = nullptr;
  Button* m_cancelButton = nullptr;
  int m_focus = kFocusCancel;
  /// The pad button (Enter is A, Escape the back key) whose press the popup saw, or -1.
  int m_armedKey = -1;
  /// In the frame before, the device used last was one of keys: the highlight showed.
  bool m_highlightShown = false;
  KeyHints m_keyHints;
};

}  // namespace Vesk
