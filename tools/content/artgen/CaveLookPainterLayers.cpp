// The cave looks' far and near backdrop layers. Both stand in the top band of their picture
// (half as high as the picture is wide) and go on down to its bottom, so no far view shows
// under them: the far layer's rock (or water) carries on, the near layer's bank darkens into
// shadow, so what a pit shows of it reads as depth.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CairoPicture.h"
#include "CaveLookPainter.h"
#include "Painter.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979;

Colour mix(const Colour& a, const Colour& b, double amount) { return a.towards(b, amount); }

/// A ridge line of two sines whose periods divide the width w, so the strip tiles.
std::function<double(double)> wave(double w, double base, double a1, double a2, double phase) {
  // Captured by value because the returned function outlives this call. Cairo's y grows downwards,
  // so subtracting the sines raises the crest: the line stays between base - a1 - a2 and base + a1
  // + a2. The first sine runs once over w and the second three times, so x = 0 and x = w give the
  // same height.
  return [=](double x) {
    return base - a1 * std::sin(2 * kPi * x / w + phase) - a2 * std::sin(2 * kPi * 3 * x / w + phase * 2);
  };
}

/// A saw of count jagged peaks along the width w, height above base, each a size of its own.
std::function<double(double)> saw(double w, double base, int count, double height, double phase) {
  // Each tooth is found from x alone, with no stored points, so callers can ask for the height at
  // any x, including a little outside the strip. The copies in the closure keep it valid after
  // this call returns.
  return [=](double x) {
    // t is how far x lies through its tooth, from 0 to 1. The added 10 keeps the value positive
    // for x slightly left of 0, where fmod would otherwise return a negative remainder. With count
    // 4 and phase 0.1, x = 0 gives 10.1 and so t = 0.1.
    const double t = std::fmod(x / w * count + phase + 10.0, 1.0);
    // Folds t into a triangle: 0 at both ends of the tooth and 1 in the middle. A t of 0.1 gives
    // 0.2.
    const double tooth = 1.0 - std::abs(2.0 * t - 1.0);
    // The tooth's whole number, constant from one valley to the next. The size taken from it
    // therefore changes only where the tooth is 0, and neighbouring peaks of different size meet
    // without a step.
    const double k = std::floor(x / w * count + phase + 10.0);
    // Between 0.6 and 1.0, so the lowest peak still reaches 60% of height. It depends on k alone
    // and takes nothing from a random stream, so the same arguments give the same ridge.
    const double size = 0.6 + 0.4 * std::abs(std::sin(k * 2.3));
    // The power above 1 hollows the flanks and sharpens the tip: halfway up the triangle, 0.5
    // becomes about 0.41. Valleys sit at base and tips at base - height * size.
    return base - height * size * std::pow(tooth, 1.3);
  };
}

}  // namespace

// ---- the far layer ----------------------------------------------------------------------------------------

void CaveLookPainter::far(double w, double h) {
  // Sets up what the places share (band, random stream, line style), hands over to one place's
  // method and then finishes the edges. The place methods paint from back to front, so the order
  // of their calls decides what hides what.
  const CaveLook& l = m_look;
  const double band = w / 2;
  // The place's method takes its numbers from this one stream in order. An extra next() in the
  // middle of a method shifts what that method draws after it.
  Scatter random(seed(7));
  // Set once for the strokes below; none of the far methods sets a cap or a join of its own, so
  // they rely on this.
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  // There is no default: a place added to CavePlace without a case here would get no far drawing,
  // yet its picture would still go through the edge step below.
  switch (l.place) {
    case CavePlace::Ember:
      farEmber(w, h, band, random);
      break;
    case CavePlace::Falls:
      farFalls(w, h, band, random);
      break;
    case CavePlace::Ruins:
      farRuins(w, h, band, random);
      break;
    case CavePlace::Crystal:
      farCrystal(w, h, band, random);
      break;
    case CavePlace::Lights:
      farLights(w, h, band, random);
      break;
    case CavePlace::Mushroom:
      farMushroom(w, h, band, random);
      break;
    case CavePlace::Depths:
      farDepths(w, h, band, random);
      break;
    case CavePlace::Locks:
      farLocks(w, h, band, random);
      break;
    case CavePlace::Wreck:
      farWreck(w, h, band, random);
      break;
    case CavePlace::Maw:
      farMaw(w, h, band, random);
      break;
  }
  // Has to come after the place's drawing, since it works on the picture as it then stands.
  Painter::clearStripEdges(m_cr, w, h);
}

// basalt crags, lava running down their gullies and glowing along their crests
void CaveLookPainter::farEmber(double w, double h, double band, Scatter& random) {
  // The front crest is kept as a function so that the lava, its glow and the lit edge can all ask
  // it for the height of the rock. The rock must be laid before them, or it would cover them.
  const CaveLook& l = m_look;
  // The back tips lie between 0.3 and 0.42 of the band (0.6 less 0.3 times a size of 0.6 to 1),
  // the front ones between about 0.36 and 0.53, so the back row shows above the front.
  ridge(w, h, saw(w, band * 0.6, 5, band * 0.3, 0.3), l.farBack);
  const auto crags = saw(w, band * 0.78, 4, band * 0.42, 0.1);
  ridge(w, h, crags, l.far, 2);
  for (int k = 0; k < 4; ++k) {
    // Gives 0.25, 0.5, 0.75 and 1.0 of the width. The crest's valleys lie at 0.225, 0.475, 0.725
    // and 0.975, so each stream starts just beside a valley, where the rock is still low. Changing
    // the saw's count or phase means moving these too.
    const double x = (k + 0.5) * w / 4 + w / 8;
    wrapped(w, [&](double dx) {
      // The glow goes down first so the stream lies on top of it. The height is asked at x without
      // dx, which keeps the repeated copies identical.
      softGlow(m_cr, x + dx, crags(x) + band * 0.15, band * 0.16, l.farAccent, 0.25);
      set(mix(l.farAccent, l.far, 0.2));
      cairo_set_line_width(m_cr, 4);
      cairo_move_to(m_cr, x + dx, crags(x) - 2);
      // The stream ends at h and not at the band, because the rock carries on to the bottom of the
      // picture.
      cairo_curve_to(m_cr, x + dx + 6, crags(x) + band * 0.1, x + dx - 8, crags(x) + band * 0.2, x + dx + 4,
                     h);
      cairo_stroke(m_cr);
    });
  }
  set(mix(l.farAccent, l.far, 0.4).withAlpha(0.6));
  cairo_set_line_width(m_cr, 2.5);
  // The first cairo_line_to below acts as a move only when there is no current point, so the path
  // has to start empty.
  cairo_new_path(m_cr);
  // Follows the crest in steps of 2, from just left of the strip to just right of it, so the
  // line's round ends fall outside the picture. The 2 added to y sets it slightly inside the rock.
  for (int x = -2; x <= int(w) + 2; x += 2) cairo_line_to(m_cr, x, crags(x) + 2);
  cairo_stroke(m_cr);
}

