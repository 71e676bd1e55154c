#pragma once
// ResultsMenu: the screen that closes every finished level. On entry it records
// the attempt into the progress (new bests, the tooth), chooses the next level
// (and opens it), then counts the attempt's Vells into a spiral of 100 slots, one
// a frame from the outside in, each popping with a flash as it lights, with a
// medal flying in at 8, 45 and 100 Vells under a popping caption; perfect and boss
// levels then show the tooth and count up the level time. A new best is stamped
// on, the spiral shakes, and a tooth just earned flies off. A touch (or the
// controller's A) skips the count. Last it shows three buttons, Retry, Next and
// Menu, lit by lamps every few seconds, while the lit Vells ripple from the
// outside in; the buttons report to the owner (the menu router), which decides
// what they do.
//
// Laid out on the 1024-wide canvas; H is the logical screen height.
//
// Tally states: 2 counting Vells, 3 a medal flies in (250 ms), 1 counting the
// time (+1300 ms a frame), 4 the new-best stamp, 8 the tooth flies off (after the
// spiral's 1100 ms shake, 1500 ms), 7 buttons shown and the idle ripple.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/DampedShakeFX.h"
#include "framework/ui/Menu.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuEffects.h"
#include "services/PlayerData.h"

class BestScore;
class DrawableVells;

namespace Vesk {
class AudioPlayer;
class Button;
class ButtonListener;
class DrawableLabel;
class TextLabel;
}  // namespace Vesk

class ResultsMenu final : public Vesk::Menu {
 public:
  static constexpr int kSlots = 100;
  static constexpr int kStateTime = 1;
  static constexpr int kStateCount = 2;
  static constexpr int kStateMedal = 3;
  static constexpr int kStateNewBest = 4;
  static constexpr int kStateButtons = 7;
  static constexpr int kStateToothFlight = 8;
  static constexpr const char* kCountMusic = "sfx/music/sfx_countdown_vells_loop.mp3";
  static constexpr const char* kToothMusic = "sfx/music/sfx_deathtooth_loop.mp3";

  /// Where the way goes after a level: the level, its world, whether the hub and
  /// the menus come first, and whether the level gets opened.
  struct NextLevel {
    int level;
    int world;
    bool backToMenus;
    bool unlock;
  };
  /// After level index L: the following level; a world's eighth level skips the boss
  /// (first level of the next world); after a boss level or level 68 and later: the hub
  /// and the menus. A world whose content is not installed leads to the hub and the
  /// menus in world 0.
  static NextLevel computeNextLevel(int level);
  /// The time text: "MM:SS:h" with hours dropped, minutes and seconds of two digits
  /// and the hundredths without a leading zero.
  static std::string formatTime(int64_t timeMs);
  /// The spiral position of slot i (0 innermost) for screen height h.
  static void slotPosition(int i, float h, float& x, float& y);

  ResultsMenu(Vesk::ButtonListener* owner, PlayerData& progress);
  ~ResultsMenu() override;
  ResultsMenu(const ResultsMenu&) = delete;
  ResultsMenu& operator=(const ResultsMenu&) = delete;

  Vesk::Button* getRetryButton() const { return m_retry.get(); }
  Vesk::Button* getNextButton() const { return m_next.get(); }
  Vesk::Button* getMenuButton() const { return m_menu.get(); }
  int getState() const { return m_state; }
  int getShownCount() const { return m_shownCount; }
  int getLitCount() const;
  bool isMedalShown(int index) const;
  const std::u32string* getCaption() const;
  const std::u32string* getTimeText() const;
  /// The next level chosen on entry.
  const NextLevel& getNextLevel() const { return m_nextLevel; }
  int32_t getCountMusic() const { return m_countMusic; }
  int32_t getToothMusic() const { return m_toothMusic; }
  const DrawableVells& getSlot(int index) const { return *m_spiral[index]; }
  const Vesk::DrawableLabel& getCentre() const { return *m_centre; }
  const RovaduLampFX& getButtonLamp(int index) const { return m_buttonLamps[index]; }
  const BestScore& getNewBest() const { return *m_newBest; }
  float getCaptionScale() const;
  /// The pick sound's players, in turn for the n-th Vell (player n % 20).
  static constexpr int kPickPlayers = 20;
  Vesk::AudioPlayer* getPickPlayer(int index) const { return m_pickPlayers[index]; }

