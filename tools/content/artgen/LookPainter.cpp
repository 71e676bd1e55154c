/*
 * Paints the pictures of one level look with cairo, from the sky down to the strip of props. paint
 * picks the layer's method by name; hills and bushes first build the measures and helper functions
 * their shapes share, then hand them with a seeded Scatter to the method of the look's shape.
 * Everything goes into the one context m_cr, so source, line width, cap and path carry over from
 * step to step, and what is drawn later covers what came before. Much is drawn three times, at -w,
 * 0 and +w, so that what leaves the picture on one side enters on the other.
 */
#include "LookPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CairoPicture.h"
#include "Painter.h"

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Goes straight from a to b: 0 gives a, 1 gives b, and 0.2 towards 0.6 by 0.25 gives 0.3. The
// amount is not clamped. The last component stays a's own, whatever b has, so a colour that counts
// as absent stays absent after a mix.
Colour mix(const Colour& a, const Colour& b, double amount) {
  return {a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount, a.b + (b.b - a.b) * amount, a.a};
}

}  // namespace

// ---- primitives -------------------------------------------------------------------------------------------

void LookPainter::set(const Colour& c) { setColour(m_cr, c); }

// Adds to the current path and paints nothing; the caller fills or strokes. Several circles
// gathered before one fill are painted in one go, so a half-transparent colour does not darken
// where they overlap.
void LookPainter::circle(double cx, double cy, double r) { circlePath(m_cr, cx, cy, r); }

void LookPainter::ellipse(double cx, double cy, double rx, double ry) { ellipsePath(m_cr, cx, cy, rx, ry); }

// The callback should only build the shape on m_cr, the painting is done here. Callers set their
// colour and line width anew afterwards and do not count on what this leaves behind.
void LookPainter::outlined(const Path& path, const Colour& fill, double width, const Colour& line) {
  fillOutlined(m_cr, path, fill, width, line);
}

// Draws from the middle outwards in rings of five circles, 72 degrees apart. A petal colour whose
// a is zero or less draws nothing at all, not even the outline, so callers may pass the flower
// colour of a look that has none.
void LookPainter::flower(double x, double y, double r, const Colour& petal) {
  if (petal.a <= 0) return;
  set(m_palette["outline"]);
  // The outline is five larger circles under the petals: 0.9 r against 0.62 r leaves a dark rim of
  // 0.28 r, about 0.7 pixels for the grass flowers of r 2.6. All five are filled before any petal,
  // else a rim would cut into the petal beside it.
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * kPi / 5;
    circle(x + std::cos(a) * r, y + std::sin(a) * r, r * 0.9);
  }
  cairo_fill(m_cr);
  set(petal);
  // Neighbouring petal centres lie 2 r sin 36, or 1.18 r, apart, and two petal radii make 1.24 r,
  // so the petals just meet.
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * kPi / 5;
    circle(x + std::cos(a) * r, y + std::sin(a) * r, r * 0.62);
  }
  cairo_fill(m_cr);
  set(m_palette["accent"]);
  // The petals begin 0.38 r from the middle, so a disc of 0.5 r overlaps their inner ends and
  // hides the dark middle but for small corners between them.
  circle(x, y, r * 0.5);
  cairo_fill(m_cr);
}

// The names are the layers that LookBook::levelOfTexture reads out of a texture's file name. An
// unknown name returns false with nothing drawn. True says that the name was known, not that the
// drawing worked: cairo keeps its errors in the context.
bool LookPainter::paint(const std::string& layer, double w, double h) {
  if (layer == "sky") {
    sky(w, h);
  } else if (layer == "hills") {
    hills(w, h);
  } else if (layer == "bushes") {
    bushes(w, h);
  } else if (layer == "grass") {
    grass(w, h);
  } else if (layer == "earth") {
    earth(w, h);
  } else if (layer == "platform") {
    platform(w, h);
  } else if (layer == "props") {
    props(w, h);
  } else {
    return false;
  }
  return true;
}

// ---- the sky
// ------------------------------------------------------------------------------------------------