// ledges of rock one above the other, falls pouring off their lips into the mist
void CaveLookPainter::farFalls(double w, double h, double band, Scatter& random) {
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.5, band * 0.08, band * 0.03, 0.6), l.farBack);
  // Each pair is where a ledge starts, as a share of the width, and its height, as a share of the
  // band. The starts must rise and the first must be 0.0, because the lookup below keeps the last
  // start it has passed.
  const double ledges[][2] = {{0.0, 0.42}, {0.3, 0.62}, {0.55, 0.36}, {0.8, 0.55}};
  auto ledge = [&](double x) {
    // Brings x slightly outside the strip back into 0 to 1, so just left of 0 the height is that
    // of the last ledge, the one at the right edge.
    const double t = std::fmod(x / w + 1.0, 1.0);
    double y = ledges[3][1];
    for (const auto& l2 : ledges) {
      // Later matches overwrite earlier ones. A t of 0.6 passes 0.0, 0.3 and 0.55 and ends with
      // 0.36.
      if (t >= l2[0]) y = l2[1];
    }
    return band * y;
  };
  ridge(w, h, ledge, l.far, 2);
  for (const auto& l2 : ledges) {
    const double lip = l2[0] * w;
    const double from = band * l2[1];
    // Drawn outside the wrapped shape so that the copies of one fall share a width. A next() of
    // 0.5 gives 14.
    const double width = 10 + 8 * random.next();
    wrapped(w, [&](double dx) {
      // The gradient runs straight down, so its x values do not matter and dx is not needed in it.
      // It fades from 0.85 opaque at the lip to 0.2 at the foot, a little below the band.
      cairo_pattern_t* fall = cairo_pattern_create_linear(0, from, 0, band * 1.1);
      cairo_pattern_add_color_stop_rgba(fall, 0, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.85);
      cairo_pattern_add_color_stop_rgba(fall, 1, l.farAccent.r, l.farAccent.g, l.farAccent.b, 0.2);
      cairo_move_to(m_cr, lip + dx - 2, from);
      cairo_curve_to(m_cr, lip + dx + width, from, lip + dx + width * 1.4, from + band * 0.1,
                     lip + dx + width * 1.3, band * 1.1);
      cairo_line_to(m_cr, lip + dx - width * 0.2, band * 1.1);
      // Returns up the left side to the starting point, so the outline closes into a sheet that is
      // narrow at the lip and wider at the foot.
      cairo_curve_to(m_cr, lip + dx, from + band * 0.2, lip + dx - 4, from + 8, lip + dx - 2, from);
      cairo_close_path(m_cr);
      cairo_set_source(m_cr, fall);
      cairo_fill(m_cr);
      // Cairo holds its own reference to the source, so this gives up ours without harming the
      // context. Each copy creates a pattern and must release it.
      cairo_pattern_destroy(fall);
      for (int m = 0; m < 3; ++m) {
        set(colour("white").withAlpha(0.3));
        // Three overlapping puffs, at 0.5, 1.1 and 1.7 fall widths and each a little lower. They
        // are filled one by one so that the thin white builds up where they overlap; as a single
        // path it would stay even.
        ellipsePath(m_cr, lip + dx + width * (0.5 + m * 0.6), band * (0.98 + 0.03 * m), width * 1.4,
                    band * 0.04);
        cairo_fill(m_cr);
      }
    });
  }
}

// an arcade carved out of the rock far off, some of its arches fallen
void CaveLookPainter::farRuins(double w, double h, double band, Scatter& random) {
  // The arches and pillars go over the back ridge, and the plinth goes over their feet. Most
  // measures are shares of span, so changing the number of pillars scales the arcade as a whole.
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.6, band * 0.06, band * 0.03, 0.2), l.farBack);
  const double plinth = band * 0.8;
  const double top = band * 0.3;
  const int pillars = 5;
  // A fifth of the width, which is 0.4 of the band, since the band is half the width.
  const double span = w / pillars;
  const Colour shade = l.far.shade(-0.15);
  for (int k = 0; k < pillars; ++k) {
    const double x = k * span + span * 0.1;
    // With five pillars this is true for k = 2 alone, which leaves one gap in the arcade.
    const bool fallen = k % 3 == 2;
    // The last arch needs the repeat: it runs from 4.1 to 5.1 spans, so its end crosses the right
    // edge and has to come in again at the left.
    wrapped(w, [&](double dx) {
      // the arch from this pillar to the next, or its broken stub
      set(l.far);
      cairo_new_path(m_cr);
      if (!fallen) {
        cairo_move_to(m_cr, x + dx, top + span * 0.15);
        cairo_line_to(m_cr, x + dx + span, top + span * 0.15);
        cairo_line_to(m_cr, x + dx + span, top + span * 0.5);
        // Goes from angle 0 backwards to pi, which is over the top because y grows downwards. The
        // opening ends at 0.12 of a span, exactly the pillar's inner side, and its crown at 0.18
        // leaves 0.03 of stone under the arcade's top at 0.15.
        cairo_arc_negative(m_cr, x + dx + span * 0.5 + span * 0.06, top + span * 0.62, span * 0.44, 0, kPi);
        cairo_close_path(m_cr);
      } else {
        cairo_move_to(m_cr, x + dx, top + span * 0.15);
        cairo_line_to(m_cr, x + dx + span * 0.3, top + span * 0.15);
        cairo_line_to(m_cr, x + dx + span * 0.22, top + span * 0.4);
        cairo_line_to(m_cr, x + dx + span * 0.12, top + span * 0.6);
        cairo_close_path(m_cr);
      }
      cairo_fill(m_cr);
      // the pillar, fluted, its capital and its base
      set(l.far);
      cairo_rectangle(m_cr, x + dx, top + span * 0.1, span * 0.12, plinth - top - span * 0.1);
      cairo_fill(m_cr);
      set(shade);
      // Shades the right third of the shaft, then adds the capital and the base, each reaching
      // 0.03 of a span past the pillar on both sides.
      cairo_rectangle(m_cr, x + dx + span * 0.08, top + span * 0.2, span * 0.04, plinth - top - span * 0.2);
      cairo_rectangle(m_cr, x + dx - span * 0.03, top + span * 0.1, span * 0.18, span * 0.06);
      cairo_rectangle(m_cr, x + dx - span * 0.03, plinth - span * 0.06, span * 0.18, span * 0.06);
      cairo_fill(m_cr);
    });
  }
  // A ridge of constant height gives a flat floor. Drawn after the pillars, it meets their bases
  // at the plinth line.
  ridge(
      w, h, [&](double) { return plinth; }, mix(l.far, l.farBack, 0.3), 2);
  set(shade);
  for (int k = 0; k < 8; ++k) cairo_rectangle(m_cr, k * w / 8, plinth + band * 0.06, 2, band * 0.06);
  cairo_rectangle(m_cr, 0, plinth + band * 0.06, w, 2);
  cairo_fill(m_cr);
}

