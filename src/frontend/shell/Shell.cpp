/*
 * Builds the program in start, draws frames from the window's refresh callbacks until it quits,
 * and takes everything down in the destructor. onRefresh counts refreshes and calls drawFrame once
 * per interval; drawFrame advances the frame number and the headless clock, plays the script's
 * events and runs one display frame around the application's tick. m_frameCount ties these
 * together: clock, script, screenshots and frame limit go by it. The plain manager pointers are
 * borrowed from m_singletons, which owns the objects, so they must not be used once the destructor
 * has cleared it.
 */
#include "frontend/shell/Shell.h"

#include <filesystem>

#include "framework/app/AlertBox.h"
#include "framework/app/FrameworkServices.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/device/DeviceMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/device/OrientationManager.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/factory/IPGraphicFactory.h"
#include "framework/graphics/textures/TextureImage.h"
#include "framework/input/IPInputMgr.h"
#include "framework/shell/IPBrowserMgr.h"
#include "framework/shell/SiblingAppPrompt.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMEFontRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/shell/GAMEApplication.h"
#include "frontend/shell/ReplayPlayer.h"
#include "frontend/shell/ScreenMetrics.h"
#include "frontend/states/GameStateLaunch.h"
#include "frontend/states/PlayOptions.h"
#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gl/GLFunctions.h"
#include "platform/image/Png.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Paths.h"
#include "services/AnalyticsClient.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/GameBehaviourLogger.h"
#include "services/LocalDataSlotMgr.h"
#include "services/ScoreManager.h"
#include "services/TavrinConflictSolver.h"
#include "services/iCloudRobustDataSlotMgr.h"

// ---------------------------------------------------------------------------
// [SECTION] frame clock of headless runs
// ---------------------------------------------------------------------------

namespace {

constexpr int64_t kFramesPerSecond = 60;
// Microseconds on the frame clock; advanced by drawFrame, read by the time manager.
int64_t s_frameClockUs = 0;

// A plain function, so that its address can be handed to the time manager as a clock.
int64_t readFrameClock() { return s_frameClockUs; }

// Where the ad client shows its pages.
constexpr const char* kAdLocation = "Main Menu";
// Cross-promotion runs on devices of this tier and above.
constexpr int kCrossPromotionTier = 2;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] construction
// ---------------------------------------------------------------------------

Shell::Shell(ShellOptions options) : m_options(std::move(options)) {}

// The touch listener goes first, so that no touch reaches a shell whose input manager is being
// deleted. The audio device closes only after the stack has deleted the audio manager. The
// pointers are tested because start may have failed before initFrameworkSingletons ran.
Shell::~Shell() {
  m_window.setTouchListener(nullptr);
  // Unpacking workers stop while every manager they may reach is still there.
  if (m_files) m_files->setContentPackHandler(nullptr);
  // The current graphic is a global, so it is cleared before the object behind it is deleted, and
  // only if it is still the one this shell made.
  if (m_graphic && Vesk::Graphic::getCurrentGraphic() == m_graphic) Vesk::Graphic::setCurrentGraphic(nullptr);
  // The current state gives its pictures back while the repositories still exist (the
  // application, made before them, is deleted after them).
  if (m_application) m_application->closeCurrentState();
  // The repositories and the application first: they still talk to the managers while they go.
  m_singletons.clear();
  // what was made ready for a start-up that did not get that far
  Vesk::dropPrefetchedTextureImages();
  Platform::Audio::closeDevice();
  m_window.close();
}

// ---------------------------------------------------------------------------
// [SECTION] start-up
// ---------------------------------------------------------------------------

int Shell::run() {
  std::string error;
  if (!start(error)) {
    Platform::logLine("SHELL", "%s", error.c_str());
    // A start refused without a status of its own, such as a second call, would otherwise return
    // 0. It becomes kExitFailure, while a kExitUsage set by an option check is kept.
    return m_exitStatus == kExitOk ? kExitFailure : m_exitStatus;
  }
  m_window.run(*this);
  // An early end is only logged: with a limit of 100 and 40 frames drawn the line says 40 of 100,
  // and the exit status stays as it was. A limit of 0 means no limit.
  if (m_options.frames > 0 && m_frameCount < m_options.frames) {
    Platform::logLine("SHELL", "stopped after %llu of %llu frames",
                      static_cast<unsigned long long>(m_frameCount),
                      static_cast<unsigned long long>(m_options.frames));
  }
  return m_exitStatus;
}

