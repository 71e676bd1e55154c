#pragma once
// GalleryMenu: 21 wallpapers earned in play, on three pages (8, 8 and 5) that
// cross-fade. A wallpaper unlocks when the total of the best values of the 70
// levels reaches its threshold; a locked one shows its threshold, an unlocked
// one its thumbnail and caption. The counter reads "<total>/6300". Touching an
// unlocked thumbnail shows its wallpaper over the whole menu until the next touch
// (nothing is fetched: wallpaperAddress only says where the makers' servers keep
// the full-size picture for the device). Back is passed on to the owner.
// GalleryPage holds up to eight items; GalleryItem one wallpaper with its locked
// and unlocked looks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/elements/GameElementAggregate.h"
#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"
#include "frontend/menus/MenuNote.h"

namespace Vesk {
class DrawableLabel;
class TextLabel;
class TransitionAlphaFader;
}  // namespace Vesk

class ButtonWithSound;

class PlayerData;

class GalleryItem final : public Vesk::GameElementAggregate {
 public:
  GalleryItem();
  ~GalleryItem() override;
  GalleryItem(const GalleryItem&) = delete;
  GalleryItem& operator=(const GalleryItem&) = delete;

  float x = 0.0f;
  float y = 0.0f;
  bool locked = true;
  Vesk::GameElementAggregate lockedLook{false};
  Vesk::GameElementAggregate unlockedLook{false};
  ButtonWithSound* button = nullptr;
  /// The locked look's face: it takes the cursor and a press, which the gallery answers with a note.
  ButtonWithSound* lockedButton = nullptr;

  void start() override;
  void stop() override;
  void paint(Vesk::Graphic* graphic) override;
};

class GalleryPage final : public Vesk::Menu {
 public:
  static constexpr int kMaxItems = 8;
  /// Places the item on the page (4 a row, steps of 187 and 190); a ninth stops the program.
  void addItem(GalleryItem* item);
  int getItemCount() const { return m_itemCount; }
  GalleryItem* getItem(int index) const { return m_items[index]; }

  void paint(Vesk::Graphic* graphic) override;
  void enter() override;
  void leave() override;
  void start() override;
  void stop() override;

 private:
  int m_itemCount = 0;
  GalleryItem* m_items[kMaxItems] = {};
};

class GalleryMenu final : public Vesk::Menu, public Vesk::ButtonListener {
 public:
  static constexpr int kItemCount = 21;
  static constexpr int kPageCount = 3;
  static constexpr int32_t kTotal = 6300;
  struct Row {
    int32_t threshold;
    int32_t thumbnail;
  };
  static constexpr Row kRows[kItemCount] = {
      {100, 171},  {300, 170},  {500, 174},  {800, 177},  {900, 172},  {1000, 178}, {1200, 180},
      {1500, 167}, {1800, 168}, {2000, 169}, {2200, 175}, {2500, 173}, {3000, 176}, {3300, 179},
      {3600, 181}, {3900, 233}, {4500, 236}, {5000, 235}, {5500, 238}, {5900, 237}, {6300, 234}};

  GalleryMenu(Vesk::ButtonListener* owner, PlayerData& progress);
  ~GalleryMenu() override;

  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  ButtonWithSound* getPreviousPageButton() const { return m_prevPageButton.get(); }
  ButtonWithSound* getNextPageButton() const { return m_nextPageButton.get(); }
  int32_t getCurrentPage() const { return m_currentPage; }
  const GalleryItem& getItem(int index) const { return *m_items[index]; }
  Vesk::TextLabel* getCounterLabel() const { return m_counterLabel.get(); }
  /// The sum of the best values of the 70 levels.
  int32_t collectedTotal() const;
  /// Where the full-size picture of row (0 to 20) lives for a device of that pixel
  /// width and screen scale: the row's server and folder, its stem, "_iPhone" (a
  /// width that is a multiple of 320) or "_iPad", "_Retina.png" (scale 2 or more)
  /// or "_NonRetina.png". Empty for a row outside the table.
  static std::string wallpaperAddress(int row, int pixelWidth, float screenScale);
  /// The wallpaper shown whole, or -1.
  int getShownWallpaper() const { return m_shownWallpaper; }
  ButtonWithSound* getWallpaperButton() const { return m_wallpaper.get(); }
  /// The note a press on a locked picture shows (how many Vells open it).
  const MenuNote& getNote() const { return m_note; }
  /// The locked look's button of item i (table order).
  ButtonWithSound* getLockedItemButton(int i) const { return m_items[i]->lockedButton; }
  /// The controller's focus cell kept across the page changes.
  void saveCursorFocus();
  const int32_t* getSavedCursorFocus() const { return m_savedCursorFocus; }

  void onButtonReleased(Vesk::Button* button) override;
  void load() override;
  void release() override;
  void start() override;
  int32_t execute(int64_t stepMs) override;
  /// The menu, or only the wallpaper shown whole.
  void paint(Vesk::Graphic* graphic) override;

 private:
  /// The current page's grid; the focus as saved, adjusted for the way the page was reached.
  void layoutCursorGrid(bool entering, bool wentBack);
  void showWallpaper(int row);

  Vesk::ButtonListener* m_owner;
  std::unique_ptr<Vesk::DrawableLabel> m_background;
  std::unique_ptr<Vesk::TransitionAlphaFader> m_pageFader;
  std::unique_ptr<Vesk::ViewMgr> m_pageViewMgr;
  std::unique_ptr<Vesk::TextLabel> m_titleLabel;
  std::unique_ptr<Vesk::TextLabel> m_counterLabel;
  std::unique_ptr<ButtonWithSound> m_backButton;
  std::unique_ptr<ButtonWithSound> m_prevPageButton;
  std::unique_ptr<ButtonWithSound> m_nextPageButton;
  std::vector<std::unique_ptr<GalleryItem>> m_items;
  std::vector<std::unique_ptr<Vesk::GameElement>> m_itemParts;
  std::unique_ptr<GalleryPage> m_pages[kPageCount];
  int32_t m_currentPage = 0;
  int32_t m_savedCursorFocus[2] = {0, 0};
  std::unique_ptr<ButtonWithSound> m_wallpaper;
  int m_shownWallpaper = -1;
  // the keys that turn the pages, named beside the arrows while the keyboard is in use
  std::unique_ptr<Vesk::TextLabel> m_prevPageKey;
  std::unique_ptr<Vesk::TextLabel> m_nextPageKey;
  // under the plate, clear of Back and of the next-page arrow
  MenuNote m_note{512.0f, 700.0f};
  PlayerData& m_progress;
};
