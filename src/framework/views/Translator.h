#pragma once
// Translator: a fixed offset, plus a random part drawn once per executer (x
// first, then y). Its executer post-multiplies the offset every frame.

#include <cstdint>

#include "framework/elements/GameElement.h"
#include "framework/views/Transformer.h"

namespace Vesk {

class Translator : public Transformer {
 public:
  class Executer : public GameElement {
   public:
    Executer(float x, float y, ParticleView* target) : m_x(x), m_y(y), m_target(target) {}
    int32_t execute(int64_t stepMs) override;
    float getX() const { return m_x; }
    float getY() const { return m_y; }

   private:
    float m_x;
    float m_y;
    ParticleView* m_target;
  };

  Translator() = default;
  /// Draws the random parts and makes the executer.
  GameElement* createExecuter(ParticleView* target) override;
  virtual Drawable* getOwner() const { return m_owner; }
  virtual Translator* setOwner(Drawable* owner) {
    m_owner = owner;
    return this;
  }

  Translator* setOffsetX(float x) {
    m_x = x;
    return this;
  }
  Translator* setOffsetY(float y) {
    m_y = y;
    return this;
  }
  Translator* setRandomX(float range) {
    m_randomX = range;
    return this;
  }
  Translator* setRandomY(float range) {
    m_randomY = range;
    return this;
  }

 private:
  float m_x = 0.0f;
  float m_y = 0.0f;
  /// No random part until the builder sets one.
  float m_randomX = 0.0f;
  float m_randomY = 0.0f;
};

}  // namespace Vesk