// a gallery of great crystals: paler ones behind, towering ones in front
void CaveLookPainter::farCrystal(double w, double h, double band, Scatter& random) {
  // Works from back to front: pale crystals, then glows and tall crystals, then the ground that
  // buries their feet.
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.7, band * 0.04, band * 0.02, 0.9), l.farBack);
  for (int k = 0; k < 7; ++k) {
    const double x = (k + 0.5) * w / 7;
    const double tall = band * (0.25 + 0.2 * random.next());
    const double lean = (random.next() - 0.5) * 30;
    wrapped(w, [&](double dx) { crystal(x + dx, band * 0.72, tall, lean, l.farBack.shade(0.1), 0); });
  }
  // Kept as a function because the tall crystals are placed by it before it is drawn.
  const auto ground = wave(w, band * 0.82, band * 0.03, band * 0.015, 2.0);
  for (int k = 0; k < 4; ++k) {
    // Each crystal has its own quarter of the strip and moves only within it, so the four stay
    // spread out.
    const double x = (k + 0.3 + 0.3 * random.next()) * w / 4;
    const double tall = band * (0.5 + 0.3 * random.next());
    const double lean = (random.next() - 0.5) * 50;
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, ground(x) - tall * 0.4, tall * 0.5, l.light, 0.3);
      // The foot is set 6 below the ground line, so the ridge drawn last covers it and no gap
      // shows on the slope.
      crystal(x + dx, ground(x) + 6, tall, lean, l.far, 2);
      // A companion a little to the right, 45% as tall. It takes half of its neighbour's lean plus
      // 12: a lean of 20 gives 22.
      crystal(x + dx + tall * 0.18, ground(x) + 6, tall * 0.45, lean * 0.5 + 12, l.far.shade(-0.08), 2);
    });
  }
  ridge(w, h, ground, l.far.shade(-0.1), 2);
}

// low dark mounds, caps glowing faintly on them
void CaveLookPainter::farLights(double w, double h, double band, Scatter& random) {
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.6, band * 0.08, band * 0.04, 0.5), l.farBack);
  const auto front = wave(w, band * 0.76, band * 0.06, band * 0.03, 1.9);
  // Drawn before the caps, since these stand on the mound and nothing is laid over them
  // afterwards.
  ridge(w, h, front, l.far);
  for (int k = 0; k < 16; ++k) {
    const double x = random.next() * w;
    const double size = band * (0.03 + 0.03 * random.next());
    // The height comes from x without dx, so copies at the two edges match; the 3 added sets the
    // foot slightly into the mound.
    wrapped(w, [&](double dx) { glowCap(x + dx, front(x) + 3, size, l.farAccent, 0); });
  }
}

// giant mushrooms standing far off over the hollows, their gills glowing
void CaveLookPainter::farMushroom(double w, double h, double band, Scatter& random) {
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.66, band * 0.06, band * 0.03, 0.4), l.farBack);
  const auto ground = wave(w, band * 0.82, band * 0.04, band * 0.02, 1.3);
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.3 + 0.4 * random.next()) * w / 4;
    // A next() of 0.5 gives 0.725 of the band. Place and size are taken before the wrapped shape,
    // so the copies of one mushroom agree.
    const double size = band * (0.55 + 0.35 * random.next());
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, ground(x) - size * 0.66, size * 0.4, l.light, 0.35);
      // Set 4 into the ground, which is drawn over the foot at the end.
      mushroom(x + dx, ground(x) + 4, size, mix(l.far, l.farAccent, 0.35), mix(l.far, colour("cream"), 0.25),
               2);
    });
  }
  ridge(w, h, ground, l.far.shade(-0.1), 2);
}

// slabs fallen from the vault, leaning on each other over a slope of rubble
void CaveLookPainter::farDepths(double w, double h, double band, Scatter& random) {
  const CaveLook& l = m_look;
  ridge(w, h, saw(w, band * 0.62, 6, band * 0.18, 0.2), l.farBack);
  // The rubble's valleys lie at 0.84 of the band, the same height the slabs turn about, so their
  // feet end up behind it.
  const auto rubble = saw(w, band * 0.84, 11, band * 0.07, 0.6);
  for (int k = 0; k < 5; ++k) {
    const double x = (k + 0.5) * w / 5;
    const double tall = band * (0.35 + 0.25 * random.next());
    const double wide = band * (0.1 + 0.06 * random.next());
    // The sign alternates, so even slabs tip to the left and odd ones to the right. Slab 1 and
    // slab 2 therefore lean towards each other.
    const double angle = (k % 2 ? 1 : -1) * (0.25 + 0.35 * random.next());
    wrapped(w, [&](double dx) {
      // Moves the origin to the slab's foot, so the slab, its shaded side and its crack are drawn
      // upright and turn together. The restore at the end is needed, or the next copy would be
      // shifted and turned on top of this one.
      cairo_save(m_cr);
      cairo_translate(m_cr, x + dx, band * 0.84);
      cairo_rotate(m_cr, angle);
      // Reaches 10 past the turning point so the tilted lower corners stay buried in the rubble.
      outlined([&] { cairo_rectangle(m_cr, -wide / 2, -tall, wide, tall + 10); }, l.far, 2,
               mix(colour("outline"), l.haze, 0.45));
      set(l.far.shade(-0.15));
      cairo_rectangle(m_cr, wide * 0.15, -tall, wide * 0.35, tall + 10);
      cairo_fill(m_cr);
      set(l.far.shade(-0.3));
      cairo_set_line_width(m_cr, 2);
      cairo_move_to(m_cr, -wide * 0.4, -tall * 0.6);
      cairo_line_to(m_cr, -wide * 0.05, -tall * 0.5);
      cairo_line_to(m_cr, wide * 0.1, -tall * 0.35);
      cairo_stroke(m_cr);
      cairo_restore(m_cr);
    });
  }
  ridge(w, h, rubble, mix(l.far, l.farBack, 0.25), 2);
}

