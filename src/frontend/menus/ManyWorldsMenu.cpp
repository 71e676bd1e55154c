#include "frontend/menus/ManyWorldsMenu.h"

#include <string>

#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/PadButton.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/OneWorldButton.h"
#include "services/ContentPacks.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/PlayerData.h"

namespace {
constexpr const char* kCaptionKeys[ManyWorldsMenu::kWorldCount] = {
    "STR_JUMP", "STR_FLY", "STR_RUN_ON_WALLS", "STR_PUNCH", "STR_BESTOF", "STR_WORLD6", "STR_WORLD7"};
/// The picture of each world's button.
constexpr int kWorldDrawables[ManyWorldsMenu::kWorldCount] = {52, 54, 53, 55, 212, 222, 223};
constexpr int kPlainDot = 204;
/// The promotion card's offer, under the star on its face (from the card's centre, canvas pixels).
constexpr float kPromoTextY = 30.0f;
/// The centre of the row of dots and the step between two dots (canvas pixels).
constexpr float kDotsCentreX = 502.0f;
constexpr float kDotStep = 60.0f;
/// The dot of a page with something new: a world still to download, the unvisited promotion page.
constexpr int kMarkedDot = 395;
/// The pack a world still needs: worlds 6 and 7 need none once either of their archives is installed.
std::string neededPack(int world) {
  if ((world == 5 || world == 6) && PlayerData::isWorldContentAvailable(world)) return "";
  return ManyWorldsMenu::kWorldPacks[world];
}

}  // namespace

// ---- OneWorldPage -----------------------------------------------------------------------

OneWorldPage::OneWorldPage(Vesk::ButtonListener* owner, int world) : m_owner(owner), m_world(world) {
  const std::u32string caption = MenuSupport::text(kCaptionKeys[world], 100);
  m_button = std::make_unique<OneWorldButton>(world, this, kWorldDrawables[world], 3, caption.c_str(),
                                              neededPack(world), true);
  m_button->setPosition2D(512.0f, 300.0f);
  m_button->setTextOffset(-20.0f, 128.0f);
  m_button->setSound(ButtonWithSound::kClickSound);
  addChild(m_button.get());
}

OneWorldPage::~OneWorldPage() = default;

void OneWorldPage::onButtonReleased(Vesk::Button* button) {
  if (m_owner != nullptr) m_owner->onButtonReleased(button);
}

// ---- ManyWorldsMenu ---------------------------------------------------------------------

ManyWorldsMenu::ManyWorldsMenu(Vesk::ButtonListener* owner, PlayerData& progress, bool withPromotionPage)
    : Vesk::SlidingMenu(this, kPageStep),
      m_owner(owner),
      m_dotCount(withPromotionPage ? kWorldCount + 1 : kWorldCount),
      m_progress(progress) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  // the pages keep their full strength as they slide; the plate's face clips them (paint)
  setFadePages(false);
  for (int w = 0; w < kWorldCount; ++w) {
    m_pages[w] = std::make_unique<OneWorldPage>(this, w);
    addPage(m_pages[w].get());
  }
  if (withPromotionPage) {
    // the card says what it offers under its star; the whole card stays the page's button
    const std::u32string offer = text("STR_PROMO_PAGE");
    m_promoPage = std::make_unique<ButtonWithSound>(this, 412, 1, offer.c_str(), true);
    m_promoPage->setPosition2D(512.0f, 300.0f);
    m_promoPage->setSound(ButtonWithSound::kClickSound);
    m_promoPage->setTextOffset(0.0f, kPromoTextY);
    MenuSupport::fitLabel(*m_promoPage, 412);
    // in the dark ink of the outlines, which reads on the card's light face
    if (Vesk::TextView* view = m_promoPage->getTextView()) view->setColor({0.169f, 0.114f, 0.180f, 1.0f});
    addPage(m_promoPage.get());
  }

  m_back = makeButton(m_overlay, this, 51, 1, text("STR_BACK"), 100.0f, 600.0f);
  m_back->setScale(0.8f, 0.8f, 0.8f);
  MenuSupport::fitLabel(*m_back, 51);
  m_back->setControllerHint(Vesk::PadButton::kB, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
  const std::u32string title = text("STR_SELECT_WORLD");
  m_title = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_title->setPosition2D(480.0f, 65.0f);
  MenuSupport::fitLabel(*m_title, MenuDrawables::kBanner);
  m_overlay.addChild(m_title.get());
  m_heroes = makeButton(m_overlay, owner, 46, 3, text("STR_HEROES", 100), 900.0f, 65.0f);
  m_heroes->setTextOffset(40.0f, 0.0f);
  MenuSupport::fitLabel(*m_heroes, 46);
  if (Vesk::TextView* view = m_heroes->getTextView()) view->setColor(MenuSupport::kButtonTextColour);
  m_heroPortrait = std::make_unique<Vesk::TextLabel>(206, -1, nullptr);
  m_heroPortrait->setPosition2D(845.0f, 65.0f);
  m_heroPortrait->setScale(0.65f, 0.65f, 1.0f);
  m_overlay.addChild(m_heroPortrait.get());
  for (int i = 0; i < m_dotCount; ++i) {
    m_dotDrawables[i] = dotDrawable(i);
    m_dots[i] = makeButton(m_overlay, this, m_dotDrawables[i], 0, U"", dotX(static_cast<float>(i)), 565.0f);
    m_dots[i]->setTouchSize(Vesk::Vector2{60.0f, 60.0f});
  }
  m_marker = std::make_unique<Vesk::TextLabel>(367, -1, nullptr);
  m_marker->setPosition2D(dotX(0.0f), 515.0f);
  m_overlay.addChild(m_marker.get());
}

