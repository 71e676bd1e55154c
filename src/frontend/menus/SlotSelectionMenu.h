#pragma once
// SlotSelectionMenu: chooses which of the three save slots the game plays in.
// The selected slot's button wears its own picture; the choice is kept in the
// one-byte file "TQselectedSlot", read at construction (for the whole program)
// and at every entry. Back is passed on to the owner.

#include <cstdint>
#include <memory>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

namespace Vesk {
class TextLabel;
}

class ButtonWithSound;

class PlayerData;

class SlotSelectionMenu final : public Vesk::Menu, public Vesk::ButtonListener {
 public:
  static constexpr const char* kFileName = "TQselectedSlot";
  static constexpr int kSlotCount = 3;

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

  void onButtonReleased(Vesk::Button* button) override;
  void start() override;

 private:
  Vesk::ButtonListener* m_owner;
  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<ButtonWithSound> m_slotButtons[kSlotCount];
  std::unique_ptr<ButtonWithSound> m_backButton;
  int32_t m_shownSlot = -1;
  PlayerData& m_progress;
};
