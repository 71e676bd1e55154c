/*
 * Sways a particle along one axis by a cosine of its age. The executer computes the value from the
 * target's time and hands it to the subclass, which multiplies a translation into the current
 * matrix.
 */
#include "framework/views/Sinusoidal.h"

#include <cmath>

#include "framework/graphics/Matrix4x4.h"
#include "framework/views/ParticleView.h"

namespace Vesk {

float Sinusoidal::valueAt(int64_t timeMs) const {
  // a zero period would turn the angle into inf/NaN and poison the particle's matrix
  const float angle = period != 0.0f ? static_cast<float>(timeMs) * 6.2831855f / period - phase : -phase;
  // With amplitude 10, period 1000 and phase 0, the value is 10 at time 0, about 0 at 250 and -10
  // at 500.
  return amplitude * std::cos(angle);
}

int32_t Sinusoidal::Executer::execute(int64_t) {
  m_value = m_sinusoidal->valueAt(m_target->getTime());
  m_sinusoidal->applyValue(m_target, m_value);
  return -1;
}

GameElement* Sinusoidal::createExecuter(ParticleView* target) { return new Executer(this, target); }

void TranslatorXSinusoidal::applyValue(ParticleView* target, float value) const {
  target->postMultiply(buildTranslationMatrix(Vector3{value, 0.0f, 0.0f}));
}

void TranslatorYSinusoidal::applyValue(ParticleView* target, float value) const {
  target->postMultiply(buildTranslationMatrix(Vector3{0.0f, value, 0.0f}));
}

}  // namespace Vesk