ManyWorldsMenu::~ManyWorldsMenu() = default;

int ManyWorldsMenu::dotDrawable(int page) const {
  // a world the player can download now is new to him; one no download can bring is as closed as
  // the worlds not built
  if (page < kWorldCount) return m_pages[page]->getButton()->showsDownload() ? kMarkedDot : kPlainDot;
  return m_progress.isPromoPageNotVisited() ? kMarkedDot : kPlainDot;
}

float ManyWorldsMenu::dotX(float index) const {
  return kDotsCentreX + kDotStep * (index - 0.5f * static_cast<float>(m_dotCount - 1));
}

OneWorldButton* ManyWorldsMenu::getWorldButton(int world) const {
  return world >= 0 && world < kWorldCount ? m_pages[world]->getButton() : nullptr;
}

OneWorldButton* ManyWorldsMenu::asWorldButton(Vesk::Button* button) const {
  for (const auto& page : m_pages) {
    if (button != nullptr && page->getButton() == button) return page->getButton();
  }
  return nullptr;
}

void ManyWorldsMenu::saveCursorPoint() {
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) {
    m_savedCursorPoint[0] = cursor->getColumn();
    m_savedCursorPoint[1] = cursor->getRow();
  }
}

void ManyWorldsMenu::refreshPages() {
  const Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  const int state =
      slots != nullptr ? slots->getSlotState(m_progress.getCurrentSlot()) : Vesk::DataSlotMgr::kSlotReady;
  const int64_t now = MenuSupport::nowMs();
  if (state == Vesk::DataSlotMgr::kSlotFailed) return;
  if (state == Vesk::DataSlotMgr::kSlotOpening || state == Vesk::DataSlotMgr::kSlotWriting) {
    // the slot is on its way: the level icons count up, a step every 100 ms, and no half badge
    m_busyFrame = m_busyFrame > 9 ? 0 : m_busyFrame + 1;
    m_nextRefreshTime = now + 100;
    for (const auto& page : m_pages) {
      OneWorldButton* button = page->getButton();
      button->setIconCount(m_busyFrame);
      button->setAtLeastFive(false);
    }
    return;
  }
  if (state == Vesk::DataSlotMgr::kSlotReady) {
    m_busyFrame = 0;
    m_nextRefreshTime = now + MenuSupport::kNoRefreshMs;
  }
  m_progress.reloadProgress();
  for (int w = 0; w < kWorldCount; ++w) {
    // a level counts when all its Vells were taken or it was finished against the clock
    int perfected = 0;
    for (int level = w * 10; level < w * 10 + 10; ++level) {
      const LevelProgress& done = m_progress.levelProgress(level);
      if (done.m_iBestVells >= 100 || done.m_iBestTime > 0) ++perfected;
    }
    const bool bossFinished = m_progress.levelProgress(w * 10 + 9).m_iBestTime > 0;
    OneWorldButton* button = m_pages[w]->getButton();
    button->setLocked(!MenuSupport::isWorldBuilt(m_progress, w));
    button->setIconCount(perfected);
    button->setBadges(perfected > 4, perfected == 10 && bossFinished);
  }
}