// worked stone far off: a great wall of blocks, wheels half sunk in it and pipes along it
void CaveLookPainter::farLocks(double w, double h, double band, Scatter& random) {
  // The wheels come before the wall, so the wall hides their lower part. The courses, the pipe and
  // the light then go on the wall's face.
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.5, band * 0.05, band * 0.02, 0.3), l.farBack);
  const double wallTop = band * 0.55;
  for (int k = 0; k < 2; ++k) {
    const double x = (k + 0.3) * w / 2;
    wrapped(w, [&](double dx) { gear(x + dx, wallTop, band * 0.22, 12, mix(l.far, l.farAccent, 0.3), 2); });
  }
  ridge(
      w, h, [&](double) { return wallTop; }, l.far, 2);
  set(l.far.shade(-0.15));
  // Gathers the lines of three courses in one path for a single fill. Each row's upright joints
  // reach up from its line by one course, 0.1 of the band, and the middle row is moved by w / 16,
  // half a block, to break the joints.
  for (int r = 0; r < 3; ++r) {
    const double y = wallTop + band * 0.1 * (r + 1);
    cairo_rectangle(m_cr, 0, y, w, 2);
    for (int k = 0; k < 8; ++k)
      cairo_rectangle(m_cr, k * w / 8 + (r % 2) * w / 16, y - band * 0.1, 2, band * 0.1);
  }
  cairo_fill(m_cr);
  // a pipe along the wall, its flanges, and a sluice in the middle
  outlined([&] { cairo_rectangle(m_cr, -4, wallTop + band * 0.14, w + 8, band * 0.05); },
           mix(l.far, l.farAccent, 0.4), 2, mix(colour("outline"), l.haze, 0.4));
  for (int k = 0; k < 6; ++k) {
    // Eight wide and 0.015 of the band higher and lower than the pipe: it runs from 0.125 to 0.205
    // below the wall's top, the pipe from 0.14 to 0.19.
    outlined([&] { cairo_rectangle(m_cr, (k + 0.5) * w / 6 - 4, wallTop + band * 0.125, 8, band * 0.08); },
             mix(l.far, l.farAccent, 0.5), 1.5, mix(colour("outline"), l.haze, 0.4));
  }
  wrapped(w, [&](double dx) {
    // The light sits at 80% of the width, 0.3 of the band below the wall's top, which is on the
    // third course line.
    softGlow(m_cr, w * 0.8 + dx, wallTop + band * 0.3, band * 0.08, l.light, 0.5);
    set(mix(l.light, colour("white"), 0.4));
    circlePath(m_cr, w * 0.8 + dx, wallTop + band * 0.3, 4);
    cairo_fill(m_cr);
  });
}

// the far shore, the wreck of a ship lying over on it, and the lake in front
void CaveLookPainter::farWreck(double w, double h, double band, Scatter& random) {
  // The ship is drawn whole in its own turned coordinates and the lake is laid over it afterwards,
  // which cuts it off at the waterline.
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.56, band * 0.06, band * 0.03, 0.8), l.farBack);
  const double water = band * 0.74;
  wrapped(w, [&](double dx) {
    const double x = w * 0.45 + dx;
    cairo_save(m_cr);
    cairo_translate(m_cr, x, water);
    // The origin is on the waterline. The negative angle, about 7 degrees, lifts the right end and
    // sinks the left, by 0.036 of the width at the hull's ends.
    cairo_rotate(m_cr, -0.12);
    const Colour hull = l.far;
    outlined(
        [&] {
          cairo_move_to(m_cr, -w * 0.3, -band * 0.16);
          cairo_curve_to(m_cr, -w * 0.22, band * 0.04, w * 0.2, band * 0.04, w * 0.3, -band * 0.2);
          // From here the outline goes back along the deck in uneven steps, which makes the broken
          // upper edge.
          cairo_line_to(m_cr, w * 0.18, -band * 0.14);
          cairo_line_to(m_cr, w * 0.1, -band * 0.2);
          cairo_line_to(m_cr, -w * 0.05, -band * 0.12);
          cairo_line_to(m_cr, -w * 0.18, -band * 0.15);
          cairo_close_path(m_cr);
        },
        hull, 2, mix(colour("outline"), l.haze, 0.4));
    set(hull.shade(-0.2));
    cairo_set_line_width(m_cr, 2);
    for (int p = 1; p <= 3; ++p) {
      // Three plank lines, each lower than the one before by about 0.04 of the band, with the ends
      // drawn in by 4 each time so that they follow the narrowing hull.
      cairo_move_to(m_cr, -w * 0.28 + p * 4, -band * 0.16 + p * band * 0.035);
      cairo_curve_to(m_cr, -w * 0.1, -band * 0.1 + p * band * 0.04, w * 0.15, -band * 0.1 + p * band * 0.04,
                     w * 0.28 - p * 4, -band * 0.2 + p * band * 0.04);
    }
    cairo_stroke(m_cr);
    // two broken masts, a rag of sail on the taller
    set(hull.shade(-0.1));
    cairo_set_line_width(m_cr, 5);
    // Two masts and the yard across the taller one are separate pieces of one path, so a single
    // stroke draws them with the same width.
    cairo_move_to(m_cr, -w * 0.08, -band * 0.13);
    cairo_line_to(m_cr, -w * 0.1, -band * 0.62);
    cairo_move_to(m_cr, w * 0.14, -band * 0.16);
    cairo_line_to(m_cr, w * 0.17, -band * 0.42);
    cairo_move_to(m_cr, -w * 0.2, -band * 0.5);
    cairo_line_to(m_cr, w * 0.02, -band * 0.54);
    cairo_stroke(m_cr);
    set(mix(hull, l.haze, 0.35));
    // The sail's upper edge lies just under the yard, and its lower edge is ragged. It is filled
    // last, so it passes in front of the mast.
    cairo_move_to(m_cr, -w * 0.19, -band * 0.49);
    cairo_line_to(m_cr, w * 0.0, -band * 0.53);
    cairo_curve_to(m_cr, -w * 0.02, -band * 0.4, -w * 0.06, -band * 0.33, -w * 0.04, -band * 0.27);
    cairo_line_to(m_cr, -w * 0.12, -band * 0.33);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
  });
  // Must follow the ship: this flat fill is what hides the part of the hull below the water.
  ridge(
      w, h, [&](double) { return water; }, mix(l.far, l.farAccent, 0.5));
  set(mix(l.farAccent, colour("white"), 0.45).withAlpha(0.6));
  cairo_set_line_width(m_cr, 2);
  for (int k = 0; k < 14; ++k) {
    // Keeps 40 free at the right, since these glints are not wrapped. With next() up to 1 the
    // longest is 32, so they end inside the strip.
    const double x = random.next() * (w - 40);
    const double y = water + band * (0.04 + 0.2 * random.next());
    cairo_move_to(m_cr, x, y);
    cairo_line_to(m_cr, x + 12 + 20 * random.next(), y);
  }
  cairo_stroke(m_cr);
}

