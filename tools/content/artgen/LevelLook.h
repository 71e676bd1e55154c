#pragma once
// LevelLook: the look of one of world 1's day levels, so that each reads as a place of its
// own (a meadow in the morning, a mossy hollow, a burrow under roots, windy heights, cliffs
// at sunset, a thorn peak in autumn): the colours of its sky, its backdrop layers and its
// ground, and the shapes its layers take. The art generator draws the level's textures from
// it; the level grid's thumbnails take their colours from it, so both always agree.
//
// Every colour is a mix of the shared palette's, so the levels stay within world 1's mood. The
// looks are data: each is a file <name>.level.json of data/art/looks, read by LookBook. The
// levels whose backdrop is drawn on its own (the night, the storm, the deep wood) on the first
// ground take only their props from a look ("moonlit", "crags", "deepwood"), in colours that
// sit on that ground under their sky; "plain" is that first ground's own earth.
// A look's textures are named after it: backdrop_<look>_sky.png, backdrop_<look>_hills.png,
// backdrop_<look>_bushes.png, terrain_<look>_grass.png, terrain_<look>_earth.png,
// terrain_<look>_platform.png and terrain_<look>_props.png (a look of props alone has only
// the last).
//
// Depends on: the palette's colours.

#include <string>
#include <vector>

#include "Palette.h"

namespace TavrinContent {

/// The shape the far layer (the "hills" texture) takes.
enum class FarShape { Hills, Mounds, Roots, Peaks, Mesas, Spires };
/// What stands on the near layer's bank (the "bushes" texture).
enum class NearShape { RoundTrees, Ferns, RootTangle, WindPines, Silhouettes, AutumnTrees };
/// How the grass along the ground's top grows.
enum class GrassStyle { Blades, Moss, Dry, Windswept, Autumn };

/// What can stand in the strip of props along a level's ground.
enum class LevelProp {
  Fence,
  Flowers,
  Rocks,
  Signpost,
  Mushrooms,
  Tuft,
  Log,
  RootLoop,
  Cairn,
  Leaves,
  Bramble,
  Stump
};

struct LevelLook {
  std::string name;
  // the sky, opaque, from its top down to the horizon
  Colour skyTop;
  Colour skyMiddle;
  Colour skyHorizon;
  /// A sun (or a low glow) in the sky: centre as a share of the picture, radius of its height.
  bool hasSun = false;
  double sunX = 0.5;
  double sunY = 0.5;
  double sunRadius = 0.08;
  Colour sun;
  int cloudCount = 0;
  /// The clouds' row as a share of the picture's height, and their colour.
  double cloudRow = 0.3;
  Colour cloud;
  bool hasWindStreaks = false;
  /// Moss and leaves hanging from the top of the sky (a hollow under a canopy).
  bool hasHangingMoss = false;
  /// Roots reaching down from the top of the sky (under the ground of a burrow).
  bool hasHangingRoots = false;
  /// Slanting shafts of light.
  bool hasRays = false;
  // the backdrop: the haze its layers fade to, the far layer and the near one
  Colour haze;
  FarShape farShape = FarShape::Hills;
  Colour far;
  Colour farBack;
  NearShape nearShape = NearShape::RoundTrees;
  Colour leaf;
  Colour leafDark;
  Colour trunk;
  /// The near layer's bank, where it goes down into shadow.
  Colour bankDeep;
  // the ground
  GrassStyle grassStyle = GrassStyle::Blades;
  Colour grass;
  Colour grassDark;
  /// Small flowers or fallen leaves in the grass (none when both are fully transparent).
  Colour flowerA;
  Colour flowerB;
  Colour earth;
  Colour earthDark;
  /// The layers the earth is laid in, and its stones.
  Colour strata;
  Colour stone;
  bool hasRoots = false;
  /// The caps of the mushrooms among the props.
  Colour mushroomCap;
  /// What stands in the strip of props, slot by slot: a LevelProp, or -1 for an empty slot
  /// (none: the strip is empty).
  std::vector<int> props;
};

}  // namespace TavrinContent
