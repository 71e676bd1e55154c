// The cave looks' props: the strip of things that stand along the ground, each look its own.
#include <cmath>
#include <vector>

#include "CairoPicture.h"
#include "CaveLookPainter.h"
#include "Painter.h"

namespace TavrinContent {

namespace {

// Cairo takes angles in radians and turns from the positive x axis toward positive y. These props
// use y growing downwards, so kPi * 0.5 points to the ground and kPi * 1.5 points straight up.
constexpr double kPi = 3.14159265358979;

// The base colour goes first and the one it is pulled to second; swapping them changes the result
// whenever amount isn't one half. The amounts passed in below lie between 0.2 and 0.5.
Colour mix(const Colour& a, const Colour& b, double amount) { return a.towards(b, amount); }

}  // namespace

// two stalagmites, tall and short
void CaveLookPainter::propStalagmite(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  for (int s = 0; s < 2; ++s) {
    // At size 100 the first pass gives a spike 90 tall and 20 to each side, centred 8 left of x.
    // The second gives one 50 tall and 13 to each side, 22 right of x, painted over the first
    // where their feet overlap.
    const double sx = x + (s ? size * 0.22 : -size * 0.08);
    const double tall = size * (s ? 0.5 : 0.9);
    const double half = size * (s ? 0.13 : 0.2);
    outlined(
        [&] {
          // The foot starts 2 units below baseY, so no gap shows between the spike and the ground
          // line.
          cairo_move_to(m_cr, sx - half, baseY + 2);
          // The 3 units beside the tip are fixed, not a share of size, so the point stays equally
          // narrow on large and small spikes.
          cairo_curve_to(m_cr, sx - half * 0.5, baseY - tall * 0.5, sx - 3, baseY - tall * 0.85, sx,
                         baseY - tall);
          cairo_curve_to(m_cr, sx + 3, baseY - tall * 0.85, sx + half * 0.5, baseY - tall * 0.5, sx + half,
                         baseY + 2);
          cairo_close_path(m_cr);
        },
        s ? l.top.shade(-0.08) : l.top, 2.5);
    set(l.top.shade(0.25));
    // A lighter streak up the left flank. It starts 4 above baseY and stops at 85% of the height,
    // which keeps it off the foot and the tip.
    cairo_set_line_width(m_cr, 2.5);
    cairo_move_to(m_cr, sx - half * 0.45, baseY - 4);
    cairo_curve_to(m_cr, sx - half * 0.3, baseY - tall * 0.4, sx - 2, baseY - tall * 0.7, sx - 1,
                   baseY - tall * 0.85);
    cairo_stroke(m_cr);
    if (l.place == CavePlace::Falls) {
      set(mix(l.topAccent, colour("white"), 0.5));
      // Only the Falls place gets this dot. Its centre is 6 above the tip and its radius 2.5, so a
      // tall spike of size 100 reaches 98.5 above baseY instead of 90.
      circlePath(m_cr, sx, baseY - tall - 6, 2.5);
      cairo_fill(m_cr);
    }
  }
}

// a cluster of crystals over a soft glow
void CaveLookPainter::propCrystals(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  // The glow has to come first: drawn later it would wash over the crystals instead of lying
  // behind them.
  softGlow(m_cr, x, baseY - size * 0.45, size * 0.7, l.light, 0.4);
  crystal(x - size * 0.22, baseY + 2, size * 0.5, -size * 0.1, l.topAccent.shade(-0.1), 2);
  crystal(x + size * 0.2, baseY + 2, size * 0.6, size * 0.12, mix(l.topAccent, colour("purple"), 0.5), 2);
  // The largest crystal comes last so that it stands in front of the two side ones, whose sizes
  // are 0.5 and 0.6 against its 0.95.
  crystal(x, baseY + 2, size * 0.95, size * 0.02, l.topAccent, 2);
}

// a cluster of glowing caps
void CaveLookPainter::propCaps(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  glowCap(x - size * 0.2, baseY + 1, size * 0.45, l.topAccent, 2);
  glowCap(x + size * 0.18, baseY + 1, size * 0.32, mix(l.topAccent, colour("accent"), 0.45), 2);
  // The biggest cap is painted last, in front of the others. The three hues all start from
  // topAccent, so a change to the look's accent shifts the whole cluster.
  glowCap(x + size * 0.02, baseY + 1, size * 0.7, mix(l.topAccent, colour("sky"), 0.3), 2);
}

// a big mushroom and a small one
void CaveLookPainter::propMushroom(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  // The big mushroom is set slightly left of x and the small one well to the right, and the small
  // one is painted over it.
  mushroom(x - size * 0.1, baseY + 2, size * 1.05, l.topAccent, colour("cream"), 2.5);
  mushroom(x + size * 0.35, baseY + 2, size * 0.5, mix(l.topAccent, colour("purple"), 0.4), colour("cream"),
           2);
}

// a root looping out of the ground
void CaveLookPainter::propRootLoop(double x, double baseY, double size) {
  // An open curve has no area to fill, so its outline comes from stroking the same path twice:
  // wide in the outline colour, then narrower in the root's own. At size 100 the widths are 18 and
  // 14, which leaves a rim of 2 on each side.
  for (int pass = 0; pass < 2; ++pass) {
    set(pass == 0 ? colour("outline") : mix(colour("earth_dark"), colour("earth"), 0.4));
    cairo_set_line_width(m_cr, pass == 0 ? size * 0.14 + 4 : size * 0.14);
    cairo_move_to(m_cr, x - size * 0.5, baseY + 2);
    // The control points sit 0.7 and 0.6 of size up, but the curve doesn't reach them: halfway
    // along it is only about 0.49 of size above the ground. Raise them by more than the height you
    // want to gain.
    cairo_curve_to(m_cr, x - size * 0.4, baseY - size * 0.7, x + size * 0.3, baseY - size * 0.6,
                   x + size * 0.5, baseY + 2);
    cairo_stroke(m_cr);
  }
}

// a boulder, or two
void CaveLookPainter::propBoulders(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  // The centre is 0.22 of size up and the vertical radius 0.28, so the boulder dips 0.06 of size
  // below baseY and looks bedded in. The smaller one dips 0.04.
  outlined([&] { ellipsePath(m_cr, x - size * 0.1, baseY - size * 0.22, size * 0.4, size * 0.28); }, l.stone,
           2.5);
  outlined([&] { ellipsePath(m_cr, x + size * 0.3, baseY - size * 0.1, size * 0.2, size * 0.14); },
           l.stone.shade(-0.1), 2.5);
  set(l.stone.shade(0.3));
  // The light patch sits on the upper left of the big boulder. It ends 0.08 of size left of x,
  // clear of the small boulder, which begins 0.1 to the right.
  ellipsePath(m_cr, x - size * 0.22, baseY - size * 0.33, size * 0.14, size * 0.07);
  cairo_fill(m_cr);
}

// a heap of glowing coals, sparks over it
void CaveLookPainter::propEmbers(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  softGlow(m_cr, x, baseY - size * 0.2, size * 0.7, l.topAccent, 0.6);
  for (int c = 0; c < 6; ++c) {
    // Six coals stack as three, two and one: c 0 to 2 form the bottom row, 3 and 4 the middle, 5
    // the top. Going upwards lets each row overlap the one below it.
    const int row = c < 3 ? 0 : c < 5 ? 1 : 2;
    // The bottom row is offset by -1, 0 and 1 steps of 0.22 size and the middle row by -0.5 and
    // 0.5, so the middle coals sit over the gaps. A different number of coals needs new centring
    // values here and new row limits above.
    const double cx = x + (c < 3 ? (c - 1) * size * 0.22 : c < 5 ? (c - 3.5) * size * 0.22 : 0.0);
    const double cy = baseY - size * (0.08 + 0.15 * row);
    outlined([&] { ellipsePath(m_cr, cx, cy, size * 0.13, size * 0.09); }, mix(l.topDark, l.top, 0.3), 2);
    set(l.topAccent);
    cairo_set_line_width(m_cr, 2);
    // The glowing crack is drawn straight after its own coal, so a coal painted later can cover
    // part of it, as it covers the coal beneath.
    cairo_move_to(m_cr, cx - size * 0.06, cy);
    cairo_line_to(m_cr, cx + size * 0.02, cy - size * 0.03);
    cairo_line_to(m_cr, cx + size * 0.07, cy + size * 0.01);
    cairo_stroke(m_cr);
  }
  for (int s = 0; s < 4; ++s) {
    set(mix(l.topAccent, colour("cream"), 0.5));
    // The sparks alternate between 0.55 and 0.65 of size above the ground. The top coal ends at
    // 0.38 + 0.09 = 0.47, so they hang above the heap.
    circlePath(m_cr, x + (s - 1.5) * size * 0.15, baseY - size * (0.55 + 0.1 * (s % 2)), 2);
    cairo_fill(m_cr);
  }
}

// a cave fern or a tuft of moss: arched fronds
void CaveLookPainter::propFern(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  frondTuft(m_cr, x, baseY, size, 0.22, l.topAccent, l.topAccent.shade(-0.25), colour("outline"));
}

// the stump of a fluted column on its base
void CaveLookPainter::propColumn(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.3, baseY - size * 0.14, size * 0.6, size * 0.16); },
           l.top.shade(-0.05), 2.5);
  // The shaft begins at 0.13 of size, just under the base's top edge at 0.14, and is painted after
  // the base, so the two join without a gap.
  outlined(
      [&] {
        cairo_move_to(m_cr, x - size * 0.2, baseY - size * 0.13);
        cairo_line_to(m_cr, x - size * 0.2, baseY - size * 0.8);
        // These uneven heights, 0.8, 0.72, 0.88 and 0.7 of size from left to right, make the
        // broken top.
        cairo_line_to(m_cr, x - size * 0.05, baseY - size * 0.72);
        cairo_line_to(m_cr, x + size * 0.08, baseY - size * 0.88);
        cairo_line_to(m_cr, x + size * 0.2, baseY - size * 0.7);
        cairo_line_to(m_cr, x + size * 0.2, baseY - size * 0.13);
        cairo_close_path(m_cr);
      },
      l.top, 2.5);
  set(l.topDark.withAlpha(0.7));
  // The three flutes run from 0.16 to 0.66 of size up. That keeps them above the base, whose top
  // is at 0.14, and below the lowest point of the break at 0.7. One fill takes all three, so the
  // translucent colour is laid on once.
  for (int f = -1; f <= 1; ++f)
    cairo_rectangle(m_cr, x + f * size * 0.1 - 1.5, baseY - size * 0.66, 3, size * 0.5);
  cairo_fill(m_cr);
}

