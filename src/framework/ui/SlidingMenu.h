#pragma once
// SlidingMenu: a menu whose pages lie side by side, pageWidth apart, and scroll
// horizontally under a drag, with resistance beyond the first and last page,
// inertia, snapping to a page, a settle shake and page changes by the
// controller's pad (while the cursor is on its first pinned row).
//
// States: idle; dragging (a touch that lasted over 200 ms and moves, or moved 3
// pixels or more in a frame); moving automatically towards targetPage or snapping
// back to the current page. A drag that ends hands over to the automatic scroll;
// the scroll ends on targetPage or back on the current page with the shake.
//
// Subclasses provide onDraggingChanged (called when a drag starts and ends).

#include <memory>

#include "framework/elements/GameElementAggregate.h"
#include "framework/ui/Menu.h"

namespace Vesk {

class DampedShakeFX;
class SlidingMenu;

/// Told which page a finished drag leads to.
class SlidingMenuListener {
 public:
  virtual ~SlidingMenuListener() = default;
  virtual void onSlidingMenuPageChanged(SlidingMenu* menu, int32_t pageIndex, GameElement* page) = 0;
};

/// Paints the pages of its sliding menu around the current one.
class SlidingMenuView final : public GameElementAggregate {
 public:
  explicit SlidingMenuView(SlidingMenu& menu) : GameElementAggregate(false), m_menu(menu) {}
  void paint(Graphic* graphic) override;

 private:
  SlidingMenu& m_menu;
};

class SlidingMenu : public Menu {
 public:
  /// Towards the previous page (offset grows) and towards the next (offset shrinks).
  static constexpr int32_t kTowardsPrevious = 1;
  static constexpr int32_t kTowardsNext = 2;

  /// The fractional scroll position: currentPage - offset / pageWidth, offset / pageWidth, pageWidth.
  struct ScrollPosition {
    float page;
    float fraction;
    float pageWidth;
  };

  SlidingMenu(SlidingMenuListener* listener, int32_t pageWidth);
  ~SlidingMenu() override;

  void addPage(GameElement* page) { m_pages.addElement(page); }
  void removePage(GameElement* page) { m_pages.removeElement(page); }
  int32_t getPageCount() const { return m_pages.getElementCount(); }
  /// The page of an index, or null outside the pages.
  GameElement* getPage(int32_t index) const;
  /// At once, without scrolling.
  void setCurrentPage(int32_t index) { m_currentPage = index; }
  int32_t getCurrentPage() const { return m_currentPage; }
  ScrollPosition getScrollPosition() const;
  /// Scrolls towards the page; the current page only snaps back when it was dragged.
  void scrollToPage(int32_t index);

  float getOffset() const { return m_offset; }
  float getPageWidth() const { return m_pageWidth; }
  float getSpeed() const { return m_speed; }
  bool isDragging() const { return m_dragging; }
  bool isMoving() const { return m_moving; }
  bool isSnappingBack() const { return m_snapBack; }
  int32_t getTargetPage() const { return m_targetPage; }
  int32_t getVisibleWidth() const { return m_visibleWidth; }
  void setVisibleWidth(int32_t width) { m_visibleWidth = width; }
  float getMinPageAlpha() const { return m_minPageAlpha; }
  /// The alpha a faded page keeps however far it stands (0..1).
  void setMinPageAlpha(float alpha) { m_minPageAlpha = alpha; }
  bool getFadePages() const { return m_fadePages; }
  void setFadePages(bool fade) { m_fadePages = fade; }
  DampedShakeFX& getSettleEffect() { return *m_settleEffect; }

  /// Called when a drag starts (true) and ends (false).
  virtual void onDraggingChanged(bool dragging) = 0;

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  void restart() override;
  int32_t execute(int64_t stepMs) override;

 private:
  void settle(int32_t direction);
  void startScroll(int32_t target, int32_t direction);
  void tellListener(int32_t pageIndex);
  void crossPages();

  SlidingMenuView m_pageView{*this};
  int64_t m_elapsed = 0;
  bool m_dragging = false;
  SlidingMenuListener* m_listener;
  std::unique_ptr<DampedShakeFX> m_settleEffect;
  float m_pageWidth;
  float m_speed = 0.0f;
  GameElementAggregate m_pages{false};
  int32_t m_currentPage = 0;
  float m_offset = 0.0f;
  bool m_snapBack = false;
  int32_t m_direction = kTowardsNext;
  bool m_moving = false;
  int32_t m_targetPage = 0;
  int32_t m_visibleWidth;
  float m_minPageAlpha = 0.2f;
  bool m_fadePages = true;
};

}  // namespace Vesk
