#pragma once
// AchievementPopupMgr: the banners that announce a first unlock (or a gallery
// picture that became available). A banner slides down from the top edge, stays
// five seconds and slides back up; banners asked for close together wait in a
// queue, each starting to slide in when the one before it starts to leave.
//
// One manager exists, owned by the main game state, which runs it every frame
// and paints it after the menus on the graphic it gave it.
//
// A notice is a banner of the same look that answers the player (showNotice): it stays
// until it is sent away, and the banners queued behind it wait hidden while it shows. The
// main game state holds the menus' buttons while one is queued and sends every banner
// away at Enter, Escape, a pad's A or B, or a click, as a dialog would.
//
// A banner (AchievementPopup) is a 360 x 80 plate of the menus (Vesk::Plate, opaque: the
// level or the hub under it does not show through) centred on the screen's middle, its
// title wrapped into at most two lines beside an optional icon (centred on the plate
// without one). Its centre line y goes from -42 (hidden) to 40 (shown) at 0.2 units per
// ms. A notice, which stays, has a row more at the bottom of its plate, whose right corner
// names the keys that send it away (Vesk::KeyHints, by the device used last: "Enter / Esc"
// after a key, the pad's A and B after a button; after a click none, and the lines stand in
// the plate's middle); it comes down further, its plate 14 units clear of the screen's
// top edge as the menus' plates are.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/elements/GameElement.h"
#include "framework/text/TextUtils.h"

namespace Vesk {
class Font;
class Graphic;
class KeyHints;
class View;
}  // namespace Vesk

class AchievementPopup final : public Vesk::GameElement {
 public:
  enum State : int32_t { kFinished = 0, kSlidingIn = 1, kShown = 2, kSlidingOut = 3 };
  static constexpr float kHiddenY = -42.0f;
  static constexpr float kShownY = 40.0f;
  /// A banner's plate, and the row a notice's has more for its keys (units).
  static constexpr float kPlateWidth = 360.0f;
  static constexpr float kPlateHeight = 80.0f;
  static constexpr float kKeysRowHeight = 28.0f;
  static constexpr float kNoticeHeight = kPlateHeight + kKeysRowHeight;
  /// A notice's centre lines: hidden just above the top edge, shown with its plate 14 units
  /// below it.
  static constexpr float kNoticeHiddenY = -kNoticeHeight / 2.0f - 2.0f;
  static constexpr float kNoticeShownY = 14.0f + kNoticeHeight / 2.0f;
  /// The keys that send a notice away are named at this size of the menus' button font, or
  /// shown as the pad's icons at this size of theirs: each fits in the keys' row.
  static constexpr int32_t kKeysFont = 1;
  static constexpr float kKeyNameSize = 0.5f;
  static constexpr float kKeyIconScale = 0.55f;
  static constexpr float kSpeed = 0.2f;  // units per ms
  static constexpr int64_t kShownMs = 5000;
  /// Slide-in (82 units at 0.2 per ms) plus the time shown.
  static constexpr int64_t kLifeMs = 5410;
  static constexpr int32_t kTextCapacity = 100;

  /// Looks the title up (cut to the text capacity); sets the shared centre and font.
  AchievementPopup(int32_t iconId, const char* textKey, int32_t startDelayMs, int32_t fontId);
  ~AchievementPopup() override;

  /// The font and the icon's view, and the title wrapped for the plate.
  void load() override;
  void release() override;
  /// Hidden above the screen, waiting its delay then sliding in.
  void start() override;
  void stop() override;
  bool isFinished() const override { return m_state == kFinished; }
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

