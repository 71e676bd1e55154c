#include "LevelThumbnail.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "CairoPicture.h"
#include "LookBook.h"

namespace TavrinContent {

namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979;
/// How much more a unit counts upwards than across, at most.
constexpr double kMaxStretch = 12.0;
/// The share of the picture's height the level takes; the sky is above.
constexpr double kLevelShare = 0.75;

struct Point {
  double x = 0;
  double y = 0;
};

/// How a terrain piece is drawn, from its configuration's textures.
struct PieceLook {
  Colour edge;
  Colour fill;
  bool isCloud = false;
  /// The layer is the whole sky (the night's, the storm's, the wood's): it takes the place
  /// of the day's, from skyTop at the top to the edge colour at the horizon.
  bool isSky = false;
  Colour skyTop;
  bool hasStars = false;
  /// The sky is a cave's far view (world 2's looks): its light glows in it and its vault, with
  /// what hangs from it, runs along the top.
  bool isCave = false;
  CaveLook cave;
  /// The layer is one picture of the moon: a small disc in the sky, over its place.
  bool isMoon = false;
  /// The layer is the rock of a cave's vault, above its sky: it shows only when the camera
  /// climbs over the level, so the thumbnail leaves it out.
  bool isAbove = false;
};

struct Piece {
  std::vector<Point> points;
  bool loop = false;
  double z = 0;
  PieceLook look;
};

struct Mark {
  Point at;
  bool isFlag = false;
};

/// A data path of the scene under dataDir; empty when it would leave it.
std::string dataPath(const std::string& dataDir, const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos ||
      path.find('\\') != std::string::npos)
    return std::string();
  return dataDir + "/" + path + ".json";
}

bool readJson(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read";
    return false;
  }
  out = json::parse(in, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  return true;
}

/// A colour taken part of the way to another.
Colour mixed(const Colour& a, const Colour& b, double amount) {
  return {a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount, a.b + (b.b - a.b) * amount, a.a};
}

/// The colour a terrain texture shows most, by its file name: a palette colour shaded, or
/// taken part of the way to another (the night's layers, in its haze).
Colour textureColour(const Palette& palette, const LookBook& book, const std::string& texture) {
  // a level look's textures: the colours the look draws them in
  std::string layer;
  if (const LevelLook* look = book.levelOfTexture(texture, layer)) {
    if (layer == "sky") return look->skyHorizon;
    if (layer == "hills") return look->far;
    if (layer == "bushes") return look->leafDark;
    if (layer == "earth") return look->earth;
    return look->grass;
  }
  // a cave look's (world 2's) textures: the colours the look draws them in
  if (const CaveLook* cave = book.caveOfTexture(texture, layer)) {
    if (layer == "sky") return cave->wallLow;
    if (layer == "vault") return cave->vault;
    if (layer == "far") return cave->far;
    if (layer == "near") return cave->nearRock;
    if (layer == "fill") return cave->fill;
    return cave->top;
  }
  struct Rule {
    const char* word;
    const char* colour;
    double shade;
    const char* toward = nullptr;
    double amount = 0.0;
  };
  static const Rule kRules[] = {
      {"backdrop_night_sky", "night", 0.0},
      {"backdrop_night_moon", "cream", 0.0},
      {"backdrop_night_hills", "leaf_dark", 0.0, "night", 0.72},
      {"backdrop_night_bushes", "leaf_dark", 0.0, "night", 0.6},
      {"backdrop_storm_sky", "stone", -0.2, "leaf_dark", 0.2},
      {"backdrop_storm_hills", "leaf_dark", 0.0, "stone", 0.6},
      {"backdrop_storm_bushes", "leaf_dark", 0.0, "stone", 0.45},
      {"backdrop_wood_sky", "leaf_dark", -0.25, "night", 0.35},
      {"backdrop_wood_hills", "leaf_dark", -0.2, "night", 0.5},
      {"backdrop_wood_bushes", "leaf_dark", -0.1, "night", 0.35},
      // world 2's caves: a dark vault over a blue lake's glow, hazy columns, near rocks
      {"backdrop_cave_sky", "night", 0.0, "sky_dark", 0.3},
      {"backdrop_cave_columns", "stone", 0.0, "night", 0.6},
      {"backdrop_cave_rocks", "stone", 0.0, "night", 0.45},
      {"cave_top", "stone", 0.0, "sky_dark", 0.25},
      {"cave_rock", "stone_dark", 0.0, "night", 0.35},
      // the mossy crags over world 1's pools
      {"overhang", "stone_dark", 0.0, "earth_dark", 0.35},
      {"backdrop_hills", "leaf", 0.45},
      {"backdrop_bushes", "leaf", 0.2},
      {"backdrop_clouds", "white", 0.0},
      {"grass", "leaf", 0.0},
      {"platform", "leaf", 0.0},
      {"earth", "earth", 0.0},
      {"cliff", "stone", 0.0},
      {"rock", "stone", 0.0},
      {"thorn", "danger_dark", 0.0},
      {"water", "sky_dark", 0.0},
  };
  for (const Rule& rule : kRules) {
    if (texture.find(rule.word) == std::string::npos) continue;
    const Colour c = palette[rule.colour].shade(rule.shade);
    if (rule.toward == nullptr) return c;
    return mixed(c, palette[rule.toward], rule.amount);
  }
  return palette["stone"];
}

