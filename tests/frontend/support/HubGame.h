#pragma once
// The real game over a cooked data folder for the front end's tests: a user folder,
// the services, and a main game state loaded and started on the hub, on the test clock.

#include <string>

#include "frontend/states/MainGameState.h"
#include "frontend/support/GameServices.h"

namespace TestSupport {

/// Made in member order; at its end the state is stopped and released (unless end() did
/// it already), then the services and the user folder go.
class HubGame {
 public:
  /// menusShown false: the hub is played as a level.
  HubGame(const std::string& dataRoot, bool menusShown, unsigned extras)
      : m_user(dataRoot), m_services(&TestClock::read, extras), state(PlayOptions{menusShown, {}}) {
    state.load();
    state.start();
  }
  ~HubGame() { end(); }
  HubGame(const HubGame&) = delete;
  HubGame& operator=(const HubGame&) = delete;

  /// Frames of 16 ms on the test clock.
  void frames(int count) { runFrames(state, count); }
  /// Stops and releases the state (once).
  void end() {
    if (m_ended) return;
    m_ended = true;
    state.stop();
    state.release();
  }

 private:
  UserFolder m_user;
  GameServices m_services;
  bool m_ended = false;

 public:
  MainGameState state;
};

}  // namespace TestSupport
