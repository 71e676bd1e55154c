/*
 * Draws a character's parts with cairo, either as cut-outs packed into one texture or assembled
 * into a posed figure. drawCharacter measures each part in its bone's frame, packs the cells in
 * rows, then draws them and records the patch that ties each cell to its bone. drawPosed skips the
 * texture and draws the same shapes through bone matrices from placeBones, fitted into a box. Both
 * rely on outlinePoints for bounds and on drawShape for the look, so the curve measured in
 * outlinePoints and the one drawn in shapePath have to stay the same.
 */
#include "chargen/CharacterTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Empty pixels on each side of a cell, so two neighbours in a row stand at least 4 apart.
constexpr int kPadding = 2;
constexpr int kMaxHeight = 4096;

/// What a shape's points go through on their way to the cell: into the bone's frame (from
/// the rest pose unless the shape is drawn in the bone frame), then the look's stretch.
struct PartFrame {
  // The bone at rest, not in a pose: shapes are described on the resting character and are undone
  // from there.
  Vec2 origin;
  double angleRad = 0.0;
  /// The look's stretch along the bone and its growth of the part.
  double along = 1.0;
  double size = 1.0;

  // The result is x along the bone and y to its left. For a bone at (0, 10) pointing up, the point
  // (0, 14) becomes (4, 0); with along = 1.5 and size = 2 it ends at (12, 0). shapeToBone and the
  // matrices in drawCharacter express the same mapping and must change with it.
  Vec2 toBone(Vec2 p, bool boneFrame) const {
    if (!boneFrame) {
      const double dx = p.x - origin.x, dy = p.y - origin.y;
      const double c = std::cos(angleRad), s = std::sin(angleRad);
      p = {dx * c + dy * s, -dx * s + dy * c};
    }
    return {p.x * along * size, p.y * size};
  }
};

/// Where part goes into its bone's frame in a look.
PartFrame partFrame(const CharacterDesc& c, const VariantDesc* variant, std::size_t part) {
  // The variant's values are factors, not lengths: boneLengths is indexed by bone and partSizes by
  // part. Without a variant both factors stay 1.
  const BoneDesc& bone = c.bones[std::size_t(c.parts[part].bone)];
  PartFrame frame;
  frame.origin = bone.restOrigin;
  frame.angleRad = bone.restAngleDeg * kPi / 180.0;
  if (variant != nullptr) {
    frame.along = variant->boneLengths[std::size_t(c.parts[part].bone)];
    frame.size = variant->partSizes[part];
  }
  return frame;
}

/// The matrix taking a shape's points (in the rest frame, or its bone's frame) into the
/// part's stretched bone frame.
cairo_matrix_t shapeToBone(const PartFrame& frame, bool boneFrame) {
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, frame.along * frame.size, frame.size);
  if (boneFrame) return m;
  const double ux = std::cos(frame.angleRad), uy = std::sin(frame.angleRad);
  // The origin measured along and across the bone. Subtracting it after the turn equals
  // subtracting the origin before it, which lets one matrix do both.
  const double ou = frame.origin.x * ux + frame.origin.y * uy,
               on = -frame.origin.x * uy + frame.origin.y * ux;
  cairo_matrix_t rest;
  cairo_matrix_init(&rest, ux, -uy, uy, ux, -ou, -on);
  cairo_matrix_t out;
  // cairo applies the first matrix first: out of the rest pose, then the stretch. The other way
  // round would stretch along the world's axes instead of the bone's.
  cairo_matrix_multiply(&out, &rest, &m);
  return out;
}