void LookPainter::sky(double w, double h) {
  // The farthest layer, opaque: the look's sky from its top down to the horizon, its sun
  // and its clouds, and what hangs over a hollow or a burrow.
  const LevelLook& l = m_look;
  // The gradient runs from top to bottom only, so it is the same at both side edges. The doubled
  // stops hold the first and last colour flat over 15% of the height: for h = 1000 the blend runs
  // from 150 to 850.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, l.skyTop.r, l.skyTop.g, l.skyTop.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.15, l.skyTop.r, l.skyTop.g, l.skyTop.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.5, l.skyMiddle.r, l.skyMiddle.g, l.skyMiddle.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.85, l.skyHorizon.r, l.skyHorizon.g, l.skyHorizon.b);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, l.skyHorizon.r, l.skyHorizon.g, l.skyHorizon.b);
  cairo_set_source(m_cr, sky);
  cairo_paint(m_cr);
  // The context holds its own reference to the pattern, so ours can go as soon as the painting is
  // done; without this line each sky would leak one.
  cairo_pattern_destroy(sky);
  // The seed comes from the length and first letter of the name, so a look gets the same sky on
  // every run: "meadow" adds 6 * 977 + 109 = 5971. Names alike in both share a seed. The steps
  // below draw from one sequence in turn, so a draw added to the rays also moves the streaks,
  // clouds, moss and roots after them.
  Scatter random(static_cast<std::uint32_t>(20261220u + l.name.size() * 977u + std::uint32_t(l.name[0])));

  if (l.hasSun) {
    // The sun's place is given in shares of the picture, its radius as a share of the height.
    const double x = l.sunX * w;
    const double y = l.sunY * h;
    const double r = l.sunRadius * h;
    // The glow reaches four radii out, so a sun near one side spills over it; the copy a width
    // away brings the spilled part in at the other side.
    for (double dx : {-w, 0.0, w}) {
      // Inside half the radius the glow stays at its strongest, as a gradient holds its end
      // colours beyond its ends. It reaches full transparency at 4 r, just where the filled circle
      // ends, so no rim shows.
      cairo_pattern_t* glow = cairo_pattern_create_radial(x + dx, y, r * 0.5, x + dx, y, r * 4);
      cairo_pattern_add_color_stop_rgba(glow, 0, l.sun.r, l.sun.g, l.sun.b, 0.5);
      cairo_pattern_add_color_stop_rgba(glow, 1, l.sun.r, l.sun.g, l.sun.b, 0.0);
      cairo_set_source(m_cr, glow);
      circle(x + dx, y, r * 4);
      cairo_fill(m_cr);
      cairo_pattern_destroy(glow);
      set(l.sun.shade(0.35));
      circle(x + dx, y, r);
      cairo_fill(m_cr);
    }
  }
  if (l.hasRays) {
    // soft shafts slanting down from the top
    const Colour light = mix(m_palette["cream"], m_palette["leaf"], 0.25);
    for (int k = 0; k < 6; ++k) {
      // Random values are drawn before the loop over dx, here and in the other scatters, so that
      // the three copies are the same; a draw inside it would break the join. With draws of 0.5
      // and w = 1200 the first shaft starts at 90 and is 42 wide.
      const double x = (k + 0.2 + 0.5 * random.next()) * w / 6;
      const double width = w * (0.02 + 0.03 * random.next());
      for (double dx : {-w, 0.0, w}) {
        // The light has faded out at h, so the shaft ends without an edge at the bottom.
        cairo_pattern_t* shaft = cairo_pattern_create_linear(0, h * 0.15, 0, h);
        cairo_pattern_add_color_stop_rgba(shaft, 0.0, light.r, light.g, light.b, 0.22);
        cairo_pattern_add_color_stop_rgba(shaft, 1.0, light.r, light.g, light.b, 0.0);
        cairo_move_to(m_cr, x + dx, h * 0.15);
        cairo_line_to(m_cr, x + dx + width, h * 0.15);
        // The foot is 2.5 times as wide as the top and lies 0.3 h further right, which gives the
        // shaft its slant and spread.
        cairo_line_to(m_cr, x + dx + width * 2.5 + h * 0.3, h);
        cairo_line_to(m_cr, x + dx + h * 0.3, h);
        cairo_close_path(m_cr);
        cairo_set_source(m_cr, shaft);
        cairo_fill(m_cr);
        cairo_pattern_destroy(shaft);
      }
    }
  }
  if (l.hasWindStreaks) {
    // the wind: long thin curved strokes drifting across
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 18; ++k) {
      const double x = random.next() * w;
      const double y = h * (0.12 + 0.6 * random.next());
      const double len = w * (0.08 + 0.12 * random.next());
      for (double dx : {-w, 0.0, w}) {
        set(m_palette["white"].withAlpha(0.35));
        cairo_set_line_width(m_cr, 2.0);
        cairo_move_to(m_cr, x + dx, y);
        // One control point lies above the line and one below, so the stroke bends up and then
        // down and ends at the height it began.
        cairo_curve_to(m_cr, x + dx + len * 0.3, y - h * 0.02, x + dx + len * 0.7, y + h * 0.02, x + dx + len,
                       y);
        cairo_stroke(m_cr);
      }
    }
  }
  if (l.cloudCount > 0) {
    for (int k = 0; k < l.cloudCount; ++k) {
      // Clouds stand in equal slots, moved within them by the draw; the test for a count above
      // zero also guards this division. A height draw of 0.5 puts the cloud right on cloudRow.
      const double x = (k + 0.5 * random.next()) * w / l.cloudCount;
      const double y = h * (l.cloudRow + 0.16 * (random.next() - 0.5));
      const double r = h * (0.035 + 0.03 * random.next());
      // In a look with wind streaks the clouds are drawn out half as long again, 1.8 against 1.2,
      // at the same height.
      const double stretch = l.hasWindStreaks ? 1.8 : 1.2;
      for (double dx : {-w, 0.0, w}) {
        set(l.cloud.shade(-0.08));
        // The darker underside comes first. It reaches 1.15 r below y while the lowest of the
        // three puffs over it reaches 1 r, so a thin shaded edge stays in view.
        ellipse(x + dx, y + r * 0.25, r * 2.2 * stretch, r * 0.9);
        cairo_fill(m_cr);
        set(l.cloud);
        ellipse(x + dx - r * 0.9 * stretch, y, r * stretch, r);
        ellipse(x + dx, y - r * 0.45, r * 1.3 * stretch, r * 1.2);
        ellipse(x + dx + r * 1.0 * stretch, y, r * 1.1 * stretch, r * 0.95);
        cairo_fill(m_cr);
      }
    }
  }
  if (l.hasHangingMoss) {
    // a canopy across the top, moss hanging from it in strands of leaves
    const Colour canopy = mix(l.skyTop, m_palette["outline"], 0.3);
    set(canopy);
    // The canopy is a plain rectangle; the round clumps drawn below along its lower edge break up
    // the straight line.
    cairo_rectangle(m_cr, 0, 0, w, h * 0.14);
    cairo_fill(m_cr);
    for (int k = 0; k < 22; ++k) {
      const double x = (k + random.next()) * w / 22;
      const double r = h * (0.035 + 0.03 * random.next());
      const double drop = h * (0.12 + 0.3 * random.next());
      for (double dx : {-w, 0.0, w}) {
        set(canopy);
        // The canopy colour is set again for each clump, because the strand before it left the
        // source at the moss colour.
        circle(x + dx, h * 0.14, r * 1.6);
        cairo_fill(m_cr);
        set(mix(l.leafDark, l.skyMiddle, 0.35));
        cairo_set_line_width(m_cr, r * 0.35);
        cairo_move_to(m_cr, x + dx, h * 0.14);
        cairo_curve_to(m_cr, x + dx + r, h * 0.14 + drop * 0.4, x + dx - r, h * 0.14 + drop * 0.7, x + dx,
                       h * 0.14 + drop);
        cairo_stroke(m_cr);
        for (int m = 1; m <= 4; ++m) {
          // Leaves sit left and right of the strand in turn. Dividing by 4.5 puts the fourth at
          // 0.89 of the drop, just short of the tip.
          circle(x + dx + (m % 2 ? r * 0.3 : -r * 0.3), h * 0.14 + drop * m / 4.5, r * 0.3);
        }
        cairo_fill(m_cr);
      }
    }
  }
  if (l.hasHangingRoots) {
    // the earth overhead, roots coming down out of it and curling
    const Colour soil = mix(l.skyTop, m_palette["outline"], 0.35);
    set(soil);
    cairo_move_to(m_cr, 0, 0);
    cairo_line_to(m_cr, w, 0);
    // The soil's lower edge is traced back from right to left, closing the shape begun along the
    // top. Four whole waves fit the width, so the edge has the same height, 0.1 h, at x = 0 and x
    // = w. With a width that is a multiple of 8 the last point falls on 0.
    for (int x = int(w); x >= 0; x -= 8) {
      cairo_line_to(m_cr, x, h * (0.1 + 0.03 * std::sin(2 * kPi * 4 * x / w)));
    }
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
    const Colour root = mix(l.trunk, l.skyMiddle, 0.35);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    // One root in each fourteenth of the width. The sway may go either way, as 0.5 is taken off
    // its draw; a draw of 0.5 gives a root whose tip hangs right under its start.
    for (int k = 0; k < 14; ++k) {
      const double x = (k + random.next()) * w / 14;
      const double drop = h * (0.15 + 0.35 * random.next());
      const double sway = w * 0.03 * (random.next() - 0.5);
      const double thick = 3 + 6 * random.next();
      for (double dx : {-w, 0.0, w}) {
        set(root);
        cairo_set_line_width(m_cr, thick);
        // The start at 0.08 h lies mostly within the soil, whose edge runs between 0.07 and 0.13
        // h, so the root seems to come out of it.
        cairo_move_to(m_cr, x + dx, h * 0.08);
        cairo_curve_to(m_cr, x + dx + sway * 2, h * 0.08 + drop * 0.4, x + dx - sway, h * 0.08 + drop * 0.8,
                       x + dx + sway, h * 0.08 + drop);
        cairo_stroke(m_cr);
        cairo_set_line_width(m_cr, thick * 0.45);
        // The side root leaves from about the middle of the main one: halfway along its curve the
        // main root is at sway * 0.5 and 0.575 of the drop, the fork starts at the same x and 0.5
        // of the drop.
        cairo_move_to(m_cr, x + dx + sway * 0.5, h * 0.08 + drop * 0.5);
        cairo_curve_to(m_cr, x + dx + sway + thick * 3, h * 0.08 + drop * 0.6, x + dx + thick * 4,
                       h * 0.08 + drop * 0.7, x + dx + thick * 3.5, h * 0.08 + drop * 0.8);
        cairo_stroke(m_cr);
      }
    }
  }
  Painter::clearStripEdges(m_cr, w, h);
}

// ---- the far layer
// ------------------------------------------------------------------------------------------

void LookPainter::hills(double w, double h) {
  // The middle layer: the look's far shapes in the top band of the picture (half as high as
  // it is wide), pale with haze; below the band the nearer shape goes on down to the bottom,
  // so the layer shows no sky under it.
  const LevelLook& l = m_look;
  // Far shapes are measured by the width and not by h, so a taller picture keeps their proportions
  // and only gains plain ground below. For w = 1024 the band is 512 high.
  const double band = w / 2;
  // Ridges are sampled from -2 to past the right side, 1028 for w = 1024, so the ends of a ridge's
  // line lie outside the picture.
  const int steps = int(w) + 4;
  // Fills all that lies below y(x), down past the bottom; a later ridge therefore covers the lower
  // part of an earlier one. A line width above zero strokes the crest again as an open path, so
  // the sides and bottom get no line. Zero leaves the line out.
  auto ridge = [&](const std::function<double(double)>& y, const Colour& c, double line) {
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, -2, h + 2);
    for (int x = -2; x <= steps; x += 2) cairo_line_to(m_cr, x, y(x));
    cairo_line_to(m_cr, w + 2, h + 2);
    cairo_close_path(m_cr);
    set(c);
    cairo_fill(m_cr);
    if (line > 0) {
      cairo_new_path(m_cr);
      for (int x = -2; x <= steps; x += 2) cairo_line_to(m_cr, x, y(x));
      set(c.shade(-0.15));
      cairo_set_line_width(m_cr, line);
      cairo_stroke(m_cr);
    }
  };
  // Gives the height of a rolling ridge; y grows downwards, so taking the sines off raises it. The
  // sines have one and three whole periods over the width, so both sides meet at one height. With
  // base 256, a1 61.44, a2 25.6 and phase 0.8 the ridge starts at about 186. The inner function
  // copies its values, as it is used after this call has ended.
  auto wave = [&](double base, double a1, double a2, double phase) {
    return [=](double x) {
      return base - a1 * std::sin(2 * kPi * x / w + phase) - a2 * std::sin(2 * kPi * 3 * x / w + phase * 2);
    };
  };
  // a saw of peaks (period dividing the width), its points a given height above the base
  auto saw = [&](double base, int count, double height, double phase) {
    return [=](double x) {
      // t is the place within a tooth, 0 to 1. Adding 10 keeps the value positive for the samples
      // left of the picture, where fmod would give a negative rest.
      const double t = std::fmod(x / w * count + phase + 10.0, 1.0);
      const double tooth = 1.0 - std::abs(2.0 * t - 1.0);
      const double k = std::floor(x / w * count + phase + 10.0);
      // The size depends on the tooth's number alone and lies between 0.65 and 1, so peaks differ
      // but come out the same each time. The given height is thus the most a peak can reach.
      const double size = 0.65 + 0.35 * std::abs(std::sin(k * 2.3));
      // The power hollows the flanks and sharpens the tip: halfway up the side, at tooth 0.5, the
      // ridge has only 38% of its height.
      return base - height * size * std::pow(tooth, 1.4);
    };
  };
  // The helpers refer to the width and to each other's surroundings in this call, so the layer is
  // good only while hills runs and must not be kept.
  const FarLayer layer{band, steps, ridge, wave, saw};
  // The seed is the same for all looks, unlike the sky's: two looks of one far shape get the same
  // layout and differ in their colours.
  Scatter random(20261221u);
  switch (l.farShape) {
    case FarShape::Hills:
      farHills(w, h, layer, random);
      break;
    case FarShape::Mounds:
      farMounds(w, h, layer, random);
      break;
    case FarShape::Roots:
      farRoots(w, h, layer, random);
      break;
    case FarShape::Peaks:
      farPeaks(w, h, layer, random);
      break;
    case FarShape::Mesas:
      farMesas(w, h, layer, random);
      break;
    case FarShape::Spires:
      farSpires(w, h, layer, random);
      break;
  }
  Painter::clearStripEdges(m_cr, w, h);
}

