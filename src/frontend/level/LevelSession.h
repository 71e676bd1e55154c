#pragma once
// LevelSession: a level from its load to its end. It loads a level's world
// (loadLevel) and prepares the front end for it (startLevel, the loading screen's
// default action), restarts it (restartLevel, and one second after the hero is
// found dead before any checkpoint), keeps the level's state at the last checkpoint
// he reached and brings him back there one second after a later death
// (returnToCheckpoint), pauses it, swaps the hero when another one is chosen (respawnHero),
// counts the chrono, the deaths and the restarts, and shows the results three
// seconds after the end trigger (updateLevelEnd). It is the game manager's game
// flow host: level mechanics report directions (to the hero input) and the level's
// end through it.
//
// The hub, level 70, is loaded the same way behind the menus and whenever the player
// returns to them. A level whose scene cannot be loaded is not entered: the hub
// starts behind the menus instead.
//
// Achievements: a death (16), a replay of the level just played (14, 15), event 1
// when another level starts, event 2 when the run is broken (the level restarts
// after a death or from the pause menu).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ColorRGBA.h"
#include "engine/core/Vector2.h"
#include "frontend/level/HeroFlightLog.h"
#include "frontend/menus/LevelControl.h"
#include "frontend/menus/LoadingScreen.h"
#include "frontend/menus/PauseMenu.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "services/LevelInfo.h"

namespace ORV {
class Actor;
class StickToPolylinePhysComponent;
class Tav_PlayerControllerComponent;
}  // namespace ORV

class EngineHost;
class GameMusic;
class Hud;
class LevelInput;
class MenuRouter;
class PlayerData;
class TavrinAnimPlayer;

class LevelSession final : public ORV::Tav_GameFlowHost, public LevelControl {
 public:
  static constexpr const char* kHubScene = "vesk/final/accueil.isc";

  /// Nothing is loaded yet; the parts given are only kept (they may not be made yet). The
  /// pause menu's buttons report to its owner, which the main game state sets.
  LevelSession(EngineHost& engine, PlayerData& progress, GameMusic& music, MenuRouter& menus,
               LevelInput& input, Hud& hud);
  ~LevelSession() override;
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  /// The pause menu.
  void load();
  /// The pause menu; the hero is forgotten.
  void release();

  // ---- levels -----------------------------------------------------------------------
  /// The level's world made and active, the camera actor spawned, the hero found.
  /// False when the scene could not be loaded or has no hero (logged).
  bool loadLevel(const std::string& scenePath);
  /// Starts the progress model's next level (run by the loading screen).
  void startLevel();
  /// The hub (level 70) loaded behind the menus, its hero in his menu pose.
  void startHubBehindTheMenus();
  /// The current level again, through the loading screen.
  void restartLevel() override;
  /// Runs each frame while the level-end flag is set.
  void updateLevelEnd();
  void respawnHero() override;
  bool isSelectedHeroInScene() const override;
  void faceHeroToTheMenus() override;
  void playHeroAnimation(int index) override;
  /// The colour a level gives its hero: the level colour read as blue, green, red, opacity.
  static ORV::ColorRGBA heroColour(const LevelInfo::Colour& colour);

  // ---- the frame --------------------------------------------------------------------
  /// While the chrono runs, 16 ms more on the level time.
  void countChrono();
  void updateHeroAnimations(int64_t stepMs);
  /// In game with a hero: true while the hero lies dead (found so on an earlier frame);
  /// more than 1 s after, he returns to the last checkpoint he reached, or the level
  /// restarts when he reached none. A hero found dead now is counted.
  bool checkDeath();

  // ---- checkpoints ------------------------------------------------------------------------
  /// The game flow host: the hero reached an active checkpoint. EventPreCheckpointSave goes
  /// out, the level's scenes save their checkpoint states, and the spawn point, the facing
  /// and the Vell count are kept. A dead hero, an ended level or the hub saves nothing.
  void onCheckpointReached(const ORV::Vector2& spawn, bool flipped) override;
  /// Back to the last checkpoint, with no loading screen: the states saved there put back,
  /// EventRevertToLastCheckpoint broadcast, the hero at the spawn point facing its way and
  /// the camera snapped to him; he waits for the first press as at a level start. The
  /// level's time and the death count go on. Nothing without a saved checkpoint.
  void returnToCheckpoint();
  bool hasCheckpoint() const { return m_hasCheckpoint; }
  ORV::Vector2 getCheckpointSpawn() const { return m_checkpointSpawn; }
  /// True once after a level load: that frame skips the hero's actions and the engine.
  bool consumeSkipFrame();

