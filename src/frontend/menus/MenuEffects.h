#pragma once
// Small effects of the front end's menus, each wrapping one target:
//   PulsationFX: the target's scale swings scaleA + (scaleB - scaleA) x sin(2 pi t / period),
//     painted twice in a row;
//   WriggleFX: the target turns by 20 x sin(2 pi t / period) degrees.
//   Neither ends by itself (execute returns -1); the owner replaces or stops them.
//   PeriodicFX is the timing both share (the time manager's milliseconds from the start).
//   RovaduLampFX: a 250 ms pop from 1.3 to 0.95 times the size under an additive glow
//     that fades from full to nothing; then it stops itself (execute returns 0).
//   BestScoreFX: a stamp: the target shrinks from 5 to 0.75 times its size over 250 ms
//     while it spins, and rests at -30 degrees; it keeps painting that pose when done.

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

/// The pop that lights a button or a Vell up: clock time since its start.
class RovaduLampFX final : public Vesk::GameElementFX {
 public:
  static constexpr int kModePop = 0;
  static constexpr int kModeEnd = 1;
  static constexpr int kModeIdle = 2;
  static constexpr int64_t kPopMs = 250;

  RovaduLampFX() { setActive(false); }

  /// Scale 1.3, glow full, popping from now; a running lamp starts over.
  void start() override;
  void stop() override { setActive(false); }
  bool isFinished() const override { return !isActive(); }
  int32_t execute(int64_t stepMs) override;
  /// The target at the scale, then again additively at the glow's alpha (also once stopped).
  void paint(Vesk::Graphic* graphic) override;
  void setMode(int mode) { m_mode = mode; }
  int32_t getMode() const override { return m_mode; }
  float getScale() const { return m_scale; }
  float getGlow() const { return m_alpha; }

 private:
  int64_t m_startTime = 0;
  int64_t m_elapsed = 0;
  float m_intensity = 1.0f;
  float m_maxAlpha = 1.0f;
  float m_scale = 1.0f;
  float m_alpha = 1.0f;
  int m_mode = kModeIdle;
};

/// The new-best stamp: summed dt since its start.
class BestScoreFX final : public Vesk::GameElementFX {
 public:
  static constexpr float kStartScale = 2.0f;
  static constexpr float kRestScale = 0.75f;
  static constexpr float kStartAngle = 30.0f;
  static constexpr float kRestAngle = -30.0f;
  static constexpr float kStampMs = 250.0f;

  BestScoreFX() { setActive(false); }

  void start() override;
  void stop() override { setActive(false); }
  bool isFinished() const override { return !isActive(); }
  /// Only while active: the stamp's scale and spin, then the target's result (-1 without one).
  int32_t execute(int64_t stepMs) override;
  /// The target rotated and scaled, also once the stamp has ended.
  void paint(Vesk::Graphic* graphic) override;
  float getScale() const { return m_fScale; }
  float getAngle() const { return m_angle; }

 private:
  float m_fScale = 1.0f;
  float m_angle = 0.0f;
  int64_t m_startTime = 0;
  int64_t m_elapsed = 0;
};