// Two ridges, the nearer covering the foot of the farther. What stands on a slope asks the slope's
// own function for the ground's height, so it follows when the wave's numbers are changed.
void LookPainter::farHills(double w, double h, const FarLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& ridge = layer.ridge;
  const auto& wave = layer.wave;
  const auto back = wave(band * 0.5, band * 0.12, band * 0.05, 0.8);
  ridge(back, l.farBack, 0);
  // hedgerows and lone trees on the far slope
  for (int k = 0; k < 7; ++k) {
    // The trees run from about 0.04 w to 0.95 w and so stay within the picture; that is why they
    // need no copies at the sides.
    const double x = (k + 0.4) * w / 7;
    set(l.farBack.shade(-0.08));
    circle(x, back(x) - band * 0.03, band * 0.035);
    circle(x + band * 0.04, back(x) - band * 0.02, band * 0.03);
    cairo_fill(m_cr);
  }
  const auto front = wave(band * 0.66, band * 0.1, band * 0.04, 2.1);
  ridge(front, l.far, 2);
  // patches of flowers in the meadow
  for (int k = 0; k < 10; ++k) {
    const double x = random.next() * w;
    // A patch lies 0.06 band or more below the crest, within the slope. The height is taken at x
    // for all three copies, so they sit at one level.
    const double y = front(x) + band * (0.06 + 0.2 * random.next());
    for (double dx : {-w, 0.0, w}) {
      set((k % 2 ? mix(m_palette["white"], l.far, 0.35) : mix(m_palette["pink"], l.far, 0.4)));
      ellipse(x + dx, y, w * 0.03, band * 0.012);
      cairo_fill(m_cr);
    }
  }
}

void LookPainter::farMounds(double w, double h, const FarLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& ridge = layer.ridge;
  const auto& wave = layer.wave;
  ridge(wave(band * 0.5, band * 0.08, band * 0.04, 0.5), l.farBack, 0);
  const auto front = wave(band * 0.72, band * 0.05, band * 0.02, 1.7);
  ridge(front, l.far, 0);
  // mossy boulders, each with a lighter cap of moss
  for (int k = 0; k < 6; ++k) {
    // The stones are drawn after the nearer ridge and so stand in front of its crest.
    const double x = (k + 0.3 + 0.4 * random.next()) * w / 6;
    const double r = band * (0.1 + 0.08 * random.next());
    for (double dx : {-w, 0.0, w}) {
      set(mix(l.far, m_palette["stone"], 0.3).shade(-0.1));
      ellipse(x + dx, front(x) - r * 0.3, r * 1.3, r);
      cairo_fill(m_cr);
      set(mix(l.far, m_palette["leaf"], 0.25));
      // The boulder reaches from 1.3 r above the crest line to 0.7 r below it. The cap's top also
      // lies at 1.3 r, so the moss starts right at the stone's top and ends at 0.4 r.
      ellipse(x + dx - r * 0.1, front(x) - r * 0.85, r * 1.0, r * 0.45);
      cairo_fill(m_cr);
    }
  }
}

void LookPainter::farRoots(double w, double h, const FarLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& ridge = layer.ridge;
  const auto& wave = layer.wave;
  ridge(wave(band * 0.55, band * 0.06, band * 0.03, 0.3), l.farBack, 0);
  // great roots arching over the ground, from one trunk's foot to the next
  const double base = band * 0.82;
  for (int k = 0; k < 4; ++k) {
    const double x0 = (k + 0.1) * w / 4;
    // An arch takes 70% of its quarter or more, 82.5% at a draw of 0.5, which leaves a gap before
    // the next foot.
    const double x1 = x0 + w / 4 * (0.7 + 0.25 * random.next());
    const double top = band * (0.15 + 0.25 * random.next());
    const double thick = band * (0.05 + 0.03 * random.next());
    for (double dx : {-w, 0.0, w}) {
      set(l.far.shade(-0.06));
      cairo_set_line_width(m_cr, thick);
      cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(m_cr, x0 + dx, base);
      // Both control points lie at top, but a curve does not reach them: its highest point is a
      // quarter of base and three quarters of top. With base 0.82 and top 0.275 of the band the
      // arch peaks at 0.41.
      cairo_curve_to(m_cr, x0 + dx, top, x1 + dx, top, x1 + dx, base);
      cairo_stroke(m_cr);
      set(l.far.shade(0.12));
      cairo_set_line_width(m_cr, thick * 0.3);
      // The light stroke is thinner, moved up and mostly to the left, and begins one thickness
      // above the ground, so it reads as light falling on the upper side of the root.
      cairo_move_to(m_cr, x0 + dx - thick * 0.2, base - thick);
      cairo_curve_to(m_cr, x0 + dx - thick * 0.2, top - thick * 0.2, x1 + dx, top - thick * 0.2,
                     x1 + dx - thick * 0.2, base - thick);
      cairo_stroke(m_cr);
    }
  }
  // The ground comes after the arches so that its crest passes over their feet.
  ridge(wave(base, band * 0.02, band * 0.01, 1.0), l.far, 0);
}

// far snowy mountains, then a nearer row of grey ones
void LookPainter::farPeaks(double w, double h, const FarLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& ridge = layer.ridge;
  const auto& saw = layer.saw;
  const auto& steps = layer.steps;
  // The tips lie between 0.12 of the band for a full-sized peak and 0.295 for the smallest. The
  // snow line below wanders between 0.25 and 0.35, so tall peaks carry much snow and small ones
  // little.
  const auto far = saw(band * 0.62, 5, band * 0.5, 0.2);
  ridge(far, l.farBack, 0);
  // the snow on the far peaks: the part of each above a line, a little ragged
  cairo_save(m_cr);
  // The same samples as the ridge's make the clip, so the snow ends exactly at the mountains' edge
  // and none is painted on the sky.
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, -2, h);
  for (int x = -2; x <= steps; x += 2) cairo_line_to(m_cr, x, far(x));
  cairo_line_to(m_cr, w + 2, h);
  cairo_close_path(m_cr);
  cairo_clip(m_cr);
  cairo_new_path(m_cr);
  cairo_move_to(m_cr, -2, 0);
  // Steps of 8 pixels, coarser than the ridge's 2, leave straight pieces in the line and make it
  // ragged.
  for (int x = -2; x <= steps; x += 8) {
    cairo_line_to(m_cr, x, band * (0.3 + 0.03 * std::sin(x * 0.21) + 0.02 * std::sin(x * 0.07)));
  }
  cairo_line_to(m_cr, w + 2, 0);
  cairo_close_path(m_cr);
  set(mix(m_palette["white"], l.farBack, 0.2));
  cairo_fill(m_cr);
  // Drops the clip; without it the nearer peaks would be painted only inside the outline of the
  // far ones.
  cairo_restore(m_cr);
  // The nearer tips reach 0.48 of the band at most, below the snow line, so this row stays bare
  // and hides the far range's foot.
  const auto near = saw(band * 0.8, 7, band * 0.32, 0.55);
  ridge(near, l.far, 2);
}

