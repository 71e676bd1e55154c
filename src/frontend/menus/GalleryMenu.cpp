/*
 * Shows the collected pictures in pages of a grid, each locked until the player's total reaches
 * its threshold, and opens an unlocked one across the whole menu. The menu owns the items and
 * their parts; the pages and looks only point at them. start() reloads the progress, sets the
 * locks and returns to the first page, while execute() decides whether the page arrows show.
 * Releases arrive in onButtonReleased(), which turns pages, opens or closes a picture, or explains
 * a lock. Each page change also rebuilds the cursor's grid, whose rows differ from page to page.
 */
#include "frontend/menus/GalleryMenu.h"

#include <algorithm>
#include <string>

#include "framework/Assert.h"
#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "framework/ui/TransitionAlphaFader.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuSupport.h"
#include "services/PlayerData.h"

// ---- GalleryItem ------------------------------------------------------------------------

GalleryItem::GalleryItem() : Vesk::GameElementAggregate(false) {
  addElement(&lockedLook);
  addElement(&unlockedLook);
}

// The looks are members and are gone before the aggregate's own destructor runs, so they are taken
// out of it first.
GalleryItem::~GalleryItem() {
  removeElement(&lockedLook);
  removeElement(&unlockedLook);
}

// Both looks are started whatever the lock says, so the lock can change without a restart.
void GalleryItem::start() {
  Vesk::GameElementAggregate::start();
  lockedLook.start();
  unlockedLook.start();
}

void GalleryItem::stop() {
  lockedLook.stop();
  unlockedLook.stop();
  Vesk::GameElementAggregate::stop();
}

// Draws the looks itself, at the item's place on the page, because the choice between them depends
// on the lock.
void GalleryItem::paint(Vesk::Graphic* graphic) {
  if (!isVisible()) return;
  graphic->pushState();
  graphic->translate(x, y, 0.0f);
  // only one look is painted: the thumbnail of a locked item takes no touch
  if (locked) {
    lockedLook.paint(graphic);
  } else {
    unlockedLook.paint(graphic);
  }
  graphic->popState();
}

// ---- GalleryPage ------------------------------------------------------------------------

void GalleryPage::addItem(GalleryItem* item) {
  // The array has a fixed size, so the check comes before the write. The page doesn't own the
  // item.
  VESK_ASSERT_TEXT(m_itemCount < kMaxItems, "itemCount < MAX_ITEMS");
  m_items[m_itemCount] = item;
  // Four to a row, 187 across and 190 down: the sixth item, number 5, lands at x 187, y 190.
  item->x = static_cast<float>((m_itemCount % 4) * (175 + 12));
  item->y = static_cast<float>((m_itemCount / 4) * (117 + 73));
  addChild(item);
  ++m_itemCount;
}

void GalleryPage::paint(Vesk::Graphic* graphic) {
  graphic->pushState();
  // The grid's corner. Item positions are relative to it, and layoutCursorGrid() has the same
  // numbers built into its offsets.
  graphic->translate(209.0f, 251.0f, 0.0f);
  Vesk::Menu::paint(graphic);
  graphic->popState();
}

// Items are started on enter() as well as start(), and stopped on leave() as well as stop(), so
// they follow the page whichever way it is shown or hidden.
void GalleryPage::enter() {
  Vesk::Menu::enter();
  for (int i = 0; i < m_itemCount; ++i) m_items[i]->start();
}

void GalleryPage::leave() {
  Vesk::Menu::leave();
  for (int i = 0; i < m_itemCount; ++i) m_items[i]->stop();
}

void GalleryPage::start() {
  Vesk::Menu::start();
  for (int i = 0; i < m_itemCount; ++i) m_items[i]->start();
}

void GalleryPage::stop() {
  Vesk::Menu::stop();
  for (int i = 0; i < m_itemCount; ++i) m_items[i]->stop();
}

// ---- GalleryMenu ------------------------------------------------------------------------

