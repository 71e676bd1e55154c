#pragma once
// Endless attention effects of the front end's buttons, timed with the time
// manager's milliseconds from their start:
//   PulsationFX: the target's scale swings scaleA + (scaleB - scaleA) x sin(2 pi t / period),
//     painted twice in a row;
//   WriggleFX: the target turns by 20 x sin(2 pi t / period) degrees.
// Neither ends by itself (execute returns -1); the owner replaces or stops them.

#include <cstdint>

#include "framework/ui/GameElementFX.h"

class PulsationFX final : public Vesk::GameElementFX {
 public:
  PulsationFX() { setActive(false); }
  void setPeriod(int64_t period) { m_period = period > 0 ? period : 1; }
  void setScales(float a, float b) {
    m_scaleA = a;
    m_scaleB = b;
  }
  float getScale() const { return m_scale; }

  void start() override;
  void stop() override { setActive(false); }
  bool isFinished() const override { return !isActive(); }
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  int64_t m_startTime = 0;
  int64_t m_elapsed = 0;
  int64_t m_period = 400;
  float m_scaleA = 1.2f;
  float m_scaleB = 0.95f;
  float m_scale = 1.2f;
};

class WriggleFX final : public Vesk::GameElementFX {
 public:
  WriggleFX() { setActive(false); }
  void setPeriod(int64_t period) { m_period = period > 0 ? period : 1; }
  float getAngle() const { return m_angle; }

  void start() override;
  void stop() override { setActive(false); }
  bool isFinished() const override { return !isActive(); }
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  int64_t m_startTime = 0;
  int64_t m_elapsed = 0;
  int64_t m_period = 400;
  float m_angle = 0.0f;
};
