#pragma once
// MainGameState: game state 0, the state the game lives in after the splash. It
// owns the engine (through the engine host), loads and starts levels, turns
// touches and controller buttons into hero actions, paints the engine frame with
// the HUD on top and drives the end of a level.
//
// Frame (update): music and hero animations; a pending level change (the
// loading screen); death (the level restarts 1 s after the hero is found dead);
// the pause and restart zones; the hero actions of this frame (10 after an
// attack, 5 while held, 7 while the jump is held, 8 in auto-run levels) and the
// running direction; one engine update unless paused; the level end (results
// 3 s after the end trigger).
//
// Touch zones in logical coordinates (W x H): pause x > W - 100 (W - 175 on a
// device 2436 pixels wide) and y < 100; restart x < 100 (x <= 174 there) and
// y < 100; attack, in levels that grant punching, x > W - 200 and y > H - 300.
//
// Achievements: the state is the score manager's achievement listener while it
// lives, and feeds the game's counters: a death (16), a replay of the level just
// played (14, 15), event 1 when another level starts, event 2 when the run is
// broken (the level restarts after a death or from the pause menu, Retry, a level
// button, quitting to the menus). Touches and controller buttons are not the
// game's while a score page covers it.
//
// Menus: the front end's menus are views of a view manager (with a slide
// transition) that the state builds at load; the hub level runs behind them in
// menu mode (setMenuMode(false): the in-game flag is clear, touches go to the
// menus, the HUD is hidden). Every menu reports its buttons' releases to
// onButtonReleased, which routes them (views and slide directions, worlds and
// their content packs, level starts).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "framework/app/GameState.h"
#include "framework/input/ControllerListener.h"
#include "framework/input/TouchScreenListener.h"
#include "framework/ui/Button.h"
#include "framework/ui/DampedShakeFX.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/Menu.h"
#include "framework/ui/ViewMgr.h"
#include "frontend/EngineHost.h"
#include "frontend/LoadingScreen.h"
#include "frontend/PauseMenu.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "services/Achievement.h"
#include "services/PlayerData.h"

namespace ORV {
class Actor;
class StickToPolylinePhysComponent;
class Tav_PlayerControllerComponent;
}  // namespace ORV

namespace Vesk {
class Cursor;
class Font;
class Graphic;
class TransitionSlider;
class View;
}  // namespace Vesk

class ArcadeMainMenu;
class CreditsMenu;
class GalleryMenu;
class HeroesSelectionMenu;
class ManyWorldsMenu;
class OneWorldButton;
class OptionsMenu;
class SlotSelectionMenu;

class GetToothMenu;
class IntroScreen;
class LevelsMenu;
class AchievementPopupMgr;
class MusicMgr;
class ResultsMenu;
class TavrinAnimPlayer;
class TQGraphicWrapper;

