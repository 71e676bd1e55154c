#include "platform/window/Window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>
#include <strings.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/window/RefreshPacer.h"
#include "platform/window/SwapThrottle.h"

namespace Platform {

// ---------------------------------------------------------------------------
// [SECTION] state
// ---------------------------------------------------------------------------

struct Window::Impl {
  struct Finger {
    float x = 0.0f;
    float y = 0.0f;
  };

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
  bool contextCurrent = false;
  bool headless = false;
  bool vsynced = false;
  bool refreshing = false;
  bool quitRequested = false;
  bool minimized = false;
  bool rasterising = true;
  // Reached through SDL: the extension is not in every GLES 1 link library.
  void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
  int pacedRefreshRate = 60;
  bool unpaced = false;
  // The display's own rate when SDL knows it (0 when not): the rate the loop holds to.
  int displayRefreshRate = 0;
  TouchListener* touchListener = nullptr;
  // Fingers currently down, by id, with their last location.
  std::unordered_map<int64_t, Finger> fingers;
  // Fingers that went down since the last refresh, and releases held back for the
  // next one: a click shorter than a frame is seen down by one refresh and up by
  // the next, so a frame that looks at the touch state never misses it.
  std::vector<int64_t> downSinceRefresh;
  std::vector<TouchRecord> heldReleases;
  // The frames in flight at the swap, bounded by EGL fences when the context is an
  // EGL one that has them (SDL's offscreen driver always is), by a finish otherwise.
  SwapThrottle throttle;
  EGLDisplay eglDisplay = EGL_NO_DISPLAY;
  PFNEGLCREATESYNCKHRPROC eglCreateSync = nullptr;
  PFNEGLCLIENTWAITSYNCKHRPROC eglClientWaitSync = nullptr;
  PFNEGLDESTROYSYNCKHRPROC eglDestroySync = nullptr;