// an old urn with handles
void CaveLookPainter::propUrn(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  const Colour clay = mix(colour("border_light"), l.top, 0.35);
  // s is -1 for the left handle and 1 for the right. The handles go on before the body, which then
  // covers their lower ends.
  for (int s = -1; s <= 1; s += 2) {
    set(colour("outline"));
    cairo_set_line_width(m_cr, 7);
    // cairo_arc draws a line from the current point, if there is one, to the start of the arc.
    // Emptying the path first rules that line out.
    cairo_new_path(m_cr);
    // The left handle runs from kPi * 0.5 to kPi * 1.5, the half circle bulging left. The right
    // one runs from -kPi * 0.5 to kPi * 0.5, bulging right.
    cairo_arc(m_cr, x + s * size * 0.2, baseY - size * 0.42, size * 0.08, s < 0 ? kPi * 0.5 : -kPi * 0.5,
              s < 0 ? kPi * 1.5 : kPi * 0.5);
    cairo_stroke(m_cr);
    set(clay.shade(-0.1));
    cairo_set_line_width(m_cr, 3);
    cairo_new_path(m_cr);
    cairo_arc(m_cr, x + s * size * 0.2, baseY - size * 0.42, size * 0.08, s < 0 ? kPi * 0.5 : -kPi * 0.5,
              s < 0 ? kPi * 1.5 : kPi * 0.5);
    cairo_stroke(m_cr);
  }
  outlined(
      [&] {
        cairo_move_to(m_cr, x - size * 0.12, baseY + 1);
        // The belly swells to about 0.27 of size on each side, narrows to a neck of 0.1 at half of
        // size up, then flares to 0.12 at the lip.
        cairo_curve_to(m_cr, x - size * 0.36, baseY - size * 0.15, x - size * 0.3, baseY - size * 0.42,
                       x - size * 0.1, baseY - size * 0.5);
        cairo_line_to(m_cr, x - size * 0.12, baseY - size * 0.6);
        cairo_line_to(m_cr, x + size * 0.12, baseY - size * 0.6);
        cairo_line_to(m_cr, x + size * 0.1, baseY - size * 0.5);
        cairo_curve_to(m_cr, x + size * 0.3, baseY - size * 0.42, x + size * 0.36, baseY - size * 0.15,
                       x + size * 0.12, baseY + 1);
        cairo_close_path(m_cr);
      },
      clay, 2.5);
  set(clay.shade(-0.25));
  // The band reaches 0.26 of size to each side, just inside the belly at this height. It is a
  // plain rectangle with no clip, so a wider one would stick out past the outline.
  cairo_rectangle(m_cr, x - size * 0.26, baseY - size * 0.3, size * 0.52, size * 0.05);
  cairo_fill(m_cr);
}