namespace {

// where the makers keep the full-size wallpapers (rows 1 to 15, the sixth world's, the seventh's)
constexpr const char* kWallpaperFolders[3] = {
    "https://cdn.tavrin.example/gamesites/Tavrin-Quenlor/ipad/wallpapers/KVD_",
    "https://m.tavrin.example/kvd_iOS/World_6/KVD_", "https://m.tavrin.example/kvd_iOS/World_7/KVD_"};
constexpr const char* kWallpaperStems[GalleryMenu::kItemCount] = {
    "Meadow", "Hills",  "Burrbug",  "Crate", "Thorns", "Swing",  "Bubbles",
    "Geyser", "Zibber", "Crumbler", "Rope",  "Cliffs", "Clouds", "Skull",
    "Hearts", "Ember",  "Falls",    "Fog",   "Winds",  "Tooth",  "Tavrin"};
// a wallpaper shown whole: the thumbnail across the menu's width, over a dark backdrop
constexpr float kWallpaperScale = 1024.0f / 175.0f;
// the key names beside the page arrows, smaller than the menu texts
constexpr float kKeyHintScale = 0.6f;
// the page arrows stand clear of the card (which spans y 152 to 632 on the canvas): the previous
// page's above it, right of the title, the next page's below it, each key name on its far side
constexpr float kPageArrowX = 890.0f;
constexpr float kPrevPageY = 84.0f;
constexpr float kNextPageY = 690.0f;
constexpr float kPrevKeyY = 24.0f;
constexpr float kNextKeyY = 752.0f;

}  // namespace

// Builds the name of a full-size picture as text and contacts nothing. Row 16 with a width of 640
// and a scale of 2 takes the second folder and ends in "Falls_iPhone_Retina.png". A row out of
// range gives an empty string.
std::string GalleryMenu::wallpaperAddress(int row, int pixelWidth, float screenScale) {
  if (row < 0 || row >= kItemCount) return {};
  // Rows count from 0 here, so the folders cover 0 to 14, 15 to 17, and 18 upwards.
  const int folder = row < 15 ? 0 : row < 18 ? 1 : 2;
  std::string address = kWallpaperFolders[folder];
  address += kWallpaperStems[row];
  // Widths such as 640 and 960 divide by 320 and count as phones; 768 and 1024 don't.
  address += pixelWidth % 320 == 0 ? "_iPhone" : "_iPad";
  address += screenScale >= 2.0f ? "_Retina.png" : "_NonRetina.png";
  return address;
}

