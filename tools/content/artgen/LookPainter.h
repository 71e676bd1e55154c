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

class Scatter;

class LookPainter final {
 public:
  LookPainter(cairo_t* cr, const Palette& palette, const LevelLook& look)
      : m_cr(cr), m_palette(palette), m_look(look) {}

  /// Draws the look's texture of the given layer ("sky", "hills", "bushes", "grass",
  /// "earth", "platform", "props") into a w x h picture; false for an unknown layer.
  bool paint(const std::string& layer, double w, double h);

 private:
  using Path = std::function<void()>;
  /// A line across the far layer: its height at x.
  using Curve = std::function<double(double x)>;
  /// What the far layer's shapes share: the band they stand in, the columns a ridge is
  /// traced to, a ridge filled down from a curve (its edge drawn line wide when line > 0), a
  /// wave of two sines about a base and a saw of peaks (its count dividing the width).
  struct FarLayer {
    double band;
    int steps;
    std::function<void(const Curve& y, const Colour& c, double line)> ridge;
    std::function<Curve(double base, double a1, double a2, double phase)> wave;
    std::function<Curve(double base, int count, double height, double phase)> saw;
  };
  /// What the near layer's shapes share: the band they stand in, the bank's line (base), their
  /// outline colour, and a round tree standing on the bank at x, drawn again a width to each side.
  struct NearLayer {
    double band;
    double base;
    Colour line;
    std::function<void(double x, double trunkHeight, double r, const Colour& leaf, const Colour& dark)> tree;
  };

  void set(const Colour& c);
  void circle(double cx, double cy, double r);
  void ellipse(double cx, double cy, double rx, double ry);
  /// A filled path with an outline of the given width and colour under it (half shows).
  void outlined(const Path& path, const Colour& fill, double width, const Colour& line);

  void sky(double w, double h);
  void hills(double w, double h);
  void bushes(double w, double h);
  // the far layer's shapes, one function a shape
  void farHills(double w, double h, const FarLayer& layer, Scatter& random);
  void farMounds(double w, double h, const FarLayer& layer, Scatter& random);
  void farRoots(double w, double h, const FarLayer& layer, Scatter& random);
  void farPeaks(double w, double h, const FarLayer& layer, Scatter& random);
  void farMesas(double w, double h, const FarLayer& layer, Scatter& random);
  void farSpires(double w, double h, const FarLayer& layer, Scatter& random);
  // the near layer's shapes, one function a shape (or shapes alike)
  void nearTrees(double w, double h, const NearLayer& layer, Scatter& random);
  void nearFerns(double w, double h, const NearLayer& layer, Scatter& random);
  void nearRootTangle(double w, double h, const NearLayer& layer, Scatter& random);
  void nearWindPines(double w, double h, const NearLayer& layer, Scatter& random);
  void nearSilhouettes(double w, double h, const NearLayer& layer, Scatter& random);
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
