/*
 * Steps the speed first and then moves the offset with the new speed, so results depend slightly
 * on step length. At acceleration 1000, two 100 ms steps give speeds 100 and 200 and offsets 10
 * and 30.
 */
#include "framework/views/Accelerator.h"

#include <cmath>

#include "framework/graphics/Matrix4x4.h"
#include "framework/views/ParticleView.h"

namespace Vesk {

int32_t Accelerator::Executer::execute(int64_t stepMs) {
  const double dt = static_cast<double>(stepMs);
  m_speed = static_cast<float>(m_speed + dt * m_accelerator->getAcceleration() / 1000.0);
  const double angle = static_cast<double>(m_accelerator->getDirectionAngle()) * 3.141592653589793 / 180.0;
  const double distance = dt * m_speed / 1000.0;
  m_offsetX = static_cast<float>(m_offsetX + std::cos(angle) * distance);
  m_offsetY = static_cast<float>(m_offsetY + std::sin(angle) * distance);
  m_target->postMultiply(buildTranslationMatrix(Vector3{m_offsetX, m_offsetY, 0.0f}));
  return -1;
}

// The executer reads the accelerator at every step, so the accelerator must outlive it.
GameElement* Accelerator::createExecuter(ParticleView* target) { return new Executer(this, target); }

}  // namespace Vesk
