// The cave looks' far view and the rock above it, and the shapes the layers share.
#include "CaveLookPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "CairoPicture.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979;

Colour mix(const Colour& a, const Colour& b, double amount) { return a.towards(b, amount); }

}  // namespace

// Hashes the look's name byte by byte into a start value, then mixes in the layer number. The same
// look and number give the same scatter on every run, while renaming a look reshuffles all its
// shapes. The multiplier of the layer is odd, so within one look two different numbers can't give
// the same seed. Here 1 is the far view's features, 2 the vault's edge and 3 the rock above.
std::uint32_t CaveLookPainter::seed(std::uint32_t layer) const {
  std::uint32_t seed = 2166136261u;
  // The cast keeps the result the same on every platform: plain char may be signed, and a byte
  // above 127 would then be widened with its high bits set and change the whole hash. The
  // multiplication is unsigned and is meant to wrap at 32 bits.
  for (char c : m_look.name) seed = (seed ^ std::uint8_t(c)) * 16777619u;
  return seed ^ (layer * 2654435761u);
}

// ---- shared shapes ----------------------------------------------------------------------------------------

void CaveLookPainter::set(const Colour& c) { setColour(m_cr, c); }

// Takes its line colour from the palette at full strength. Shapes that should sink into the
// distance use the other overload with a line mixed towards the haze.
void CaveLookPainter::outlined(const Path& path, const Colour& fill, double width) {
  fillOutlined(m_cr, path, fill, width, colour("outline"));
}

void CaveLookPainter::outlined(const Path& path, const Colour& fill, double width, const Colour& line) {
  fillOutlined(m_cr, path, fill, width, line);
}

// Draws the shape three times, one picture width apart, so what sticks out past one side comes
// back in at the other and the picture tiles sideways. With w = 1000, a shape 40 wide centred on
// 990 loses its last 10 pixels at the right, and the copy at -10 shows them at the left. The three
// calls must draw the same thing, so take random numbers before calling this, not inside the
// shape: otherwise the halves don't meet at the seam.
void CaveLookPainter::wrapped(double w, const Repeated& shape) {
  for (double dx : {-w, 0.0, w}) shape(dx);
}

// Stands the shard on base and lets its tip lean sideways by lean pixels. The body goes down first
// with its outline, then the lit face and the dark face are laid over it. A line thinner than 2
// marks a distant crystal, whose outline is mixed towards the haze so that it doesn't stand out in
// front of nearer layers.
void CaveLookPainter::crystal(double x, double base, double height, double lean, const Colour& c,
                              double line) {
  const double half = height * 0.22;
  outlined([&] { shardPath(m_cr, x, base, height, lean); }, c, line,
           mix(colour("outline"), m_look.haze, line < 2 ? 0.35 : 0.0));
  // the lit face and the dark one
  shardLitFace(m_cr, x, base, height, lean, 1);
  set(c.shade(-0.25));
  // The dark face runs from just right of the middle of the foot up towards the tip and back down
  // the right side. For x = 0, height 100 and lean 10, half is 22 and the corners lie at 4.4, 9,
  // 22.6 and 22 across and 1, 90, 70 and 1 above base. Change these together with the shard's
  // outline, or the shade spills over its edge.
  cairo_move_to(m_cr, x + half * 0.2, base - 1);
  cairo_line_to(m_cr, x + lean * 0.9, base - height * 0.9);
  cairo_line_to(m_cr, x + half * 0.8 + lean * 0.5, base - height * 0.7);
  cairo_line_to(m_cr, x + half, base - 1);
  cairo_close_path(m_cr);
  cairo_fill(m_cr);
}

// Two mirrored curves from a flat top to a point. The inner control points sit a fixed 2 pixels
// either side of the middle, so the tip stays a thin drip however wide the root is. The top is a
// straight cut, so it should lie a little inside the rock it hangs from; vaultEdge passes a top 2
// pixels above its edge for that.
void CaveLookPainter::stalactite(double x, double top, double length, double half, const Colour& c) {
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, x - half, top);
  cairo_curve_to(m_cr, x - half * 0.5, top + length * 0.5, x - 2, top + length * 0.8, x, top + length);
  cairo_curve_to(m_cr, x + 2, top + length * 0.8, x + half * 0.5, top + length * 0.5, x + half, top);
  cairo_close_path(m_cr);
  set(c);
  cairo_fill(m_cr);
}

// Size is roughly the whole height: for size 100 the cap's line lies 70 above base, the cap is 84
// wide and its crown, by the curve's midpoint, reaches about 92 above base. The stem is painted
// first so that the cap covers its upper end. The foot goes 1 pixel below base to leave no gap
// over the ground.
void CaveLookPainter::mushroom(double x, double base, double size, const Colour& cap, const Colour& stem,
                               double line) {
  const double capY = base - size * 0.7;
  outlined(
      [&] {
        cairo_move_to(m_cr, x - size * 0.1, base + 1);
        cairo_curve_to(m_cr, x - size * 0.06, base - size * 0.3, x - size * 0.1, capY + size * 0.1,
                       x - size * 0.07, capY);
        cairo_line_to(m_cr, x + size * 0.07, capY);
        cairo_curve_to(m_cr, x + size * 0.1, capY + size * 0.1, x + size * 0.06, base - size * 0.3,
                       x + size * 0.1, base + 1);
        cairo_close_path(m_cr);
      },
      stem, line);
  outlined(
      [&] {
        // The two ends lie lower than the cap's line and the lower curve bends up between them, so
        // the underside is hollow and the ellipse of the gills shows in it.
        cairo_move_to(m_cr, x - size * 0.42, capY + size * 0.06);
        cairo_curve_to(m_cr, x - size * 0.42, capY - size * 0.32, x + size * 0.42, capY - size * 0.32,
                       x + size * 0.42, capY + size * 0.06);
        cairo_curve_to(m_cr, x + size * 0.2, capY - size * 0.01, x - size * 0.2, capY - size * 0.01,
                       x - size * 0.42, capY + size * 0.06);
        cairo_close_path(m_cr);
      },
      cap, line);
  // the gills' glow under the cap, and pale spots on it
  set(mix(cap, colour("cream"), 0.5).withAlpha(0.7));
  ellipsePath(m_cr, x, capY + size * 0.025, size * 0.3, size * 0.03);
  cairo_fill(m_cr);
  set(mix(cap, colour("white"), 0.55));
  circlePath(m_cr, x - size * 0.18, capY - size * 0.12, size * 0.045);
  circlePath(m_cr, x + size * 0.08, capY - size * 0.18, size * 0.035);
  circlePath(m_cr, x + size * 0.24, capY - size * 0.06, size * 0.03);
  cairo_fill(m_cr);
}

