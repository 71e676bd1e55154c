#pragma once
// The drawing both renderers' clip tests make, and the pixels it leaves: a quad gathered
// before the clip, one over the whole target drawn through a clip given in a translated
// model-view, and one drawn after the clip is cleared. Drawn on a blue 64 x 64 target.

#include <array>

#include "framework/graphics/Graphic.h"

namespace TestSupport::ClipScene {

struct Probe {
  int x, y;
  std::array<int, 3> color;
};

/// Green at 0..8 (before the clip), red clipped to pixels 16 to 31 each way, white at 40..48, 0..8.
inline void draw(Vesk::Graphic& graphic) {
  graphic.setBlendMode(Vesk::BlendMode::kNone);
  graphic.setColor(0, 1, 0);
  graphic.fillRect(0, 0, 8, 8);  // gathered before the clip
  graphic.translate(8, 8, 0);
  graphic.setClipRect(8, 8, 16, 16);  // pixels 16 to 31 each way
  graphic.translate(-8, -8, 0);
  graphic.setColor(1, 0, 0);
  graphic.fillRect(0, 0, 64, 64);
  graphic.clearClipRect();
  graphic.setColor(1, 1, 1);
  graphic.fillRect(40, 0, 8, 8);
}

/// What draw leaves: the clip's corners and the blue just outside them.
inline constexpr Probe kProbes[] = {{4, 4, {0, 255, 0}},     {16, 16, {255, 0, 0}}, {31, 31, {255, 0, 0}},
                                    {15, 20, {0, 0, 255}},   {32, 20, {0, 0, 255}}, {20, 32, {0, 0, 255}},
                                    {44, 4, {255, 255, 255}}};

}  // namespace TestSupport::ClipScene
