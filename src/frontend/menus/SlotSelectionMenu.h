#pragma once
// SlotSelectionMenu: chooses which of the three save slots the game plays in.
// Each slot's button sums up its progress ("12 levels, 3 teeth."; a slot with at
// most one open level is a new game); while the selected slot is being opened or
// written the three buttons show a growing row of dots instead, every 100 ms. The
// selected slot's button wears its own picture; a cloud label shows when the slots
// live in the cloud. The choice is kept in the one-byte file "TQselectedSlot",
// read at construction (for the whole program) and at every entry. Back is passed
// on to the owner.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

namespace Vesk {
class DrawableLabel;
class TextLabel;
}  // namespace Vesk

class ButtonWithSound;

class PlayerData;

class SlotSelectionMenu final : public Vesk::Menu, public Vesk::ButtonListener {
 public:
  static constexpr const char* kFileName = "TQselectedSlot";
  static constexpr int kSlotCount = 3;
  static constexpr float kCloudLabelY = 110.0f;

  SlotSelectionMenu(Vesk::ButtonListener* owner, PlayerData& progress);
  ~SlotSelectionMenu() override;

  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  ButtonWithSound* getSlotButton(int index) const { return m_slotButtons[index].get(); }

  /// The slot of the file (slot 0 when it is missing or out of range).
  void loadSelectedSlot();
  void saveSelectedSlot();
  /// The selected slot's button shows drawable 347, the others 189.
  void updateSlotImages();
  void layoutCursorGrid();
  /// The summaries of the three slots (or, while the selected one is busy, the dots).
  void refreshSlotButtons();
  /// A slot's summary from its record (levels open and teeth of the installed worlds that are
  /// built: bit w of builtWorlds stands for world w).
  static std::u32string summary(const std::uint8_t* record, std::int32_t length, unsigned builtWorlds = ~0u);
  const Vesk::DrawableLabel* getCloudLabel() const { return m_cloudLabel.get(); }

  void onButtonReleased(Vesk::Button* button) override;
  void start() override;
  /// A due refresh, then the menu.
  int32_t execute(int64_t stepMs) override;

 private:
  Vesk::ButtonListener* m_owner;
  int64_t m_nextRefreshTime = 0;
  int32_t m_dotCount = 0;
  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<ButtonWithSound> m_slotButtons[kSlotCount];
  std::unique_ptr<ButtonWithSound> m_backButton;
  std::unique_ptr<Vesk::DrawableLabel> m_cloudLabel;
  int32_t m_shownSlot = -1;
  PlayerData& m_progress;
};
