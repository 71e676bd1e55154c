#pragma once
// LookBook: the looks of the levels, read from a folder of look files. A level look is
// <name>.level.json (LevelLook.h), a cave look <name>.cave.json (CaveLook.h); a new look is a
// new file, its textures named after it. A look file is one JSON object of the look's fields;
// every colour is a recipe of the shared palette's colours:
//   "leaf_dark"                    a palette colour
//   "@haze"                        a colour of this look given earlier in the look's order
//   "mix(leaf, @haze, 0.45)"       taken that share (0 to 1) of the way from one colour to the other, opaque
//   "shade(stone, -0.2)"           mixed towards white (share > 0) or black (share < 0), -1 to 1
// The shapes and styles are named ("place": "ember", "farShape": "mesas"), the strip of props is
// a list of props slot by slot, "none" for an empty slot ("props": ["fence", "none", "rocks"]),
// and "about" says in words what the look shows. A cave look gives every field. A level look
// gives the colours of its sky, backdrop and ground (one left out would be drawn black) and
// leaves out what it does not have (no sun, no clouds, no flowers, no props); a sun ("hasSun")
// or clouds ("cloudCount") it has need their colour.
//
// Depends on: the palette, nlohmann's JSON.

#include <map>
#include <string>

#include "CaveLook.h"
#include "LevelLook.h"
#include "Palette.h"

namespace TavrinContent {

class LookBook {
 public:
  /// Reads every look file of the folder, its colours taken from the palette; false with a
  /// message naming the file and the JSON path of the field that is wrong ("props[2]"), on one
  /// line (keys and recipe characters shown escaped), on a bad one (then the book holds no look).
  bool load(const std::string& folder, const Palette& palette, std::string& error);

  /// The level look of a name, or null when the book has none.
  const LevelLook* findLevel(const std::string& name) const;
  /// The cave look of a name, or null when the book has none.
  const CaveLook* findCave(const std::string& name) const;

  /// The level look a texture's file name belongs to ("backdrop_meadow_sky.png" -> "meadow")
  /// and the layer it is ("sky"); null when the name is not one of a level look's textures.
  const LevelLook* levelOfTexture(const std::string& texture, std::string& layer) const;
  /// The same for a cave look's textures ("terrain_ember_fill.png" -> "ember", "fill").
  const CaveLook* caveOfTexture(const std::string& texture, std::string& layer) const;

 private:
  std::map<std::string, LevelLook> m_levels;
  std::map<std::string, CaveLook> m_caves;
};

}  // namespace TavrinContent
