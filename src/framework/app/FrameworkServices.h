#pragma once
// FrameworkServices: the application's services over the framework's own
// managers: InputMgr, FileMgr and DeviceMgr (each must exist when used), the
// AudioMgr (skipped when there is none: no device means silence) and the
// Graphic renderer. The application uses it unless given other services.

#include "framework/app/ApplicationServices.h"

namespace Vesk {

class FrameworkServices final : public ApplicationServices {
 public:
  /// The process-wide instance the application starts with.
  static FrameworkServices& instance();

  void initInput() override;
  void updateInput(int64_t stepMs) override;
  void terminateInput() override;
  void initFiles() override;
  void terminateFiles() override;
  void updateAudio(int64_t stepMs) override;
  void pauseAudio() override;
  void resumeAudio() override;
  ViewportRect getPixelSurface() override;
  ViewportRect getLetterboxedViewport() override;
  void setViewport(Graphic& graphic, const ViewportRect& rect) override;
  void paint(Graphic& graphic, Painter& painter) override;
  void attachGraphic(Graphic& graphic) override;
  void detachGraphic(Graphic& graphic) override;
};

}  // namespace Vesk
