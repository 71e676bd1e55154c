/*
 * Scrolls a row of pages by one offset in pixels, measured from the current page and positive
 * while the previous page comes in from the left. Each execute first turns touch or pad input into
 * an offset or a target, then runs or restarts the pages, then moves the offset by itself when no
 * drag is on. Last, crossPages turns a full page width of offset into a change of current page.
 * The view paints from that same offset and page index.
 */
#include "framework/ui/SlidingMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/device/LogicalScreen.h"
#include "framework/graphics/GeoVectors.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/ui/ButtonsNavigator.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DampedShakeFX.h"

namespace Vesk {
namespace {

// A touch becomes a drag after this long with any motion, or at once with this much.
constexpr int64_t kDragDelayMs = 200;
constexpr int kDragDistance = 3;
constexpr float kCruiseSpeed = 2.0f;

}  // namespace

// ---- page view -------------------------------------------------------------------------

void SlidingMenuView::paint(Graphic* graphic) {
  const float pageWidth = m_menu.getPageWidth();
  const auto visible = static_cast<float>(m_menu.getVisibleWidth());
  for (int32_t i = 0; i < m_menu.getPageCount(); ++i) {
    // With offset 100, page width 800 and current page 1, page 0 stands at -700 and page 2 at 900;
    // a visible width of 800 leaves page 2 unpainted.
    const float x = m_menu.getOffset() + static_cast<float>(i - m_menu.getCurrentPage()) * pageWidth;
    if (x <= -visible || x >= visible) continue;
    graphic->pushState();
    if (m_menu.getFadePages()) {
      // At x -700 and width 800 the fade alone would give 0.125, so the default minimum of 0.2
      // applies.
      graphic->multiplyAlpha(std::max(1.0f - std::fabs(x) / pageWidth, m_menu.getMinPageAlpha()));
    }
    graphic->translate(x, 0.0f, 0.0f);
    m_menu.getPage(i)->paint(graphic);
    graphic->popState();
  }
}

// ---- sliding menu ------------------------------------------------------------------------

SlidingMenu::SlidingMenu(SlidingMenuListener* listener, int32_t pageWidth)
    : m_listener(listener),
      m_settleEffect(std::make_unique<DampedShakeFX>(2, 150, 20)),
      m_pageWidth(static_cast<float>(pageWidth)),
      m_visibleWidth(getLogicalScreenWidth()) {
  addChild(&m_pageView);
}

// The settle effect is a member and is destroyed before the base class, to which settle may have
// handed its pointer.
SlidingMenu::~SlidingMenu() { setEffect(nullptr); }

GameElement* SlidingMenu::getPage(int32_t index) const {
  if (index < 0 || index >= getPageCount()) return nullptr;
  return m_pages.getElement(static_cast<uint16_t>(index));
}

SlidingMenu::ScrollPosition SlidingMenu::getScrollPosition() const {
  // Current page 2 with offset 200 and width 800 gives page 1.75 and fraction 0.25.
  return {static_cast<float>(m_currentPage) - m_offset / m_pageWidth, m_offset / m_pageWidth, m_pageWidth};
}

// The speed is left alone, so a scroll that follows a drag starts with the finger's speed.
void SlidingMenu::startScroll(int32_t target, int32_t direction) {
  m_direction = direction;
  m_moving = true;
  m_targetPage = target;
}

void SlidingMenu::scrollToPage(int32_t index) {
  m_snapBack = false;
  if (index > m_currentPage) {
    startScroll(index, kTowardsNext);
  } else if (index < m_currentPage) {
    startScroll(index, kTowardsPrevious);
  } else if (m_offset == 0.0f) {
    m_moving = false;
  } else {
    m_moving = true;
    m_snapBack = true;
  }
}

void SlidingMenu::settle(int32_t direction) {
  m_settleEffect->setDirection(direction);
  setEffect(m_settleEffect.get());
}

void SlidingMenu::tellListener(int32_t pageIndex) {
  if (m_listener) m_listener->onSlidingMenuPageChanged(this, pageIndex, getPage(pageIndex));
}

void SlidingMenu::load() {
  Menu::load();
  m_pages.load();
  m_settleEffect->load();
}

void SlidingMenu::release() {
  m_settleEffect->release();
  m_pages.release();
  Menu::release();
}

void SlidingMenu::start() {
  Menu::start();
  // The current page is not reset: a restart drops the scroll in progress and shows that page in
  // place.
  m_offset = 0.0f;
  m_speed = 0.0f;
  m_elapsed = 0;
  m_snapBack = false;
  m_moving = false;
  m_dragging = false;
  m_pages.start();
}

void SlidingMenu::stop() {
  Menu::stop();
  m_pages.stop();
}

void SlidingMenu::restart() {
  stop();
  start();
}

int32_t SlidingMenu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  getNavigator().execute(stepMs);
  m_elapsed += stepMs;
  const InputMgr& input = *InputMgr::getSingleton();
  // Kept from before the input is read, so that the frame in which a drag ends can still be told
  // apart below.
  const bool wasDragging = m_dragging;
  const int pageCount = getPageCount();