// A small luminous cap: the glow goes down first, then the stem, then the dome over the stem's
// end. The stem stops at 0.65 of size while the dome's flat underside is at 0.62, so the two
// overlap and no gap opens between them. As in crystal, a line under 2 softens the outline towards
// the haze.
void CaveLookPainter::glowCap(double x, double base, double size, const Colour& c, double line) {
  softGlow(m_cr, x, base - size * 0.7, size * 1.1, c, 0.45);
  set(mix(colour("outline"), m_look.haze, line < 2 ? 0.4 : 0.0));
  cairo_set_line_width(m_cr, std::max(1.5, size * 0.14) + line);
  cairo_move_to(m_cr, x, base + 1);
  cairo_curve_to(m_cr, x - size * 0.1, base - size * 0.3, x + size * 0.1, base - size * 0.5, x,
                 base - size * 0.65);
  cairo_stroke(m_cr);
  set(mix(c, colour("cream"), 0.4));
  cairo_set_line_width(m_cr, std::max(1.5, size * 0.14));
  cairo_move_to(m_cr, x, base + 1);
  cairo_curve_to(m_cr, x - size * 0.1, base - size * 0.3, x + size * 0.1, base - size * 0.5, x,
                 base - size * 0.65);
  cairo_stroke(m_cr);
  outlined(
      [&] {
        // Starts the dome apart from any earlier point, since an arc would otherwise be joined to
        // it by a straight line. With y growing downwards, the angles from pi to 2 pi run over the
        // top, and closing the path draws the flat underside.
        cairo_new_sub_path(m_cr);
        cairo_arc(m_cr, x, base - size * 0.62, size * 0.3, kPi, 2 * kPi);
        cairo_close_path(m_cr);
      },
      c, line, mix(colour("outline"), m_look.haze, line < 2 ? 0.4 : 0.0));
  set(mix(c, colour("white"), 0.6));
  circlePath(m_cr, x - size * 0.1, base - size * 0.75, size * 0.07);
  cairo_fill(m_cr);
}

// The rim is a ring of teeth * 2 arcs, by turns at the full radius and at 0.84 of it; with 10
// teeth each arc covers 18 degrees. Cairo joins the end of one arc to the start of the next with a
// straight line, and those joins are the flanks of the teeth. A darker disc is then laid inside,
// with bars and a hub over it, so the openings are painted, not cut through.
void CaveLookPainter::gear(double x, double y, double r, int teeth, const Colour& c, double line) {
  const Colour edge = mix(colour("outline"), m_look.haze, line < 2 ? 0.35 : 0.0);
  outlined(
      [&] {
        for (int k = 0; k < teeth * 2; ++k) {
          const double a0 = k * kPi / teeth;
          const double a1 = (k + 1) * kPi / teeth;
          const double rr = k % 2 == 0 ? r : r * 0.84;
          if (k == 0) cairo_move_to(m_cr, x + rr * std::cos(a0), y + rr * std::sin(a0));
          cairo_arc(m_cr, x, y, rr, a0, a1);
        }
        cairo_close_path(m_cr);
      },
      c, line, edge);
  // the spokes seen through the rim, and the hub
  set(c.shade(-0.3));
  circlePath(m_cr, x, y, r * 0.66);
  cairo_fill(m_cr);
  set(c);
  // Four bars across the whole wheel, 45 degrees apart, make eight arms. Each reaches 0.7 of the
  // radius, past the dark disc's 0.66, so it runs into the rim without a gap. Save and restore
  // bring back the transform but not the path, so the turned bars gather in one path and are
  // filled together after the loop.
  for (int k = 0; k < 4; ++k) {
    cairo_save(m_cr);
    cairo_translate(m_cr, x, y);
    cairo_rotate(m_cr, k * kPi / 4 + 0.3);
    cairo_rectangle(m_cr, -r * 0.7, -r * 0.08, r * 1.4, r * 0.16);
    cairo_restore(m_cr);
  }
  cairo_fill(m_cr);
  outlined([&] { circlePath(m_cr, x, y, r * 0.2); }, c.shade(0.2), line * 0.7, edge);
}

// Fills everything from the height given by y down to the bottom, sampled every 2 pixels. The
// shape reaches 2 pixels beyond the picture on each side and below, which keeps its soft edges out
// of sight. It isn't wrapped, so to tile sideways y must itself repeat every w pixels.
void CaveLookPainter::ridge(double w, double bottom, const std::function<double(double)>& y, const Colour& c,
                            double line) {
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, -2, bottom + 2);
  for (int x = -2; x <= int(w) + 2; x += 2) cairo_line_to(m_cr, x, y(x));
  cairo_line_to(m_cr, w + 2, bottom + 2);
  cairo_close_path(m_cr);
  set(c);
  cairo_fill(m_cr);
  // The line follows just the upper edge, so the path is built again without the sides and the
  // bottom. That calls y a second time for each x: it must return the same height both times, so
  // it can't draw fresh random numbers. A line of 0 or less leaves the edge bare.
  if (line > 0) {
    cairo_new_path(m_cr);
    for (int x = -2; x <= int(w) + 2; x += 2) cairo_line_to(m_cr, x, y(x));
    set(c.shade(-0.2));
    cairo_set_line_width(m_cr, line);
    cairo_stroke(m_cr);
  }
}

// Picks the painter by the layer's exact name and tells the caller whether there was one. An
// unknown name returns false before anything is drawn, so the picture is left as it was. A new
// layer needs its own branch here.
bool CaveLookPainter::paint(const std::string& layer, double w, double h) {
  if (layer == "sky") {
    sky(w, h);
  } else if (layer == "vault") {
    vault(w, h);
  } else if (layer == "far") {
    far(w, h);
  } else if (layer == "near") {
    near(w, h);
  } else if (layer == "top") {
    top(w, h);
  } else if (layer == "fill") {
    fill(w, h);
  } else if (layer == "wall") {
    wall(w, h);
  } else if (layer == "props") {
    props(w, h);
  } else {
    return false;
  }
  return true;
}

// ---- the far view -----------------------------------------------------------------------------------------

