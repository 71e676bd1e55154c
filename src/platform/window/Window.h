#pragma once
// The game's one window: an SDL2 window holding an OpenGL ES 1.1 context, the
// display-refresh loop, and the translation of SDL input into touch records.
//
// Supports: a landscape window (1024 x 768 by default), GL ES 1.1 through SDL's
// ES profile (Mesa libGLESv1_CM), vsync, measured as the loop runs, with
// a paced fallback at the display's rate (60 Hz when unknown), SDL's
// offscreen video driver for headless runs, the left mouse button as one finger,
// SDL touch events, focus and close events. A press and its release that come
// between the same two refreshes reach the listener apart: the release after
// the next refresh, so the frame in between sees the finger down. At most two
// frames in flight at the swap (EGL fences; a finish each frame on a context
// without them).
// Does not support: resizing, rotation (the window is always landscape),
// several windows.
//
// The drawing surface is the window's default framebuffer (GL name 0).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image/Png.h"
#include "platform/window/WindowListeners.h"

namespace Platform {

struct WindowConfig {
  std::string title = "Tavrin";
  int width = 1024;  ///< window pixels, the long side
  int height = 768;  ///< window pixels, the short side
  /// Use SDL's offscreen video driver (no display needed); sets SDL_VIDEODRIVER before SDL starts video.
  bool headless = false;
  /// Refresh rate of the paced loop when vsync is off or headless, in refreshes per second.
  int pacedRefreshRate = 60;
  /// Headless only: each refresh follows the last at once, with no wait.
  bool unpaced = false;
};

class Window final {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Starts SDL video, creates the window and its GL ES 1.1 context and turns vsync on.
  /// Returns false with `error` set when no window can be made. A window whose context
  /// could not be created or made current still opens (hasContext() is then false):
  /// the game runs and draws nothing visible.
  bool open(const WindowConfig& config, std::string& error);
  /// Destroys the context and the window and stops SDL video. Safe to call twice.
  void close();
  bool isOpen() const;
  bool hasContext() const;
  /// True when running on SDL's offscreen driver.
  bool isHeadless() const;
  /// Whether open(config) will run without a display (the offscreen driver, asked for or
  /// named by SDL_VIDEODRIVER), known before it opens.
  static bool opensHeadless(const WindowConfig& config);
  /// True while swapping buffers is seen to wait for the display's refresh (measured
  /// by the refresh loop as it runs; the loop paces itself otherwise).
  bool isVsynced() const;
  /// True when the swap bounds the frames in flight with fences (two at most); false
  /// when it finishes each frame instead, or there is no context.
  bool swapUsesFences() const;

  // ---- listeners ----
  /// Receives touch records; nullptr to stop. Not owned.
  void setTouchListener(TouchListener* listener);
  /// Delivers a touch through the same finger tracking as the mouse and SDL touches:
  /// a Moved, Ended or Cancelled record for a finger that is not down is dropped,
  /// and the previous location is filled in from the finger's last record.
  void injectTouch(int64_t id, TouchPhase phase, float x, float y);
  /// Ends every finger still down with a Cancelled record (focus loss does this).
  void cancelAllTouches();

  // ---- refresh loop ----
  /// Runs the loop until requestQuit() or until the window is closed: pumps events
  /// (touches, focus, close) and calls client.onRefresh() once per display refresh
  /// while refreshing. Returns the number of refreshes it ran.
  uint64_t run(WindowClient& client);
  /// Makes run() return after the current refresh. Callable from inside the client,
  /// or before run(), which then returns at once (after handling pending events).
  void requestQuit();
  /// Starts or stops the refresh callbacks (events are still handled while stopped).
  void setRefreshing(bool refreshing);
  bool isRefreshing() const;

  // ---- drawing surface (GL calls happen only in here) ----
  /// Window size in window pixels.
  int width() const;
  int height() const;
  /// Size of the drawable (colour buffer) in pixels.
  void drawableSize(int& width, int& height) const;
  /// Drawable pixels per window pixel (1 except on high-density displays).
  float contentScale() const;
  /// Whether what is drawn reaches the pixels (on by default). Off, every draw and
  /// clear falls outside an empty scissor box, whatever framebuffer is bound, while
  /// every other GL call runs as usual (textures upload, state changes): for runs
  /// that look at only some frames. Takes effect at bindFramebufferAndViewport().
  void setRasterising(bool rasterising);
  bool isRasterising() const;
  /// Makes the context current, binds the default framebuffer and sets the GL viewport.
  void bindFramebufferAndViewport(int x, int y, int width, int height);
  /// Projection := orthographic (0, width, height, 0, 0, 1000): y grows downward;
  /// model-view := identity.
  void loadScreenProjection(float logicalWidth, float logicalHeight);
  /// Projection := identity.
  void resetProjection();
  /// Clears the colour buffer with the given colour (0..1 each).
  void clear(float red, float green, float blue, float alpha);
  /// Reads the colour buffer back as RGBA8, rows top-down. Call before present().
  bool readPixels(RgbaImage& out, std::string& error);
  /// Shows the frame (swaps buffers), first waiting until the frame before it is drawn.
  void present();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace Platform
