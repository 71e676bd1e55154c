#pragma once
// Shell: the program's spine on this host. It opens the window and its GL ES
// context, creates the framework's singletons in their fixed order and the
// game's application, and then lets the window's refresh loop call it once per
// display refresh: bind the framebuffer and set the viewport, tick the
// application, present. It forwards touches to the input manager and maps the
// window's focus and close events to the application's life cycle:
//
//   focus lost     -> resign active: refresh stopped, session logged as ended,
//                     application paused, audio interrupted
//   focus gained   -> become active: audio back, refresh started, session logged
//                     as started, application resumed
//   window closed  -> terminate: refresh stopped
//
// Start-up order: the ad client, the analytics logger, the window, then the
// framework's singletons (orientation, device, graphic factory and graphic,
// time, input, files, audio, persistence, save slots and their conflict
// solver, texts, browser, scores, cross-promotion on tier 2 and above), the
// application and the game's repositories. Every one is logged as it is made
// and deleted in the reverse order when the shell goes (SingletonStack).
//
// Frames are counted from 1: a run stops after --frames, saves the frames asked
// by --screenshot and plays --script before each frame. Headless runs also read
// a frame clock (exactly 1/60 s per frame) instead of the wall clock, take
// controllers from the script only and play sound on the silent device, so that
// a run replays identically.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/shell/ShellOptions.h"
#include "frontend/shell/SingletonStack.h"
#include "platform/window/Window.h"
#include "services/AdClient.h"
#include "services/AppSettings.h"
#include "services/online/CrossPromoHost.h"

namespace Platform {
class Gamepads;
}
namespace Vesk {
class DeviceMgr;
class FileMgr;
class FrameworkServices;
class Graphic;
class GraphicFactory;
class IPAudioMgr;
class IPDeviceMgr;
class IPInputMgr;
class FileMgr;
}  // namespace Vesk
class AnalyticsClient;
class GAMEApplication;
class IPGameBehaviourLogger;
class ReplayPlayer;

class Shell final : public Platform::WindowClient,
                    public Platform::TouchListener,
                    public AdClientListener,
                    public CrossPromoHost {
 public:
  /// Exit statuses of run().
  static constexpr int kExitOk = 0;
  static constexpr int kExitFailure = 1;  ///< no window, or a screenshot could not be saved
  static constexpr int kExitUsage = 2;    ///< bad option value or script

  explicit Shell(ShellOptions options);
  /// Deletes the repositories, the application and the managers in the reverse order
  /// of their creation, then closes the window.
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  /// Starts up, runs the refresh loop until the window is closed or the frame count is
  /// reached, and returns the exit status.
  int run();
  /// Start-up alone (run does it first): checks the options, creates everything, draws
  /// the first frame and makes the application active. False with `error` set when the
  /// run cannot start (getExitStatus says why); only the first call tries.
  bool start(std::string& error);
  int getExitStatus() const { return m_exitStatus; }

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

  // ---- ads ----
  /// The audio manager's shell-pause switch on / off.
  void pauseAudio() override;
  void resumeAudio() override;
  /// Ask the ad client for its more-games page, a rewarded video or an interstitial
  /// at the location "Main Menu".
  void showMoreApps() override;
  void showRewardedVideoNow() override;
  void showInterstitial() override;
  /// The log line of a failed ad load; kind is "Interstitial" or "Rewarded Video".
  static std::string adLoadFailureLine(const char* kind, int errorCode);

  void onInterstitialShown() override;
  void onInterstitialClosed() override { resumeAudio(); }
  void onInterstitialFailedToLoad(int errorCode) override;
  void onRewardedVideoShown() override;
  void onRewardedVideoClosed() override { resumeAudio(); }
  void onRewardedVideoFailedToLoad(int errorCode) override;
  void onMoreAppsShown() override;
  void onMoreAppsClosed() override { resumeAudio(); }

  /// The "EnableButtonMoreTavrin" setting as read at start-up.
  bool getMoreGamesFlag() const { return m_moreGamesFlag; }

 private:
  void startOutsideClients();
  void initFrameworkSingletons();
  void installContentPackHandler();
  void createGameRepositories();
  void createGLContext();
  void attachGraphicAndInitApplication();
  void handViewControllerToServices();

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

  bool m_startAttempted = false;
  bool m_animating = false;
  int m_animationFrameInterval = 1;
  uint64_t m_refreshesSinceFrame = 0;
  bool m_active = false;
  uint64_t m_frameCount = 0;
  int m_exitStatus = kExitOk;

  AppSettings m_settings;
  bool m_moreGamesFlag = false;

  // Everything made at start-up, owned here and deleted in the reverse order.
  SingletonStack m_singletons;
  AdClient* m_ads = nullptr;
  AnalyticsClient* m_analytics = nullptr;
  IPGameBehaviourLogger* m_logger = nullptr;
  Vesk::IPDeviceMgr* m_device = nullptr;
  Vesk::GraphicFactory* m_graphicFactory = nullptr;
  Vesk::Graphic* m_graphic = nullptr;
  Platform::Gamepads* m_replayPads = nullptr;
  Vesk::IPInputMgr* m_input = nullptr;
  Vesk::FileMgr* m_files = nullptr;
  Vesk::IPAudioMgr* m_audio = nullptr;
  Vesk::FrameworkServices* m_services = nullptr;
  GAMEApplication* m_application = nullptr;
};
