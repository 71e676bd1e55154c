#pragma once
// OptionsMenu: reached from the main menu. Two volume sliders (music and
// sound effects, kept in the two-byte file "TQvolume", written when back is
// released), a reset button guarded by a confirmation popup, credits, slot
// selection and back. Credits and slot
// selection report straight to the owner; back and the confirmed reset reach the
// owner through the menu (a reset is passed on as the release of the reset
// button). While the popup shows, the menu's buttons are disabled.

#include <cstdint>
#include <memory>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"
#include "frontend/menus/ButtonSlider.h"

namespace Vesk {
class ConfirmPopup;
class TextLabel;
}  // namespace Vesk

class ButtonWithSound;

class OptionsMenu final : public Vesk::Menu, public Vesk::ButtonListener, public ButtonSliderListener {
 public:
  static constexpr const char* kVolumeFile = "TQvolume";

  explicit OptionsMenu(Vesk::ButtonListener* owner);
  ~OptionsMenu() override;

  ButtonWithSound* getResetButton() const { return m_resetButton.get(); }
  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  ButtonWithSound* getCreditsButton() const { return m_creditsButton.get(); }
  ButtonWithSound* getSlotSelectionButton() const { return m_slotSelectionButton.get(); }
  Vesk::ConfirmPopup* getConfirmPopup() const { return m_confirmPopup.get(); }
  ButtonSlider* getMusicSlider() const { return m_musicSlider.get(); }
  ButtonSlider* getSoundSlider() const { return m_sfxSlider.get(); }

  /// Both sliders from the file (each byte clamped by its slider); without the file
  /// both stay at 99 and the first launch is logged.
  void loadVolumes();
  /// Both slider values as the file's two bytes.
  void saveVolumes();
  /// The audio manager's music or effects volume := value / 100; an effects change while no touch is down
  /// but one was the frame before also plays the test sound.
  void valueChanged(ButtonSlider* slider) override;
  /// Letting go of the effects slider plays the test sound; the music slider's release does nothing.
  void released(ButtonSlider* slider) override;
  /// The test sound of the effects volume, through the sound component of the scene's first Vell music
  /// manager (nothing without one).
  static void playTestSound();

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
  std::unique_ptr<ButtonSlider> m_musicSlider;
  std::unique_ptr<ButtonSlider> m_sfxSlider;
  std::unique_ptr<ButtonWithSound> m_creditsButton;
  std::unique_ptr<ButtonWithSound> m_slotSelectionButton;
  std::unique_ptr<Vesk::ConfirmPopup> m_confirmPopup;
  int32_t m_savedCursorFocus[2] = {0, 0};
};
