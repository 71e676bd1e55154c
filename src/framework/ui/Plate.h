#pragma once
// Plate: the panel every box over the game stands on, the menus' as the alerts', the Reset
// prompt's and the notices': a rounded rectangle of the night's dark blue in a two-tone border
// (the palette's outline, then the sky's dark blue). Its face is nearly opaque or wholly so; a box
// over the live hub or a level takes the opaque one, through which nothing of the scene shows
// between its rows. Plain coloured quads: the corners round one row of pixels at a time.
//
// Depends on: the framework's Graphic.

namespace Vesk {

class Graphic;

namespace Plate {

/// The plate's border (its outline and ring) inside its rectangle: the face begins this far in.
inline constexpr float kBorderWidth = 7.0f;
/// The corners' radius: a plate less than twice this wide or high is not drawn.
inline constexpr float kCornerRadius = 26.0f;

/// How much of the scene a plate's face lets through.
enum class Face { kNearlyOpaque, kOpaque };

/// A plate whose top-left corner is (x, y), w x h pixels, in the current transform.
void paint(Graphic* graphic, float x, float y, float w, float h, Face face = Face::kNearlyOpaque);

}  // namespace Plate
}  // namespace Vesk
