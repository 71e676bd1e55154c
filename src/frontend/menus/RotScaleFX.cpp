/*
 * Steps a scale, an angle and a colour by elapsed time in execute() and draws the wrapped element
 * under them in paint(), which changes none of them.
 */
#include "frontend/menus/RotScaleFX.h"

#include <algorithm>

#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"

RotScaleFX::RotScaleFX() {
  if (const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton()) {
    m_screenWidth = static_cast<float>(device->getLogicalWidth());
    m_screenHeight = static_cast<float>(device->getLogicalHeight());
  }
}

void RotScaleFX::reset() {
  m_scale = 1.0f;
  m_angle = 0.0f;
  for (float& component : m_color) component = 1.0f;
}

int32_t RotScaleFX::execute(int64_t stepMs) {
  // The cap makes a slow frame stretch the effect instead of jumping ahead, and the wrapped
  // element gets the same capped step. A 40 ms frame counts as 16: scale +0.05, angle -15 degrees,
  // colour -0.015.
  const float d = static_cast<float>(std::min<int64_t>(stepMs, 16));
  m_scale += d * m_scaleSpeed;
  m_angle += d * m_angleSpeed;
  for (float& component : m_color) component += d * m_colorSpeed;
  for (int i = 0; i < 3; ++i) m_color[i] = std::clamp(m_color[i], 0.0f, 1.0f);
  return m_target != nullptr ? m_target->execute(static_cast<int64_t>(d)) : -1;
}

void RotScaleFX::paint(Vesk::Graphic* graphic) {
  graphic->pushState();
  graphic->translate(m_screenWidth / 2.0f, m_screenHeight / 2.0f, 0.0f);
  graphic->rotateZ(m_angle);
  graphic->scale(m_scale, m_scale, 1.0f);
  // Moves the screen centre to the origin before the scale and rotation apply; without it the
  // element would turn about its own origin.
  graphic->translate(-m_screenWidth / 2.0f, -m_screenHeight / 2.0f, 0.0f);
  graphic->setColor(m_color[0], m_color[1], m_color[2]);
  graphic->setAlpha(m_color[3]);
  if (m_target != nullptr) m_target->paint(graphic);
  graphic->popState();
}