// flat-topped cliffs standing out of a plain, banded, a shaded side to each
void LookPainter::farMesas(double w, double h, const FarLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& ridge = layer.ridge;
  const auto& wave = layer.wave;
  ridge(wave(band * 0.55, band * 0.04, band * 0.02, 0.9), l.farBack, 0);
  const double plain = band * 0.8;
  for (int k = 0; k < 3; ++k) {
    const double x = (k + 0.15 + 0.3 * random.next()) * w / 3;
    const double width = w * (0.12 + 0.1 * random.next());
    const double top = band * (0.2 + 0.2 * random.next());
    for (double dx : {-w, 0.0, w}) {
      const double x0 = x + dx;
      cairo_new_path(m_cr);
      // Starts at the left foot and goes round over the flat top. The right foot stands out 0.2 of
      // the width and the left one 0.15, so the shaded side has the longer slope.
      cairo_move_to(m_cr, x0 - width * 0.15, plain);
      cairo_line_to(m_cr, x0, top + band * 0.02);
      cairo_line_to(m_cr, x0 + width * 0.06, top);
      cairo_line_to(m_cr, x0 + width * 0.94, top);
      cairo_line_to(m_cr, x0 + width, top + band * 0.03);
      cairo_line_to(m_cr, x0 + width * 1.2, plain);
      cairo_close_path(m_cr);
      set(l.far);
      // The fill keeps the path, as the clip two lines on is made from it.
      cairo_fill_preserve(m_cr);
      cairo_save(m_cr);
      cairo_clip(m_cr);
      set(l.far.shade(-0.12));
      // This rectangle and the bands are wider than the cliff and rely on the clip to end at its
      // sloping sides.
      cairo_rectangle(m_cr, x0 + width * 0.7, top, width * 0.6, plain - top);
      cairo_fill(m_cr);
      set(l.far.shade(0.12));
      // The bands lie at a quarter, half and three quarters of the cliff's height: for a top at
      // 0.3 and the plain at 0.8 of the band, at 0.425, 0.55 and 0.675. They come after the shade
      // and so cross it.
      for (int b = 1; b <= 3; ++b) {
        cairo_rectangle(m_cr, x0 - width * 0.2, top + (plain - top) * b / 4.0, width * 1.5, band * 0.012);
      }
      cairo_fill(m_cr);
      cairo_restore(m_cr);
    }
  }
  // The plain is drawn over the cliffs' feet, in a colour 40% of the way to the far ridge's.
  ridge(wave(plain, band * 0.015, band * 0.01, 0.4), mix(l.far, l.farBack, 0.4), 0);
}

// the thorn peak: a tall crooked spire in the middle of a row of smaller ones
void LookPainter::farSpires(double w, double h, const FarLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& ridge = layer.ridge;
  const auto& saw = layer.saw;
  ridge(saw(band * 0.7, 6, band * 0.28, 0.1), l.farBack, 0);
  // Sums a bell-shaped peak at 0.45 of the width, 18 narrow thorns and a low swell. At both sides
  // the bell has died away and the sines are zero, so the ridge meets itself at 0.85 of the band.
  // At the peak, t = 0.45, it stands at about 0.28. The sixth power keeps the thorns thin with
  // flat ground between them.
  auto spires = [&](double x) {
    const double t = x / w;
    const double peak = std::exp(-std::pow((t - 0.45) / 0.09, 2)) * band * 0.62;
    const double thorn = std::pow(std::abs(std::sin(2 * kPi * 9 * t)), 6.0) * band * 0.1;
    return band * 0.85 - peak - thorn - band * 0.08 * std::sin(2 * kPi * 2 * t);
  };
  ridge(spires, l.far, 2);
}

// ---- the near layer
// -----------------------------------------------------------------------------------------

void LookPainter::bushes(double w, double h) {
  // The nearest backdrop layer: what grows (or stands) on a low bank, less hazed than the
  // far layer but paler than the play layer, with a soft outline. The bank goes on down to
  // the bottom, darkening into shadow, so what a pit shows of it reads as depth.
  const LevelLook& l = m_look;
  const double band = w / 2;
  // The line of the bank, and the foot of all that the near shapes draw. They run a little below
  // it; the bank is painted last and covers their feet.
  const double base = band * 0.82;
  // The outline is taken 40% towards the haze, which keeps this layer softer than what is drawn
  // with the full outline.
  const Colour line = mix(m_palette["outline"], l.haze, 0.4);
  Scatter random(20261222u);
  // Draws trunk, dark crown, then a lighter patch up and to the left, in that order for each copy.
  // Like the far helpers it refers to this call's variables and serves only while bushes runs.
  auto tree = [&](double x, double trunkHeight, double r, const Colour& leaf, const Colour& dark) {
    for (double dx : {-w, 0.0, w}) {
      outlined(
          [&] { cairo_rectangle(m_cr, x + dx - w * 0.012, base - trunkHeight, w * 0.024, trunkHeight + 4); },
          l.trunk, 1.5, line);
      outlined(
          [&] {
            circle(x + dx, base - trunkHeight, r);
            circle(x + dx - r * 0.75, base - trunkHeight + r * 0.5, r * 0.7);
            circle(x + dx + r * 0.75, base - trunkHeight + r * 0.45, r * 0.75);
          },
          dark, 1.5, line);
      set(leaf);
      circle(x + dx - r * 0.2, base - trunkHeight - r * 0.2, r * 0.62);
      cairo_fill(m_cr);
    }
  };
  const NearLayer layer{band, base, line, tree};
  switch (l.nearShape) {
    // Both kinds share one method, which looks at nearShape again to tell autumn from the rest.
    case NearShape::RoundTrees:
    case NearShape::AutumnTrees:
      nearTrees(w, h, layer, random);
      break;
    case NearShape::Ferns:
      nearFerns(w, h, layer, random);
      break;
    case NearShape::RootTangle:
      nearRootTangle(w, h, layer, random);
      break;
    case NearShape::WindPines:
      nearWindPines(w, h, layer, random);
      break;
    case NearShape::Silhouettes:
      nearSilhouettes(w, h, layer, random);
      break;
  }
  // the bank: its own colour at the top, down into a deep shadow a band lower
  cairo_pattern_t* bank = cairo_pattern_create_linear(0, base, 0, base + band * 1.2);
  // Among the roots the bank is earthy, the trunk's colour darkened; elsewhere it continues the
  // dark leaves standing on it.
  const Colour top = l.nearShape == NearShape::RootTangle ? mix(l.trunk, l.bankDeep, 0.3) : l.leafDark;
  cairo_pattern_add_color_stop_rgb(bank, 0.0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(bank, 0.15, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(bank, 1.0, l.bankDeep.r, l.bankDeep.g, l.bankDeep.b);
  cairo_rectangle(m_cr, 0, base, w, h - base);
  cairo_set_source(m_cr, bank);
  cairo_fill(m_cr);
  cairo_pattern_destroy(bank);
  set(line);
  cairo_rectangle(m_cr, 0, base, w, 2);
  cairo_fill(m_cr);
  Painter::clearStripEdges(m_cr, w, h);
}

void LookPainter::nearTrees(double w, double h, const NearLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& base = layer.base;
  const auto& line = layer.line;
  const auto& tree = layer.tree;
  const bool autumn = l.nearShape == NearShape::AutumnTrees;
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.3) * w / 4;
    // In autumn every second tree, two of the four, turns 40% towards the accent colour.
    const Colour leaf = autumn && k % 2 ? mix(l.leaf, m_palette["accent"], 0.4) : l.leaf;
    tree(x, band * (k % 2 ? 0.5 : 0.36), band * (k % 2 ? 0.16 : 0.13), leaf, l.leafDark);
  }
  // The bushes come after the trees and stand in front of the trunks. Every third one is larger.
  for (int k = 0; k < 9; ++k) {
    const double x = (k + 0.5) * w / 9;
    const double r = band * (k % 3 == 0 ? 0.12 : 0.08);
    for (double dx : {-w, 0.0, w}) {
      outlined([&] { circle(x + dx, base - r * 0.4, r); }, autumn ? l.leafDark.shade(0.1) : l.leafDark, 1.5,
               line);
      set(l.leaf);
      circle(x + dx - r * 0.25, base - r * 0.65, r * 0.5);
      cairo_fill(m_cr);
      // Blossoms go on every second bush outside autumn. mix keeps flowerB's last component, so a
      // look without that flower stays without blossoms.
      if (!autumn && k % 2 == 0) {
        set(mix(l.flowerB, l.haze, 0.3));
        circle(x + dx + r * 0.3, base - r * 0.8, r * 0.12);
        circle(x + dx - r * 0.5, base - r * 0.2, r * 0.12);
        cairo_fill(m_cr);
      }
    }
  }
}

