#pragma once
// ConfirmPopup: a modal OK / Cancel popup. It dims the screen, shows a message
// and two buttons, and keeps its parent menu inactive while it is visible.
//
// States: 0 fading in (the dim rises 0.01 a millisecond up to 0.9), 1 shown (only
// now do the buttons work), 2 fading out, after which it stops and tells the
// listener the button that closed it. The buttons report their own releases to
// the listener directly; the listener closes the popup (close).

#include <optional>
#include <string>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

namespace Vesk {

class Font;

class ConfirmPopup : public Menu, public ButtonListener {
 public:
  static constexpr int32_t kStateFadingIn = 0;
  static constexpr int32_t kStateShown = 1;
  static constexpr int32_t kStateFadingOut = 2;
  static constexpr float kDimPerMs = 0.01f;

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

 private:
  std::optional<std::u32string> m_message;
  int32_t m_centerX = 0;
  int32_t m_centerY = 0;
  Font* m_font;
  ButtonListener* m_listener;
  GameElement* m_parentMenu;
  float m_maxDim = 0.9f;
  float m_dim = 0.0f;
  int32_t m_state = kStateFadingIn;
  Button* m_closingButton = nullptr;
  int32_t m_screenLong = 0;
  int32_t m_screenShort = 0;
  Button* m_okButton = nullptr;
  Button* m_cancelButton = nullptr;
};

}  // namespace Vesk
