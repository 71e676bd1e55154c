#pragma once
// MenuRouter: the front end's menus and what their buttons do. The menus are views
// of a view manager with a slide transition, built when the state loads (the play
// screens, results and tooth, when a level first needs them); the hub runs behind
// them in menu mode (setMenuMode(false): the in-game flag is clear, touches go to the
// menus, the HUD is hidden). The controller's cursor is the menus'.
//
// Every menu reports its buttons' releases to the router, which routes them in a
// fixed order (nothing while the loading screen runs): pause, main, options, slot
// selection, gallery, heroes, credits, worlds (and world buttons), levels, tooth,
// results. A button changes the view with a slide direction (1, 2, 4 or 8), starts a
// level through the loading screen the level session owns and lends it (LevelControl:
// what the menus ask of the level behind them), opens a world (downloading its content pack first when it
// is not installed) or opens a web page of an allowed host.
//
// The router also shows the score manager's pages (Vesk::ScorePages, which the main game state
// hands the score manager): a board of the game service opens the leaderboard screen from the
// main menu, and its Back returns there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"
#include "framework/ui/ViewMgr.h"
#include "frontend/menus/ArcadeMainMenu.h"
#include "services/ScorePages.h"

namespace Vesk {
class Cursor;
class GameElement;
class Graphic;
class TransitionSlider;
}  // namespace Vesk

class AchievementsMenu;
class CreditsMenu;
class EngineHost;
class GalleryMenu;
class GameMusic;
class GetToothMenu;
class HeroesSelectionMenu;
class LeaderboardsMenu;
class LevelControl;
class LevelsMenu;
class LoadingScreen;
class ManyWorldsMenu;
class OneWorldButton;
class OptionsMenu;
class PauseMenu;
class PlayerData;
class ResultsMenu;
class SlotSelectionMenu;

