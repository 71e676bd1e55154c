#pragma once
// PauseMenu: the overlay over a paused level: the "STR_PAUSE" title and three
// buttons, Continue, Restart and Quit, in a column left of the screen centre. It
// only shows the buttons and hands their releases to its owner (the main game
// state), which stops the engine while it is visible and decides what each does.
// The level stays in sight behind it, darkened so that it reads as stopped, and the
// title and the column stand on a plate; Quit's pill carries an exit icon.
//
// Positions are relative to the screen centre. The column stands 400 left of it
// (the title 250) unless, at a construction, the device is of tier 1 or the
// cross-promotion manager exists with its info badge off: then 150 (the title
// centred), for that menu and every one built later on the same layout (the
// level session keeps one for the run).
//
// A fourth button, built like Quit below it, is hidden with the others but never
// executed, painted nor reachable by the cursor: it never reacts.

#include <cstdint>
#include <memory>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

namespace Vesk {
class Font;
class Graphic;
class TextLabel;
}  // namespace Vesk

/// Where the pause menus built on it place their column: once moved in, it stays in.
struct PauseMenuLayout {
  /// The title's x and the three buttons' x, relative to the screen centre.
  float titleX = -250.0f;
  float buttonX = -400.0f;
};

class PauseMenu final : public Vesk::Menu, public Vesk::ButtonListener {
 public:
  /// Builds the title and buttons on the layout (moving its column in when the device asks for
  /// it), then hides and deactivates itself. The layout outlives the menu.
  PauseMenu(Vesk::ButtonListener* owner, PauseMenuLayout& layout);
  ~PauseMenu() override;
  PauseMenu(const PauseMenu&) = delete;
  PauseMenu& operator=(const PauseMenu&) = delete;
  /// Whom the buttons' releases go to from now on (null: nobody).
  void setOwner(Vesk::ButtonListener* owner) { m_owner = owner; }

  void setContinueVisible(bool visible);
  bool isContinueVisible() const;
  /// Every button and the title show exactly when hidden is false (landscape only).
  void setButtonsHidden(bool hidden);
  bool isRunning() const { return isActive(); }

  Vesk::Button* getContinueButton() const { return m_continue.get(); }
  Vesk::Button* getRestartButton() const { return m_restart.get(); }
  Vesk::Button* getQuitButton() const { return m_quit.get(); }
  Vesk::Button* getExtraButton() const { return m_extraButton.get(); }
  Vesk::TextLabel* getTitle() const { return m_title.get(); }

  void load() override;
  void release() override;
  /// Visible and active; the first time, the buttons' touch boxes from their
  /// texts; the controller cursor on Continue, Restart, Quit (column 0, rows 0-2).
  void start() override;
  /// Hidden and inactive; the info badge goes.
  void stop() override;
  /// Only while visible: the darkened level, the plate, the buttons (Quit with its
  /// icon), then the title in gold, at the screen centre.
  void paint(Vesk::Graphic* graphic) override;

  void onButtonReleased(Vesk::Button* button) override;

 private:
  /// The plate behind the title and the column spans the title and the widest text.
  void layoutPlate();

  Vesk::ButtonListener* m_owner;
  /// The title's x as the layout had it when the menu was built.
  float m_titleX;
  std::unique_ptr<Vesk::TextLabel> m_title;
  Vesk::Font* m_font = nullptr;
  bool m_layoutPending = true;
  std::unique_ptr<Vesk::Button> m_continue;
  std::unique_ptr<Vesk::Button> m_restart;
  std::unique_ptr<Vesk::Button> m_quit;
  std::unique_ptr<Vesk::Button> m_extraButton;
  /// The icon painted over Quit's pill, at its place and scale.
  std::unique_ptr<Vesk::TextLabel> m_quitIcon;
  float m_plateLeft = 0.0f;
  float m_plateRight = 0.0f;
};
