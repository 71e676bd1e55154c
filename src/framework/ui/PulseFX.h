#pragma once
// PulseFX: the focus look of a button. It paints its target, then a glowing
// additive copy that grows from 1 to maxScale times the size while it fades from
// startGlow to 0, once every period. Created visible but not active; it lasts
// until it is stopped (its next execute then returns 0).

#include "framework/ui/GameElementFX.h"

namespace Vesk {

class PulseFX final : public GameElementFX {
 public:
  PulseFX();

  /// Glow back to startGlow, scale 1, phase 0; active and visible.
  void start() override;
  /// Inactive and invisible.
  void stop() override;
  void stopNow() override { stop(); }
  bool isStopped() const override { return !isActive(); }
  bool isFinished() const override { return !isActive(); }
  /// 0 when not active; else advances the phase, runs the target and returns -1.
  int32_t execute(int64_t stepMs) override;
  void paint(Graphic* graphic) override;

  float getScale() const { return m_scale; }
  float getGlowAlpha() const { return m_glowAlpha; }
  int32_t getPhaseTime() const { return m_phaseTime; }

 private:
  float m_maxScale = 1.5f;
  int32_t m_period = 500;
  float m_startGlow = 0.5f;
  float m_glowAlpha = 0.5f;
  float m_scale = 1.0f;
  int32_t m_phaseTime = 0;
};

}  // namespace Vesk
