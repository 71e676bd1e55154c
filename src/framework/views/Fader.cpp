/*
 * Turns time ramps into per-frame changes of a particle view. Each executer asks its fader for the
 * value at the target's own time, adds its random offset and hands the sum to the subclass's
 * apply. Colour and scale faders use that value directly, while the rotation and speed faders
 * treat it as a rate and accumulate it over the steps. Matrix changes are post-multiplied, so the
 * order in which a view's executers run affects the result.
 */
#include "framework/views/Fader.h"

#include "framework/graphics/Matrix4x4.h"
#include "framework/views/Particle.h"
#include "framework/views/ParticleView.h"

namespace Vesk {

// ---- Fader -------------------------------------------------------------------

Fader::Fader(float from, float to, int32_t fadeInMs) : m_from(from), m_to(to), m_fadeIn(fadeInMs) {}

// Looping example: from 0, to 1, fade-in 100, hold 50, fade-out 200 and gap 50 give a period of
// 400. Time 650 wraps to 250, which is 100 ms into the fade-out, so the value is 1 - 100 / 200 =
// 0.5.
float Fader::valueAt(int64_t timeMs, int64_t durationMs) const {
  // With neither ramp the value is constant, and loop, hold and gap have no effect.
  if (m_fadeIn == 0 && m_fadeOut == 0) return m_to;
  const float fadeIn = static_cast<float>(m_fadeIn);
  const float fadeOut = static_cast<float>(m_fadeOut);
  if (m_loop) {
    const int64_t period = static_cast<int64_t>(m_fadeIn) + m_hold + m_fadeOut + m_gap;
    const int64_t t = period != 0 ? timeMs % period : 0;
    // For times from 0 on, a zero-length fade-in never enters this branch, so fadeIn is not a zero
    // divisor.
    if (t < m_fadeIn) return m_from + static_cast<float>(t) * (m_to - m_from) / fadeIn;
    if (t < static_cast<int64_t>(m_fadeIn) + m_hold) return m_to;
    if (t < static_cast<int64_t>(m_fadeIn) + m_hold + m_fadeOut) {
      return m_to + static_cast<float>(t - m_fadeIn - m_hold) * (m_from - m_to) / fadeOut;
    }
    return m_from;
  }
  if (m_fadeIn > 0 && timeMs < m_fadeIn)
    return m_from + static_cast<float>(timeMs) * (m_to - m_from) / fadeIn;
  // A negative duration gives no end to count back from, so the fade-out never begins.
  if (durationMs < 0) return m_to;
  // With a duration of 1000 and a fade-out of 200, `to` holds until 800, and 900 lies halfway back
  // to `from`.
  if (timeMs < durationMs - m_fadeOut) return m_to;
  // not clamped: past the particle's end the ramp goes on beyond `from`
  if (m_fadeOut != 0)
    return m_to + (m_from - m_to) * static_cast<float>(timeMs - (durationMs - m_fadeOut)) / fadeOut;
  return m_from;
}

// ---- Fader::Executer -----------------------------------------------------------

Fader::Executer::Executer(Fader* fader, ParticleView* target)
    : m_randomOffset(randomUnit() * fader->getRandom()), m_target(target), m_fader(fader) {}

int32_t Fader::Executer::execute(int64_t stepMs) {
  // The value depends on the target's clock, not on stepMs, so uneven steps do not make the ramp
  // drift.
  m_value = m_fader->valueAt(m_target->getTime(), m_target->getParticle()->getDuration()) + m_randomOffset;
  apply(stepMs);
  return -1;
}

// Treats the value as units per second: at 100 px/s a step of 20 ms adds 2 px.
float Fader::Executer::integrate(float accumulator, int64_t stepMs) const {
  const double delta = static_cast<double>(static_cast<float>(stepMs) * m_value) / 1000.0;
  return static_cast<float>(static_cast<double>(accumulator) + delta);
}

// ---- colour and scale faders -----------------------------------------------------

class AlphaFader::Executer final : public Fader::Executer {
 public:
  using Fader::Executer::Executer;

 protected:
  // Factors multiply, so two alpha faders at 0.5 together leave a quarter.
  void apply(int64_t) override { m_target->multiplyAlphaFactor(m_value); }
};

class RedFader::Executer final : public Fader::Executer {
 public:
  using Fader::Executer::Executer;

 protected:
  void apply(int64_t) override { m_target->multiplyRedFactor(m_value); }
};

class GreenFader::Executer final : public Fader::Executer {
 public:
  using Fader::Executer::Executer;

 protected:
  void apply(int64_t) override { m_target->multiplyGreenFactor(m_value); }
};

class BlueFader::Executer final : public Fader::Executer {
 public:
  using Fader::Executer::Executer;

 protected:
  void apply(int64_t) override { m_target->multiplyBlueFactor(m_value); }
};

class ScaleXFader::Executer final : public Fader::Executer {
 public:
  using Fader::Executer::Executer;

 protected:
  void apply(int64_t) override { m_target->postMultiply(buildScaleMatrix(m_value, 1.0f, 1.0f)); }
};

class ScaleYFader::Executer final : public Fader::Executer {
 public:
  using Fader::Executer::Executer;

 protected:
  void apply(int64_t) override { m_target->postMultiply(buildScaleMatrix(1.0f, m_value, 1.0f)); }
};

// Here Executer means the subclass's nested class, which hides the abstract one of Fader. Its
// definition must stay above, because new needs the complete type.
GameElement* AlphaFader::createExecuter(ParticleView* target) { return new Executer(this, target); }
GameElement* RedFader::createExecuter(ParticleView* target) { return new Executer(this, target); }
GameElement* GreenFader::createExecuter(ParticleView* target) { return new Executer(this, target); }
GameElement* BlueFader::createExecuter(ParticleView* target) { return new Executer(this, target); }
GameElement* ScaleXFader::createExecuter(ParticleView* target) { return new Executer(this, target); }
GameElement* ScaleYFader::createExecuter(ParticleView* target) { return new Executer(this, target); }

// ---- integrating faders ------------------------------------------------------------

void RotatorFader::Executer::apply(int64_t stepMs) {
  // Continues from the angle set by setAngle, so the emission angle is kept even at speed 0. When
  // this runs before a speed fader, the later translation along x follows the turned axis.
  m_angle = integrate(m_angle, stepMs);
  m_target->postMultiply(buildRotationZMatrix(m_angle));
}

GameElement* RotatorFader::createExecuter(ParticleView* target) { return new Executer(this, target); }

SpeedFader::Executer::Executer(SpeedFader* fader, ParticleView* target)
    : Fader::Executer(fader, target), m_position(static_cast<float>(fader->getStartOffset())) {}

void SpeedFader::Executer::apply(int64_t stepMs) {
  m_position = integrate(m_position, stepMs);
  // Translates by the whole distance covered so far, start offset included, not just by this
  // step's share.
  m_target->postMultiply(buildTranslationMatrix(Vector3{m_position, 0.0f, 0.0f}));
}

GameElement* SpeedFader::createExecuter(ParticleView* target) { return new Executer(this, target); }

}  // namespace Vesk
