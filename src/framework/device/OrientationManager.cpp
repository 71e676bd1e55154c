/*
 * Turns accelerometer samples into one of four quadrants and tells the listener when it changes.
 * m_quadrant is updated before that call, so getInterfaceOrientation already answers for the new
 * one.
 */
#include "framework/device/OrientationManager.h"

#include <cmath>

namespace Vesk {
namespace {
IPOrientationManager* s_instance = nullptr;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

int OrientationManager::getInterfaceOrientation() const {
  switch (m_quadrant) {
    case 0:
      return 2;
    case 1:
      return 8;
    case 2:
      return 1;
    case 3:
      return 4;
    default:
      return 0;
  }
}

void OrientationManager::onAccelerometerSample(float x, float y) {
  float angle = static_cast<float>(std::atan2(y, x) * 180.0 / kPi);
  int delta =
      (static_cast<int>(static_cast<float>(m_quadrant) * 90.0f) - static_cast<int>(angle) + 360) % 360;
  // Folds the difference into -179..180. The 60-degree limit below exceeds the 45 degrees to a
  // quadrant's edge, so a tilt of 50 changes nothing.
  if (delta > 180) delta -= 360;
  // Hysteresis around the current quadrant.
  if (std::abs(delta) < 60) return;
  // A short vector, as when the device lies flat, gives no dependable direction.
  if (std::sqrt(x * x + y * y) < 0.5f) return;
  if (angle < 0.0f) angle += 360.0f;
  // Adding 45 centres the quadrants on 0, 90, 180 and 270: angle 270 gives 315 / 90 = 3.
  int newQuadrant = ((static_cast<int>(angle) + 45) % 360) / 90;
  int oldQuadrant = m_quadrant;
  m_quadrant = newQuadrant;
  if (m_listener) m_listener->onOrientationChanged(oldQuadrant, newQuadrant);
}

IPOrientationManager::IPOrientationManager() { s_instance = this; }

IPOrientationManager::~IPOrientationManager() {
  if (s_instance == this) s_instance = nullptr;
}

IPOrientationManager* IPOrientationManager::getInstance() { return s_instance; }

}  // namespace Vesk