void CaveLookPainter::sky(double w, double h) {
  // The farthest layer, opaque: the vault at the top, the far wall under it from its own top
  // colour down to the light of the far floor, the light the cave is lit by, what the place
  // shows far off, and in front of it all the vault's edge with what hangs from it.
  const CaveLook& l = m_look;
  // The vault's colour is held flat over the first 6% of the height, the same strip that vaultEdge
  // paints later, so the two meet without a step. For h = 500 that is down to row 30; the wall's
  // top colour is reached at 110, the middle one at 260 and the low one at 430, and it stays to
  // the bottom.
  cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(wall, 0.0, l.vault.r, l.vault.g, l.vault.b);
  cairo_pattern_add_color_stop_rgb(wall, 0.06, l.vault.r, l.vault.g, l.vault.b);
  cairo_pattern_add_color_stop_rgb(wall, 0.22, l.wallTop.r, l.wallTop.g, l.wallTop.b);
  cairo_pattern_add_color_stop_rgb(wall, 0.52, l.wallMiddle.r, l.wallMiddle.g, l.wallMiddle.b);
  cairo_pattern_add_color_stop_rgb(wall, 0.86, l.wallLow.r, l.wallLow.g, l.wallLow.b);
  cairo_pattern_add_color_stop_rgb(wall, 1.0, l.wallLow.r, l.wallLow.g, l.wallLow.b);
  cairo_set_source(m_cr, wall);
  cairo_paint(m_cr);
  // The context holds its own reference to a pattern set as its source, so the one from the create
  // call is given up here. Each gradient in these painters needs this pairing, or it leaks once
  // per copy drawn.
  cairo_pattern_destroy(wall);
  wrapped(w, [&](double dx) {
    softGlow(m_cr, l.lightX * w + dx, l.lightY * h, l.lightRadius * h, l.light, 0.5);
  });
  // The features come before the vault's edge on purpose: falls and shafts of light start at row
  // 0, and the edge painted over them makes them come out from behind the rock.
  skyFeatures(w, h);
  vaultEdge(w, h);
}

void CaveLookPainter::skyFeatures(double w, double h) {
  const CaveLook& l = m_look;
  // The features have a scatter of their own, apart from the one of the vault's edge, so adding a
  // shape to a place's view doesn't move its stalactites. Within a place the numbers are taken in
  // order: one more call early on shifts every shape after it.
  Scatter random(seed(1));
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  // There is no default, so a place added to CavePlace without a case here gets the plain wall and
  // its light, with no features; a compiler that checks switches over enums can point it out.
  switch (l.place) {
    case CavePlace::Ember:
      skyEmber(w, h, random);
      break;
    case CavePlace::Falls:
      skyFalls(w, h, random);
      break;
    case CavePlace::Ruins:
      skyRuins(w, h, random);
      break;
    case CavePlace::Crystal:
      skyCrystal(w, h, random);
      break;
    case CavePlace::Lights:
      skyLights(w, h, random);
      break;
    case CavePlace::Mushroom:
      skyMushroom(w, h, random);
      break;
    case CavePlace::Depths:
      skyDepths(w, h, random);
      break;
    case CavePlace::Locks:
      skyLocks(w, h, random);
      break;
    case CavePlace::Wreck:
      skyWreck(w, h, random);
      break;
    case CavePlace::Maw:
      skyMaw(w, h, random);
      break;
  }
}

// lava falling far off down the wall into a glowing pool, and embers rising
void CaveLookPainter::skyEmber(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 3; ++k) {
    // With next() running from 0 to 1, each fall keeps to its own third of the width, between 0.25
    // and 0.65 of it, so two falls can't land on each other. For w = 900 the first lies between 75
    // and 195.
    const double x = (k + 0.25 + 0.4 * random.next()) * w / 3;
    const double from = h * (0.25 + 0.15 * random.next());
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, h * 0.7, h * 0.2, l.farAccent, 0.25);
      // The gradient starts where the fall itself starts and is clear there, so the lava seems to
      // seep out of the wall and not to begin at a hard edge. Towards the foot it turns from the
      // accent into the colour of the light, which the pool below also has.
      cairo_pattern_t* fall = cairo_pattern_create_linear(0, from, 0, h * 0.9);
      cairo_pattern_add_color_stop_rgba(fall, 0.0, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.0);
      cairo_pattern_add_color_stop_rgba(fall, 0.3, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.55);
      cairo_pattern_add_color_stop_rgba(fall, 1.0, l.light.r, l.light.g, l.light.b, 0.7);
      cairo_move_to(m_cr, x + dx - 6, from);
      cairo_curve_to(m_cr, x + dx - 10, h * 0.5, x + dx + 4, h * 0.7, x + dx - 14, h * 0.9);
      cairo_line_to(m_cr, x + dx + 14, h * 0.9);
      cairo_curve_to(m_cr, x + dx + 12, h * 0.7, x + dx + 8, h * 0.5, x + dx + 6, from);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, fall);
      cairo_fill(m_cr);
      cairo_pattern_destroy(fall);
    });
  }
  cairo_pattern_t* pool = cairo_pattern_create_linear(0, h * 0.84, 0, h);
  cairo_pattern_add_color_stop_rgba(pool, 0, l.light.r, l.light.g, l.light.b, 0.0);
  cairo_pattern_add_color_stop_rgba(pool, 1, l.light.r, l.light.g, l.light.b, 0.6);
  // The pool spans the full width with a purely vertical gradient, so it tiles without wrapping.
  // It is painted after the falls and already has some strength at 0.9 of the height, where they
  // are cut off flat, which softens those feet.
  cairo_rectangle(m_cr, 0, h * 0.84, w, h * 0.16);
  cairo_set_source(m_cr, pool);
  cairo_fill(m_cr);
  cairo_pattern_destroy(pool);
  for (int k = 0; k < 30; ++k) {
    // Place, height and size are drawn once per ember, before the copies, so that an ember on the
    // seam is the same on both sides.
    const double x = random.next() * w;
    const double y = h * (0.25 + 0.65 * random.next());
    const double r = 1.5 + 2.0 * random.next();
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, y, r * 4, l.light, 0.35);
      set(mix(l.light, colour("cream"), 0.5));
      circlePath(m_cr, x + dx, y, r);
      cairo_fill(m_cr);
    });
  }
}

