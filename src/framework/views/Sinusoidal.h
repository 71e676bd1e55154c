#pragma once
// Sinusoidal: a sway amplitude * cos(t * 2 pi / period - phase) of the target's
// time, applied along x (TranslatorXSinusoidal) or y (TranslatorYSinusoidal).
// The builder writes the fields directly.

#include <cstdint>

#include "framework/elements/GameElement.h"
#include "framework/views/Transformer.h"

namespace Vesk {

class Sinusoidal : public Transformer {
 public:
  class Executer : public GameElement {
   public:
    Executer(Sinusoidal* sinusoidal, ParticleView* target) : m_target(target), m_sinusoidal(sinusoidal) {}
    int32_t execute(int64_t stepMs) override;
    float getValue() const { return m_value; }

   private:
    float m_value = 0.0f;
    ParticleView* m_target;
    Sinusoidal* m_sinusoidal;
  };

  /// The sway at target time t (ms).
  float valueAt(int64_t timeMs) const;
  /// Applies the value to the target (x or y).
  virtual void applyValue(ParticleView* target, float value) const = 0;
  GameElement* createExecuter(ParticleView* target) override;

  void setOwner(Drawable* owner) { m_owner = owner; }

  float amplitude = 0.0f;
  /// Radians.
  float phase = 0.0f;
  /// Milliseconds.
  float period = 1000.0f;
};

class TranslatorXSinusoidal : public Sinusoidal {
 public:
  void applyValue(ParticleView* target, float value) const override;
};

class TranslatorYSinusoidal : public Sinusoidal {
 public:
  void applyValue(ParticleView* target, float value) const override;
};

}  // namespace Vesk
