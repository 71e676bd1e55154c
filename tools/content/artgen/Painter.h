#pragma once
// Painter: the drawing code of our front-end pictures, on a cairo context. One
// style for everything: rounded shapes, a warm near-black outline, flat fills
// with one lighter highlight and one darker shade per shape, soft shadows under
// panels and buttons, colours from the palette only.
//
// A picture is named by words (data/art/pictures.txt: "round green play",
// "thumb 4", ...) and drawn into a box of the given size at the current origin. The hero
// ("hero <look>") is drawn by whoever knows him: the painter is handed his drawing. The
// levels' looks (look-<look>-<layer>, cavelook-<look>-<layer>) come from the look book.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Palette.h"

namespace TavrinContent {

class LookBook;

class Painter {
 public:
  /// Clears a strip texture's first and last rows: a strip repeats along v too, so filtering at
  /// its long edges would otherwise draw a line from the other side.
  static void clearStripEdges(cairo_t* cr, double w, double h);
  /// One of a strip's props: its kind, the middle of its slot, the line its feet stand on, its size.
  using StripProp = std::function<void(int kind, double x, double baseY, double size)>;
  /// Lays a strip of props w x h: the strip cut in as many slots as there are kinds, one prop of
  /// its kind in each (none for a kind below 0), their feet at 85% of the strip's height so they
  /// sink into the ground's top, their sizes varying a little from slot to slot; then clears
  /// the strip's edges.
  static void layStripProps(cairo_t* cr, const std::vector<int>& kinds, double w, double h,
                            const StripProp& prop);
  /// Draws the hero in a look (his own, "tavrin", or a variant's name) into a w x h box at
  /// the current origin, standing, or cheering with his arms up; false with a message when
  /// it cannot.
  using HeroDrawing =
      std::function<bool(const std::string& look, bool cheer, double w, double h, std::string& error)>;

  Painter(cairo_t* cr, const Palette& palette, const LookBook& looks, HeroDrawing hero = {})
      : m_cr(cr), m_palette(palette), m_looks(looks), m_drawHero(std::move(hero)) {}

  /// Draws the picture the words name into a w x h box; false (with a message) for an
  /// unknown picture.
  bool paintPicture(const std::vector<std::string>& words, double w, double h, std::string& error);
  /// Fills a whole texture of the given kind ("atlas" leaves it transparent).
  bool paintBackground(const std::string& kind, double w, double h, std::string& error);

 private:
  // glows, sparkles, confetti, puffs, gems, the trophy, the level's plates, ribbons and frames;
  // false for another kind
  bool paintEffect(const std::string& kind, const std::vector<std::string>& words, double w, double h);
  // the logo, signs, medallions, bubbles, the death screen's pictures, cards, dots and the cursor;
  // false for another kind
  bool paintPlate(const std::string& kind, const std::vector<std::string>& words, double w, double h);
  using Path = std::function<void()>;

  const Colour& colour(const std::string& name) const { return m_palette[name]; }
  void set(const Colour& c);
  // Paths.
  void roundRect(double x, double y, double w, double h, double r);
  void circle(double cx, double cy, double r);
  void star(double cx, double cy, double outer, double inner, int points, double turnRad);
  // A filled shape with its highlight, shade and outline; an optional shadow below it.
  void solid(const Path& path, const Colour& fill, double outline, bool shadow = false);
  void stroke(const Path& path, double width, const Colour& c);
  void glow(double cx, double cy, double r, const Colour& c, double alpha);
  void text(const std::string& s, double cx, double cy, double size, const Colour& fill, double outline);

