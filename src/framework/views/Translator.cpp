/*
 * Resolves an offset when the executer is made and applies it unchanged each frame, whatever the
 * step.
 */
#include "framework/views/Translator.h"

#include "framework/graphics/Matrix4x4.h"
#include "framework/views/ParticleView.h"

namespace Vesk {

int32_t Translator::Executer::execute(int64_t) {
  m_target->postMultiply(buildTranslationMatrix(Vector3{m_x, m_y, 0.0f}));
  return -1;
}

// Offset 10 with range 4 gives an x in [10, 14).
GameElement* Translator::createExecuter(ParticleView* target) {
  // two draws, x first
  const float x = m_x + randomUnit() * m_randomX;
  const float y = m_y + randomUnit() * m_randomY;
  return new Executer(x, y, target);
}

}  // namespace Vesk