// ferns: arched fronds of leaflets, and mushrooms between them
void LookPainter::nearFerns(double w, double h, const NearLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& base = layer.base;
  const auto& line = layer.line;
  for (int k = 0; k < 8; ++k) {
    const double x = (k + 0.5) * w / 8;
    const double size = band * (0.32 + 0.16 * random.next());
    for (double dx : {-w, 0.0, w}) {
      // Five fronds fan out from straight up in steps of 0.45 radians, about 26 degrees. For f = 2
      // the reach is 0.86 of the size sideways and 0.62 up; the curve then droops a quarter of the
      // size below that point. The middle frond has f = 0 and stays upright.
      for (int f = -2; f <= 2; ++f) {
        const double angle = -kPi / 2 + f * 0.45;
        const double ex = x + dx + std::cos(angle) * size * 1.1;
        const double ey = base + std::sin(angle) * size;
        set(f % 2 ? l.leafDark : l.leaf);
        cairo_set_line_width(m_cr, 3);
        cairo_move_to(m_cr, x + dx, base);
        cairo_curve_to(m_cr, x + dx, base - size * 0.5, ex - f * size * 0.1, ey, ex + f * size * 0.25,
                       ey + size * 0.25);
        cairo_stroke(m_cr);
        // Leaflets follow an estimate of the frond's curve and not the curve itself. They stand at
        // sixths from 1/6 to 5/6, leaving foot and tip free, and shrink from 0.083 to 0.053 of the
        // size on the way.
        for (int m = 1; m <= 5; ++m) {
          const double t = m / 6.0;
          const double px = x + dx + (ex - x - dx) * t + f * size * 0.05 * t;
          const double py = base + (ey - base) * t * (1.2 - 0.3 * t);
          ellipse(px, py, size * 0.09 * (1 - t * 0.5), size * 0.04);
        }
        cairo_fill(m_cr);
      }
      if (k % 3 == 1) {
        // Half a slot to the right puts the mushroom between two ferns. For the last one, k = 7,
        // that is exactly x = w, so half of it shows at each side and the copies are needed.
        const double mx = x + dx + w / 16;
        outlined([&] { cairo_rectangle(m_cr, mx - 4, base - band * 0.08, 8, band * 0.08); },
                 m_palette["cream"].shade(-0.1), 1.2, line);
        outlined(
            [&] {
              // Without a new sub-path cairo would draw a line from the current point to the start
              // of the arc. With y growing downwards, pi to 2 pi is the upper half, and closing
              // the path draws the flat underside.
              cairo_new_sub_path(m_cr);
              cairo_arc(m_cr, mx, base - band * 0.08, band * 0.05, kPi, 2 * kPi);
              cairo_close_path(m_cr);
            },
            mix(m_palette["danger"], l.haze, 0.35), 1.2, line);
      }
    }
  }
}

// roots looping out of the bank and back into it, and the round doors of burrows
void LookPainter::nearRootTangle(double w, double h, const NearLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& base = layer.base;
  const auto& line = layer.line;
  for (int k = 0; k < 7; ++k) {
    const double x = (k + 0.2) * w / 7;
    // With a draw of 0.5 a loop spans 0.85 of its slot; larger draws can take it over the foot of
    // the next.
    const double span = w / 7 * (0.6 + 0.5 * random.next());
    const double top = base - band * (0.1 + 0.25 * random.next());
    const double thick = 6 + 8 * random.next();
    for (double dx : {-w, 0.0, w}) {
      cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
      set(line);
      // The same curve is stroked twice, first 3 wider and dark, which leaves an outline of 1.5 on
      // either side of the root.
      cairo_set_line_width(m_cr, thick + 3);
      cairo_move_to(m_cr, x + dx, base + 4);
      cairo_curve_to(m_cr, x + dx, top, x + dx + span, top, x + dx + span, base + 4);
      cairo_stroke(m_cr);
      set(l.trunk);
      cairo_set_line_width(m_cr, thick);
      cairo_move_to(m_cr, x + dx, base + 4);
      cairo_curve_to(m_cr, x + dx, top, x + dx + span, top, x + dx + span, base + 4);
      cairo_stroke(m_cr);
    }
  }
  for (int k = 0; k < 9; ++k) {
    const double x = (k + 0.5) * w / 9;
    const double r = band * (k % 2 ? 0.06 : 0.09);
    for (double dx : {-w, 0.0, w}) {
      // The middle of the disc lies 0.3 r above the bank's line and the bank covers the part
      // below, so a low dome is left.
      outlined([&] { circle(x + dx, base - r * 0.3, r); }, k % 3 ? l.leafDark : l.leaf, 1.5, line);
    }
  }
}

// pines bent by the wind, leaning the way it blows, and a few boulders
void LookPainter::nearWindPines(double w, double h, const NearLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& base = layer.base;
  const auto& line = layer.line;
  for (int k = 0; k < 6; ++k) {
    const double x = (k + 0.3 + 0.3 * random.next()) * w / 6;
    const double tall = band * (0.35 + 0.25 * random.next());
    const double lean = tall * 0.25;
    for (double dx : {-w, 0.0, w}) {
      outlined([&] { cairo_rectangle(m_cr, x + dx - 3, base - tall * 0.3, 6, tall * 0.3 + 4); }, l.trunk, 1.5,
               line);
      // Tiers go from the lowest to the top, each over the tip of the one before: they start at
      // 0.2, 0.46 and 0.72 of tall and are 0.36 high, so neighbours overlap by 0.1 and the tree
      // ends at 1.08.
      for (int t = 0; t < 3; ++t) {
        const double y0 = base - tall * (0.2 + 0.26 * t);
        const double half = tall * (0.3 - 0.07 * t);
        outlined(
            [&] {
              cairo_move_to(m_cr, x + dx - half + lean * t * 0.2, y0);
              cairo_line_to(m_cr, x + dx + half * 1.2 + lean * t * 0.3, y0 + 2);
              // The tip moves further to the right with each tier, by 0.11, 0.23 and 0.34 of tall,
              // which bends the whole tree.
              cairo_line_to(m_cr, x + dx + lean * (t + 1) * 0.45, y0 - tall * 0.36);
              cairo_close_path(m_cr);
            },
            t % 2 ? l.leaf : l.leafDark, 1.5, line);
      }
    }
  }
  for (int k = 0; k < 5; ++k) {
    const double x = (k + 0.7) * w / 5;
    const double r = band * (0.05 + 0.05 * random.next());
    for (double dx : {-w, 0.0, w}) {
      outlined([&] { ellipse(x + dx, base - r * 0.4, r * 1.4, r); }, mix(m_palette["stone"], l.haze, 0.3),
               1.5, line);
    }
  }
}

// flat-crowned trees and tall grass dark against the low sun, a warm rim on top
void LookPainter::nearSilhouettes(double w, double h, const NearLayer& layer, Scatter& random) {
  const LevelLook& l = m_look;
  const auto& band = layer.band;
  const auto& base = layer.base;
  const Colour rim = mix(l.haze, m_palette["accent"], 0.4);
  for (int k = 0; k < 3; ++k) {
    const double x = (k + 0.4) * w / 3;
    const double tall = band * (0.45 + 0.15 * (k % 2));
    for (double dx : {-w, 0.0, w}) {
      set(l.trunk);
      cairo_set_line_width(m_cr, 7);
      cairo_move_to(m_cr, x + dx, base + 4);
      cairo_curve_to(m_cr, x + dx + 6, base - tall * 0.5, x + dx - 10, base - tall * 0.7, x + dx + 4,
                     base - tall);
      cairo_stroke(m_cr);
      set(rim);
      // The warm ellipse is painted first and the dark crown 6 lower over it. For a band of 512
      // about 3.4 pixels of it stay in view along the top.
      ellipse(x + dx + 4, base - tall - 4, band * 0.24, band * 0.06);
      cairo_fill(m_cr);
      set(l.leafDark);
      ellipse(x + dx + 4, base - tall + 2, band * 0.24, band * 0.065);
      ellipse(x + dx - band * 0.1, base - tall + band * 0.03, band * 0.12, band * 0.045);
      cairo_fill(m_cr);
    }
  }
  for (int k = 0; k < 10; ++k) {
    const double x = (k + 0.5) * w / 10;
    const double r = band * (k % 3 == 0 ? 0.09 : 0.06);
    for (double dx : {-w, 0.0, w}) {
      set(rim);
      circle(x + dx, base - r * 0.5, r);
      cairo_fill(m_cr);
      set(l.leaf);
      // The bush is the same circle moved right and down, so the rim shows on its upper left.
      circle(x + dx + 2, base - r * 0.4 + 2, r);
      cairo_fill(m_cr);
    }
  }
}

// ---- the ground
// ---------------------------------------------------------------------------------------------

