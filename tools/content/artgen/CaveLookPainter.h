#pragma once
// CaveLookPainter: draws the textures of one of world 2's cave looks (CaveLook.h) with cairo:
// the opaque far view of the cave (its vault, its light and its far wall), the rock above it
// for a camera that climbs, the far and the near backdrop layers, the ground's top edge, the
// rock that fills the ground, a rock wall's side and the strip of props along the ground.
// Every texture follows the geometry of the caves' first textures (the same sizes, the
// ground's line at the same height), so a level takes a look by naming other textures in
// its configurations, nothing else. Strips tile along u; the fill tiles both ways: every
// shape is drawn again a width to each side (and a height above and below for the fill), so
// no seam shows. The place of the look sets the shapes each layer takes.
//
// The painter's code is in four files: CaveLookPainter.cpp (the shared shapes, the sky and
// the vault), CaveLookPainterLayers.cpp (the far and the near layers),
// CaveLookPainterGround.cpp (the ground's top and fill, the wall) and CaveLookPainterProps.cpp
// (the props).
//
// Depends on: cairo, the palette, CaveLook.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "CaveLook.h"
#include "Palette.h"

namespace TavrinContent {

class Scatter;

class CaveLookPainter final {
 public:
  CaveLookPainter(cairo_t* cr, const Palette& palette, const CaveLook& look)
      : m_cr(cr), m_palette(palette), m_look(look) {}

  /// Draws the look's texture of the given layer ("sky", "vault", "far", "near", "top",
  /// "fill", "wall", "props") into a w x h picture; false for an unknown layer.
  bool paint(const std::string& layer, double w, double h);

 private:
  using Path = std::function<void()>;
  /// One shape drawn at x, again a width to its left and to its right.
  using Repeated = std::function<void(double dx)>;
  /// Draws a shape (at dx, dy) at its place and a width and a height to each side, so it tiles.
  using Everywhere = std::function<void(const std::function<void(double dx, double dy)>& shape)>;
  /// A boulder of the near layer standing on its bank, at x with radii rx, ry.
  using Boulder = std::function<void(double x, double rx, double ry, const Colour& c)>;
  /// What the near layer's shapes share: the band the layer's shapes stand in, the bank's line
  /// (base), the shapes' outline colour and the layer's boulder.
  struct NearLayer {
    double band;
    double base;
    Colour line;
    Boulder boulder;
  };

  const Colour& colour(const std::string& name) const { return m_palette[name]; }
  /// A seed of the look's own for one of its layers, so that two looks never scatter their
  /// shapes alike.
  std::uint32_t seed(std::uint32_t layer) const;
  void set(const Colour& c);
  /// A filled path over the warm outline (or another line colour) of the given width.
  void outlined(const Path& path, const Colour& fill, double width);
  void outlined(const Path& path, const Colour& fill, double width, const Colour& line);
  /// Draws the shape at its place and a width w to each side, so a strip tiles along u.
  void wrapped(double w, const Repeated& shape);
  // shapes the layers share
  /// A pointed shard standing on base, its tip leaning by lean, with a lit face.
  void crystal(double x, double base, double height, double lean, const Colour& c, double line);
  /// A stalactite hanging from top, length long, half wide at its root.
  void stalactite(double x, double top, double length, double half, const Colour& c);
  /// A mushroom standing on base: its stem and its domed cap, size its height.
  void mushroom(double x, double base, double size, const Colour& cap, const Colour& stem, double line);
  /// A glowing cap: a small round cap on a short stalk, its glow round it.
  void glowCap(double x, double base, double size, const Colour& c, double line);
  /// A cog wheel about (x, y): teeth round a rim, spokes and a hub.
  void gear(double x, double y, double r, int teeth, const Colour& c, double line);
  /// A strip of rock's ragged edge: fills down to bottom from a line along y(x).
  void ridge(double w, double bottom, const std::function<double(double)>& y, const Colour& c,
             double line = 0.0);