  int16_t x = 0;
  int16_t y = 0;
  int16_t previousX = 0;
  int16_t previousY = 0;
  const bool touching = input.getTouch(&x, &y);
  const bool wasTouching = input.getPreviousTouch(&previousX, &previousY);
  if (touching) {
    if (wasTouching) {
      const int dx = x - previousX;
      // a finger on a box over the menu (or the one that answered it) starts no drag
      const bool dragMove =
          (input.getTouchDuration() > kDragDelayMs && dx != 0) || std::abs(dx) >= kDragDistance;
      if (dragMove && !m_dragging && !input.isModalAlertShowing()) m_dragging = true;
      if (m_dragging) {
        // The sign of the offset as the finger alone would make it picks the neighbour being
        // pulled in. The target may become -1 or pageCount here; the resistance and the end of the
        // drag both test for that.
        const float w = m_offset + static_cast<float>(dx);
        int32_t target = m_currentPage;
        bool back = m_snapBack;
        if (w > 0.0f) {
          target = m_currentPage - 1;
          // A finger moving against the offset asks to return: offset 120 with dx -5 still targets
          // the previous page, but lifting the finger then snaps back. A resting finger keeps the
          // last answer.
          back = dx < 0 || (dx == 0 && m_snapBack);
        } else if (w < 0.0f) {
          target = m_currentPage + 1;
          back = dx > 0 || (dx == 0 && m_snapBack);
        }
        if (target > m_currentPage) {
          startScroll(target, kTowardsNext);
        } else if (target < m_currentPage) {
          startScroll(target, kTowardsPrevious);
        } else {
          m_targetPage = target;
          m_moving = m_offset != 0.0f;
        }
        m_snapBack = back;
        // Past the first or last page the pages resist the finger.
        float step = static_cast<float>(dx);
        // At offset 100 beyond the end a move of 10 pixels counts as 5; at offset 50 it counts as
        // 6.67, cut to 6 below.
        if (target < 0 || target >= pageCount) step = step / (1.0f + std::fabs(m_offset) / 100.0f);
        const auto whole = static_cast<int32_t>(step);
        m_offset += static_cast<float>(whole);
        // Whole pixels per millisecond by integer division: 20 pixels in a 16 ms step want speed
        // 1, 10 pixels want 0. A step of 0 must not divide.
        const int64_t wanted = stepMs > 0 ? std::abs(whole) / stepMs : 0;
        m_speed = approachValue(m_speed, static_cast<float>(wanted), static_cast<float>(stepMs) * 0.1f);
        if (back) tellListener(m_currentPage);
      }
    }
  } else {
    const Cursor* cursor = Cursor::getRegistered();
    const bool onPinnedRow = cursor && cursor->getRow() == cursor->getPinnedRow(0);
    const bool blocked = input.isModalAlertShowing();
    // a press that only brought the cursor's mark up turns no page
    const auto pressed = [&](int button) {
      return input.isGamePadButtonPressed(0, button) && !(cursor && cursor->isWakingPress(button));
    };
    if (pressed(PadButton::kLeft) && !blocked && onPinnedRow && m_currentPage > 0) {
      m_snapBack = false;
      startScroll(m_currentPage - 1, kTowardsPrevious);
    } else if (pressed(PadButton::kRight) && !blocked && onPinnedRow && m_currentPage < pageCount - 1) {
      m_snapBack = false;
      startScroll(m_currentPage + 1, kTowardsNext);
    } else if (m_dragging) {
      // A drag let go beyond the first or last page has no page to go to, so it returns to the
      // current one. This comes before the listener is told, which therefore hears the page the
      // scroll will end on.
      if (m_targetPage < 0 || m_targetPage >= pageCount) m_snapBack = true;
      tellListener(!m_moving || m_snapBack ? m_currentPage : m_targetPage);
      m_dragging = false;
    }
  }