// Back reports to the owner, while the arrows, thumbnails and wallpaper report to this menu. The
// progress is kept by reference and must outlive the menu.
GalleryMenu::GalleryMenu(Vesk::ButtonListener* owner, PlayerData& progress)
    : m_owner(owner), m_progress(progress) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  m_background = std::make_unique<Vesk::DrawableLabel>(59);
  m_background->setPosition2D(150.0f, 150.0f);
  addChild(m_background.get());
  m_pageFader = std::make_unique<Vesk::TransitionAlphaFader>();
  m_pageViewMgr = std::make_unique<Vesk::ViewMgr>();
  // Page changes made through this view manager run through the fader; the destructor takes both
  // links apart again.
  m_pageViewMgr->setTransition(m_pageFader.get());
  addChild(m_pageViewMgr.get());
  const std::u32string title = text("STR_COLLECTED_TOTAL", 100);
  m_titleLabel = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_titleLabel->setTextLayout(0, 40, Vesk::Vector2{1000.0f, 1000.0f});
  m_titleLabel->setPosition2D(512.0f, 80.0f);
  m_titleLabel->setTextAutoSize();
  m_titleLabel->setTextOffset(0.0f, -22.0f);
  addChild(m_titleLabel.get());
  m_counterLabel = std::make_unique<Vesk::TextLabel>(88, 1, nullptr);
  m_counterLabel->setPosition2D(422.0f, 100.0f);
  m_counterLabel->setTextLayout(0, 40, Vesk::Vector2{1000.0f, 1000.0f});
  // the count starts beside its plate, not across it
  if (Vesk::TextView* view = m_counterLabel->getTextView()) view->setAlignment(8);
  m_counterLabel->setTextOffset(30.0f, 0.0f);
  addChild(m_counterLabel.get());
  m_backButton = makeButton(*this, owner, 51, 1, text("STR_BACK", 100), 80.0f, 600.0f);
  m_backButton->setScale(0.8f, 0.8f, 0.8f);
  m_backButton->setControllerHint(Vesk::PadButton::kB, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
  m_prevPageButton = makeButton(*this, this, 62, -1, U"", kPageArrowX, kPrevPageY);
  m_prevPageButton->setVisible(false);
  m_prevPageButton->setControllerHint(Vesk::PadButton::kLeftShoulder, 60.0f, 20.0f);
  m_nextPageButton = makeButton(*this, this, 63, -1, U"", kPageArrowX, kNextPageY);
  m_nextPageButton->setControllerHint(Vesk::PadButton::kRightShoulder, 60.0f, 20.0f);

  // Builds both looks of an item around a thumbnail of 175 by 117, whose centre is at 87.5, 58.5.
  // The looks and the item receive bare pointers, and m_itemParts keeps the parts alive.
  for (int row = 0; row < kItemCount; ++row) {
    auto item = std::make_unique<GalleryItem>();
    auto lock = std::make_unique<Vesk::DrawableLabel>(61);
    lock->setPosition2D(87.5f, 58.5f);
    item->lockedLook.addElement(lock.get());
    const std::u32string threshold = MenuSupport::widen(std::to_string(kRows[row].threshold));
    auto plate = std::make_unique<Vesk::TextLabel>(85, 1, threshold.c_str());
    plate->setPosition2D(40.0f, -15.0f);
    plate->setTextLayout(0, 30, Vesk::Vector2{175.0f, 60.0f});
    plate->setTextOffset(50.0f, 0.0f);
    item->lockedLook.addElement(plate.get());
    // the locked picture's face takes the keyboard's cursor like an open one, and a press; no sound of
    // its own, as the open thumbnails have none
    auto lockedFace = std::make_unique<ButtonWithSound>(this, -1, -1, nullptr, true);
    lockedFace->setPosition2D(87.5f, 58.5f);
    lockedFace->setTouchSize(Vesk::Vector2{175.0f, 117.0f});
    // onButtonReleased() recognises an item by comparing the released button with this pointer and
    // with item->button.
    item->lockedButton = lockedFace.get();
    item->lockedLook.addElement(lockedFace.get());
    auto thumbnail = std::make_unique<ButtonWithSound>(this, kRows[row].thumbnail, -1, nullptr, true);
    thumbnail->setPosition2D(87.5f, 58.5f);
    thumbnail->setTouchSize(Vesk::Vector2{175.0f, 117.0f});
    item->button = thumbnail.get();
    item->unlockedLook.addElement(thumbnail.get());
    // The keys count from 1 with two digits: row 8 gives STR_GALLERY_ITEM_09 and row 9 gives
    // STR_GALLERY_ITEM_10.
    const std::string key =
        std::string("STR_GALLERY_ITEM_") + (row + 1 < 10 ? "0" : "") + std::to_string(row + 1);
    const std::u32string caption = text(key.c_str(), 50);
    auto captionLabel = std::make_unique<Vesk::TextLabel>(-1, 1, caption.c_str());
    captionLabel->setPosition2D(0.0f, -10.0f);
    captionLabel->setTextLayout(1, 30, Vesk::Vector2{175.0f, 60.0f});
    item->unlockedLook.addElement(captionLabel.get());
    // Moved only now, when the raw pointers above have been taken; the local owners are empty
    // afterwards.
    m_itemParts.push_back(std::move(lock));
    m_itemParts.push_back(std::move(plate));
    m_itemParts.push_back(std::move(lockedFace));
    m_itemParts.push_back(std::move(thumbnail));
    m_itemParts.push_back(std::move(captionLabel));
    m_items.push_back(std::move(item));
  }
  // Not added as a child, nor are the two key labels below. load(), release(), start() and paint()
  // therefore handle them by name.
  m_wallpaper = std::make_unique<ButtonWithSound>(this, -1, -1, nullptr, true);
  m_wallpaper->setPosition2D(512.0f, 384.0f);
  m_wallpaper->setScale(kWallpaperScale);
  // The touch size is divided by the scale that enlarges it again: 175 by 131.25 covers 1024 by
  // 768. A picture 117 high fills only about 685 of that, so the dark bands above and below it
  // also close it.
  m_wallpaper->setTouchSize(Vesk::Vector2{1024.0f / kWallpaperScale, 768.0f / kWallpaperScale});
  m_wallpaper->setSound(ButtonWithSound::kClickSound);
  const std::u32string prevKey = text("STR_KEY_PAGE_UP", 50);
  m_prevPageKey = std::make_unique<Vesk::TextLabel>(-1, 1, prevKey.c_str());
  m_prevPageKey->setPosition2D(kPageArrowX, kPrevKeyY);
  m_prevPageKey->setScale(kKeyHintScale);
  const std::u32string nextKey = text("STR_KEY_PAGE_DOWN", 50);
  m_nextPageKey = std::make_unique<Vesk::TextLabel>(-1, 1, nextKey.c_str());
  m_nextPageKey->setPosition2D(kPageArrowX, kNextKeyY);
  m_nextPageKey->setScale(kKeyHintScale);
  for (int p = 0; p < kPageCount; ++p) {
    m_pages[p] = std::make_unique<GalleryPage>();
    // Eight items to a page. The upper limit stops at the last item, so with 21 of them the third
    // page holds 16 to 20.
    for (int i = 8 * p; i <= std::min(8 * p + 7, kItemCount - 1); ++i) m_pages[p]->addItem(m_items[i].get());
  }
}