/// Points around the shape (in its own frame, rest or bone), for its bounds.
std::vector<Vec2> outlinePoints(const ShapeDesc& shape) {
  std::vector<Vec2> points;
  const double turn = shape.turnDeg * kPi / 180.0;
  auto turned = [&](Vec2 centre, double dx, double dy) {
    return Vec2{centre.x + dx * std::cos(turn) - dy * std::sin(turn),
                centre.y + dx * std::sin(turn) + dy * std::cos(turn)};
  };
  switch (shape.kind) {
    case ShapeKind::Circle:
    case ShapeKind::Ellipse:
      // Steps of 7.5 degrees; between two points the curve bulges by about 0.2% of the radius
      // beyond the line joining them.
      for (int i = 0; i < 48; ++i) {
        const double a = 2.0 * kPi * i / 48.0;
        points.push_back(turned(shape.points[0], shape.radiusX * std::cos(a), shape.radiusY * std::sin(a)));
      }
      break;
    case ShapeKind::Rect: {
      const Vec2 lo = shape.points[0], hi = shape.points[1];
      const Vec2 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
      const double hw = (hi.x - lo.x) / 2, hh = (hi.y - lo.y) / 2;
      // Uses the sharp corners even if the rectangle is rounded, so the box may be slightly too
      // large but not too small.
      for (const Vec2 corner : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}}) {
        points.push_back(turned(centre, corner.x, corner.y));
      }
      break;
    }
    case ShapeKind::Polygon:
    case ShapeKind::Line: {
      const std::vector<Vec2>& p = shape.points;
      const std::size_t n = p.size();
      const bool closed = shape.kind == ShapeKind::Polygon;
      if (!shape.smooth) return p;
      // a smooth shape may bulge a little past its points: sample its curve
      const std::size_t segments = closed ? n : n - 1;
      for (std::size_t i = 0; i < segments; ++i) {
        // The neighbours of a segment: a closed shape wraps round (with 5 points, -1 is point 4),
        // an open line repeats its end point.
        auto at = [&](long k) {
          if (closed) return p[std::size_t((k % long(n) + long(n)) % long(n))];
          return p[std::size_t(std::clamp(k, 0L, long(n) - 1))];
        };
        const Vec2 a = at(long(i) - 1), b = at(long(i)), c = at(long(i) + 1), d = at(long(i) + 2);
        // Covers the start of a segment but not its end, which is the start of the next one. An
        // open line has no next segment, so its last point is added after the loop.
        for (int s = 0; s < 8; ++s) {
          const double t = s / 8.0, t2 = t * t, t3 = t2 * t;
          auto cr = [&](double pa, double pb, double pc, double pd) {
            // Catmull-Rom between pb and pc. For the values 0, 1, 1, 0 the middle comes out at
            // 1.125, the kind of bulge that the points alone would miss.
            return 0.5 * (2 * pb + (-pa + pc) * t + (2 * pa - 5 * pb + 4 * pc - pd) * t2 +
                          (-pa + 3 * pb - 3 * pc + pd) * t3);
          };
          points.push_back({cr(a.x, b.x, c.x, d.x), cr(a.y, b.y, c.y, d.y)});
        }
      }
      if (!closed) points.push_back(p.back());
      break;
    }
  }
  return points;
}

/// The widest a shape's ink reaches past its path, in pixels.
double inkMarginPx(const ShapeDesc& shape, double textureOutline) {
  // A line's stroke spreads evenly, so a width of 6 reaches 3. For other shapes the outer half of
  // the outline counts, and a negative outlinePx means the texture's default.
  if (shape.kind == ShapeKind::Line) return shape.widthPx / 2.0;
  return shape.outlinePx < 0.0 ? textureOutline : shape.outlinePx;
}

Colour resolve(const ColourRef& ref, const CharacterDesc& c, const Palette& palette,
               const VariantDesc* variant) {
  // Two steps: the character's own colour names lead to other names, and a variant may then
  // redirect them. The variant is searched for ref.name, the name the shape uses, and only if the
  // character defines it; a palette name used directly looks the same in every look.
  std::string name = ref.name;
  bool own = false;
  for (const auto& [from, to] : c.colours) {
    if (from == name) {
      name = to;
      own = true;
    }
  }
  if (own && variant != nullptr) {
    for (const auto& [from, to] : variant->colours) {
      if (from == ref.name) name = to;
    }
  }
  // the reader checked every name against the character and the palette
  const Colour* colour = palette.find(name);
  // A name that is missing after all gives a default Colour instead of a null dereference.
  return colour != nullptr ? colour->shade(ref.amount) : Colour{};
}

