// World 2's pictures: the caves and their underground water. The ground's top strip and
// its rock fill, and the three backdrop layers (the far cave with its lake, stalagmite
// columns, near rocks with crystals and glowing caps). Colours come from the shared
// palette; the cave's mood is its own haze, a deep blue between the night and the sky.
//
// Every strip tiles along u: each shape is drawn again a width to each side. The fill
// tiles both ways.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CairoPicture.h"
#include "Painter.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979;

}  // namespace

bool Painter::caveBackground(const std::string& kind, double w, double h) {
  if (kind == "terraincavetop") {
    terrainCaveTop(w, h);
  } else if (kind == "terraincaverock") {
    terrainCaveRock(w, h);
  } else if (kind == "backdropcavesky") {
    backdropCaveSky(w, h);
  } else if (kind == "backdropcavevault") {
    backdropCaveVault(w, h);
  } else if (kind == "backdropcavecolumns") {
    backdropCaveColumns(w, h);
  } else if (kind == "backdropcaverocks") {
    backdropCaveRocks(w, h);
  } else {
    return false;
  }
  return true;
}

Colour Painter::caveHaze() const { return colour("night").towards(colour("sky_dark"), 0.35); }

Colour Painter::caveRock() const { return colour("stone_dark").towards(colour("night"), 0.35); }

void Painter::crystal(double x, double base, double height, double lean, const Colour& c) {
  // a pointed shard with its lit face and its dark face, outlined
  solid([&] { shardPath(m_cr, x, base, height, lean); }, c, 2);
  shardLitFace(m_cr, x, base, height, lean, 2);
}

void Painter::caveLandscape(double x, double y, double w, double h) {
  const double lw = std::max(1.5, h * 0.015);
  cairo_save(m_cr);
  cairo_rectangle(m_cr, x, y, w, h);
  cairo_clip(m_cr);
  // the haze of the far cave, lighter low down where the lake glows
  const Colour haze = caveHaze();
  const Colour deep = colour("night_dark").towards(haze, 0.3);
  cairo_pattern_t* air = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(air, 0, deep.r, deep.g, deep.b);
  cairo_pattern_add_color_stop_rgb(air, 0.7, haze.r, haze.g, haze.b);
  cairo_pattern_add_color_stop_rgb(air, 1, haze.r, haze.g, haze.b);
  cairo_set_source(m_cr, air);
  cairo_paint(m_cr);
  cairo_pattern_destroy(air);
  // a shaft of light through a crack in the vault
  set(colour("sky").withAlpha(0.18));
  cairo_move_to(m_cr, x + w * 0.52, y);
  cairo_line_to(m_cr, x + w * 0.62, y);
  cairo_line_to(m_cr, x + w * 0.78, y + h * 0.72);
  cairo_line_to(m_cr, x + w * 0.5, y + h * 0.72);
  cairo_close_path(m_cr);
  cairo_fill(m_cr);
  // the lake: a band of glowing water with light lines on it
  const double lake = y + h * 0.66;
  glow(x + w * 0.5, lake + h * 0.05, w * 0.45, colour("sky"), 0.45);
  solid([&] { cairo_rectangle(m_cr, x - 5, lake, w + 10, h * 0.12); }, colour("sky_dark").towards(haze, 0.4),
        lw);
  set(colour("white").withAlpha(0.5));
  for (const double lx : {0.22, 0.46, 0.7}) {
    roundRect(x + w * lx, lake + h * 0.04, w * 0.12, std::max(1.5, h * 0.01), 1);
    cairo_fill(m_cr);
  }
  // the vault: a dark ragged ceiling with stalactites hanging from it
  const Colour rock = caveRock();
  solid(
      [&] {
        cairo_move_to(m_cr, x - 5, y - 5);
        cairo_line_to(m_cr, x - 5, y + h * 0.16);
        const double tips[][3] = {{0.08, 0.3, 0.05},  {0.2, 0.18, 0.04}, {0.33, 0.38, 0.05},
                                  {0.48, 0.14, 0.03}, {0.7, 0.34, 0.05}, {0.84, 0.2, 0.04}};
        for (const auto& t : tips) {
          cairo_line_to(m_cr, x + w * (t[0] - t[2]), y + h * 0.15);
          cairo_line_to(m_cr, x + w * t[0], y + h * t[1]);
          cairo_line_to(m_cr, x + w * (t[0] + t[2]), y + h * 0.15);
        }
        cairo_line_to(m_cr, x + w + 5, y + h * 0.14);
        cairo_line_to(m_cr, x + w + 5, y - 5);
        cairo_close_path(m_cr);
      },
      rock, lw);
  // the floor: a rock bank in front of the lake with crystals and a glowing cap
  solid(
      [&] {
        cairo_move_to(m_cr, x - 5, y + h + 5);
        cairo_line_to(m_cr, x - 5, y + h * 0.8);
        cairo_curve_to(m_cr, x + w * 0.2, y + h * 0.74, x + w * 0.35, y + h * 0.84, x + w * 0.55,
                       y + h * 0.8);
        cairo_curve_to(m_cr, x + w * 0.75, y + h * 0.76, x + w * 0.9, y + h * 0.82, x + w + 5, y + h * 0.78);
        cairo_line_to(m_cr, x + w + 5, y + h + 5);
        cairo_close_path(m_cr);
      },
      colour("stone_dark").towards(colour("night"), 0.2), lw);
  crystal(x + w * 0.26, y + h * 0.8, h * 0.2, -h * 0.02, colour("sky"));
  crystal(x + w * 0.34, y + h * 0.82, h * 0.13, h * 0.02, colour("sky").shade(-0.1));
  crystal(x + w * 0.72, y + h * 0.8, h * 0.16, h * 0.015, colour("purple"));
  glow(x + w * 0.56, y + h * 0.8, h * 0.08, colour("accent"), 0.6);
  solid([&] { ellipsePath(m_cr, x + w * 0.56, y + h * 0.79, h * 0.035, h * 0.02); }, colour("accent"),
        lw * 0.7);
  cairo_restore(m_cr);
}