bool Shell::start(std::string& error) {
  if (m_startAttempted) {
    error = "the shell has already been started";
    return false;
  }
  // Set before the checks, so a start that fails on a bad option also uses up the single attempt.
  m_startAttempted = true;
  // Everything the options name is checked before anything starts.
  if (!m_options.dataDir.empty() && !std::filesystem::is_directory(m_options.dataDir)) {
    m_exitStatus = kExitUsage;
    error = "--data: no folder \"" + m_options.dataDir + "\"";
    return false;
  }
  if (!m_options.userDir.empty() && std::filesystem::exists(m_options.userDir) &&
      !std::filesystem::is_directory(m_options.userDir)) {
    // the documents and caches folders could never be made inside it
    m_exitStatus = kExitUsage;
    error = "--user: \"" + m_options.userDir + "\" is not a folder";
    return false;
  }
  // The script is parsed before the window opens, so a bad line ends the run with the parser's own
  // message. Without a script m_replay stays null and drawFrame skips the replay.
  if (!m_options.scriptFile.empty()) {
    std::vector<ReplayEvent> events;
    if (const Platform::DataError scriptError = loadReplayScript(m_options.scriptFile, events)) {
      m_exitStatus = kExitUsage;
      error = scriptError.message();
      return false;
    }
    m_replay = std::make_unique<ReplayPlayer>(std::move(events));
  }
  // The data root must be set before findDataFile looks for the splash picture below. An option
  // left empty leaves the path setting untouched.
  if (!m_options.dataDir.empty()) Platform::Paths::setDataRoot(m_options.dataDir);
  if (!m_options.userDir.empty()) Platform::Paths::setUserDir(m_options.userDir);
  m_settings = AppSettings::load();

  startOutsideClients();

  Platform::WindowConfig config;
  config.headless = m_options.headless;
  config.unpaced = m_options.unpaced;
  // Opening the window loads and starts the GL driver, the longest step of the start-up: the
  // sound device and the launch screen's picture are made ready meanwhile, on threads of their own.
  Platform::Audio::prepareDevice(Platform::Window::opensHeadless(config));
  // Only the file name is looked up, so a splash name "img/load.png" would be searched for as
  // "load.png". A null name or a picture that is not found skips the prefetch, and the start-up
  // goes on without it.
  if (const char* splash = GameStateLaunch::splashFileName()) {
    const std::string path = Platform::Paths::findDataFile(std::filesystem::path(splash).filename().string());
    if (!path.empty()) Vesk::prefetchTextureImage(path);
  }
  if (!m_window.open(config, error)) {
    if (!m_options.headless) error += " (no display? --headless runs without one)";
    m_exitStatus = kExitFailure;
    return false;
  }
  m_window.setTouchListener(this);

  // The view loads: logical screen, singletons, context; then it appears and the
  // application becomes active.
  Vesk::setLogicalScreenSize(1024, 768);
  m_animating = false;
  m_animationFrameInterval = 1;
  // The order of these calls is fixed: createGLContext uses the device manager, the graphic and
  // the application made here, and handViewControllerToServices reaches for the score and
  // cross-promotion managers.
  initFrameworkSingletons();
  createGLContext();
  handViewControllerToServices();
  Platform::logLine("SHELL", "no push notifications on this host");
  // Draws frame 1 at once, so the application ticks before its first resume. onBecomeActive calls
  // startAnimation again, but m_animating is already set and no second frame is drawn.
  startAnimation();
  onBecomeActive();
  return true;
}

