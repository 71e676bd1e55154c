/*
 * Paints a rounded panel of three nested layers, outline, ring and face, out of plain untextured
 * quads. Each row is cut into side-by-side spans, so no layer is drawn over another and a
 * translucent face blends only with what lies behind the panel. The corners go row by row from the
 * top and bottom edges inwards, and one tall band fills the middle.
 */
#include "framework/ui/Plate.h"

#include "framework/graphics/Graphic.h"
#include "framework/graphics/RoundedCorner.h"

namespace Vesk {
namespace {

struct Rgba {
  float r;
  float g;
  float b;
  float a;
};

// the palette's outline, the sky's dark blue as the inner ring, the night as the face, nearly
// opaque or (Face::kOpaque) wholly
constexpr Rgba kOutline{0.169f, 0.114f, 0.180f, 1.0f};
constexpr Rgba kRing{0.227f, 0.561f, 0.847f, 1.0f};
constexpr Rgba kFace{0.086f, 0.114f, 0.200f, 0.93f};
constexpr Rgba kOpaqueFace{kFace.r, kFace.g, kFace.b, 1.0f};
constexpr float kOutlineWidth = 3.0f;
constexpr float kRingWidth = 4.0f;
constexpr float kRadius = Plate::kCornerRadius;
// Stops the build if the widths here and the border width given to callers drift apart.
static_assert(kOutlineWidth + kRingWidth == Plate::kBorderWidth);

void fill(Graphic* graphic, const Rgba& c, float x, float y, float w, float h) {
  if (w <= 0.0f || h <= 0.0f) return;
  graphic->setColor(c.r, c.g, c.b);
  graphic->setAlpha(c.a);
  graphic->drawQuad(nullptr, x, y, w, h, 0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

namespace Plate {

void paint(Graphic* graphic, float x, float y, float w, float h, Face face) {
  // Both sides must exceed two radii, so the band between the corner rows has a height above 0.
  if (graphic == nullptr || w <= 2.0f * kRadius || h <= 2.0f * kRadius) return;
  const Rgba& faceColour = face == Face::kOpaque ? kOpaqueFace : kFace;
  graphic->pushState();
  graphic->setBlendMode(BlendMode::kAlpha);
  const float ringEdge = kOutlineWidth;
  const float faceEdge = kOutlineWidth + kRingWidth;
  // rows of one pixel where the corners round; the band between them in three quads a layer
  const auto rowSpans = [&](float top, float rowHeight, float fromEdge) {
    // The half pixel samples the corner's curve at the middle of the row.
    const float outer = roundedCornerInset(kRadius, fromEdge + 0.5f);
    // The ring's radius is smaller by its distance from the edge, so its corner shares the
    // outline's centre. -1 marks a row that does not reach the layer: row 5 is past 3 but not 7,
    // so it has a ring and no face.
    const float ring = fromEdge >= ringEdge
                           ? ringEdge + roundedCornerInset(kRadius - ringEdge, fromEdge - ringEdge + 0.5f)
                           : -1.0f;
    const float faceInset =
        fromEdge >= faceEdge ? faceEdge + roundedCornerInset(kRadius - faceEdge, fromEdge - faceEdge + 0.5f)
                             : -1.0f;
    if (ring < 0.0f) {
      fill(graphic, kOutline, x + outer, top, w - 2.0f * outer, rowHeight);
      return;
    }
    fill(graphic, kOutline, x + outer, top, ring - outer, rowHeight);
    fill(graphic, kOutline, x + w - ring, top, ring - outer, rowHeight);
    if (faceInset < 0.0f) {
      fill(graphic, kRing, x + ring, top, w - 2.0f * ring, rowHeight);
      return;
    }
    fill(graphic, kRing, x + ring, top, faceInset - ring, rowHeight);
    fill(graphic, kRing, x + w - faceInset, top, faceInset - ring, rowHeight);
    fill(graphic, faceColour, x + faceInset, top, w - 2.0f * faceInset, rowHeight);
  };
  const int cornerRows = static_cast<int>(kRadius);
  for (int row = 0; row < cornerRows; ++row) {
    const float r = static_cast<float>(row);
    rowSpans(y + r, 1.0f, r);
    // The mirrored row at the bottom: with h 100, row 0 is drawn at y + 99.
    rowSpans(y + h - r - 1.0f, 1.0f, r);
  }
  rowSpans(y + kRadius, h - 2.0f * kRadius, kRadius);
  graphic->popState();
}

}  // namespace Plate
}  // namespace Vesk
