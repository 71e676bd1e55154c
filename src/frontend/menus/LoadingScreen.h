#pragma once
// LoadingScreen: every change between the menus and a level, and every restart,
// goes through it. A black cover closes over the picture (44 frames) while the
// main view spins, grows and darkens; the action runs on the frame the cover is
// closed (none: the default action, the level session's startLevel); then the
// cover opens again (16 frames) over the new picture and the screen stops: 61
// frames in all. A start while it runs is ignored: the first caller's action wins.
//
// The cover is the screen fade actor, four black blades drawn twelve times their
// size about the screen centre: "Rotate_Out" closes them, "Rotate_In" opens them.
// Until that actor is ready (or without the engine) a black veil whose opacity
// follows the phase stands in for it.

#include <cstdint>
#include <functional>

#include "frontend/host/TQGameElement.h"
#include "frontend/menus/RotScaleFX.h"

namespace Vesk {
class AudioPlayer;
class Graphic;
class ViewMgr;
}  // namespace Vesk

class LoadingScreen final {
 public:
  using Action = std::function<void()>;
  static constexpr int kPhaseClosing = 0;
  static constexpr int kPhaseOpening = 1;
  static constexpr int kPhaseIdle = 2;
  static constexpr int kPhaseFrames[2] = {44, 16};
  static constexpr const char* kFadeActorPath = "vesk/scene/menus/screenfade/uifadescreen.act";
  static constexpr float kFadeActorScale = 12.0f;

  /// defaultAction runs when start is given no action.
  /// engine: the host whose menu world shows the fade actor (not owned; null: no fade actor).
  LoadingScreen(EngineHost* engine, Action defaultAction);
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  /// Only when idle: remembers the action, runs from the next execute, fades the
  /// music out over 200 ms and puts the spinning effect on the main view.
  void start(Action action = nullptr);
  /// Back to idle at once (the action, if not run yet, is dropped).
  void stop();
  bool isRunning() const { return m_running; }
  int getPhase() const { return m_phase; }
  /// The view the spinning effect goes on while the screen closes (null: none).
  void setMainView(Vesk::ViewMgr* view) { m_mainView = view; }
  RotScaleFX& getViewEffect() { return m_viewFx; }
  /// The player of the fade-in sound (loaded for the screen's life; the intro screen plays it too), or null.
  Vesk::AudioPlayer* getFadeInPlayer() const { return m_fadeInPlayer; }
  /// The fade actor spawned at the centre of the logical screen (width x height; needs the engine).
  void loadFadeActor(int width, int height);
  /// The fade actor destroyed (before the engine goes).
  void releaseFadeActor() { m_fadeActor.release(); }
  TQGameElement& getFadeActor() { return m_fadeActor; }
  /// When running: counts the frame; the end of a phase switches to the next one.
  void execute(std::int64_t stepMs);
  /// When running: the fade actor, black and a tenth larger (it draws only through the engine's
  /// graphic wrapper), or, until it is ready, the veil over the logical screen (width x height).
  void paint(Vesk::Graphic* graphic, float width, float height);
  /// The cover's opacity now (1 closed).
  float coverOpacity() const;
  /// The frame the action ran on, until the next execute: the cover is shut over the whole screen
  /// and nothing drawn under it shows.
  bool isCoverShut() const { return m_running && m_phase == kPhaseOpening && m_frame == 0; }

 private:
  void switchPhase(int next);

  Action m_defaultAction;
  Action m_action;
  bool m_running = false;
  int m_frame = 0;
  int m_phase = kPhaseIdle;
  int m_nextPhase = kPhaseIdle;
  Vesk::AudioPlayer* m_fadeOutPlayer = nullptr;
  Vesk::AudioPlayer* m_fadeInPlayer = nullptr;
  RotScaleFX m_viewFx;
  Vesk::ViewMgr* m_mainView = nullptr;
  TQGameElement m_fadeActor;
};