  // ---- pausing -------------------------------------------------------------------------
  bool isPaused() const { return m_pauseMenu.isRunning(); }
  /// The pause menu with Continue; the chrono stops (its state is kept for Continue).
  void openPauseMenu();
  /// The pause menu goes (the chrono as it is).
  void closePauseMenu() { m_pauseMenu.stop(); }
  void continuePlay() override;
  /// The pause menu when a level is played and the hero is not dead (back from the
  /// background, a screen change).
  void pauseForInterruption();
  void quitLevel() override;

  // ---- the chrono and the level's end -------------------------------------------------------
  bool isChronoRunning() const { return m_chronoRunning; }
  void setChronoRunning(bool running) { m_chronoRunning = running; }
  /// The game flow host: a running direction for the hero input.
  void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t source) override;
  /// The game flow host: the chrono stops; levelEnd: the level's end trigger fired.
  void clearChrono(bool levelEnd) override;
  /// The attempt's Vell count (the HUD's counter and the results screen's count); it stays as
  /// the results recorded it once they show.
  std::int32_t getLevelVellCount() const override;
  void setLevelVellCount(std::int32_t count) override;
  bool isLevelEnded() const { return m_levelEnd; }
  bool areResultsShown() const { return m_resultsShown; }
  void setReturnToMenus(bool back) override { m_returnToMenus = back; }

  // ---- state for the front end and tests ---------------------------------------------
  LoadingScreen& getLoadingScreen() { return m_loadingScreen; }
  bool isLoading() const { return m_loadingScreen.isRunning(); }
  PauseMenu& getPauseMenu() { return m_pauseMenu; }
  int32_t getDeathCount() const { return m_deathCount; }
  int32_t getRestartCount() const { return m_restartCount; }
  ORV::Actor* getHeroActor() const { return m_heroActor; }
  ORV::Tav_PlayerControllerComponent* getHeroController() const { return m_heroController; }
  /// The hero's character physics (null when its actor has none).
  ORV::StickToPolylinePhysComponent* getHeroPhysics() const { return m_heroPhysics; }
  /// The hero the front end drives (tests give their own; loadLevel finds the level's).
  void setHero(ORV::Actor* actor, ORV::Tav_PlayerControllerComponent* controller,
               ORV::StickToPolylinePhysComponent* physics = nullptr);
  /// The hero controller reports him dead or disabled.
  bool isHeroDead() const;
  /// The hero's physics is not stuck to an edge.
  bool isHeroAirborne() const;
  /// A frame of play in a level (not the hub): the log hears of each flight of the hero's.
  void followHeroFlight();

 private:
  void findHero();
  /// Sends the analytics events of a level left for another one: given up (the pause
  /// menu's quit) or finished, under the row's name and again under "<row>_<level>".
  void logLevelLeft(int level) const;

  EngineHost& m_engine;
  PlayerData& m_progress;
  GameMusic& m_music;
  MenuRouter& m_menus;
  LevelInput& m_input;
  Hud& m_hud;
  /// The pause menu's column, kept for the run.
  PauseMenuLayout m_pauseLayout;
  PauseMenu m_pauseMenu;
  LoadingScreen m_loadingScreen;
  std::unique_ptr<TavrinAnimPlayer> m_heroAnimations;

  // the hero (not owned)
  ORV::Actor* m_heroActor = nullptr;
  ORV::Tav_PlayerControllerComponent* m_heroController = nullptr;
  ORV::StickToPolylinePhysComponent* m_heroPhysics = nullptr;
  HeroFlightLog m_flightLog;

  // counters and times
  int32_t m_deathCount = 0;
  int32_t m_restartCount = 0;
  int64_t m_levelStartTime = 0;
  /// Microseconds at which the hero was found dead, 0 while alive.
  int64_t m_deathTime = 0;
  int64_t m_levelEndTime = 0;

  // level flags
  bool m_giveUp = false;
  bool m_skipFrame = false;
  bool m_levelEndArmed = true;
  bool m_levelEnd = false;
  bool m_chronoRunning = false;
  bool m_savedChrono = false;
  bool m_resultsShown = false;
  /// A menu view was showing when the level ended: the results wait until it closes.
  bool m_resultsPending = false;
  bool m_returnToMenus = false;

  // the last checkpoint reached in this attempt at the level
  bool m_hasCheckpoint = false;
  bool m_checkpointFlipped = false;
  ORV::Vector2 m_checkpointSpawn;
  int32_t m_checkpointVells = 0;
};