  /// Slides the banner out now (one still waiting its delay finishes at once).
  void dismiss();
  /// Milliseconds until the banner starts to slide out (from its start, delay included).
  int64_t remainingMs() const;
  /// A notice (AchievementPopupMgr::showNotice): once slid in it stays until dismissed; its
  /// keys are named by keyHints (not owned; null: none). Set before it starts.
  void setNotice(bool notice, const Vesk::KeyHints* keyHints = nullptr);
  bool isNotice() const { return m_notice; }
  /// A notice that has not begun to leave: the banners behind it wait.
  bool holdsTheQueue() const { return m_notice && (m_state == kSlidingIn || m_state == kShown); }
  float getY() const { return m_y; }
  /// The plate's height: a notice's has its keys' row.
  float getPlateHeight() const { return m_notice ? kNoticeHeight : kPlateHeight; }
  int32_t getState() const { return m_state; }
  int32_t getStartDelay() const { return m_startDelay; }
  const std::u32string& getText() const { return m_text; }
  const Vesk::WrappedText& getLines() const { return m_lines; }

  /// Horizontal centre of every banner (half the logical width).
  static inline int32_t s_centreX = 0;
  /// Font repository index of the banners' texts.
  static inline int32_t s_fontId = 0;

 private:
  void setState(int32_t state);
  float hiddenY() const { return m_notice ? kNoticeHiddenY : kHiddenY; }

  float m_y = kHiddenY;
  int64_t m_elapsed = 0;
  int32_t m_state = kFinished;
  int64_t m_stateStart = 0;
  std::u32string m_text;
  Vesk::WrappedText m_lines{2, 500};
  int32_t m_startDelay = 0;
  int32_t m_iconId = -1;
  bool m_notice = false;
  const Vesk::KeyHints* m_keyHints = nullptr;
  Vesk::Font* m_font = nullptr;
  Vesk::View* m_icon = nullptr;
};

class AchievementPopupMgr final : public Vesk::GameElement {
 public:
  /// The icon and the font the game's banners use.
  static constexpr int32_t kBannerIcon = 133;
  static constexpr int32_t kBannerFont = 3;

  /// The only manager ("singleton == NULL" when one exists); paints on graphic only.
  explicit AchievementPopupMgr(Vesk::Graphic* graphic);
  ~AchievementPopupMgr() override;
  AchievementPopupMgr(const AchievementPopupMgr&) = delete;
  AchievementPopupMgr& operator=(const AchievementPopupMgr&) = delete;

  static AchievementPopupMgr* getSingleton() { return s_instance; }

  /// Queues a banner: it waits for the newest queued banner to start leaving.
  void showPopup(int32_t iconId, const char* textKey, int32_t fontId);
  /// Queues a notice: a banner without an icon in the banners' font, which stays until it
  /// is dismissed, names the keys that dismiss it and holds the menus' buttons while it is
  /// queued (isNoticeShown).
  void showNotice(const char* textKey);
  /// A notice is queued or shown.
  bool isNoticeShown() const;
  /// Keeps the banners' font, and what names the notices' keys, loaded between banners.
  void load() override;
  void release() override;
  /// Runs the banners (not those behind a notice that shows); a finished one is released
  /// and dropped. Returns -1.
  int32_t execute(int64_t stepMs) override;
  /// Every banner slides out now: a player who pressed to go on has read them.
  void dismissAll();
  /// Every banner in queue order, only on the manager's graphic.
  void paint(Vesk::Graphic* graphic) override;

  void setGraphic(Vesk::Graphic* graphic) { m_graphic = graphic; }
  Vesk::Graphic* getGraphic() const { return m_graphic; }
  const std::vector<std::unique_ptr<AchievementPopup>>& getPopups() const { return m_popups; }

 private:
  /// Loads and starts the banner at the end of the queue.
  void queue(std::unique_ptr<AchievementPopup> popup);

  static inline AchievementPopupMgr* s_instance = nullptr;

  /// Made at the first load (the font and drawable repositories exist by then); outlives the
  /// notices that point to it.
  std::unique_ptr<Vesk::KeyHints> m_keyHints;
  bool m_areKeyHintsLoaded = false;
  std::vector<std::unique_ptr<AchievementPopup>> m_popups;
  Vesk::Graphic* m_graphic = nullptr;
  Vesk::Font* m_font = nullptr;
  int32_t m_fontId = -1;
};
