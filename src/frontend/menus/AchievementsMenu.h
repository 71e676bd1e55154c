#pragma once
// AchievementsMenu: the list of the game's achievements over an opaque plate, each by its name, bright
// when unlocked and dimmed while still to do, under a line that counts them (the unlocked mask
// the score manager keeps on this computer), with Back to the main menu.

#include <memory>
#include <vector>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

namespace Vesk {
class Graphic;
class TextLabel;
}  // namespace Vesk

class ButtonWithSound;

class AchievementsMenu final : public Vesk::Menu {
 public:
  explicit AchievementsMenu(Vesk::ButtonListener* owner);
  ~AchievementsMenu() override;

  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  /// The rows, in the table's order.
  int getRowCount() const { return static_cast<int>(m_rows.size()); }
  Vesk::TextLabel* getRow(int index) const { return m_rows[static_cast<size_t>(index)].get(); }
  bool isRowUnlocked(int index) const { return m_unlocked[static_cast<size_t>(index)]; }
  Vesk::TextLabel* getCountLine() const { return m_count.get(); }

  /// Reads the unlocked mask again: the rows' looks and the count.
  void refresh();

  void start() override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<Vesk::TextLabel> m_count;
  std::vector<std::unique_ptr<Vesk::TextLabel>> m_rows;
  std::vector<bool> m_unlocked;
  std::unique_ptr<ButtonWithSound> m_backButton;
};