// The view manager lets go of the fader and the page first, so it holds no pointer to either while
// the members are destroyed.
GalleryMenu::~GalleryMenu() {
  m_pageViewMgr->setTransition(nullptr);
  m_pageViewMgr->setView(nullptr);
}

int32_t GalleryMenu::collectedTotal() const { return static_cast<int32_t>(m_progress.totalBestVells()); }

void GalleryMenu::load() {
  m_wallpaper->load();
  m_prevPageKey->load();
  m_nextPageKey->load();
  m_note.load();
  Vesk::Menu::load();
  // All pages are loaded, not just the one in view, so turning a page needs no loading.
  for (auto& page : m_pages) page->load();
}

void GalleryMenu::release() {
  m_wallpaper->release();
  m_prevPageKey->release();
  m_nextPageKey->release();
  m_note.release();
  Vesk::Menu::release();
  for (auto& page : m_pages) page->release();
}

// Each start begins again on the first page with no picture open. The progress is reloaded before
// the total is read, so that the counter and the locks use the same fresh number.
void GalleryMenu::start() {
  m_progress.reloadProgress();
  const int32_t total = collectedTotal();
  const std::u32string counter = MenuSupport::widen(std::to_string(total) + "/" + std::to_string(kTotal));
  m_counterLabel->setText(counter.c_str());
  // Reaching the threshold is enough: with a threshold of 100, a total of 99 is locked and 100 is
  // open.
  for (int i = 0; i < kItemCount; ++i) m_items[i]->locked = total < kRows[i].threshold;
  m_currentPage = 0;
  m_pageViewMgr->setView(m_pages[0].get());
  m_pageFader->setFrom(m_pages[0].get());
  Vesk::Menu::start();
  // Both arrows stay hidden until execute() finds the page at rest.
  m_prevPageButton->setVisible(false);
  m_nextPageButton->setVisible(false);
  m_shownWallpaper = -1;
  m_wallpaper->stop();
  m_prevPageKey->start();
  m_nextPageKey->start();
  m_note.hide();
  // Comes last, since it reads the current page.
  layoutCursorGrid(true, false);
}