/// The colour at the top of a sky layer, by its texture's name: near the colour the level
/// table clears that sky with (the storm's grey-teal, the wood's dark green, the night's).
Colour skyTopOf(const Palette& palette, const LookBook& book, const std::string& texture) {
  std::string layer;
  if (const LevelLook* look = book.levelOfTexture(texture, layer)) return look->skyTop;
  if (const CaveLook* cave = book.caveOfTexture(texture, layer)) return cave->wallTop;
  if (texture.find("storm") != std::string::npos)
    return mixed(mixed(palette["night"], palette["leaf_dark"], 0.45), palette["sky_dark"], 0.2);
  if (texture.find("wood") != std::string::npos) return mixed(palette["night"], palette["leaf_dark"], 0.3);
  return palette["night_dark"];
}

/// The look of a configuration file; a missing or unreadable one is drawn in stone.
PieceLook lookOf(const Palette& palette, const LookBook& book, const std::string& path) {
  PieceLook look;
  look.edge = look.fill = palette["stone"];
  json config;
  std::string ignored;
  if (path.empty() || !readJson(path, config, ignored)) return look;
  const json textures = config.value("textures", json::array());
  if (!textures.is_array()) return look;
  const json fillIndex = config.value("fillTextureIndex", json(-1));
  const int fill = fillIndex.is_number_integer() ? fillIndex.get<int>() : -1;
  bool hasEdge = false;
  bool hasFill = false;
  for (std::size_t i = 0; i < textures.size(); ++i) {
    if (!textures[i].is_object()) continue;
    const json texture = textures[i].value("texturePath", json(""));
    if (!texture.is_string() || texture.get<std::string>().empty()) continue;
    const std::string name = texture.get<std::string>();
    if (int(i) == fill) {
      look.fill = textureColour(palette, book, name);
      hasFill = true;
    } else if (!hasEdge) {
      look.edge = textureColour(palette, book, name);
      look.isCloud = name.find("cloud") != std::string::npos;
      look.isSky = name.find("_sky") != std::string::npos;
      look.hasStars = look.isSky && name.find("night") != std::string::npos;
      std::string layer;
      const CaveLook* cave = look.isSky ? book.caveOfTexture(name, layer) : nullptr;
      look.isCave = cave != nullptr;
      if (cave != nullptr) look.cave = *cave;
      look.isMoon = name.find("_moon") != std::string::npos;
      look.isAbove = name.find("_vault") != std::string::npos;
      look.skyTop = skyTopOf(palette, book, name);
      hasEdge = true;
    }
  }
  if (!hasEdge) look.edge = look.fill;
  if (!hasFill) look.fill = look.edge;
  return look;
}

bool readPoint(const json& value, Point& out) {
  if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number()) return false;
  out = {value[0].get<double>(), value[1].get<double>()};
  return std::isfinite(out.x) && std::isfinite(out.y);
}

