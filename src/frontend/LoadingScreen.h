#pragma once
// LoadingScreen: runs a level change between two frames. start(action) makes it
// run; its next execute runs the action (none: the main game state's
// startLevel) and it stops. Its out and in animations are not built yet, so the
// change happens on the next frame.

#include <cstdint>
#include <functional>

class LoadingScreen final {
 public:
  using Action = std::function<void()>;

  /// defaultAction runs when start is given no action.
  explicit LoadingScreen(Action defaultAction) : m_defaultAction(std::move(defaultAction)) {}

  /// Runs action (or the default one) at the next execute.
  void start(Action action = nullptr);
  void stop() { m_running = false; }
  bool isRunning() const { return m_running; }
  /// When running: the action, then stopped.
  void execute(std::int64_t stepMs);

 private:
  Action m_defaultAction;
  Action m_action;
  bool m_running = false;
};
