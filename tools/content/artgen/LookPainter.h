#pragma once
// LookPainter: draws the textures of one level look (LevelLook.h) with cairo: the opaque
// sky, the far and the near backdrop layers, the grass along the ground's top, the earth
// that fills the ground, a floating platform's strip and the strip of props that stands
// along the ground. Every texture follows the geometry of world 1's first textures (the
// same sizes, the ground's line at the same height), so a level takes a look by naming
// other textures in its configurations, nothing else. Strips tile along u; the earth tiles
// both ways. All shapes are drawn again a width to each side (and a height above and below
// for the earth), so no seam shows.
//
// Depends on: cairo, the palette, LevelLook.

#include <cairo.h>

#include <functional>
#include <string>

#include "LevelLook.h"
#include "Palette.h"

namespace TavrinContent {

class LookPainter final {
 public:
  LookPainter(cairo_t* cr, const Palette& palette, const LevelLook& look)
      : m_cr(cr), m_palette(palette), m_look(look) {}

  /// Draws the look's texture of the given layer ("sky", "hills", "bushes", "grass",
  /// "earth", "platform", "props") into a w x h picture; false for an unknown layer.
  bool paint(const std::string& layer, double w, double h);

 private:
  using Path = std::function<void()>;

  void set(const Colour& c);
  void circle(double cx, double cy, double r);
  void ellipse(double cx, double cy, double rx, double ry);
  /// A filled path with an outline of the given width and colour under it (half shows).
  void outlined(const Path& path, const Colour& fill, double width, const Colour& line);

  void sky(double w, double h);
  void hills(double w, double h);
  void bushes(double w, double h);
  void grass(double w, double h);
  void earth(double w, double h);
  void platform(double w, double h);
  void props(double w, double h);
  // one prop (a LevelProp) standing on the line at baseY, about size high
  void prop(int kind, double x, double baseY, double size);
  // the props (LevelProp), one function each
  // a fence: three posts and two rails
  void propFence(double x, double baseY, double size);
  // a clump of flowers on their stems
  void propFlowers(double x, double baseY, double size);
  // a rock, or two
  void propRocks(double x, double baseY, double size);
  // a signpost with an arrow pointing on
  void propSignpost(double x, double baseY, double size);
  // mushrooms
  void propMushrooms(double x, double baseY, double size);
  // a tuft of tall grass or fern
  void propTuft(double x, double baseY, double size);
  // a fallen log
  void propLog(double x, double baseY, double size);
  // a root looping out of the ground
  void propRootLoop(double x, double baseY, double size);
  // a cairn of stacked stones
  void propCairn(double x, double baseY, double size);
  // a pile of fallen leaves
  void propLeaves(double x, double baseY, double size);
  // a tree stump, its roots spread and its cut top ringed
  void propStump(double x, double baseY, double size);
  // a thorny bramble
  void propBramble(double x, double baseY, double size);
  void flower(double x, double y, double r, const Colour& petal);

  cairo_t* m_cr;
  const Palette& m_palette;
  const LevelLook& m_look;
};

}  // namespace TavrinContent