// falls pouring from the vault down the far wall, spray and mist at their feet
void CaveLookPainter::skyFalls(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.2 + 0.6 * random.next()) * w / 4;
    const double width = 14 + 26 * random.next();
    wrapped(w, [&](double dx) {
      cairo_pattern_t* fall = cairo_pattern_create_linear(0, 0, 0, h);
      cairo_pattern_add_color_stop_rgba(fall, 0.0, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.5);
      cairo_pattern_add_color_stop_rgba(fall, 0.8, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.35);
      cairo_pattern_add_color_stop_rgba(fall, 1.0, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.1);
      // The water spreads as it drops: with width 20 it is 20 across at the top and 40 at the
      // foot. The top at row 0 is later hidden by the vault's edge.
      cairo_move_to(m_cr, x + dx - width * 0.5, 0);
      cairo_curve_to(m_cr, x + dx - width * 0.6, h * 0.4, x + dx - width * 0.9, h * 0.7, x + dx - width, h);
      cairo_line_to(m_cr, x + dx + width, h);
      cairo_curve_to(m_cr, x + dx + width * 0.9, h * 0.7, x + dx + width * 0.6, h * 0.4, x + dx + width * 0.5,
                     0);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, fall);
      cairo_fill(m_cr);
      cairo_pattern_destroy(fall);
      set(colour("white").withAlpha(0.35));
      cairo_set_line_width(m_cr, 2);
      // Three streaks, left, middle and right; they fan out from 0.3 to 0.5 of the width so that
      // they follow the widening water.
      for (int s = -1; s <= 1; ++s) {
        cairo_move_to(m_cr, x + dx + s * width * 0.3, h * 0.1);
        cairo_line_to(m_cr, x + dx + s * width * 0.5, h * 0.85);
      }
      cairo_stroke(m_cr);
      // Each puff is filled by itself so that overlaps add up: one alone covers 14%, two together
      // about 26%. That makes the mist thickest in the middle, where the puffs crowd.
      for (int m = 0; m < 5; ++m) {
        set(colour("white").withAlpha(0.14));
        ellipsePath(m_cr, x + dx + (m - 2) * width * 0.7, h * (0.86 + 0.03 * (m % 2)), width * 1.2, h * 0.06);
        cairo_fill(m_cr);
      }
    });
  }
}

// a shaft of warm light, and far off a row of tall arches carved into the wall
void CaveLookPainter::skyRuins(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  wrapped(w, [&](double dx) {
    for (int k = 0; k < 2; ++k) {
      const double x = w * (0.3 + 0.35 * k) + dx;
      cairo_pattern_t* shaft = cairo_pattern_create_linear(0, 0, 0, h * 0.9);
      cairo_pattern_add_color_stop_rgba(shaft, 0.0, l.light.r, l.light.g, l.light.b, 0.3);
      cairo_pattern_add_color_stop_rgba(shaft, 1.0, l.light.r, l.light.g, l.light.b, 0.0);
      // The shaft widens and leans to the right: 36 pixels across at the vault, and 110 at its
      // foot, from 20 left of x to 90 right of it. It fades out fully just where it ends, so the
      // cut at the foot doesn't show.
      cairo_move_to(m_cr, x - 18, 0);
      cairo_line_to(m_cr, x + 18, 0);
      cairo_line_to(m_cr, x + 90, h * 0.9);
      cairo_line_to(m_cr, x - 20, h * 0.9);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, shaft);
      cairo_fill(m_cr);
      cairo_pattern_destroy(shaft);
    }
  });
  const Colour recess = mix(l.wallMiddle, l.vault, 0.45);
  const Colour carved = mix(l.wallMiddle, l.wallLow, 0.45);
  // The arches alternate between two heights. Their number must stay even, or two of equal height
  // would meet at the seam when the picture repeats. The other fractions of w here assume eight
  // bays as well.
  for (int k = 0; k < 8; ++k) {
    const double x = (k + 0.5) * w / 8;
    const double width = w / 8 * 0.5;
    const double top = h * (0.42 + 0.04 * (k % 2));
    wrapped(w, [&](double dx) {
      outlined(
          [&] {
            cairo_move_to(m_cr, x + dx - width / 2, h * 0.9);
            cairo_line_to(m_cr, x + dx - width / 2, top + width / 2);
            // The arc's centre lies half a width below top, so the crown just touches top. For w =
            // 1024 a bay is 128, the arch 64 wide and the radius 32.
            cairo_arc(m_cr, x + dx, top + width / 2, width / 2, kPi, 2 * kPi);
            cairo_line_to(m_cr, x + dx + width / 2, h * 0.9);
            cairo_close_path(m_cr);
          },
          recess, 3, carved);
      // the keystone over the arch, and a pillar between this arch and the next
      set(carved);
      cairo_rectangle(m_cr, x + dx - 5, top - 8, 10, 12);
      // The pillar is centred half a bay (w / 16) to the right of the arch, on the border of two
      // bays. The last one falls exactly on x = w, and the wrapped copy puts its other half at the
      // left edge.
      cairo_rectangle(m_cr, x + dx + w / 16 - 8, top - 14, 16, h * 0.9 - top + 14);
      cairo_fill(m_cr);
    });
  }
  set(carved);
  // The floor band starts at 0.88 of the height, a little above the feet of the arches and pillars
  // at 0.9, and so hides where they end. It has to be painted last.
  cairo_rectangle(m_cr, 0, h * 0.88, w, h * 0.12);
  cairo_fill(m_cr);
}

// great crystal spears growing out of the far wall, glowing, and the wind's streaks
void CaveLookPainter::skyCrystal(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 9; ++k) {
    const double x = (k + random.next()) * w / 9;
    const double tall = h * (0.25 + 0.35 * random.next());
    const double lean = (random.next() - 0.5) * 60;
    wrapped(w, [&](double dx) {
      // The glow goes behind the spear at half its height. The spear's foot is set 4 pixels below
      // the picture, so its base line is out of sight and it seems to grow from further down.
      softGlow(m_cr, x + dx, h - tall * 0.5, tall * 0.6, l.light, 0.3);
      crystal(x + dx, h + 4, tall, lean, mix(l.wallMiddle, l.farAccent, 0.3), 0);
    });
  }
  for (int k = 0; k < 16; ++k) {
    const double x = random.next() * w;
    const double y = h * (0.2 + 0.55 * random.next());
    // A streak can be up to 18% of the width long and start anywhere, so many cross the right
    // edge; the copies carry them on at the left.
    const double len = w * (0.08 + 0.1 * random.next());
    wrapped(w, [&](double dx) {
      set(colour("white").withAlpha(0.28));
      cairo_set_line_width(m_cr, 2.0);
      cairo_move_to(m_cr, x + dx, y);
      cairo_curve_to(m_cr, x + dx + len * 0.3, y - h * 0.02, x + dx + len * 0.7, y + h * 0.02, x + dx + len,
                     y);
      cairo_stroke(m_cr);
    });
  }
}

