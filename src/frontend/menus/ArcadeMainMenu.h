#pragma once
// ArcadeMainMenu: the first view over the hub: the logo, a large Play button
// (which draws attention to itself every 2 s: pulse, pulse, wriggle), options,
// heroes (with the selected hero's portrait), gallery, achievements,
// leaderboards, privacy and the video channel. Every release goes to the owner
// (the menu router), which decides what it does.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/ui/Menu.h"

namespace Vesk {
class ButtonListener;
class GameElement;
class TextLabel;
}  // namespace Vesk

class ButtonWithSound;
class PulsationFX;
class WriggleFX;

class PlayerData;

/// The Play button's attention clock, kept across the main menus built on it (the menu router keeps
/// one for the run): the last effect's time and how many pulses ran since the last wriggle.
struct ArcadeAttentionClock {
  int64_t lastTimeMs = 0;
  int32_t pulses = 0;
};

class ArcadeMainMenu final : public Vesk::Menu {
 public:
  /// Its buttons report to owner; it shows the selected hero and reloads the one-time flags of
  /// progress; its Play button draws attention by the clock (which outlives the menu).
  ArcadeMainMenu(Vesk::ButtonListener* owner, PlayerData& progress, ArcadeAttentionClock& attention);
  ~ArcadeMainMenu() override;

  ButtonWithSound* getPlayButton() const { return m_playButton.get(); }
  ButtonWithSound* getOptionsButton() const { return m_optionsButton.get(); }
  ButtonWithSound* getHeroesButton() const { return m_heroesButton.get(); }
  ButtonWithSound* getGalleryButton() const { return m_galleryButton.get(); }
  ButtonWithSound* getAchievementsButton() const { return m_achievementsButton.get(); }
  ButtonWithSound* getLeaderboardsButton() const { return m_leaderboardsButton.get(); }
  ButtonWithSound* getPrivacyButton() const { return m_privacyButton.get(); }
  ButtonWithSound* getChannelButton() const { return m_channelButton.get(); }
  Vesk::TextLabel* getHeroIcon() const { return m_heroIcon.get(); }

  /// The controller cursor's focus cell, kept for the next visit.
  void saveCursorFocus();
  /// One grid point per button (98 to the right on short screens), then the saved focus, or
  /// Play's cell when none was saved: a first Enter means "play".
  void layoutCursorGrid();

  /// The hero icon follows the selected hero; the cursor grid is laid out again.
  void start() override;
  /// Not active: -1. The Play button's attention effect, then the menu.
  int32_t execute(int64_t stepMs) override;

 private:
  std::unique_ptr<Vesk::TextLabel> m_logo;
  std::unique_ptr<ButtonWithSound> m_privacyButton;
  std::unique_ptr<ButtonWithSound> m_playButton;
  std::unique_ptr<ButtonWithSound> m_optionsButton;
  std::unique_ptr<ButtonWithSound> m_heroesButton;
  std::unique_ptr<Vesk::TextLabel> m_heroIcon;
  std::unique_ptr<ButtonWithSound> m_galleryButton;
  std::unique_ptr<ButtonWithSound> m_achievementsButton;
  std::unique_ptr<ButtonWithSound> m_leaderboardsButton;
  std::unique_ptr<ButtonWithSound> m_channelButton;
  std::unique_ptr<PulsationFX> m_pulsationFX;
  std::unique_ptr<WriggleFX> m_wriggleFX;
  /// Column and row; none before the menu is first left.
  std::optional<std::array<int32_t, 2>> m_savedCursorFocus;
  PlayerData& m_progress;
  ArcadeAttentionClock& m_attention;
};