// ribs of rock arching over the throat like the inside of a gullet, dark water under them
void CaveLookPainter::farMaw(double w, double h, double band, Scatter& random) {
  // The ribs stand as half circles on the waterline, and the water drawn after them covers their
  // lower ends.
  const CaveLook& l = m_look;
  ridge(w, h, wave(w, band * 0.5, band * 0.05, band * 0.02, 1.1), l.farBack);
  const double water = band * 0.82;
  for (int k = 0; k < 3; ++k) {
    const double x = (k + 0.5) * w / 3;
    const double span = w / 3 * 0.45;
    wrapped(w, [&](double dx) {
      // Three strokes make one rib: dark at 26, rock at 22 over it, leaving an outline of 2 on
      // each side, then a thin lit line. The order matters, as each lies on the one before.
      for (int pass = 0; pass < 3; ++pass) {
        set(pass == 0   ? mix(colour("outline"), l.haze, 0.3)
            : pass == 1 ? l.far
                        : mix(l.far, l.farAccent, 0.45));
        cairo_set_line_width(m_cr, pass == 0 ? 26 : pass == 1 ? 22 : 3);
        // Without an empty path, cairo_arc would first draw a straight line from any current point
        // to the arc's start.
        cairo_new_path(m_cr);
        // From pi to two pi is the upper half, as y grows downwards. The lit line's radius is 9
        // smaller, which keeps it inside the rib, 11 deep on either side of its middle, near the
        // inner edge.
        cairo_arc(m_cr, x + dx, water, span - (pass == 2 ? 9 : 0), kPi, 2 * kPi);
        cairo_stroke(m_cr);
      }
    });
  }
  ridge(
      w, h, [&](double) { return water; }, mix(l.far, l.farBack, 0.35));
  for (int k = 0; k < 10; ++k) {
    const double x = random.next() * (w - 40);
    const double y = water + band * (0.04 + 0.2 * random.next());
    const double len = 10 + 18 * random.next();
    set(l.farAccent.withAlpha(0.45));
    cairo_set_line_width(m_cr, 2);
    cairo_move_to(m_cr, x, y);
    cairo_line_to(m_cr, x + len, y);
    cairo_stroke(m_cr);
  }
}

// ---- the near layer ---------------------------------------------------------------------------------------

void CaveLookPainter::near(double w, double h) {
  // Unlike the far layer, this one adds a part common to all places: the bank, drawn after the
  // place's own shapes, so whatever reaches below base is covered. The place methods count on that
  // and let feet hang lower.
  const CaveLook& l = m_look;
  const double band = w / 2;
  const double base = band * 0.82;
  // The outline colour is faded towards the haze, so the layer's edges are softer than a full
  // outline.
  const Colour line = mix(colour("outline"), l.haze, 0.35);
  Scatter random(seed(8));
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  // Wraps the stone itself, so callers pass a plain x and must call it outside their own wrapped
  // shapes. The centre is 0.55 ry above base: the stone reaches 1.55 ry up, and the lowest 0.45 ry
  // disappears behind the bank.
  auto boulder = [&](double x, double rx, double ry, const Colour& c) {
    wrapped(w, [&](double dx) {
      outlined([&] { ellipsePath(m_cr, x + dx, base - ry * 0.55, rx, ry); }, c, 2, line);
      set(c.shade(0.12));
      ellipsePath(m_cr, x + dx - rx * 0.25, base - ry * 0.95, rx * 0.5, ry * 0.3);
      cairo_fill(m_cr);
    });
  };
  // Bundles what the place methods share. The boulder function refers to locals of this call, so
  // the layer must not be kept after near returns.
  const NearLayer layer{band, base, line, boulder};
  // A starting value that the place's method may replace through its reference; Ruins, Mushroom
  // and Wreck do. The bank's gradient can therefore only be built after the switch.
  Colour bankTop = l.nearRock.shade(-0.2);
  switch (l.place) {
    case CavePlace::Ember:
      nearEmber(w, h, layer, random, bankTop);
      break;
    case CavePlace::Falls:
      nearFalls(w, h, layer, random, bankTop);
      break;
    case CavePlace::Ruins:
      nearRuins(w, h, layer, random, bankTop);
      break;
    case CavePlace::Crystal:
      nearCrystal(w, h, layer, random, bankTop);
      break;
    case CavePlace::Lights:
      nearLights(w, h, layer, random, bankTop);
      break;
    case CavePlace::Mushroom:
      nearMushroom(w, h, layer, random, bankTop);
      break;
    case CavePlace::Depths:
      nearDepths(w, h, layer, random, bankTop);
      break;
    case CavePlace::Locks:
      nearLocks(w, h, layer, random, bankTop);
      break;
    case CavePlace::Wreck:
      nearWreck(w, h, layer, random, bankTop);
      break;
    case CavePlace::Maw:
      nearMaw(w, h, layer, random, bankTop);
      break;
  }
  // the bank: rock at the top, then down into a deep shadow a band lower
  cairo_pattern_t* bank = cairo_pattern_create_linear(0, base, 0, base + band * 1.2);
  cairo_pattern_add_color_stop_rgb(bank, 0.0, bankTop.r, bankTop.g, bankTop.b);
  cairo_pattern_add_color_stop_rgb(bank, 0.15, bankTop.r, bankTop.g, bankTop.b);
  cairo_pattern_add_color_stop_rgb(bank, 1.0, l.bankDeep.r, l.bankDeep.g, l.bankDeep.b);
  cairo_rectangle(m_cr, 0, base, w, h - base);
  cairo_set_source(m_cr, bank);
  cairo_fill(m_cr);
  cairo_pattern_destroy(bank);
  set(line);
  // Drawn after the bank, along its upper edge, so the fill cannot cover it.
  cairo_rectangle(m_cr, 0, base, w, 2);
  cairo_fill(m_cr);
  Painter::clearStripEdges(m_cr, w, h);
}

// basalt boulders split by glowing cracks, vents breathing heat between them
void CaveLookPainter::nearEmber(double w, double h, const NearLayer& layer, Scatter& random,
                                Colour& bankTop) {
  // Large and small stones alternate, each with its crack, and the vents stand halfway between
  // them. The whole arrangement is fixed and takes nothing from random.
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Boulder& boulder = layer.boulder;
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    const double rx = band * (k % 2 ? 0.13 : 0.19);
    const double ry = band * (k % 2 ? 0.1 : 0.14);
    boulder(x, rx, ry, l.nearRock);
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, base - ry * 0.5, rx * 0.7, l.nearAccent, 0.2);
      set(l.nearAccent);
      cairo_set_line_width(m_cr, 2.5);
      // The crack starts at 1.1 ry, below the stone's top at 1.55 ry, and ends at base, where the
      // bank takes over.
      cairo_move_to(m_cr, x + dx - rx * 0.1, base - ry * 1.1);
      cairo_line_to(m_cr, x + dx + rx * 0.05, base - ry * 0.7);
      cairo_line_to(m_cr, x + dx - rx * 0.15, base - ry * 0.35);
      cairo_line_to(m_cr, x + dx + rx * 0.1, base);
      cairo_stroke(m_cr);
    });
  }
  for (int k = 0; k < 6; ++k) {
    // The stones stand at odd twelfths of the width and these at even ones. The last falls exactly
    // on w, so it depends on the repeat to show at both edges.
    const double x = (k + 1.0) * w / 6;
    wrapped(w, [&](double dx) {
      softGlow(m_cr, x + dx, base - 4, band * 0.06, l.nearAccent, 0.45);
      set(colour("white").withAlpha(0.15));
      cairo_set_line_width(m_cr, 6);
      cairo_move_to(m_cr, x + dx, base - 6);
      cairo_curve_to(m_cr, x + dx + 10, base - band * 0.12, x + dx - 12, base - band * 0.2, x + dx + 6,
                     base - band * 0.3);
      cairo_stroke(m_cr);
    });
  }
}

