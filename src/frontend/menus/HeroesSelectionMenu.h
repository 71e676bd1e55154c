#pragma once
// HeroesSelectionMenu: the player picks his hero among four (a column of hero
// buttons with portraits beside them). The choice is the progress model's hero,
// kept in the one-byte file "TQHeroe" (read at construction and every entry,
// written at once on a choice). Back (the confirm) is passed on to the owner,
// which returns to the menu the heroes menu was opened from, swapping the hero of
// the scene behind a loading screen when he changed.

#include <memory>

#include "framework/graphics/AARectangle.h"
#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

namespace Vesk {
class Graphic;
class TextLabel;
}  // namespace Vesk

class ButtonWithSound;

class PlayerData;

class HeroesSelectionMenu final : public Vesk::Menu, public Vesk::ButtonListener {
 public:
  static constexpr const char* kFileName = "TQHeroe";
  static constexpr int kOfferedHeroes = 4;
  static constexpr const char* kNameKeys[kOfferedHeroes] = {"STR_TAVRIN", "STR_BRUMBO", "STR_TAVRIN_2",
                                                            "STR_TAVRIN_3"};

  HeroesSelectionMenu(Vesk::ButtonListener* owner, PlayerData& progress);
  ~HeroesSelectionMenu() override;

  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  ButtonWithSound* getHeroButton(int index) const { return m_heroButtons[index].get(); }

  /// The hero of the file; a missing (or out of range) file selects hero 0 and writes it.
  void loadSelectedHero();
  void saveSelectedHero();
  /// The selected hero's button and portrait wear their selected pictures; every plank keeps its box.
  void refreshHeroButtons();
  void layoutCursorGrid();

  void onButtonReleased(Vesk::Button* button) override;
  void start() override;
  /// A plate behind the planks and portraits, then the menu.
  void paint(Vesk::Graphic* graphic) override;

 private:
  Vesk::ButtonListener* m_owner;
  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<ButtonWithSound> m_heroButtons[kOfferedHeroes];
  std::unique_ptr<Vesk::TextLabel> m_portraits[kOfferedHeroes];
  std::unique_ptr<ButtonWithSound> m_backButton;
  /// A plank's touch box (the still plank's, centred), whatever picture it wears.
  Vesk::AARectangle m_plankBox;
  int m_shownHero = -1;
  PlayerData& m_progress;
};