  void deliver(int64_t id, TouchPhase phase, float x, float y);
  /// deliver() for the window's own events: holds back a release that comes in
  /// the same refresh as its press.
  void deliverFromEvent(int64_t id, TouchPhase phase, float x, float y);
  void deliverHeldReleases();
  void cancelAll();
  void handleEvent(const SDL_Event& event, WindowClient& client, bool& closed);
  void startThrottle();
  static uintptr_t createFence(void* impl);
  static void waitFence(void* impl, uintptr_t fence);
  static void destroyFence(void* impl, uintptr_t fence);
};

void Window::Impl::deliver(int64_t id, TouchPhase phase, float x, float y) {
  TouchRecord record;
  record.id = id;
  record.phase = phase;
  record.x = x;
  record.y = y;
  auto found = fingers.find(id);
  if (phase == TouchPhase::Began) {
    // A second "down" for a finger already down (a lost "up") restarts it.
    record.previousX = x;
    record.previousY = y;
    fingers[id] = Finger{x, y};
  } else {
    if (found == fingers.end()) return;
    record.previousX = found->second.x;
    record.previousY = found->second.y;
    if (phase == TouchPhase::Moved) {
      found->second = Finger{x, y};
    } else {
      fingers.erase(found);
    }
  }
  if (touchListener) touchListener->onTouch(record);
}

void Window::Impl::deliverFromEvent(int64_t id, TouchPhase phase, float x, float y) {
  const bool downNow =
      std::find(downSinceRefresh.begin(), downSinceRefresh.end(), id) != downSinceRefresh.end();
  if (phase == TouchPhase::Began) {
    // A second press of the same finger in one refresh: the first click goes out whole.
    if (downNow) deliverHeldReleases();
    downSinceRefresh.push_back(id);
  } else if (phase == TouchPhase::Ended && downNow && fingers.count(id)) {
    TouchRecord record;
    record.id = id;
    record.phase = phase;
    record.x = x;
    record.y = y;
    heldReleases.push_back(record);
    return;
  }
  deliver(id, phase, x, y);
}

void Window::Impl::deliverHeldReleases() {
  std::vector<TouchRecord> releases;
  releases.swap(heldReleases);
  // A finger cancelled meanwhile (focus loss) has nothing left to release.
  for (const TouchRecord& release : releases) deliver(release.id, release.phase, release.x, release.y);
  downSinceRefresh.clear();
}

void Window::Impl::cancelAll() {
  std::vector<int64_t> down;
  for (const auto& entry : fingers) down.push_back(entry.first);
  for (int64_t id : down) {
    const Finger last = fingers[id];
    deliver(id, TouchPhase::Cancelled, last.x, last.y);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] frames in flight
// ---------------------------------------------------------------------------

namespace {

bool listsExtension(const char* list, const char* name) {
  const size_t length = std::strlen(name);
  for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

void finishFrame(void*) { glFinish(); }

}  // namespace

uintptr_t Window::Impl::createFence(void* impl) {
  auto& s = *static_cast<Impl*>(impl);
  const EGLSyncKHR sync = s.eglCreateSync(s.eglDisplay, EGL_SYNC_FENCE_KHR, nullptr);
  return sync == EGL_NO_SYNC_KHR ? 0 : reinterpret_cast<uintptr_t>(sync);
}

void Window::Impl::waitFence(void* impl, uintptr_t fence) {
  auto& s = *static_cast<Impl*>(impl);
  s.eglClientWaitSync(s.eglDisplay, reinterpret_cast<EGLSyncKHR>(fence), EGL_SYNC_FLUSH_COMMANDS_BIT_KHR,
                      EGL_FOREVER_KHR);
}

void Window::Impl::destroyFence(void* impl, uintptr_t fence) {
  auto& s = *static_cast<Impl*>(impl);
  s.eglDestroySync(s.eglDisplay, reinterpret_cast<EGLSyncKHR>(fence));
}

void Window::Impl::startThrottle() {
  SwapThrottle::Ops ops;
  ops.context = this;
  ops.finish = &finishFrame;
  eglDisplay = EGL_NO_DISPLAY;
  eglCreateSync = nullptr;
  eglClientWaitSync = nullptr;
  eglDestroySync = nullptr;
  // A GLX context (some X11 set-ups) is no EGL one: it finishes instead.
  const EGLDisplay display = eglGetCurrentDisplay();
  if (eglGetCurrentContext() != EGL_NO_CONTEXT && display != EGL_NO_DISPLAY &&
      listsExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync")) {
    eglDisplay = display;
    eglCreateSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    eglClientWaitSync =
        reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    eglDestroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    if (eglCreateSync && eglClientWaitSync && eglDestroySync) {
      ops.createFence = &createFence;
      ops.waitFence = &waitFence;
      ops.destroyFence = &destroyFence;
    }
  }
  throttle.reset(ops);
}

// ---------------------------------------------------------------------------
// [SECTION] events
// ---------------------------------------------------------------------------

void Window::Impl::handleEvent(const SDL_Event& event, WindowClient& client, bool& closed) {
  switch (event.type) {
    case SDL_QUIT:
      closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (window && event.window.windowID != SDL_GetWindowID(window)) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The release of a finger held down now would never arrive.
          cancelAll();
          client.onResignActive();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          client.onBecomeActive();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized = false;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          closed = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches already arrive as finger events; skip SDL's mouse copies of them.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      deliverFromEvent(kMouseTouchId,
                       event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                       static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      if (fingers.count(kMouseTouchId))
        deliver(kMouseTouchId, TouchPhase::Moved, static_cast<float>(event.motion.x),
                static_cast<float>(event.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger locations are normalised to the window.
      int w = 0;
      int h = 0;
      if (window) SDL_GetWindowSize(window, &w, &h);
      const float x = event.tfinger.x * static_cast<float>(w);
      const float y = event.tfinger.y * static_cast<float>(h);
      const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
      deliverFromEvent(static_cast<int64_t>(event.tfinger.fingerId), phase, x, y);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] opening and closing
// ---------------------------------------------------------------------------

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window() { close(); }

bool Window::open(const WindowConfig& config, std::string& error) {
  close();
  Impl& s = *m_impl;
  if (config.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Touches come as finger events only; the mouse is our own finger.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  s.videoStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  s.headless = driver && std::strcmp(driver, "offscreen") == 0;
  s.pacedRefreshRate = config.pacedRefreshRate > 0 ? config.pacedRefreshRate : 60;
  s.unpaced = config.unpaced && s.headless;

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The shell's surface has a colour buffer only.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  const int width = config.width > 0 ? config.width : 1024;
  const int height = config.height > 0 ? config.height : 768;
  s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    close();
    return false;
  }

  // A window opened for play takes the input focus: without it the game pauses.
  if (!s.headless) SDL_RaiseWindow(s.window);

  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    logLine("WINDOW", "Failed to create ES context (%s)", SDL_GetError());
  } else if (SDL_GL_MakeCurrent(s.window, s.context) != 0) {
    logLine("WINDOW", "Failed to set ES context current (%s)", SDL_GetError());
  } else {
    s.contextCurrent = true;
    s.bindFramebuffer =
        reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindFramebufferOES"));
    s.vsynced = !s.headless && SDL_GL_SetSwapInterval(1) == 0;
    SDL_DisplayMode mode{};
    if (!s.headless && SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0)
      s.displayRefreshRate = mode.refresh_rate;
    s.startThrottle();
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    logLine("WINDOW", "%d x %d on %s, %s, %s, %s", width, height, driver ? driver : "?",
            version ? version : "?", s.vsynced ? "vsync" : "paced refresh",
            s.throttle.usesFences() ? "fenced swap" : "finished swap");
  }
  return true;
}

void Window::close() {
  Impl& s = *m_impl;
  if (s.context) {
    if (s.contextCurrent) {
      SDL_GL_MakeCurrent(s.window, s.context);
      s.throttle.release();
    }
    s.throttle.reset(SwapThrottle::Ops{});
    SDL_GL_MakeCurrent(s.window, nullptr);
    SDL_GL_DeleteContext(s.context);
    s.context = nullptr;
  }
  if (s.window) {
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }
  if (s.videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s.videoStarted = false;
  }
  s.contextCurrent = false;
  s.bindFramebuffer = nullptr;
  s.vsynced = false;
  s.refreshing = false;
  s.fingers.clear();
  s.downSinceRefresh.clear();
  s.heldReleases.clear();
}

bool Window::isOpen() const { return m_impl->window != nullptr; }
bool Window::hasContext() const { return m_impl->contextCurrent; }
bool Window::isHeadless() const { return m_impl->headless; }
bool Window::opensHeadless(const WindowConfig& config) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return config.headless || (driver != nullptr && strcasecmp(driver, "offscreen") == 0);
}
bool Window::isVsynced() const { return m_impl->vsynced; }
bool Window::swapUsesFences() const { return m_impl->contextCurrent && m_impl->throttle.usesFences(); }

// ---------------------------------------------------------------------------
// [SECTION] touches
// ---------------------------------------------------------------------------

void Window::setTouchListener(TouchListener* listener) { m_impl->touchListener = listener; }

void Window::injectTouch(int64_t id, TouchPhase phase, float x, float y) { m_impl->deliver(id, phase, x, y); }

void Window::cancelAllTouches() { m_impl->cancelAll(); }

// ---------------------------------------------------------------------------
// [SECTION] refresh loop
// ---------------------------------------------------------------------------

namespace {

// Monotonic time in nanoseconds, the same clock the absolute sleep waits on.
uint64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// Sleeps until the monotonic clock reaches deadlineNs. An absolute deadline
// neither drifts by the time spent computing the wait nor needs a spin to hit
// the refresh: the kernel wakes the thread at the deadline.
void sleepUntilNs(uint64_t deadlineNs) {
  timespec when{};
  when.tv_sec = static_cast<time_t>(deadlineNs / 1000000000ull);
  when.tv_nsec = static_cast<long>(deadlineNs % 1000000000ull);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
  }
}

}  // namespace

uint64_t Window::run(WindowClient& client) {
  Impl& s = *m_impl;
  uint64_t refreshes = 0;
  const int rate = s.displayRefreshRate > 0 ? s.displayRefreshRate : s.pacedRefreshRate;
  RefreshPacer pacer(1000000000ull / static_cast<uint64_t>(rate), s.vsynced, monotonicNs());

  while (!s.quitRequested) {
    bool closed = false;
    // Releases held back at the last refresh go first, before newer events.
    s.deliverHeldReleases();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      s.handleEvent(event, client, closed);
      if (closed) break;
    }
    if (closed) {
      client.onTerminate();
      break;
    }
    if (s.quitRequested) break;
    if (!s.refreshing) {
      // No refresh callbacks: sleep until something happens.
      SDL_WaitEventTimeout(nullptr, 100);
      pacer.restart(monotonicNs());
      continue;
    }

    client.onRefresh();
    ++refreshes;

    // Whether the swap waited for the display is measured every refresh: a driver
    // may accept the swap interval and never wait, or start or stop waiting.
    const bool trusted = pacer.isSwapTrusted();
    const uint64_t deadlineNs = pacer.onRefreshFinished(monotonicNs(), s.minimized);
    if (trusted != pacer.isSwapTrusted()) {
      if (pacer.isSwapTrusted())
        logLine("WINDOW", "the swap waits for the display again");
      else
        logLine("WINDOW", "the swap does not wait for the display; pacing at %d Hz", rate);
    }
    s.vsynced = pacer.isSwapTrusted();
    if (deadlineNs != 0 && !s.unpaced) sleepUntilNs(deadlineNs);
  }
  // The request is used up: a later run() runs again.
  s.quitRequested = false;
  return refreshes;
}

void Window::requestQuit() { m_impl->quitRequested = true; }
void Window::setRefreshing(bool refreshing) { m_impl->refreshing = refreshing; }
bool Window::isRefreshing() const { return m_impl->refreshing; }

// ---------------------------------------------------------------------------
// [SECTION] drawing surface
// ---------------------------------------------------------------------------

int Window::width() const {
  int w = 0;
  if (m_impl->window) SDL_GetWindowSize(m_impl->window, &w, nullptr);
  return w;
}

int Window::height() const {
  int h = 0;
  if (m_impl->window) SDL_GetWindowSize(m_impl->window, nullptr, &h);
  return h;
}

void Window::drawableSize(int& width, int& height) const {
  width = 0;
  height = 0;
  if (m_impl->window) SDL_GL_GetDrawableSize(m_impl->window, &width, &height);
}

float Window::contentScale() const {
  int w = 0;
  int h = 0;
  drawableSize(w, h);
  const int windowWidth = width();
  return windowWidth > 0 && w > 0 ? static_cast<float>(w) / static_cast<float>(windowWidth) : 1.0f;
}

void Window::bindFramebufferAndViewport(int x, int y, int width, int height) {
  Impl& s = *m_impl;
  if (!s.contextCurrent) return;
  SDL_GL_MakeCurrent(s.window, s.context);
  // A render target may still be bound; the window's surface is framebuffer 0.
  if (s.bindFramebuffer) s.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
  glViewport(x, y, width, height);
  // The renderer's clips stay inside this box and put it back when they end, so it holds
  // across its binds and draws.
  if (s.rasterising) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
  }
}

void Window::setRasterising(bool rasterising) { m_impl->rasterising = rasterising; }
bool Window::isRasterising() const { return m_impl->rasterising; }

void Window::loadScreenProjection(float logicalWidth, float logicalHeight) {
  if (!m_impl->contextCurrent) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0.0f, logicalWidth, logicalHeight, 0.0f, 0.0f, 1000.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void Window::resetProjection() {
  if (!m_impl->contextCurrent) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void Window::clear(float red, float green, float blue, float alpha) {
  if (!m_impl->contextCurrent) return;
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
}

bool Window::readPixels(RgbaImage& out, std::string& error) {
  out = RgbaImage{};
  if (!m_impl->contextCurrent) {
    error = "no GL context to read pixels from";
    return false;
  }
  int w = 0;
  int h = 0;
  drawableSize(w, h);
  if (w <= 0 || h <= 0) {
    error = "the drawing surface is empty";
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(h));
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "glReadPixels failed with GL error " + std::to_string(glError);
    return false;
  }
  // GL rows start at the bottom; pictures start at the top.
  out.width = static_cast<uint32_t>(w);
  out.height = static_cast<uint32_t>(h);
  out.pixels.resize(bottomUp.size());
  for (int row = 0; row < h; ++row)
    std::memcpy(out.pixels.data() + static_cast<size_t>(row) * rowBytes,
                bottomUp.data() + static_cast<size_t>(h - 1 - row) * rowBytes, rowBytes);
  return true;
}

void Window::present() {
  Impl& s = *m_impl;
  if (!s.window || !s.contextCurrent) return;
  s.throttle.beforeSwap();
  SDL_GL_SwapWindow(s.window);
}

}  // namespace Platform