void Shell::startOutsideClients() {
  m_ads = m_singletons.add("ad client", std::make_unique<AdClient>());
  // m_ads is assigned before the client gets this shell as its listener, because the shown
  // callbacks use the pointer without a null test.
  m_ads->start(m_settings.adAppId, m_settings.adAppSignature, this);
  m_ads->cacheRewardedVideo(kAdLocation);
  m_ads->cacheMoreApps(kAdLocation);

  m_analytics = m_singletons.add("analytics client", std::make_unique<AnalyticsClient>());
  // The logger is given a reference to the client, so the client goes on the stack first: the
  // reverse order of deletion then removes the logger before the client.
  m_logger = m_singletons.add("analytics logger", std::make_unique<IPGameBehaviourLogger>(
                                                      kTavrinEventCount, kTavrinEvents, *m_analytics));
  m_logger->startAnalytics(m_settings.analyticsKey);
}

// Each add gives the object to the stack and returns a plain pointer, kept only where later code
// needs it. A manager that is handed another one by reference or pointer must be added after it,
// so that it is also deleted before it. The window must be open by now, because isHeadless picks
// the clock, the controllers and the sound device.
void Shell::initFrameworkSingletons() {
  m_singletons.add("orientation manager", std::make_unique<Vesk::IPOrientationManager>());
  m_device = m_singletons.add("device manager", std::make_unique<Vesk::IPDeviceMgr>());
  // OpenGL ES 1.1: API level 1, the plain renderer.
  m_graphicFactory = m_singletons.add("graphic factory", std::make_unique<Vesk::IPGraphicFactory>());
  m_graphicFactory->setLevel(1);
  m_graphic = m_singletons.add(
      "graphic",
      std::unique_ptr<Vesk::Graphic>(m_graphicFactory->createGraphic(Vesk::GraphicFactory::kPlainGraphic)));
  // Made current here, because attachGraphicAndInitApplication fetches it again through
  // getCurrentGraphic.
  Vesk::Graphic::setCurrentGraphic(m_graphic);
  // Headless runs read the frame clock: the same script gives the same game.
  if (m_window.isHeadless()) {
    // The clock is a file-wide variable that outlives a shell, so another shell in the same
    // process has to start it from zero again.
    s_frameClockUs = 0;
    m_singletons.add("time manager", std::make_unique<Vesk::IPTimeMgr>(&readFrameClock));
  } else {
    m_singletons.add("time manager", std::make_unique<Vesk::IPTimeMgr>());
  }
  // A headless run takes controllers from its script only, never from the machine.
  if (m_window.isHeadless()) {
    // The input manager receives these controllers by reference, so they are added before it and
    // deleted after it.
    m_replayPads =
        m_singletons.add("scripted controllers",
                         std::make_unique<Platform::Gamepads>(Platform::Gamepads::Source::VirtualOnly));
    m_input = m_singletons.add("input manager", std::make_unique<Vesk::IPInputMgr>(*m_replayPads));
  } else {
    m_input = m_singletons.add("input manager", std::make_unique<Vesk::IPInputMgr>());
  }
  m_files = m_singletons.add("file manager", std::make_unique<Vesk::IPFileMgr>());
  installContentPackHandler();
  m_audio = m_singletons.add("audio manager", std::make_unique<Vesk::IPAudioMgr>());
  // Headless: the silent device, whose sounds advance with the frame step only.
  m_audio->setSilentOnly(m_window.isHeadless());
  m_audio->init();
  Platform::logLine("SHELL", "ICLOUD ID:%s", m_settings.iCloudRepositoryId.c_str());
  m_singletons.add("persistence manager", std::make_unique<Vesk::IPPersistentMgr>());
  // The cloud slots when a folder stands for the container, else the documents folder's.
  Vesk::DataSlotMgr* slots =
      m_settings.cloudSlotFolder.empty()
          ? m_singletons.add("data-slot manager", std::make_unique<LocalDataSlotMgr>())
          : static_cast<Vesk::DataSlotMgr*>(m_singletons.add(
                "data-slot manager", std::make_unique<iCloudRobustDataSlotMgr>(
                                         iCloudRobustDataSlotMgr::kDefaultSlotCount,
                                         m_settings.iCloudRepositoryId, m_settings.cloudSlotFolder)));
  // Both branches above give the same base pointer, so the solver is set in one place for either
  // kind of slot.
  slots->setConflictSolver(m_singletons.add("conflict solver", std::make_unique<TavrinConflictSolver>()));
  m_singletons.add("text manager", std::make_unique<Vesk::IPTextMgr>());
  m_singletons.add("browser manager", std::make_unique<Vesk::IPBrowserMgr>());
  m_singletons.add("score manager", std::make_unique<IOSScoreManager>(m_settings.gameCenterPlayer));
  // Below this tier the manager is not made at all, which is why handViewControllerToServices and
  // runDisplayFrame test getSingleton for null.
  if (m_device->getDeviceTier() >= kCrossPromotionTier) {
    IPCrossPromotionManager* promotion = m_singletons.add(
        "cross-promotion manager", std::make_unique<IPCrossPromotionManager>(true, true, true, true, true));
    promotion->configure(m_settings);
    promotion->setAnalytics(m_analytics);
  }
  m_services = m_singletons.add("application services", std::make_unique<Vesk::FrameworkServices>());
  // PlayOptions is filled by position, so the values must follow the order of its fields. The
  // first is the playHub option turned round; the last is true only when a sibling store address
  // is set.
  m_application = m_singletons.add(
      "application",
      std::make_unique<GAMEApplication>(
          *m_services, PlayOptions{!m_options.playHub, m_settings.allowedWebHosts, m_options.logFlights,
                                   !m_settings.siblingAppStoreUrl.empty()}));
  if (Vesk::SiblingAppPrompt* prompt = Vesk::IPApplication::getSiblingAppPrompt())
    prompt->setStoreUrl(m_settings.siblingAppStoreUrl);
  createGameRepositories();
  m_moreGamesFlag = m_settings.enableButtonMoreTavrin;
}