  // the layers
  void sky(double w, double h);
  void skyFeatures(double w, double h);
  // the far view's features, one function a place (or places alike)
  void skyEmber(double w, double h, Scatter& random);
  void skyFalls(double w, double h, Scatter& random);
  void skyRuins(double w, double h, Scatter& random);
  void skyCrystal(double w, double h, Scatter& random);
  void skyLights(double w, double h, Scatter& random);
  void skyMushroom(double w, double h, Scatter& random);
  void skyDepths(double w, double h, Scatter& random);
  void skyLocks(double w, double h, Scatter& random);
  void skyWreck(double w, double h, Scatter& random);
  void skyMaw(double w, double h, Scatter& random);
  void vaultEdge(double w, double h);
  // the vault's edge of the places that hang no stalactites from it (the edge's foot at edge)
  void vaultArches(double w, double h, double edge);
  void vaultRoots(double w, double h, double edge, Scatter& random);
  void vault(double w, double h);
  void far(double w, double h);
  // the far layer's shapes, one function a place
  void farEmber(double w, double h, double band, Scatter& random);
  void farFalls(double w, double h, double band, Scatter& random);
  void farRuins(double w, double h, double band, Scatter& random);
  void farCrystal(double w, double h, double band, Scatter& random);
  void farLights(double w, double h, double band, Scatter& random);
  void farMushroom(double w, double h, double band, Scatter& random);
  void farDepths(double w, double h, double band, Scatter& random);
  void farLocks(double w, double h, double band, Scatter& random);
  void farWreck(double w, double h, double band, Scatter& random);
  void farMaw(double w, double h, double band, Scatter& random);
  void near(double w, double h);
  // the near layer's shapes, one function a place
  void nearEmber(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearFalls(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearRuins(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearCrystal(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearLights(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearMushroom(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearDepths(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearLocks(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearWreck(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void nearMaw(double w, double h, const NearLayer& layer, Scatter& random, Colour& bankTop);
  void top(double w, double h);
  void topDetails(double w, double h, double line, double rimBottom);
  // what lies along the ground's top (the rim's stones a repeat, step wide), one function a place
  void topEmber(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void topFalls(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void topRuins(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void topCrystal(double w, double h, double line, double rimBottom, int stones, double step,
                  Scatter& random);
  void topLights(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void topMushroom(double w, double h, double line, double rimBottom, int stones, double step,
                   Scatter& random);
  void topDepths(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void topLocks(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void topWreck(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void topMaw(double w, double h, double line, double rimBottom, int stones, double step, Scatter& random);
  void fill(double w, double h);
  void fillDetails(double w, double h);
  // what the place buries in the ground's rock, one function a place (or places alike)
  void fillEmberDepthsMaw(double w, double h, const Colour& outline, const Everywhere& everywhere,
                          Scatter& random);
  void fillFallsWreck(double w, double h, const Colour& outline, const Everywhere& everywhere,
                      Scatter& random);
  void fillRuinsLocks(double w, double h, const Colour& outline, const Everywhere& everywhere,
                      Scatter& random);
  void fillCrystal(double w, double h, const Colour& outline, const Everywhere& everywhere, Scatter& random);
  void fillLights(double w, double h, const Colour& outline, const Everywhere& everywhere, Scatter& random);
  void fillMushroom(double w, double h, const Colour& outline, const Everywhere& everywhere, Scatter& random);
  void wall(double w, double h);
  void props(double w, double h);
  // one prop (a CaveProp) standing on the line at baseY, about size high
  void prop(int kind, double x, double baseY, double size);
  // the props, one function each
  // two stalagmites, tall and short
  void propStalagmite(double x, double baseY, double size);
  // a cluster of crystals over a soft glow
  void propCrystals(double x, double baseY, double size);
  // a cluster of glowing caps
  void propCaps(double x, double baseY, double size);
  // a big mushroom and a small one
  void propMushroom(double x, double baseY, double size);
  // a root looping out of the ground
  void propRootLoop(double x, double baseY, double size);
  // a boulder, or two
  void propBoulders(double x, double baseY, double size);
  // a heap of glowing coals, sparks over it
  void propEmbers(double x, double baseY, double size);
  // a cave fern or a tuft of moss: arched fronds
  void propFern(double x, double baseY, double size);
  // the stump of a fluted column on its base
  void propColumn(double x, double baseY, double size);
  // an old urn with handles
  void propUrn(double x, double baseY, double size);
  // a standing stone with a glowing rune
  void propRuneStone(double x, double baseY, double size);
  // a heap of broken rock, or shards of black glass
  void propRubble(double x, double baseY, double size, bool glass);
  // a slab fallen against a rock
  void propSlab(double x, double baseY, double size);
  // an old bronze wheel half sunk in the ground
  void propGear(double x, double baseY, double size);
  // a pipe coming out of the ground with its valve wheel
  void propValve(double x, double baseY, double size);
  // a bronze lamp on a post, lit
  void propLamp(double x, double baseY, double size);
  // a barrel washed up, lying on its side by another standing
  void propBarrel(double x, double baseY, double size);
  // a broken crate and a plank
  void propCrate(double x, double baseY, double size);
  // an old anchor stuck in the shingle, its rope trailing
  void propAnchor(double x, double baseY, double size);
  // the ribs of some great fish, half buried
  void propBones(double x, double baseY, double size);
  // weed streaming from a rock
  void propWeed(double x, double baseY, double size);

  cairo_t* m_cr;
  const Palette& m_palette;
  const CaveLook& m_look;
};

}  // namespace TavrinContent
