#pragma once
// Shell: the program's spine on this host. It opens the window and its GL ES
// context, creates the framework's singletons in their fixed order and the
// game's application, and then lets the window's refresh loop call it once per
// display refresh: bind the framebuffer and set the viewport, tick the
// application, present. It forwards touches to the input manager and maps the
// window's focus and close events to the application's life cycle:
//
//   focus lost     -> resign active: refresh stopped, application paused
//   focus gained   -> become active: refresh started, application resumed
//   window closed  -> terminate: refresh stopped
//
// Frames are counted from 1: a run stops after --frames, saves the frames asked
// by --screenshot and plays --script before each frame. Headless runs also read
// a frame clock (exactly 1/60 s per frame) instead of the wall clock and take
// controllers from the script only, so that a run replays identically.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/ShellOptions.h"
#include "platform/window/Window.h"

namespace Platform {
class Gamepads;
}
namespace Vesk {
class DeviceMgr;
class FileMgr;
class Graphic;
class GraphicFactory;
class IPInputMgr;
class OrientationManager;
class TextMgr;
class TimeMgr;
class AudioMgr;
}  // namespace Vesk
class GAMEApplication;
class ReplayPlayer;
class ShellServices;

class Shell final : public Platform::WindowClient, public Platform::TouchListener {
 public:
  /// Exit statuses of run().
  static constexpr int kExitOk = 0;
  static constexpr int kExitFailure = 1;  ///< no window, or a screenshot could not be saved
  static constexpr int kExitUsage = 2;    ///< bad option value or script

  explicit Shell(ShellOptions options);
  /// Deletes the application, then the managers in the reverse order of their creation.
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  /// Starts up, runs the refresh loop until the window is closed or the frame count is
  /// reached, and returns the exit status.
  int run();

  // ---- life cycle (from the window) ----
  void onResignActive() override;
  void onBecomeActive() override;
  void onTerminate() override;
  void onRefresh() override;
  void onTouch(const Platform::TouchRecord& touch) override;

  // ---- display refresh ----
  /// When not animating: starts the refresh callbacks and draws one frame at once.
  void startAnimation();
  /// When animating: stops the refresh callbacks.
  void stopAnimation();
  bool isAnimating() const { return m_animating; }
  /// Refreshes per frame; values <= 0 are ignored.
  void setAnimationFrameInterval(int interval);
  int getAnimationFrameInterval() const { return m_animationFrameInterval; }
  /// Frames drawn so far.
  uint64_t getFrameCount() const { return m_frameCount; }

 private:
  bool launch(std::string& error);
  void initFrameworkSingletons();
  void createGLContext();
  void attachGraphicAndInitApplication();

  void drawFrame();
  void runDisplayFrame();
  void bindFramebufferAndViewport();
  void beginDisplayFrame();
  void endDisplayFrame();
  void readRenderbufferSize();
  void saveScreenshots();

  ShellOptions m_options;
  Platform::Window m_window;
  std::unique_ptr<ReplayPlayer> m_replay;

  bool m_animating = false;
  int m_animationFrameInterval = 1;
  uint64_t m_refreshesSinceFrame = 0;
  bool m_active = false;
  uint64_t m_frameCount = 0;
  int m_exitStatus = kExitOk;

  // Framework singletons, in creation order.
  std::unique_ptr<Vesk::OrientationManager> m_orientation;
  std::unique_ptr<Vesk::DeviceMgr> m_device;
  std::unique_ptr<Vesk::GraphicFactory> m_graphicFactory;
  std::unique_ptr<Vesk::Graphic> m_graphic;
  std::unique_ptr<Vesk::TimeMgr> m_time;
  std::unique_ptr<Platform::Gamepads> m_replayPads;
  std::unique_ptr<Vesk::IPInputMgr> m_input;
  std::unique_ptr<Vesk::FileMgr> m_files;
  std::unique_ptr<Vesk::AudioMgr> m_audio;
  std::unique_ptr<Vesk::TextMgr> m_text;
  std::unique_ptr<ShellServices> m_services;
  std::unique_ptr<GAMEApplication> m_application;
};