  // Pictures.
  void panel(const std::string& kind, double w, double h);
  void button(bool round, const std::string& colourName, const std::string& icon, double w, double h);
  void icon(const std::string& name, double cx, double cy, double size, bool onButton);
  // the menus' buttons (play, pause, restart, the arrows and back, options, gallery, heroes,
  // info, home, quit); false for another name
  bool iconMenus(const std::string& name, double cx, double cy, double size, bool onButton);
  // sounds and counts (skull, music, sound, stars, tooth, Vell, counter, the hands); false for
  // another name
  bool iconSounds(const std::string& name, double cx, double cy, double size, bool onButton);
  // the hero's moves and the rest (jump, fly, fist, clock, heart, lock, new, bar); false for
  // another name
  bool iconMoves(const std::string& name, double cx, double cy, double size, bool onButton);
  // A hand tapping with its raised finger, a ring where the finger meets the screen.
  void tappingHand(double cx, double cy, double s, double o);
  /// The round pad a touch hint of the HUD stands on, filling its w x h box.
  void hintPad(double w, double h);
  bool hero(const std::string& look, bool cheer, double w, double h, std::string& error);
  void face(int frame, double w, double h);
  void landscape(int world, double x, double y, double w, double h, int seed);
  /// The next of a picture's fixed draws, in [0, 1).
  using Draw = std::function<double()>;
  // The parts of a landscape: a sky with its sun or moon (and stars) and clouds; under the
  // ground, a roof of hanging rocks over a lava glow, and a rock rising from the front hill.
  void landscapeSky(bool night, const Draw& rnd, double x, double y, double w, double h);
  void caveRoof(const Draw& rnd, double x, double y, double w, double h);
  void caveFloor(const Draw& rnd, double tx, double ty, double x, double y, double w, double h, double lw);
  void thumb(int index, double w, double h);
  void worldBadge(int world, double w, double h);
  void disc(const std::string& kind, double w, double h);
  void deco(const std::string& kind, double w, double h);
  // the land and its sky (trees, bushes, flowers, mushrooms, rocks, clouds, the sun and moon,
  // houses, fences, signs); false for another kind
  bool decoLand(const std::string& kind, double w, double h);
  // the wild (birds, fish, waves and boats, snow, pines and cacti, gems, stars, leaves); false for
  // another kind
  bool decoWild(const std::string& kind, double w, double h);
  // keepsakes (shells, skulls, bones, keys, lanterns, crowns, hearts, tombs, grass, gifts); false
  // for another kind
  bool decoKeepsakes(const std::string& kind, double w, double h);
  void padButton(const std::string& label, double w, double h);
  void bird(int frame, double w, double h);
  void medal(const std::string& kind, double w, double h);
  void banner(const Colour& fill, double w, double h);
  // Backgrounds.
  void splash(double w, double h);
  void launch(double w, double h);
  void tiles(double w, double h);
  bool tutorial(int page, double w, double h, std::string& error);
  void titleCard(int which, double w, double h);
  void gamePad(double w, double h);
  // Terrain: strips tile along u (the width), fills both ways.
  void terrainGrass(double w, double h);
  void terrainRock(double w, double h);
  void terrainCliff(double w, double h);
  void terrainThorns(double w, double h);
  // The rounded bush laid over each end of a thorny strip.
  void terrainThornsEnd(double w, double h);
  void terrainTiles(double w, double h);
  void terrainWater(double w, double h);
  // World 1's platforms: a floating platform's strip (its earth is a level look's, "plain").
  void terrainPlatform(double w, double h);
  // World 1's backdrops, one strip per layer, each tiling along u and transparent above its
  // shapes: far clouds (or at night the whole sky), mid hills, near bushes; the farther, the
  // paler. The hills and bushes go on down to the bottom of their picture.
  // A mood ("day", "night", "storm", "wood") sets the haze the layers fade to. The bank
  // darkens downwards, so a pit shows depth, not a flat green.
  void backdropClouds(double w, double h);
  void backdropHills(double w, double h, const std::string& mood);
  void backdropBushes(double w, double h, const std::string& mood);
  void backdropNightSky(double w, double h);
  void backdropNightMoon(double w, double h);
  // The storm's whole sky: low heavy clouds and slanting rain over a grey-teal mist.
  void backdropStormSky(double w, double h);
  // The deep wood's whole sky: pale far trunks in a green mist under a hanging canopy.
  void backdropWoodSky(double w, double h);
  // World 2's caves (PainterCaves.cpp): its ground's top strip and rock fill, and its backdrop
  // (the far cave over an underground lake, stalagmite columns, near rocks with crystals).
  // True when the kind is one of them, drawn.
  bool caveBackground(const std::string& kind, double w, double h);
  void terrainCaveTop(double w, double h);
  void terrainCaveRock(double w, double h);
  void backdropCaveSky(double w, double h);
  // The vault's rock above the far cave, for a camera that climbs.
  void backdropCaveVault(double w, double h);
  void backdropCaveColumns(double w, double h);
  void backdropCaveRocks(double w, double h);
  // A crystal shard standing on base, leaning its tip by lean px.
  void crystal(double x, double base, double height, double lean, const Colour& c);
  // World 2's small picture in a box (its badge in the world chooser): a cave's vault with
  // hanging stalactites, a glowing lake and crystals on its floor.
  void caveLandscape(double x, double y, double w, double h);
  // The caves' haze, a deep blue, and their rock.
  Colour caveHaze() const;
  Colour caveRock() const;
  // The mossy rock overhanging world 1's pools (PainterCrags.cpp): the strip along its outline
  // and its fill. True when the kind is one of them, drawn.
  bool cragBackground(const std::string& kind, double w, double h);
  void terrainOverhang(double w, double h);
  void terrainOverhangRock(double w, double h);
  Colour cragRock() const;
  // The night's haze: the dusk at the horizon the night layers fade to.
  Colour nightHorizon() const;
  // The haze at the horizon a mood's layers fade to.
  Colour backdropHaze(const std::string& mood) const;
  void clearStripEdges(double w, double h) { clearStripEdges(m_cr, w, h); }
  // A bank's fill below base: top for its first rows, then down into deep a band lower.
  void shadowBank(const Colour& top, const Colour& deep, double base, double band, double w, double h);
  // particle sprites: white or light, so vertex colours tint them
  void particleDot(double w, double h);
  void particleSpark(double w, double h);
  void particleLeaf(double w, double h);
  void rope(double w, double h);
  void ropeBranch(double w, double h);
  void vineStrip(double w, double h);
  void vineBody(double w, double h);
  void stemShade(double w, double top, double bottom, const Path& inside = {});
  void vineTip(double w, double h);
  void vineBase(double w, double h);
  void tether(double w, double h);
  // hazards
  void fireStrip(double w, double h);
  void flame(double cx, double base, double width, double height, double lean);
  void fluidFall(bool lava, double w, double h);
  void geyserColumn(double w, double h);
  void windTunnel(double w, double h);
  void geyserVent(double w, double h);
  void particleDrop(double w, double h);
  // A wooden crate filling the texture (a sprite: one square actor).
  void crate(double w, double h);
  // the death screen's tiling pattern of skulls and bones, and the dark gradient over it
  void deathPattern(double w, double h);
  void darkGradient(double w, double h);
  // The level's goal: a flag on a pole standing on a stone foot, upright in the texture.
  void goalFlag(double w, double h);
  // A reward actor's sprite ("vell" or "heart"): its HUD icon filling the texture over a soft glow.
  void rewardSprite(const std::string& kind, double w, double h);
  void bubbleSprite(const std::string& prize, double w, double h);

  cairo_t* m_cr;
  const Palette& m_palette;
  const LookBook& m_looks;
  HeroDrawing m_drawHero;
};

}  // namespace TavrinContent