/// The scene's terrain pieces, each with its configuration's look; false naming what is wrong.
bool readPieces(const json& scene, const std::string& scenePath, const std::string& dataDir,
                const Palette& palette, const LookBook& book, std::map<std::string, PieceLook>& looks,
                std::vector<Piece>& pieces, std::string& error) {
  const json zoduds = scene.value("ZODUDS", json::array());
  if (!zoduds.is_array()) {
    error = scenePath + ": ZODUDS: not a list";
    return false;
  }
  for (std::size_t i = 0; i < zoduds.size(); ++i) {
    const json& zodud = zoduds[i];
    const std::string where = scenePath + ": ZODUDS[" + std::to_string(i) + "]";
    if (!zodud.is_object()) {
      error = where + ": not an object";
      return false;
    }
    Piece piece;
    Point offset;
    if (zodud.contains("POS") && !readPoint(zodud["POS"], offset)) {
      error = where + ".POS: not a position";
      return false;
    }
    const json points = zodud.value("POINTS", json::array());
    if (!points.is_array()) {
      error = where + ".POINTS: not a list";
      return false;
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
      Point p;
      if (!points[k].is_object() || !readPoint(points[k].value("POS", json()), p)) {
        error = where + ".POINTS[" + std::to_string(k) + "].POS: not a position";
        return false;
      }
      piece.points.push_back({p.x + offset.x, p.y + offset.y});
    }
    const json loop = zodud.value("loop", json(0));
    piece.loop = loop.is_number() && loop.get<double>() != 0;
    const json z = zodud.value("RELATIVEZ", json(0));
    piece.z = z.is_number() ? z.get<double>() : 0.0;
    const json config = zodud.value("config", json(""));
    const std::string name = config.is_string() ? config.get<std::string>() : std::string();
    auto found = looks.find(name);
    if (found == looks.end())
      found = looks.emplace(name, lookOf(palette, book, dataPath(dataDir, name))).first;
    piece.look = found->second;
    if (piece.points.size() >= 2) pieces.push_back(std::move(piece));
  }
  return true;
}

void roundedClip(cairo_t* cr, double width, double height) {
  const double r = std::min(width, height) * 0.14;
  cairo_new_sub_path(cr);
  cairo_arc(cr, width - r, r, r, -kPi / 2, 0);
  cairo_arc(cr, width - r, height - r, r, 0, kPi / 2);
  cairo_arc(cr, r, height - r, r, kPi / 2, kPi);
  cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_clip(cr);
}

/// The scene's actors: the backdrop's sub-scene (its pieces into backdrop), the Vells and the
/// flag (into marks), and the lowest and highest of them and the hero; false naming what is wrong.
bool readActors(const json& scene, const std::string& scenePath, const std::string& dataDir,
                const Palette& palette, const LookBook& book, std::map<std::string, PieceLook>& looks,
                std::vector<Piece>& backdrop, std::vector<Mark>& marks, double& actorLow, double& actorHigh,
                std::string& error) {
  const json actors = scene.value("ACTORS", json::array());
  if (!actors.is_array()) {
    error = scenePath + ": ACTORS: not a list";
    return false;
  }
  for (const json& actor : actors) {
    if (!actor.is_object()) continue;
    const json sub = actor.value("subScenePath", json());
    if (sub.is_string()) {
      const std::string path = dataPath(dataDir, sub.get<std::string>());
      json subScene;
      std::string ignored;
      if (!path.empty() && readJson(path, subScene, ignored) &&
          !readPieces(subScene, path, dataDir, palette, book, looks, backdrop, error)) {
        return false;
      }
      continue;
    }
    const json templatePath = actor.value("LUA", json(""));
    const std::string kind = templatePath.is_string() ? templatePath.get<std::string>() : std::string();
    Point at;
    if (!readPoint(actor.value("POS2D", json()), at)) continue;
    const bool isVell = kind.find("vell") != std::string::npos && kind.find("manager") == std::string::npos;
    const bool isFlag = kind.find("goal_flag") != std::string::npos;
    const bool isHero = kind.find("tavrin") != std::string::npos;
    if (isVell || isFlag) marks.push_back({at, isFlag});
    if (isVell || isFlag || isHero) {
      actorLow = std::min(actorLow, at.y);
      actorHigh = std::max(actorHigh, at.y);
    }
  }
  return true;
}

