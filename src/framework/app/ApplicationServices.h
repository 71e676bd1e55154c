#pragma once
// ApplicationServices: the application's link to the managers it drives every
// frame but does not own: the input, file, audio and device managers and the
// renderer. FrameworkServices is the real one; tests and tools install their
// own with Application::setServices.

#include <cstdint>

namespace Vesk {

class Graphic;
class Painter;

/// A rectangle of the pixel surface: origin and size in pixels.
struct ViewportRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

class ApplicationServices {
 public:
  virtual ~ApplicationServices() = default;

  // Input manager (must exist).
  virtual void initInput() = 0;
  virtual void updateInput(int64_t stepMs) = 0;
  virtual void terminateInput() = 0;

  // File manager (must exist).
  virtual void initFiles() = 0;
  virtual void terminateFiles() = 0;

  // Audio manager: per-frame update, pause and resume of every player.
  virtual void updateAudio(int64_t stepMs) = 0;
  virtual void pauseAudio() = 0;
  virtual void resumeAudio() = 0;

  // Device manager (must exist): the whole pixel surface, in its stored order,
  // and the letterboxed rectangle the game is drawn into.
  virtual ViewportRect getPixelSurface() = 0;
  virtual ViewportRect getLetterboxedViewport() = 0;

  // Renderer.
  virtual void setViewport(Graphic& graphic, const ViewportRect& rect) = 0;
  /// beginFrame, the painter's paint with this graphic, endFrame.
  virtual void paint(Graphic& graphic, Painter& painter) = 0;
  virtual void attachGraphic(Graphic& graphic) = 0;
  virtual void detachGraphic(Graphic& graphic) = 0;
};

}  // namespace Vesk