// Records the cell in the old page's grid. It has to run before layoutCursorGrid(), which
// translates that cell into the new grid; without a cursor the last saved cell stays.
void GalleryMenu::saveCursorFocus() {
  if (const Vesk::Cursor* cursor = MenuSupport::cursor()) {
    m_savedCursorFocus[0] = cursor->getColumn();
    m_savedCursorFocus[1] = cursor->getRow();
  }
}

// Any negative row closes the picture. paint() and execute() test the stored row to choose between
// picture and menu.
void GalleryMenu::showWallpaper(int row) {
  m_shownWallpaper = row;
  if (row < 0) {
    m_wallpaper->stop();
    return;
  }
  MenuSupport::setButtonDrawable(*m_wallpaper, kRows[row].thumbnail);
  // Set again after the drawable is swapped, so the touch area is the whole menu whichever picture
  // is shown.
  m_wallpaper->setTouchSize(Vesk::Vector2{1024.0f / kWallpaperScale, 768.0f / kWallpaperScale});
  m_wallpaper->start();
}

void GalleryMenu::paint(Vesk::Graphic* graphic) {
  if (m_shownWallpaper < 0) {
    Vesk::Menu::paint(graphic);
    graphic->pushState();
    graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
    // a keyboard player is told which keys turn the pages (a pad shows its shoulder buttons)
    const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
    if (input != nullptr && input->getLastDevice() == Vesk::InputDevice::Keyboard) {
      if (m_prevPageButton->isVisible()) m_prevPageKey->paint(graphic);
      if (m_nextPageButton->isVisible()) m_nextPageKey->paint(graphic);
    }
    m_note.paint(graphic);
    graphic->popState();
    return;
  }
  // only the wallpaper is painted, so only it takes a touch
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  graphic->setColor(0.05f, 0.06f, 0.1f);
  graphic->fillRect(0.0f, 0.0f, 1024.0f, 768.0f);
  graphic->popState();
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  m_wallpaper->paint(graphic);
  graphic->popState();
}

// Rebuilds the grid from top to bottom: the previous arrow if there is one, the pictures, the next
// arrow if there is one, then Back. With 21 items Back is in row 3, 4 and 3 on the three pages.
// The saved cell still belongs to the old page's grid, so it is translated before the cursor is
// set.
void GalleryMenu::layoutCursorGrid(bool entering, bool wentBack) {
  Vesk::Cursor* cursor = MenuSupport::cursor();
  if (cursor == nullptr) return;
  const float m = MenuSupport::cursorShift();
  const int page = m_currentPage;
  int32_t& column = m_savedCursorFocus[0];
  int32_t& row = m_savedCursorFocus[1];
  // Writes through to the saved focus, so the tests further down see a cell already changed.
  const auto focus = [&](int32_t c, int32_t r) {
    column = c;
    row = r;
  };
  cursor->setMode(Vesk::Cursor::kModeGrid);
  if (page >= 1) cursor->setGridPoint(0, 0, kPageArrowX + m, kPrevPageY);
  // a page changed with an arrow keeps the focus on an arrow
  if (page == 0) {
    if (!entering) {
      // Coming back with the previous arrow focused moves to this page's next arrow, in row 2.
      // From any other cell the focus goes to the first picture.
      if (column == 0 && row == 0) {
        focus(0, 2);
      } else {
        focus(0, 0);
      }
    }
  } else if (column != 0) {
    // The third page is left out here and below because its focus is settled after the pictures
    // are laid out.
    if (page != 2) focus(0, 1);
  } else if (row == 2) {
    // Row 2 held the first page's next arrow; on the second page that arrow is in row 3.
    focus(0, 3);
  } else if (!(wentBack && row == 0) && page != 2) {
    focus(0, 1);
  }
  const GalleryPage& items = *m_pages[page];
  const int firstRow = page >= 1 ? 1 : 0;
  for (int k = 0; k < items.getItemCount(); ++k) {
    const GalleryItem* item = items.getItem(k);
    // The centre of the thumbnail on the canvas: the page's corner plus half the picture, 209 +
    // 87.5 = 296.5 and 251 + 58.5 = 309.5.
    cursor->setGridPoint(k % 4, firstRow + k / 4, item->x + 296.5f + m, item->y + 309.5f);
  }
  // Rounds up to whole rows, so five pictures take (5 + 3) / 4 = 2.
  int next = firstRow + (items.getItemCount() + 3) / 4;
  if (page <= 1) {
    cursor->setGridPoint(0, next++, kPageArrowX + m, kNextPageY);
  } else if (column == 0 && row == 3) {
    focus(0, 0);
  } else {
    focus(0, 1);
  }
  cursor->setGridPoint(0, next, 80.0f + m, 600.0f);
  cursor->setCell(column, row);
}