// only the glow of caps far below and motes drifting in the dark
void CaveLookPainter::skyLights(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 70; ++k) {
    const double x = random.next() * w;
    const double y = h * (0.15 + 0.8 * random.next());
    const double r = 1.0 + 1.8 * random.next();
    // Every third mote takes the palette's accent, the others the look's own. Going by k and not
    // by the scatter keeps the share steady and uses up no random number.
    const Colour c = k % 3 == 0 ? mix(colour("accent"), colour("cream"), 0.4) : l.farAccent;
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, y, r * 6, c, 0.35);
      set(mix(c, colour("white"), 0.4));
      circlePath(m_cr, x + dx, y, r);
      cairo_fill(m_cr);
    });
  }
}

// giant mushrooms far off, their gills glowing, and spores drifting
void CaveLookPainter::skyMushroom(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 5; ++k) {
    const double x = (k + 0.2 + 0.6 * random.next()) * w / 5;
    const double size = h * (0.45 + 0.3 * random.next());
    wrapped(w, [&](double dx) {
      // The glow is centred at 0.7 of the size, the height at which mushroom puts its cap, so the
      // light seems to come from the gills. The two have to change together.
      softGlow(m_cr, x + dx, h - size * 0.7, size * 0.5, l.light, 0.3);
      cairo_save(m_cr);
      mushroom(x + dx, h + 4, size, mix(l.wallMiddle, l.wallLow, 0.3), mix(l.wallMiddle, l.wallLow, 0.5), 0);
      cairo_restore(m_cr);
    });
  }
  for (int k = 0; k < 40; ++k) {
    const double x = random.next() * w;
    const double y = h * (0.2 + 0.7 * random.next());
    const double r = 1.5 + random.next();
    wrapped(w, [&](double dx) {
      set(mix(l.light, colour("white"), 0.3).withAlpha(0.6));
      circlePath(m_cr, x + dx, y, r);
      cairo_fill(m_cr);
    });
  }
}

// cracks across the far wall, dust pouring from the vault in the dull light
void CaveLookPainter::skyDepths(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  const Colour crack = mix(l.wallMiddle, l.vault, 0.6);
  for (int k = 0; k < 7; ++k) {
    double x = random.next() * w;
    double y = h * (0.15 + 0.3 * random.next());
    const int steps = 5 + int(random.next() * 4);
    // The crack's corners are worked out once and stored, because every step takes random numbers
    // and the three wrapped copies must be the same crack. With 5 to 8 steps of 4 to 9% of the
    // height, a long one can run past the bottom, where the picture cuts it off.
    std::vector<std::pair<double, double>> points{{x, y}};
    for (int s = 0; s < steps; ++s) {
      x += (random.next() - 0.5) * 50;
      y += h * (0.04 + 0.05 * random.next());
      points.push_back({x, y});
    }
    wrapped(w, [&](double dx) {
      set(crack);
      cairo_set_line_width(m_cr, 3);
      // The first line_to acts as a move_to, since the path has no current point: each stroke
      // empties the path. Drawing that leaves a point open before this loop would tie the crack to
      // it.
      for (std::size_t p = 0; p < points.size(); ++p) {
        cairo_line_to(m_cr, points[p].first + dx, points[p].second);
      }
      cairo_stroke(m_cr);
    });
  }
  for (int k = 0; k < 5; ++k) {
    const double x = (k + random.next()) * w / 5;
    const double width = 10 + 20 * random.next();
    wrapped(w, [&](double dx) {
      cairo_pattern_t* dust = cairo_pattern_create_linear(0, 0, 0, h);
      cairo_pattern_add_color_stop_rgba(dust, 0.0, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.35);
      cairo_pattern_add_color_stop_rgba(dust, 1.0, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.0);
      // The dust leaves the vault as a thin stream and spreads wide: for width 20 it is 12 across
      // at the top and 100 at the bottom, where it has faded to nothing.
      cairo_move_to(m_cr, x + dx - width * 0.3, 0);
      cairo_curve_to(m_cr, x + dx - width, h * 0.4, x + dx - width * 1.5, h * 0.7, x + dx - width * 2.5, h);
      cairo_line_to(m_cr, x + dx + width * 2.5, h);
      cairo_curve_to(m_cr, x + dx + width * 1.5, h * 0.7, x + dx + width, h * 0.4, x + dx + width * 0.3, 0);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, dust);
      cairo_fill(m_cr);
      cairo_pattern_destroy(dust);
    });
  }
  for (int k = 0; k < 60; ++k) {
    const double x = random.next() * w;
    const double y = h * (0.15 + 0.8 * random.next());
    const double r = 1.2 + random.next();
    wrapped(w, [&](double dx) {
      set(l.farAccent.withAlpha(0.5));
      circlePath(m_cr, x + dx, y, r);
      cairo_fill(m_cr);
    });
  }
}

// the great wheels and pipes of old machinery far off in the wall, and a row of lamps
void CaveLookPainter::skyLocks(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  const Colour iron = mix(l.wallMiddle, l.vault, 0.35);
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.5) * w / 4;
    // Large and small wheels take turns, with 14 and 10 teeth. An even number of wheels keeps that
    // order across the seam.
    const double r = h * (k % 2 ? 0.16 : 0.24);
    wrapped(w, [&](double dx) { gear(x + dx, h * 0.62, r, k % 2 ? 10 : 14, iron, 0); });
  }
  set(iron);
  // Two pipes along the full width, which need no wrapping. They are painted after the wheels and
  // so run in front of them.
  for (double y : {0.36, 0.8}) cairo_rectangle(m_cr, 0, h * y, w, h * 0.035);
  cairo_fill(m_cr);
  for (int k = 0; k < 8; ++k) {
    const double x = (k + 0.5) * w / 8;
    wrapped(w, [&](double dx) {
      set(iron);
      // The uprights go from the top of the upper pipe, 0.36, for 0.44 of the height, which ends
      // them at the top of the lower pipe, 0.8. Moving a pipe means changing these two numbers
      // too.
      cairo_rectangle(m_cr, x + dx - 3, h * 0.36, 6, h * 0.44);
      cairo_fill(m_cr);
    });
  }
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, h * 0.3, h * 0.06, l.light, 0.5);
      set(mix(l.light, colour("white"), 0.4));
      circlePath(m_cr, x + dx, h * 0.3, 4);
      cairo_fill(m_cr);
    });
  }
}

