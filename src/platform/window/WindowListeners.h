#pragma once
// What the platform window tells the layers above it: touches, display
// refreshes and the application's life cycle. No SDL here.

#include <cstdint>

namespace Platform {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// Id of the finger played by the left mouse button (SDL finger ids are never negative).
inline constexpr int64_t kMouseTouchId = -1;

/// One touch as the window saw it. Locations are in window pixels (the window's own
/// coordinate system, origin top-left, y downward; multiply by Window::contentScale()
/// for drawable pixels). The previous location is where the same finger was at its
/// last record (for Began it equals the current location).
struct TouchRecord {
  int64_t id = kMouseTouchId;
  TouchPhase phase = TouchPhase::Began;
  float x = 0.0f;
  float y = 0.0f;
  float previousX = 0.0f;
  float previousY = 0.0f;
};

/// Receives every touch as soon as the window sees it, on the main thread, between refreshes.
class TouchListener {
 public:
  virtual ~TouchListener() = default;
  virtual void onTouch(const TouchRecord& touch) = 0;
};

/// Driven by Window::run on the main thread.
class WindowClient {
 public:
  virtual ~WindowClient() = default;
  /// Once per display refresh while the window is refreshing (Window::setRefreshing).
  virtual void onRefresh() = 0;
  /// The window lost the input focus.
  virtual void onResignActive() {}
  /// The window got the input focus.
  virtual void onBecomeActive() {}
  /// The window was closed (or the process was asked to quit); run() returns next.
  virtual void onTerminate() {}
};

}  // namespace Platform
