#pragma once
// Application: the framework's frame loop. The shell calls tick once per display
// refresh; tick measures the elapsed milliseconds, clamps them (first to the
// maximum, then to the minimum) and runs one frame: a three-phase machine over
// the current GameState (0 entering, 1 running, 2 leaving), with optional
// transition elements around state changes and an optional overlay, followed by
// the per-frame updates of audio, profilers and loggers. Input and the resource
// memory managers are updated inside executeAndPaint, after the state ran.
//
// The application's alert box (AlertBox) runs around the state in every phase: it
// reads the input before the state executes and is painted over what the state drew.
//
// Game states are created by id: register a creator per id (registerGameState)
// or override createGameState. A state's execute returns -1 to stay, or the id
// of the next state.
//
// Depends on: TimeMgr and TextMgr (framework/time, framework/text), and through
// ApplicationServices on the input, file, audio and device managers and the
// renderer.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AlertBox.h"
#include "framework/app/ApplicationServices.h"
#include "framework/app/ContentServerSettings.h"
#include "framework/app/GameState.h"
#include "framework/app/ViewRandom.h"
#include "framework/elements/LoggersManager.h"
#include "framework/elements/TransitionElement.h"
#include "framework/resources/ResourceMemMgr.h"
#include "framework/time/Profiler.h"

namespace Vesk {

class Graphic;

class Application : public ResourceMemMgrExecuter {
 public:
  /// Number of content-server ids (0..3); ServerDlcID_MAX.
  static constexpr int32_t kServerDlcIdMax = 4;
  static constexpr int32_t kServerNameCount = 10;

  /// Makes a new game state for an id.
  using GameStateCreator = std::function<std::unique_ptr<GameState>()>;

  /// Becomes the process-wide application and memory-manager executer. The
  /// content servers 1..3 come from ContentServerSettings::fromEnvironment.
  Application();
  /// Deletes the current state (left or not) and clears the process-wide pointers.
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The application; stops the program ("singleton") when none exists.
  static Application* getSingleton();
  /// The application, or null.
  static Application* getInstance() { return s_instance; }

  // ---- memory managers run every frame ------------------------------------
  /// Appends the manager (not owned); one added twice runs twice per frame.
  void addResourceMemMgr(ResourceMemMgr* mgr) override;
  /// Removes its first occurrence, keeping the order of the others; absent: nothing.
  void removeResourceMemMgr(ResourceMemMgr* mgr) override;

  // ---- the frame loop -------------------------------------------------------
  /// Leaves and deletes the current state, creates and enters the state of the id; phase 0.
  virtual void switchState(int32_t stateId);
  /// Executes the current state (or the overlay) and paints; then input and memory
  /// managers. Returns the state's result (-1: stay).
  virtual int32_t executeAndPaint(int64_t stepMs);
  virtual void onScreenChanged() {}
  /// Ticks forever (the shell drives tick from the display refresh instead).
  [[noreturn]] virtual void run();
  /// Once, after setGraphic: starts the time, input, file and text managers; seeds rand.
  virtual void init();
  /// Creates and enters the first state (the state id field); called by the first tick.
  virtual void startFirstState();
  /// One display refresh: measures and clamps the step, then runFrame.
  virtual void tick();
  /// One frame of the phase machine with the given (clamped) step.
  virtual void runFrame(int64_t stepMs);
  /// Leaves the current state; terminates the time, input and file managers.
  virtual void terminate();
  /// A new state for the id, or null when the id is unknown. The base looks the
  /// id up among the registered creators.
  virtual std::unique_ptr<GameState> createGameState(int16_t stateId);
  virtual void onStateChanged();
  virtual void onStateChangedHook() {}
  /// Detaches the old renderer, attaches the new one (null: none). Not owned.
  virtual void setGraphic(Graphic* graphic);
  /// The current state's onPause, then the audio manager's pause.
  virtual void pause();
  /// The audio manager's resume, then the current state's onResume.
  virtual void resume();
  virtual std::string getName() const { return "Vesk Base Application"; }
  const std::string& getFirstText() const { return m_texts[0]; }
  /// Shows an alert with localized title and text (platform applications).
  virtual void alert(const char* titleKey, const char* textKey) {}
  virtual void askShowSiblingApp() {}
  /// The modal alert drawn over the game (the process-wide AlertBox while the application lives).
  AlertBox& getAlertBox() { return m_alertBox; }