// the green light of the lake thrown up the wall in wavering lines, the lake low down
void CaveLookPainter::skyWreck(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 22; ++k) {
    const double x = random.next() * w;
    const double y = h * (0.25 + 0.55 * random.next());
    const double len = 30 + 60 * random.next();
    wrapped(w, [&](double dx) {
      set(mix(l.light, colour("white"), 0.3).withAlpha(0.3));
      cairo_set_line_width(m_cr, 2.5);
      cairo_move_to(m_cr, x + dx, y);
      cairo_curve_to(m_cr, x + dx + len * 0.3, y - 6, x + dx + len * 0.6, y + 6, x + dx + len, y);
      cairo_stroke(m_cr);
    });
  }
  set(mix(l.wallLow, l.far, 0.3));
  // The lake covers the wall from 0.86 of the height down. The glints painted after it start at
  // 0.88, so they stay on the water, under its far shore.
  cairo_rectangle(m_cr, 0, h * 0.86, w, h * 0.14);
  cairo_fill(m_cr);
  for (int k = 0; k < 30; ++k) {
    const double x = random.next() * w;
    const double y = h * (0.88 + 0.1 * random.next());
    const double len = 14 + 20 * random.next();
    wrapped(w, [&](double dx) {
      set(mix(l.light, colour("white"), 0.4).withAlpha(0.45));
      cairo_set_line_width(m_cr, 2);
      cairo_move_to(m_cr, x + dx, y);
      cairo_line_to(m_cr, x + dx + len, y);
      cairo_stroke(m_cr);
    });
  }
}

// the throat's ribs narrowing away round a red glow far down its length
void CaveLookPainter::skyMaw(double w, double h, Scatter& random) {
  const CaveLook& l = m_look;
  // The ribs, the red glow and the glints on the water take their centre from the look's light, so
  // moving the light in the look's data moves the whole throat with it.
  const double cx = l.lightX * w;
  const double cy = l.lightY * h;
  // The ribs are painted from the widest to the narrowest, so the inner ones, which are further
  // away, lie over the outer. Their radii run from 0.81 of the height down to 0.135, and their
  // pens from 34 pixels down to 14. The colour goes from near wallTop to near wallMiddle on the
  // way in.
  for (int k = 6; k >= 1; --k) {
    const double r = h * 0.09 * k;
    const Colour rib = mix(l.wallTop, l.wallMiddle, 1.0 - k / 7.0);
    wrapped(w, [&](double dx) {
      set(rib.shade(-0.25));
      cairo_set_line_width(m_cr, 10 + 4 * k);
      cairo_new_path(m_cr);
      cairo_arc(m_cr, cx + dx, cy, r * 1.5, kPi * 1.05, kPi * 1.95);
      cairo_stroke(m_cr);
      set(mix(rib, l.light, 0.25));
      cairo_set_line_width(m_cr, 3);
      cairo_new_path(m_cr);
      // The bright line keeps close to the rib's outer edge at every size: the rib reaches 5 + 2k
      // beyond its middle and the line lies at 3 + 2k, always 2 pixels further in. For k = 6 that
      // is 17 and 15.
      cairo_arc(m_cr, cx + dx, cy, r * 1.5 + 3 + 2 * k, kPi * 1.1, kPi * 1.9);
      cairo_stroke(m_cr);
    });
  }
  wrapped(w, [&](double dx) { softGlow(m_cr, cx + dx, cy, h * 0.12, l.farAccent, 0.7); });
  // the dark water of the flooded throat, red glints on it
  set(mix(l.wallTop, l.wallMiddle, 0.3));
  // The water is painted over the ribs and the glow, and so hides whatever of them reaches below
  // 0.8 of the height.
  cairo_rectangle(m_cr, 0, h * 0.8, w, h * 0.2);
  cairo_fill(m_cr);
  for (int k = 0; k < 24; ++k) {
    // The glints gather under the glow, at most 30% of the width to either side of it.
    const double x = cx + (random.next() - 0.5) * w * 0.6;
    const double y = h * (0.82 + 0.16 * random.next());
    const double len = 10 + 20 * random.next();
    wrapped(w, [&](double dx) {
      set(l.farAccent.withAlpha(0.5));
      cairo_set_line_width(m_cr, 2);
      cairo_move_to(m_cr, x + dx, y);
      cairo_line_to(m_cr, x + dx + len, y);
      cairo_stroke(m_cr);
    });
  }
}