void Painter::terrainCaveTop(double w, double h) {
  // The top edge of the cave floor: a rim of worn flagstones whose top lies where the ground's
  // line runs (60% of the way down, as the grass strip's), teal moss in its joints, a few
  // crystals rising above the line, then rock that fades out so the fill shows through.
  const double top = h * 0.54;
  const double rimBottom = h * 0.86;
  const double earthEnd = h - 2;
  const Colour rock = caveRock();
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, rimBottom - 4, 0, earthEnd);
  cairo_pattern_add_color_stop_rgba(fade, 0, rock.r, rock.g, rock.b, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, rock.r, rock.g, rock.b, 0);
  cairo_rectangle(m_cr, 0, rimBottom - 4, w, earthEnd - rimBottom + 4);
  cairo_set_source(m_cr, fade);
  cairo_fill(m_cr);
  cairo_pattern_destroy(fade);
  // the flagstones: eight a repeat, each a rounded slab a little higher or lower
  const int stones = 8;
  const double step = w / stones;
  const Colour slab = colour("stone").towards(colour("sky_dark"), 0.25);
  for (int i = 0; i < stones; ++i) {
    const double x = i * step;
    const double lift = (i % 3 == 0) ? 2.0 : (i % 3 == 1 ? 0.0 : 1.0);
    solid([&] { roundRect(x + 1, top - lift, step - 2, rimBottom - top + lift, 6); }, slab, 3);
    set(slab.shade(0.2));
    roundRect(x + 6, top - lift + 4, step * 0.45, 3, 1.5);
    cairo_fill(m_cr);
  }
  // moss in the joints and along the rim
  const Colour moss = colour("leaf").towards(colour("sky"), 0.45);
  for (int i = 0; i <= stones; ++i) {
    const double x = i * step;
    set(moss);
    ellipsePath(m_cr, x, top + 1, step * 0.2, 3.5);
    cairo_fill(m_cr);
    set(moss.shade(-0.3));
    ellipsePath(m_cr, x, top + 4, step * 0.12, 2);
    cairo_fill(m_cr);
  }
  // crystals: two clusters a repeat, sky blue and purple
  for (const double cx : {w * 0.31, w * 0.78}) {
    const bool blue = cx < w * 0.5;
    const Colour c = blue ? colour("sky") : colour("purple");
    crystal(cx - 5, top + 2, 13, -3, c.shade(-0.1));
    crystal(cx + 4, top + 2, 19, 2, c);
  }
}

