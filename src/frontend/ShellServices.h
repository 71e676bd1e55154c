#pragma once
// ShellServices: the managers the application drives every frame, as the shell
// created them: the input, file, audio and device managers and the renderer.
// Every manager is reached through its singleton when used; the audio manager
// may be missing (the game then runs silent).

#include "framework/app/ApplicationServices.h"

class ShellServices final : public Vesk::ApplicationServices {
 public:
  void initInput() override;
  void updateInput(int64_t stepMs) override;
  void terminateInput() override;

  void initFiles() override;
  void terminateFiles() override;

  void updateAudio(int64_t stepMs) override;
  void pauseAudio() override;
  void resumeAudio() override;

  Vesk::ViewportRect getPixelSurface() override;
  Vesk::ViewportRect getLetterboxedViewport() override;

  void setViewport(Vesk::Graphic& graphic, const Vesk::ViewportRect& rect) override;
  void paint(Vesk::Graphic& graphic, Vesk::Painter& painter) override;
  void attachGraphic(Vesk::Graphic& graphic) override;
  void detachGraphic(Vesk::Graphic& graphic) override;
};
