// The rock that overhangs world 1's pools: the strip along its outline (a rim of layered
// stone under cushions of moss, with roots curling out of the rock) and the rock that fills
// it (bands of grey-brown stone, cracks, embedded pebbles and roots running through), so a
// mass of rock hanging over the water reads as a crag grown over with moss and roots, not as
// the meadow's earth.
//
// The strip's line is at half its height (the configuration's edge offset of 0.5): what is
// above the line stands out of the rock, what is below covers the fill's edge. Every shape
// is drawn again a width to each side, so the strip tiles along u; the fill tiles both ways.
#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "CairoPicture.h"
#include "Painter.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979;

}  // namespace

bool Painter::cragBackground(const std::string& kind, double w, double h) {
  if (kind == "terrainoverhang") {
    terrainOverhang(w, h);
  } else if (kind == "terrainoverhangrock") {
    terrainOverhangRock(w, h);
  } else {
    return false;
  }
  return true;
}

Colour Painter::cragRock() const { return colour("stone_dark").towards(colour("earth_dark"), 0.35); }

void Painter::terrainOverhang(double w, double h) {
  const double line = h * 0.5;
  const Colour rock = cragRock();
  const Colour rim = colour("stone").towards(colour("earth"), 0.2);
  const Colour moss = colour("leaf_dark").towards(colour("leaf"), 0.35);
  const Colour mossDark = colour("leaf_dark").towards(colour("night"), 0.3);
  const Colour root = colour("earth").towards(colour("earth_dark"), 0.35);
  const int stones = 4;
  const double step = w / stones;
  // roots curling out of the rock, behind the moss: one a stone, alternately a loop that
  // goes back into the rock and a strand that ends in a thin tip
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  for (int i = -1; i <= stones; ++i) {
    const double x = (i + 0.3) * step;
    const bool loop = i % 2 == 0;
    for (int pass = 0; pass < 2; ++pass) {
      set(pass == 0 ? colour("outline") : root);
      cairo_set_line_width(m_cr, pass == 0 ? 10 : 5);
      cairo_move_to(m_cr, x, line + 2);
      if (loop) {
        cairo_curve_to(m_cr, x - step * 0.15, line - h * 0.5, x + step * 0.45, line - h * 0.45,
                       x + step * 0.35, line + 2);
      } else {
        cairo_curve_to(m_cr, x + step * 0.1, line - h * 0.25, x - step * 0.2, line - h * 0.3, x - step * 0.05,
                       line - h * 0.44);
      }
      cairo_stroke(m_cr);
    }
  }
  // the rim: layered stone between the line and the fill, its inner edge waving
  const auto rimPath = [&] {
    cairo_move_to(m_cr, -w, line);
    cairo_line_to(m_cr, 2 * w, line);
    cairo_line_to(m_cr, 2 * w, line + h * 0.3);
    for (int i = 3 * stones; i >= -stones; --i) {
      const double x = i * step * 0.5;
      cairo_line_to(m_cr, x, line + h * (i % 2 == 0 ? 0.3 : 0.36));
    }
    cairo_close_path(m_cr);
  };
  solid(rimPath, rim, 2.5);
  // each stone of the rim: a darker lower half and a crack between stones
  for (int i = -1; i <= stones; ++i) {
    const double x = i * step;
    set(rock);
    cairo_rectangle(m_cr, x + 3, line + h * 0.17, step - 6, h * 0.1);
    cairo_fill(m_cr);
    stroke(
        [&] {
          cairo_move_to(m_cr, x, line);
          cairo_line_to(m_cr, x + 5, line + h * 0.15);
          cairo_line_to(m_cr, x - 2, line + h * 0.3);
        },
        2.5, colour("outline"));
  }
  // cushions of moss over the line, a light tuft on each, the moss darker where it meets the rock
  for (int i = -1; i <= stones; ++i) {
    const double x = (i + 0.75) * step;
    const double rx = step * (i % 2 == 0 ? 0.3 : 0.22);
    solid(
        [&] {
          ellipsePath(m_cr, x, line - h * 0.02, rx, h * 0.12);
          ellipsePath(m_cr, x - rx * 0.7, line + h * 0.02, rx * 0.55, h * 0.08);
        },
        moss, 2.5);
    set(mossDark);
    ellipsePath(m_cr, x + rx * 0.2, line + h * 0.05, rx * 0.6, h * 0.04);
    cairo_fill(m_cr);
    set(moss.towards(colour("leaf"), 0.6));
    ellipsePath(m_cr, x - rx * 0.3, line - h * 0.07, rx * 0.3, h * 0.03);
    cairo_fill(m_cr);
  }
  clearStripEdges(w, h);
}

