#pragma once
// Fader and its subclasses: a value that ramps from `from` to `to` over the
// fade-in, holds, and ramps back over the fade-out (looping with a hold and a
// gap, or once over the particle's lifetime), plus a random offset drawn once
// per executer. Each subclass applies the value to its target particle view:
// alpha, red, green or blue factor, x or y scale, a rotation speed (deg/s) or
// a speed along x (px/s).

#include <cstdint>

#include "framework/elements/GameElement.h"
#include "framework/views/Transformer.h"

namespace Vesk {

class Fader : public Transformer {
 public:
  /// Runs one fader for one particle view: computes the value each frame and lets the
  /// subclass apply it.
  class Executer : public GameElement {
   public:
    Executer(Fader* fader, ParticleView* target);
    int32_t execute(int64_t stepMs) override;
    float getValue() const { return m_value; }
    float getRandomOffset() const { return m_randomOffset; }

   protected:
    /// Applies the current value to the target for a step of stepMs.
    virtual void apply(int64_t stepMs) = 0;
    /// acc + stepMs * value / 1000, worked as float product, double division and sum.
    float integrate(float accumulator, int64_t stepMs) const;

    float m_randomOffset;
    float m_value = 0.0f;
    ParticleView* m_target;
    Fader* m_fader;
  };

  Fader(float from, float to, int32_t fadeInMs);

  /// The value at target time t (ms) for a particle living durationMs (< 0: until its sprite
  /// stops), without the random offset.
  float valueAt(int64_t timeMs, int64_t durationMs) const;

  Fader* setFrom(float from) {
    m_from = from;
    return this;
  }
  Fader* setTo(float to) {
    m_to = to;
    return this;
  }
  Fader* setRandom(float range) {
    m_random = range;
    return this;
  }
  Fader* setFadeIn(int32_t ms) {
    m_fadeIn = ms;
    return this;
  }
  Fader* setFadeOut(int32_t ms) {
    m_fadeOut = ms;
    return this;
  }
  Fader* setLoop(bool loop) {
    m_loop = loop;
    return this;
  }
  Fader* setHold(int32_t ms) {
    m_hold = ms;
    return this;
  }
  Fader* setGap(int32_t ms) {
    m_gap = ms;
    return this;
  }
  Fader* setOwner(Drawable* owner) {
    m_owner = owner;
    return this;
  }

  float getFrom() const { return m_from; }
  float getTo() const { return m_to; }
  float getRandom() const { return m_random; }

 private:
  float m_from;
  float m_to;
  float m_random = 0.0f;
  int32_t m_fadeIn;
  int32_t m_fadeOut = 0;
  bool m_loop = false;
  int32_t m_hold = 0;
  int32_t m_gap = 0;
};

/// alpha factor *= v.
class AlphaFader : public Fader {
 public:
  class Executer;
  AlphaFader() : Fader(0.0f, 1.0f, 0) {}
  GameElement* createExecuter(ParticleView* target) override;
};

/// red factor *= v.
class RedFader : public Fader {
 public:
  class Executer;
  RedFader() : Fader(0.0f, 1.0f, 0) {}
  GameElement* createExecuter(ParticleView* target) override;
};

/// green factor *= v.
class GreenFader : public Fader {
 public:
  class Executer;
  GreenFader() : Fader(0.0f, 1.0f, 0) {}
  GameElement* createExecuter(ParticleView* target) override;
};

/// blue factor *= v.
class BlueFader : public Fader {
 public:
  class Executer;
  BlueFader() : Fader(0.0f, 1.0f, 0) {}
  GameElement* createExecuter(ParticleView* target) override;
};

/// matrix := matrix * scale(v, 1, 1).
class ScaleXFader : public Fader {
 public:
  class Executer;
  ScaleXFader() : Fader(0.0f, 1.0f, 200) {}
  GameElement* createExecuter(ParticleView* target) override;
};

/// matrix := matrix * scale(1, v, 1).
class ScaleYFader : public Fader {
 public:
  class Executer;
  ScaleYFader() : Fader(0.0f, 1.0f, 200) {}
  GameElement* createExecuter(ParticleView* target) override;
};

/// angle += dt * v / 1000 (v in degrees per second); matrix := matrix * rotationZ(angle).
class RotatorFader : public Fader {
 public:
  class Executer : public Fader::Executer {
   public:
    Executer(Fader* fader, ParticleView* target) : Fader::Executer(fader, target) {}
    /// The rotation in degrees (the generator sets each new particle's emission angle).
    void setAngle(float angleDeg) { m_angle = angleDeg; }
    float getAngle() const { return m_angle; }

   protected:
    void apply(int64_t stepMs) override;

   private:
    float m_angle = 0.0f;
  };
  RotatorFader() : Fader(0.0f, 0.0f, 0) {}
  GameElement* createExecuter(ParticleView* target) override;
};

/// position += dt * v / 1000 (v in pixels per second); matrix := matrix * translation(position, 0, 0).
class SpeedFader : public Fader {
 public:
  class Executer : public Fader::Executer {
   public:
    Executer(SpeedFader* fader, ParticleView* target);
    float getPosition() const { return m_position; }

   protected:
    void apply(int64_t stepMs) override;

   private:
    float m_position;
  };
  SpeedFader() : Fader(0.0f, 50.0f, 0) {}
  GameElement* createExecuter(ParticleView* target) override;
  SpeedFader* setStartOffset(int32_t offset) {
    m_startOffset = offset;
    return this;
  }
  int32_t getStartOffset() const { return m_startOffset; }

 private:
  int32_t m_startOffset = 0;
};

}  // namespace Vesk