// The proxy is set up completely before the last line moves it into the file manager; the local
// pointer is empty afterwards. The proxy also holds a plain pointer back to that manager, so it
// must not outlive it.
void Shell::installContentPackHandler() {
  auto proxy = std::make_unique<Vesk::AsynchronousDownloadProxy>(m_files);
  Vesk::AsynchronousDownloadProxy::UnpackLimits limits;
  // Widened to 64 bits before multiplying: 4096 MiB is 4294967296 bytes, one more than an unsigned
  // 32-bit value can hold.
  limits.maxTotalBytes = std::uint64_t{m_settings.contentPackMaxMiB} * 1024 * 1024;
  limits.maxEntries = m_settings.contentPackMaxEntries;
  proxy->setUnpackLimits(limits);
  proxy->setPinnedHashes(m_settings.contentPackSha256);
  // asked at each download: the application (and its content servers) comes after the handler
  proxy->setServerUrlProvider([] {
    const Vesk::Application* app = Vesk::Application::getInstance();
    // Before the application exists the answer is an empty name instead of a call through a null
    // pointer.
    return app ? app->getDlcServerName(-1) : std::string();
  });
  proxy->setAlertHandler([](const char* titleKey, const char* textKey) {
    std::string title;
    std::string text;
    // The handler receives text keys, not words. localizeAlert fills both strings when the alert
    // comes up, and they are then moved into the box.
    Vesk::IPApplication::localizeAlert(titleKey, textKey, title, text);
    Vesk::AlertBox::present({std::move(title), std::move(text), {"OK"}, nullptr});
  });
  m_files->setContentPackHandler(std::move(proxy));
}

void Shell::createGameRepositories() {
  m_singletons.add("drawable repository", std::make_unique<GAMEDrawableRepository>());
  m_singletons.add("texture repository", std::make_unique<GAMETextureRepository>());
  m_singletons.add("file repository", std::make_unique<Vesk::GAMEFileRepository>());
  m_singletons.add("font repository", std::make_unique<GAMEFontRepository>());
}