// a standing stone with a glowing rune
void CaveLookPainter::propRuneStone(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  outlined(
      [&] {
        cairo_move_to(m_cr, x - size * 0.22, baseY + 2);
        cairo_line_to(m_cr, x - size * 0.2, baseY - size * 0.6);
        // With ends at 0.6 and control points at 0.8, the rounded top peaks at 0.75 of size.
        cairo_curve_to(m_cr, x - size * 0.15, baseY - size * 0.8, x + size * 0.15, baseY - size * 0.8,
                       x + size * 0.2, baseY - size * 0.6);
        cairo_line_to(m_cr, x + size * 0.22, baseY + 2);
        cairo_close_path(m_cr);
      },
      l.top.shade(-0.05), 2.5);
  // The glow goes over the finished stone and under the rune, so it lights the face without
  // blurring the strokes that follow.
  softGlow(m_cr, x, baseY - size * 0.42, size * 0.25, l.topAccent, 0.6);
  set(l.topAccent);
  cairo_set_line_width(m_cr, 2.5);
  cairo_move_to(m_cr, x, baseY - size * 0.62);
  cairo_line_to(m_cr, x, baseY - size * 0.22);
  // The V is a second subpath in the same stroke; its point meets the upright at 0.4 of size.
  cairo_move_to(m_cr, x - size * 0.1, baseY - size * 0.5);
  cairo_line_to(m_cr, x, baseY - size * 0.4);
  cairo_line_to(m_cr, x + size * 0.1, baseY - size * 0.5);
  cairo_stroke(m_cr);
}

