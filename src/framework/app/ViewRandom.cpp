#include "framework/app/ViewRandom.h"

#include "framework/app/Application.h"

namespace Vesk {

std::int32_t ViewRandom::nextInt() {
  m_state = m_state * 1664525u + 1013904223u;
  return static_cast<std::int32_t>(m_state >> 1);
}

ViewRandom& viewRandom() {
  if (Application* app = Application::getInstance()) return app->getViewRandom();
  // outside an application only: a test of one view draws from here
  static ViewRandom standIn;
  return standIn;
}

}  // namespace Vesk
