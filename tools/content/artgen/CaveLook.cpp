/*
 * Builds the colours and light settings of one cave look from the palette's named colours. A look
 * is found either by its own name or through a texture's file name, which also yields the layer;
 * the second way goes through the first, so both give the same colours. Within a look the order of
 * the assignments matters, because later colours are mixed from earlier ones, chiefly vault, haze
 * and fill. A colour name the palette lacks ends the run, but only when a look that uses it is
 * built.
 */
#include "CaveLook.h"

namespace TavrinContent {

namespace {

// Ties a look's name to its place. The name is also the middle part of the look's texture names,
// so changing it changes which textures are matched.
struct Named {
  const char* name;
  CavePlace place;
};

const Named kLooks[] = {{"ember", CavePlace::Ember},   {"falls", CavePlace::Falls},
                        {"ruins", CavePlace::Ruins},   {"crystal", CavePlace::Crystal},
                        {"lights", CavePlace::Lights}, {"mushroom", CavePlace::Mushroom},
                        {"depths", CavePlace::Depths}, {"locks", CavePlace::Locks},
                        {"wreck", CavePlace::Wreck},   {"maw", CavePlace::Maw}};

// Amount is b's share: 0.25 gives three quarters a and one quarter b. Nested calls multiply the
// shares, so mix(mix(x, y, 0.4), z, 0.4) holds 0.36 x, 0.24 y and 0.4 z. The alpha is forced to 1
// because towards would keep that of a.
Colour mix(const Colour& a, const Colour& b, double amount) { return a.towards(b, amount).withAlpha(1.0); }

}  // namespace

// Builds into a local look and copies it at the end, so out stays untouched when the name is
// unknown. The comparison is exact, case included.
bool findCaveLook(const Palette& p, const std::string& name, CaveLook& out) {
  const Named* found = nullptr;
  for (const Named& look : kLooks) {
    if (name == look.name) found = &look;
  }
  if (found == nullptr) return false;
  CaveLook l;
  l.name = name;
  l.place = found->place;
  // There is no default: a new place needs a row in kLooks and a case here, or its look leaves
  // with the colours it was constructed with. Each case sets vault before hanging, haze before far
  // and farBack, and fill before fillDark. Keep that order, since a mix reads the value of the
  // moment and a later change does not reach it. farBack takes more haze than far, and far more
  // than nearRock, so rock sinks further into the haze with distance.
  switch (l.place) {
    case CavePlace::Ember:
      // a grotto lit from below by embers and the glow of lava far off: a wine-dark vault,
      // the far wall warming to orange low down, dark basalt with glowing cracks
      l.vault = mix(p["outline"], p["danger_dark"], 0.25);
      l.wallTop = mix(p["danger_dark"], p["night_dark"], 0.6);
      l.wallMiddle = mix(p["danger_dark"], p["earth_dark"], 0.55);
      l.wallLow = mix(p["accent_dark"], p["danger"], 0.5);
      l.light = mix(p["accent"], p["accent_dark"], 0.4);
      l.lightX = 0.62;
      l.lightY = 0.9;
      l.lightRadius = 0.45;
      l.hanging = mix(l.vault, p["danger_dark"], 0.2);
      l.haze = mix(p["danger_dark"], p["stone_dark"], 0.45);
      // haze already holds 0.55 danger_dark and 0.45 stone_dark, so far comes to 0.36 earth_dark,
      // 0.46 danger_dark and 0.18 stone_dark. A change to haze therefore shifts far, farBack and
      // nearRock with it.
      l.far = mix(mix(p["earth_dark"], p["danger_dark"], 0.4), l.haze, 0.4);
      l.farBack = mix(mix(p["danger_dark"], p["earth"], 0.3), l.haze, 0.55);
      l.farAccent = mix(p["accent_dark"], p["danger"], 0.35);
      l.nearRock = mix(mix(p["earth_dark"], p["outline"], 0.35), l.haze, 0.18);
      l.nearDark = mix(p["earth_dark"], p["outline"], 0.6);
      l.nearAccent = mix(p["accent"], p["accent_dark"], 0.5);
      l.bankDeep = mix(p["outline"], p["danger_dark"], 0.2);
      l.top = mix(p["stone_dark"], p["earth_dark"], 0.55);
      l.topDark = mix(p["earth_dark"], p["outline"], 0.5);
      l.topAccent = mix(p["accent"], p["accent_dark"], 0.5);
      // shade works on the finished mix: the shares 0.7 and 0.3 become 0.56 earth_dark and 0.24
      // danger_dark. fillDark then starts from this darkened fill.
      l.fill = mix(p["earth_dark"], p["danger_dark"], 0.3).shade(-0.2);
      l.fillDark = mix(l.fill, p["outline"], 0.5);
      l.strata = mix(p["earth_dark"], p["danger_dark"], 0.5);
      l.stone = mix(p["stone_dark"], p["outline"], 0.35);
      l.fillAccent = mix(p["danger_dark"], p["accent_dark"], 0.45);
      break;
    case CavePlace::Falls:
      // falls of water down the far wall into mist: a teal light, wet teal rock with moss
      l.vault = mix(p["night_dark"], p["leaf_dark"], 0.15);
      l.wallTop = mix(p["night_dark"], p["leaf_dark"], 0.3);
      l.wallMiddle = mix(p["sky_dark"], p["leaf_dark"], 0.45).shade(-0.15);
      l.wallLow = mix(p["sky"], p["white"], 0.45);
      l.light = mix(p["sky"], p["white"], 0.6);
      l.lightX = 0.3;
      l.lightY = 0.82;
      l.lightRadius = 0.4;
      l.hanging = mix(l.vault, p["leaf_dark"], 0.15);
      // Works out at 0.455 sky, 0.195 leaf and 0.35 white. The white reaches the distant rock
      // through haze: farBack, with 0.6 haze, carries 0.21 of it and far, with 0.35, about 0.12.
      l.haze = mix(mix(p["sky"], p["leaf"], 0.3), p["white"], 0.35);
      l.far = mix(mix(p["sky_dark"], p["leaf_dark"], 0.45), l.haze, 0.35);
      l.farBack = mix(p["sky_dark"], l.haze, 0.6);
      l.farAccent = mix(p["white"], p["sky"], 0.2);
      l.nearRock = mix(mix(p["stone_dark"], p["leaf_dark"], 0.35), l.haze, 0.2);
      l.nearDark = mix(p["stone_dark"], p["night"], 0.5);
      l.nearAccent = mix(p["leaf"], p["sky"], 0.35);
      l.bankDeep = mix(p["night_dark"], p["leaf_dark"], 0.2);
      l.top = mix(mix(p["stone"], p["sky_dark"], 0.35), p["leaf_dark"], 0.25);
      l.topDark = mix(p["stone_dark"], p["night"], 0.35);
      l.topAccent = mix(p["leaf"], p["sky"], 0.3);
      l.fill = mix(mix(p["stone_dark"], p["leaf_dark"], 0.35), p["night"], 0.3);
      l.fillDark = mix(l.fill, p["outline"], 0.45);
      l.strata = mix(p["stone_dark"], p["sky_dark"], 0.45);
      l.stone = mix(p["stone"], p["sky"], 0.25);
      l.fillAccent = mix(p["sky"], p["white"], 0.3);
      break;
    case CavePlace::Ruins:
      // the carved halls of an old people in the rock: a warm, dusty light from above on pale
      // sandstone, an arcade of arches far off, dressed blocks underfoot, runes glowing cold
      l.vault = mix(p["night_dark"], p["border"], 0.45);
      l.wallTop = mix(p["night_dark"], p["earth_dark"], 0.55);
      l.wallMiddle = mix(p["stone_dark"], p["border_light"], 0.3);
      l.wallLow = mix(p["cream_dark"], p["stone"], 0.4);
      l.light = p["cream"];
      l.lightX = 0.45;
      l.lightY = 0.55;
      l.lightRadius = 0.5;
      // Mixed from two earlier colours, so both vault and wallMiddle must be set by now. The
      // shares are 0.33 night_dark, 0.27 border, 0.28 stone_dark and 0.12 border_light.
      l.hanging = mix(l.vault, l.wallMiddle, 0.4);
      l.haze = mix(p["cream_dark"], p["stone"], 0.45);
      l.far = mix(mix(p["border_light"], p["stone"], 0.6), l.haze, 0.3);
      l.farBack = mix(p["stone_dark"], l.haze, 0.6);
      l.farAccent = mix(p["sky"], p["white"], 0.4);
      l.nearRock = mix(mix(p["stone"], p["border_light"], 0.4), l.haze, 0.15);
      l.nearDark = mix(p["border"], p["stone_dark"], 0.5);
      l.nearAccent = mix(p["sky"], p["white"], 0.3);
      l.bankDeep = mix(p["earth_dark"], p["outline"], 0.65);
      l.top = mix(p["cream_dark"], p["stone"], 0.55);
      l.topDark = mix(p["border"], p["stone_dark"], 0.55);
      l.topAccent = mix(p["sky"], p["white"], 0.35);
      l.fill = mix(p["border"], p["stone_dark"], 0.5);
      // Mixed straight from the palette, unlike most looks, where it comes from fill; a change to
      // fill does not carry over here.
      l.fillDark = mix(p["border"], p["outline"], 0.5);
      l.strata = mix(p["border_light"], p["stone"], 0.45);
      l.stone = mix(p["cream_dark"], p["stone"], 0.6);
      l.fillAccent = mix(p["sky"], p["white"], 0.3);
      break;
    case CavePlace::Crystal:
      // a gallery of great crystals in a cold violet light
      l.vault = mix(p["purple_dark"], p["night_dark"], 0.7);
      l.wallTop = mix(p["purple_dark"], p["night_dark"], 0.5);
      l.wallMiddle = mix(p["purple_dark"], p["purple"], 0.35);
      l.wallLow = mix(p["purple"], p["sky"], 0.4);
      l.light = mix(p["purple"], p["white"], 0.45);
      l.lightX = 0.55;
      l.lightY = 0.7;
      l.lightRadius = 0.45;
      // vault already holds 0.3 purple_dark, so this raises it to 0.65 * 0.3 + 0.35 = 0.545 and
      // leaves 0.455 night_dark.
      l.hanging = mix(l.vault, p["purple_dark"], 0.35);
      l.haze = mix(mix(p["purple"], p["sky"], 0.35), p["white"], 0.25);
      l.far = mix(mix(p["purple"], p["purple_dark"], 0.3), l.haze, 0.3);
      l.farBack = mix(p["purple_dark"], l.haze, 0.6);
      l.farAccent = mix(p["white"], p["purple"], 0.15);
      l.nearRock = mix(mix(p["stone_dark"], p["purple_dark"], 0.45), l.haze, 0.15);
      l.nearDark = mix(p["purple_dark"], p["night_dark"], 0.5);
      l.nearAccent = mix(p["purple"], p["pink"], 0.25);
      l.bankDeep = mix(p["night_dark"], p["purple_dark"], 0.3);
      l.top = mix(p["stone"], p["purple"], 0.4);
      l.topDark = mix(p["purple_dark"], p["night"], 0.4);
      l.topAccent = mix(p["sky"], p["white"], 0.35);
      l.fill = mix(p["purple_dark"], p["night"], 0.45);
      l.fillDark = mix(l.fill, p["outline"], 0.45);
      l.strata = mix(p["purple_dark"], p["stone_dark"], 0.4);
      l.stone = mix(p["stone"], p["purple"], 0.3);
      l.fillAccent = mix(p["purple"], p["pink"], 0.3);
      break;
    case CavePlace::Lights:
      // a deep, dark cave lit only by glowing caps and drifting motes
      l.vault = p["night_dark"].shade(-0.45);
      l.wallTop = p["night_dark"].shade(-0.35);
      l.wallMiddle = mix(p["night_dark"], p["night"], 0.35);
      l.wallLow = mix(p["night"], p["leaf_dark"], 0.28);
      l.light = mix(p["leaf"], p["sky"], 0.4);
      l.lightX = 0.4;
      l.lightY = 0.85;
      l.lightRadius = 0.3;
      l.hanging = p["night_dark"].shade(-0.25);
      l.haze = mix(p["night"], p["leaf_dark"], 0.3);
      l.far = mix(p["night_dark"], l.haze, 0.5);
      l.farBack = mix(p["night_dark"], l.haze, 0.75);
      l.farAccent = mix(p["leaf"], p["sky"], 0.45);
      // The one nearRock that takes no haze, so changing haze leaves it alone. The haze goes into
      // far at 0.5 and farBack at 0.75 instead, the highest shares among these looks.
      l.nearRock = mix(p["night_dark"], p["stone_dark"], 0.22);
      l.nearDark = p["night_dark"].shade(-0.3);
      l.nearAccent = mix(p["leaf"], p["accent"], 0.35);
      l.bankDeep = p["night_dark"].shade(-0.5);
      l.top = mix(p["night"], p["stone_dark"], 0.65);
      l.topDark = p["night_dark"].shade(-0.2);
      l.topAccent = mix(p["leaf"], p["sky"], 0.4);
      l.fill = p["night_dark"].shade(-0.15);
      l.fillDark = p["night_dark"].shade(-0.5);
      l.strata = mix(p["night_dark"], p["night"], 0.6);
      l.stone = mix(p["night"], p["stone_dark"], 0.4);
      l.fillAccent = mix(p["leaf"], p["sky"], 0.4);
      break;
    case CavePlace::Mushroom:
      // hollows under giant mushrooms whose gills glow a soft pink, roots down from the vault,
      // mossy earth full of roots underfoot
      l.vault = mix(p["earth_dark"], p["outline"], 0.55);
      l.wallTop = mix(p["earth_dark"], p["night_dark"], 0.45);
      l.wallMiddle = mix(p["earth"], p["purple_dark"], 0.45);
      l.wallLow = mix(p["pink"], p["purple"], 0.45);
      l.light = mix(p["pink"], p["cream"], 0.35);
      l.lightX = 0.5;
      l.lightY = 0.55;
      l.lightRadius = 0.5;
      // Takes earth_dark and outline as vault does, but 0.3 outline instead of 0.55, which sets
      // what hangs down apart from the vault behind. It reads no earlier colour, so a change to
      // vault has to be matched here by hand.
      l.hanging = mix(p["earth_dark"], p["outline"], 0.3);
      l.haze = mix(p["pink"], p["purple"], 0.4);
      l.far = mix(mix(p["purple_dark"], p["earth"], 0.35), l.haze, 0.3);
      l.farBack = mix(p["purple_dark"], l.haze, 0.6);
      l.farAccent = mix(p["pink"], p["cream"], 0.3);
      l.nearRock = mix(mix(p["earth_dark"], p["earth"], 0.3), l.haze, 0.15);
      l.nearDark = mix(p["earth_dark"], p["outline"], 0.45);
      l.nearAccent = mix(p["pink"], p["danger"], 0.2);
      l.bankDeep = mix(p["earth_dark"], p["outline"], 0.7);
      l.top = mix(p["leaf_dark"], p["earth"], 0.4);
      l.topDark = mix(p["leaf_dark"], p["earth_dark"], 0.6);
      l.topAccent = mix(p["pink"], p["cream"], 0.2);
      l.fill = mix(p["earth_dark"], p["purple_dark"], 0.35);
      l.fillDark = mix(l.fill, p["outline"], 0.5);
      l.strata = mix(p["earth"], p["earth_dark"], 0.45);
      l.stone = mix(p["stone"], p["earth"], 0.3);
      l.fillAccent = mix(p["cream_dark"], p["earth"], 0.35);
      break;
    case CavePlace::Depths:
      // tumbled rock that the quakes keep shaking: dust hanging in a dull ochre light,
      // fallen slabs, cracked rock underfoot
      l.vault = mix(p["stone_dark"], p["outline"], 0.65);
      l.wallTop = mix(p["stone_dark"], p["outline"], 0.5);
      l.wallMiddle = mix(mix(p["stone_dark"], p["earth"], 0.4), p["cream_dark"], 0.25);
      l.wallLow = mix(p["cream_dark"], p["earth"], 0.4);
      l.light = mix(p["cream_dark"], p["accent_dark"], 0.25);
      l.lightX = 0.7;
      l.lightY = 0.6;
      l.lightRadius = 0.45;
      l.hanging = mix(l.vault, p["earth_dark"], 0.2);
      l.haze = mix(p["cream_dark"], p["earth"], 0.45);
      l.far = mix(mix(p["earth"], p["stone_dark"], 0.5), l.haze, 0.35);
      l.farBack = mix(p["earth_dark"], l.haze, 0.65);
      l.farAccent = mix(p["cream_dark"], p["white"], 0.3);
      l.nearRock = mix(mix(p["stone_dark"], p["earth_dark"], 0.45), l.haze, 0.15);
      l.nearDark = mix(p["earth_dark"], p["outline"], 0.5);
      l.nearAccent = mix(p["cream_dark"], p["earth"], 0.3);
      l.bankDeep = mix(p["earth_dark"], p["outline"], 0.7);
      l.top = mix(p["stone"], p["earth"], 0.3);
      l.topDark = mix(p["earth_dark"], p["stone_dark"], 0.6);
      l.topAccent = mix(p["cream_dark"], p["earth"], 0.35);
      // Three colours in two steps: 0.525 stone_dark, 0.225 stone and 0.25 earth. fillDark keeps
      // 0.45 of that and takes the rest from outline.
      l.fill = mix(mix(p["stone_dark"], p["stone"], 0.3), p["earth"], 0.25);
      l.fillDark = mix(l.fill, p["outline"], 0.55);
      l.strata = mix(p["earth"], p["stone_dark"], 0.5);
      l.stone = mix(p["stone"], p["earth"], 0.25);
      l.fillAccent = mix(p["cream_dark"], p["earth"], 0.4);
      break;
    case CavePlace::Locks:
      // worked stone and old bronze machinery in the rock: steel-blue masonry, bronze wheels
      // and pipes, the light of lamps
      l.vault = mix(p["night_dark"], p["stone_dark"], 0.2);
      l.wallTop = mix(p["night_dark"], p["sky_dark"], 0.2);
      l.wallMiddle = mix(p["night"], p["sky_dark"], 0.35);
      l.wallLow = mix(p["sky_dark"], p["stone"], 0.5);
      l.light = mix(p["accent"], p["cream"], 0.3);
      l.lightX = 0.35;
      l.lightY = 0.62;
      l.lightRadius = 0.28;
      l.hanging = mix(l.vault, p["stone_dark"], 0.2);
      l.haze = mix(p["sky_dark"], p["stone"], 0.5);
      l.far = mix(mix(p["border"], p["stone_dark"], 0.45), l.haze, 0.3);
      l.farBack = mix(p["night"], l.haze, 0.6);
      l.farAccent = mix(p["accent"], p["cream"], 0.3);
      l.nearRock = mix(mix(p["stone_dark"], p["sky_dark"], 0.3), l.haze, 0.12);
      l.nearDark = mix(p["night"], p["stone_dark"], 0.5);
      l.nearAccent = mix(mix(p["accent_dark"], p["border"], 0.5), l.haze, 0.3);
      l.bankDeep = mix(p["night_dark"], p["outline"], 0.4);
      l.top = mix(p["stone"], p["sky_dark"], 0.3);
      l.topDark = mix(p["stone_dark"], p["night"], 0.4);
      l.topAccent = mix(p["accent_dark"], p["border_light"], 0.4);
      l.fill = mix(p["stone_dark"], p["sky_dark"], 0.3).shade(-0.25);
      l.fillDark = mix(l.fill, p["outline"], 0.5);
      l.strata = mix(p["stone_dark"], p["sky_dark"], 0.25);
      l.stone = mix(p["stone"], p["sky"], 0.15);
      // The same half accent_dark, half border as in nearAccent, but blended with fill instead of
      // haze, so fill must have its final, darkened value by now. The shares are 0.325
      // accent_dark, 0.325 border and 0.35 fill.
      l.fillAccent = mix(mix(p["accent_dark"], p["border"], 0.5), l.fill, 0.35);
      break;
    case CavePlace::Wreck:
      // an underground lake's green water under a green light, a shore of wreckage
      l.vault = mix(p["night_dark"], p["leaf_dark"], 0.25);
      l.wallTop = mix(p["night_dark"], p["leaf_dark"], 0.45);
      l.wallMiddle = mix(p["leaf_dark"], p["sky_dark"], 0.4).shade(-0.2);
      // haze below starts from this same inner mix with 0.3 cream instead of 0.2, so a new water
      // colour has to be entered in both places.
      l.wallLow = mix(mix(p["leaf_dark"], p["sky"], 0.4), p["cream"], 0.2);
      l.light = mix(p["leaf"], p["cream"], 0.45);
      l.lightX = 0.5;
      l.lightY = 0.92;
      l.lightRadius = 0.5;
      l.hanging = mix(l.vault, p["leaf_dark"], 0.15);
      l.haze = mix(mix(p["leaf_dark"], p["sky"], 0.4), p["cream"], 0.3);
      l.far = mix(mix(p["leaf_dark"], p["earth_dark"], 0.4), l.haze, 0.3);
      l.farBack = mix(p["leaf_dark"], l.haze, 0.6);
      l.farAccent = mix(p["leaf"], p["sky"], 0.5);
      l.nearRock = mix(mix(p["earth_dark"], p["leaf_dark"], 0.3), l.haze, 0.15);
      l.nearDark = mix(p["earth_dark"], p["outline"], 0.5);
      l.nearAccent = mix(p["earth"], p["cream_dark"], 0.25);
      l.bankDeep = mix(p["night_dark"], p["leaf_dark"], 0.25);
      l.top = mix(p["cream_dark"], p["earth"], 0.45);
      l.topDark = mix(p["earth"], p["earth_dark"], 0.6);
      l.topAccent = mix(p["leaf"], p["leaf_dark"], 0.4);
      l.fill = mix(p["earth"], p["leaf_dark"], 0.3).shade(-0.2);
      l.fillDark = mix(l.fill, p["outline"], 0.5);
      l.strata = mix(p["earth"], p["cream_dark"], 0.3);
      l.stone = mix(p["stone"], p["leaf_dark"], 0.2);
      l.fillAccent = mix(p["cream"], p["pink"], 0.3);
      break;
    case CavePlace::Maw:
      // the flooded throat of the deep: near-black rock ribbed like a gullet, fangs of rock
      // hanging from its roof, a red glow far off down its length
      l.vault = mix(p["night_dark"], p["outline"], 0.5).shade(-0.3);
      l.wallTop = mix(p["night_dark"], p["outline"], 0.6);
      l.wallMiddle = mix(p["outline"], p["danger_dark"], 0.35);
      l.wallLow = mix(p["danger_dark"], p["danger"], 0.35);
      l.light = mix(p["danger"], p["accent_dark"], 0.3);
      l.lightX = 0.66;
      l.lightY = 0.62;
      l.lightRadius = 0.32;
      // Does not start from vault: it holds 0.48 outline and 0.32 night_dark after the darkening,
      // against 0.35 of each in the vault, so the two are tuned separately.
      l.hanging = mix(p["outline"], p["night_dark"], 0.4).shade(-0.2);
      l.haze = mix(p["danger_dark"], p["outline"], 0.35);
      l.far = mix(mix(p["outline"], p["purple_dark"], 0.25), l.haze, 0.35);
      l.farBack = mix(p["outline"], l.haze, 0.6);
      l.farAccent = mix(p["danger"], p["accent"], 0.35);
      l.nearRock = mix(mix(p["outline"], p["night"], 0.35), l.haze, 0.12);
      // outline alone, scaled to 0.7 here, 0.5 in bankDeep and 0.65 in fillDark, gives these dark
      // parts one colour at three strengths.
      l.nearDark = p["outline"].shade(-0.3);
      l.nearAccent = mix(p["leaf_dark"], p["night"], 0.45);
      l.bankDeep = p["outline"].shade(-0.5);
      l.top = mix(p["night"], p["purple_dark"], 0.45);
      l.topDark = mix(p["outline"], p["night_dark"], 0.5);
      l.topAccent = mix(p["leaf_dark"], p["sky_dark"], 0.35);
      l.fill = mix(p["outline"], p["purple_dark"], 0.25);
      l.fillDark = p["outline"].shade(-0.35);
      l.strata = mix(p["outline"], p["danger_dark"], 0.35);
      l.stone = mix(p["night"], p["stone_dark"], 0.45);
      l.fillAccent = mix(p["danger_dark"], p["outline"], 0.45);
      break;
  }
  out = l;
  return true;
}

// Tries both kinds of texture for each look. backdrop_ember_far.png matches the prefix
// backdrop_ember_ of 15 characters, the dot is at index 18, and layer becomes far. The texture
// must start with the prefix, so a path in front of the name gives no match. look and layer are
// left alone when no name matches.
bool caveLookOfTexture(const Palette& palette, const std::string& texture, CaveLook& look,
                       std::string& layer) {
  for (const Named& named : kLooks) {
    for (const char* kind : {"backdrop_", "terrain_"}) {
      // The closing underscore makes the look name match whole, so a longer name that merely
      // begins with it is not taken for it.
      const std::string prefix = std::string(kind) + named.name + "_";
      if (texture.compare(0, prefix.size(), prefix) != 0) continue;
      // The search starts after the prefix and stops at the first dot, so a layer may contain
      // underscores but no dot. A name without a dot there counts as no match.
      const std::size_t dot = texture.find('.', prefix.size());
      if (dot == std::string::npos) continue;
      layer = texture.substr(prefix.size(), dot - prefix.size());
      return findCaveLook(palette, named.name, look);
    }
  }
  return false;
}

}  // namespace TavrinContent