// wet boulders capped with moss, ferns between them, drops falling from the rock
void CaveLookPainter::nearFalls(double w, double h, const NearLayer& layer, Scatter& random,
                                Colour& bankTop) {
  // The moss and the streak of light must follow boulder, because they lie on the stone's face.
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Colour& line = layer.line;
  const Boulder& boulder = layer.boulder;
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    const double rx = band * (k % 2 ? 0.12 : 0.18);
    const double ry = band * (k % 2 ? 0.09 : 0.13);
    boulder(x, rx, ry, l.nearRock);
    wrapped(w, [&](double dx) {
      // Centred at 1.05 ry and 0.22 ry deep each way, so the cushion lies on the upper part of the
      // stone, under its rim.
      outlined([&] { ellipsePath(m_cr, x + dx - rx * 0.1, base - ry * 1.05, rx * 0.7, ry * 0.22); },
               l.nearAccent, 1.5, line);
      set(colour("white").withAlpha(0.35));
      cairo_rectangle(m_cr, x + dx + rx * 0.3, base - ry * 0.8, 3, ry * 0.5);
      cairo_fill(m_cr);
    });
  }
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 1.0) * w / 6;
    wrapped(w, [&](double dx) {
      // Five fronds from one root, fanned by f. For f = -1 the remainder is -1, which still counts
      // as true, so the two inner fronds are light and the middle and outer ones dark.
      for (int f = -2; f <= 2; ++f) {
        set(f % 2 ? l.nearAccent : l.nearAccent.shade(-0.3));
        cairo_set_line_width(m_cr, 4);
        cairo_move_to(m_cr, x + dx, base);
        cairo_curve_to(m_cr, x + dx + f * 6, base - band * 0.12, x + dx + f * 16, base - band * 0.16,
                       x + dx + f * 24, base - band * 0.1);
        cairo_stroke(m_cr);
      }
    });
  }
}

// fallen drums of columns, broken pillars and a carved block whose rune still glows
void CaveLookPainter::nearRuins(double w, double h, const NearLayer& layer, Scatter& random,
                                Colour& bankTop) {
  // Even positions get a standing pillar, odd ones a fallen drum with a block beside it. Sizes
  // derive from r, 0.06 of the band for pillars and 0.08 for drums.
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Colour& line = layer.line;
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.5) * w / 4;
    const double r = band * (0.06 + 0.02 * (k % 2));
    wrapped(w, [&](double dx) {
      if (k % 2 == 0) {
        // a broken pillar, fluted, its top snapped off
        outlined(
            [&] {
              // The foot goes 2 below base so that its outline is hidden by the bank. The broken
              // top varies from 0.28 to 0.38 of the band.
              cairo_move_to(m_cr, x + dx - r, base + 2);
              cairo_line_to(m_cr, x + dx - r, base - band * 0.34);
              cairo_line_to(m_cr, x + dx - r * 0.2, base - band * 0.3);
              cairo_line_to(m_cr, x + dx + r * 0.3, base - band * 0.38);
              cairo_line_to(m_cr, x + dx + r, base - band * 0.28);
              cairo_line_to(m_cr, x + dx + r, base + 2);
              cairo_close_path(m_cr);
            },
            l.nearRock, 2, line);
        set(l.nearDark.withAlpha(0.6));
        // Three grooves, half an r apart. They stop at 0.26 of the band, under the lowest point of
        // the broken top at 0.28, so none sticks out above the stone.
        for (int f = -1; f <= 1; ++f)
          cairo_rectangle(m_cr, x + dx + f * r * 0.5 - 1.5, base - band * 0.26, 3, band * 0.24);
        cairo_fill(m_cr);
      } else {
        // a drum lying on its side, and a block with a rune
        outlined([&] { cairo_rectangle(m_cr, x + dx - r * 2, base - r * 2, r * 4, r * 2 + 2); }, l.nearRock,
                 2, line);
        // The drum's round end face, centred on the body's right end and drawn over it, which
        // gives the lying drum its depth.
        outlined([&] { ellipsePath(m_cr, x + dx + r * 2, base - r, r * 0.45, r); }, l.nearRock.shade(0.1), 2,
                 line);
        // Spans 4 r to 2.2 r left of the middle, so a gap of 0.2 r separates it from the drum. The
        // glow and the rune are centred on it, at 3.1 r.
        outlined([&] { cairo_rectangle(m_cr, x + dx - r * 4, base - r * 1.6, r * 1.8, r * 1.6 + 2); },
                 l.nearRock.shade(-0.08), 2, line);
        softGlow(m_cr, x + dx - r * 3.1, base - r * 0.8, r * 1.2, l.nearAccent, 0.5);
        set(l.nearAccent);
        cairo_set_line_width(m_cr, 2);
        cairo_move_to(m_cr, x + dx - r * 3.4, base - r * 1.2);
        cairo_line_to(m_cr, x + dx - r * 3.1, base - r * 0.4);
        cairo_line_to(m_cr, x + dx - r * 2.8, base - r * 1.2);
        cairo_stroke(m_cr);
      }
    });
  }
  // Replaces the common bank colour with a slightly darker one.
  bankTop = l.nearRock.shade(-0.25);
}

// rocks crowned with clusters of crystals, glowing
void CaveLookPainter::nearCrystal(double w, double h, const NearLayer& layer, Scatter& random,
                                  Colour& bankTop) {
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Boulder& boulder = layer.boulder;
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    const double rx = band * (k % 2 ? 0.12 : 0.16);
    const double ry = band * (k % 2 ? 0.08 : 0.11);
    boulder(x, rx, ry, l.nearRock);
    // Taken once for each stone and outside the wrapped shape, so copies match. The two main
    // crystals share it and tilt together; the small third one keeps a fixed lean.
    const double lean = (random.next() - 0.5) * 10;
    wrapped(w, [&](double dx) {
      // The glow is drawn before the crystals, so they stand out against it.
      softGlow(m_cr, x + dx, base - ry - band * 0.08, band * 0.14, l.nearAccent, 0.35);
      crystal(x + dx - 10, base - ry * 0.8, band * 0.12, -5 + lean, l.nearAccent.shade(-0.1), 2);
      crystal(x + dx + 4, base - ry * 0.8, band * 0.2, 3 + lean, l.nearAccent, 2);
      crystal(x + dx + 16, base - ry * 0.7, band * 0.09, 6, mix(l.nearAccent, colour("sky"), 0.4), 2);
    });
  }
}

