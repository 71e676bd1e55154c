#pragma once
// The damped effects: DampedShakeFX moves its target back and forth along one
// axis, ScaledDampedShakeFX scales it up and down about a pivot. Both run for a
// fixed duration split into half oscillations whose strength falls with the index
// of the half oscillation, then report finished (execute returns 0), after which a
// view manager drops them.

#include "framework/ui/GameElementFX.h"

namespace Vesk {

class DampedShakeFX final : public GameElementFX {
 public:
  /// Shake directions: the axis and sign of the displacement.
  static constexpr int kRight = 1;
  static constexpr int kLeft = 2;
  static constexpr int kDown = 4;
  static constexpr int kUp = 8;

  /// halfCycles at least 1; durationMs and amplitude (twice the first peak) in pixels.
  DampedShakeFX(int32_t halfCycles = 2, int32_t durationMs = 1000, int32_t amplitude = 10);

  /// Shift and clock back to 0.
  void start() override;
  bool isFinished() const override { return m_elapsed > m_duration; }
  /// Runs the target; 0 once the duration has passed, else -1.
  int32_t execute(int64_t stepMs) override;
  /// The target translated by the current shift along the direction.
  void paint(Graphic* graphic) override;

  void setDirection(int32_t direction) { m_direction = direction; }
  int32_t getDirection() const { return m_direction; }
  float getShift() const { return m_shift; }
  int32_t getDuration() const { return m_duration; }

 private:
  /// 1 +x, 2 -x, 4 +y, 8 -y; anything else runs the clock without moving.
  int32_t m_direction = 0;
  int32_t m_halfCycles;
  int32_t m_duration;
  int32_t m_amplitude;
  float m_shift = 0.0f;
  int64_t m_elapsed = 0;
};

class ScaledDampedShakeFX final : public GameElementFX {
 public:
  ScaledDampedShakeFX() = default;

  /// Scale 1, clock 0.
  void start() override;
  bool isFinished() const override { return m_elapsed > m_duration; }
  int32_t execute(int64_t stepMs) override;
  /// The target scaled by the current scale about the pivot.
  void paint(Graphic* graphic) override;

  void setHalfCycles(int32_t halfCycles) { m_halfCycles = halfCycles; }
  void setDuration(int32_t durationMs) { m_duration = durationMs; }
  void setMaxScale(float maxScale) { m_maxScale = maxScale; }
  void setPivot(float x, float y) {
    m_pivotX = x;
    m_pivotY = y;
  }
  float getCurrentScale() const { return m_currentScale; }

 private:
  int32_t m_halfCycles = 2;
  int32_t m_duration = 1000;
  float m_maxScale = 10.0f;
  float m_pivotX = 0.0f;
  float m_pivotY = 0.0f;
  float m_currentScale = 1.0f;
  int64_t m_elapsed = 0;
};

}  // namespace Vesk