void ManyWorldsMenu::layoutCursor() {
  Vesk::Cursor* cursor = MenuSupport::cursor();
  if (cursor == nullptr) return;
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const float offset = MenuSupport::cursorShift();
  const float width = device != nullptr ? static_cast<float>(device->getLogicalWidth()) : 1024.0f;
  cursor->setMode(Vesk::Cursor::kModeGrid);
  cursor->setGridPoint(1, 0, 900.0f + offset, 65.0f);
  cursor->setGridPoint(0, 1, width * 0.5f, 365.0f);
  cursor->setPinnedRow(0, 1);
  cursor->setGridPoint(0, 2, 100.0f + offset, 600.0f);
  cursor->setCell(m_savedCursorPoint[0], m_savedCursorPoint[1]);
}

void ManyWorldsMenu::onDraggingChanged(bool dragging) {
  for (int i = 0; i < m_dotCount; ++i) m_dots[i]->setClickable(!dragging);
  m_back->setClickable(!dragging);
  m_heroes->setClickable(!dragging);
}

void ManyWorldsMenu::onButtonReleased(Vesk::Button* button) {
  for (int i = 0; i < m_dotCount; ++i) {
    if (button == m_dots[i].get()) {
      scrollToPage(i);
      return;
    }
  }
  m_progress.setCurrentWorld(getCurrentPage() < kWorldCount ? getCurrentPage()
                                                            : m_progress.getCurrentWorld());
  if (m_owner != nullptr) m_owner->onButtonReleased(button);
  // the game flow has cleared the promotion page's flag: its dot turns plain at once
  if (m_promoPage != nullptr && button == m_promoPage.get()) refreshDots();
}

void ManyWorldsMenu::refreshDots() {
  for (int i = 0; i < m_dotCount; ++i) {
    const int drawable = dotDrawable(i);
    if (drawable == m_dotDrawables[i]) continue;
    m_dotDrawables[i] = drawable;
    MenuSupport::setButtonDrawable(*m_dots[i], drawable);
  }
}

void ManyWorldsMenu::load() {
  Vesk::SlidingMenu::load();
  m_overlay.load();
}

void ManyWorldsMenu::release() {
  m_overlay.release();
  Vesk::SlidingMenu::release();
}

void ManyWorldsMenu::start() {
  // entering the chooser offers the ad network's interstitial, then its rewarded video
  if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton()) {
    promotion->showUrgentNews();
    promotion->showRewardedVideo();
  }
  Vesk::SlidingMenu::start();
  m_overlay.start();
  refreshPages();
  // the flags may have been read from their file, and a pack installed or its download made
  // possible, since the dots were built
  refreshDots();
  setCurrentPage(m_progress.getCurrentWorld() >= 0 && m_progress.getCurrentWorld() < kWorldCount
                     ? m_progress.getCurrentWorld()
                     : 0);
  MenuSupport::setButtonDrawable(*m_heroPortrait, m_progress.getCurrentHero() == 1 ? 389 : 390);
  m_heroes->setVisible(true);
  m_heroPortrait->setVisible(true);
  layoutCursor();
}

void ManyWorldsMenu::stop() {
  m_overlay.stop();
  Vesk::SlidingMenu::stop();
}

int32_t ManyWorldsMenu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) cursor->setSidewaysSearch(cursor->getRow() != 1);
  const ScrollPosition position = getScrollPosition();
  m_marker->setPosition2D(dotX(position.page), 515.0f);
  if (MenuSupport::nowMs() > m_nextRefreshTime) refreshPages();
  m_overlay.execute(stepMs);
  return Vesk::SlidingMenu::execute(stepMs);
}

void ManyWorldsMenu::paint(Vesk::Graphic* graphic) {
  if (!isVisible()) return;
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  // a still plate behind the sliding world, its caption and the row of dots; opaque, as the
  // options' is: the hub's hero and creatures stand right behind the card
  MenuPanel::paintPlate(graphic, kPlateLeft, kPlateTop, kPlateWidth, kPlateHeight,
                        MenuPanel::PlateFace::kOpaque);
  graphic->setColor(0.3f, 0.3f, 0.3f);
  graphic->setAlpha(0.7f);
  graphic->fillRect(dotX(0.0f), 565.0f, dotX(static_cast<float>(m_dotCount - 1)) - dotX(0.0f), 10.0f);
  // the pages show only on the plate's face: a page sliding in or out is cut at its border
  constexpr float kBorder = MenuPanel::kBorderWidth;
  graphic->setClipRect(kPlateLeft + kBorder, kPlateTop + kBorder, kPlateWidth - 2.0f * kBorder,
                       kPlateHeight - 2.0f * kBorder);
  graphic->popState();
  graphic->pushState();
  Vesk::SlidingMenu::paint(graphic);
  graphic->clearClipRect();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  m_overlay.paint(graphic);
  graphic->popState();
}