void Painter::terrainCaveRock(double w, double h) {
  // The cave's rock under its floor: a dark slate with paler strata that wave across it
  // and flecks of crystal, darker than the rim so the ground reads as solid.
  const Colour rock = caveRock();
  set(rock);
  cairo_paint(m_cr);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  for (int band = 0; band < 4; ++band) {
    const double y0 = (band + 0.5) * h / 4;
    for (double dy : {-h, 0.0, h}) {
      cairo_move_to(m_cr, 0, y0 + dy);
      for (int x = 0; x <= int(w); x += 8) {
        const double y = y0 + dy + h * 0.025 * std::sin(2 * kPi * x / w * (band % 2 + 1) + band);
        cairo_line_to(m_cr, x, y);
      }
      set(rock.shade(band % 2 == 0 ? 0.12 : -0.15));
      cairo_set_line_width(m_cr, band % 2 == 0 ? 5 : 3);
      cairo_stroke(m_cr);
    }
  }
  Scatter scatter(2026u);
  for (int k = 0; k < 18; ++k) {
    const double cx = scatter.next() * w;
    const double cy = scatter.next() * h;
    const double r = 3 + 4 * scatter.next();
    const bool fleck = k % 3 == 0;
    for (double dx : {-w, 0.0, w}) {
      for (double dy : {-h, 0.0, h}) {
        if (fleck) {
          set(colour(k % 2 == 0 ? "sky" : "purple").withAlpha(0.85));
          star(cx + dx, cy + dy, r, r * 0.4, 4, 0);
          cairo_fill(m_cr);
        } else {
          set(rock.shade(-0.25).withAlpha(0.8));
          ellipsePath(m_cr, cx + dx, cy + dy, r * 2.2, r);
          cairo_fill(m_cr);
        }
      }
    }
  }
}

void Painter::backdropCaveVault(double w, double h) {
  // The rock of the vault above the far cave, seen when the camera climbs: the vault's dark
  // colour, a few seams and bosses of rock, and the cracks the sky's shafts of light fall
  // from, at the same places along the strip (this picture spans the strip as the sky does,
  // at half its width). Its bottom row is the sky's top row.
  const Colour vault = colour("night_dark");
  set(vault);
  cairo_paint(m_cr);
  Scatter rocks(91u);
  const Colour boss = vault.towards(caveRock(), 0.35);
  for (int k = 0; k < 9; ++k) {
    const double x = w * rocks.next();
    const double y = h * (0.1 + 0.6 * rocks.next());
    const double rx = w * (0.04 + 0.05 * rocks.next());
    const double ry = h * (0.1 + 0.12 * rocks.next());
    for (double dx : {-w, 0.0, w}) {
      set(boss.withAlpha(0.55));
      ellipsePath(m_cr, x + dx, y, rx, ry);
      cairo_fill(m_cr);
    }
  }
  const Colour seam = vault.towards(colour("outline"), 0.5);
  cairo_set_line_width(m_cr, 2);
  for (int k = 0; k < 4; ++k) {
    const double y = h * (0.2 + 0.18 * k) + 4 * rocks.next();
    set(seam.withAlpha(0.6));
    cairo_move_to(m_cr, 0, y);
    for (int x = 0; x <= int(w); x += 16) {
      cairo_line_to(m_cr, x, y + 3 * std::sin(2 * kPi * x / w * (k + 2) + k));
    }
    cairo_stroke(m_cr);
  }
  // the cracks over the sky's shafts: the same draws as the sky's, at half the width
  Scatter scatter(77u);
  const Colour light = colour("sky").towards(colour("white"), 0.5);
  for (int k = 0; k < 3; ++k) {
    const double x = (k + 0.3 + 0.3 * scatter.next()) * w / 3;
    for (double dx : {-w, 0.0, w}) {
      cairo_pattern_t* glowing = cairo_pattern_create_linear(0, h * 0.35, 0, h);
      cairo_pattern_add_color_stop_rgba(glowing, 0.0, light.r, light.g, light.b, 0.0);
      cairo_pattern_add_color_stop_rgba(glowing, 1.0, light.r, light.g, light.b, 0.22);
      cairo_move_to(m_cr, x + dx - 2, h * 0.35);
      cairo_line_to(m_cr, x + dx + 2, h * 0.35);
      cairo_line_to(m_cr, x + dx + 7, h);
      cairo_line_to(m_cr, x + dx - 7, h);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, glowing);
      cairo_fill(m_cr);
      cairo_pattern_destroy(glowing);
    }
  }
}