void Painter::terrainOverhangRock(double w, double h) {
  // bands of rock, lighter and darker in turn, their borders waving; cracks, pebbles set in
  // the rock and a root winding through it
  const Colour rock = cragRock();
  const Colour band = rock.towards(colour("stone"), 0.3);
  const Colour seam = rock.towards(colour("outline"), 0.35);
  set(rock);
  cairo_paint(m_cr);
  const int bands = 4;
  for (int b = 0; b < bands; ++b) {
    const double top = (b + 0.2) * h / bands;
    const double depth = h / bands * 0.45;
    set(b % 2 == 0 ? band : rock.towards(colour("earth_dark"), 0.25));
    cairo_move_to(m_cr, -w, top);
    for (int i = -4; i <= 8; ++i) {
      const double x = i * w / 4;
      cairo_curve_to(m_cr, x + w / 12, top - depth * 0.2, x + w / 6, top + depth * 0.2, x + w / 4, top);
    }
    cairo_line_to(m_cr, 2 * w, top + depth);
    for (int i = 8; i >= -4; --i) {
      const double x = i * w / 4;
      cairo_curve_to(m_cr, x - w / 12, top + depth * 1.2, x - w / 6, top + depth * 0.8, x - w / 4,
                     top + depth);
    }
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
  }
  // cracks, and the pebbles, each drawn again a width and a height away so the fill tiles
  const double crack[][2] = {{0.12, 0.1}, {0.55, 0.38}, {0.3, 0.68}, {0.82, 0.84}};
  const double pebble[][3] = {{0.36, 0.18, 0.05}, {0.8, 0.5, 0.04}, {0.12, 0.48, 0.035}, {0.62, 0.86, 0.045}};
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const double ox = dx * w;
      const double oy = dy * h;
      for (const auto& c : crack) {
        // a crack runs along a band and forks once
        stroke(
            [&] {
              const double x = ox + c[0] * w;
              const double y = oy + c[1] * h;
              cairo_move_to(m_cr, x, y);
              cairo_line_to(m_cr, x + w * 0.06, y + h * 0.015);
              cairo_line_to(m_cr, x + w * 0.1, y - h * 0.01);
              cairo_line_to(m_cr, x + w * 0.16, y + h * 0.02);
              cairo_move_to(m_cr, x + w * 0.06, y + h * 0.015);
              cairo_line_to(m_cr, x + w * 0.08, y + h * 0.05);
            },
            2.5, seam);
      }
      for (const auto& p : pebble) {
        solid([&] { ellipsePath(m_cr, ox + p[0] * w, oy + p[1] * h, p[2] * w * 1.3, p[2] * h); },
              colour("stone").towards(rock, 0.2), 2);
      }
    }
  }
  // a root winding down through the rock, from the top edge to the bottom at the same x
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int pass = 0; pass < 2; ++pass) {
      set(pass == 0 ? seam : colour("earth_dark").towards(rock, 0.3));
      cairo_set_line_width(m_cr, pass == 0 ? 9 : 5);
      const double x = dx * w + w * 0.7;
      cairo_move_to(m_cr, x, -2);
      cairo_curve_to(m_cr, x - w * 0.15, h * 0.3, x + w * 0.12, h * 0.6, x, h + 2);
      cairo_stroke(m_cr);
    }
  }
}

}  // namespace TavrinContent