// a heap of broken rock, or shards of black glass
void CaveLookPainter::propRubble(double x, double baseY, double size, bool glass) {
  const CaveLook& l = m_look;
  // Rock and glass share this loop. The glass flag makes the pieces narrower and much taller and
  // changes their colours, while their places along the ground stay the same.
  for (int s = 0; s < 5; ++s) {
    const double sx = x + (s - 2) * size * 0.15;
    const double r = size * (0.12 + 0.04 * ((s * 3) % 3)) * (glass ? 0.8 : 1.0);
    // Only the middle piece is raised, and only at its upper corners, since the feet stay at baseY
    // + 2. It grows instead of floating: in rock its peak is at 2.1 r against 1.1 r for the
    // others.
    const double lift = s == 2 ? r : 0.0;
    const double tall = glass ? r * 3.2 : r * 1.1;
    outlined(
        [&] {
          cairo_move_to(m_cr, sx - r, baseY + 2);
          cairo_line_to(m_cr, sx - r * 0.6, baseY - tall * 0.7 - lift);
          cairo_line_to(m_cr, sx + r * 0.1, baseY - tall - lift);
          cairo_line_to(m_cr, sx + r * 0.8, baseY - tall * 0.5 - lift);
          cairo_line_to(m_cr, sx + r, baseY + 2);
          cairo_close_path(m_cr);
        },
        glass   ? mix(colour("outline"), colour("purple_dark"), 0.3 + 0.1 * (s % 2))
        : s % 2 ? l.stone
                : l.stone.shade(-0.1),
        2);
    set(glass ? mix(l.topAccent, colour("white"), 0.3).withAlpha(0.8) : l.stone.shade(0.3));
    cairo_set_line_width(m_cr, 2);
    // The highlight uses the same tall and lift as the outline, so it stays on the upper left edge
    // of the raised piece too.
    cairo_move_to(m_cr, sx - r * 0.5, baseY - tall * 0.6 - lift);
    cairo_line_to(m_cr, sx + r * 0.05, baseY - tall * 0.9 - lift);
    cairo_stroke(m_cr);
  }
}