  // Pages under the finger lose their press state instead of running.
  if (m_dragging || wasDragging) {
    m_pages.restart();
  } else {
    m_pages.execute(stepMs);
  }
  if (m_dragging != wasDragging) onDraggingChanged(m_dragging);

  if (!m_dragging && m_moving) {
    const auto dt = static_cast<float>(stepMs);
    // Pixels per millisecond: from rest the cruise speed of 2 is reached after 200 ms, and a
    // faster fling slows down to it at the same rate.
    m_speed = approachValue(m_speed, kCruiseSpeed, dt * 0.01f);
    if (m_snapBack) {
      m_targetPage = m_currentPage;
      // The side must be noted before the offset reaches 0, since the shake's direction depends on
      // it.
      const bool wasNegative = m_offset < 0.0f;
      m_offset = approachValue(m_offset, 0.0f, dt * m_speed);
      if (m_offset == 0.0f) {
        m_moving = false;
        settle(wasNegative ? DampedShakeFX::kRight : DampedShakeFX::kLeft);
      }
    } else {
      m_offset += m_direction == kTowardsPrevious ? dt * m_speed : -dt * m_speed;
    }
  }
  // Runs after both the drag and the automatic scroll, as either may have carried the offset over
  // a page width.
  crossPages();

  if (Cursor* editable = Cursor::getRegistered()) {
    const bool onPinned = editable->isPinnedRow(editable->getRow());
    const bool vertical =
        input.isGamePadButtonHeld(0, PadButton::kUp) || input.isGamePadButtonHeld(0, PadButton::kDown);
    // While up or down is held on a pinned row, the cursor is put back in its saved column;
    // releasing the key forgets that column. A saved column of 0 counts as none.
    if (vertical && onPinned && editable->getSavedColumn() != 0) {
      editable->setCell(editable->getSavedColumn(), editable->getRow());
    }
    if ((input.isGamePadButtonReleased(0, PadButton::kUp) ||
         input.isGamePadButtonReleased(0, PadButton::kDown)) &&
        onPinned) {
      editable->setSavedColumn(0);
    }
  }

  return Menu::execute(stepMs);
}

// Moves the current page by at most one per call. Reaching the target drops the excess offset and
// the speed and starts the shake; this can happen in mid-drag, and the next touch move then starts
// from offset 0.
void SlidingMenu::crossPages() {
  const int32_t old = m_currentPage;
  // The current page never leaves the pages, however far a drag pulls beyond them.
  if (m_offset >= m_pageWidth && m_currentPage > 0) {
    m_currentPage -= 1;
    if (m_currentPage == m_targetPage) {
      m_speed = 0.0f;
      m_offset = 0.0f;
      m_moving = false;
      settle(DampedShakeFX::kRight);
    } else if (m_targetPage < old) {
      // The rest of the offset is kept so that nothing jumps: 830 at width 800 becomes 30, which
      // is where the new current page already stood.
      m_offset -= m_pageWidth;
    } else {
      m_direction = kTowardsNext;
    }
  } else if (m_offset <= -m_pageWidth && m_currentPage < getPageCount() - 1) {
    m_currentPage += 1;
    if (m_currentPage == m_targetPage) {
      m_speed = 0.0f;
      m_offset = 0.0f;
      m_moving = false;
      settle(DampedShakeFX::kLeft);
    } else if (m_targetPage > old) {
      m_offset += m_pageWidth;
    } else {
      m_direction = kTowardsPrevious;
    }
  }
}

}  // namespace Vesk
