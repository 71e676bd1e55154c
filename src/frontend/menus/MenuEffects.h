#pragma once
// Endless attention effects of the front end's buttons, timed with the time
// manager's milliseconds from their start:
//   PulsationFX: the target's scale swings scaleA + (scaleB - scaleA) x sin(2 pi t / period),
//     painted twice in a row;
//   WriggleFX: the target turns by 20 x sin(2 pi t / period) degrees.
// Neither ends by itself (execute returns -1); the owner replaces or stops them.
// PeriodicFX is the timing both share.

#include <cstdint>

#include "framework/ui/GameElementFX.h"

class PeriodicFX : public Vesk::GameElementFX {
 public:
  void setPeriod(int64_t period) { m_period = period > 0 ? period : 1; }

  /// Counts from now, with the look of the start.
  void start() override;
  void stop() override { setActive(false); }
  bool isFinished() const override { return !isActive(); }
  /// Follows the phase of the time since the start, then executes the target; returns -1.
  int32_t execute(int64_t stepMs) override;

 protected:
  PeriodicFX() { setActive(false); }
  /// The look at the start (phase 0).
  virtual void resetLook() = 0;
  /// The look at phase (0 to 1) of the period.
  virtual void follow(float phase) = 0;

 private:
  int64_t m_startTime = 0;
  int64_t m_elapsed = 0;
  int64_t m_period = 400;
};

class PulsationFX final : public PeriodicFX {
 public:
  void setScales(float a, float b) {
    m_scaleA = a;
    m_scaleB = b;
  }
  float getScale() const { return m_scale; }

  void paint(Vesk::Graphic* graphic) override;

 private:
  void resetLook() override { m_scale = m_scaleA; }
  void follow(float phase) override;

  float m_scaleA = 1.2f;
  float m_scaleB = 0.95f;
  float m_scale = 1.2f;
};

class WriggleFX final : public PeriodicFX {
 public:
  float getAngle() const { return m_angle; }

  void paint(Vesk::Graphic* graphic) override;

 private:
  void resetLook() override { m_angle = 0.0f; }
  void follow(float phase) override;

  float m_angle = 0.0f;
};