class MainGameState final : public Vesk::GameState,
                            public Vesk::TouchScreenListener,
                            public Vesk::ControllerListener,
                            public ORV::Tav_GameFlowHost,
                            public Vesk::ButtonListener,
                            public Vesk::AchievementListener,
                            public Vesk::ViewTransitionCallBack {
 public:
  static constexpr int16_t kId = 0;
  static constexpr int64_t kFarFuture = 10000000000000000LL;
  static constexpr const char* kHubScene = "vesk/final/accueil.isc";
  static constexpr const char* kMenuMusic = "sfx/music/menu.mp3";
  static constexpr const char* kLandOfDeadMusic = "sfx/music/Mus_landofdead.mp3";
  static constexpr float kMusicFade = 0.5f;
  static constexpr int64_t kMusicStartFadeMs = 500;
  /// The HUD drawables: restart, pause, jump hint, fly hint, attack hint, counter icon, plain jump hint.
  static constexpr int kHudDrawables[7] = {140, 134, 135, 136, 137, 138, 139};

  /// Listens to the input manager's touches and controllers (the input and device
  /// managers must exist); makes the music manager and the hero animation player.
  MainGameState();
  ~MainGameState() override;
  MainGameState(const MainGameState&) = delete;
  MainGameState& operator=(const MainGameState&) = delete;

  /// The music, the HUD drawables and font, the engine (initEngine), then the menus
  /// in menu mode (the main menu shown).
  void load() override;
  /// Everything load took, the engine last (shutdownEngine).
  void release() override;
  std::string getResourceName() const override { return "MainGameState"; }
  /// The menu track, then the hub level behind the menus (played as a level when
  /// the menus are off).
  void start() override;
  /// The active world leaves the world manager.
  void stop() override;
  int32_t update(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

  // ---- levels -----------------------------------------------------------------------
  /// The level's world made and active, the camera actor spawned, the hero found.
  /// False when the scene could not be loaded or has no hero (logged).
  bool loadLevel(const std::string& scenePath);
  /// Starts the progress model's next level (run by the loading screen). A level whose
  /// scene cannot be loaded is not entered: the hub starts behind the menus instead.
  void startLevel();
  /// The current level again, through the loading screen.
  void restartLevel();
  /// Runs each frame while the level-end flag is set.
  void updateLevelEnd();
  void selectWorldMusic(int world);
  void selectSpecialMusic(int index);

  // ---- menus ---------------------------------------------------------------------------
  /// Builds the menus that do not exist yet (and loads them); the first time also the
  /// view manager with its slide transition, showing the main menu.
  void createMenus();
  /// The view manager (showing the blank view) when there is none yet, and the
  /// in-game menus (results, tooth).
  void createInGameViews();
  /// Every menu and the view manager with its transition go.
  void destroyMenus();
  /// false: menu mode (the view manager and its view start); true: game mode (they stop).
  void setMenuMode(bool inGame);
  /// Every menu is laid out on a 1024-wide canvas centred on the logical screen.
  void centerMenus();
  /// The slide direction (1, 2, 4, 8), then the view manager changes to the view.
  void changeMenuView(Vesk::GameElement* view, int32_t direction);
  /// Without the menus the hub is started and played as a level (the shell's --play-hub).
  static void setMenusShown(bool shown) { s_menusShown = shown; }
  Vesk::ViewMgr* getViewMgr() const { return m_viewMgr.get(); }
  Vesk::TransitionSlider* getMenuTransition() const { return m_menuTransition.get(); }
  Vesk::Menu& getBlankView() { return m_blankView; }
  ArcadeMainMenu* getMainMenu() const { return m_mainMenu.get(); }
  OptionsMenu* getOptionsMenu() const { return m_optionsMenu.get(); }
  SlotSelectionMenu* getSlotSelectionMenu() const { return m_slotSelectionMenu.get(); }
  CreditsMenu* getCreditsMenu() const { return m_creditsMenu.get(); }
  ManyWorldsMenu* getWorldsMenu() const { return m_worldsMenu.get(); }
  HeroesSelectionMenu* getHeroesMenu() const { return m_heroesMenu.get(); }
  GalleryMenu* getGalleryMenu() const { return m_galleryMenu.get(); }
  /// Where the heroes menu returns to (the main menu or the world chooser).
  Vesk::GameElement* getHeroesReturnTarget() const { return m_heroesReturn; }

  // ---- the play menus (levels, results, tooth, pause), built and routed by
  // MainGameStatePlayRouting.cpp: their own part of building, and their routing ----------
  /// The levels menu and the others shown from the menus, built with them.
  void createPlayMenus();
  /// The results and tooth menus, built with the in-game views.
  void createInGameMenus();
  void destroyPlayMenus();
  /// The levels menu of the current world; null while it is not built.
  Vesk::GameElement* getLevelsMenuView();
  /// Each true when the button was one of theirs (then nothing else is tested).
  bool routePauseButtons(Vesk::Button* button);
  bool routeLevelButtons(Vesk::Button* button);
  bool routeToothButtons(Vesk::Button* button);
  bool routeResultsButtons(Vesk::Button* button);
  LevelsMenu* getLevelsMenu() const { return m_levelsMenu.get(); }
  ResultsMenu* getResultsMenu() const { return m_resultsMenu.get(); }
  GetToothMenu* getToothMenu() const { return m_toothMenu.get(); }
  /// The black cover that opens when the state is entered (null once it has opened).
  IntroScreen* getIntroScreen() const { return m_introScreen.get(); }

  // ---- buttons and content packs ---------------------------------------------------
  /// A menu button was released: routed in a fixed order of menus (nothing while
  /// the loading screen runs): pause, main, options, slot selection, gallery,
  /// heroes, credits, worlds (and world buttons), levels, tooth, results.
  void onButtonReleased(Vesk::Button* button) override;
  void onButtonPressed(Vesk::Button* button) override;
  void onButtonCancelled(Vesk::Button*) override {}
  void onViewTransitionFinished(Vesk::GameElement*) override {}
  /// A first unlock: its banner.
  void onAchievementUnlocked(Vesk::Achievement* achievement) override;
  AchievementPopupMgr* getPopupMgr() const { return m_popups.get(); }
  /// Score-manager game event (1 another level, 2 the run broken), when a score manager exists.
  static void notifyScoreEvent(int32_t event);
  /// Adds to a score-manager achievement counter, when a score manager exists.
  static void addToAchievement(int32_t index, int32_t amount);
  /// Whether a score page covers the game (touches and buttons are then not the game's).
  static bool isScoreOverlayShown();
  /// The scene's hero is replaced by the selected hero's actor (nothing when he already is).
  void respawnHero();
  /// Whether the active world's hero is made from the selected hero's actor file (true without a hero).
  bool isSelectedHeroInScene() const;
  /// What opening a world did: its levels can be shown, or its pack is being downloaded.
  enum class WorldOpening { Levels, Downloading };
  /// A world button: the world (0-based) and the content pack it needs (empty: the
  /// world ships with the game). Worlds 6 and 7 (indices 5 and 6) choose their main
  /// pack or, when the other world's pack is there or on its way, their complement;
  /// the chosen name is written back. An installed pack opens the levels; otherwise
  /// the download's progress is printed and, when none runs, it starts.
  WorldOpening openWorld(int world, std::string& pack);
  /// Whether the full pack of world 5 or 6 was requested and is not installed yet.
  bool isWorldPending(int world) const {
    return world == 5 ? m_worldPending[0] : world == 6 && m_worldPending[1];
  }
  /// Unpacks a pack of the game's data into the documents folder when it has no
  /// marker or its archive is newer than the marker; false when there is nothing to do.
  bool unpackContentPack(const std::string& name);
  /// The results screen's buttons: retry plays the level again; next goes on to the
  /// following level (after a world's last level, back to the hub and the menus).
  void onResultsRetry();
  void onResultsNext();
  /// The main menu's privacy, gift and more-games pages: the address is the text of
  /// a key (the more-games key's text follows "https://"); it opens only when it is an
  /// https address of an allowed host (setAllowedWebHosts). False when refused.
  bool openPrivacyPage();
  bool openGiftPage();
  bool openMoreGamesPage();
  /// The hosts text addresses may open (the shell hands the setting AllowedWebHosts).
  static void setAllowedWebHosts(std::vector<std::string> hosts) { s_allowedWebHosts = std::move(hosts); }

  // ---- input --------------------------------------------------------------------------
  void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t kind) override;
  void clearChrono(bool levelEnd) override;
  void setHoldState(int32_t axisCode, bool airborne, bool held);
  void resetRunDirection();
  void checkControllerAndZones();
  void onTouchDown(int x, int y);
  void onTouchUp(int x, int y);
  void onControllerButton(int button);
  void onControllerChanged(bool connected);
  /// Whether the input manager takes input now (no countdown running, no modal alert).
  bool acceptsInput() const;
  /// The results screen is on (a controller's pause and restart buttons wait for it).
  bool isResultsMenuRunning() const;
  /// A HUD view is showing (kHudDrawables order: 0 restart, 1 pause, ... 4 attack hint); true
  /// when its picture could not be made.
  bool isHudViewVisible(int index) const;
  Vesk::View* getHudView(int index) const { return m_hudViews[index]; }

  // ---- pausing and the screen ------------------------------------------------------------
  /// Back from the background: during a level (the hero not dead) the pause menu opens.
  void onResume() override;
  /// The screen's size changed: the menus are centred again, and during a level the pause menu opens.
  void onScreenChanged();
  /// The hub's hero faces the menus, unless the selected hero is hero 1 (whose art already does).
  void faceHeroToTheMenus();
  /// The colour a level gives its hero: the level's words are blue, green, red, opacity (0 to 255).
  static ORV::ColorRGBA heroColour(const std::array<std::uint32_t, 4>& words);

  // TouchScreenListener / ControllerListener
  // (each also logged, "INPUT: touch began 512 384", so a replayed script can be checked from outside)
  void touchBegan(int16_t x, int16_t y) override;
  void touchMoved(int16_t previousX, int16_t previousY, int16_t x, int16_t y) override;
  void touchEnded(int16_t x, int16_t y) override;
  void onButtonHeld(int, int) override {}
  void onButtonUp(int, int) override {}
  void onButtonPressed(int player, int button) override;
  void onButtonReleased(int player, int button) override;
  void onControllerConnected(const std::string& vendorName) override;

  // ---- zones (logical coordinates) --------------------------------------------------
  bool isInPauseZone(int x, int y) const;
  bool isInRestartZone(int x, int y) const;
  bool isInAttackZone(int x, int y) const;

  /// The level title text: the "STR_LEVEL" text, " ", world + 1, " - ", level + 1 (within its world).
  static std::u32string levelTitle(const std::u32string& levelWord, int world, int levelIndex);
  const std::u32string& getLevelTitle() const { return m_levelTitle; }
  /// The boss-level chrono text of a level time: "MM:SS:hh" (minutes modulo 60).
  static std::string formatChrono(int64_t levelTimeMs);

  // ---- state for the front end and tests ---------------------------------------------
  bool isInGame() const { return m_inGame; }
  bool isLevelEnded() const { return m_levelEnd; }
  bool isChronoRunning() const { return m_chronoRunning; }
  bool areResultsShown() const { return m_resultsShown; }
  int32_t getDeathCount() const { return m_deathCount; }
  int32_t getRestartCount() const { return m_restartCount; }
  ORV::Actor* getHeroActor() const { return m_heroActor; }
  ORV::Tav_PlayerControllerComponent* getHeroController() const { return m_heroController; }
  /// The hero's character physics (null when its actor has none).
  ORV::StickToPolylinePhysComponent* getHeroPhysics() const { return m_heroPhysics; }
  /// The hero the front end drives (tests give their own; loadLevel finds the level's).
  void setHero(ORV::Actor* actor, ORV::Tav_PlayerControllerComponent* controller,
               ORV::StickToPolylinePhysComponent* physics = nullptr);
  PauseMenu& getPauseMenu() { return m_pauseMenu; }
  LoadingScreen& getLoadingScreen() { return m_loadingScreen; }
  MusicMgr* getMusicMgr() const { return m_music.get(); }
  int32_t getWorldMusicId(int slot) const { return m_worldMusic[slot]; }
  int32_t getSpecialMusicId() const { return m_specialMusicId; }
  int32_t getLandOfDeadMusicId() const { return m_landOfDeadMusic; }
  int32_t getMenuMusicId() const { return m_menuMusic; }
  bool isAutoRun() const { return m_autoRun; }
  /// Whether the level grants punching (the attack zone acts).
  bool isAttackZoneEnabled() const { return m_attackZoneEnabled; }
  /// Pixel width of the device; the touch zones widen at 2436 (tests set it; default: the device's).
  void setPixelWidthOverride(int width) { m_pixelWidthOverride = width; }
  /// Skips the engine (tests of the front end's own logic): no engine update or draw.
  void setEngineEnabled(bool on) { m_engineEnabled = on; }
  /// The player's progress the state and its menus play with.
  PlayerData& getProgress() { return m_progress; }
  /// The engine the state runs (not running before load, after release, or when disabled).
  EngineHost& getEngineHost() { return m_engine; }

  // ---- the HUD's labels (MainGameStatePaint.cpp) --------------------------------------
  /// Controller button glyphs drawn beside the HUD while a controller is connected:
  /// the jump hint's, the attack hint's, the restart button's and the pause button's.
  static constexpr int kControllerHintDrawables[4] = {230, 239, 231, 232};
  /// Twinkles over the level's title when it has slid in.
  static constexpr int kLevelHintDrawable = 335;
  /// The title slides out this long after the level start, longer when the level shows a tip.
  static constexpr int64_t kTitleOutMs = 2000;
  static constexpr int64_t kTitleOutWithTipMs = 6000;
  /// The label of one of kControllerHintDrawables (null for another id).
  Vesk::DrawableLabel* getControllerHintLabel(int drawableId) const;
  Vesk::DrawableLabel& getLevelHintLabel() { return *m_levelHintLabel; }
  /// The level's tip (first try and first restart of a level not yet perfected), until the title has gone.
  Vesk::DrawableLabel* getTipLabel() const { return m_tipLabel.get(); }
  /// The shakes of the level's name (0) and title (1) once they have slid in.
  const Vesk::DampedShakeFX& getTitleShake(int index) const {
    return index == 0 ? m_nameShake : m_titleShake;
  }
  bool isTitleShaking() const { return m_titleShaking; }

 private:
  /// The view manager with its slide transition, started on firstView.
  void createViewMgr(Vesk::GameElement* firstView);
  int64_t nowMs() const;
  int64_t nowUs() const;
  int logicalWidth() const;
  int logicalHeight() const;
  bool isWidePhone() const;
  void sendAction(int32_t code);
  void sendAction(int32_t code, float value);
  bool heroIsAirborne() const;
  bool heroIsDead() const;
  void findHero();
  void resetInputState();
  void paintHud(Vesk::Graphic* graphic, int width, int height);
  void drawHudView(Vesk::Graphic* graphic, int index, float x, float y, float scale, float alpha,
                   int hintDrawable = -1, float hintX = 0.0f, float hintY = 0.0f);
  /// With a controller connected, the glyph of the drawable at (x, y) from the current transform, 1.2 times.
  void drawControllerHint(Vesk::Graphic* graphic, int drawableId, float x, float y);
  void paintLevelTitle(Vesk::Graphic* graphic, float w, float h, int64_t now);
  // the HUD's labels through the state's life
  void makeHudLabels();
  void loadHudLabels();
  void startHudLabels();
  void stopHudLabels();
  void releaseHudLabels();
  void updateHudLabels(int64_t stepMs);
  /// Level start: the title's shakes stop and the previous tip goes; the level's tip when
  /// it has one, on the first try or the first restart, while its best Vell count is below 100.
  void startLevelLabels();
  void dropTipLabel();
  void startPauseMenu();
  /// Opens the pause menu when a level is played and the hero is not dead (resume, screen change).
  void pauseForInterruption();
  const struct LevelInfo& currentLevel() const;
  /// A menu view (not the blank one) is showing.
  bool isMenuViewShowing() const;
  bool routeMainMenu(Vesk::Button* button);
  bool routeOptions(Vesk::Button* button);
  bool routeSlotSelection(Vesk::Button* button);
  bool routeGallery(Vesk::Button* button);
  bool routeHeroes(Vesk::Button* button);
  bool routeCredits(Vesk::Button* button);
  bool routeWorlds(Vesk::Button* button);
  void openWorldButton(OneWorldButton& button);
  void offerSiblingApp(int where);
  bool openTextAddress(const char* key, const char* prefix);

  static inline std::vector<std::string> s_allowedWebHosts;
  static inline bool s_menusShown = true;

  // first made and last gone: the player's progress, which every part reads, and the
  // engine, whose worlds, actors and managers the rest points into
  PlayerData m_progress;
  EngineHost m_engine;

  // menus
  std::unique_ptr<Vesk::ViewMgr> m_viewMgr;
  std::unique_ptr<Vesk::TransitionSlider> m_menuTransition;
  Vesk::Menu m_blankView;
  std::unique_ptr<ArcadeMainMenu> m_mainMenu;
  std::unique_ptr<OptionsMenu> m_optionsMenu;
  std::unique_ptr<SlotSelectionMenu> m_slotSelectionMenu;
  std::unique_ptr<CreditsMenu> m_creditsMenu;
  std::unique_ptr<ManyWorldsMenu> m_worldsMenu;
  std::unique_ptr<HeroesSelectionMenu> m_heroesMenu;
  std::unique_ptr<GalleryMenu> m_galleryMenu;
  std::unique_ptr<LevelsMenu> m_levelsMenu;
  std::unique_ptr<ResultsMenu> m_resultsMenu;
  std::unique_ptr<GetToothMenu> m_toothMenu;
  std::unique_ptr<IntroScreen> m_introScreen;
  /// A menu view was showing when the level ended: the results wait until it closes.
  bool m_resultsPending = false;
  Vesk::GameElement* m_heroesReturn = nullptr;
  std::unique_ptr<Vesk::Cursor> m_cursor;

  // counters and times
  int32_t m_deathCount = 0;
  int32_t m_restartCount = 0;
  int64_t m_levelStartTime = 0;
  bool m_giveUp = false;

  std::unique_ptr<MusicMgr> m_music;
  std::unique_ptr<TavrinAnimPlayer> m_heroAnimations;
  /// Brackets the HUD with the engine camera (made for the graphic the state paints on).
  std::unique_ptr<TQGraphicWrapper> m_graphicWrapper;
  /// The banners of first unlocks, painted through the graphic wrapper.
  std::unique_ptr<AchievementPopupMgr> m_popups;
  Vesk::View* m_hudViews[7] = {};
  Vesk::Font* m_hudFont = nullptr;
  bool m_loaded = false;
  bool m_engineEnabled = true;

  int32_t m_menuMusic = -1;
  int32_t m_worldMusic[3] = {-1, -1, -1};
  int32_t m_specialMusicId = -1;
  int32_t m_landOfDeadMusic = -1;
  int32_t m_currentWorldMusic = -1;
  int32_t m_currentSpecialMusic = -1;

  // the hero (not owned)
  ORV::Actor* m_heroActor = nullptr;
  ORV::Tav_PlayerControllerComponent* m_heroController = nullptr;
  ORV::StickToPolylinePhysComponent* m_heroPhysics = nullptr;

  PauseMenu m_pauseMenu{this};
  LoadingScreen m_loadingScreen;

  // HUD times (ms)
  int64_t m_lastPressTime = 0;
  int64_t m_titleStartTime = 0;
  int64_t m_hintFadeBase = 0;
  int64_t m_firstRunStartTime = 0;
  int64_t m_levelEndTime = 0;

  // level flags
  bool m_inGame = false;
  /// The modal flag of the input manager was set for a score page over the game.
  bool m_scoreOverlayModal = false;
  bool m_firstDirection = false;
  bool m_levelEndArmed = true;
  bool m_levelEnd = false;
  bool m_chronoRunning = false;
  bool m_savedChrono = false;
  bool m_resultsShown = false;
  bool m_returnToMenus = false;

  // input state (reset by level start)
  bool m_skipFrame = false;
  int32_t m_runDirection = 1;
  int32_t m_lastingHorizontal = 2;
  int32_t m_lastingDirection = 0;
  int64_t m_directionTime = 0;
  int64_t m_directionDuration = 0;
  int32_t m_defaultAxisCode = 0;
  bool m_autoRun = false;
  float m_directionValue = 1.0f;
  bool m_touchHeld = false;
  bool m_jumpHold = false;
  bool m_attackTouch = false;
  int32_t m_attackBurst = 0;
  bool m_attackZoneEnabled = false;
  int64_t m_deathTime = 0;
  bool m_airborne = false;
  int64_t m_holdStartTime = kFarFuture;
  bool m_controllerAttached = false;
  int m_pixelWidthOverride = 0;
  bool m_worldPending[2] = {false, false};
  // the level's title ("Level 1 - 2") and name, shown sliding in when a level starts
  std::u32string m_levelTitle;
  std::u32string m_levelName;

  // the HUD's labels
  std::unique_ptr<Vesk::DrawableLabel> m_controllerHints[4];
  std::unique_ptr<Vesk::DrawableLabel> m_levelHintLabel;
  std::unique_ptr<Vesk::DrawableLabel> m_tipLabel;
  /// What the shakes move: the name and the title, each drawn centred on its origin.
  std::unique_ptr<Vesk::GameElement> m_nameText;
  std::unique_ptr<Vesk::GameElement> m_titleText;
  Vesk::DampedShakeFX m_nameShake{40, 2000, 7};
  Vesk::DampedShakeFX m_titleShake{40, 2000, 7};
  bool m_titleShaking = false;
};

/// The main game state while it exists (hero states and level mechanics report directions to it).
MainGameState* getMainGameState();