void Painter::backdropCaveSky(double w, double h) {
  // The farthest layer of the caves: the whole view, opaque. The dark vault at the top, its
  // stalactites hanging down, the far wall paling into the blue of an underground lake's
  // glow near the bottom, soft shafts of light falling through cracks in the vault, and
  // crystals glinting on the far wall.
  const Colour haze = caveHaze();
  const Colour vault = colour("night_dark");
  const Colour lake = haze.towards(colour("sky"), 0.35);
  cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(wall, 0.0, vault.r, vault.g, vault.b);
  cairo_pattern_add_color_stop_rgb(wall, 0.45, haze.r, haze.g, haze.b);
  cairo_pattern_add_color_stop_rgb(wall, 0.8, lake.r, lake.g, lake.b);
  cairo_pattern_add_color_stop_rgb(wall, 1.0, haze.r, haze.g, haze.b);
  cairo_set_source(m_cr, wall);
  cairo_paint(m_cr);
  cairo_pattern_destroy(wall);
  Scatter scatter(77u);
  // shafts of light from cracks in the vault, slanting a little
  const Colour light = colour("sky").towards(colour("white"), 0.5);
  for (int k = 0; k < 3; ++k) {
    const double x = (k + 0.3 + 0.3 * scatter.next()) * w / 3;
    for (double dx : {-w, 0.0, w}) {
      cairo_pattern_t* shaft = cairo_pattern_create_linear(0, 0, 0, h * 0.85);
      cairo_pattern_add_color_stop_rgba(shaft, 0.0, light.r, light.g, light.b, 0.22);
      cairo_pattern_add_color_stop_rgba(shaft, 1.0, light.r, light.g, light.b, 0.0);
      cairo_move_to(m_cr, x + dx - 14, 0);
      cairo_line_to(m_cr, x + dx + 14, 0);
      cairo_line_to(m_cr, x + dx + 70, h * 0.85);
      cairo_line_to(m_cr, x + dx - 10, h * 0.85);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, shaft);
      cairo_fill(m_cr);
      cairo_pattern_destroy(shaft);
    }
  }
  // far rock ribs standing in the haze, between the vault and the lake
  const Colour rib = caveRock().towards(haze, 0.55);
  cairo_move_to(m_cr, 0, h);
  for (int x = 0; x <= int(w); x += 8) {
    const double y = h * 0.74 - h * 0.06 * std::sin(2 * kPi * x / w * 2 + 0.7) -
                     h * 0.03 * std::sin(2 * kPi * x / w * 5 + 1.9);
    cairo_line_to(m_cr, x, y);
  }
  cairo_line_to(m_cr, w, h);
  cairo_close_path(m_cr);
  set(rib);
  cairo_fill(m_cr);
  // the lake: a pale band under the ribs with a glimmer along it
  cairo_rectangle(m_cr, 0, h * 0.86, w, h * 0.14);
  set(haze.towards(colour("sky_dark"), 0.4));
  cairo_fill(m_cr);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(m_cr, 2);
  for (int k = 0; k < 24; ++k) {
    const double x = scatter.next() * w;
    const double y = h * (0.88 + 0.1 * scatter.next());
    const double len = 10 + 24 * scatter.next();
    for (double dx : {-w, 0.0, w}) {
      set(light.withAlpha(0.35));
      cairo_move_to(m_cr, x + dx, y);
      cairo_line_to(m_cr, x + dx + len, y);
      cairo_stroke(m_cr);
    }
  }
  // crystals glinting on the far wall
  for (int k = 0; k < 16; ++k) {
    const double x = scatter.next() * w;
    const double y = h * (0.3 + 0.4 * scatter.next());
    const Colour c = colour(k % 3 == 0 ? "purple" : "sky");
    for (double dx : {-w, 0.0, w}) {
      glow(x + dx, y, 9, c, 0.35);
      set(c.towards(colour("white"), 0.4));
      star(x + dx, y, 4, 1.4, 4, 0);
      cairo_fill(m_cr);
    }
  }
  // the vault and its stalactites, darkest, in front of the rest
  const Colour top = vault.shade(-0.2);
  cairo_rectangle(m_cr, 0, 0, w, h * 0.06);
  set(top);
  cairo_fill(m_cr);
  for (int k = 0; k < 22; ++k) {
    const double x = (k + scatter.next()) * w / 22;
    const double len = h * (0.06 + 0.16 * scatter.next());
    const double half = 8 + 10 * scatter.next();
    for (double dx : {-w, 0.0, w}) {
      cairo_move_to(m_cr, x + dx - half, h * 0.05);
      cairo_curve_to(m_cr, x + dx - half * 0.5, h * 0.05 + len * 0.5, x + dx - 2, h * 0.05 + len * 0.8,
                     x + dx, h * 0.05 + len);
      cairo_curve_to(m_cr, x + dx + 2, h * 0.05 + len * 0.8, x + dx + half * 0.5, h * 0.05 + len * 0.5,
                     x + dx + half, h * 0.05);
      cairo_close_path(m_cr);
      set(top);
      cairo_fill(m_cr);
    }
  }
}

