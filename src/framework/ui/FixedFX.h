#pragma once
// FixedFX and FixedScaleFX: effects that paint their target at a fixed scale.
// FixedFX also applies a fixed alpha and runs its target; it never finishes, so it
// stays until it is replaced. FixedScaleFX freezes its target (it does not run it)
// and lasts until it is stopped: it is the buttons' default pressed look.

#include "framework/ui/GameElementFX.h"

namespace Vesk {

class FixedFX final : public GameElementFX {
 public:
  FixedFX() = default;

  void start() override {}
  bool isFinished() const override { return false; }
  /// The target's result; -1 without a target.
  int32_t execute(int64_t stepMs) override { return m_target ? m_target->execute(stepMs) : -1; }
  void paint(Graphic* graphic) override;

  void setScale(float scale) { m_scale = scale; }
  void setAlpha(float alpha) { m_alpha = alpha; }
  float getAlpha() const { return m_alpha; }

 private:
  float m_scale = 1.0f;
  float m_alpha = 1.0f;
};

class FixedScaleFX final : public GameElementFX {
 public:
  explicit FixedScaleFX(float scale) : m_scale(scale) {}

  void start() override { setActive(true); }
  void stop() override { setActive(false); }
  bool isStopped() const override { return !isActive(); }
  bool isFinished() const override { return !isActive(); }
  /// 0 once stopped, else -1; the target is not run.
  int32_t execute(int64_t stepMs) override { return isActive() ? -1 : 0; }
  void paint(Graphic* graphic) override;

  float getScale() const { return m_scale; }

  /// The buttons' shared pressed effect (scale 0.8), alive for the whole run. It has
  /// no memory manager until the first button load gives it the default one.
  static FixedScaleFX& getDefaultPressedEffect();

 private:
  float m_scale;
};

}  // namespace Vesk
