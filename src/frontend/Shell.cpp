/*
 * Takes the program from start-up through its frames to shutdown. run calls launch, which checks
 * the options, opens the window and builds the managers and the application, then hands control to
 * the window's loop. The loop comes back through onRefresh, and drawFrame does one frame: clock,
 * replayed input, application tick, screenshots, present. m_frameCount ties these together, since
 * the frame limit, the headless clock, the script and the screenshots all go by it. m_animating
 * gates the drawing, while m_active pairs the application's pause and resume.
 */
#include "frontend/Shell.h"

#include <filesystem>

#include "framework/audio/IPAudioMgr.h"
#include "framework/device/DeviceMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/device/OrientationManager.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/IPGraphicFactory.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/input/IPInputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "frontend/GAMEApplication.h"
#include "frontend/ReplayPlayer.h"
#include "frontend/ScreenMetrics.h"
#include "frontend/ShellServices.h"
#include "platform/Log.h"
#include "platform/image/Png.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Paths.h"

// ---------------------------------------------------------------------------
// [SECTION] frame clock of headless runs
// ---------------------------------------------------------------------------

namespace {

constexpr int64_t kFramesPerSecond = 60;
// Microseconds on the frame clock; advanced by drawFrame, read by the time manager.
int64_t s_frameClockUs = 0;

// Handed to the time manager as a plain function, which is why the clock is a variable of this
// file and not a member of Shell.
int64_t readFrameClock() { return s_frameClockUs; }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] construction
// ---------------------------------------------------------------------------

Shell::Shell(ShellOptions options) : m_options(std::move(options)) {}

// The touch listener goes first, because onTouch needs the input and device managers that are
// deleted below.
Shell::~Shell() {
  m_window.setTouchListener(nullptr);
  // The application first: its states still talk to the managers while they go.
  m_application.reset();
  m_services.reset();
  m_text.reset();
  m_audio.reset();
  m_files.reset();
  m_input.reset();
  // Only after m_input, which was built on a reference to these pads in a headless run.
  m_replayPads.reset();
  m_time.reset();
  // The current graphic is a bare pointer to the object m_graphic owns. It is cleared before the
  // delete so that it does not dangle, and left alone if another graphic has taken its place.
  if (Vesk::Graphic::getCurrentGraphic() == m_graphic.get()) Vesk::Graphic::setCurrentGraphic(nullptr);
  m_graphic.reset();
  m_graphicFactory.reset();
  m_device.reset();
  m_orientation.reset();
  // Closed last, so the renderer and the managers are deleted while the window is still open.
  m_window.close();
}

// ---------------------------------------------------------------------------
// [SECTION] start-up
// ---------------------------------------------------------------------------

int Shell::run() {
  std::string error;
  if (!launch(error)) {
    Platform::logLine("SHELL", "%s", error.c_str());
    // A failed start-up must not report success: if launch left the status at kExitOk,
    // kExitFailure is returned instead.
    return m_exitStatus == kExitOk ? kExitFailure : m_exitStatus;
  }
  m_window.run(*this);
  // Closing the window before the frame limit is only logged; it does not change the exit status.
  if (m_options.frames > 0 && m_frameCount < m_options.frames) {
    Platform::logLine("SHELL", "stopped after %llu of %llu frames",
                      static_cast<unsigned long long>(m_frameCount),
                      static_cast<unsigned long long>(m_options.frames));
  }
  return m_exitStatus;
}

bool Shell::launch(std::string& error) {
  // Everything the options name is checked before anything starts.
  if (!m_options.dataDir.empty() && !std::filesystem::is_directory(m_options.dataDir)) {
    m_exitStatus = kExitUsage;
    error = "--data: no folder \"" + m_options.dataDir + "\"";
    return false;
  }
  if (!m_options.scriptFile.empty()) {
    std::vector<ReplayEvent> events;
    if (!loadReplayScript(m_options.scriptFile, events, error)) {
      // The message is already in error, written by loadReplayScript.
      m_exitStatus = kExitUsage;
      return false;
    }
    m_replay = std::make_unique<ReplayPlayer>(std::move(events));
  }
  if (!m_options.dataDir.empty()) Platform::Paths::setDataRoot(m_options.dataDir);
  if (!m_options.userDir.empty()) Platform::Paths::setUserDir(m_options.userDir);

  Platform::WindowConfig config;
  config.headless = m_options.headless;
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
  initFrameworkSingletons();
  // This also initialises the application, so it has to come before startAnimation, which ticks
  // it.
  createGLContext();
  // Draws frame 1 at once, before the window's loop runs. With a limit of one frame, the quit
  // request is therefore made here already.
  startAnimation();
  // Its own startAnimation call finds m_animating set and returns, so start-up draws one frame and
  // not two. What remains is to mark the shell active and resume the application.
  onBecomeActive();
  return true;
}