class MenuRouter final : public Vesk::ButtonListener,
                         public Vesk::ViewTransitionCallBack,
                         public Vesk::ScorePages {
 public:
  /// menusShown false: no menu is ever built (the hub is played as a level);
  /// allowedWebHosts: the hosts text addresses may open. The loading screen and the pause
  /// menu are the level's, which outlives the router; the engine host (whose menu world shows
  /// the tooth screen's character) outlives it too. Makes the controller's cursor, centred on
  /// the landscape screen, and hands it to the input manager (which must exist).
  MenuRouter(PlayerData& progress, GameMusic& music, LevelControl& level, LoadingScreen& loadingScreen,
             PauseMenu& pauseMenu, EngineHost& engine, bool menusShown,
             std::vector<std::string> allowedWebHosts);
  /// Every menu and the view manager go; the cursor leaves the input manager.
  ~MenuRouter() override;
  /// Whether the sibling application can be offered (its store page is set): the world chooser
  /// built after this has its promotion page only then.
  void setSiblingAppOffered(bool offered) { m_siblingAppOffered = offered; }
  MenuRouter(const MenuRouter&) = delete;
  MenuRouter& operator=(const MenuRouter&) = delete;

  // ---- building ---------------------------------------------------------------------------
  bool areMenusShown() const { return m_menusShown; }
  /// Builds the menus that do not exist yet (and loads them); the first time also the
  /// view manager with its slide transition, showing the main menu.
  void createMenus();
  /// The menus built, then menu mode: the view manager and its view (the main menu) start.
  void openMenus();
  /// The view manager (showing the blank view) when there is none yet, and the
  /// in-game menus (results, tooth).
  void createInGameViews();
  /// Every menu and the view manager with its transition go.
  void destroyMenus();
  /// false: menu mode (the view manager and its view start); true: game mode (they stop).
  void setMenuMode(bool inGame);
  bool isInGame() const { return m_inGame; }
  /// Every menu is laid out on a 1024-wide canvas centred on the logical screen.
  void centerMenus();
  /// The slide direction (1, 2, 4, 8), then the view manager changes to the view.
  void changeMenuView(Vesk::GameElement* view, int32_t direction);

  // ---- what the level session shows ------------------------------------------------------
  /// Back from a level: the levels menu over the hub (the world chooser without one), in menu mode.
  void showLevelsOverTheHub();
  /// The level's end: the blank view at once, in menu mode, the in-game menus built.
  void showBlankOverTheLevelEnd();
  /// The results at once (entering them records the level), the slide transition back.
  void showResults();
  /// A menu view (not the blank one) is showing.
  bool isMenuViewShowing() const;
  /// The results screen is on (a controller's pause and restart buttons wait for it).
  bool isResultsMenuRunning() const;

  // ---- the frame ---------------------------------------------------------------------------
  /// The view manager, when there is one.
  void executeViews(int64_t stepMs);
  /// The controller's cursor, then the view manager.
  void executeCursorAndViews(int64_t stepMs);
  /// The menus over the hub (in menu mode).
  void paintMenus(Vesk::Graphic* graphic);
  /// Behind the main menu the hub's hero keeps facing the menus.
  bool isMainMenuShowing() const;
  Vesk::Cursor& getCursor() { return *m_cursor; }

  // ---- buttons and content packs ---------------------------------------------------
  void onButtonReleased(Vesk::Button* button) override;
  void onButtonPressed(Vesk::Button*) override {}
  void onButtonCancelled(Vesk::Button*) override {}
  void onViewTransitionFinished(Vesk::GameElement*) override {}
  /// The board's page on the leaderboard screen, which slides in (direction 1) from the main menu;
  /// false (nothing shown) without the menus or during a level.
  bool showLeaderboard(const Vesk::LeaderboardPage& page) override;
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
  /// https address of an allowed host. False when refused.
  bool openPrivacyPage();
  bool openGiftPage();
  bool openMoreGamesPage();

  // ---- the menus --------------------------------------------------------------------------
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
  AchievementsMenu* getAchievementsMenu() const { return m_achievementsMenu.get(); }
  LeaderboardsMenu* getLeaderboardsMenu() const { return m_leaderboardsMenu.get(); }
  LevelsMenu* getLevelsMenu() const { return m_levelsMenu.get(); }
  ResultsMenu* getResultsMenu() const { return m_resultsMenu.get(); }
  GetToothMenu* getToothMenu() const { return m_toothMenu.get(); }
  /// Where the heroes menu returns to (the main menu or the world chooser).
  Vesk::GameElement* getHeroesReturnTarget() const { return m_heroesReturn; }

 private:
  /// The view manager with its slide transition, started on firstView.
  void createViewMgr(Vesk::GameElement* firstView);
  /// The view stops and the view manager shows view at once.
  void showAtOnce(Vesk::GameElement* view);
  // each true when the button was one of its menu's (then nothing else is tested)
  bool routePauseButtons(Vesk::Button* button);
  bool routeMainMenu(Vesk::Button* button);
  bool routeOptions(Vesk::Button* button);
  bool routeSlotSelection(Vesk::Button* button);
  bool routeAchievements(Vesk::Button* button);
  bool routeLeaderboards(Vesk::Button* button);
  bool routeGallery(Vesk::Button* button);
  bool routeHeroes(Vesk::Button* button);
  bool routeCredits(Vesk::Button* button);
  bool routeWorlds(Vesk::Button* button);
  bool routeLevelButtons(Vesk::Button* button);
  bool routeToothButtons(Vesk::Button* button);
  bool routeResultsButtons(Vesk::Button* button);
  void openWorldButton(OneWorldButton& button);
  void offerSiblingApp(int where);
  bool openTextAddress(const char* key, const char* prefix);

  PlayerData& m_progress;
  GameMusic& m_music;
  LevelControl& m_level;
  LoadingScreen& m_loadingScreen;
  PauseMenu& m_pauseMenu;
  EngineHost& m_engine;
  const bool m_menusShown;
  const std::vector<std::string> m_allowedWebHosts;
  bool m_siblingAppOffered = false;
  bool m_inGame = false;
  std::unique_ptr<Vesk::Cursor> m_cursor;
  std::unique_ptr<Vesk::ViewMgr> m_viewMgr;
  std::unique_ptr<Vesk::TransitionSlider> m_menuTransition;
  Vesk::Menu m_blankView;
  /// The main menu's attention clock, kept for the run across the main menus built.
  ArcadeAttentionClock m_attention;
  std::unique_ptr<ArcadeMainMenu> m_mainMenu;
  std::unique_ptr<OptionsMenu> m_optionsMenu;
  std::unique_ptr<SlotSelectionMenu> m_slotSelectionMenu;
  std::unique_ptr<CreditsMenu> m_creditsMenu;
  std::unique_ptr<ManyWorldsMenu> m_worldsMenu;
  std::unique_ptr<HeroesSelectionMenu> m_heroesMenu;
  std::unique_ptr<GalleryMenu> m_galleryMenu;
  std::unique_ptr<AchievementsMenu> m_achievementsMenu;
  std::unique_ptr<LeaderboardsMenu> m_leaderboardsMenu;
  std::unique_ptr<LevelsMenu> m_levelsMenu;
  std::unique_ptr<ResultsMenu> m_resultsMenu;
  std::unique_ptr<GetToothMenu> m_toothMenu;
  Vesk::GameElement* m_heroesReturn = nullptr;
  bool m_worldPending[2] = {false, false};
};
