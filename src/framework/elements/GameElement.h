#pragma once
// GameElement: the base of every framework object that lives in time and may be
// drawn (game states, views, transformers, effects, widgets, audio players).
// It is a counted Resource and a Painter.
//
// Life-cycle contract relied on by the frame loop and every container:
//   enter = load + start, leave = stop + release;
//   start/stop toggle both the active and visible flags, pause/resume only active;
//   execute(stepMs) runs once per frame and returns -1 to go on, or a value such
//   as the next state id; paint draws only while visible.

#include <cstdint>

#include "framework/graphics/Painter.h"
#include "framework/resources/Resource.h"

namespace Vesk {

class AARectangle;
class Graphic;

class GameElement : public Resource, public Painter {
 public:
  GameElement() = default;
  ~GameElement() override = default;

  void load() override {}
  void release() override {}

  virtual void setVisible(bool visible) { m_visible = visible; }
  virtual void setActive(bool active) { m_active = active; }
  /// setActive(true), then setVisible(true).
  virtual void start();
  /// setActive(false), then setVisible(false).
  virtual void stop();
  /// stop.
  virtual void stopNow();
  /// stop, then start.
  virtual void restart();
  /// setActive(false).
  virtual void pause();
  /// setActive(true).
  virtual void resume();
  virtual bool isStopped() const { return false; }
  virtual bool isPaused() const { return false; }
  /// False when stopped, else not paused.
  virtual bool isPlaying() const;
  /// isStopped.
  virtual bool isFinished() const;
  virtual void setTime(int64_t timeMs) {}
  virtual int64_t getTime() const { return 0; }
  /// load, then start.
  virtual void enter();
  /// stop, then release.
  virtual void leave();
  /// One frame of stepMs milliseconds; -1 to go on, else a value for the owner.
  virtual int32_t execute(int64_t stepMs) { return -1; }
  void paint(Graphic* graphic) override {}
  virtual void setLoopCount(int32_t count) {}
  virtual int32_t getMode() const { return 0; }
  /// The element's bounds. Elements that can be measured override it; the base stops the program.
  virtual AARectangle getBoundingAARect() const;

  bool isVisible() const { return m_visible; }
  bool isActive() const { return m_active; }

 private:
  bool m_visible = true;
  bool m_active = true;
};

}  // namespace Vesk
