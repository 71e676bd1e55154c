#pragma once
// Accelerator: a constant acceleration along a direction (degrees; the default
// 90 points down the screen, like gravity). Its executer integrates a speed and
// an offset and post-multiplies the offset as a translation.

#include <cstdint>

#include "framework/elements/GameElement.h"
#include "framework/views/Transformer.h"

namespace Vesk {

class Accelerator : public Transformer {
 public:
  class Executer : public GameElement {
   public:
    Executer(Accelerator* accelerator, ParticleView* target) : m_accelerator(accelerator), m_target(target) {}
    int32_t execute(int64_t stepMs) override;
    float getSpeed() const { return m_speed; }
    float getOffsetX() const { return m_offsetX; }
    float getOffsetY() const { return m_offsetY; }

   private:
    Accelerator* m_accelerator;
    ParticleView* m_target;
    float m_speed = 0.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
  };

  Accelerator() = default;
  GameElement* createExecuter(ParticleView* target) override;

  Accelerator* setDirectionAngle(float angleDeg) {
    m_directionAngle = angleDeg;
    return this;
  }
  /// Pixels per second squared.
  Accelerator* setAcceleration(float acceleration) {
    m_acceleration = acceleration;
    return this;
  }
  Accelerator* setOwner(Drawable* owner) {
    m_owner = owner;
    return this;
  }
  float getDirectionAngle() const { return m_directionAngle; }
  float getAcceleration() const { return m_acceleration; }

 private:
  float m_directionAngle = 90.0f;
  float m_acceleration = 0.0f;
};

}  // namespace Vesk