void CaveLookPainter::vaultEdge(double w, double h) {
  // The vault's edge along the top, in the vault's colour, and what hangs from it.
  const CaveLook& l = m_look;
  Scatter random(seed(2));
  // Must match the flat first stop of the gradient in sky: both use 6% of the height.
  const double edge = h * 0.06;
  set(l.vault);
  cairo_rectangle(m_cr, 0, 0, w, edge);
  cairo_fill(m_cr);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  // The ruins and the mushroom hollow have a vault of their own and leave here, so the look's
  // stalactite numbers have no effect on them. The other places share the loop below.
  switch (l.place) {
    case CavePlace::Ruins:
      return vaultArches(w, h, edge);
    case CavePlace::Mushroom:
      return vaultRoots(w, h, edge, random);
    default:
      break;
  }
  // stalactites, each place its own: chunky, thin and dripping, crystal, jagged or fangs
  const int count = l.stalactites;
  const double shortest = l.stalactiteShortest;
  const double longest = l.stalactiteLongest;
  const double widest = l.stalactiteWidest;
  for (int k = 0; k < count; ++k) {
    // Each one stays in its own slot of the width, so they spread evenly but not in step. With h =
    // 500 and the default shares the lengths run from 30 to 110 pixels; half is the reach to each
    // side, 9 to 18 by default. The four random numbers are taken for every place, whichever shape
    // is drawn. A count of 0 leaves the edge bare.
    const double x = (k + random.next()) * w / count;
    const double len = h * (shortest + (longest - shortest) * random.next());
    const double half = widest * (0.5 + 0.5 * random.next());
    const double tilt = (random.next() - 0.5) * half;
    wrapped(w, [&](double dx) {
      switch (l.place) {
        case CavePlace::Crystal:
          // crystals hanging point down
          cairo_save(m_cr);
          cairo_translate(m_cr, x + dx, edge - 2);
          // Crystal builds its shape upwards from its base, so the y axis is turned over to make
          // it hang. The lean isn't mirrored, and the base goes 2 pixels into the vault so that no
          // gap shows.
          cairo_scale(m_cr, 1, -1);
          crystal(0, 0, len, tilt, mix(l.hanging, l.farAccent, 0.25), 0);
          cairo_restore(m_cr);
          break;
        case CavePlace::Depths:
          // broken rock, jagged: a slab hanging askew
          cairo_new_path(m_cr);
          cairo_move_to(m_cr, x + dx - half, edge - 2);
          cairo_line_to(m_cr, x + dx - half * 0.8 + tilt, edge + len * 0.6);
          cairo_line_to(m_cr, x + dx + tilt * 0.5, edge + len);
          cairo_line_to(m_cr, x + dx + half * 0.7 + tilt, edge + len * 0.5);
          cairo_line_to(m_cr, x + dx + half, edge - 2);
          cairo_close_path(m_cr);
          set(l.hanging);
          cairo_fill(m_cr);
          break;
        case CavePlace::Maw: {
          // fangs: long, curved, a pale edge catching the red light
          cairo_new_path(m_cr);
          cairo_move_to(m_cr, x + dx - half, edge - 2);
          cairo_curve_to(m_cr, x + dx - half * 0.6, edge + len * 0.6, x + dx + tilt, edge + len * 0.9,
                         x + dx + tilt * 1.5, edge + len);
          cairo_curve_to(m_cr, x + dx + half * 0.3, edge + len * 0.6, x + dx + half * 0.6, edge + len * 0.3,
                         x + dx + half, edge - 2);
          cairo_close_path(m_cr);
          set(l.hanging);
          cairo_fill(m_cr);
          set(mix(l.hanging, l.light, 0.3));
          cairo_set_line_width(m_cr, 2.5);
          // The pale edge runs along the fang's right side, set slightly inside it, and stops 2
          // pixels before the tip so that its round end doesn't blunt the point.
          cairo_move_to(m_cr, x + dx + half * 0.85, edge);
          cairo_curve_to(m_cr, x + dx + half * 0.55, edge + len * 0.3, x + dx + half * 0.3, edge + len * 0.6,
                         x + dx + tilt * 1.5, edge + len - 2);
          cairo_stroke(m_cr);
          break;
        }
        default:
          stalactite(x + dx, edge - 2, len, half, l.hanging);
          if (l.place == CavePlace::Ember) {
            // the tip glows with the heat below
            if (k % 2 == 0) softGlow(m_cr, x + dx, edge + len, 8, l.light, 0.45);
          } else if (l.place == CavePlace::Falls || l.place == CavePlace::Wreck) {
            // Under the falls every tip drips; in the wreck's cave the odd ones do, and the even
            // ones go on to the weed below.
            if (l.place == CavePlace::Falls || k % 2 == 1) {
              set(mix(l.farAccent, colour("white"), 0.4).withAlpha(0.6));
              cairo_set_line_width(m_cr, 2);
              // The drop is a short stroke of 8 pixels that hangs free under the tip. The gap goes
              // 4, 10, 16 with k, so neighbouring drops seem caught at different moments of their
              // fall.
              cairo_move_to(m_cr, x + dx, edge + len + 4 + 6 * (k % 3));
              cairo_line_to(m_cr, x + dx, edge + len + 12 + 6 * (k % 3));
              cairo_stroke(m_cr);
            } else {
              // in the wreck's cave every other tip grows weed, not a drop
              set(mix(l.hanging, l.far, 0.5));
              cairo_set_line_width(m_cr, 3);
              cairo_move_to(m_cr, x + dx - half * 0.6, edge);
              cairo_curve_to(m_cr, x + dx - half, edge + len * 0.4, x + dx - half * 0.2, edge + len * 0.5,
                             x + dx - half * 0.7, edge + len * 0.8);
              cairo_stroke(m_cr);
            }
          } else if (l.place == CavePlace::Lights && k % 2 == 0) {
            // a glow-worm's thread hanging from the rock, beads of light along it
            const double drop = len + h * (0.08 + 0.12 * ((k * 7) % 5) / 4.0);
            set(mix(l.farAccent, l.wallTop, 0.5).withAlpha(0.6));
            // The thread's extra length comes from k, as a random number taken here would differ
            // between the wrapped copies. For k = 0, 2, 4, 6, 8 the remainder is 0, 4, 3, 2, 1,
            // which gives 8, 20, 17, 14 and 11% of the height beyond the stalactite's own length.
            cairo_set_line_width(m_cr, 1.2);
            cairo_move_to(m_cr, x + dx + half * 0.6, edge);
            cairo_line_to(m_cr, x + dx + half * 0.6, edge + drop);
            cairo_stroke(m_cr);
            // The beads sit at one third, two thirds and the very end of the thread.
            for (int b = 1; b <= 3; ++b) {
              softGlow(m_cr, x + dx + half * 0.6, edge + drop * b / 3.0, 6, l.farAccent, 0.6);
            }
          } else if (l.place == CavePlace::Locks && k % 5 == 2) {
            // a chain hanging from a ring in the rock
            set(mix(l.hanging, l.farAccent, 0.25));
            cairo_set_line_width(m_cr, 2);
            // The links are 9 pixels apart but 11 tall, so each overlaps the next by 2 and the
            // chain holds together. Narrow and wide ones alternate, like links seen from the side
            // and from the front.
            for (int c = 0; c < 9; ++c) {
              cairo_new_path(m_cr);
              ellipsePath(m_cr, x + dx + half + 6, edge + 6 + c * 9, c % 2 ? 2 : 3.5, 5.5);
              cairo_stroke(m_cr);
            }
          }
          break;
      }
    });
  }
}

// a carved vault: its edge cut in a row of low arches, a keystone over each
void CaveLookPainter::vaultArches(double w, double h, double edge) {
  const CaveLook& l = m_look;
  const int arches = 12;
  const double span = w / arches;
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, 0, 0);
  const double drop = h * 0.035;
  // The arcs are 8 pixels narrower than their bays, which leaves room for the 8 pixel posts drawn
  // on the bays' borders below.
  const double radius = span / 2 - 4;
  for (int k = 0; k < arches; ++k) {
    cairo_line_to(m_cr, k * span, edge + drop + radius * 0.55);
    cairo_save(m_cr);
    cairo_translate(m_cr, k * span + span / 2, edge + drop + radius * 0.55);
    // The scale flattens the arc to 0.55 of its radius. It is undone before the stroke, so the
    // rim's pen keeps an even width; the path itself keeps the flattened points. For w = 1200 the
    // span is 100, the radius 46 and the arc about 25 deep.
    cairo_scale(m_cr, 1.0, 0.55);
    cairo_arc_negative(m_cr, 0, 0, radius, kPi, 0);
    cairo_restore(m_cr);
    cairo_line_to(m_cr, (k + 1) * span, edge + drop + radius * 0.55);
  }
  cairo_line_to(m_cr, w, 0);
  cairo_close_path(m_cr);
  set(l.hanging);
  // The path is kept because the rim is stroked along it next. That stroke also runs along the top
  // of the picture, and the strip in the vault's colour painted afterwards covers it there.
  cairo_fill_preserve(m_cr);
  // the carved rim along the arches catches the light
  set(mix(l.hanging, l.wallLow, 0.35));
  cairo_set_line_width(m_cr, 3);
  cairo_stroke(m_cr);
  set(l.vault);
  cairo_rectangle(m_cr, 0, 0, w, edge);
  cairo_fill(m_cr);
  set(mix(l.vault, l.wallMiddle, 0.35));
  for (int k = 0; k < arches; ++k) {
    cairo_rectangle(m_cr, k * span + span / 2 - 6, edge + drop - 2, 12, 12);
    cairo_rectangle(m_cr, k * span - 4, edge, 8, drop + radius * 0.55);
  }
  cairo_fill(m_cr);
}

