// The cave looks' ground: the top edge of the ground, the rock that fills it and a rock
// wall's side.
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "CairoPicture.h"
#include "CaveLookPainter.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979;

Colour mix(const Colour& a, const Colour& b, double amount) { return a.towards(b, amount); }

}  // namespace

// ---- the ground -------------------------------------------------------------------------------------------

void CaveLookPainter::top(double w, double h) {
  // The top edge of the ground, as the caves' first rim: the ground's line lies at 54% of the
  // way down, the rim under it to 86%, outlined, then the fill's rock fading out so the fill
  // shows through. The place sets what the rim is made of and what grows or lies on it.
  const CaveLook& l = m_look;
  const double line = h * 0.54;
  const double rimBottom = h * 0.86;
  const double earthEnd = h - 2;
  fadeDown(m_cr, w, rimBottom - 4, earthEnd, l.fill);
  topDetails(w, h, line, rimBottom);
}

void CaveLookPainter::topDetails(double w, double h, double line, double rimBottom) {
  const CaveLook& l = m_look;
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  // the rim: the look's stones a repeat, how square they are, and how they rise and fall
  const int stones = l.rimStones;
  const double corner = l.rimCorner;
  const double rise = l.rimRise;
  const double step = w / stones;
  for (int i = 0; i < stones; ++i) {
    const double x = i * step;
    const double lift = (i % 3 == 0) ? rise : (i % 3 == 1 ? 0.0 : rise * 0.5);
    if (l.place == CavePlace::Mushroom) {
      // one band of earth the whole way, the moss on it drawn below
      outlined([&] { cairo_rectangle(m_cr, -4, line + 2, w + 8, rimBottom - line - 2); }, l.top, 3);
      break;
    }
    if (l.place == CavePlace::Depths) {
      // broken paving: each slab tipped a little, its corners chipped
      const double tip = (i % 2 ? 1.5 : -1.5);
      outlined(
          [&] {
            cairo_move_to(m_cr, x + 2, line + tip + 1);
            cairo_line_to(m_cr, x + step * 0.45, line - tip * 0.5);
            cairo_line_to(m_cr, x + step * 0.55, line + 1.5);
            cairo_line_to(m_cr, x + step - 2, line - tip);
            cairo_line_to(m_cr, x + step - 1, rimBottom);
            cairo_line_to(m_cr, x + 1, rimBottom);
            cairo_close_path(m_cr);
          },
          l.top, 3);
      set(l.topDark);
      cairo_set_line_width(m_cr, 2);
      cairo_move_to(m_cr, x + step * 0.55, line + 2);
      cairo_line_to(m_cr, x + step * 0.48, line + 8);
      cairo_line_to(m_cr, x + step * 0.6, line + 13);
      cairo_line_to(m_cr, x + step * 0.52, rimBottom - 2);
      cairo_stroke(m_cr);
      continue;
    }
    outlined(
        [&] {
          const double r = std::min(corner, step / 2 - 1);
          const double x0 = x + 1;
          const double y0 = line - lift;
          const double ww = step - 2;
          const double hh = rimBottom - y0;
          cairo_new_sub_path(m_cr);
          cairo_arc(m_cr, x0 + ww - r, y0 + r, r, -kPi / 2, 0);
          cairo_arc(m_cr, x0 + ww - r, y0 + hh - r, r, 0, kPi / 2);
          cairo_arc(m_cr, x0 + r, y0 + hh - r, r, kPi / 2, kPi);
          cairo_arc(m_cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
          cairo_close_path(m_cr);
        },
        l.top, 3);
    // the light catching the stone's top edge
    set(l.top.shade(0.22));
    cairo_rectangle(m_cr, x + 6, line - lift + 4, step * 0.45, 3);
    cairo_fill(m_cr);
  }
  Scatter random(seed(4));
  switch (l.place) {
    case CavePlace::Ember:
      topEmber(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Falls:
      topFalls(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Ruins:
      topRuins(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Crystal:
      topCrystal(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Lights:
      topLights(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Mushroom:
      topMushroom(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Depths:
      topDepths(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Locks:
      topLocks(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Wreck:
      topWreck(w, h, line, rimBottom, stones, step, random);
      break;
    case CavePlace::Maw:
      topMaw(w, h, line, rimBottom, stones, step, random);
      break;
  }
}

// glowing cracks between the basalt lumps and embers along them
void CaveLookPainter::topEmber(double w, double h, double line, double rimBottom, int stones, double step,
                               Scatter& random) {
  const CaveLook& l = m_look;
  for (int i = 0; i <= stones; ++i) {
    const double x = i * step;
    softGlow(m_cr, x, line + 6, 12, l.topAccent, 0.7);
    set(l.topAccent);
    cairo_set_line_width(m_cr, 2.5);
    cairo_move_to(m_cr, x, line + 2);
    cairo_line_to(m_cr, x + 2, line + 9);
    cairo_line_to(m_cr, x - 1, rimBottom - 3);
    cairo_stroke(m_cr);
  }
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    set(mix(l.topAccent, colour("cream"), 0.5));
    circlePath(m_cr, x, line + 13 + (k % 2) * 4, 1.8);
    cairo_fill(m_cr);
  }
}

// moss cushions along the wet rim, a sheen of water, drops hanging under it
void CaveLookPainter::topFalls(double w, double h, double line, double rimBottom, int stones, double step,
                               Scatter& random) {
  const CaveLook& l = m_look;
  for (int i = 0; i <= stones; ++i) {
    const double x = i * step;
    outlined([&] { ellipsePath(m_cr, x, line + 1, step * 0.28, 4); }, l.topAccent, 1.5);
    set(colour("white").withAlpha(0.4));
    cairo_rectangle(m_cr, x + step * 0.3, line + 10, step * 0.3, 2);
    cairo_fill(m_cr);
    set(mix(l.topAccent, colour("white"), 0.5).withAlpha(0.8));
    circlePath(m_cr, x + step * 0.5, rimBottom + 3, 1.8);
    cairo_fill(m_cr);
  }
}

// a carved band along the blocks: a meander cut into the stone, a rune on every other
void CaveLookPainter::topRuins(double w, double h, double line, double rimBottom, int stones, double step,
                               Scatter& random) {
  const CaveLook& l = m_look;
  set(l.topDark);
  cairo_set_line_width(m_cr, 2);
  for (int i = 0; i < stones * 4; ++i) {
    const double x = i * w / (stones * 4.0) + 4;
    const double y = line + 11;
    cairo_move_to(m_cr, x, y + 5);
    cairo_line_to(m_cr, x, y);
    cairo_line_to(m_cr, x + 8, y);
    cairo_line_to(m_cr, x + 8, y + 4);
    cairo_line_to(m_cr, x + 4, y + 4);
  }
  cairo_stroke(m_cr);
  for (int i = 0; i < stones; i += 2) {
    const double x = (i + 0.5) * step;
    softGlow(m_cr, x, line + 6, 8, l.topAccent, 0.5);
    set(l.topAccent);
    cairo_set_line_width(m_cr, 1.8);
    cairo_move_to(m_cr, x - 3, line + 3);
    cairo_line_to(m_cr, x, line + 8);
    cairo_line_to(m_cr, x + 3, line + 3);
    cairo_stroke(m_cr);
  }
}

// frost along the top, small crystals rising over the line
void CaveLookPainter::topCrystal(double w, double h, double line, double rimBottom, int stones, double step,
                                 Scatter& random) {
  const CaveLook& l = m_look;
  set(mix(l.top, colour("white"), 0.55));
  for (int i = 0; i < stones; ++i) {
    ellipsePath(m_cr, (i + 0.5) * step, line + 1, step * 0.35, 2.5);
  }
  cairo_fill(m_cr);
  for (const double cx : {w * 0.18, w * 0.52, w * 0.83}) {
    crystal(cx - 5, line + 3, 12, -3, l.topAccent.shade(-0.1), 2);
    crystal(cx + 4, line + 3, 18, 2, mix(l.topAccent, colour("purple"), 0.5), 2);
  }
}

// small glowing caps in the joints
void CaveLookPainter::topLights(double w, double h, double line, double rimBottom, int stones, double step,
                                Scatter& random) {
  const CaveLook& l = m_look;
  for (int i = 0; i < stones; i += 2) {
    const double x = i * step + step * 0.1;
    wrapped(w, [&](double dx) {
      glowCap(x + dx, line + 2, 12, l.topAccent, 1.5);
      glowCap(x + dx + 7, line + 3, 8, mix(l.topAccent, colour("accent"), 0.4), 1.5);
    });
  }
}

// moss in cushions over the earth, small mushrooms and roots poking out
void CaveLookPainter::topMushroom(double w, double h, double line, double rimBottom, int stones, double step,
                                  Scatter& random) {
  const CaveLook& l = m_look;
  for (int i = 0; i < 8; ++i) {
    const double x = i * w / 8;
    const double rise2 = i % 3 == 0 ? 6 : 3;
    outlined(
        [&] {
          cairo_move_to(m_cr, x - 2, line + 6);
          cairo_curve_to(m_cr, x + w / 40, line - rise2, x + w / 10, line - rise2, x + w / 8 + 2, line + 6);
          cairo_close_path(m_cr);
        },
        l.top.shade(0.1), 2);
  }
  set(l.topDark);
  for (int i = 0; i < 16; ++i) circlePath(m_cr, (i + 0.5) * w / 16, line + 10 + (i % 3) * 3, 2.2);
  cairo_fill(m_cr);
  for (const double mx : {w * 0.2, w * 0.62}) {
    mushroom(mx, line + 3, 14, l.topAccent, colour("cream"), 1.5);
    mushroom(mx + 8, line + 3, 9, l.topAccent, colour("cream"), 1.5);
  }
  set(mix(l.fill, colour("earth"), 0.4));
  cairo_set_line_width(m_cr, 3);
  cairo_move_to(m_cr, w * 0.4, rimBottom);
  cairo_curve_to(m_cr, w * 0.42, line + 6, w * 0.48, line + 6, w * 0.5, rimBottom);
  cairo_stroke(m_cr);
}

// grit and pebbles shaken down over the slabs
void CaveLookPainter::topDepths(double w, double h, double line, double rimBottom, int stones, double step,
                                Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 10; ++k) {
    const double x = (k + 0.3 + 0.4 * random.next()) * w / 10;
    outlined([&] { ellipsePath(m_cr, x, line - 1, 3 + 2 * (k % 2), 2.5); }, l.topAccent, 1.2);
  }
}

// a band of old bronze along the top of the worked stone, riveted
void CaveLookPainter::topLocks(double w, double h, double line, double rimBottom, int stones, double step,
                               Scatter& random) {
  const CaveLook& l = m_look;
  outlined([&] { cairo_rectangle(m_cr, -4, line - 1, w + 8, 6); }, l.topAccent.shade(-0.15), 2);
  set(l.topAccent.shade(0.3));
  cairo_rectangle(m_cr, 0, line, w, 1.5);
  cairo_fill(m_cr);
  for (int i = 0; i < stones * 4; ++i) {
    outlined([&] { circlePath(m_cr, (i + 0.5) * w / (stones * 4.0), line + 2, 1.6); },
             mix(l.topAccent, colour("cream"), 0.4), 0.8);
  }
  // the joints' mortar
  set(l.topDark);
  for (int i = 0; i < stones; ++i)
    cairo_rectangle(m_cr, (i + 0.5) * step - 1, line + 8, 2, rimBottom - line - 10);
  cairo_fill(m_cr);
}

// shingle and sand, a plank washed up on it, a tangle of weed
void CaveLookPainter::topWreck(double w, double h, double line, double rimBottom, int stones, double step,
                               Scatter& random) {
  const CaveLook& l = m_look;
  outlined([&] { cairo_rectangle(m_cr, w * 0.3, line - 3, w * 0.28, 5); }, mix(colour("earth"), l.top, 0.3),
           1.5);
  set(l.topDark);
  cairo_set_line_width(m_cr, 1.2);
  cairo_move_to(m_cr, w * 0.32, line - 1);
  cairo_line_to(m_cr, w * 0.56, line - 1);
  cairo_stroke(m_cr);
  set(l.topAccent);
  cairo_set_line_width(m_cr, 2.5);
  cairo_move_to(m_cr, w * 0.78, line + 1);
  cairo_curve_to(m_cr, w * 0.8, line - 6, w * 0.84, line + 2, w * 0.86, line - 4);
  cairo_stroke(m_cr);
}

// a wet sheen on the slick rock, weed hanging over its edge
void CaveLookPainter::topMaw(double w, double h, double line, double rimBottom, int stones, double step,
                             Scatter& random) {
  const CaveLook& l = m_look;
  for (int i = 0; i < stones; ++i) {
    const double x = i * step;
    set(colour("white").withAlpha(0.22));
    cairo_rectangle(m_cr, x + step * 0.2, line + 9, step * 0.4, 2);
    cairo_fill(m_cr);
    set(l.topAccent);
    cairo_set_line_width(m_cr, 3);
    cairo_move_to(m_cr, x + step * 0.7, line);
    cairo_curve_to(m_cr, x + step * 0.75, line + 6, x + step * 0.65, line + 10, x + step * 0.72, line + 15);
    cairo_stroke(m_cr);
  }
}

void CaveLookPainter::fill(double w, double h) {
  // The ground's fill, tiling both ways: the look's rock laid in wavy layers, its stones with
  // their outline and what the place buries in it, so the ground reads as solid and never as
  // a blank band under the hero.
  const CaveLook& l = m_look;
  set(l.fill);
  cairo_paint(m_cr);
  layeredBands(m_cr, w, h, l.strata, mix(l.strata, l.fill, 0.5));
  fillDetails(w, h);
  Scatter random(seed(5));
  const Colour outline = mix(colour("outline"), l.fillDark, 0.3);
  for (int k = 0; k < 14; ++k) {
    const double cx = random.next() * w;
    const double cy = random.next() * h;
    const bool isStone = k % 3 != 1;
    const double rx = isStone ? w * (0.025 + 0.025 * random.next()) : w * 0.05;
    const double ry = isStone ? h * (0.018 + 0.014 * random.next()) : h * 0.024;
    for (double dx : {-w, 0.0, w}) {
      for (double dy : {-h, 0.0, h}) {
        if (isStone) {
          outlined([&] { ellipsePath(m_cr, cx + dx, cy + dy, rx, ry); }, l.stone, 1.5, outline);
          set(l.stone.shade(0.25));
          ellipsePath(m_cr, cx + dx - rx * 0.25, cy + dy - ry * 0.3, rx * 0.4, ry * 0.35);
          cairo_fill(m_cr);
        } else {
          set(l.fillDark.withAlpha(0.7));
          ellipsePath(m_cr, cx + dx, cy + dy, rx, ry);
          cairo_fill(m_cr);
        }
      }
    }
  }
}

void CaveLookPainter::fillDetails(double w, double h) {
  // What the place buries in its rock, drawn a width and a height to each side so it tiles.
  const CaveLook& l = m_look;
  Scatter random(seed(6));
  const Colour outline = mix(colour("outline"), l.fillDark, 0.3);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  auto everywhere = [&](const std::function<void(double dx, double dy)>& shape) {
    for (double dx : {-w, 0.0, w}) {
      for (double dy : {-h, 0.0, h}) shape(dx, dy);
    }
  };
  switch (l.place) {
    case CavePlace::Ember:
    case CavePlace::Depths:
    case CavePlace::Maw:
      fillEmberDepthsMaw(w, h, outline, everywhere, random);
      break;
    case CavePlace::Falls:
    case CavePlace::Wreck:
      fillFallsWreck(w, h, outline, everywhere, random);
      break;
    case CavePlace::Ruins:
    case CavePlace::Locks:
      fillRuinsLocks(w, h, outline, everywhere, random);
      break;
    case CavePlace::Crystal:
      fillCrystal(w, h, outline, everywhere, random);
      break;
    case CavePlace::Lights:
      fillLights(w, h, outline, everywhere, random);
      break;
    case CavePlace::Mushroom:
      fillMushroom(w, h, outline, everywhere, random);
      break;
  }
}

// veins of embers glowing in the rock, dark cracks through tumbled rock, or the deep's
// red seams: a jagged line wandering down
void CaveLookPainter::fillEmberDepthsMaw(double w, double h, const Colour& outline,
                                         const Everywhere& everywhere, Scatter& random) {
  const CaveLook& l = m_look;
  const int count = l.place == CavePlace::Depths ? 6 : 4;
  for (int k = 0; k < count; ++k) {
    double x = random.next() * w;
    double y = random.next() * h;
    std::vector<std::pair<double, double>> points{{x, y}};
    for (int s = 0; s < 6; ++s) {
      x += (random.next() - 0.5) * w * 0.12;
      y += h * (0.03 + 0.04 * random.next());
      points.push_back({x, y});
    }
    everywhere([&](double dx, double dy) {
      for (int pass = 0; pass < 2; ++pass) {
        const bool glowing = l.place == CavePlace::Ember;
        if (pass == 0 && !glowing) continue;
        set(pass == 0                      ? l.fillAccent.withAlpha(0.2)
            : l.place == CavePlace::Depths ? l.fillDark
                                           : l.fillAccent);
        cairo_set_line_width(m_cr, pass == 0 ? 7 : 2.5);
        cairo_new_path(m_cr);
        for (const auto& p : points) cairo_line_to(m_cr, p.first + dx, p.second + dy);
        cairo_stroke(m_cr);
      }
    });
  }
  if (l.place == CavePlace::Maw) {
    // the bones of what the deep has taken, half buried
    for (int k = 0; k < 3; ++k) {
      const double x = random.next() * w;
      const double y = random.next() * h;
      everywhere([&](double dx, double dy) {
        for (int r = 0; r < 4; ++r) {
          set(outline);
          cairo_set_line_width(m_cr, 5);
          cairo_new_path(m_cr);
          cairo_arc(m_cr, x + dx + r * 9, y + dy, 12, kPi * 1.1, kPi * 1.9);
          cairo_stroke(m_cr);
          set(mix(colour("cream_dark"), l.fill, 0.35));
          cairo_set_line_width(m_cr, 2.5);
          cairo_new_path(m_cr);
          cairo_arc(m_cr, x + dx + r * 9, y + dy, 12, kPi * 1.1, kPi * 1.9);
          cairo_stroke(m_cr);
        }
      });
    }
  }
}

// seeps of water (or silt lines) and rounded pebbles, shells in the lake's silt
void CaveLookPainter::fillFallsWreck(double w, double h, const Colour& outline, const Everywhere& everywhere,
                                     Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 10; ++k) {
    const double x = random.next() * w;
    const double y = random.next() * h;
    everywhere([&](double dx, double dy) {
      if (l.place == CavePlace::Falls) {
        set(l.fillAccent.withAlpha(0.4));
        cairo_set_line_width(m_cr, 2);
        cairo_move_to(m_cr, x + dx, y + dy);
        cairo_curve_to(m_cr, x + dx + 4, y + dy + 10, x + dx - 4, y + dy + 20, x + dx + 2, y + dy + 30);
        cairo_stroke(m_cr);
      } else if (k % 2 == 0) {
        // a shell: a fan with its ribs
        outlined(
            [&] {
              cairo_move_to(m_cr, x + dx, y + dy + 5);
              cairo_arc(m_cr, x + dx, y + dy + 5, 8, kPi * 1.15, kPi * 1.85);
              cairo_close_path(m_cr);
            },
            l.fillAccent, 1.2, outline);
        set(l.fillAccent.shade(-0.25));
        cairo_set_line_width(m_cr, 1);
        for (int r = -1; r <= 1; ++r) {
          cairo_move_to(m_cr, x + dx, y + dy + 5);
          cairo_line_to(m_cr, x + dx + r * 4, y + dy - 1);
        }
        cairo_stroke(m_cr);
      } else {
        // a splinter of plank
        outlined([&] { cairo_rectangle(m_cr, x + dx - 10, y + dy - 2, 20, 5); },
                 mix(colour("earth"), l.fill, 0.3), 1.2, outline);
      }
    });
  }
}

// courses of masonry sunk in the rock; in the locks a bronze pipe runs through it
void CaveLookPainter::fillRuinsLocks(double w, double h, const Colour& outline, const Everywhere& everywhere,
                                     Scatter& random) {
  const CaveLook& l = m_look;
  const double row = h / 8;
  for (int r = 0; r < 2; ++r) {
    const double y = h * (0.22 + 0.5 * r);
    for (int k = 0; k < 4; ++k) {
      const double x = k * w / 4 + (r % 2) * w / 8;
      everywhere([&](double dx, double dy) {
        outlined([&] { cairo_rectangle(m_cr, x + dx + 2, y + dy, w / 4 - 4, row - 3); },
                 mix(l.stone, l.fill, 0.45), 1.5, outline);
      });
    }
  }
  if (l.place == CavePlace::Locks) {
    // old wheels of the machinery, sunk in the masonry
    for (int k = 0; k < 2; ++k) {
      const double x = (k + 0.25 + 0.5 * random.next()) * w / 2;
      const double y = h * (0.5 + 0.45 * k);
      everywhere([&](double dx, double dy) { gear(x + dx, y + dy, w * 0.09, 9, l.fillAccent, 1.5); });
    }
  }
}

// geodes: clusters of crystals in hollows of the rock
void CaveLookPainter::fillCrystal(double w, double h, const Colour& outline, const Everywhere& everywhere,
                                  Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 5; ++k) {
    const double x = random.next() * w;
    const double y = random.next() * h;
    everywhere([&](double dx, double dy) {
      set(l.fillDark);
      ellipsePath(m_cr, x + dx, y + dy - 6, 16, 10);
      cairo_fill(m_cr);
      crystal(x + dx - 6, y + dy + 2, 14, -3, l.fillAccent, 1.5);
      crystal(x + dx + 5, y + dy + 2, 19, 2, mix(l.fillAccent, colour("sky"), 0.4), 1.5);
    });
  }
}

// specks that glow faintly in the dark rock
void CaveLookPainter::fillLights(double w, double h, const Colour& outline, const Everywhere& everywhere,
                                 Scatter& random) {
  const CaveLook& l = m_look;
  for (int k = 0; k < 18; ++k) {
    const double x = random.next() * w;
    const double y = random.next() * h;
    everywhere([&](double dx, double dy) {
      softGlow(m_cr, x + dx, y + dy, 6, l.fillAccent, 0.5);
      set(mix(l.fillAccent, colour("white"), 0.3));
      circlePath(m_cr, x + dx, y + dy, 1.3);
      cairo_fill(m_cr);
    });
  }
}

// roots wandering down through the earth, a fork on each, pale threads between them
void CaveLookPainter::fillMushroom(double w, double h, const Colour& outline, const Everywhere& everywhere,
                                   Scatter& random) {
  const CaveLook& l = m_look;
  const Colour root = mix(l.fillDark, colour("earth"), 0.4);
  for (int k = 0; k < 5; ++k) {
    const double x = (k + 0.5 * random.next()) * w / 5;
    const double y = random.next() * h;
    const double len = h * (0.25 + 0.2 * random.next());
    const double sway = w * 0.06 * (random.next() - 0.5);
    everywhere([&](double dx, double dy) {
      forkedRoot(m_cr, x + dx, y + dy, len, sway, root);
      set(l.fillAccent.withAlpha(0.35));
      cairo_set_line_width(m_cr, 1);
      cairo_move_to(m_cr, x + dx, y + dy + len * 0.2);
      cairo_curve_to(m_cr, x + dx + 20, y + dy + len * 0.1, x + dx + 30, y + dy + len * 0.4, x + dx + 46,
                     y + dy + len * 0.3);
      cairo_stroke(m_cr);
    });
  }
}

void CaveLookPainter::wall(double w, double h) {
  // A rock wall's side, as the first cliff's: layered rock between two outlines, the look's
  // rock over its shade, cracks at fixed steps and what grows or glows on it.
  const CaveLook& l = m_look;
  set(l.top);
  cairo_rectangle(m_cr, 0, h * 0.1, w, h * 0.8);
  cairo_fill(m_cr);
  set(l.topDark);
  cairo_rectangle(m_cr, 0, h * 0.55, w, h * 0.35);
  cairo_fill(m_cr);
  set(l.top.shade(0.2));
  cairo_rectangle(m_cr, 0, h * 0.1 + 5, w, 3);
  cairo_fill(m_cr);
  set(colour("outline"));
  cairo_rectangle(m_cr, 0, h * 0.1, w, 3);
  cairo_rectangle(m_cr, 0, h * 0.9 - 3, w, 3);
  cairo_fill(m_cr);
  const bool square = l.place == CavePlace::Ruins || l.place == CavePlace::Locks;
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.3) * w / 4;
    set(colour("outline"));
    cairo_set_line_width(m_cr, 2);
    cairo_move_to(m_cr, x, h * 0.1);
    if (square) {
      cairo_line_to(m_cr, x, h * 0.9);
    } else {
      cairo_line_to(m_cr, x + 6, h * 0.35);
      cairo_line_to(m_cr, x - 2, h * 0.6);
    }
    cairo_stroke(m_cr);
    // what grows or glows on the rock, drawn a width to each side too: the last one crosses the edge
    for (double dx : {-w, 0.0, w}) {
      const double mid = x + w / 8 + dx;
      switch (l.place) {
        case CavePlace::Ember:
        case CavePlace::Maw:
          softGlow(m_cr, mid, h * 0.5, 10, l.place == CavePlace::Ember ? l.topAccent : l.fillAccent, 0.6);
          break;
        case CavePlace::Falls:
        case CavePlace::Mushroom:
        case CavePlace::Wreck:
          set(l.topAccent);
          ellipsePath(m_cr, mid, h * 0.14, w / 14, 3.5);
          cairo_fill(m_cr);
          break;
        case CavePlace::Crystal:
          crystal(mid, h * 0.5, 12, 2, l.topAccent, 1.5);
          break;
        case CavePlace::Lights:
          softGlow(m_cr, mid, h * 0.45, 7, l.topAccent, 0.6);
          break;
        case CavePlace::Locks:
          outlined([&] { circlePath(m_cr, mid, h * 0.3, 2); }, l.topAccent, 1);
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace TavrinContent
