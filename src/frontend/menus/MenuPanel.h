#pragma once
// MenuPanel: what a menu lays behind itself over the live hub or a running level, so
// that its texts never run over the scene: a plate (the framework's Vesk::Plate, a
// rounded rectangle of the night's dark blue in a two-tone border) or a darkening of the
// whole screen. A plate's face is nearly opaque, or wholly so (the options, the credits,
// the achievements and the alerts, whose rows stand right over the hub's hero and
// creatures: even faint, they would show between the rows).
//
// Depends on: the framework's Graphic and Plate.

#include "framework/ui/Plate.h"

namespace Vesk {
class Graphic;
}

namespace MenuPanel {

/// The plate's border (its outline and ring) inside its rectangle: the face begins this far in.
inline constexpr float kBorderWidth = Vesk::Plate::kBorderWidth;

/// How much of the scene a plate's face lets through.
using PlateFace = Vesk::Plate::Face;

/// A plate whose top-left corner is (x, y), w x h canvas pixels, in the current transform.
void paintPlate(Vesk::Graphic* graphic, float x, float y, float w, float h,
                PlateFace face = PlateFace::kNearlyOpaque);

/// Darkens the canvas rectangle (x, y, w, h) by the opacity alpha (0..1) of black.
void paintDarkening(Vesk::Graphic* graphic, float x, float y, float w, float h, float alpha);

}  // namespace MenuPanel