void LookPainter::grass(double w, double h) {
  // The top edge of ground, as world 1's first grass: the ground's line lies at 60% of the
  // way down, the grass band over it, then earth fading out so the fill shows through. The
  // look sets how the grass grows (blades, moss, dry stalks, blades bent by the wind, golden
  // autumn grass) and what is in it.
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  // All heights follow from h: for h = 100 the blades stand on about 54, the band ends at 86 and
  // the earth has faded out at 98.
  const double top = h * 0.54;
  const double grassBottom = h * 0.86;
  const double earthEnd = h - 2;
  // The earth starts 4 above the band's lower edge, and the band drawn next hides where it begins.
  fadeDown(m_cr, w, grassBottom - 4, earthEnd, l.earth);
  // A whole number of blades fits the width. It must stay even, since moss makes one cushion out
  // of two steps.
  const int blades = l.grassStyle == GrassStyle::Dry ? 24 : 16;
  const double step = w / blades;
  const double lean = l.grassStyle == GrassStyle::Windswept ? step * 0.6 : 0.0;
  // Builds the band's outline and paints nothing, because it is needed twice: for the fill and
  // again as the clip of the highlight.
  auto band = [&] {
    cairo_move_to(m_cr, -1, grassBottom);
    cairo_line_to(m_cr, -1, top + 4);
    if (l.grassStyle == GrassStyle::Moss) {
      // moss: soft rounded cushions in place of blades
      for (int i = 0; i < blades / 2; ++i) {
        const double x = i * step * 2;
        const double rise = i % 3 == 0 ? 7 : 4;
        // A cushion peaks at top + 1 - 0.75 * rise, as a curve stays short of its control points:
        // 4.25 above top for a rise of 7 and 2 for a rise of 4.
        cairo_curve_to(m_cr, x + step * 0.2, top - rise, x + step * 1.8, top - rise, x + step * 2, top + 4);
      }
    } else {
      // from the blade before the first, whose tip a lean carries over the picture's left
      // edge as the last blade's leaves its right one: the strip tiles with no seam
      for (int i = -1; i < blades; ++i) {
        const double x = i * step;
        // Wraps the extra blade round to the last one's number, -1 to 15 of 16, so both get the
        // same height; a plain remainder of -1 would be negative.
        const int k = (i + blades) % blades;
        const double tall = l.grassStyle == GrassStyle::Dry ? (k % 2 ? 9 : 4) : (k % 3 == 0 ? 6 : 2);
        // Bent by the wind, the tip passes its own right foot. With w = 512 and a step of 32 the
        // last tip lies at 515.2, and the extra blade's at 3.2 supplies what is cut off there.
        cairo_line_to(m_cr, x + step * 0.5 + lean, top - tall);
        cairo_line_to(m_cr, x + step, top + 4);
      }
    }
    cairo_line_to(m_cr, w + 1, grassBottom);
    // The underside sags by 3.75 in the middle and is back at one height on both sides.
    cairo_curve_to(m_cr, w * 0.75, grassBottom + 5, w * 0.25, grassBottom + 5, -1, grassBottom);
    cairo_close_path(m_cr);
  };
  outlined(band, l.grass, 3, outline);
  // a lighter highlight along the top of the band
  cairo_save(m_cr);
  // Clipping to the band keeps the highlight out of the notches between the blades.
  band();
  cairo_clip(m_cr);
  set(l.grass.shade(0.18));
  cairo_rectangle(m_cr, 0, top + 3, w, 3);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
  set(l.grassDark.withAlpha(0.8));
  if (l.grassStyle == GrassStyle::Moss) {
    for (int i = 0; i < blades; ++i) {
      circle((i + 0.5) * step, top + 10 + (i % 3) * 3, 2.2);
    }
    cairo_fill(m_cr);
  } else {
    // Dark blades stand on every second step, inside the band. They are filled as one path, so the
    // 0.8 covers evenly.
    for (int i = 0; i < blades; i += 2) {
      cairo_move_to(m_cr, i * step + step * 0.3, grassBottom - 4);
      cairo_line_to(m_cr, i * step + step * 0.6 + lean * 0.6, top + 8);
      cairo_line_to(m_cr, i * step + step * 0.9, grassBottom - 4);
      cairo_close_path(m_cr);
    }
    cairo_fill(m_cr);
  }
  // what grows or lies in the grass: flowers, or fallen leaves in autumn
  for (int k = 0; k < 4; ++k) {
    const double x = (k + 0.3 + 0.15 * (k % 2)) * w / 4;
    const Colour& c = k % 2 ? l.flowerB : l.flowerA;
    // A look without flowers leaves its colours unset, and the place stays empty. The test stands
    // here because the fallen leaves below do not go through flower, which has its own.
    if (c.a <= 0) continue;
    if (l.grassStyle == GrassStyle::Autumn) {
      for (double dx : {-w, 0.0, w}) {
        outlined([&] { ellipse(x + dx, top + 9, 6, 3); }, c, 1.2, outline);
      }
    } else {
      for (double dx : {-w, 0.0, w}) flower(x + dx, top + 2, 2.6, c);
    }
  }
  set(l.earthDark.withAlpha(0.7));
  for (int k = 0; k < 8; ++k) circle((k + 0.5) * w / 8, grassBottom + 4 + (k % 2) * 2, 2.5);
  cairo_fill(m_cr);
}

void LookPainter::earth(double w, double h) {
  // The ground's fill, tiling both ways: the look's earth laid in wavy layers, darker clods,
  // stones with their outline and, where the look has them, roots; the ground reads as
  // solid and never as a blank band.
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  set(l.earth.shade(-0.12));
  // Covers the whole tile first, so that no gap stays open between the layers painted over it.
  cairo_paint(m_cr);
  // the layers: bands whose edges are sines of periods dividing the width
  layeredBands(m_cr, w, h, l.strata, mix(l.strata, l.earth, 0.55));
  Scatter random(20261223u);
  if (l.hasRoots) {
    // thin roots wandering down through the earth, a fork on each
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    // The roots take 20 draws from the sequence the stones use after them, so a look with roots
    // has its stones in other places than one without.
    const Colour root = mix(l.earthDark, l.trunk, 0.4);
    for (int k = 0; k < 5; ++k) {
      const double x = (k + 0.5 * random.next()) * w / 5;
      const double y = random.next() * h;
      const double len = h * (0.25 + 0.2 * random.next());
      const double sway = w * 0.06 * (random.next() - 0.5);
      for (double dx : {-w, 0.0, w}) {
        // The tile repeats both ways, so there are nine copies: one crossing a corner has to come
        // in at the other three.
        for (double dy : {-h, 0.0, h}) {
          forkedRoot(m_cr, x + dx, y + dy, len, sway, root);
        }
      }
    }
  }
  for (int k = 0; k < 16; ++k) {
    const double cx = random.next() * w;
    const double cy = random.next() * h;
    // Six of the sixteen are stones, k = 0, 3 and so on to 15. A stone takes two more draws than a
    // clod, so changing this choice moves all that follow.
    const bool isStone = k % 3 == 0;
    const double rx = isStone ? w * (0.03 + 0.02 * random.next()) : w * 0.055;
    const double ry = isStone ? h * (0.022 + 0.012 * random.next()) : h * 0.028;
    for (double dx : {-w, 0.0, w}) {
      for (double dy : {-h, 0.0, h}) {
        if (isStone) {
          outlined([&] { ellipse(cx + dx, cy + dy, rx, ry); }, l.stone, 1.5, outline);
          set(l.stone.shade(0.25));
          // The light patch sits up and to the left, ending 0.65 of the way to the stone's edge,
          // inside its outline.
          ellipse(cx + dx - rx * 0.25, cy + dy - ry * 0.3, rx * 0.4, ry * 0.35);
          cairo_fill(m_cr);
        } else {
          set(l.earthDark.withAlpha(0.7));
          ellipse(cx + dx, cy + dy, rx, ry);
          cairo_fill(m_cr);
        }
      }
    }
  }
}

