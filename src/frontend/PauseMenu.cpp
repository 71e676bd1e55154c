/*
 * Dims the level by filling the given area with half-opaque black, inside a saved graphic state so
 * later drawing keeps its own colour and alpha.
 */
#include "frontend/PauseMenu.h"

#include "framework/graphics/Graphic.h"

void PauseMenu::paint(Vesk::Graphic* graphic, float width, float height) const {
  if (graphic == nullptr || !m_running) return;
  graphic->pushState();
  graphic->setColor(0.0f, 0.0f, 0.0f);
  graphic->setAlpha(0.5f);
  graphic->fillRect(0.0f, 0.0f, width, height);
  graphic->popState();
}
