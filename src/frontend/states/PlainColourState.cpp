/*
 * Fills the screen with one opaque colour by scaling 8-bit channels to floats, so 255 becomes 1.0
 * and 51 becomes 0.2.
 */
#include "frontend/states/PlainColourState.h"

#include "framework/graphics/Graphic.h"

void PlainColourState::paint(Vesk::Graphic* graphic) {
  if (!graphic || !isVisible()) return;
  Vesk::ColorRGBA colour;
  colour.r = static_cast<float>(m_colour.red) / 255.0f;
  colour.g = static_cast<float>(m_colour.green) / 255.0f;
  colour.b = static_cast<float>(m_colour.blue) / 255.0f;
  colour.a = 1.0f;
  graphic->clearScreen(colour, true, false, false);
}