// a slab fallen against a rock
void CaveLookPainter::propSlab(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  outlined([&] { ellipsePath(m_cr, x + size * 0.25, baseY - size * 0.15, size * 0.22, size * 0.16); },
           l.stone, 2.5);
  cairo_save(m_cr);
  // The origin moves to the slab's foot before turning, so the slab pivots on the ground. With y
  // downwards, 0.55 radians is about 32 degrees clockwise: the middle of the top edge lands about
  // 0.11 of size right of x and 0.66 up.
  cairo_translate(m_cr, x - size * 0.3, baseY);
  cairo_rotate(m_cr, 0.55);
  outlined([&] { cairo_rectangle(m_cr, -size * 0.08, -size * 0.78, size * 0.16, size * 0.8); }, l.top, 2.5);
  set(l.topDark);
  cairo_set_line_width(m_cr, 2);
  // The crack is given in the slab's turned coordinates, so it has to be drawn before
  // cairo_restore.
  cairo_move_to(m_cr, -size * 0.08, -size * 0.45);
  cairo_line_to(m_cr, 0, -size * 0.4);
  cairo_line_to(m_cr, size * 0.02, -size * 0.3);
  cairo_stroke(m_cr);
  cairo_restore(m_cr);
}

// an old bronze wheel half sunk in the ground
void CaveLookPainter::propGear(double x, double baseY, double size) {
  const Colour bronze = mix(colour("accent_dark"), colour("border"), 0.45);
  cairo_save(m_cr);
  // The clip ends at baseY + 1, and that edge is what makes the wheel look sunk. A Cairo clip can
  // only be narrowed, so without the save and restore around it, later props would be cut off too.
  cairo_rectangle(m_cr, x - size, baseY - size * 1.2, size * 2, size * 1.2 + 1);
  cairo_clip(m_cr);
  gear(x, baseY + size * 0.1, size * 0.5, 10, bronze, 2.5);
  cairo_restore(m_cr);
}

// a pipe coming out of the ground with its valve wheel
void CaveLookPainter::propValve(double x, double baseY, double size) {
  const Colour bronze = mix(colour("accent_dark"), colour("border"), 0.45);
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.08, baseY - size * 0.55, size * 0.16, size * 0.57); },
           bronze, 2.5);
  // The collar spans 0.52 to 0.6 of size up and hides the pipe's top edge at 0.55.
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.13, baseY - size * 0.6, size * 0.26, size * 0.08); },
           bronze.shade(-0.15), 2);
  set(colour("outline"));
  cairo_set_line_width(m_cr, 7);
  cairo_new_path(m_cr);
  // Centred 0.72 of size up with a radius of 0.17, the wheel's lower rim is at 0.55, on the
  // collar. The strokes of 7 and then 3.5 leave 1.75 of outline on each side.
  cairo_arc(m_cr, x, baseY - size * 0.72, size * 0.17, 0, 2 * kPi);
  cairo_stroke(m_cr);
  set(bronze.shade(0.15));
  cairo_set_line_width(m_cr, 3.5);
  cairo_new_path(m_cr);
  cairo_arc(m_cr, x, baseY - size * 0.72, size * 0.17, 0, 2 * kPi);
  cairo_stroke(m_cr);
  // The spokes reuse the colour and width set for the second rim stroke, which cairo_stroke leaves
  // in place. They run the full diameter, from 0.55 to 0.89 of size up.
  cairo_move_to(m_cr, x - size * 0.17, baseY - size * 0.72);
  cairo_line_to(m_cr, x + size * 0.17, baseY - size * 0.72);
  cairo_move_to(m_cr, x, baseY - size * 0.89);
  cairo_line_to(m_cr, x, baseY - size * 0.55);
  cairo_stroke(m_cr);
}

