#pragma once
// Pictures drawn with cairo, made ready for the game: straight (not premultiplied)
// RGBA, with the colour of the drawn pixels bled into the empty ones around them, so
// that texture filtering never shows a dark seam around a cut-out.

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "Palette.h"
#include "PngWriter.h"

namespace TavrinContent {

/// The surface (ARGB32) as straight RGBA, its empty pixels up to three pixels from a
/// drawn one taking the average colour of their drawn neighbours (alpha stays 0).
RgbaPicture pictureWithBleed(cairo_surface_t* surface);

/// An ellipse about (cx, cy) as a sub-path of its own, to be filled.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
/// A circle about (cx, cy) as a sub-path of its own, to be filled.
void circlePath(cairo_t* cr, double cx, double cy, double r);
/// The colour as the source of what is drawn next.
void setColour(cairo_t* cr, const Colour& c);
/// Fills the path that path() makes, over an outline of the given width and colour that is
/// stroked twice as wide behind it, so only its outer half shows and shapes made of parts
/// that overlap get one outline round the whole. No outline when width is 0.
void fillOutlined(cairo_t* cr, const std::function<void()>& path, const Colour& fill, double width,
                  const Colour& line);
/// A soft round glow of colour c about (cx, cy), alpha at its middle, fading out at radius r.
void softGlow(cairo_t* cr, double cx, double cy, double r, const Colour& c, double alpha);
/// The outline of a pointed shard standing on base at x, height high, its tip leaning by lean,
/// as a path to be filled.
void shardPath(cairo_t* cr, double x, double base, double height, double lean);
/// The lit face of that shard, filled in white at 45 %, from lift above its base.
void shardLitFace(cairo_t* cr, double x, double base, double height, double lean, double lift);
/// A root wandering down len from (x, y), swaying by sway, with a fork off its side, in c.
void forkedRoot(cairo_t* cr, double x, double y, double len, double sway, const Colour& c);
/// A band w wide from top down to bottom filled in c, fading from opaque to clear.
void fadeDown(cairo_t* cr, double w, double top, double bottom, const Colour& c);
/// Three wavy layers across a w x h fill that tiles both ways (their edges are sines of periods
/// dividing the width, each drawn again a height above and below): the middle one in middle,
/// the others in others, all at 80 % opacity.
void layeredBands(cairo_t* cr, double w, double h, const Colour& middle, const Colour& others);
/// A tuft of seven arched fronds standing on (x, baseY), size high, each reaching reach (of
/// size) out from the middle, light and dark in turn, outlined 1.5 wide in line.
void frondTuft(cairo_t* cr, double x, double baseY, double size, double reach, const Colour& light,
               const Colour& dark, const Colour& line);

/// A small seeded generator: the same scatter of shapes, so the same picture, on every build.
class Scatter final {
 public:
  explicit Scatter(std::uint32_t seed) : m_state(seed) {}
  /// The next number in [0, 1).
  double next() {
    m_state = m_state * 1664525u + 1013904223u;
    return double(m_state >> 8) / double(1u << 24);
  }

 private:
  std::uint32_t m_state;
};

}  // namespace TavrinContent