  Graphic* getGraphic() const { return m_graphic; }

  // ---- game-state factory ---------------------------------------------------
  /// Registers the creator used by the base createGameState for an id.
  void registerGameState(int16_t stateId, GameStateCreator creator);
  /// The id of the first state to create (before the first tick).
  void setFirstStateId(int16_t stateId) { m_stateId = stateId; }

  // ---- configuration ------------------------------------------------------
  /// The step clamp in milliseconds (base 1..80; the game uses 16..100).
  void setStepClamp(int32_t minimumMs, int32_t maximumMs);
  int32_t getMinimumStep() const { return m_minimumStepMs; }
  int32_t getMaximumStep() const { return m_maximumStepMs; }
  /// Elements played around state changes and over the state (not owned; null: none).
  void setTransitionInElement(TransitionElement* element) { m_transitionIn = element; }
  void setTransitionOutElement(TransitionElement* element) { m_transitionOut = element; }
  void setOverlayElement(TransitionElement* element) { m_overlay = element; }
  /// Replaces the managers the application drives (not owned); FrameworkServices by default.
  void setServices(ApplicationServices& services) { m_services = &services; }
  ApplicationServices& getServices();

  // ---- content servers ------------------------------------------------------
  /// The base address of content server id (0..3), or of the default entry for
  /// -1. Any other id is refused: logged, and the empty text is returned.
  const std::string& getDlcServerName(int32_t id) const;
  /// The entry used for id -1; ids outside 0..3 are refused (returns false).
  bool setDefaultDlcServerId(int32_t id);
  int32_t getDefaultDlcServerId() const { return m_defaultDlcServerId; }
  /// Takes the base addresses of entries 1..3; addresses that are not HTTPS are refused.
  void applyContentServerSettings(const ContentServerSettings& settings);

  // ---- frame state ----------------------------------------------------------
  GameState* getCurrentState() const { return m_currentState.get(); }
  /// Leaves and deletes the current state, if any, and closes every alert unanswered. The
  /// owner calls it before the repositories go: a state (and the alert box's look) gives its
  /// drawables, textures and fonts back then.
  void closeCurrentState();
  int16_t getStateId() const { return m_stateId; }
  int16_t getPreviousStateId() const { return m_previousStateId; }
  int32_t getPhase() const { return m_phase; }
  int64_t getStep() const { return m_stepMs; }
  int64_t getRawStep() const { return m_rawStepMs; }
  int64_t getTotalTime() const { return m_totalTimeMs; }
  int32_t getLastResult() const { return m_lastResult; }
  bool isStarted() const { return m_started; }
  ProfilersMgr& getProfilers() { return m_profilers; }
  /// The generator of the views' random draws, seeded at init.
  ViewRandom& getViewRandom() { return m_viewRandom; }
  LoggersManager& getLoggers() { return m_loggers; }

 private:
  void paintWith(Painter& painter);
  bool runPhase(int64_t stepMs);

  static inline Application* s_instance = nullptr;

  std::array<std::string, 2> m_texts;
  int32_t m_defaultDlcServerId = 1;
  std::array<std::string, kServerNameCount> m_dlcServerNames;
  std::vector<ResourceMemMgr*> m_memoryMgrs;
  int32_t m_phase = 0;
  TransitionElement* m_transitionIn = nullptr;
  TransitionElement* m_overlay = nullptr;
  TransitionElement* m_transitionOut = nullptr;
  int16_t m_stateId = -1;
  int16_t m_previousStateId = -1;
  int64_t m_lastTimeMs = 0;
  int64_t m_totalTimeMs = 0;
  int64_t m_stepMs = 0;
  int64_t m_rawStepMs = 0;
  Graphic* m_graphic = nullptr;
  int32_t m_lastResult = -1;
  ProfilersMgr m_profilers;
  ViewRandom m_viewRandom;
  LoggersManager m_loggers;
  int32_t m_minimumStepMs = 1;
  int32_t m_maximumStepMs = 80;

  AlertBox m_alertBox;
  std::unique_ptr<GameState> m_currentState;
  bool m_started = false;
  ApplicationServices* m_services = nullptr;
  std::map<int16_t, GameStateCreator> m_creators;
};

}  // namespace Vesk
