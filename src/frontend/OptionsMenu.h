#pragma once
// OptionsMenu: reached from the main menu. A reset button guarded by a
// confirmation popup, credits, slot selection and back. Credits and slot
// selection report straight to the owner; back and the confirmed reset reach the
// owner through the menu (a reset is passed on as the release of the reset
// button). While the popup shows, the menu's buttons are disabled.

#include <cstdint>
#include <memory>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

namespace Vesk {
class ConfirmPopup;
class TextLabel;
}  // namespace Vesk

class ButtonWithSound;

class OptionsMenu final : public Vesk::Menu, public Vesk::ButtonListener {
 public:
  explicit OptionsMenu(Vesk::ButtonListener* owner);
  ~OptionsMenu() override;

  ButtonWithSound* getResetButton() const { return m_resetButton.get(); }
  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  ButtonWithSound* getCreditsButton() const { return m_creditsButton.get(); }
  ButtonWithSound* getSlotSelectionButton() const { return m_slotSelectionButton.get(); }
  Vesk::ConfirmPopup* getConfirmPopup() const { return m_confirmPopup.get(); }

  void saveCursorFocus();
  void layoutCursorGrid();
  void setButtonsEnabled(bool enabled);

  void onButtonReleased(Vesk::Button* button) override;

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  Vesk::ButtonListener* m_owner;
  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<ButtonWithSound> m_resetButton;
  std::unique_ptr<ButtonWithSound> m_backButton;
  std::unique_ptr<ButtonWithSound> m_creditsButton;
  std::unique_ptr<ButtonWithSound> m_slotSelectionButton;
  std::unique_ptr<Vesk::ConfirmPopup> m_confirmPopup;
  int32_t m_savedCursorFocus[2] = {0, 0};
};