void Painter::backdropCaveColumns(double w, double h) {
  // The middle layer: stalagmites and columns of rock joining floor and vault, blue with the
  // cave's haze, standing on a ridge in the top band (half as high as the picture is wide);
  // below it the rock goes on down to the bottom, so no lake shows under it.
  const Colour haze = caveHaze();
  const Colour stone = colour("stone").towards(haze, 0.62);
  const Colour back = colour("stone_dark").towards(haze, 0.7);
  const double band = w / 2;
  auto ridge = [&](double base, double a1, double a2, double phase) {
    return [=](double x) {
      return base - a1 * std::sin(2 * kPi * x / w + phase) - a2 * std::sin(2 * kPi * 3 * x / w + phase * 2);
    };
  };
  const auto far = ridge(band * 0.55, band * 0.08, band * 0.04, 0.4);
  const auto near = ridge(band * 0.68, band * 0.06, band * 0.03, 2.3);
  // a few columns that reach up towards the vault
  for (int k = 0; k < 2; ++k) {
    const double x = (k + 0.35) * w / 2;
    for (double dx : {-w, 0.0, w}) {
      const double cx = x + dx;
      const double foot = far(x);
      cairo_move_to(m_cr, cx - w * 0.05, foot + 4);
      cairo_curve_to(m_cr, cx - w * 0.02, foot - band * 0.3, cx - w * 0.035, band * 0.15, cx - w * 0.05, -2);
      cairo_line_to(m_cr, cx + w * 0.05, -2);
      cairo_curve_to(m_cr, cx + w * 0.035, band * 0.15, cx + w * 0.02, foot - band * 0.3, cx + w * 0.05,
                     foot + 4);
      cairo_close_path(m_cr);
      // the column fades out upwards into the cave's gloom: the picture's top edge never shows
      cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, band * 0.45);
      cairo_pattern_add_color_stop_rgba(fade, 0.0, back.r, back.g, back.b, 0.0);
      cairo_pattern_add_color_stop_rgba(fade, 1.0, back.r, back.g, back.b, 1.0);
      cairo_set_source(m_cr, fade);
      cairo_fill(m_cr);
      cairo_pattern_destroy(fade);
    }
  }
  auto fillRidge = [&](const std::function<double(double)>& y, const Colour& c, double outline) {
    cairo_move_to(m_cr, -2, h + 2);
    for (int x = -2; x <= int(w) + 2; x += 4) cairo_line_to(m_cr, x, y(x));
    cairo_line_to(m_cr, w + 2, h + 2);
    cairo_close_path(m_cr);
    set(c);
    cairo_fill(m_cr);
    if (outline > 0) {
      cairo_move_to(m_cr, -2, y(-2));
      for (int x = 2; x <= int(w) + 2; x += 4) cairo_line_to(m_cr, x, y(x));
      set(c.shade(-0.15));
      cairo_set_line_width(m_cr, outline);
      cairo_stroke(m_cr);
    }
  };
  fillRidge(far, back, 0);
  // stalagmites on the near ridge, tall and short
  for (int k = 0; k < 7; ++k) {
    const double x = (k + 0.5) * w / 7;
    const double tall = band * (k % 3 == 0 ? 0.42 : k % 3 == 1 ? 0.24 : 0.32);
    const double half = w * (k % 3 == 0 ? 0.04 : 0.028);
    for (double dx : {-w, 0.0, w}) {
      const double foot = near(x) + 6;
      solid(
          [&] {
            cairo_move_to(m_cr, x + dx - half, foot);
            cairo_curve_to(m_cr, x + dx - half * 0.4, foot - tall * 0.5, x + dx - 3, foot - tall * 0.9,
                           x + dx, foot - tall);
            cairo_curve_to(m_cr, x + dx + 3, foot - tall * 0.9, x + dx + half * 0.4, foot - tall * 0.5,
                           x + dx + half, foot);
            cairo_close_path(m_cr);
          },
          stone, 0);
    }
  }
  fillRidge(near, stone, 2);
  clearStripEdges(w, h);
}