void Shell::createGLContext() {
  // The window made the context (or logged why it could not); its framebuffer is
  // the window's own, so there is nothing to create but the screen metrics.
  Vesk::OGLGraphic::setDefaultFramebuffer(0);
  // A first pass with the pixel size the device manager already has. readRenderbufferSize below
  // stores the window's own size and works the metrics out again; beginDisplayFrame binds the
  // viewport anew, so drawn frames use the second result.
  updateScreenMetrics();
  bindFramebufferAndViewport();
  if (m_window.hasContext()) {
    Vesk::OGLGraphic::initRenderState(static_cast<float>(m_device->getLogicalWidth()),
                                      static_cast<float>(m_device->getLogicalHeight()));
    // PVRTC support is read from the extension string while a context exists.
    m_device->setExtensionQuery([this]() -> const char* {
      // Tested again at each call, since the context may be gone by then. Capturing this shell is
      // sound because it owns the device manager that holds the query.
      if (!m_window.hasContext()) return nullptr;
      return reinterpret_cast<const char*>(Platform::GL::gl().glGetString(Platform::GL::kExtensions));
    });
  }
  readRenderbufferSize();
  Platform::logLine("SHELL", "content scale %.2f, viewport %d %d %d %d", m_window.contentScale(),
                    m_device->getViewportX(), m_device->getViewportY(), m_device->getViewportWidth(),
                    m_device->getViewportHeight());
  // Comes last, so that the application's init finds the graphic, the render state and the final
  // viewport in place.
  attachGraphicAndInitApplication();
}

void Shell::attachGraphicAndInitApplication() {
  m_application->setGraphic(Vesk::Graphic::getCurrentGraphic());
  m_application->init();
}

void Shell::handViewControllerToServices() {
  Vesk::ScoreManager::getSingleton()->setPresentingWindow(&m_window);
  if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton()) {
    promotion->setRootWindow(&m_window);
    promotion->setViewController(this);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] life cycle
// ---------------------------------------------------------------------------

void Shell::onResignActive() {
  // m_active makes the two focus calls take turns: a repeated loss of focus, or one before the
  // first activation, does nothing, so a session is not logged as ended twice. The refresh stops
  // before the pause, so no refresh ticks an application that has been paused.
  if (!m_active) return;
  m_active = false;
  stopAnimation();
  if (m_logger) {
    m_logger->endTimedEvent(GameBehaviourLogger::kGameSession);
    m_logger->logEvent(GameBehaviourLogger::kEndSession);
  }
  if (m_application) m_application->pause();
  Vesk::IPAudioMgr::onInterruptionBegin();
}

void Shell::onBecomeActive() {
  if (m_active) return;
  m_active = true;
  Vesk::IPAudioMgr::onInterruptionEnd();
  // After a loss of focus this draws a frame at once, so one tick comes before the resume below.
  startAnimation();
  if (m_logger) {
    m_logger->logEvent(GameBehaviourLogger::kGameSession);
    m_logger->logEvent(GameBehaviourLogger::kStartSession);
  }
  if (m_application) m_application->resume();
}

void Shell::onTerminate() { stopAnimation(); }

