#pragma once
// GameState: one screen of the application's state machine (splash, main game).
// The application creates states by id (Application::createGameState), enters
// them (load, start), executes and paints the current one every frame and, when
// its execute returns an id other than -1, leaves and deletes it and creates the
// state of that id.
//
// The default operations forward to an optional root element; the default update
// executes it and returns the next-state-id field, which a state sets to leave.

#include <cstdint>
#include <string>

#include "framework/elements/GameElement.h"

namespace Vesk {

class GameState : public GameElement {
 public:
  GameState() = default;
  ~GameState() override = default;

  /// The root element's load, when there is one.
  void load() override;
  /// The root element's release, when there is one.
  void release() override;
  /// "GameState <address>\n".
  std::string getResourceName() const override;
  /// Active and visible; elapsed time := 0; the root element's start.
  void start() override;
  /// Inactive and invisible; the root element's stop.
  void stop() override;
  void setTime(int64_t timeMs) override { m_elapsedMs = timeMs; }
  int64_t getTime() const override { return m_elapsedMs; }
  /// When active: elapsed time += stepMs, then update(stepMs). When inactive: -1.
  int32_t execute(int64_t stepMs) override;
  /// When visible: the root element's paint.
  void paint(Graphic* graphic) override;

  /// Executes the root element (its result is ignored); returns the next state id (-1: stay).
  virtual int32_t update(int64_t stepMs);
  /// Called every frame before the letterboxed viewport is set.
  virtual void prepareFrame(Graphic* graphic) {}
  /// The application was paused.
  virtual void onPause() {}
  /// The application was resumed.
  virtual void onResume() {}
  /// Whether the state can run; a state that is not ready is entered again every frame.
  virtual bool isReady() { return true; }

  /// The element the default operations forward to (not owned; null: none).
  void setRootElement(GameElement* root) { m_root = root; }
  GameElement* getRootElement() const { return m_root; }
  /// The id the default update returns: -1 stays, another id switches to that state.
  void setNextStateId(int16_t id) { m_nextStateId = id; }
  int16_t getNextStateId() const { return m_nextStateId; }

 private:
  GameElement* m_root = nullptr;
  int64_t m_elapsedMs = 0;
  int16_t m_nextStateId = -1;
};

}  // namespace Vesk