// a bronze lamp on a post, lit
void CaveLookPainter::propLamp(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  const Colour bronze = mix(colour("accent_dark"), colour("border"), 0.45);
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.04, baseY - size * 0.75, size * 0.08, size * 0.77); },
           bronze, 2);
  // The glow covers the top of the post but lies under the lit pane, and is centred on that pane,
  // which spans 0.76 to 0.96 of size.
  softGlow(m_cr, x, baseY - size * 0.86, size * 0.35, l.light, 0.7);
  outlined(
      [&] {
        cairo_move_to(m_cr, x - size * 0.1, baseY - size * 0.76);
        cairo_line_to(m_cr, x + size * 0.1, baseY - size * 0.76);
        cairo_line_to(m_cr, x + size * 0.08, baseY - size * 0.96);
        cairo_line_to(m_cr, x - size * 0.08, baseY - size * 0.96);
        cairo_close_path(m_cr);
      },
      mix(l.light, colour("white"), 0.3), 2);
  // The cap overlaps the top of the pane by 0.01 of size and brings the lamp to exactly size above
  // baseY.
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.12, baseY - size * 1.0, size * 0.24, size * 0.05); },
           bronze, 2);
}

// a barrel washed up, lying on its side by another standing
void CaveLookPainter::propBarrel(double x, double baseY, double size) {
  const Colour wood = mix(colour("earth"), m_look.top, 0.25);
  outlined([&] { ellipsePath(m_cr, x - size * 0.15, baseY - size * 0.3, size * 0.22, size * 0.3); }, wood,
           2.5);
  set(colour("outline"));
  cairo_set_line_width(m_cr, 2.5);
  // The hoops sit 0.15 of size above and below the barrel's middle at 0.3. The ellipse is about
  // 0.19 to each side there, so lines of 0.2 to each side just reach its outline.
  for (double y : {-0.45, -0.15}) {
    cairo_move_to(m_cr, x - size * 0.35, baseY + size * y);
    cairo_line_to(m_cr, x + size * 0.05, baseY + size * y);
  }
  cairo_stroke(m_cr);
  outlined([&] { cairo_rectangle(m_cr, x + size * 0.05, baseY - size * 0.3, size * 0.36, size * 0.3); },
           wood.shade(-0.08), 2.5);
  // This ellipse is centred on the box's right edge and is as tall as the box, so it hides the
  // straight edge and turns the box into a barrel seen from its end.
  outlined([&] { ellipsePath(m_cr, x + size * 0.41, baseY - size * 0.15, size * 0.06, size * 0.15); },
           wood.shade(0.15), 2);
}

// a broken crate and a plank
void CaveLookPainter::propCrate(double x, double baseY, double size) {
  const Colour wood = mix(colour("earth"), m_look.top, 0.25);
  outlined(
      [&] {
        cairo_move_to(m_cr, x - size * 0.3, baseY + 1);
        cairo_line_to(m_cr, x - size * 0.3, baseY - size * 0.45);
        cairo_line_to(m_cr, x - size * 0.05, baseY - size * 0.5);
        cairo_line_to(m_cr, x + size * 0.05, baseY - size * 0.38);
        cairo_line_to(m_cr, x + size * 0.2, baseY - size * 0.48);
        cairo_line_to(m_cr, x + size * 0.2, baseY + 1);
        cairo_close_path(m_cr);
      },
      wood.shade(0.1), 2.5);
  set(colour("outline"));
  cairo_set_line_width(m_cr, 2);
  // The seam crosses the full width of the crate, while the diagonal brace is inset by 0.03 of
  // size at both ends.
  cairo_move_to(m_cr, x - size * 0.3, baseY - size * 0.22);
  cairo_line_to(m_cr, x + size * 0.2, baseY - size * 0.22);
  cairo_move_to(m_cr, x - size * 0.27, baseY - size * 0.02);
  cairo_line_to(m_cr, x + size * 0.17, baseY - size * 0.42);
  cairo_stroke(m_cr);
  cairo_save(m_cr);
  cairo_translate(m_cr, x + size * 0.35, baseY);
  // 0.35 radians tips the plank about 20 degrees clockwise, away from the crate. Its far corner
  // ends up about 0.6 of size right of x, much further than the prop reaches on the left, which
  // matters for keeping it in its slot.
  cairo_rotate(m_cr, 0.35);
  outlined([&] { cairo_rectangle(m_cr, -size * 0.05, -size * 0.6, size * 0.1, size * 0.62); }, wood, 2);
  cairo_restore(m_cr);
}