void Shell::initFrameworkSingletons() {
  m_orientation = std::make_unique<Vesk::IPOrientationManager>();
  m_device = std::make_unique<Vesk::IPDeviceMgr>();
  // OpenGL ES 1.1: API level 1, the plain renderer.
  m_graphicFactory = std::make_unique<Vesk::IPGraphicFactory>();
  m_graphicFactory->setLevel(1);
  // m_graphic takes ownership of the new object; the factory hands out a bare pointer.
  m_graphic.reset(m_graphicFactory->createGraphic(Vesk::GraphicFactory::kPlainGraphic));
  Vesk::Graphic::setCurrentGraphic(m_graphic.get());
  // Headless runs read the frame clock: the same script gives the same game.
  if (m_window.isHeadless()) {
    s_frameClockUs = 0;
    m_time = std::make_unique<Vesk::IPTimeMgr>(&readFrameClock);
  } else {
    m_time = std::make_unique<Vesk::IPTimeMgr>();
  }
  // A headless run takes controllers from its script only, never from the machine.
  if (m_window.isHeadless()) {
    m_replayPads = std::make_unique<Platform::Gamepads>(Platform::Gamepads::Source::VirtualOnly);
    // The input manager gets the pads by reference, so m_replayPads must be made before it and
    // outlive it.
    m_input = std::make_unique<Vesk::IPInputMgr>(*m_replayPads);
  } else {
    m_input = std::make_unique<Vesk::IPInputMgr>();
  }
  m_files = std::make_unique<Vesk::IPFileMgr>();
  auto audio = std::make_unique<Vesk::IPAudioMgr>();
  audio->init();
  m_audio = std::move(audio);
  m_text = std::make_unique<Vesk::IPTextMgr>();
  m_services = std::make_unique<ShellServices>();
  // Made last, because it works through m_services, which look up the managers' singletons at each
  // call.
  m_application = std::make_unique<GAMEApplication>(*m_services);
}

void Shell::createGLContext() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  // The window made the context (or logged why it could not); its framebuffer is
  // the window's own, so there is nothing to create but the screen metrics.
  Vesk::OGLGraphic::setDefaultFramebuffer(0);
  // First pass, so that the viewport bound next comes from computed metrics. readRenderbufferSize
  // repeats it once the real pixel size is stored.
  updateScreenMetrics();
  bindFramebufferAndViewport();
  // Without a context there is no render state to set up, but the rest of the start-up goes on.
  if (m_window.hasContext())
    Vesk::OGLGraphic::initRenderState(static_cast<float>(device->getLogicalWidth()),
                                      static_cast<float>(device->getLogicalHeight()));
  readRenderbufferSize();
  Platform::logLine("SHELL", "content scale %.2f, viewport %d %d %d %d", m_window.contentScale(),
                    device->getViewportX(), device->getViewportY(), device->getViewportWidth(),
                    device->getViewportHeight());
  // Comes after the pixel size and the metrics are final, so the application's init can rely on
  // both.
  attachGraphicAndInitApplication();
}

void Shell::attachGraphicAndInitApplication() {
  m_application->setGraphic(Vesk::Graphic::getCurrentGraphic());
  m_application->init();
}

// ---------------------------------------------------------------------------
// [SECTION] life cycle
// ---------------------------------------------------------------------------

void Shell::onResignActive() {
  // The m_active test here and in onBecomeActive swallows repeated focus events, so the
  // application gets pause and resume strictly in turn.
  if (!m_active) return;
  m_active = false;
  stopAnimation();
  if (m_application) m_application->pause();
}

void Shell::onBecomeActive() {
  if (m_active) return;
  m_active = true;
  // After a focus loss this ticks and draws a frame before resume is called, as long as the frame
  // limit is not reached.
  startAnimation();
  if (m_application) m_application->resume();
}

// The application is not paused here; it is deleted later by the destructor. With m_animating off,
// a late onRefresh does nothing.
void Shell::onTerminate() { stopAnimation(); }