void Shell::onTouch(const Platform::TouchRecord& touch) {
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  // The input manager turns view points into pixels with the device's content scale;
  // the window's own scale (pixels per window pixel) may differ from the model's.
  const float deviceScale = Vesk::DeviceMgr::getSingleton()->getContentScale();
  // Converts window units so that the input manager's own scaling ends at the right pixel. With a
  // window scale of 2 and a device scale of 4 the factor is 0.5: a touch at 100 is passed as 50,
  // and 50 times 4 is pixel 200, the same as 100 times 2. A device scale of 0 or less leaves the
  // position as it is instead of dividing by zero.
  const float toView = deviceScale > 0.0f ? m_window.contentScale() / deviceScale : 1.0f;
  const int x = static_cast<int>(touch.x * toView);
  const int y = static_cast<int>(touch.y * toView);
  switch (touch.phase) {
    case Platform::TouchPhase::Began:
      input->touchBegan(x, y);
      break;
    case Platform::TouchPhase::Moved:
      input->touchMoved(static_cast<int>(touch.previousX * toView),
                        static_cast<int>(touch.previousY * toView), x, y);
      break;
    // A finger that lifts reports where it was last seen moving.
    case Platform::TouchPhase::Ended:
      input->touchEnded(static_cast<int>(touch.previousX * toView),
                        static_cast<int>(touch.previousY * toView));
      break;
    case Platform::TouchPhase::Cancelled:
      input->touchCancelled(static_cast<int>(touch.previousX * toView),
                            static_cast<int>(touch.previousY * toView));
      break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] ads
// ---------------------------------------------------------------------------

void Shell::pauseAudio() {
  // The ad client is started before the audio manager is made, so an ad callback may find this
  // pointer still null.
  if (m_audio) m_audio->setPaused(true);
}

void Shell::resumeAudio() {
  if (m_audio) m_audio->setPaused(false);
}

void Shell::showMoreApps() {
  if (m_ads) m_ads->showMoreApps(kAdLocation);
}

void Shell::showRewardedVideoNow() {
  if (m_ads) m_ads->showRewardedVideo(kAdLocation);
}

void Shell::showInterstitial() {
  if (m_ads) m_ads->showInterstitial(kAdLocation);
}

// Code 1 with the kind "Interstitial" gives "Failed to load Interstitial, no Internet connection
// !". A code without a case, such as 8 or a negative one, keeps the "unknown error" set at the
// top.
std::string Shell::adLoadFailureLine(const char* kind, int errorCode) {
  const char* reason = "unknown error";
  switch (errorCode) {
    case 0:
      reason = "internal error";
      break;
    case 1:
      reason = "no Internet connection";
      break;
    case 2:
      reason = "too many connections";
      break;
    case 3:
      reason = "wrong orientation";
      break;
    case 4:
      reason = "first session";
      break;
    case 5:
      reason = "network error";
      break;
    case 6:
      reason = "no ad found";
      break;
    case 7:
      reason = "session not started";
      break;
    case 9:
      reason = "missing location parameter";
      break;
    default:
      break;
  }
  return std::string("Failed to load ") + kind + ", " + reason + " !";
}

void Shell::onInterstitialShown() {
  // Audio pauses only when an ad view is really visible. The closed callbacks in the header resume
  // it without such a test.
  if (m_ads->isAnyViewVisible()) pauseAudio();
}

void Shell::onInterstitialFailedToLoad(int errorCode) {
  Platform::logLine("ADS", "%s", adLoadFailureLine("Interstitial", errorCode).c_str());
}

void Shell::onRewardedVideoShown() {
  if (!m_ads->isAnyViewVisible()) return;
  Platform::logLine("ADS", "Pause audio");
  pauseAudio();
}

void Shell::onRewardedVideoFailedToLoad(int errorCode) {
  Platform::logLine("ADS", "%s", adLoadFailureLine("Rewarded Video", errorCode).c_str());
}

void Shell::onMoreAppsShown() {
  if (!m_ads->isAnyViewVisible()) return;
  Platform::logLine("ADS", "Pause audio");
  pauseAudio();
}

// ---------------------------------------------------------------------------
// [SECTION] display refresh
// ---------------------------------------------------------------------------

void Shell::startAnimation() {
  // Starting twice would draw an extra frame, so a running animation is left alone. The refresh
  // count restarts below, and the next frame therefore comes a full interval after the one drawn
  // here.
  if (m_animating) return;
  m_animating = true;
  m_refreshesSinceFrame = 0;
  m_window.setRefreshing(true);
  drawFrame();
}

void Shell::stopAnimation() {
  if (!m_animating) return;
  m_animating = false;
  m_window.setRefreshing(false);
}

void Shell::setAnimationFrameInterval(int interval) {
  // A negative interval would become a huge unsigned number in onRefresh, and refreshes would no
  // longer bring a frame.
  if (interval <= 0) return;
  m_animationFrameInterval = interval;
  // The restart clears the refresh count and draws a frame at once. While stopped, only the value
  // is stored, and it takes effect with the next startAnimation.
  if (m_animating) {
    stopAnimation();
    startAnimation();
  }
}

void Shell::onRefresh() {
  // A refresh that still arrives after stopAnimation is dropped here.
  if (!m_animating) return;
  // With an interval of 2 the first refresh counts to 1 and returns, the second reaches 2 and
  // draws. An interval of 1 draws on each refresh.
  if (++m_refreshesSinceFrame < static_cast<uint64_t>(m_animationFrameInterval)) return;
  m_refreshesSinceFrame = 0;
  drawFrame();
}

void Shell::drawFrame() {
  // A frame limit reached inside this refresh loop: nothing more is drawn.
  if (m_options.frames > 0 && m_frameCount >= m_options.frames) return;
  // Counted before anything else runs, so the first frame is number 1 for the clock, the script
  // and the screenshots alike.
  ++m_frameCount;
  // Worked out from the frame number instead of adding a rounded step, so rounding errors do not
  // build up: frame 1 reads 16666, frame 2 reads 33333, frame 3 reads 50000 and frame 60 exactly
  // 1000000 microseconds. Dividing before multiplying would lose this.
  if (m_window.isHeadless()) s_frameClockUs = static_cast<int64_t>(m_frameCount) * 1000000 / kFramesPerSecond;
  if (m_replay) {
    // Played after the clock has moved and before the tick, so the application meets a frame's
    // input at that frame's time. The gamepads are asked from the input manager, which a headless
    // run built on the virtual ones.
    m_replay->playUpTo(m_frameCount, m_window, m_input->getGamepads());
  }
  runDisplayFrame();
  // With a limit of 3 the third frame is drawn in full and then asks the window to quit. A refresh
  // that still follows finds the count at 3 and returns at the top.
  if (m_options.frames > 0 && m_frameCount >= m_options.frames) {
    Platform::logLine("SHELL", "%llu frames drawn", static_cast<unsigned long long>(m_frameCount));
    m_window.requestQuit();
  }
}

void Shell::runDisplayFrame() {
  beginDisplayFrame();
  if (m_application) {
    m_application->tick();
  }
  if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton()) promotion->update();
  // Pixels are read after the tick has drawn and before endDisplayFrame presents, because the
  // content of a back buffer cannot be relied on after a swap.
  saveScreenshots();
  endDisplayFrame();
}