// an old anchor stuck in the shingle, its rope trailing
void CaveLookPainter::propAnchor(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  const Colour iron = mix(colour("stone_dark"), l.top, 0.2);
  // Each pass strokes the shaft, stock and arms together. Outlining the parts one at a time would
  // leave dark lines across the joints.
  for (int pass = 0; pass < 2; ++pass) {
    set(pass == 0 ? colour("outline") : iron);
    cairo_set_line_width(m_cr, pass == 0 ? size * 0.09 + 4 : size * 0.09);
    cairo_move_to(m_cr, x, baseY - size * 0.05);
    cairo_line_to(m_cr, x + size * 0.06, baseY - size * 0.75);
    cairo_move_to(m_cr, x - size * 0.12, baseY - size * 0.62);
    cairo_line_to(m_cr, x + size * 0.22, baseY - size * 0.6);
    // Without a new subpath the arc would be joined to the end of the stock by a straight line.
    cairo_new_sub_path(m_cr);
    // Going negative from kPi * 0.95 to kPi * 0.05 passes through kPi * 0.5, so the arms curve
    // along the bottom. Plain cairo_arc would go the long way over the top.
    cairo_arc_negative(m_cr, x, baseY - size * 0.3, size * 0.3, kPi * 0.95, kPi * 0.05);
    cairo_stroke(m_cr);
  }
  // The ring's lowest point, 0.82 - 0.07 = 0.75 of size up, meets the top of the shaft.
  outlined([&] { circlePath(m_cr, x + size * 0.065, baseY - size * 0.82, size * 0.07); }, iron, 2);
  set(mix(colour("cream_dark"), l.top, 0.3));
  cairo_set_line_width(m_cr, 3);
  cairo_move_to(m_cr, x + size * 0.065, baseY - size * 0.82);
  cairo_curve_to(m_cr, x + size * 0.3, baseY - size * 0.7, x + size * 0.2, baseY - size * 0.2,
                 x + size * 0.45, baseY);
  cairo_stroke(m_cr);
}

// the ribs of some great fish, half buried
void CaveLookPainter::propBones(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  const Colour bone = mix(colour("cream_dark"), l.top, 0.3);
  for (int r = 0; r < 4; ++r) {
    // Both passes are done for one rib before the next begins, so a rib that crosses another keeps
    // its own outline.
    for (int pass = 0; pass < 2; ++pass) {
      set(pass == 0 ? colour("outline") : bone);
      cairo_set_line_width(m_cr, pass == 0 ? 8 : 4);
      cairo_new_path(m_cr);
      // Each rib rises from the left and curls 18 degrees past its top. The radius shrinks from
      // 0.35 to 0.23 of size as the ribs step right. The first one reaches about 0.65 of size left
      // of x, the widest part of this prop.
      cairo_arc(m_cr, x - size * 0.3 + r * size * 0.18, baseY + 2, size * (0.35 - 0.04 * r), kPi * 1.05,
                kPi * 1.6);
      cairo_stroke(m_cr);
    }
  }
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.45, baseY - size * 0.06, size * 0.8, size * 0.07); },
           bone, 2);
}

