#include "LevelLook.h"

namespace TavrinContent {

namespace {

Colour mix(const Colour& a, const Colour& b, double amount) {
  return {a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount, a.b + (b.b - a.b) * amount, 1.0};
}

const char* const kLooks[] = {"meadow", "hollow", "burrow",  "heights", "sunset",
                              "autumn", "den",    "moonlit", "crags",   "deepwood"};

}  // namespace

bool findLevelLook(const Palette& p, const std::string& name, LevelLook& out) {
  LevelLook l;
  l.name = name;
  const Colour none = p["white"].withAlpha(0.0);
  l.flowerA = l.flowerB = none;
  l.stone = p["stone"];
  l.mushroomCap = p["danger"];
  if (name == "meadow") {
    // a clear morning: a light sky warming to cream at the horizon, the sun low on the left,
    // bright rolling hills and round trees, grass with flowers over a light brown earth
    l.skyTop = mix(p["sky_dark"], p["sky"], 0.35);
    l.skyMiddle = p["sky"];
    l.skyHorizon = mix(p["sky"], p["cream"], 0.75);
    l.hasSun = true;
    l.sunX = 0.18;
    l.sunY = 0.62;
    l.sunRadius = 0.07;
    l.sun = mix(p["cream"], p["accent"], 0.35);
    l.cloudCount = 7;
    l.cloudRow = 0.3;
    l.cloud = p["white"];
    l.haze = mix(p["sky"], p["cream"], 0.5);
    l.farShape = FarShape::Hills;
    l.far = mix(p["leaf"], l.haze, 0.45);
    l.farBack = mix(p["leaf"], l.haze, 0.65);
    l.nearShape = NearShape::RoundTrees;
    l.leaf = mix(p["leaf"], l.haze, 0.25);
    l.leafDark = mix(p["leaf_dark"], l.haze, 0.3);
    l.trunk = mix(p["earth"], l.haze, 0.3);
    l.bankDeep = mix(p["leaf_dark"], p["outline"], 0.6);
    l.grassStyle = GrassStyle::Blades;
    l.grass = mix(p["leaf"], p["accent"], 0.08);
    l.grassDark = p["leaf_dark"];
    l.flowerA = p["white"];
    l.flowerB = p["pink"];
    l.earth = mix(p["earth"], p["accent"], 0.1);
    l.earthDark = p["earth_dark"];
    l.strata = mix(p["earth"], p["cream_dark"], 0.35);
  } else if (name == "hollow") {
    // a mossy hollow in the shade of old trees: a green-teal light under hanging moss,
    // mossy mounds and ferns, moss over a dark earth
    l.skyTop = mix(p["leaf_dark"], p["night"], 0.45);
    l.skyMiddle = mix(p["leaf_dark"], p["sky"], 0.45);
    l.skyHorizon = mix(p["leaf"], p["sky"], 0.55).shade(0.25);
    l.hasHangingMoss = true;
    l.hasRays = true;
    l.haze = mix(p["leaf"], p["sky"], 0.5).shade(0.15);
    l.farShape = FarShape::Mounds;
    l.far = mix(p["leaf_dark"], l.haze, 0.45);
    l.farBack = mix(p["leaf_dark"], l.haze, 0.7);
    l.nearShape = NearShape::Ferns;
    l.leaf = mix(p["leaf"], p["leaf_dark"], 0.35);
    l.leafDark = mix(p["leaf_dark"], p["night"], 0.25);
    l.trunk = mix(p["earth_dark"], p["leaf_dark"], 0.3);
    l.bankDeep = mix(p["leaf_dark"], p["outline"], 0.75);
    l.grassStyle = GrassStyle::Moss;
    l.grass = mix(p["leaf"], p["leaf_dark"], 0.45);
    l.grassDark = mix(p["leaf_dark"], p["night"], 0.3);
    l.flowerA = p["cream"];
    l.flowerB = mix(p["purple"], p["white"], 0.3);
    l.earth = mix(p["earth_dark"], p["leaf_dark"], 0.18);
    l.earthDark = mix(p["earth_dark"], p["outline"], 0.45);
    l.strata = mix(p["earth_dark"], p["leaf_dark"], 0.5);
    l.stone = mix(p["stone"], p["leaf_dark"], 0.3);
    l.hasRoots = true;
    l.mushroomCap = p["purple"];
  } else if (name == "burrow") {
    // the burrows under a great tree: a warm amber light seen from among its roots, roots
    // hanging from above and arching behind, dry grass over a red earth full of roots
    l.skyTop = mix(p["earth_dark"], p["outline"], 0.35);
    l.skyMiddle = mix(p["earth"], p["accent_dark"], 0.45);
    l.skyHorizon = mix(p["accent"], p["cream"], 0.45);
    l.hasSun = true;
    l.sunX = 0.72;
    l.sunY = 0.78;
    l.sunRadius = 0.12;
    l.sun = mix(p["cream"], p["accent"], 0.2);
    l.hasHangingRoots = true;
    l.haze = mix(p["accent"], p["cream"], 0.3);
    l.farShape = FarShape::Roots;
    l.far = mix(p["earth"], l.haze, 0.45);
    l.farBack = mix(p["earth"], l.haze, 0.68);
    l.nearShape = NearShape::RootTangle;
    l.leaf = mix(p["leaf"], p["accent"], 0.35);
    l.leafDark = mix(p["leaf_dark"], p["earth_dark"], 0.35);
    l.trunk = mix(p["earth"], p["earth_dark"], 0.4);
    l.bankDeep = mix(p["earth_dark"], p["outline"], 0.6);
    l.grassStyle = GrassStyle::Dry;
    l.grass = mix(p["leaf"], p["accent"], 0.4);
    l.grassDark = mix(p["leaf_dark"], p["earth_dark"], 0.3);
    l.flowerA = p["accent"];
    l.flowerB = p["danger"];
    l.earth = mix(p["earth"], p["danger_dark"], 0.22);
    l.earthDark = mix(p["earth_dark"], p["danger_dark"], 0.2);
    l.strata = mix(p["earth"], p["accent_dark"], 0.35);
    l.hasRoots = true;
  } else if (name == "heights") {
    // windy heights: a high deep blue with streaks of wind and flying clouds, snowy peaks
    // far off, pines bent by the wind, windswept grass over grey stony ground
    l.skyTop = p["sky_dark"].shade(-0.15);
    l.skyMiddle = mix(p["sky_dark"], p["sky"], 0.6);
    l.skyHorizon = mix(p["sky"], p["white"], 0.55);
    l.cloudCount = 11;
    l.cloudRow = 0.4;
    l.cloud = mix(p["white"], p["sky"], 0.1);
    l.hasWindStreaks = true;
    l.haze = mix(p["sky"], p["white"], 0.45);
    l.farShape = FarShape::Peaks;
    l.far = mix(p["stone"], p["sky_dark"], 0.3);
    l.farBack = mix(p["stone"], l.haze, 0.55);
    l.nearShape = NearShape::WindPines;
    l.leaf = mix(p["leaf_dark"], p["sky"], 0.3);
    l.leafDark = mix(p["leaf_dark"], p["night"], 0.3);
    l.trunk = mix(p["earth_dark"], p["stone_dark"], 0.4);
    l.bankDeep = mix(p["stone_dark"], p["outline"], 0.55);
    l.grassStyle = GrassStyle::Windswept;
    l.grass = mix(p["leaf"], p["sky"], 0.15);
    l.grassDark = mix(p["leaf_dark"], p["stone_dark"], 0.25);
    l.flowerA = mix(p["sky"], p["white"], 0.4);
    l.flowerB = p["white"];
    l.earth = mix(p["earth"], p["stone"], 0.55);
    l.earthDark = mix(p["earth_dark"], p["stone_dark"], 0.55);
    l.strata = mix(p["stone"], p["white"], 0.2);
    l.stone = p["stone"].shade(0.15);
  } else if (name == "sunset") {
    // cliffs at sunset: the sky from violet to orange round a big low sun, flat-topped
    // cliffs in a rosy haze, dark trees against the light, warm grass over banded sandstone
    l.skyTop = mix(p["purple_dark"], p["night"], 0.3);
    l.skyMiddle = mix(p["purple"], p["pink"], 0.55);
    l.skyHorizon = mix(p["accent"], p["danger"], 0.3);
    l.hasSun = true;
    l.sunX = 0.6;
    l.sunY = 0.72;
    l.sunRadius = 0.14;
    l.sun = mix(p["accent"], p["cream"], 0.45);
    l.cloudCount = 5;
    l.cloudRow = 0.42;
    l.cloud = mix(p["pink"], p["purple"], 0.35);
    l.haze = mix(p["pink"], p["accent"], 0.4);
    l.farShape = FarShape::Mesas;
    l.far = mix(p["danger_dark"], l.haze, 0.42);
    l.farBack = mix(p["purple"], l.haze, 0.55);
    l.nearShape = NearShape::Silhouettes;
    l.leaf = mix(p["leaf_dark"], p["purple_dark"], 0.55);
    l.leafDark = mix(p["purple_dark"], p["night_dark"], 0.45);
    l.trunk = mix(p["purple_dark"], p["night_dark"], 0.5);
    l.bankDeep = mix(p["purple_dark"], p["outline"], 0.7);
    l.grassStyle = GrassStyle::Blades;
    l.grass = mix(p["leaf"], p["accent"], 0.25);
    l.grassDark = mix(p["leaf_dark"], p["danger_dark"], 0.2);
    l.flowerA = p["accent"];
    l.flowerB = p["cream"];
    l.earth = mix(p["earth"], p["accent_dark"], 0.4);
    l.earthDark = mix(p["earth_dark"], p["danger_dark"], 0.3);
    l.strata = mix(p["accent"], p["cream_dark"], 0.4);
    l.stone = mix(p["stone"], p["pink"], 0.2);
  } else if (name == "autumn") {
    // the thorn peak in an autumn dusk: a dusky rose and violet sky, the dark spires of the
    // peak, trees in red and gold, golden grass with fallen leaves over a dark earth
    l.skyTop = mix(p["night"], p["purple_dark"], 0.5);
    l.skyMiddle = mix(p["danger_dark"], p["purple_dark"], 0.45);
    l.skyHorizon = mix(p["accent_dark"], p["danger"], 0.4);
    l.hasSun = true;
    l.sunX = 0.3;
    l.sunY = 0.82;
    l.sunRadius = 0.09;
    l.sun = mix(p["accent_dark"], p["danger"], 0.3);
    l.cloudCount = 4;
    l.cloudRow = 0.28;
    l.cloud = mix(p["purple"], p["pink"], 0.4);
    l.haze = mix(p["pink"], p["purple"], 0.45);
    l.farShape = FarShape::Spires;
    l.far = mix(p["purple_dark"], l.haze, 0.3);
    l.farBack = mix(p["purple_dark"], l.haze, 0.6);
    l.nearShape = NearShape::AutumnTrees;
    l.leaf = mix(p["accent_dark"], p["danger"], 0.35);
    l.leafDark = mix(p["danger_dark"], p["earth_dark"], 0.3);
    l.trunk = mix(p["earth_dark"], p["purple_dark"], 0.3);
    l.bankDeep = mix(p["earth_dark"], p["outline"], 0.65);
    l.grassStyle = GrassStyle::Autumn;
    l.grass = mix(p["accent_dark"], p["leaf"], 0.35);
    l.grassDark = mix(p["earth"], p["leaf_dark"], 0.35);
    l.flowerA = p["danger"];
    l.flowerB = p["accent"];
    l.earth = mix(p["earth_dark"], p["earth"], 0.45);
    l.earthDark = mix(p["earth_dark"], p["outline"], 0.35);
    l.strata = mix(p["earth"], p["danger_dark"], 0.3);
    l.stone = mix(p["stone"], p["purple"], 0.25);
    l.hasRoots = true;
  } else if (name == "den") {
    // the boss plant's den deep in the brambles: a crimson glow under a wine-dark sky and a
    // pale rose moon, arching bramble roots far off and a tangle of them near, brambles
    // hanging from above, dark moss with red berries over a dark purple earth full of roots
    l.skyTop = mix(p["night_dark"], p["purple_dark"], 0.35);
    l.skyMiddle = mix(p["purple_dark"], p["danger_dark"], 0.55);
    l.skyHorizon = mix(p["danger"], p["pink"], 0.45);
    l.hasSun = true;
    l.sunX = 0.74;
    l.sunY = 0.34;
    l.sunRadius = 0.08;
    l.sun = mix(p["pink"], p["cream"], 0.6);
    l.hasHangingRoots = true;
    l.haze = mix(p["pink"], p["danger_dark"], 0.35);
    l.farShape = FarShape::Roots;
    l.far = mix(p["purple_dark"], l.haze, 0.3);
    l.farBack = mix(p["purple_dark"], l.haze, 0.58);
    l.nearShape = NearShape::RootTangle;
    l.leaf = mix(p["leaf_dark"], p["purple_dark"], 0.45);
    l.leafDark = mix(p["purple_dark"], p["night_dark"], 0.4);
    l.trunk = mix(p["purple_dark"], p["earth_dark"], 0.5);
    l.bankDeep = mix(p["purple_dark"], p["outline"], 0.7);
    l.grassStyle = GrassStyle::Moss;
    l.grass = mix(p["leaf_dark"], p["purple"], 0.25);
    l.grassDark = mix(p["leaf_dark"], p["night_dark"], 0.45);
    l.flowerA = p["danger"];
    l.flowerB = p["pink"];
    l.earth = mix(p["earth_dark"], p["purple_dark"], 0.35);
    l.earthDark = mix(p["earth_dark"], p["outline"], 0.5);
    l.strata = mix(p["earth_dark"], p["danger_dark"], 0.4);
    l.stone = mix(p["stone"], p["purple"], 0.3);
    l.hasRoots = true;
    l.mushroomCap = mix(p["danger"], p["purple"], 0.3);
  } else if (name == "moonlit" || name == "crags" || name == "deepwood" || name == "plain") {
    // props alone, on the first ground (its green grass over a brown earth) under a sky of
    // their own: glowing pale mushrooms and night flowers in the moonlit wood, rocks, cairns
    // and stumps on the storm's crags, red mushrooms, roots and logs in the deep wood
    const bool night = name == "moonlit";
    const bool storm = name == "crags";
    l.skyTop = night ? p["night_dark"] : storm ? p["stone_dark"] : p["leaf_dark"].shade(-0.3);
    l.skyMiddle = night ? p["night"] : storm ? p["stone"] : p["leaf_dark"];
    l.skyHorizon = l.skyMiddle;
    l.haze = l.skyMiddle;
    l.far = l.farBack = l.skyMiddle;
    l.leaf = p["leaf"];
    l.leafDark = p["leaf_dark"];
    l.trunk = p["earth"];
    l.bankDeep = p["leaf_dark"];
    l.grass = p["leaf"];
    l.grassDark = p["leaf_dark"];
    l.flowerA = night ? mix(p["sky"], p["white"], 0.5) : storm ? p["white"] : p["accent"];
    l.flowerB = night   ? mix(p["purple"], p["white"], 0.45)
                : storm ? mix(p["sky"], p["white"], 0.3)
                        : p["pink"];
    l.earth = p["earth"];
    l.earthDark = p["earth_dark"];
    l.strata = p["earth"];
    l.stone = storm ? mix(p["stone"], p["stone_dark"], 0.25) : p["stone"];
    l.mushroomCap = night ? mix(p["sky"], p["white"], 0.35) : p["danger"];
    if (name == "plain") {
      // the first ground's own earth: lighter layers and roots through it
      l.strata = mix(p["earth"], p["cream_dark"], 0.28);
      l.trunk = p["earth_dark"];
      l.hasRoots = true;
    }
  } else {
    return false;
  }
  out = l;
  return true;
}

bool levelLookOfTexture(const Palette& palette, const std::string& texture, LevelLook& look,
                        std::string& layer) {
  for (const char* name : kLooks) {
    for (const char* kind : {"backdrop_", "terrain_"}) {
      const std::string prefix = std::string(kind) + name + "_";
      if (texture.compare(0, prefix.size(), prefix) != 0) continue;
      const std::size_t dot = texture.find('.', prefix.size());
      if (dot == std::string::npos) continue;
      layer = texture.substr(prefix.size(), dot - prefix.size());
      return findLevelLook(palette, name, look);
    }
  }
  return false;
}

}  // namespace TavrinContent
