#pragma once
// CaveLook: the look of one of world 2's levels, so that each cave reads as a place of its own
// (a grotto lit by embers, falls of water, carved ruins, a gallery of crystals, a dark cave lit
// only by glowing caps, hollows of giant mushrooms, tumbled rock, old bronze machinery, a lake
// with a wreck on its shore, a flooded throat with a red glow far off): the colours of its
// vault and its light, its backdrop layers and its ground, and the place that sets the shapes
// they take. The art generator draws the level's textures from it; the level grid's thumbnails
// take their colours from it, so both always agree.
//
// Every colour is a mix of the shared palette's, so the levels stay within the caves' mood. The
// looks are data: each is a file <name>.cave.json of data/art/looks, read by LookBook.
// A look's textures are named after it: backdrop_<look>_sky.png (the whole far view, opaque),
// backdrop_<look>_vault.png (the rock above it, for a camera that climbs),
// backdrop_<look>_far.png, backdrop_<look>_near.png, terrain_<look>_top.png (the ground's top
// edge), terrain_<look>_fill.png (the rock under it), terrain_<look>_wall.png (a rock wall's
// side) and terrain_<look>_props.png (the strip of props along the ground).
//
// Depends on: the palette's colours.

#include <string>
#include <vector>

#include "Palette.h"

namespace TavrinContent {

/// The place a look shows: it sets the shapes of every layer.
enum class CavePlace { Ember, Falls, Ruins, Crystal, Lights, Mushroom, Depths, Locks, Wreck, Maw };

/// What can stand in the strip of props along a cave's ground.
enum class CaveProp {
  Stalagmite,
  Crystals,
  Caps,
  Mushroom,
  RootLoop,
  Boulders,
  Embers,
  Fern,
  Column,
  Urn,
  RuneStone,
  Rubble,
  Slab,
  Gear,
  Valve,
  Lamp,
  Barrel,
  Crate,
  Anchor,
  Bones,
  Weed,
  Obsidian,
};

struct CaveLook {
  std::string name;
  CavePlace place = CavePlace::Ember;
  // the rock overhead, and the far wall under it from its top down to the far floor
  Colour vault;
  Colour wallTop;
  Colour wallMiddle;
  Colour wallLow;
  /// The light the cave is lit by: a glow, its centre as a share of the sky picture, its
  /// radius a share of the picture's height.
  Colour light;
  double lightX = 0.5;
  double lightY = 0.8;
  double lightRadius = 0.3;
  /// What hangs from the vault (stalactites, roots, crystals, fangs).
  Colour hanging;
  /// The haze the backdrop layers fade to.
  Colour haze;
  // the far layer: its nearer shapes, the ones behind them, and what glows or flows on them
  Colour far;
  Colour farBack;
  Colour farAccent;
  // the near layer: its rock, its shade, what grows or glows on it, the bank's deep shadow
  Colour nearRock;
  Colour nearDark;
  Colour nearAccent;
  Colour bankDeep;
  // the ground's top edge: its rock, the rock's shade, what grows or glows along it
  Colour top;
  Colour topDark;
  Colour topAccent;
  // the ground's fill: its rock, the rock's shade, the layers it is laid in, its stones, and
  // what lies in it (embers, crystals, roots, bronze)
  Colour fill;
  Colour fillDark;
  Colour strata;
  Colour stone;
  Colour fillAccent;
  /// The ground's top rim: its stones a repeat, how round their corners are and how far they
  /// rise and fall (pixels).
  int rimStones = 8;
  double rimCorner = 6;
  double rimRise = 2;
  /// What hangs from the vault's edge: how many a repeat, the shortest and the longest as shares
  /// of the sky's height, and the widest (pixels).
  int stalactites = 22;
  double stalactiteShortest = 0.06;
  double stalactiteLongest = 0.22;
  double stalactiteWidest = 18;
  /// What stands in the strip of props, slot by slot: a CaveProp, or -1 for an empty slot.
  std::vector<int> props;
};

}  // namespace TavrinContent
