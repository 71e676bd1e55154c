#pragma once
// PauseMenu: shown over a level while the game is paused. Its buttons (continue,
// restart, quit) are not built yet: while it runs, a press anywhere on the
// screen counts as continue. While it runs, the engine does not update and the
// HUD is not drawn; it darkens the level.

namespace Vesk {
class Graphic;
}

class PauseMenu final {
 public:
  void start() { m_running = true; }
  void stop() { m_running = false; }
  bool isRunning() const { return m_running; }
  void setContinueVisible(bool visible) { m_continueVisible = visible; }
  bool isContinueVisible() const { return m_continueVisible; }
  /// A dark veil over the logical screen (width x height).
  void paint(Vesk::Graphic* graphic, float width, float height) const;

 private:
  bool m_running = false;
  bool m_continueVisible = false;
};
