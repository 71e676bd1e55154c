#pragma once
// GameStateLaunch: game state 1, the first state the application creates. It
// shows the splash picture (drawable 39) centred on the screen for two updates,
// then asks for state 0. The splash is laid out for a 1024 x 768 canvas.
//
// Depends on: the drawable repository (the splash view) and the device manager
// (the logical screen size when painting).

#include <cstdint>
#include <string>

#include "framework/app/GameState.h"

namespace Vesk {
class View;
}

class GameStateLaunch final : public Vesk::GameState {
 public:
  static constexpr int16_t kId = 1;
  static constexpr int kSplashDrawable = 39;
  /// The file of the splash's picture, as the file repository names it.
  static const char* splashFileName();

  /// Takes a view of the splash drawable (none when the repository has no drawable).
  GameStateLaunch();
  /// Releases the splash view's data when still loaded and gives the view back.
  ~GameStateLaunch() override;
  GameStateLaunch(const GameStateLaunch&) = delete;
  GameStateLaunch& operator=(const GameStateLaunch&) = delete;

  /// The splash view's data (once, however often the state is loaded), then the base load.
  void load() override;
  /// The splash view's data released when loaded, then the base release.
  void release() override;
  std::string getResourceName() const override { return "GameStateLaunch"; }
  /// Base start; two updates to go; the splash view starts.
  void start() override;
  void stop() override;
  /// Runs the splash view; -1 on the first update, 0 (the main game state) from the second on.
  int32_t update(int64_t stepMs) override;
  /// When visible: the splash centred on the logical screen, over an orthographic projection.
  void paint(Vesk::Graphic* graphic) override;

  Vesk::View* getSplashView() const { return m_splash; }

 private:
  Vesk::View* m_splash = nullptr;
  bool m_splashLoaded = false;
  int32_t m_remainingUpdates = 2;
};