/// Draws the cave's light in its far view, above where the backdrop's bands begin, and the vault
/// along the top with its stalactites (or roots, crystals, fangs) hanging from it
void drawCaveSky(cairo_t* cr, const CaveLook& cave, int width, int height) {
  const double view = height * 0.45;
  const double r = std::max(4.0, cave.lightRadius * view);
  cairo_pattern_t* glow = cairo_pattern_create_radial(cave.lightX * width, cave.lightY * view, 0,
                                                      cave.lightX * width, cave.lightY * view, r);
  cairo_pattern_add_color_stop_rgba(glow, 0, cave.light.r, cave.light.g, cave.light.b, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, cave.light.r, cave.light.g, cave.light.b, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  const double band = std::max(2.0, height * 0.05);
  cairo_set_source_rgb(cr, cave.vault.r, cave.vault.g, cave.vault.b);
  cairo_rectangle(cr, 0, 0, width, band);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, cave.hanging.r, cave.hanging.g, cave.hanging.b);
  const double step = std::max(4.0, height * 0.08);
  for (int k = 0; k * step < width; ++k) {
    const double x = k * step + step * 0.5;
    cairo_move_to(cr, x - step * 0.35, band - 0.5);
    cairo_line_to(cr, x, band + height * (0.05 + 0.04 * ((k * 5) % 3)));
    cairo_line_to(cr, x + step * 0.35, band - 0.5);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

/// Draws the backdrop, as it shows behind the level whatever its depth: clouds as a row of
/// puffs high in the sky, the other layers (hills, bushes) as bands, the nearer lower
void drawBackdrop(cairo_t* cr, std::vector<Piece>& backdrop, double left, double sx, int width, int height) {
  auto setColour = [&](const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); };
  std::stable_sort(backdrop.begin(), backdrop.end(),
                   [](const Piece& a, const Piece& b) { return a.z < b.z; });
  double bandTop = height * 0.45;
  for (const Piece& piece : backdrop) {
    if (piece.look.isSky || piece.look.isAbove) continue;
    setColour(piece.look.edge);
    if (piece.look.isMoon) {
      double middle = 0;
      for (const Point& p : piece.points) middle += p.x / double(piece.points.size());
      const double r = std::max(2.0, height * 0.05);
      const double x = std::clamp((middle - left) * sx, r * 2, width - r * 2);
      cairo_new_path(cr);
      cairo_arc(cr, x, height * 0.2, r, 0, 2 * kPi);
      cairo_fill(cr);
      continue;
    }
    if (!piece.look.isCloud) {
      cairo_rectangle(cr, 0, bandTop, width, height - bandTop);
      cairo_fill(cr);
      bandTop += height * 0.1;
      continue;
    }
    const double puff = std::max(3.0, height * 0.05);
    const double y = height * 0.22;
    for (double x = puff; x < width; x += puff * 6.0) {
      const double lift = std::fmod(x, puff * 12.0) < puff * 6.0 ? 0.0 : puff * 1.5;
      cairo_new_path(cr);
      cairo_arc(cr, x, y - lift, puff, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + puff, y - lift - puff * 0.4, puff * 1.2, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + puff * 2, y - lift, puff, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
}

}  // namespace

bool drawLevelThumbnail(const std::string& scenePath, const std::string& dataDir, const Palette& palette,
                        int width, int height, RgbaPicture& out, std::string& error) {
  json scene;
  if (!readJson(scenePath, scene, error)) return false;
  LookBook book;
  if (!book.load(dataDir + "/art/looks", palette, error)) return false;
  std::map<std::string, PieceLook> looks;
  std::vector<Piece> pieces;
  std::vector<Piece> backdrop;
  std::vector<Mark> marks;
  if (!readPieces(scene, scenePath, dataDir, palette, book, looks, pieces, error)) return false;

  // the actors: the backdrop's sub-scene, the Vells, the flag, and where the hero starts
  double actorLow = 1e30;
  double actorHigh = -1e30;
  if (!readActors(scene, scenePath, dataDir, palette, book, looks, backdrop, marks, actorLow, actorHigh,
                  error))
    return false;

  // the view: the whole level across, upwards from a little under its lowest actor
  double left = 1e30;
  double right = -1e30;
  double top = -1e30;
  for (const Piece& piece : pieces) {
    for (const Point& p : piece.points) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::max(top, p.y);
    }
  }
  for (const Mark& mark : marks) {
    left = std::min(left, mark.at.x);
    right = std::max(right, mark.at.x);
  }
  if (!(left < right)) {
    left = -10;
    right = 10;
  }
  if (actorLow > actorHigh) actorLow = actorHigh = 0;
  const double bottom = actorLow - 3.0;
  top = std::max(top, actorHigh) + 2.0;
  const double sx = width / (right - left);
  const double sy = std::clamp(height * kLevelShare / std::max(1.0, top - bottom), sx, sx * kMaxStretch);
  auto toPicture = [&](Point p) { return Point{(p.x - left) * sx, height - (p.y - bottom) * sy}; };

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // rounded corners, so that the picture sits in the level button's frame
  roundedClip(cr, width, height);
  // the sky: the day's, light at the horizon, or a backdrop's own sky layer (the night's
  // with stars, the storm's, the wood's)
  const auto skyLayer =
      std::find_if(backdrop.begin(), backdrop.end(), [](const Piece& p) { return p.look.isSky; });
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
  const Colour high = skyLayer != backdrop.end() ? skyLayer->look.skyTop : palette["sky"];
  const Colour low = skyLayer != backdrop.end() ? skyLayer->look.edge : palette["sky"].shade(0.35);
  cairo_pattern_add_color_stop_rgb(sky, 0, high.r, high.g, high.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, low.r, low.g, low.b);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  if (skyLayer != backdrop.end() && skyLayer->look.isCave)
    drawCaveSky(cr, skyLayer->look.cave, width, height);
  if (skyLayer != backdrop.end() && skyLayer->look.hasStars) {
    const Colour star = palette["cream"];
    cairo_set_source_rgba(cr, star.r, star.g, star.b, 0.85);
    const double step = std::max(6.0, height * 0.09);
    for (int k = 0; k * step < width; ++k) {
      cairo_new_path(cr);
      cairo_arc(cr, k * step + step * 0.5, height * (0.06 + 0.05 * ((k * 7) % 5)), 0.8, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
  auto setColour = [&](const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); };

  drawBackdrop(cr, backdrop, left, sx, width, height);

  // the terrain, back to front: a closed piece filled, its edge along its outline
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.z < b.z; });
  const double edgeWidth = std::clamp(0.8 * sy, 1.5, 4.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const Piece& piece : pieces) {
    cairo_new_path(cr);
    for (const Point& p : piece.points) {
      const Point q = toPicture(p);
      cairo_line_to(cr, q.x, q.y);
    }
    if (piece.loop) {
      cairo_close_path(cr);
      setColour(piece.look.fill);
      cairo_fill_preserve(cr);
    }
    setColour(piece.look.edge);
    cairo_set_line_width(cr, piece.loop ? edgeWidth : edgeWidth * 1.5);
    cairo_stroke(cr);
  }

  // the Vells and the flag
  const double dot = std::clamp(0.35 * sy, 1.2, 3.0);
  for (const Mark& mark : marks) {
    const Point q = toPicture(mark.at);
    if (mark.isFlag) {
      const double h = std::max(8.0, 2.5 * sy);
      setColour(palette["outline"]);
      cairo_set_line_width(cr, 1.5);
      cairo_move_to(cr, q.x, q.y);
      cairo_line_to(cr, q.x, q.y - h);
      cairo_stroke(cr);
      setColour(palette["danger"]);
      cairo_move_to(cr, q.x, q.y - h);
      cairo_line_to(cr, q.x + h * 0.6, q.y - h * 0.8);
      cairo_line_to(cr, q.x, q.y - h * 0.6);
      cairo_close_path(cr);
      cairo_fill(cr);
      continue;
    }
    cairo_new_path(cr);
    cairo_arc(cr, q.x, q.y, dot, 0, 2 * kPi);
    setColour(palette["accent"]);
    cairo_fill_preserve(cr);
    setColour(palette["accent_dark"]);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }

  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  if (!drawn) error = std::string("cairo: ") + cairo_status_to_string(cairo_status(cr));
  cairo_destroy(cr);
  if (drawn) out = pictureWithBleed(surface);
  cairo_surface_destroy(surface);
  return drawn;
}

}  // namespace TavrinContent
