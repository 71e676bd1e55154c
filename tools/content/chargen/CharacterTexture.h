#pragma once
// A character's cut-out texture: every part drawn with cairo on a cell of its own, the
// cells packed in rows (tallest first) with 2 pixels of padding around each, the colour
// of the drawing bled into the padding. Each part's cell is the box of its shapes along
// its bone, outline included, so the part's quad in the patch bank covers exactly what
// was drawn and parts overlap at the joints as much as their shapes do.
//
// A variant (look) recolours the character and may lengthen bones and grow parts; its
// texture is laid out afresh. The same drawing also shows the character whole, posed, for
// the pictures of the front end.

#include <string>
#include <vector>

#include "CairoPicture.h"
#include "Palette.h"
#include "chargen/CharacterDescription.h"
#include "chargen/CharacterMotion.h"

namespace TavrinContent {

/// Where a part lies: along its bone (fractions of the bone's length, which may reach past
/// 0 and 1 for overlapping joints) and across it (units, to its left), and its cell in the
/// texture (u and v both measured in widths of the texture, as the patch drawing reads them).
struct PartPatch {
  int bone = -1;
  double x0 = 0.0, x1 = 1.0;
  double y0 = -0.1, y1 = 0.1;
  double u0 = 0.0, u1 = 1.0;
  double v0 = 0.0, v1 = 1.0;
};

struct CharacterLook {
  RgbaPicture picture;
  /// One per part of the character, in its order.
  std::vector<PartPatch> patches;
  /// Per bone, its length in this look.
  std::vector<double> boneLengths;
};

/// Draws the character's texture for a look (variant -1: its own). Throws DescriptionError
/// (at the part's path) when a part does not fit the texture's width.
CharacterLook drawCharacter(const CharacterDesc& character, const Palette& palette, int variant);

/// Draws the character whole, in a look and a pose (one value per bone, as samplePose gives
/// them), the way the game poses him, on cr: fitted into the w x h box at the current origin,
/// standing on its bottom edge, centred across it; his parts back to front by layer, each
/// shape in the house style with outlines as thick for his size as in his texture.
void drawPosed(cairo_t* cr, const CharacterDesc& character, const Palette& palette, int variant,
               const std::vector<BonePose>& pose, double w, double h);

}  // namespace TavrinContent