int32_t GalleryMenu::execute(int64_t stepMs) {
  // The arrows are hidden during the fade, and onButtonReleased() turns pages only for a visible
  // arrow, so a second change can't start midway.
  if (m_pageViewMgr->isInTransition()) {
    m_prevPageButton->setVisible(false);
    m_nextPageButton->setVisible(false);
  } else {
    m_nextPageButton->setVisible(m_currentPage != kPageCount - 1);
    m_prevPageButton->setVisible(m_currentPage != 0);
  }
  // With a picture open only the picture runs, and the menu behind it stands still.
  if (m_shownWallpaper >= 0) {
    m_wallpaper->execute(stepMs);
    return -1;
  }
  return Vesk::Menu::execute(stepMs);
}

// Works out which button was released by comparing pointers, the open wallpaper first. Whatever
// matches nothing here is passed on to the owner.
void GalleryMenu::onButtonReleased(Vesk::Button* button) {
  if (button == nullptr) return;
  if (button == m_wallpaper.get()) {
    showWallpaper(-1);
    return;
  }
  if (button == m_prevPageButton.get() && button->isVisible()) {
    if (m_currentPage == 0) return;
    // The page number changes before the cursor is laid out, because layoutCursorGrid() takes the
    // new page from it.
    --m_currentPage;
    m_pageViewMgr->changeView(m_pages[m_currentPage].get());
    saveCursorFocus();
    layoutCursorGrid(false, true);
    return;
  }
  if (button == m_nextPageButton.get() && button->isVisible()) {
    if (m_currentPage == kPageCount - 1) return;
    ++m_currentPage;
    m_pageViewMgr->changeView(m_pages[m_currentPage].get());
    saveCursorFocus();
    layoutCursorGrid(false, false);
    return;
  }
  for (int row = 0; row < kItemCount; ++row) {
    if (button != m_items[row]->lockedButton) continue;
    // a locked picture says what opens it
    if (m_items[row]->locked) {
      std::u32string note = MenuSupport::text("STR_GALLERY_LOCKED_NOTE", 200);
      // The note's %d is replaced by this picture's threshold.
      MenuSupport::fillNumber(note, U"%d", kRows[row].threshold);
      m_note.show(note);
    }
    return;
  }
  for (int row = 0; row < kItemCount; ++row) {
    // the wallpaper is shown here, whole: nothing is fetched
    if (button == m_items[row]->button) {
      // The lock is tested again here, so a picture opens only if start() found it unlocked.
      if (!m_items[row]->locked && button->isVisible()) showWallpaper(row);
      return;
    }
  }
  if (m_owner != nullptr) m_owner->onButtonReleased(button);
}
