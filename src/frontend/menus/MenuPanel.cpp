/*
 * Draws what lies behind a menu: plates go straight to the framework's Plate, and a darkening is a
 * black quad without a picture, blended by its opacity.
 */
#include "frontend/menus/MenuPanel.h"

#include <algorithm>

#include "framework/graphics/Graphic.h"

namespace MenuPanel {

void paintPlate(Vesk::Graphic* graphic, float x, float y, float w, float h, PlateFace face) {
  Vesk::Plate::paint(graphic, x, y, w, h, face);
}

void paintDarkening(Vesk::Graphic* graphic, float x, float y, float w, float h, float alpha) {
  // A rectangle without area draws nothing.
  if (graphic == nullptr || w <= 0.0f || h <= 0.0f) return;
  graphic->pushState();
  graphic->setBlendMode(Vesk::BlendMode::kAlpha);
  graphic->setColor(0.0f, 0.0f, 0.0f);
  graphic->setAlpha(std::clamp(alpha, 0.0f, 1.0f));
  graphic->drawQuad(nullptr, x, y, w, h, 0.0f, 0.0f, 0.0f, 0.0f);
  graphic->popState();
}

}  // namespace MenuPanel
