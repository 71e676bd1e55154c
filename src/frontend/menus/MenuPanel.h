#pragma once
// MenuPanel: what a menu lays behind itself over the live hub or a running level, so
// that its texts never run over the scene: a plate (a rounded rectangle of the night's
// dark blue in a two-tone border) or a darkening of the whole screen. A plate's face is
// nearly opaque, or wholly so (the options, the credits and the alerts, whose rows stand right
// over the hub's hero and creatures: even faint, they would show between the rows).
// Both are plain coloured quads; the plate's corners round one row of pixels at a time.
//
// Depends on: the framework's Graphic.

namespace Vesk {
class Graphic;
}

namespace MenuPanel {

/// The plate's border (its outline and ring) inside its rectangle: the face begins this far in.
inline constexpr float kBorderWidth = 7.0f;

/// How much of the scene a plate's face lets through.
enum class PlateFace { kNearlyOpaque, kOpaque };

/// A plate whose top-left corner is (x, y), w x h canvas pixels, in the current transform.
void paintPlate(Vesk::Graphic* graphic, float x, float y, float w, float h,
                PlateFace face = PlateFace::kNearlyOpaque);

/// Darkens the canvas rectangle (x, y, w, h) by the opacity alpha (0..1) of black.
void paintDarkening(Vesk::Graphic* graphic, float x, float y, float w, float h, float alpha);

}  // namespace MenuPanel