// roots coming down out of the earth overhead and curling
void CaveLookPainter::vaultRoots(double w, double h, double edge, Scatter& random) {
  const CaveLook& l = m_look;
  const Colour root = mix(l.hanging, l.wallMiddle, 0.3);
  for (int k = 0; k < 16; ++k) {
    const double x = (k + random.next()) * w / 16;
    // A root reaches 12 to 42% of the height below the edge. The sway, up to 1.5% of the width
    // either way, is used with both signs along the curve, which gives it its bend.
    const double drop = h * (0.12 + 0.3 * random.next());
    const double sway = w * 0.03 * (random.next() - 0.5);
    const double thick = 3 + 6 * random.next();
    wrapped(w, [&](double dx) {
      set(root);
      cairo_set_line_width(m_cr, thick);
      cairo_move_to(m_cr, x + dx, edge - 2);
      cairo_curve_to(m_cr, x + dx + sway * 2, edge + drop * 0.4, x + dx - sway, edge + drop * 0.8,
                     x + dx + sway, edge + drop);
      cairo_stroke(m_cr);
      // A thinner side root, 0.45 as thick, leaves near the middle of the main one and always
      // curls to the right. Its offsets grow with the thickness, so thin roots get small twigs.
      cairo_set_line_width(m_cr, thick * 0.45);
      cairo_move_to(m_cr, x + dx + sway * 0.5, edge + drop * 0.5);
      cairo_curve_to(m_cr, x + dx + sway + thick * 3, edge + drop * 0.6, x + dx + thick * 4,
                     edge + drop * 0.7, x + dx + thick * 3.5, edge + drop * 0.8);
      cairo_stroke(m_cr);
    });
  }
}

void CaveLookPainter::vault(double w, double h) {
  // The rock of the vault above the far view, seen when the camera climbs: the vault's
  // colour, bosses and seams of rock and what the place shows in it (glowing cracks,
  // crystals, roots, glow-worms). Its bottom row is the sky's top row.
  const CaveLook& l = m_look;
  set(l.vault);
  // The whole picture starts in the flat vault colour, and what follows must leave the bottom row
  // untouched, since the sky joins on there. The bosses reach down to 0.83 of the height at most
  // (0.65 for the centre and 0.18 for the radius), and the seams and details stay higher.
  cairo_paint(m_cr);
  Scatter random(seed(3));
  const Colour boss = mix(l.vault, l.wallTop, 0.45);
  for (int k = 0; k < 9; ++k) {
    const double x = w * random.next();
    const double y = h * (0.1 + 0.55 * random.next());
    const double rx = w * (0.04 + 0.05 * random.next());
    const double ry = h * (0.08 + 0.1 * random.next());
    wrapped(w, [&](double dx) {
      set(boss.withAlpha(0.55));
      ellipsePath(m_cr, x + dx, y, rx, ry);
      cairo_fill(m_cr);
    });
  }
  const Colour seam = mix(l.vault, colour("outline"), 0.5);
  cairo_set_line_width(m_cr, 2);
  // Each seam makes a whole number of waves over the width, 2, 3 and 4, so it has the same height
  // at x = 0 and x = w and joins up when repeated. The points are 16 pixels apart, so the line
  // ends exactly at the right edge when w is a multiple of 16.
  for (int k = 0; k < 3; ++k) {
    const double y = h * (0.2 + 0.2 * k);
    set(seam.withAlpha(0.6));
    cairo_move_to(m_cr, 0, y);
    for (int x = 0; x <= int(w); x += 16)
      cairo_line_to(m_cr, x, y + 3 * std::sin(2 * kPi * x / w * (k + 2) + k));
    cairo_stroke(m_cr);
  }
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 6; ++k) {
    const double x = (k + random.next()) * w / 6;
    const double y = h * (0.15 + 0.5 * random.next());
    wrapped(w, [&](double dx) {
      // Places without a case here keep to the bosses and seams. Six slots spread the details over
      // the width, one in each.
      switch (l.place) {
        case CavePlace::Ember:
          softGlow(m_cr, x + dx, y, 16, l.light, 0.35);
          set(l.light);
          cairo_set_line_width(m_cr, 2);
          cairo_move_to(m_cr, x + dx - 14, y - 4);
          cairo_line_to(m_cr, x + dx - 4, y + 3);
          cairo_line_to(m_cr, x + dx + 6, y - 2);
          cairo_line_to(m_cr, x + dx + 15, y + 5);
          cairo_stroke(m_cr);
          break;
        case CavePlace::Crystal:
          softGlow(m_cr, x + dx, y, 14, l.light, 0.4);
          // With its foot at y + 8 and a height of 16 the crystal is centred on the glow behind
          // it.
          crystal(x + dx, y + 8, 16, 2, mix(l.hanging, l.farAccent, 0.35), 0);
          break;
        case CavePlace::Lights:
          softGlow(m_cr, x + dx, y, 8, l.farAccent, 0.6);
          break;
        case CavePlace::Mushroom:
          set(mix(l.hanging, l.wallMiddle, 0.3));
          cairo_set_line_width(m_cr, 4);
          cairo_move_to(m_cr, x + dx - 20, y);
          cairo_curve_to(m_cr, x + dx - 5, y - 10, x + dx + 5, y + 10, x + dx + 22, y + 2);
          cairo_stroke(m_cr);
          break;
        default:
          break;
      }
    });
  }
}

}  // namespace TavrinContent