// weed streaming from a rock
void CaveLookPainter::propWeed(double x, double baseY, double size) {
  const CaveLook& l = m_look;
  outlined([&] { ellipsePath(m_cr, x, baseY - size * 0.12, size * 0.25, size * 0.16); }, l.stone, 2.5);
  for (int f = 0; f < 4; ++f) {
    for (int pass = 0; pass < 2; ++pass) {
      set(pass == 0 ? colour("outline") : f % 2 ? l.topAccent : l.topAccent.shade(0.2));
      cairo_set_line_width(m_cr, pass == 0 ? 6 : 3);
      const double fx = x - size * 0.15 + f * size * 0.1;
      // The strands start 0.2 of size up, inside the rock's outline, so they seem to grow from it.
      // They are painted after the rock.
      cairo_move_to(m_cr, fx, baseY - size * 0.2);
      // The two control points pull to opposite sides, which gives each strand its S-bend. The
      // tips fan out by -0.12, -0.04, 0.04 and 0.12 of size and alternate between 0.7 and 0.76 in
      // height.
      cairo_curve_to(m_cr, fx - size * 0.1, baseY - size * 0.4, fx + size * 0.1, baseY - size * 0.55,
                     fx + (f - 1.5) * size * 0.08, baseY - size * (0.7 + 0.06 * (f % 2)));
      cairo_stroke(m_cr);
    }
  }
}

// Draws one prop standing on baseY. Heights are subtracted from baseY because y grows downwards,
// and most measures are shares of size.
void CaveLookPainter::prop(int kind, double x, double baseY, double size) {
  // The round caps and joins are set here for whichever prop follows, as the prop methods don't
  // set their own. A prop method called without going through here would draw with whatever cap
  // and join the context last had.
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  // There is no default case, so a kind that matches none of these values draws nothing and its
  // slot stays empty. A new CaveProp value needs a case here to appear.
  switch (static_cast<CaveProp>(kind)) {
    case CaveProp::Stalagmite:
      return propStalagmite(x, baseY, size);
    case CaveProp::Crystals:
      return propCrystals(x, baseY, size);
    case CaveProp::Caps:
      return propCaps(x, baseY, size);
    case CaveProp::Mushroom:
      return propMushroom(x, baseY, size);
    case CaveProp::RootLoop:
      return propRootLoop(x, baseY, size);
    case CaveProp::Boulders:
      return propBoulders(x, baseY, size);
    case CaveProp::Embers:
      return propEmbers(x, baseY, size);
    case CaveProp::Fern:
      return propFern(x, baseY, size);
    case CaveProp::Column:
      return propColumn(x, baseY, size);
    case CaveProp::Urn:
      return propUrn(x, baseY, size);
    case CaveProp::RuneStone:
      return propRuneStone(x, baseY, size);
    case CaveProp::Rubble:
      return propRubble(x, baseY, size, false);
    case CaveProp::Obsidian:
      return propRubble(x, baseY, size, true);
    case CaveProp::Slab:
      return propSlab(x, baseY, size);
    case CaveProp::Gear:
      return propGear(x, baseY, size);
    case CaveProp::Valve:
      return propValve(x, baseY, size);
    case CaveProp::Lamp:
      return propLamp(x, baseY, size);
    case CaveProp::Barrel:
      return propBarrel(x, baseY, size);
    case CaveProp::Crate:
      return propCrate(x, baseY, size);
    case CaveProp::Anchor:
      return propAnchor(x, baseY, size);
    case CaveProp::Bones:
      return propBones(x, baseY, size);
    case CaveProp::Weed:
      return propWeed(x, baseY, size);
  }
}

// The layout and the drawing are split: layStripProps gets the look's list and the strip's
// measures, and hands kind, position and size back through the callback, which passes them on to
// prop.
void CaveLookPainter::props(double w, double h) {
  // A strip of props standing along the ground, tiling along u: each look's own things, one in
  // each slot of an eighth of the strip, some slots left empty, transparent above them. Each
  // prop keeps inside its slot, so a strip cut at the end of a slot cuts no prop in two. Their
  // feet stand at 85% of the strip's height, so they sink into the ground's top. The look
  // names the props, slot by slot.
  Painter::layStripProps(m_cr, m_look.props, w, h,
                         [&](int kind, double x, double baseY, double size) { prop(kind, x, baseY, size); });
}

}  // namespace TavrinContent
