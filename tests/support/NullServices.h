#pragma once
// Application services that do nothing: no input, files or sound, a fixed
// 1024 x 768 surface; paint hands the graphic to the painter. A test that needs one
// service for real overrides just that one.

#include "framework/app/ApplicationServices.h"
#include "framework/graphics/Painter.h"

namespace TestSupport {

class NullServices : public Vesk::ApplicationServices {
 public:
  void initInput() override {}
  void updateInput(int64_t) override {}
  void terminateInput() override {}
  void initFiles() override {}
  void terminateFiles() override {}
  void updateAudio(int64_t) override {}
  void pauseAudio() override {}
  void resumeAudio() override {}
  Vesk::ViewportRect getPixelSurface() override { return {0, 0, 1024, 768}; }
  Vesk::ViewportRect getLetterboxedViewport() override { return {0, 0, 1024, 768}; }
  void setViewport(Vesk::Graphic&, const Vesk::ViewportRect&) override {}
  void paint(Vesk::Graphic& graphic, Vesk::Painter& painter) override { painter.paint(&graphic); }
  void attachGraphic(Vesk::Graphic&) override {}
  void detachGraphic(Vesk::Graphic&) override {}
};

}  // namespace TestSupport