void Painter::backdropCaveRocks(double w, double h) {
  // The nearest backdrop layer: boulders along a low bank, with clusters of crystals and
  // caps of glowing fungus on them, hazed less than the columns but still paler than the
  // play layer. They stand in the top band of the picture; the bank goes on down to the
  // bottom, darkening into shadow, so what a pit shows of it reads as depth.
  const Colour haze = caveHaze();
  const Colour boulder = colour("stone").towards(haze, 0.45);
  const Colour line = colour("outline").towards(haze, 0.3);
  const double band = w / 2;
  const double base = band * 0.82;
  Scatter scatter(4242u);
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    const double rx = band * (k % 2 == 0 ? 0.2 : 0.14);
    const double ry = band * (k % 2 == 0 ? 0.14 : 0.1);
    for (double dx : {-w, 0.0, w}) {
      set(boulder.shade(-0.12));
      ellipsePath(m_cr, x + dx, base - ry * 0.55, rx, ry);
      cairo_fill(m_cr);
      set(line);
      cairo_set_line_width(m_cr, 2);
      ellipsePath(m_cr, x + dx, base - ry * 0.55, rx, ry);
      cairo_stroke(m_cr);
      set(boulder.shade(0.1));
      ellipsePath(m_cr, x + dx - rx * 0.25, base - ry * 0.9, rx * 0.5, ry * 0.35);
      cairo_fill(m_cr);
    }
  }
  // crystals and fungus caps on the boulders, glowing softly
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6 + band * 0.05 * (scatter.next() - 0.5);
    const double ry = band * (k % 2 == 0 ? 0.14 : 0.1);
    const double y = base - ry * 1.3;
    for (double dx : {-w, 0.0, w}) {
      if (k % 2 == 0) {
        const Colour c = colour(k % 4 == 0 ? "sky" : "purple").towards(haze, 0.2);
        glow(x + dx, y - band * 0.06, band * 0.12, c, 0.3);
        crystal(x + dx - 8, y + 6, band * 0.1, -4, c.shade(-0.1));
        crystal(x + dx + 6, y + 6, band * 0.15, 3, c);
      } else {
        const Colour cap = colour("accent").towards(haze, 0.15);
        glow(x + dx, y, band * 0.08, cap, 0.3);
        for (int m = 0; m < 2; ++m) {
          const double mx = x + dx + (m == 0 ? -10 : 8);
          const double my = y + (m == 0 ? 4 : 0);
          const double r = m == 0 ? 7 : 10;
          solid([&] { roundRect(mx - 2, my, 4, r + 4, 2); }, colour("cream").towards(haze, 0.3), 1.5);
          solid(
              [&] {
                cairo_arc(m_cr, mx, my + 1, r, kPi, 2 * kPi);
                cairo_close_path(m_cr);
              },
              cap, 2);
        }
      }
    }
  }
  // the bank: rock at the top, then down into a deep shadow a band lower
  const Colour bankTop = boulder.shade(-0.25);
  shadowBank(bankTop, bankTop.towards(colour("outline"), 0.8), base, band, w, h);
  set(line);
  cairo_rectangle(m_cr, 0, base, w, 2);
  cairo_fill(m_cr);
  clearStripEdges(w, h);
}

}  // namespace TavrinContent