// dark rocks, clusters of glowing caps on them and between them
void CaveLookPainter::nearLights(double w, double h, const NearLayer& layer, Scatter& random,
                                 Colour& bankTop) {
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Boulder& boulder = layer.boulder;
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    const double rx = band * (k % 2 ? 0.12 : 0.17);
    const double ry = band * (k % 2 ? 0.08 : 0.12);
    boulder(x, rx, ry, l.nearRock);
    wrapped(w, [&](double dx) {
      // Two caps stand on the stone and a third just past its side, at 1.1 rx, with its foot 1
      // below base so that the bank closes over it.
      glowCap(x + dx - rx * 0.3, base - ry * 1.05, band * 0.07, l.nearAccent, 1.5);
      glowCap(x + dx + rx * 0.2, base - ry * 0.95, band * 0.05, mix(l.nearAccent, colour("sky"), 0.4), 1.5);
      glowCap(x + dx + rx * 1.1, base + 1, band * 0.06, mix(l.nearAccent, colour("accent"), 0.3), 1.5);
    });
  }
}

// roots looping out of the bank and back into it, mushrooms under them
void CaveLookPainter::nearMushroom(double w, double h, const NearLayer& layer, Scatter& random,
                                   Colour& bankTop) {
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Colour& line = layer.line;
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.2) * w / 6;
    const double span = w / 6 * (0.6 + 0.5 * random.next());
    // This is the height of the curve's control points, not of the loop: a root's crown reaches
    // three quarters of the way from its foot up to here.
    const double top = base - band * (0.12 + 0.22 * random.next());
    const double thick = 6 + 8 * random.next();
    wrapped(w, [&](double dx) {
      // The wider stroke in the outline colour comes first and leaves 1.5 showing along each side
      // of the root. Finishing both passes for one root before the next makes crossing roots
      // overlap cleanly.
      for (int pass = 0; pass < 2; ++pass) {
        set(pass == 0 ? line : l.nearRock);
        cairo_set_line_width(m_cr, pass == 0 ? thick + 3 : thick);
        cairo_move_to(m_cr, x + dx, base + 4);
        cairo_curve_to(m_cr, x + dx, top, x + dx + span, top, x + dx + span, base + 4);
        cairo_stroke(m_cr);
      }
    });
  }
  for (int k = 0; k < 7; ++k) {
    const double x = (k + 0.5) * w / 7;
    // Large for k = 0, 3 and 6, small for the rest.
    const double size = band * (k % 3 == 0 ? 0.3 : 0.18);
    wrapped(w, [&](double dx) {
      mushroom(x + dx, base + 2, size, l.nearAccent, mix(colour("cream"), l.haze, 0.2), 2);
    });
  }
  // Mixes the rock towards the bank's own deep colour, so the gradient starts darker here.
  bankTop = mix(l.nearRock, l.bankDeep, 0.3);
}

// rubble: heaps of broken rock and a slab fallen across them
void CaveLookPainter::nearDepths(double w, double h, const NearLayer& layer, Scatter& random,
                                 Colour& bankTop) {
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Colour& line = layer.line;
  for (int k = 0; k < 5; ++k) {
    const double x = (k + 0.5) * w / 5;
    wrapped(w, [&](double dx) {
      for (int s = 0; s < 5; ++s) {
        const double sx = x + dx + (s - 2) * band * 0.05;
        // Cycles through 0.05, 0.07 and 0.09 of the band. Adding k starts each heap at a different
        // point in the cycle, so neighbouring heaps differ without random numbers.
        const double size = band * (0.05 + 0.02 * ((s + k) % 3));
        // Raises the top of the middle stone alone. Its foot stays at base + 2, so it grows taller
        // and does not float.
        const double lift = s == 2 ? size * 1.2 : 0.0;
        outlined(
            [&] {
              cairo_move_to(m_cr, sx - size, base + 2);
              cairo_line_to(m_cr, sx - size * 0.8, base - size * 0.8 - lift);
              cairo_line_to(m_cr, sx + size * 0.1, base - size * 1.2 - lift);
              cairo_line_to(m_cr, sx + size, base - size * 0.6 - lift);
              cairo_line_to(m_cr, sx + size * 0.9, base + 2);
              cairo_close_path(m_cr);
            },
            (s % 2 ? l.nearRock : l.nearRock.shade(-0.1)), 2, line);
      }
      if (k % 2 == 0) {
        cairo_save(m_cr);
        // The slab turns about a point above the bank, right of the heap's middle; the angle,
        // about 26 degrees, lifts its right end. Save and restore keep the turn from reaching the
        // next heap.
        cairo_translate(m_cr, x + dx + band * 0.12, base - band * 0.1);
        cairo_rotate(m_cr, -0.45);
        outlined([&] { cairo_rectangle(m_cr, -band * 0.16, -band * 0.04, band * 0.32, band * 0.07); },
                 l.nearAccent, 2, line);
        cairo_restore(m_cr);
      }
    });
  }
}

// blocks of worked stone along the bank, an old bronze pipe over them with its wheel
void CaveLookPainter::nearLocks(double w, double h, const NearLayer& layer, Scatter& random,
                                Colour& bankTop) {
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Colour& line = layer.line;
  for (int k = 0; k < 8; ++k) {
    // Eight blocks fill the width exactly, each set in by 2 on both sides, so none crosses an edge
    // and no wrapping is needed.
    const double x = k * w / 8;
    const double tall = band * (k % 3 == 0 ? 0.2 : 0.12);
    outlined([&] { cairo_rectangle(m_cr, x + 2, base - tall, w / 8 - 4, tall + 4); }, l.nearRock, 2, line);
    set(l.nearRock.shade(0.12));
    cairo_rectangle(m_cr, x + 6, base - tall + 4, w / 8 * 0.5, 3);
    cairo_fill(m_cr);
  }
  const double pipe = base - band * 0.08;
  // Runs past both edges so that its ends, with their outline, stay out of the picture. It comes
  // after the blocks and so passes in front of them.
  outlined([&] { cairo_rectangle(m_cr, -4, pipe, w + 8, band * 0.04); }, l.nearAccent, 2, line);
  set(l.nearAccent.shade(0.3));
  cairo_rectangle(m_cr, 0, pipe + 3, w, 3);
  cairo_fill(m_cr);
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.5) * w / 4;
    outlined([&] { cairo_rectangle(m_cr, x - 6, pipe - 4, 12, band * 0.04 + 8); }, l.nearAccent.shade(-0.12),
             2, line);
  }
  gear(w * 0.62, pipe - band * 0.07, band * 0.06, 8, l.nearAccent.shade(0.1), 2);
  // The stem follows the wheel and runs from the wheel's position down to the pipe's upper edge,
  // joining the two.
  outlined([&] { cairo_rectangle(m_cr, w * 0.62 - 3, pipe - band * 0.07, 6, band * 0.07); },
           l.nearAccent.shade(-0.2), 1.5, line);
}

