#pragma once
// LevelsMenu: the ten levels of the current world. Nine level buttons in two rows
// (each with its level's picture, its number and up to three Vell icons) and a
// boss button for the world's tenth level; locked levels show a locked look. The
// locked boss button shows the count of perfected levels over 5; a beaten boss
// shows its best time. Pressing the locked boss button slides in an explanation
// panel for five seconds. Every button reports to the owner (the main game
// state), which starts levels and goes back to the world chooser.
//
// Level k (0 to 8) of world w is entry w x 10 + k of the level table; the boss
// button is entry w x 10 + 9. The menu keeps one view per level (70), from the
// level-picture table, and shows in its place the level's thumbnail when the data
// folder holds one for the level's scene (LevelThumbnail).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/elements/GameElementAggregate.h"
#include "framework/ui/Menu.h"
#include "frontend/menus/LevelButtons.h"
#include "frontend/menus/MenuEffects.h"
#include "frontend/menus/MenuNote.h"

namespace Vesk {
class ButtonListener;
class DrawableLabel;
class TextLabel;
class View;
}  // namespace Vesk

class PlayerData;

class LevelsMenu final : public Vesk::Menu {
 public:
  static constexpr int kLevelButtons = 9;
  static constexpr float kPanelOut = 2050.0f;
  static constexpr float kPanelIn = 1030.0f;
  static constexpr int64_t kPanelShowMs = 5000;
  static constexpr int64_t kNever = 999999999999999999LL;

  /// The drawable of a level's picture (world x 10 + level; -1 outside the 70).
  static int levelDrawable(int levelIndex);
  /// A boss time as "MM:SS:hh" (minutes not wrapped).
  static std::string formatBossTime(int64_t timeMs);

  LevelsMenu(Vesk::ButtonListener* owner, PlayerData& progress);
  ~LevelsMenu() override;
  LevelsMenu(const LevelsMenu&) = delete;
  LevelsMenu& operator=(const LevelsMenu&) = delete;

  /// From the saved progress: locked flags, Vells, the boss's count or time, the panel icons.
  void refresh();
  /// The controller cursor's current point becomes the one restored at the next entry.
  void saveCursorPoint();
  /// Set: the explanation panel comes in now (and stays 5 s); clear: no press.
  void setBossPressed(bool pressed);
  /// A locked level button k (0 to 8) was released: a note says which level opens it.
  void explainLocked(int k);
  const MenuNote& getNote() const { return m_note; }

  TQLevelButton* getLevelButton(int k) const { return m_levelButtons[k].get(); }
  LockedButton* getBossButton() const { return m_bossButton.get(); }
  Vesk::Button* getBackButton() const { return m_back.get(); }
  bool isLevelButton(const Vesk::Button* button) const { return levelButtonIndex(button) >= 0; }
  /// 0 to 8 for a level button, -1 otherwise.
  int levelButtonIndex(const Vesk::Button* button) const;
  const std::u32string* getBossCountText() const;
  const std::u32string* getBossTimeText() const;
  bool isBossTimeShown() const;
  bool isPanelIconShown(int index) const;
  float getPanelX() const { return m_panelX; }
  Vesk::View* getLevelView(int levelIndex) const { return m_levelViews[levelIndex]; }

  void load() override;
  void release() override;
  /// The world's caption, the panel text, the panel out, refresh, the cursor points.
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  /// The boss button's listener: a press while it is locked brings the panel in;
  /// everything goes on to the owner.
  class BossListener final : public Vesk::ButtonListener {
   public:
    BossListener(LevelsMenu& menu, Vesk::ButtonListener* owner) : m_menu(menu), m_owner(owner) {}
    void onButtonReleased(Vesk::Button* button) override;
    void onButtonPressed(Vesk::Button* button) override;
    void onButtonCancelled(Vesk::Button* button) override;

   private:
    LevelsMenu& m_menu;
    Vesk::ButtonListener* m_owner;
  };

  void layOutCursor();
  /// The view of the thumbnail of entry's scene, made on first need; null when the data
  /// folder has no thumbnail for it.
  Vesk::View* thumbnailView(int entry);

  Vesk::ButtonListener* m_owner;
  BossListener m_bossListener;
  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<ButtonWithSound> m_back;
  Vesk::GameElementAggregate m_panel{false};
  std::unique_ptr<Vesk::DrawableLabel> m_panelBack;
  std::unique_ptr<Vesk::TextLabel> m_panelText;
  std::unique_ptr<Vesk::DrawableLabel> m_panelIcons[4];
  float m_panelX = kPanelOut;
  int64_t m_panelPressTime = 0;
  // under the grid, clear of Back and of the boss button
  MenuNote m_note{512.0f, 700.0f};
  std::unique_ptr<LockedButton> m_bossButton;
  Vesk::TextLabel* m_bossCountText = nullptr;
  Vesk::GameElementAggregate m_bossOpenLook{false};
  std::unique_ptr<Vesk::DrawableLabel> m_bossTimeIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_bossTimeBack;
  std::unique_ptr<Vesk::TextLabel> m_bossTimeText;
  std::unique_ptr<TQLevelButton> m_levelButtons[kLevelButtons];
  Vesk::View* m_levelViews[70] = {};
  // ---- thumbnails: the view of each entry's scene and the file it was looked up for
  Vesk::View* m_thumbnailViews[70] = {};
  std::string m_thumbnailFiles[70];
  RovaduLampFX m_attentionEffect;
  int64_t m_lastAttentionTime = kNever;
  int64_t m_nextRefreshTime = 0;
  int32_t m_savedCursor[2] = {0, 1};
  PlayerData& m_progress;
};