void Shell::bindFramebufferAndViewport() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  // Adds one pixel each way on top of the extra height from updateScreenMetrics, without changing
  // the stored values: a computed viewport of 1024 by 768 is stored as 1024 by 769 and bound as
  // 1025 by 770.
  m_window.bindFramebufferAndViewport(device->getViewportX(), device->getViewportY(),
                                      device->getViewportWidth() + 1, device->getViewportHeight() + 1);
}

void Shell::beginDisplayFrame() {
  if (m_options.drawOnlyScreenshots) {
    // Frames no one looks at still run and draw; only their pixels are skipped.
    bool saved = false;
    for (const ScreenshotRequest& request : m_options.screenshots)
      saved = saved || request.frame == m_frameCount;
    // Decided anew for each frame: with screenshots asked of frames 10 and 20, rasterising is on
    // for those two and off for the rest.
    m_window.setRasterising(saved);
  }
  bindFramebufferAndViewport();
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  // Needed in each frame, since endDisplayFrame resets the projection.
  m_window.loadScreenProjection(static_cast<float>(device->getLogicalWidth()),
                                static_cast<float>(device->getLogicalHeight()));
  // The window set the matrices with GL itself: the renderer's record of them is stale.
  Vesk::OGLGraphic::forgetSentFixedState();
}

void Shell::endDisplayFrame() {
  // The window changes the projection itself here too, so the renderer's record is dropped a
  // second time.
  m_window.resetProjection();
  Vesk::OGLGraphic::forgetSentFixedState();
  m_window.present();
}

void Shell::readRenderbufferSize() {
  int width = 0;
  int height = 0;
  m_window.drawableSize(width, height);
  Vesk::DeviceMgr::getSingleton()->setPixelSize(width, height);
  // The viewport depends on the pixel size just stored, so the metrics must be worked out after
  // it.
  updateScreenMetrics();
}

void Shell::saveScreenshots() {
  for (const ScreenshotRequest& request : m_options.screenshots) {
    // The loop does not stop at a match: several requests may name the same frame, and each writes
    // its own file.
    if (request.frame != m_frameCount) continue;
    Platform::RgbaImage image;
    std::string error;
    // The image is encoded only if the read worked, so error holds the message of the step that
    // failed. A failure sets the exit status for the whole run, and a later success does not set
    // it back; the remaining requests are still tried.
    if (!m_window.readPixels(image, error) || !Platform::encodePngFile(request.file, image, error)) {
      Platform::logLine("SHELL", "screenshot of frame %llu not saved: %s",
                        static_cast<unsigned long long>(m_frameCount), error.c_str());
      m_exitStatus = kExitFailure;
      continue;
    }
    Platform::logLine("SHELL", "frame %llu saved to %s", static_cast<unsigned long long>(m_frameCount),
                      request.file.c_str());
  }
}
