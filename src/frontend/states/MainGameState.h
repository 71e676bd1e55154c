#pragma once
// MainGameState: game state 0, the state the game lives in after the splash. It
// owns the parts of the game and wires them, each owning its own state:
//   - the player's progress (PlayerData) and the engine (EngineHost);
//   - the music (GameMusic);
//   - the HUD (Hud): labels, title, hints;
//   - the level session (LevelSession): loading, starting, restarting and ending a
//     level, pausing, the chrono, deaths;
//   - the menu router (MenuRouter): the menus, the view manager, button routing;
//   - the hero input (HeroInput): touch zones, controller buttons, action codes.
// It runs them in the frame, paints the engine frame with the HUD and the menus on
// top, shows the banners of first unlocks (it is the score manager's achievement
// listener while it lives, and hands it the menu router, which shows its pages) and the
// black cover that opens when the state is entered.
//
// Frame (update): a few pictures a level start loaded and nothing drew yet taken
// in; music and hero animations; a pending level change (the loading
// screen); death (the level restarts 1 s after the hero is found dead); the pause
// and restart zones; the hero actions of this frame and the running direction; one
// engine update unless paused; the level end (results 3 s after the end trigger).
// While a score page covers the game, the input manager holds the menus' buttons
// and the cursor like an alert.
//
// The parts call one way: the hero input drives the level session, the menu router
// and the HUD; the level session drives the menu router and the HUD; the HUD reads
// only what it is handed. Upward, the level session tells the hero input through
// LevelInput, and the menu router asks the level session through LevelControl. The
// parts are made in member order, each after those it holds through such a side, and
// go in the reverse order; none calls another while being made or unmade.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/GameState.h"
#include "frontend/host/EngineHost.h"
#include "frontend/hud/Hud.h"
#include "frontend/level/HeroInput.h"
#include "frontend/level/LevelSession.h"
#include "frontend/menus/MenuRouter.h"
#include "frontend/music/GameMusic.h"
#include "frontend/states/PlayOptions.h"
#include "services/Achievement.h"
#include "services/PlayerData.h"

class AchievementPopupMgr;
class IntroScreen;
class TQGraphicWrapper;

class MainGameState final : public Vesk::GameState, public Vesk::AchievementListener {
 public:
  static constexpr int16_t kId = 0;
  /// At most about this many pixels of pictures loaded in a level start's batch and not drawn
  /// yet are taken into GL each frame.
  static constexpr std::size_t kPicturePixelsPerFrame = 512 * 1024;
  /// The frame a level loads under the loading screen's shut cover ends taking in those decoded by
  /// then while it has run for less than this.
  static constexpr std::chrono::milliseconds kFrameTimeUnderTheCover{40};
  /// The name the notices and the score pages over the game hold the input under.
  static constexpr const char* kNoticesHold = "notices";

  /// Makes the parts; the hero input listens to the input manager's touches and
  /// controllers (the input and device managers must exist).
  explicit MainGameState(PlayOptions options = {});
  ~MainGameState() override;
  MainGameState(const MainGameState&) = delete;
  MainGameState& operator=(const MainGameState&) = delete;

  /// The shipped content packs, the music, the HUD, the pause menu, the engine
  /// (unless disabled), then the menus in menu mode (the main menu shown) and the
  /// selected slot's progress.
  void load() override;
  /// Everything load took, the engine last.
  void release() override;
  std::string getResourceName() const override { return "MainGameState"; }
  /// The opening cover and the menu track, then the hub behind the menus (played as a
  /// level when the menus are off).
  void start() override;
  /// The active world leaves the world manager.
  void stop() override;
  int32_t update(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

  /// Back from the background: during a level (the hero not dead) the pause menu opens.
  void onResume() override;
  /// The screen's size changed: the menus are centred again, and during a level the pause menu opens.
  void onScreenChanged();
  /// A first unlock: its banner.
  void onAchievementUnlocked(Vesk::Achievement* achievement) override;

  /// Skips the engine (tests of the front end's own logic): no engine start, update or draw.
  void setEngineEnabled(bool on) { m_engineEnabled = on; }

  // ---- the parts ----------------------------------------------------------------------
  PlayerData& getProgress() { return m_progress; }
  EngineHost& getEngineHost() { return m_engine; }
  GameMusic& getMusic() { return m_music; }
  Hud& getHud() { return m_hud; }
  LevelSession& getLevelSession() { return m_session; }
  MenuRouter& getMenuRouter() { return m_router; }
  HeroInput& getHeroInput() { return m_input; }
  /// What the HUD shows of the hero input and the hero now.
  HudReadings getHudReadings() const;
  AchievementPopupMgr* getPopupMgr() const { return m_popups.get(); }
  /// The black cover that opens when the state is entered (null once it has opened).
  IntroScreen* getIntroScreen() const { return m_introScreen.get(); }

 private:
  /// A notice (or a score page) over the game holds the input while it shows (kNoticesHold);
  /// Enter, Escape, a pad's A or B, or a click sends a notice away, unless an alert box over it
  /// takes them first. The key or click that does stays held until it is let go (InputHold).
  void holdInputForNotices();

  PlayerData m_progress;
  EngineHost m_engine;
  GameMusic m_music;
  Hud m_hud;
  HeroInput m_input;
  LevelSession m_session;
  MenuRouter m_router;
  /// Brackets the HUD with the engine camera (made for the graphic the state paints on).
  std::unique_ptr<TQGraphicWrapper> m_graphicWrapper;
  /// The banners of first unlocks, painted through the graphic wrapper.
  std::unique_ptr<AchievementPopupMgr> m_popups;
  std::unique_ptr<IntroScreen> m_introScreen;
  bool m_loaded = false;
  bool m_engineEnabled = true;
  bool m_logFlights = false;
  /// When this frame's update began.
  std::chrono::steady_clock::time_point m_frameStart;
};