void LookPainter::platform(double w, double h) {
  // A floating platform's strip: blades above the ground's line at 60% of the height, the
  // grass band, then a thin earth slab with its outlined underside, opaque from end to end.
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  const double top = h * 0.54;
  const double grassBottom = h * 0.72;
  const double slabBottom = h * 0.93;
  // One blade for 16 pixels, but at least four: w = 256 gives 16 of them, w = 40 gives four of 10
  // pixels. The step divides the width evenly, so the last blade ends at w.
  const int blades = std::max(4, int(w / 16));
  const double step = w / blades;
  // The slab goes 4 beyond both sides, which keeps its side outlines out of the picture. Its upper
  // outline is covered by the grass band painted later.
  outlined([&] { cairo_rectangle(m_cr, -4, top + 2, w + 8, slabBottom - top - 2); }, l.earth, 3, outline);
  set(l.strata.withAlpha(0.8));
  cairo_rectangle(m_cr, 0, (grassBottom + slabBottom) * 0.5 - 1, w, 3);
  cairo_fill(m_cr);
  set(l.earthDark);
  for (int k = 0; k < 8; ++k) circle((k + 0.5) * w / 8, (grassBottom + slabBottom) * 0.5 + (k % 2) * 3, 2.5);
  cairo_fill(m_cr);
  // Half a step at most puts a bent tip right above the blade's right foot and not beyond it, so
  // no extra blade is needed at the left as in grass.
  const double lean = l.grassStyle == GrassStyle::Windswept ? step * 0.5 : 0.0;
  outlined(
      [&] {
        cairo_move_to(m_cr, -2, grassBottom);
        cairo_line_to(m_cr, -2, top + 4);
        for (int i = 0; i < blades; ++i) {
          const double x = i * step;
          if (l.grassStyle == GrassStyle::Moss) {
            cairo_curve_to(m_cr, x + step * 0.1, top - 4, x + step * 0.9, top - 4, x + step, top + 4);
          } else {
            cairo_line_to(m_cr, x + step * 0.5 + lean, top - (i % 3 == 0 ? 6 : 2));
            cairo_line_to(m_cr, x + step, top + 4);
          }
        }
        cairo_line_to(m_cr, w + 2, top + 4);
        cairo_line_to(m_cr, w + 2, grassBottom);
        cairo_close_path(m_cr);
      },
      l.grass, 3, outline);
  set(l.grassDark.withAlpha(0.8));
  // Unlike in grass, moss gets these dark blades too.
  for (int i = 0; i < blades; i += 2) {
    cairo_move_to(m_cr, i * step + step * 0.3, grassBottom - 3);
    cairo_line_to(m_cr, i * step + step * 0.6 + lean * 0.6, top + 8);
    cairo_line_to(m_cr, i * step + step * 0.9, grassBottom - 3);
    cairo_close_path(m_cr);
  }
  cairo_fill(m_cr);
  Painter::clearStripEdges(m_cr, w, h);
}

// ---- the props
// ----------------------------------------------------------------------------------------------

// a fence: three posts and two rails
void LookPainter::propFence(double x, double baseY, double size) {
  // For all props x is the middle, baseY the line of the ground and size the measure of everything
  // but line widths and a few small offsets.
  const Colour outline = m_palette["outline"];
  const Colour wood = mix(m_palette["earth"], m_look.earth, 0.3);
  for (int p = 0; p < 3; ++p) {
    const double px = x + (p - 1) * size * 0.55;
    // The post is 0.78 of the size long from 0.75 up, so its foot goes a little into the ground.
    outlined([&] { cairo_rectangle(m_cr, px - size * 0.06, baseY - size * 0.75, size * 0.12, size * 0.78); },
             wood, 2, outline);
  }
  // The rails come after the posts and lie in front of them, reaching 0.65 to either side where
  // the outer posts end at 0.61.
  for (double y : {0.58, 0.32}) {
    outlined([&] { cairo_rectangle(m_cr, x - size * 0.65, baseY - size * y, size * 1.3, size * 0.09); },
             wood.shade(0.1), 2, outline);
  }
}

// a clump of flowers on their stems
void LookPainter::propFlowers(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  for (int f = 0; f < 4; ++f) {
    const double fx = x + (f - 1.5) * size * 0.2;
    const double fy = baseY - size * (0.35 + 0.12 * (f % 2));
    set(l.grassDark);
    cairo_set_line_width(m_cr, 2.5);
    cairo_move_to(m_cr, fx, baseY);
    cairo_line_to(m_cr, fx, fy);
    cairo_stroke(m_cr);
    // When a flower colour is missing flower draws nothing, and the stem stands alone.
    flower(fx, fy, size * 0.07, f % 2 ? l.flowerA : l.flowerB);
  }
  // The tuft of grass is painted last to hide the feet of the stems.
  outlined([&] { ellipse(x, baseY - size * 0.05, size * 0.38, size * 0.1); }, l.grass, 2, outline);
}

// a rock, or two
void LookPainter::propRocks(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  outlined([&] { ellipse(x - size * 0.1, baseY - size * 0.22, size * 0.4, size * 0.28); }, l.stone, 2.5,
           outline);
  // The smaller stone overlaps the big one and lies in front. Both reach slightly below baseY.
  outlined([&] { ellipse(x + size * 0.28, baseY - size * 0.1, size * 0.2, size * 0.14); },
           l.stone.shade(-0.1), 2.5, outline);
  set(l.stone.shade(0.3));
  ellipse(x - size * 0.22, baseY - size * 0.33, size * 0.14, size * 0.07);
  cairo_fill(m_cr);
}

// a signpost with an arrow pointing on
void LookPainter::propSignpost(double x, double baseY, double size) {
  const Colour outline = m_palette["outline"];
  const Colour wood = mix(m_palette["earth"], m_look.earth, 0.3);
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.05, baseY - size * 0.8, size * 0.1, size * 0.82); }, wood,
           2, outline);
  outlined(
      [&] {
        cairo_move_to(m_cr, x - size * 0.3, baseY - size * 0.85);
        cairo_line_to(m_cr, x + size * 0.3, baseY - size * 0.85);
        // The point lies halfway between the board's edges: 0.71 is the middle of 0.85 and 0.57.
        // The arrow drawn on the board uses the same height.
        cairo_line_to(m_cr, x + size * 0.45, baseY - size * 0.71);
        cairo_line_to(m_cr, x + size * 0.3, baseY - size * 0.57);
        cairo_line_to(m_cr, x - size * 0.3, baseY - size * 0.57);
        cairo_close_path(m_cr);
      },
      wood.shade(0.15), 2, outline);
  set(outline);
  cairo_set_line_width(m_cr, 2.5);
  cairo_move_to(m_cr, x - size * 0.18, baseY - size * 0.71);
  cairo_line_to(m_cr, x + size * 0.22, baseY - size * 0.71);
  // Moving without drawing starts the head as a second line in the same path, so one stroke paints
  // shaft and head.
  cairo_move_to(m_cr, x + size * 0.12, baseY - size * 0.78);
  cairo_line_to(m_cr, x + size * 0.22, baseY - size * 0.71);
  cairo_line_to(m_cr, x + size * 0.12, baseY - size * 0.64);
  cairo_stroke(m_cr);
}

// mushrooms
void LookPainter::propMushrooms(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  for (int m = 0; m < 2; ++m) {
    const double mx = x + (m - 0.5) * size * 0.3;
    // The second mushroom is 0.6 of the first and keeps the same proportions, as all below is
    // measured by s.
    const double s = size * (m ? 0.6 : 1.0);
    // The glow hangs on the look's name, so a look file with another name gets none. It is painted
    // first, behind stem and cap, and has faded out where its circle ends.
    if (l.name == "moonlit") {
      // by night their caps glow
      cairo_pattern_t* glow =
          cairo_pattern_create_radial(mx, baseY - s * 0.4, 0, mx, baseY - s * 0.4, s * 0.5);
      cairo_pattern_add_color_stop_rgba(glow, 0, l.mushroomCap.r, l.mushroomCap.g, l.mushroomCap.b, 0.55);
      cairo_pattern_add_color_stop_rgba(glow, 1, l.mushroomCap.r, l.mushroomCap.g, l.mushroomCap.b, 0.0);
      cairo_set_source(m_cr, glow);
      circle(mx, baseY - s * 0.4, s * 0.5);
      cairo_fill(m_cr);
      cairo_pattern_destroy(glow);
    }
    outlined([&] { cairo_rectangle(m_cr, mx - s * 0.07, baseY - s * 0.4, s * 0.14, s * 0.42); },
             m_palette["cream"], 2, outline);
    outlined(
        [&] {
          cairo_new_sub_path(m_cr);
          // The upper half circle starts at 0.38, a little below the stem's top at 0.4, so the cap
          // hides where the stem ends.
          cairo_arc(m_cr, mx, baseY - s * 0.38, s * 0.25, kPi, 2 * kPi);
          cairo_close_path(m_cr);
        },
        l.mushroomCap, 2, outline);
    set(m_palette["white"]);
    circle(mx - s * 0.1, baseY - s * 0.48, s * 0.04);
    circle(mx + s * 0.08, baseY - s * 0.53, s * 0.035);
    cairo_fill(m_cr);
  }
}

// a tuft of tall grass or fern
void LookPainter::propTuft(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  frondTuft(m_cr, x, baseY, size, 0.2, l.grass, l.grassDark.shade(0.15), outline);
}