// the wreckage on the shore: the ribs of a hull, barrels and planks stuck in the sand
void CaveLookPainter::nearWreck(double w, double h, const NearLayer& layer, Scatter& random,
                                Colour& bankTop) {
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Colour& line = layer.line;
  for (int k = 0; k < 3; ++k) {
    const double x = (k + 0.3) * w / 3;
    wrapped(w, [&](double dx) {
      for (int r = 0; r < 4; ++r) {
        const double rx = x + dx + r * band * 0.06;
        // The ribs get shorter from left to right: 0.32, 0.27, 0.22 and 0.17 of the band.
        const double tall = band * (0.32 - 0.05 * r);
        for (int pass = 0; pass < 2; ++pass) {
          set(pass == 0 ? line : l.nearRock);
          // A stroke of 11 under one of 7 leaves an outline of 2 on each side.
          cairo_set_line_width(m_cr, pass == 0 ? 11 : 7);
          cairo_move_to(m_cr, rx, base + 4);
          cairo_curve_to(m_cr, rx - band * 0.02, base - tall * 0.6, rx + band * 0.02, base - tall * 0.9,
                         rx + band * 0.08, base - tall);
          cairo_stroke(m_cr);
        }
      }
      // a barrel, its hoops, and a plank standing in the sand
      const double bx = x + dx + band * 0.42;
      const double r = band * 0.06;
      // The barrel stands 0.21 of the width right of the first rib. For the last group that is
      // about 0.98 of the width, so the barrel and its plank cross the right edge and need the
      // repeat.
      outlined([&] { ellipsePath(m_cr, bx, base - r, r * 0.9, r * 1.1); }, l.nearAccent, 2, line);
      set(line);
      cairo_set_line_width(m_cr, 2);
      // The hoops lie 0.4 r above and below the barrel's middle. The barrel is about 0.84 r wide
      // each way there, so 0.85 r just reaches its outline.
      cairo_move_to(m_cr, bx - r * 0.85, base - r * 1.4);
      cairo_line_to(m_cr, bx + r * 0.85, base - r * 1.4);
      cairo_move_to(m_cr, bx - r * 0.85, base - r * 0.6);
      cairo_line_to(m_cr, bx + r * 0.85, base - r * 0.6);
      cairo_stroke(m_cr);
      cairo_save(m_cr);
      // The plank is drawn upright from its foot and then leans right; the 4 extra at the lower
      // end stays behind the bank.
      cairo_translate(m_cr, bx + band * 0.12, base);
      cairo_rotate(m_cr, 0.3);
      outlined([&] { cairo_rectangle(m_cr, -5, -band * 0.18, 10, band * 0.18 + 4); }, l.nearRock.shade(0.1),
               2, line);
      cairo_restore(m_cr);
    });
  }
  // Mixes a hazy cream into the rock colour, which turns the bank to sand.
  bankTop = mix(l.nearRock, mix(colour("cream_dark"), l.haze, 0.5), 0.4);
}

// jagged dark rocks with weed hanging from them, and the pale bones of what the deep took
void CaveLookPainter::nearMaw(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop) {
  const CaveLook& l = m_look;
  const double band = layer.band;
  const double base = layer.base;
  const Colour& line = layer.line;
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.5) * w / 6;
    const double tall = band * (k % 2 ? 0.16 : 0.26);
    const double wide = band * (k % 2 ? 0.1 : 0.14);
    wrapped(w, [&](double dx) {
      outlined(
          [&] {
            // Both feet go 2 under base, so the bank hides the bottom edge. The tip is left of the
            // middle, with a lower second peak on the right.
            cairo_move_to(m_cr, x + dx - wide, base + 2);
            cairo_line_to(m_cr, x + dx - wide * 0.5, base - tall * 0.6);
            cairo_line_to(m_cr, x + dx - wide * 0.1, base - tall);
            cairo_line_to(m_cr, x + dx + wide * 0.3, base - tall * 0.55);
            cairo_line_to(m_cr, x + dx + wide * 0.6, base - tall * 0.7);
            cairo_line_to(m_cr, x + dx + wide, base + 2);
            cairo_close_path(m_cr);
          },
          l.nearRock, 2, line);
      set(mix(l.nearRock, l.farAccent, 0.25));
      cairo_set_line_width(m_cr, 2);
      cairo_move_to(m_cr, x + dx - wide * 0.1, base - tall + 3);
      cairo_line_to(m_cr, x + dx + wide * 0.3, base - tall * 0.55 + 2);
      cairo_stroke(m_cr);
      // Three strands that start lower from left to right, at 0.5, 0.4 and 0.3 of the rock's
      // height, and end at base.
      for (int f = 0; f < 3; ++f) {
        set(l.nearAccent);
        cairo_set_line_width(m_cr, 3);
        const double fx = x + dx - wide * 0.4 + f * wide * 0.35;
        cairo_move_to(m_cr, fx, base - tall * (0.5 - 0.1 * f));
        cairo_curve_to(m_cr, fx + 4, base - tall * 0.3, fx - 4, base - tall * 0.15, fx + 2, base);
        cairo_stroke(m_cr);
      }
    });
  }
  for (int k = 0; k < 3; ++k) {
    // Gives 3, 7 and 11 twelfths of the width, which are the middles of the low rocks with k = 1,
    // 3 and 5. The bones are drawn after the rocks and so lie in front of them.
    const double x = (k + 1.0) * w / 3 - w / 12;
    wrapped(w, [&](double dx) {
      for (int r = 0; r < 4; ++r) {
        set(line);
        cairo_set_line_width(m_cr, 6);
        cairo_new_path(m_cr);
        // The upper 144 degrees of a circle centred on base. The same arc is stroked twice, 6 and
        // then 3 wide, for a rim of 1.5, and each starts from an empty path so that no line joins
        // one rib to the next.
        cairo_arc(m_cr, x + dx + r * 10, base, band * 0.06, kPi * 1.1, kPi * 1.9);
        cairo_stroke(m_cr);
        set(mix(colour("cream_dark"), l.haze, 0.35));
        cairo_set_line_width(m_cr, 3);
        cairo_new_path(m_cr);
        cairo_arc(m_cr, x + dx + r * 10, base, band * 0.06, kPi * 1.1, kPi * 1.9);
        cairo_stroke(m_cr);
      }
    });
  }
}

}  // namespace TavrinContent