void Shell::onTouch(const Platform::TouchRecord& touch) {
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  // The input manager turns view points into pixels with the device's content scale;
  // the window's own scale (pixels per window pixel) may differ from the model's.
  const float deviceScale = Vesk::DeviceMgr::getSingleton()->getContentScale();
  // Chosen so that the input manager's multiplication lands on the window's real pixel. With a
  // window scale of 2 and a device scale of 1, a touch at 100 becomes 200 and stays 200. With 1
  // and 2 it becomes 50, then 100. A device scale of 0 would divide by zero, so the factor is then
  // 1.
  const float toView = deviceScale > 0.0f ? m_window.contentScale() / deviceScale : 1.0f;
  // The cast cuts the fraction off: 10.9 becomes 10.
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
// [SECTION] display refresh
// ---------------------------------------------------------------------------

void Shell::startAnimation() {
  if (m_animating) return;
  m_animating = true;
  // The frame drawn below starts a new interval, so refreshes counted before a stop must not
  // shorten it.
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
  if (interval <= 0) return;
  m_animationFrameInterval = interval;
  // The restart applies the new interval from a fresh count. It also draws a frame at once, which
  // counts towards the frame limit.
  if (m_animating) {
    stopAnimation();
    startAnimation();
  }
}

void Shell::onRefresh() {
  if (!m_animating) return;
  // With an interval of 2, the first refresh counts to 1 and returns, the second reaches 2 and
  // draws: 30 frames a second on a 60 Hz display. The cast is sound because the interval starts at
  // 1 and the setter refuses anything below.
  if (++m_refreshesSinceFrame < static_cast<uint64_t>(m_animationFrameInterval)) return;
  m_refreshesSinceFrame = 0;
  drawFrame();
}

void Shell::drawFrame() {
  // A frame limit reached inside this refresh loop: nothing more is drawn.
  if (m_options.frames > 0 && m_frameCount >= m_options.frames) return;
  // Raised before anything uses it, so the script, the clock and the screenshots all see this
  // frame's own number, starting at 1.
  ++m_frameCount;
  // Computed from the frame number instead of adding a rounded step, so rounding never piles up:
  // frame 1 is at 16666 us, frame 3 at exactly 50000. Must be set before the tick, which takes its
  // time from here.
  if (m_window.isHeadless()) s_frameClockUs = static_cast<int64_t>(m_frameCount) * 1000000 / kFramesPerSecond;
  if (m_replay) {
    // Played before the tick, so the application sees the scripted input within the same frame.
    m_replay->playUpTo(m_frameCount, m_window, m_input->getGamepads());
  }
  runDisplayFrame();
  // Tested after drawing, so the last frame asked for is complete, screenshots included, before
  // the window is told to quit.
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
  // Must stay between the tick and the present: the picture is finished by then, and a back
  // buffer's contents are not guaranteed once it has been presented.
  saveScreenshots();
  endDisplayFrame();
}

// One pixel wider and higher than the device's viewport: 1024 x 768 is bound as 1025 x 769.
// ShellServices::getLetterboxedViewport reports the size without that extra pixel.
void Shell::bindFramebufferAndViewport() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  m_window.bindFramebufferAndViewport(device->getViewportX(), device->getViewportY(),
                                      device->getViewportWidth() + 1, device->getViewportHeight() + 1);
}

// The projection is loaded again for each frame because endDisplayFrame resets it.
void Shell::beginDisplayFrame() {
  bindFramebufferAndViewport();
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  m_window.loadScreenProjection(static_cast<float>(device->getLogicalWidth()),
                                static_cast<float>(device->getLogicalHeight()));
}

void Shell::endDisplayFrame() {
  m_window.resetProjection();
  m_window.present();
}

void Shell::readRenderbufferSize() {
  int width = 0;
  int height = 0;
  m_window.drawableSize(width, height);
  // Stored before updateScreenMetrics runs again, since the earlier call in createGLContext was
  // made without this size.
  Vesk::DeviceMgr::getSingleton()->setPixelSize(width, height);
  updateScreenMetrics();
}

void Shell::saveScreenshots() {
  for (const ScreenshotRequest& request : m_options.screenshots) {
    // Requests may come in any order, and several may name the same frame. One for frame 0 never
    // matches, as counting starts at 1.
    if (request.frame != m_frameCount) continue;
    Platform::RgbaImage image;
    std::string error;
    // Encoding is tried only if the pixels could be read; whichever step fails supplies the
    // message.
    if (!m_window.readPixels(image, error) || !Platform::encodePngFile(request.file, image, error)) {
      Platform::logLine("SHELL", "screenshot of frame %llu not saved: %s",
                        static_cast<unsigned long long>(m_frameCount), error.c_str());
      // The failure is kept for run to return, while the remaining requests and frames still go
      // ahead.
      m_exitStatus = kExitFailure;
      continue;
    }
    Platform::logLine("SHELL", "frame %llu saved to %s", static_cast<unsigned long long>(m_frameCount),
                      request.file.c_str());
  }
}
