#pragma once
// ManyWorldsMenu: the world chooser. A horizontally sliding menu with one page
// per world (one big OneWorldButton each) and, when the sibling application is
// offered at all (its store page is set), a last page that offers it; over the pages stand the title, a row
// of page dots with a marker following the slide, Back, and Heroes with the selected hero's portrait. A dot
// scrolls to its page; every other release sets the current world to the page shown and goes to the owner,
// which opens the world.

#include <cstdint>
#include <memory>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"
#include "framework/ui/SlidingMenu.h"

namespace Vesk {
class TextLabel;
}

class ButtonWithSound;
class OneWorldButton;

/// One world's page: its world button, whose releases go to the chooser.
class PlayerData;

class OneWorldPage final : public Vesk::Menu, public Vesk::ButtonListener {
 public:
  OneWorldPage(Vesk::ButtonListener* owner, int world);
  ~OneWorldPage() override;
  OneWorldButton* getButton() const { return m_button.get(); }
  void onButtonReleased(Vesk::Button* button) override;

 private:
  Vesk::ButtonListener* m_owner;
  int m_world;
  std::unique_ptr<OneWorldButton> m_button;
};

class ManyWorldsMenu final : public Vesk::SlidingMenu,
                             public Vesk::SlidingMenuListener,
                             public Vesk::ButtonListener {
 public:
  static constexpr int kWorldCount = 7;
  /// From one world's page to the next: far enough that nothing of the pages beside the one
  /// shown reaches the plate's face while the pages rest.
  static constexpr int32_t kPageStep = 660;
  /// The still plate the pages slide over (canvas pixels); the pages show only on its face.
  static constexpr float kPlateLeft = 232.0f;
  static constexpr float kPlateTop = 188.0f;
  static constexpr float kPlateWidth = 560.0f;
  static constexpr float kPlateHeight = 418.0f;
  /// The pack each world needs (empty: it ships with the game).
  static constexpr const char* kWorldPacks[kWorldCount] = {
      "", "", "", "", "200.0.1b/dlc_1.zip", "200.0.6a/dlc_w6.zip", "200.0.7a/dlc_w7.zip"};

  /// Without the promotion page the chooser has only the worlds' pages and dots: an offer
  /// that cannot be made would be a card that does nothing.
  ManyWorldsMenu(Vesk::ButtonListener* owner, PlayerData& progress, bool withPromotionPage = true);
  ~ManyWorldsMenu() override;

  ButtonWithSound* getBackButton() const { return m_back.get(); }
  ButtonWithSound* getHeroesButton() const { return m_heroes.get(); }
  Vesk::TextLabel* getTitle() const { return m_title.get(); }
  /// The promotion page's button, or null when the chooser has none.
  ButtonWithSound* getPromoPageButton() const { return m_promoPage.get(); }
  /// The dots: one a world, then the promotion page's when there is one.
  int getDotCount() const { return m_dotCount; }
  ButtonWithSound* getDot(int index) const { return m_dots[index].get(); }
  /// Where dot i stands on the row, centred under the plate whatever the count.
  float dotX(float index) const;
  /// The picture a dot shows: 204 plain, 395 marked.
  int getDotDrawable(int index) const { return m_dotDrawables[index]; }
  OneWorldButton* getWorldButton(int world) const;
  /// The world button of a release, or null when it is none of this menu's.
  OneWorldButton* asWorldButton(Vesk::Button* button) const;

  /// The cursor's cell, restored on the next entry.
  void saveCursorPoint();
  /// The pages' level icons and badges from the levels' best values.
  void refreshPages();

  void onDraggingChanged(bool dragging) override;
  void onSlidingMenuPageChanged(Vesk::SlidingMenu*, int32_t, Vesk::GameElement*) override {}
  void onButtonReleased(Vesk::Button* button) override;

  void load() override;
  void release() override;
  /// Entering: the cross-promotion manager's urgent news, then its rewarded video
  /// (when it exists); the pages refreshed, the current world's page, the cursor laid out.
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  void layoutCursor();
  /// The plain dot, or the dot with a marker for a world the player can download now and for
  /// the promotion page until it has been visited.
  int dotDrawable(int page) const;
  /// Gives each dot the picture dotDrawable asks for, when it shows another.
  void refreshDots();

  Vesk::ButtonListener* m_owner;
  Vesk::Menu m_overlay;
  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<OneWorldPage> m_pages[kWorldCount];
  std::unique_ptr<ButtonWithSound> m_dots[kWorldCount + 1];
  int m_dotDrawables[kWorldCount + 1] = {};
  int m_dotCount = kWorldCount;
  std::unique_ptr<Vesk::TextLabel> m_marker;
  std::unique_ptr<ButtonWithSound> m_back;
  std::unique_ptr<ButtonWithSound> m_heroes;
  std::unique_ptr<ButtonWithSound> m_promoPage;
  std::unique_ptr<Vesk::TextLabel> m_heroPortrait;
  int32_t m_savedCursorPoint[2] = {0, 1};
  int64_t m_nextRefreshTime = 0;
  int32_t m_busyFrame = 0;
  PlayerData& m_progress;
};