// a fallen log
void LookPainter::propLog(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  const Colour wood = mix(m_palette["earth"], m_look.earth, 0.3);
  outlined([&] { cairo_rectangle(m_cr, x - size * 0.5, baseY - size * 0.3, size, size * 0.3); }, wood, 2.5,
           outline);
  // The cut face is as high as the log, 0.15 on either side of its middle line, and covers the
  // square right end.
  outlined([&] { ellipse(x + size * 0.5, baseY - size * 0.15, size * 0.08, size * 0.15); },
           m_palette["cream_dark"], 2, outline);
  set(l.name == "hollow" ? l.grass : wood.shade(-0.2));
  // The stripe on top is the look's grass for the look named "hollow" and darker wood for the
  // others.
  ellipse(x - size * 0.1, baseY - size * 0.3, size * 0.3, size * 0.05);
  cairo_fill(m_cr);
}

// a root looping out of the ground
void LookPainter::propRootLoop(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  // The first pass is 4 wider and leaves 2 of outline on either side. Both feet end 2 below the
  // ground's line.
  for (int pass = 0; pass < 2; ++pass) {
    set(pass == 0 ? outline : l.trunk);
    cairo_set_line_width(m_cr, pass == 0 ? size * 0.14 + 4 : size * 0.14);
    cairo_move_to(m_cr, x - size * 0.5, baseY + 2);
    cairo_curve_to(m_cr, x - size * 0.4, baseY - size * 0.7, x + size * 0.3, baseY - size * 0.6,
                   x + size * 0.5, baseY + 2);
    cairo_stroke(m_cr);
  }
}

// a cairn of stacked stones
void LookPainter::propCairn(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  // The stones shrink from 0.24 to 0.105 of the size and rise by 0.19 each, close enough to
  // overlap. Drawn from the bottom up, each lies in front of the one below. The shift to the sides
  // is in pixels and does not grow with the size.
  for (int s = 0; s < 4; ++s) {
    const double r = size * (0.24 - 0.045 * s);
    const double y = baseY - size * (0.1 + 0.19 * s);
    outlined([&] { ellipse(x + (s % 2 ? 3 : -2), y, r * 1.3, r * 0.7); },
             s % 2 ? l.stone.shade(-0.1) : l.stone, 2, outline);
  }
}

// a pile of fallen leaves
void LookPainter::propLeaves(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  for (int f = 0; f < 12; ++f) {
    // Twelve leaves make rows of five, four and three. The row of four has columns -2 to 1, and
    // the half step added below centres it over the others.
    const int row = f < 5 ? 0 : f < 9 ? 1 : 2;
    const int column = f < 5 ? f - 2 : f < 9 ? f - 7 : f - 10;
    const double fx = x + column * size * 0.16 + (row == 1 ? size * 0.08 : 0.0);
    const double fy = baseY - size * (0.06 + 0.1 * row);
    outlined([&] { ellipse(fx, fy, size * 0.13, size * 0.065); }, f % 3 ? l.flowerA : l.flowerB, 1.5,
             outline);
  }
}

// a tree stump, its roots spread and its cut top ringed
void LookPainter::propStump(double x, double baseY, double size) {
  const Colour outline = m_palette["outline"];
  const Colour wood = mix(m_palette["earth"], m_look.earth, 0.3);
  outlined(
      [&] {
        // Drawn round from the left foot: the sides go up from wide roots to a trunk 0.48 of the
        // size across, and the right root reaches slightly further.
        cairo_move_to(m_cr, x - size * 0.42, baseY + 2);
        cairo_curve_to(m_cr, x - size * 0.3, baseY - size * 0.06, x - size * 0.24, baseY - size * 0.12,
                       x - size * 0.24, baseY - size * 0.42);
        cairo_line_to(m_cr, x + size * 0.24, baseY - size * 0.42);
        cairo_curve_to(m_cr, x + size * 0.24, baseY - size * 0.12, x + size * 0.3, baseY - size * 0.06,
                       x + size * 0.44, baseY + 2);
        cairo_close_path(m_cr);
      },
      wood, 2.5, outline);
  set(wood.shade(-0.2));
  cairo_set_line_width(m_cr, 2);
  for (double bx : {-0.12, 0.05, 0.16}) {
    cairo_move_to(m_cr, x + size * bx, baseY - size * 0.36);
    cairo_line_to(m_cr, x + size * (bx + 0.02), baseY - size * 0.08);
  }
  cairo_stroke(m_cr);
  // As wide as the trunk, this ellipse covers its straight upper edge and gives the cut face.
  outlined([&] { ellipse(x, baseY - size * 0.42, size * 0.24, size * 0.07); }, m_palette["cream_dark"], 2,
           outline);
  set(wood.shade(0.1));
  cairo_set_line_width(m_cr, 1.5);
  ellipse(x, baseY - size * 0.42, size * 0.12, size * 0.035);
  cairo_stroke(m_cr);
}

// a thorny bramble
void LookPainter::propBramble(double x, double baseY, double size) {
  const LevelLook& l = m_look;
  const Colour outline = m_palette["outline"];
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
  const Colour stem = mix(l.grassDark, m_palette["purple_dark"], 0.4);
  // Three stems: s is -1, 0 and 1 and scales every sideways distance, so the outer ones mirror
  // each other and the middle one is straight.
  for (int s = -1; s <= 1; ++s) {
    for (int pass = 0; pass < 2; ++pass) {
      set(pass == 0 ? outline : stem);
      cairo_set_line_width(m_cr, pass == 0 ? 7 : 3.5);
      cairo_move_to(m_cr, x + s * size * 0.15, baseY);
      cairo_curve_to(m_cr, x + s * size * 0.3, baseY - size * 0.4, x + s * size * 0.1, baseY - size * 0.5,
                     x + s * size * 0.35, baseY - size * 0.6);
      cairo_stroke(m_cr);
    }
    set(outline);
    // Thorns sit at 0.15, 0.3 and 0.45 of the size, on an estimate of the stem's line. They keep
    // one size in pixels and point to the right on all three stems.
    for (int t = 1; t <= 3; ++t) {
      const double ty = baseY - size * 0.15 * t;
      const double tx = x + s * size * (0.15 + 0.05 * t);
      cairo_move_to(m_cr, tx, ty - 3);
      cairo_line_to(m_cr, tx + 7, ty - 6);
      cairo_line_to(m_cr, tx, ty + 1);
      cairo_close_path(m_cr);
    }
    cairo_fill(m_cr);
  }
}

// The kind comes as a plain number from the strip's layout and is turned back into a LevelProp
// here. A kind without a case draws nothing, so a new prop needs its case as well as its method.
void LookPainter::prop(int kind, double x, double baseY, double size) {
  switch (static_cast<LevelProp>(kind)) {
    case LevelProp::Fence:
      return propFence(x, baseY, size);
    case LevelProp::Flowers:
      return propFlowers(x, baseY, size);
    case LevelProp::Rocks:
      return propRocks(x, baseY, size);
    case LevelProp::Signpost:
      return propSignpost(x, baseY, size);
    case LevelProp::Mushrooms:
      return propMushrooms(x, baseY, size);
    case LevelProp::Tuft:
      return propTuft(x, baseY, size);
    case LevelProp::Log:
      return propLog(x, baseY, size);
    case LevelProp::RootLoop:
      return propRootLoop(x, baseY, size);
    case LevelProp::Cairn:
      return propCairn(x, baseY, size);
    case LevelProp::Leaves:
      return propLeaves(x, baseY, size);
    case LevelProp::Bramble:
      return propBramble(x, baseY, size);
    case LevelProp::Stump:
      return propStump(x, baseY, size);
  }
}

// The layout is left to Painter, which gets the look's list and calls back with the kind, place
// and size; prop then chooses the method.
void LookPainter::props(double w, double h) {
  // A strip of props standing along the ground, tiling along u: each look's own things
  // (fences and flowers in the meadow, mushrooms and logs in the hollow, roots by the
  // burrows, cairns on the heights, signs and rocks by the cliffs, leaves and brambles on
  // the thorn peak, glowing mushrooms by night, cairns and stumps on the storm's crags,
  // mushrooms, roots and stumps in the deep wood, brambles and roots in the den), one in each slot of an
  // eighth of the strip, some slots left empty, transparent above them. Each prop keeps inside its slot, so a
  // strip cut at the end of a slot cuts no prop in two. Their feet stand at 85% of the strip's height, so
  // they sink into the ground's grass. The look names the props, slot by slot.
  Painter::layStripProps(m_cr, m_look.props, w, h,
                         [&](int kind, double x, double baseY, double size) { prop(kind, x, baseY, size); });
}

}  // namespace TavrinContent