  /// The two music tracks through the music manager, then the menu.
  void load() override;
  void release() override;
  /// Entered: records the attempt, chooses the next level, resets the tally and starts the count.
  void start() override;
  /// Left: the tooth that flew off is back for the next showing.
  void stop() override;
  /// A change loads (true) or releases (false) every sound player.
  void setActive(bool active) override;
  /// The centre Vell back at its resting point.
  void setVisible(bool visible) override;
  /// A step towards asking for a rating, from the fourth level on.
  void askForRating();
  /// Only while active: the tally; always -1.
  int32_t execute(int64_t stepMs) override;
  /// Only while active.
  void paint(Vesk::Graphic* graphic) override;

 private:
  std::array<Vesk::Button*, 3> buttons() const { return {m_retry.get(), m_next.get(), m_menu.get()}; }
  int count() const;
  /// A banner when the attempt, once recorded, lifts the best Vells of all levels
  /// past another gallery threshold (one banner however many it passes).
  void checkGalleryUnlock(int level);
  static constexpr int kGalleryBannerIcon = 133;
  static constexpr int kGalleryBannerFont = 3;
  bool isBossLevel() const;
  bool toothEarned() const;
  void lightSlot(int n);
  void countNextVell();
  void manageSpiralEnd();
  void updateMedalFlight();
  void updateTimeCount();
  void updateNewBest();
  void updateToothFlight();
  void updateCaptionPop(int64_t stepMs);
  void updateRipple(int64_t stepMs);
  void updateLamps();
  void checkSkip();
  void skipCount();
  void setCaption(const char* key);
  void showSpark(int medal);
  void startStamp();
  void showButtons();
  void registerCursorPoints();
  static void restart(Vesk::AudioPlayer* player);

  Vesk::ButtonListener* m_owner;
  float m_height = 768.0f;
  RovaduLampFX m_buttonLamps[3];
  RovaduLampFX m_centreLamp;
  // the centre outlives the spiral: the innermost Vell lights it and lets it go as it is destroyed
  std::unique_ptr<Vesk::DrawableLabel> m_centre;
  std::unique_ptr<DrawableVells> m_spiral[kSlots];
  std::unique_ptr<Vesk::DrawableLabel> m_toothIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_centreGlow;
  std::unique_ptr<Vesk::DrawableLabel> m_toothBanner;
  std::unique_ptr<Vesk::DrawableLabel> m_medals[3];
  std::unique_ptr<Vesk::DrawableLabel> m_medalSparks[3];
  std::unique_ptr<Vesk::DrawableLabel> m_captionRibbon;
  int64_t m_lastLampTime = 0;
  std::unique_ptr<Vesk::TextLabel> m_spiralDisc;
  std::unique_ptr<Vesk::TextLabel> m_caption;
  std::unique_ptr<BestScore> m_newBest;
  Vesk::DampedShakeFX m_timeShake{1000, 1100, 160};
  std::unique_ptr<Vesk::DampedShakeFX> m_slotShakes[kSlots];
  Vesk::DampedShakeFX m_centreShake{500, 50000, 40};
  Vesk::DampedShakeFX m_medalShakes[3] = {{100, 1000, 80}, {100, 1000, 80}, {100, 1000, 80}};
  int64_t m_shownTime = 0;
  int64_t m_rippleTimer = 0;
  int64_t m_flightStart = 0;
  int64_t m_phaseStart = 0;
  int64_t m_captionPopTime = 0;
  float m_centreX = 512.0f;
  float m_centreY = 0.0f;
  float m_centreExitX = 1074.0f;
  float m_centreScale = 1.0f;
  float m_centreAngle = 0.0f;
  int m_shownCount = 0;
  bool m_captionPop = false;
  Vesk::AudioPlayer* m_pickPlayers[kPickPlayers] = {};
  Vesk::AudioPlayer* m_countEndPlayer = nullptr;
  Vesk::AudioPlayer* m_rewardPlayers[3] = {};
  int32_t m_countMusic = -1;
  int32_t m_toothMusic = -1;
  std::unique_ptr<Vesk::Button> m_retry;
  std::unique_ptr<ButtonWithSound> m_next;
  std::unique_ptr<ButtonWithSound> m_menu;
  int m_state = kStateTime;
  NextLevel m_nextLevel{PlayerData::kHubLevel, 0, true, false};
  PlayerData& m_progress;
};
