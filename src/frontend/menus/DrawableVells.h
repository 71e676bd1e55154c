#pragma once
// The Vells of the results' spiral.
//
// VellsFX: the pop of a Vell being counted: over 250 ms of summed dt the target
// shrinks from bigScale to smallScale (times the intensity's share) while an
// additive copy of it flashes from full to nothing; the next frame past that it
// stops itself (execute returns 0), the target left at smallScale.
//
// DrawableVells: a label of one Vell with three looks: unlit (the plain label), lit
// (it swings gently, 15.1 degrees either way every 2500 ms, from the phase it is
// built with: the results' spiral sets each Vell 0.3 radians further on in the
// swing than the one before) and pulsing (a 500 ms shrink from
// bigScale to smallScale, the idle ripple). flash() pops it. The innermost slot
// may be linked to another label, which then lights up with a lamp once per pulse
// when nothing else plays on it.

#include <cstdint>

#include "framework/ui/DrawableLabel.h"
#include "framework/ui/GameElementFX.h"
#include "frontend/menus/MenuEffects.h"

class VellsFX final : public Vesk::GameElementFX {
 public:
  static constexpr int kModePop = 0;
  static constexpr int kModeEnd = 1;
  static constexpr int kModeIdle = 2;

  VellsFX(float bigScale, float smallScale);

  /// Pops from now.
  void start() override;
  void stop() override { setActive(false); }
  bool isFinished() const override { return !isActive(); }
  int32_t execute(int64_t stepMs) override;
  /// The target at the scale; while active, again additively at the flash's alpha.
  void paint(Vesk::Graphic* graphic) override;
  void setMode(int mode) { m_mode = mode; }
  int32_t getMode() const override { return m_mode; }
  float getScale() const { return m_scale; }
  float getFlash() const { return m_alpha; }

 private:
  int64_t m_startTime = 0;
  int64_t m_elapsed = 0;
  float m_intensity = 1.0f;
  float m_maxAlpha = 1.0f;
  float m_scale = 1.0f;
  float m_alpha = 1.0f;
  int m_mode = kModeIdle;
  float m_bigScale;
  float m_smallScale;
};

class DrawableVells final : public Vesk::DrawableLabel {
 public:
  /// The step in the swing from one Vell of the spiral to the next (radians).
  static constexpr float kPhaseStep = 0.3f;
  static constexpr int64_t kPulseMs = 500;

  /// phase: where in the swing the lit look starts (radians).
  DrawableVells(int drawableId, float bigScale, float smallScale, float phase);
  ~DrawableVells() override;
  DrawableVells(const DrawableVells&) = delete;
  DrawableVells& operator=(const DrawableVells&) = delete;

  /// The label that lights up when this Vell pulses (not owned; null: none).
  void setLinkedLabel(Vesk::DrawableLabel* label);
  /// The pop starts over.
  void flash();
  /// A pulse starts over at the big scale.
  void startPulse();
  void setLit(bool lit) { m_lit = lit; }
  bool isLit() const { return m_lit; }
  bool isPulsing() const { return m_pulsing; }
  float getPhase() const { return m_phase; }
  float getLitScale() const { return m_fScale; }
  const VellsFX& getPop() const { return m_fx; }
  /// The lit look's swing now, in degrees.
  float swingAngle() const;

  /// The label, then the pulse; -1.
  int32_t execute(int64_t stepMs) override;
  /// Unlit: the label. Lit: the view (and its pop) at the label's place, swung and
  /// at the pulse's scale, with neither the label's rotation, scale nor opacity.
  void paint(Vesk::Graphic* graphic) override;

 private:
  VellsFX m_fx;
  float m_phase;
  int64_t m_pulseElapsed = 0;
  float m_fScale = 1.0f;
  int m_pulsePhase = 1;
  float m_bigScale;
  float m_smallScale;
  Vesk::DrawableLabel* m_linked = nullptr;
  RovaduLampFX* m_linkedLamp = nullptr;
  int64_t m_linkedLampTime = 0;
  bool m_lit = false;
  bool m_pulsing = false;
};