void setColour(cairo_t* cr, const Colour& c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

/// The shape's path in device space, through the part's user-space matrix.
void shapePath(cairo_t* cr, const ShapeDesc& shape, const cairo_matrix_t& toCell) {
  // cairo converts path points with the matrix in force when they are added, and a restore keeps
  // the path. The shape is thus stretched by toCell, while the stroke that follows has an even
  // width. toCell replaces the current matrix, so it must lead all the way to the device.
  cairo_save(cr);
  cairo_set_matrix(cr, &toCell);
  const double turn = shape.turnDeg * kPi / 180.0;
  switch (shape.kind) {
    case ShapeKind::Circle:
    case ShapeKind::Ellipse:
      cairo_translate(cr, shape.points[0].x, shape.points[0].y);
      cairo_rotate(cr, turn);
      // An ellipse is the unit circle under this scale; the turn comes before it so that the radii
      // lie along the turned axes.
      cairo_scale(cr, shape.radiusX, shape.radiusY);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_close_path(cr);
      break;
    case ShapeKind::Rect: {
      const Vec2 lo = shape.points[0], hi = shape.points[1];
      cairo_translate(cr, (lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
      cairo_rotate(cr, turn);
      const double hw = (hi.x - lo.x) / 2, hh = (hi.y - lo.y) / 2;
      // Limits the corner to half of the shorter side: a corner of 10 on a 12 by 40 rectangle
      // becomes 6 and rounds the short ends fully.
      const double r = std::min({shape.corner, hw, hh});
      cairo_new_sub_path(cr);
      if (r <= 0.0) {
        cairo_rectangle(cr, -hw, -hh, 2 * hw, 2 * hh);
      } else {
        // cairo_arc joins each arc to the previous point with a line, which draws the straight
        // sides.
        cairo_arc(cr, hw - r, -hh + r, r, -kPi / 2, 0);
        cairo_arc(cr, hw - r, hh - r, r, 0, kPi / 2);
        cairo_arc(cr, -hw + r, hh - r, r, kPi / 2, kPi);
        cairo_arc(cr, -hw + r, -hh + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
      }
      break;
    }
    case ShapeKind::Polygon:
    case ShapeKind::Line: {
      const std::vector<Vec2>& p = shape.points;
      const long n = long(p.size());
      const bool closed = shape.kind == ShapeKind::Polygon;
      auto at = [&](long k) {
        if (closed) return p[std::size_t((k % n + n) % n)];
        return p[std::size_t(std::clamp(k, 0L, n - 1))];
      };
      cairo_move_to(cr, p[0].x, p[0].y);
      const long segments = closed ? n : n - 1;
      for (long i = 0; i < segments; ++i) {
        const Vec2 b = at(i), c = at(i + 1);
        if (!shape.smooth) {
          cairo_line_to(cr, c.x, c.y);
          continue;
        }
        // Catmull-Rom through the points, as cubic Bezier pieces
        const Vec2 a = at(i - 1), d = at(i + 2);
        // The curve's tangent at b is (c - a) / 2, and a Bezier handle is a third of the tangent,
        // hence the sixths. outlinePoints samples this same curve.
        cairo_curve_to(cr, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6,
                       c.y - (d.y - b.y) / 6, c.x, c.y);
      }
      if (closed) cairo_close_path(cr);
      break;
    }
  }
  cairo_restore(cr);
}

/// One shape in the house style: the outline behind the fill at twice its width (only its
/// outer half shows), the fill, a darker crescent away from the light and a lighter one
/// towards it, the light coming from above the character at rest.
void drawShape(cairo_t* cr, const ShapeDesc& shape, const cairo_matrix_t& toCell, const Colour& colour,
               const Colour& outline, double outlinePx, Vec2 upPx, double extentPx) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // A line is one stroke in its own colour, with neither outline nor shading.
  if (shape.kind == ShapeKind::Line) {
    cairo_new_path(cr);
    shapePath(cr, shape, toCell);
    setColour(cr, colour, shape.alpha);
    cairo_set_line_width(cr, shape.widthPx);
    cairo_stroke(cr);
    return;
  }
  if (outlinePx > 0.0) {
    cairo_new_path(cr);
    shapePath(cr, shape, toCell);
    setColour(cr, outline, shape.alpha);
    // With outlinePx = 3 the stroke is 6 wide; the fill drawn afterwards covers the inner 3.
    // Filling first would let the outline eat into the shape.
    cairo_set_line_width(cr, 2.0 * outlinePx);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  shapePath(cr, shape, toCell);
  setColour(cr, colour, shape.alpha);
  if (!shape.shade) {
    cairo_fill(cr);
    return;
  }
  // The path is preserved because the clip below is made from it. The clip narrows the one already
  // set, so shading stays inside both the shape and its cell.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // The crescents grow with the shape but stay visible on small ones: an extent of 100 gives 14
  // and 9, an extent of 10 gives the minimums 2.0 and 1.5.
  const double shadeShift = std::max(2.0, extentPx * 0.14);
  const double lightShift = std::max(1.5, extentPx * 0.09);
  // Under this rule the big rectangle with the moved shape inside it fills just what lies outside
  // the moved shape. It is set after the clip, which is still to use the former rule.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // shade: the part of the shape that a copy moved towards the light does not cover
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass moves the copy up and darkens the strip left bare below; the second moves it
    // down and lightens the strip above.
    const double shift = pass == 0 ? shadeShift : -lightShift;
    cairo_new_path(cr);
    cairo_rectangle(cr, -1e4, -1e4, 2e4, 2e4);
    cairo_matrix_t moved = toCell;
    // Changing the translation moves the copy in device pixels, whatever scale or turn toCell
    // holds.
    moved.x0 += upPx.x * shift;
    moved.y0 += upPx.y * shift;
    shapePath(cr, shape, moved);
    setColour(cr, colour.shade(pass == 0 ? -0.22 : 0.35), shape.alpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr);
}

/// The cell of one part before packing.
struct Cell {
  // The part's index, by which the patch is stored. width and height count the ink margin but not
  // the padding; x and y are the first pixel inside the padding.
  int part = 0;
  int width = 0;
  int height = 0;
  // the part's box in its (stretched) bone frame, ink included
  double a0 = 0.0, l1 = 0.0;
  int x = 0, y = 0;
};

// Starts at 16, so 0 gives 16 and 300 gives 512.
int nextPowerOfTwo(int v) {
  int p = 16;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

CharacterLook drawCharacter(const CharacterDesc& c, const Palette& palette, int variantIndex) {
  const VariantDesc* variant = variantIndex >= 0 ? &c.variants[std::size_t(variantIndex)] : nullptr;
  const double ppu = c.texture.pixelsPerUnit;
  const int width = c.texture.width;
  CharacterLook look;
  look.boneLengths.resize(c.bones.size());
  for (std::size_t b = 0; b < c.bones.size(); ++b) {
    // The stretched lengths go out with the look: bankJson writes them into the template, and the
    // patches below are measured against them.
    look.boneLengths[b] = c.bones[b].length * (variant != nullptr ? variant->boneLengths[b] : 1.0);
  }

  auto frameOf = [&](std::size_t part) { return partFrame(c, variant, part); };

  // ---- the cells: each part's box along its bone, ink included -------------------------------
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < c.parts.size(); ++i) {
    const PartFrame frame = frameOf(i);
    double a0 = std::numeric_limits<double>::max(), a1 = -a0, l0 = a0, l1 = -a0;
    double margin = 0.0;
    for (const ShapeDesc& shape : c.parts[i].shapes) {
      for (const Vec2& p : outlinePoints(shape)) {
        const Vec2 q = frame.toBone(p, shape.boneFrame);
        a0 = std::min(a0, q.x);
        a1 = std::max(a1, q.x);
        l0 = std::min(l0, q.y);
        l1 = std::max(l1, q.y);
      }
      // The widest ink of any shape is used for all four sides of the part.
      margin = std::max(margin, inkMarginPx(shape, c.texture.outlinePx));
    }
    // Rounded up, plus a pixel for smoothed edges: 2.5 becomes 4. A part 1.5 units long at 64
    // pixels per unit is then 96 + 8 = 104 pixels wide.
    margin = std::ceil(margin) + 1.0;
    const double cellWidth = std::ceil((a1 - a0) * ppu + 2 * margin);
    const double cellHeight = std::ceil((l1 - l0) * ppu + 2 * margin);
    // Tested while the sizes are still doubles, because an enormous part would not fit the int
    // conversion below. The 1e9 limit does the same for the message.
    if (cellWidth + 2 * kPadding > width || cellHeight + 2 * kPadding > kMaxHeight) {
      throw DescriptionError("parts[" + std::to_string(i) + "]",
                             "the part is " + std::to_string(std::lround(std::min(cellWidth, 1e9))) + " x " +
                                 std::to_string(std::lround(std::min(cellHeight, 1e9))) +
                                 " pixels, too large for a texture " + std::to_string(width) +
                                 " pixels wide");
    }
    Cell cell;
    cell.part = int(i);
    cell.width = int(cellWidth);
    cell.height = int(cellHeight);
    // The cell's left and top edges in stretched bone units. The top is the largest l, since pixel
    // rows run downwards; whatever was gained by rounding up falls to the right and the bottom.
    cell.a0 = a0 - margin / ppu;
    cell.l1 = l1 + margin / ppu;
    cells.push_back(cell);
  }

  // ---- rows, tallest first ----------------------------------------------------------------------
  std::vector<Cell*> order;
  // Pointers into cells, which must not grow from here on. The stable sort keeps parts of equal
  // height in their order, so the same character packs the same way each time.
  for (Cell& cell : cells) order.push_back(&cell);
  std::stable_sort(order.begin(), order.end(),
                   [](const Cell* a, const Cell* b) { return a->height > b->height; });
  int x = 0, y = 0, rowHeight = 0;
  for (Cell* cell : order) {
    const int w = cell->width + 2 * kPadding, h = cell->height + 2 * kPadding;
    // Starts a new row when the cell does not fit: with a width of 256 and cells of 100, the third
    // goes below. The row's height is set by its first cell, the tallest.
    if (x + w > width) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    cell->x = x + kPadding;
    cell->y = y + kPadding;
    x += w;
    rowHeight = std::max(rowHeight, h);
  }
  const int height = nextPowerOfTwo(y + rowHeight);
  // Thrown before any cairo object exists, so there is nothing to release.
  if (height > kMaxHeight)
    throw DescriptionError("parts",
                           "the parts do not fit a texture " + std::to_string(width) + " pixels wide");

  // ---- drawing ----------------------------------------------------------------------------------
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const Colour& outline = palette["outline"];
  // Sized beforehand and filled by part index, so patches keep the order of the parts wherever
  // their cells were packed.
  look.patches.resize(c.parts.size());
  for (const Cell& cell : cells) {
    const std::size_t i = std::size_t(cell.part);
    const PartDesc& part = c.parts[i];
    const PartFrame frame = frameOf(i);
    const double c0 = std::cos(frame.angleRad), s0 = std::sin(frame.angleRad);
    // bone frame (stretched) -> cell pixels: x = ppu (a - a0), y = ppu (l1 - l)
    const double ka = ppu * frame.along * frame.size, kl = ppu * frame.size;
    // Puts the cell's left edge a0 at cell.x and its top l1 at cell.y. a0 and l1 already include
    // the stretch, so they take plain ppu, while shape points are unstretched and take ka and kl.
    const double ox = cell.x - ppu * cell.a0, oy = cell.y + ppu * cell.l1;
    cairo_matrix_t boneToCell;
    cairo_matrix_init(&boneToCell, ka, 0.0, 0.0, -kl, ox, oy);
    // rest frame -> bone frame: a = (p - o) . u, l = (p - o) . n
    cairo_matrix_t restToCell;
    const double ux = c0, uy = s0, nx = -s0, ny = c0;
    const double ou = frame.origin.x * ux + frame.origin.y * uy,
                 on = frame.origin.x * nx + frame.origin.y * ny;
    cairo_matrix_init(&restToCell, ka * ux, -kl * nx, ka * uy, -kl * ny, ox - ka * ou, oy + kl * on);

    cairo_save(cr);
    // Keeps a shape that reaches too far from painting over a neighbouring cell.
    cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
    cairo_clip(cr);
    for (const ShapeDesc& shape : part.shapes) {
      const cairo_matrix_t& toCell = shape.boneFrame ? boneToCell : restToCell;
      // the light comes from above the character at rest
      Vec2 up{s0 * ka, -c0 * kl};
      // up is the resting world's upward direction seen in the cell, so for a bone pointing up it
      // runs along +x. Its length is taken out so that the shifts in drawShape are pixels.
      const double len = std::hypot(up.x, up.y);
      up = {up.x / len, up.y / len};
      // The shape's extent measured along the light, which sets how wide its crescents are.
      double lo = std::numeric_limits<double>::max(), hi = -lo;
      for (const Vec2& p : outlinePoints(shape)) {
        double px = p.x, py = p.y;
        cairo_matrix_transform_point(&toCell, &px, &py);
        const double along = px * up.x + py * up.y;
        lo = std::min(lo, along);
        hi = std::max(hi, along);
      }
      const double outlinePx = shape.outlinePx < 0.0 ? c.texture.outlinePx : shape.outlinePx;
      drawShape(cr, shape, toCell, resolve(shape.colour, c, palette, variant), outline, outlinePx, up,
                hi - lo);
    }
    cairo_restore(cr);

    PartPatch& patch = look.patches[i];
    // x becomes a fraction of the stretched length, so that the patch follows the bone, while y
    // stays in units. With a length of 2, a left edge at -0.2 gives x0 = -0.1.
    const double length = look.boneLengths[std::size_t(part.bone)];
    patch.bone = part.bone;
    patch.x0 = cell.a0 / length;
    // Taken from the rounded cell width rather than the part's real one, so a texture pixel stays
    // 1 / ppu units.
    patch.x1 = (cell.a0 + cell.width / ppu) / length;
    patch.y1 = cell.l1;
    patch.y0 = cell.l1 - cell.height / ppu;
    patch.u0 = double(cell.x) / width;
    patch.u1 = double(cell.x + cell.width) / width;
    // v is divided by the width like u, so it passes 1 on a texture taller than wide: row 768 at a
    // width of 512 gives 1.5.
    patch.v0 = double(cell.y) / width;
    patch.v1 = double(cell.y + cell.height) / width;
  }
  cairo_destroy(cr);
  // The pixels are read after the context is gone and before the surface is destroyed.
  look.picture = pictureWithBleed(surface);
  cairo_surface_destroy(surface);
  return look;
}

void drawPosed(cairo_t* cr, const CharacterDesc& c, const Palette& palette, int variantIndex,
               const std::vector<BonePose>& pose, double w, double h) {
  const VariantDesc* variant = variantIndex >= 0 ? &c.variants[std::size_t(variantIndex)] : nullptr;
  std::vector<double> lengths;
  for (std::size_t b = 0; b < c.bones.size(); ++b) {
    // The same stretched lengths as in drawCharacter; placeBones needs them to find where child
    // bones attach.
    lengths.push_back(c.bones[b].length * (variant != nullptr ? variant->boneLengths[b] : 1.0));
  }
  const std::vector<PlacedBone> placed = placeBones(c, lengths, pose);

  // every shape's matrix into the world, and the figure's bounds there
  std::vector<std::vector<cairo_matrix_t>> toWorld(c.parts.size());
  double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (std::size_t i = 0; i < c.parts.size(); ++i) {
    const PlacedBone& bone = placed[std::size_t(c.parts[i].bone)];
    const double ca = std::cos(bone.angleRad), sa = std::sin(bone.angleRad);
    cairo_matrix_t boneToWorld;
    // The pose's scale acts along and across the bone before the turn, so a squash follows the
    // bone.
    cairo_matrix_init(&boneToWorld, ca * bone.scale.x, sa * bone.scale.x, -sa * bone.scale.y,
                      ca * bone.scale.y, bone.origin.x, bone.origin.y);
    for (const ShapeDesc& shape : c.parts[i].shapes) {
      const cairo_matrix_t toBone = shapeToBone(partFrame(c, variant, i), shape.boneFrame);
      cairo_matrix_t m;
      cairo_matrix_multiply(&m, &toBone, &boneToWorld);
      toWorld[i].push_back(m);
      // Taken by value, as the transform overwrites the point.
      for (Vec2 p : outlinePoints(shape)) {
        cairo_matrix_transform_point(&m, &p.x, &p.y);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
    }
  }
  // fitted into the box, his lowest point on its bottom edge, outline room all round
  const double room = c.texture.outlinePx + 2.0;
  // The smaller ratio keeps the proportions, and the lower limit avoids dividing by zero for a
  // flat figure.
  const double scale =
      std::min((w - 2 * room) / std::max(x1 - x0, 1e-6), (h - 2 * room) / std::max(y1 - y0, 1e-6));
  cairo_matrix_t box, ctm, worldToBox;
  // Centres the figure and turns y downwards: y0 lands on h - room. With w = 200, scale = 40 and x
  // from -1 to 3, the offset is 60 and the middle, x = 1, lands on 100.
  cairo_matrix_init(&box, scale, 0.0, 0.0, -scale, w / 2 - scale * (x0 + x1) / 2, h - room + scale * y0);
  // the shapes' paths are made in device space: the box goes where the caller put the origin
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_multiply(&worldToBox, &box, &ctm);

  // back to front by the layer of each part's bone; a part keeps its place among equals
  std::vector<std::size_t> order(c.parts.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  // The layer is read from the pose, so an animation can move a part in front of another.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return pose[std::size_t(c.parts[a].bone)].layer < pose[std::size_t(c.parts[b].bone)].layer;
  });
  // Converts widths given in texture pixels to this drawing: at 64 pixels per unit and a scale of
  // 32, an outline of 3 becomes 1.5.
  const double pixels = scale / c.texture.pixelsPerUnit;
  const Colour& outline = palette["outline"];
  for (const std::size_t i : order) {
    for (std::size_t k = 0; k < c.parts[i].shapes.size(); ++k) {
      ShapeDesc shape = c.parts[i].shapes[k];
      // The default is put in before scaling, on a copy, so that drawShape receives a real width.
      shape.outlinePx = (shape.outlinePx < 0.0 ? c.texture.outlinePx : shape.outlinePx) * pixels;
      shape.widthPx *= pixels;
      cairo_matrix_t m;
      cairo_matrix_multiply(&m, &toWorld[i][k], &worldToBox);
      double lo = std::numeric_limits<double>::max(), hi = -lo;
      for (Vec2 p : outlinePoints(shape)) {
        cairo_matrix_transform_point(&m, &p.x, &p.y);
        // Minus y is the distance along the light, which here comes from the top of the picture
        // however the bone is turned.
        lo = std::min(lo, -p.y);
        hi = std::max(hi, -p.y);
      }
      drawShape(cr, shape, m, resolve(shape.colour, c, palette, variant), outline, shape.outlinePx,
                Vec2{0.0, -1.0}, hi - lo);
    }
  }
}

}  // namespace TavrinContent
